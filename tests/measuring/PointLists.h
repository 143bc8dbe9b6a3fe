#pragma once
// Point-list outputs marked with values no measurement gives, the extremes
// they are checked by, the plain rule they follow, frames of given grays,
// and calculators that correct each pixel.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "tests/measuring/MeasureRig.h"
#include "tests/support/Scene.h"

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

// The plain rule of a list's extremes, applied entry by entry to measured
// (or expected) entries and the frame's grays (width x height, row by row):
// the hottest entry, or one as hot with a larger gray, is the maximum; the
// coldest, or one as cold with a smaller gray, the minimum; of equal value
// and gray the first stays. An index of kNoEntry: no entry beat the start.
struct RuleExtremes {
    static constexpr size_t kNoEntry = static_cast<size_t>(-1);
    MeasurementPoint maxPoint{{0, 0}, kMin};
    uint16_t maxGray = 0;
    size_t maxAt = kNoEntry;
    MeasurementPoint minPoint{{0, 0}, kMax};
    uint16_t minGray = 0xFFFF;
    size_t minAt = kNoEntry;
    uint16_t avgGray = 0;
};

inline RuleExtremes ruleOf(const std::vector<MeasurementPoint>& entries, const std::vector<uint16_t>& grays,
                           uint32_t width)
{
    RuleExtremes e;
    uint64_t sum = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const MeasurementPoint& m = entries[i];
        const uint16_t g = grays[static_cast<size_t>(m.position.y) * width + m.position.x];
        sum += g;
        if (m.temperature > e.maxPoint.temperature || (m.temperature == e.maxPoint.temperature && g > e.maxGray)) {
            e.maxPoint = m;
            e.maxGray = g;
            e.maxAt = i;
        }
        if (m.temperature < e.minPoint.temperature || (m.temperature == e.minPoint.temperature && g < e.minGray)) {
            e.minPoint = m;
            e.minGray = g;
            e.minAt = i;
        }
    }
    if (!entries.empty()) e.avgGray = static_cast<uint16_t>(sum / entries.size());
    return e;
}

// A frame holding the given grays, row by row.
inline RawDataInfo frameOf(const std::vector<uint16_t>& grays, mResolution size = kCameraSize)
{
    RawDataInfo f;
    f.resolution = size;
    f.data = tavix_test::scene::block(grays);
    return f;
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
