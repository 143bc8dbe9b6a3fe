#pragma once
// Handles of the fixed-point variant: defaults and shared helpers.

#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/RecordIndex.h"

namespace mt_fixed {

constexpr uint32_t kBlock0Size = 14848;       // handle (496 bytes, padded to 512) + calibration area
constexpr uint32_t kCalibAreaOffset = 512;
constexpr uint32_t kHandleBytes = 496;

// Field defaults and the default (integer-layout) calibration block.
void MTI_SetDefaults(MTI_HANDLE* handle);

// Lens and range record selection (an index above 4 selects record 0).
inline uint32_t lensIndex(const MTI_HANDLE* handle) { return mt_common::lensIndex(handle); }
inline uint32_t rangeIndex(const MTI_HANDLE* handle) { return mt_common::rangeIndex(handle); }
inline uint32_t gainIndex(const MTI_HANDLE* handle) { return mt_common::gainIndex(handle); }

// Offset of the integer-layout lens-range record of the handle's lens and range.
inline uint32_t lensRangeRecordOffset(const MTI_HANDLE* handle)
{
    return mt_calib::kLensRangeRecord +
           mt_calib::kLensRangeRecordStride * mt_calib::indexP(lensIndex(handle), rangeIndex(handle));
}

// Invalidates state derived from configuration, calibration and additional lines.
inline void bumpStateEpoch(MTI_HANDLE* handle) { ++handle->stateEpoch; }

}  // namespace mt_fixed
