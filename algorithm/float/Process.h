#pragma once
// The per-point process of the floating-point variant (MT_Process and
// MT_Process_OL, declared in MTLib.h): the control flow of
// common/ProcessFlow.h over this variant's steps, with the memo of
// common/ProcessMemo.h kept in the handle's reserved work region 0.
//
// The memo copies the handle fields the update reads and writes, and the
// decoupling record the handle points to.

#include <cstddef>
#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/common/ProcessMemo.h"
#include "algorithm/float/Handle.h"

namespace mt_float {

// Paths of the process; the two compute different base grays.
enum ProcessPath : uint32_t { kReductionism = 1, kDecoupling = 2 };

// Offset of the memo inside reservedWork0; the radiance fits and the band
// radiances of Radiance.cpp occupy the start of the region.
constexpr uint32_t kProcessMemoOffset = 32768;

struct MemoLayout {
    using Handle = MT_HANDLE;

    // The update reads and writes fields up to the flags before spare440
    // only (the frame record, the fit bookkeeping and the spare bytes after
    // them are not its business). Of those, the gain recommendation of the
    // last point changes after the update and is not read by it.
    static constexpr size_t kGainOff = offsetof(MT_HANDLE, nGainLevel);
    static constexpr size_t kGainEnd = kGainOff + sizeof(uint32_t);
    static constexpr size_t kUpdateEnd = offsetof(MT_HANDLE, spare440);
    static_assert(kGainEnd <= kUpdateEnd && offsetof(MT_HANDLE, radFitSegments) >= kUpdateEnd,
                  "copied ranges in order");

    static constexpr mt_common::ByteRange kCopied[] = {{0, kGainOff}, {kGainEnd, kUpdateEnd}};
    // The copy covers the derived fields as well: nothing to digest.
    static constexpr bool kDigests = false;
    static constexpr mt_common::ByteRange kDigested[] = {{0, 0}};

    struct Storage {
        mt_common::MemoHead head;
        uint8_t copy[mt_common::byteCount(kCopied) + 4 * sizeof(int32_t)];  // + the decoupling record
    };

    static Storage* storage(MT_HANDLE* h)
    {
        if (h->reservedWork0 == nullptr) return nullptr;
        return reinterpret_cast<Storage*>(static_cast<uint8_t*>(h->reservedWork0) + kProcessMemoOffset);
    }
    static mt_common::MemoHead* head(MT_HANDLE* h)
    {
        Storage* s = storage(h);
        return s == nullptr ? nullptr : &s->head;
    }
    static uint8_t* copy(MT_HANDLE* h) { return storage(h)->copy; }

    static bool extraMatches(const MT_HANDLE* h, const uint8_t* kept)
    {
        return h->interParam == nullptr || std::memcmp(kept, h->interParam, 4 * sizeof(int32_t)) == 0;
    }
    static void extraStore(const MT_HANDLE* h, uint8_t* kept)
    {
        if (h->interParam != nullptr) {
            std::memcpy(kept, h->interParam, 4 * sizeof(int32_t));
        } else {
            std::memset(kept, 0, 4 * sizeof(int32_t));
        }
    }
};
static_assert(kProcessMemoOffset + sizeof(MemoLayout::Storage) <= 65536, "the memo must fit reserved work region 0");

using ProcessMemo = mt_common::ProcessMemo<MemoLayout>;

}  // namespace mt_float
