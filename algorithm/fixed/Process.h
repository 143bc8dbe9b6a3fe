#pragma once
// The per-point process of the fixed-point variant (MTI_Process, declared in
// MTLib.h): the control flow of common/ProcessFlow.h over this variant's
// steps, with the memo of common/ProcessMemo.h kept in the handle's own
// processMemo* bytes (the variant has no work block).
//
// The memo copies the handle fields that the update reads (stateEpoch and
// the calibration pointer among them) and digests the fields it writes. The
// distance-temperature compensation fields are in neither: they are rewritten
// by every call that uses them (they are cheap and belong to the last path
// computed, the handle's or the point's).
//
// The fixed-point core has no installation call: whoever copies a new
// calibration block into the handle's area must bump stateEpoch (the
// configuration keys that follow an installation do).

#include <cstddef>
#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/common/ProcessMemo.h"

namespace mt_fixed {

// The variant's one path.
constexpr uint32_t kProcessPath = 1;

struct MemoLayout {
    using Handle = MTI_HANDLE;

    static constexpr size_t kEnvOff = offsetof(MTI_HANDLE, envParam);
    static constexpr size_t kEnvTrsmitOff = kEnvOff + offsetof(MTI_ENV_PARAM, atmTrsmit);

    static constexpr mt_common::ByteRange kCopied[] = {
        {0, offsetof(MTI_HANDLE, hepDiffGray)},
        {offsetof(MTI_HANDLE, nGainLevel), offsetof(MTI_HANDLE, curBaseGray)},
        {offsetof(MTI_HANDLE, cavAtmDiff), offsetof(MTI_HANDLE, rspnsRate1)},
        {kEnvOff, kEnvTrsmitOff},
        {offsetof(MTI_HANDLE, sensorTemp1), offsetof(MTI_HANDLE, distempCompk)},
    };
    static constexpr bool kDigests = true;
    static constexpr mt_common::ByteRange kDigested[] = {
        {offsetof(MTI_HANDLE, hepDiffGray), offsetof(MTI_HANDLE, nGainLevel)},
        {offsetof(MTI_HANDLE, curBaseGray), offsetof(MTI_HANDLE, cavAtmDiff)},
        {offsetof(MTI_HANDLE, rspnsRate1), kEnvOff},
        {kEnvTrsmitOff, offsetof(MTI_HANDLE, sensorTemp1)},
    };
    static_assert(mt_common::byteCount(kCopied) <= sizeof(MTI_HANDLE::processMemoState),
                  "memo inputs must fit their bytes");
    static_assert(sizeof(mt_common::MemoHead) <= sizeof(MTI_HANDLE::processMemoHead), "memo head must fit its bytes");

    static mt_common::MemoHead* head(MTI_HANDLE* h)
    {
        return reinterpret_cast<mt_common::MemoHead*>(reinterpret_cast<uint8_t*>(h) +
                                                      offsetof(MTI_HANDLE, processMemoHead));
    }
    static uint8_t* copy(MTI_HANDLE* h) { return h->processMemoState; }
    static bool extraMatches(const MTI_HANDLE*, const uint8_t*) { return true; }
    static void extraStore(const MTI_HANDLE*, uint8_t*) {}
};

using ProcessMemo = mt_common::ProcessMemo<MemoLayout>;

}  // namespace mt_fixed
