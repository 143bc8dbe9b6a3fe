#pragma once
// Handles of the floating-point variant: memory table checks, the work-buffer
// layout of block 1, the defaults, and small helpers every stage shares.

#include <cstdint>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/HandleSetup.h"
#include "algorithm/common/RecordIndex.h"

namespace mt_float {

constexpr uint32_t kBlock0Size = 15360;       // handle (928 bytes, padded to 1024) + calibration area
constexpr uint32_t kCalibAreaOffset = 1024;
constexpr uint32_t kHandleBytes = 928;
constexpr uint32_t kMaxBlock1Size = 2147482623u;

// Required size of block 1 for a frame of width x height (each already kept
// to 16 bits) with or without the factor map. 64-bit, so it cannot wrap.
uint64_t MT_Block1Size(uint32_t width, uint32_t height, uint32_t fsMapMemFlag);

// Points the work pointers of the handle into block 1 (entry1) for the
// handle's width, height and fsMapMemFlag. Stores the required size in
// *required; -22 when it exceeds kMaxBlock1Size, -5 when block 1 is smaller.
int32_t MT_LayoutWorkBuffers(MT_HANDLE* handle, const _MEM_TAB* entry1, uint32_t* required);

// Field defaults and the default calibration block.
void MT_SetDefaults(MT_HANDLE* handle);

// Record selection (an index above 4 selects record 0), shared by both
// handle types.
using mt_common::gainIndex;
using mt_common::lensIndex;
using mt_common::lensRangeRecordOffset;
using mt_common::rangeIndex;

// The bit pattern of a float, for memo keys that must tell apart every value
// (NaN included) the way the handle bytes do.
inline uint32_t floatBits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

using mt_common::bumpStateEpoch;

}  // namespace mt_float
