#pragma once

#include <cstdint>
#include <vector>

#include "TavixSDKExport.h"

namespace TavixSDK {

// A pixel position; both fields all ones mean "unset".
struct Coordinate2D {
    uint32_t x = 0;  // column
    uint32_t y = 0;  // row

    bool operator==(const Coordinate2D& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Coordinate2D& o) const { return !(*this == o); }
};

// Containment is inclusive on all four edges; corners are never reordered.
struct Rectangle {
    Coordinate2D topLeft;
    Coordinate2D bottomRight;
};

struct mResolution {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The object's parameters of a measurement.
struct MeasureExpertParameters {
    int32_t reflectedTemperature = 0;  // 1/8192 degC
    uint32_t distance = 0;             // 1/8192 m
    uint32_t emissivity = 0;           // 65536 is 1.0
};

struct MeasurementPoint {
    Coordinate2D position;
    int32_t temperature = 0;  // 1/8192 degC
};

}  // namespace TavixSDK
