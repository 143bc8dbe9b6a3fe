#pragma once
// The per-point process of the fixed-point variant (MTI_Process, declared in
// MTLib.h).
//
// Every call brings the derived state up to date (response coefficients, base
// gray, the transmittance of the configured distance) before it converts its
// point. The outcome is memoised in the handle's processMemo* bytes: an exact
// copy of the handle fields that the update reads (stateEpoch and the
// calibration pointer among them), and a 64-bit digest of the fields it
// writes, taken right after the last successful update. A later call whose
// inputs match exactly and whose derived fields still carry the digest skips
// the update; any key, additional-lines decoding or direct field write makes
// it recompute. The transmittance of the point's own distance is memoised
// beside it. The distance-temperature compensation fields are rewritten by
// every call that uses them (they are cheap and belong to the last path
// computed, the handle's or the point's).
//
// The fixed-point core has no installation call: whoever copies a new
// calibration block into the handle's area must bump stateEpoch (the
// configuration keys that follow an installation do).
//
// The memo is consulted only at print levels 5 and 6, where the update prints
// nothing.

#include <cstddef>
#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// Validity and point part of the memo, kept in MTI_HANDLE::processMemoHead.
struct ProcessMemoHead {
    uint8_t valid;
    uint8_t pointValid;
    uint16_t pointTrsmit;   // Q14
    uint32_t pointDistance; // cm
    uint32_t epoch;
    uint32_t reserved;
    uint64_t calib;         // calibration pointer the memo belongs to
    uint64_t derivedDigest; // digest of the fields the update writes
};
static_assert(sizeof(ProcessMemoHead) <= sizeof(MTI_HANDLE::processMemoHead), "memo head must fit its bytes");

// Byte ranges of the handle the update reads (copied exactly) and writes
// (digested). The distance-temperature compensation fields are in neither.
struct ByteRange {
    size_t begin;
    size_t end;
};

constexpr size_t kEnvOff = offsetof(MTI_HANDLE, envParam);
constexpr size_t kEnvTrsmitOff = kEnvOff + offsetof(MTI_ENV_PARAM, atmTrsmit);

constexpr ByteRange kMemoInputs[] = {
    {0, offsetof(MTI_HANDLE, hepDiffGray)},
    {offsetof(MTI_HANDLE, nGainLevel), offsetof(MTI_HANDLE, curBaseGray)},
    {offsetof(MTI_HANDLE, cavAtmDiff), offsetof(MTI_HANDLE, rspnsRate1)},
    {kEnvOff, kEnvTrsmitOff},
    {offsetof(MTI_HANDLE, sensorTemp1), offsetof(MTI_HANDLE, distempCompk)},
};
constexpr ByteRange kMemoOutputs[] = {
    {offsetof(MTI_HANDLE, hepDiffGray), offsetof(MTI_HANDLE, nGainLevel)},
    {offsetof(MTI_HANDLE, curBaseGray), offsetof(MTI_HANDLE, cavAtmDiff)},
    {offsetof(MTI_HANDLE, rspnsRate1), kEnvOff},
    {kEnvTrsmitOff, offsetof(MTI_HANDLE, sensorTemp1)},
};

constexpr size_t memoInputBytes()
{
    size_t n = 0;
    for (const ByteRange& r : kMemoInputs) n += r.end - r.begin;
    return n;
}
static_assert(memoInputBytes() <= sizeof(MTI_HANDLE::processMemoState), "memo inputs must fit their bytes");

}  // namespace mt_fixed
