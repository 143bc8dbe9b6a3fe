#pragma once
// Point-list outputs marked with values no measurement gives, the extremes
// they are checked by, and calculators that correct each pixel.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "tests/measuring/MeasureRig.h"

namespace tavix_measure_test {

using Special = ITempCalculator::MeasureSpecialPoints;
inline constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The hottest and the coldest pixel as the special points name them.
struct Extremes {
    Coordinate2D maxAt;
    int32_t maxTemperature;
    uint16_t maxGray;
    Coordinate2D minAt;
    int32_t minTemperature;
    uint16_t minGray;
};

inline void expectExtremes(const Special& s, const Extremes& e)
{
    EXPECT_EQ(s.maxPoint.position, e.maxAt);
    EXPECT_EQ(s.maxPoint.temperature, e.maxTemperature);
    EXPECT_EQ(s.maxGray, e.maxGray);
    EXPECT_EQ(s.minPoint.position, e.minAt);
    EXPECT_EQ(s.minPoint.temperature, e.minTemperature);
    EXPECT_EQ(s.minGray, e.minGray);
}

inline Special markedSpecial()
{
    Special s;
    s.minPoint = {{7, 7}, 7};
    s.minGray = 7;
    s.maxPoint = {{8, 8}, 8};
    s.maxGray = 8;
    s.avgTemperature = 9;
    s.avgGray = 9;
    return s;
}

inline void expectMarked(const Special& s)
{
    expectExtremes(s, {{8, 8}, 8, 8, {7, 7}, 7, 7});
    EXPECT_EQ(s.avgTemperature, 9);
    EXPECT_EQ(s.avgGray, 9);
}

inline const std::vector<MeasurementPoint> kMarkedOut = {{{1, 1}, 11}, {{2, 2}, 22}};

inline bool sameOut(const std::vector<MeasurementPoint>& a, const std::vector<MeasurementPoint>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].temperature != b[i].temperature) return false;
    }
    return true;
}

// A floating-point calculator whose correction applies: compensation on and
// an object diameter in the calibration.
inline std::unique_ptr<ITempCalculator> correctingCalculator(const Kind& k, float diameter = 10.0f, uint8_t sse = 1)
{
    Options o;
    o.sseEnabled = sse;
    o.calibObjDiameter = diameter;
    return cameraCalculator(k, o);
}

}  // namespace tavix_measure_test
