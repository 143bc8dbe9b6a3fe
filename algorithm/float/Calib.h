#pragma once
// Installation of calibration blocks into the floating-point handle.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Converts an integer-layout block (read as a whole 14336 bytes) into the
// float layout in the handle's calibration area, which is cleared first.
int32_t MT_ConvertIntCalib(MT_HANDLE* handle, const void* block);

// Converts a legacy block (versions below 1026, 13412 bytes read) into the
// float layout; fields it does not write keep their previous contents.
int32_t MT_ConvertLegacyCalib(MT_CALIB_PARAM* area, const void* block);

}  // namespace mt_float
