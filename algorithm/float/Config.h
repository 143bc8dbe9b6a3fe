#pragma once
// Configuration keys of the floating-point variant.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// The three calls are MT_CheckConfig, MT_SetConfig and MT_GetConfig
// (MTLib.h); the keys are named in algorithm/ConfigKeys.h.

}  // namespace mt_float
