#pragma once
// The version text of a calibration block: "V" a "." b "." c "." d " build" yymmdd.

#include <cstdint>

namespace mt_common {

// Decimal digits of v, most significant first, without a terminator; their
// number goes to *count. Returns 0.
int32_t MT_U16ToDec(uint16_t v, uint16_t* count, char* out);

// Writes the zero-terminated version text from the twelve version bytes at
// `numbersOffset` (a, b, c, d, year as u16, then month and day as u8) of a block.
// At most 41 characters and the terminator.
void writeVersionText(const void* block, uint32_t numbersOffset, char* out);

}  // namespace mt_common
