#pragma once
// The per-point process of the floating-point variant (MT_Process and
// MT_Process_OL, declared in MTLib.h).
//
// Every call brings the handle's derived state up to date (response
// coefficients, base gray, the transmittance of the configured distance)
// before it converts its point. For an unchanged camera state that work gives
// the same values call after call, so its outcome is memoised in the handle's
// reserved work region 0: a copy of the handle bytes (and of the decoupling
// record) taken right after the last successful update. A later call whose
// handle still matches that copy byte for byte skips the update; any key,
// calibration install or additional-lines decoding bumps stateEpoch, which is
// part of the copy, and so does every direct write to a handle field. The
// transmittance of the point's own distance is memoised beside it.
//
// The memo is consulted only at print levels 5 and 6, where the update prints
// nothing; at lower levels every call recomputes and prints its traces.

#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/float/Handle.h"

namespace mt_float {

// Offset of the memo inside reservedWork0; the radiance fits of Radiance.cpp
// occupy the start of the region.
constexpr uint32_t kProcessMemoOffset = 32768;

// The derived-state memo. `path` is 0 (none), 1 (MT_Process) or 2
// (MT_Process_OL): the two paths compute different base grays.
struct ProcessMemo {
    uint32_t path;
    uint32_t pointValid;
    uint32_t pointDistanceBits;  // the point distance (m) the memoised transmittance belongs to
    float pointTrsmit;
    int32_t interParam[4];       // decoupling record at the time of the update
    uint8_t handle[kHandleBytes];
};
static_assert(kProcessMemoOffset + sizeof(ProcessMemo) <= 65536, "the memo must fit reserved work region 0");

// The memo of a handle, or null when the handle has no work region.
inline ProcessMemo* processMemo(MT_HANDLE* handle)
{
    if (handle->reservedWork0 == nullptr) return nullptr;
    return reinterpret_cast<ProcessMemo*>(static_cast<uint8_t*>(handle->reservedWork0) + kProcessMemoOffset);
}

}  // namespace mt_float
