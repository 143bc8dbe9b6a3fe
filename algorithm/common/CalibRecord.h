#pragma once
// Reads from the calibration block shared by both variants.

#include <cstdint>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/Constants.h"

namespace mt_common {

// The model text is zero-terminated within its bytes; compare it with the
// terminator so that a longer text with the same prefix does not match.
inline bool modelTextIs(const MT_CALIB_PARAM* calib, const char* name)
{
    const auto* text = reinterpret_cast<const char*>(calib) + mt_calib::kModelText;
    const size_t n = std::strlen(name) + 1;
    return n <= mt_calib::kModelTextSize && std::memcmp(text, name, n) == 0;
}

// Sensor type 48 of this model has no cavity sensor: sensor 1 sits in the cavity.
inline bool cavityFromSensor1(uint32_t sensorType, const MT_CALIB_PARAM* calib)
{
    return sensorType == kSensorType48 && modelTextIs(calib, kCavityFromSensorModel);
}

// This model's range-0 gain-1 base-gray records carry unusable HEP terms;
// its measured coefficients, 8.5 and -3.0, replace them (each variant writes
// them in its own unit).
constexpr char kHepModel[] = "TandroModelB3";

template <class Handle>
bool hepCoeffsReplaced(const Handle* h)
{
    return h->rangeIndex == 0 && h->gain == 1 && modelTextIs(h->calibParam, kHepModel);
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
