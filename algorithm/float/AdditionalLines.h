#pragma once
// Decoding of the additional lines (the camera-state rows sent with each
// frame) into the floating-point handle.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Row 0 holds mt_common::kRow0Words 16-bit words; row 1 up to 19 32-bit
// words (the fixed-point handle has no fields for row 1).
constexpr uint32_t kAddLineRow1Words = 19;

// Decodes row 0. `row0` holds mt_common::kRow0Words words in decoder order: for
// sensor type 178 the caller has already swapped words 0 and 1 and moved the
// gain word to position 5. 0, -21, or -19 at the first word out of range
// (fields decoded before it keep their new values).
int32_t MT_ParseAdditionalLines(MT_HANDLE* handle, const uint16_t* row0);

// Updates cavAtmDiff, then decodes the lens and thermal-shock words of row 1.
// Only the first `wordCount` words of `row1` were sent; a word at or beyond
// wordCount is not read and its field keeps its value (the thermal-shock flag
// and gray are decoded only as a pair). 0, -21 or -19.
int32_t MT_ParseAdditionalLinesExt(MT_HANDLE* handle, const uint32_t* row1, uint32_t wordCount);

}  // namespace mt_float
