#pragma once
// Decoding of the additional lines into the fixed-point handle. The entry
// point MTI_SetAdditionalLines decodes (MT_DecodeAdditionalLines) and then
// brings the response coefficients, the base gray and the transmittance up to
// date.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// Row 0 holds mt_common::kRow0Words 16-bit words; the fixed-point handle
// has no fields for row 1.

// Decodes row 0 (words in decoder order: for sensor type 178 words 0 and 1
// swapped and the gain word at position 5). Temperatures in 1/50 degC.
// 0, -21, or -19 at the first word out of range (earlier fields keep their
// new values).
int32_t MT_ParseAdditionalLines(MTI_HANDLE* handle, const uint16_t* row0);

// Everything MTI_SetAdditionalLines does before its recomputation: checks,
// reads the 56 bytes of row 0 (never past 4 x width bytes), decodes them and
// updates cavAtmDiff. 0, -21 or -19 (-19 also when 4 x width is below 56).
int32_t MT_DecodeAdditionalLines(MTI_HANDLE* handle, const void* lines);

}  // namespace mt_fixed
