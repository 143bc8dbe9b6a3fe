#pragma once
// Size-of-source-effect target sizing of the floating-point core: segments a
// frame against its background gray (or a reference gray), labels the
// connected regions (see ConnectedRegion.h) and turns each region's size into
// a correction factor. Every step works in the handle's block-1 regions only.

#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/float/SseFactor.h"

namespace mt_float {

// Background gray: the trimmed mean of the frame's grays, dropping the
// fraction `trim` at each end of the histogram. Uses bkgHist / bkgHistCum.
// Returns 0, MT_ERR_NULL (-21) or MT_ERR_RANGE (-19) for a gray above 16383
// (then *bkgGray is not written).
int32_t MT_CalcBkgGray(MT_HANDLE* handle, const uint16_t* frame, uint16_t* bkgGray, float trim);

}  // namespace mt_float
