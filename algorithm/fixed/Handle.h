#pragma once
// Handles of the fixed-point variant: defaults and shared helpers.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

constexpr uint32_t kBlock0Size = 14848;       // handle (496 bytes, padded to 512) + calibration area
constexpr uint32_t kCalibAreaOffset = 512;
constexpr uint32_t kHandleBytes = 496;

// Field defaults and the default (integer-layout) calibration block.
void MTI_SetDefaults(MTI_HANDLE* handle);

// Lens record selection: an index above 4 (only reachable through an
// unchecked set) selects lens 0, as in the floating-point variant.
inline uint32_t lensIndex(const MTI_HANDLE* handle)
{
    return handle->lensType > 4 ? 0u : handle->lensType;
}

// Invalidates state derived from configuration, calibration and additional lines.
inline void bumpStateEpoch(MTI_HANDLE* handle) { ++handle->stateEpoch; }

}  // namespace mt_fixed
