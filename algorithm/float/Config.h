#pragma once
// Configuration keys of the floating-point variant.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Automatic gain of sensor type 178 (key 11 with value 0): hysteresis on the
// raw reading in sensorTemp1 between 6417 and 6765; gain follows autoGainState.
void MT_AutoSelectGain(MT_HANDLE* handle);

}  // namespace mt_float
