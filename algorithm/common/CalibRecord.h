#pragma once
// Reads from the calibration block shared by both variants.

#include <cstdint>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"

namespace mt_common {

// The model text is zero-terminated within its bytes; compare it with the
// terminator so that a longer text with the same prefix does not match.
inline bool modelTextIs(const MT_CALIB_PARAM* calib, const char* name)
{
    const auto* text = reinterpret_cast<const char*>(calib) + mt_calib::kModelText;
    const size_t n = std::strlen(name) + 1;
    return n <= mt_calib::kModelTextSize && std::memcmp(text, name, n) == 0;
}

// A copy of the record of type Record at `offset`; all zero when there is no
// block or the record would not lie wholly inside it.
template <class Record>
Record readRecord(const MT_CALIB_PARAM* calib, uint32_t offset)
{
    Record r{};
    if (calib != nullptr && offset <= MT_CALIB_SIZE - sizeof(r)) {
        std::memcpy(&r, reinterpret_cast<const uint8_t*>(calib) + offset, sizeof(r));
    }
    return r;
}

}  // namespace mt_common
