#pragma once
// Gain level recommendation after a gray-to-temperature conversion.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Writes the recommended gain level (0, 1, 2, or 3 for "keep the current
// gain") for the point's temperature into handle->nGainLevel.
// 0; -21 for a null handle, point or calibration pointer; -19 when the
// handle's width x height is 0.
int32_t MT_DecideGainLevel(MT_HANDLE* handle, const MT_POINT* point);

}  // namespace mt_float
