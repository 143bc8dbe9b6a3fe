#pragma once
// Handles of the fixed-point variant: defaults and shared helpers.

#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/HandleSetup.h"
#include "algorithm/common/RecordIndex.h"

namespace mt_fixed {

constexpr uint32_t kBlock0Size = 14848;       // handle (496 bytes, padded to 512) + calibration area
constexpr uint32_t kCalibAreaOffset = 512;
constexpr uint32_t kHandleBytes = 496;

// Field defaults and the default (integer-layout) calibration block.
void MTI_SetDefaults(MTI_HANDLE* handle);

// Record selection (an index above 4 selects record 0), shared by both
// handle types.
using mt_common::gainIndex;
using mt_common::lensIndex;
using mt_common::lensRangeRecordOffset;
using mt_common::rangeIndex;

using mt_common::bumpStateEpoch;

}  // namespace mt_fixed
