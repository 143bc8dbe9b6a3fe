#pragma once
// Region-statistics records for the tests of the analyzer and of the
// temperature matrix: a record that shows which fields a call wrote, and
// field-by-field comparisons.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include <TavixSDK/TavixSDKTypes.h>

namespace apitest {

inline TavixSDK::Rectangle rect(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2)
{
    return {{x1, y1}, {x2, y2}};
}

// A record whose every field holds a value no measurement gives: grays above
// 14 bits, temperatures a few 1/8192 degC below zero, two points.
inline TavixSDK::MeasurementStats sentinelStats()
{
    TavixSDK::MeasurementStats s;
    s.maxGray = 60001;
    s.minGray = 60002;
    s.avgGray = 60003;
    s.centerGray = 60004;
    s.maxPoint = {{1, 2}, -11};
    s.minPoint = {{3, 4}, -12};
    s.centerPoint = {{5, 6}, -13};
    s.avgTemperature = -14;
    s.points = {{{7, 8}, -15}, {{9, 10}, -16}};
    return s;
}

inline void expectSamePoint(const TavixSDK::MeasurementPoint& a, const TavixSDK::MeasurementPoint& b)
{
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.temperature, b.temperature);
}

// The centre's gray and point.
inline void expectSameCentre(const TavixSDK::MeasurementStats& a, const TavixSDK::MeasurementStats& b)
{
    EXPECT_EQ(a.centerGray, b.centerGray);
    expectSamePoint(a.centerPoint, b.centerPoint);
}

// Every field but the point list.
inline void expectSameScalars(const TavixSDK::MeasurementStats& a, const TavixSDK::MeasurementStats& b)
{
    EXPECT_EQ(a.maxGray, b.maxGray);
    EXPECT_EQ(a.minGray, b.minGray);
    EXPECT_EQ(a.avgGray, b.avgGray);
    expectSamePoint(a.maxPoint, b.maxPoint);
    expectSamePoint(a.minPoint, b.minPoint);
    expectSameCentre(a, b);
    EXPECT_EQ(a.avgTemperature, b.avgTemperature);
}

inline void expectSameStats(const TavixSDK::MeasurementStats& a, const TavixSDK::MeasurementStats& b)
{
    expectSameScalars(a, b);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        SCOPED_TRACE(i);
        expectSamePoint(a.points[i], b.points[i]);
    }
}

}  // namespace apitest
