// Long point lists, which the measuring loop takes in blocks and, with an
// installed table, settles all at once: every entry, the extremes with their
// tie rules and the average gray must be those of the plain pixel-by-pixel
// rule, whatever the list's length, wherever the ties fall and whether or
// not the table's temperatures rise with the gray. The table is the test's
// own, so every expected value is known exactly: entries of whole half
// degrees give the same 1/8192 degC value in every calculator.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/measuring/MeasureRig.h"
#include "tests/measuring/PointLists.h"
#include "tests/support/Scene.h"

namespace tavix_measure_test {
namespace {

// Half degrees of a gray, as the test's table holds them.
using HalfDegrees = std::function<int32_t(uint32_t gray)>;

// Every entry computed: halves of a degree in degC, or in 1/8192 degC.
SharedBlock tableOf(ITempCalculator* c, const Kind& k, const HalfDegrees& half)
{
    SharedBlock t = c->createTemperatureTable();
    for (uint32_t g = 0; g < 16384; ++g) {
        if (k.fixed) {
            setEntry<int32_t>(t, g, half(g) * 4096);
        } else {
            setEntry<float>(t, g, static_cast<float>(half(g)) * 0.5f);
        }
    }
    return t;
}

// The expected entries and, by the plain rule over them (ruleOf), the
// extremes and the average gray.
struct Expected {
    std::vector<MeasurementPoint> points;
    MeasurementPoint maxPoint;
    uint32_t maxGray = 0;
    MeasurementPoint minPoint;
    uint32_t minGray = 0;
    uint16_t avgGray = 0;
};

Expected expectedOf(const std::vector<Coordinate2D>& list, const std::vector<uint16_t>& frameGrays, uint32_t width,
                    const HalfDegrees& half)
{
    Expected e;
    for (const Coordinate2D& p : list) {
        const uint16_t g = frameGrays[static_cast<size_t>(p.y) * width + p.x];
        e.points.push_back(MeasurementPoint{p, half(g) * 4096});
    }
    const RuleExtremes r = ruleOf(e.points, frameGrays, width);
    e.maxPoint = r.maxPoint;
    e.maxGray = r.maxGray;
    e.minPoint = r.minPoint;
    e.minGray = r.minGray;
    e.avgGray = r.avgGray;
    return e;
}

void expectMeasured(ITempCalculator* c, const std::vector<Coordinate2D>& list, const Expected& e)
{
    std::vector<MeasurementPoint> out;
    ITempCalculator::MeasureSpecialPoints s;
    ASSERT_TRUE(c->measureWithSpecialPt(out, s, list)) << LastError::message;
    ASSERT_EQ(out.size(), e.points.size());
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i].position, e.points[i].position) << i;
        ASSERT_EQ(out[i].temperature, e.points[i].temperature) << i;
    }
    EXPECT_EQ(s.maxPoint.position, e.maxPoint.position);
    EXPECT_EQ(s.maxPoint.temperature, e.maxPoint.temperature);
    EXPECT_EQ(s.maxGray, e.maxGray);
    EXPECT_EQ(s.minPoint.position, e.minPoint.position);
    EXPECT_EQ(s.minPoint.temperature, e.minPoint.temperature);
    EXPECT_EQ(s.minGray, e.minGray);
    EXPECT_EQ(s.avgGray, e.avgGray);
    // The list form without special points writes the same entries.
    std::vector<MeasurementPoint> plain;
    ASSERT_TRUE(c->measure(plain, list));
    ASSERT_EQ(plain.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(plain[i].temperature, out[i].temperature) << i;
}

// A frame of the camera's size whose grays come from f(index).
std::vector<uint16_t> frameGrays(const std::function<uint16_t(size_t)>& f)
{
    std::vector<uint16_t> g(static_cast<size_t>(camera::kWidth) * camera::kHeight);
    for (size_t i = 0; i < g.size(); ++i) g[i] = f(i);
    return g;
}

struct Table {
    const char* name;
    HalfDegrees half;
};

const Table kTables[] = {
    // Rising in plateaus of four grays: many pixels share a temperature.
    {"rising plateaus", [](uint32_t g) { return static_cast<int32_t>(g / 4) - 1000; }},
    // Up and down: equal temperatures far apart in gray.
    {"up and down", [](uint32_t g) { return static_cast<int32_t>((g * 37u) % 23u) * 2 - 9; }},
};

// A list's gray at its i-th pixel: runs that grow and fall back, with the
// extremes reached several times and by several grays.
uint16_t listGray(size_t i) { return static_cast<uint16_t>(4000 + (i * 7) % 61 + (i / 700) % 5); }

TEST(BlockLists, EveryLengthGivesThePixelByPixelResult)
{
    const size_t kLengths[] = {1, 3, 15, 16, 17, 511, 512, 513, 1100, 4097, 16383, 16384, 20001};
    const std::vector<uint16_t> grays = frameGrays(listGray);
    for (const Kind& k : kAllKinds) {
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameOf(grays)));
        for (const Table& t : kTables) {
            ASSERT_TRUE(c->setTemperatureTable(tableOf(c.get(), k, t.half)));
            for (size_t n : kLengths) {
                SCOPED_TRACE(std::string(k.name) + ", " + t.name + ", " + std::to_string(n) + " points");
                const std::vector<Coordinate2D> list = firstPixels(n);
                expectMeasured(c.get(), list, expectedOf(list, grays, camera::kWidth, t.half));
            }
        }
    }
}

// The extremes' ties fall in different blocks: a later block holds the same
// temperature with a larger (or smaller) gray, or the very same pixel value
// again, which must not move the extreme.
TEST(BlockLists, TiesAcrossBlocksFollowTheRule)
{
    struct Case {
        const char* name;
        std::vector<std::pair<size_t, uint16_t>> placed;  // list position, gray
    };
    // Grays 6000..6003 share the hottest temperature and 2000..2003 the
    // coldest (rising plateaus); the rest of the list lies between.
    const Case kCases[] = {
        {"larger gray later", {{100, 6000}, {700, 6002}, {1500, 6002}, {300, 2003}, {1200, 2001}, {1300, 2001}}},
        {"larger gray first", {{100, 6003}, {700, 6001}, {1500, 6003}, {300, 2000}, {1200, 2002}}},
        {"in one block", {{513, 6001}, {520, 6003}, {600, 6003}, {514, 2002}, {515, 2000}}},
        {"last pixel", {{1599, 6003}, {0, 2000}}},
        {"far apart", {{5, 6000}, {16000, 6003}, {16500, 6003}, {10, 2003}, {16200, 2000}}},
    };
    const HalfDegrees half = kTables[0].half;
    for (const Kind& k : kAllKinds) {
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->setTemperatureTable(tableOf(c.get(), k, half)));
        for (const Case& cs : kCases) {
            // Short lists settle their grays as they meet them, long ones
            // the whole installed table first.
            for (size_t n : {size_t{1600}, size_t{17000}}) {
                SCOPED_TRACE(std::string(k.name) + ", " + cs.name + ", " + std::to_string(n) + " points");
                std::vector<uint16_t> grays =
                    frameGrays([](size_t i) { return static_cast<uint16_t>(3000 + i % 500); });
                for (const auto& p : cs.placed) grays[p.first] = p.second;
                ASSERT_TRUE(c->changeSrc(frameOf(grays)));
                const std::vector<Coordinate2D> list = firstPixels(n);
                expectMeasured(c.get(), list, expectedOf(list, grays, camera::kWidth, half));
            }
        }
    }
}

// A table whose temperatures do not rise with the gray: the hottest and the
// coldest temperature each belong to two grays far apart, the larger (or
// smaller) one met only late in a long list.
TEST(BlockLists, TiesOfGraysFarApartInATableThatDoesNotRise)
{
    const HalfDegrees half = [](uint32_t g) {
        if (g == 5000 || g == 9000) return 40;
        if (g == 1500 || g == 2000) return -40;
        return static_cast<int32_t>(g % 13);
    };
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->setTemperatureTable(tableOf(c.get(), k, half)));
        std::vector<uint16_t> grays = frameGrays([](size_t i) { return static_cast<uint16_t>(3000 + i % 700); });
        grays[100] = 5000;
        grays[16000] = 9000;
        grays[16300] = 5000;
        grays[200] = 2000;
        grays[16100] = 1500;
        grays[16200] = 2000;
        ASSERT_TRUE(c->changeSrc(frameOf(grays)));
        const std::vector<Coordinate2D> list = firstPixels(17000);
        const Expected e = expectedOf(list, grays, camera::kWidth, half);
        ASSERT_EQ(e.maxGray, 9000u);
        ASSERT_EQ(e.minGray, 1500u);
        expectMeasured(c.get(), list, e);
    }
}

// With the factor map, a pixel far from the ambient temperature takes its
// own factor and its value is its own. When such a pixel is the maximum, a
// later pixel of a settled gray as hot and of a larger gray still takes it
// over, though the table's values rise and the grays next to the first one
// have other values.
TEST(BlockLists, AMaximumOfItsOwnFactorIsTakenOverByALargerGray)
{
    constexpr float kEps = 1.1920928955078125e-07f;  // 2^-23
    // Far from 23 degC: its factor 2.0 brings it down to that of gray 6100.
    const float kFar = 60.0f;
    const float kNear = 30.00005f;
    const int32_t hot = static_cast<int32_t>(kFar / (2.0f + kEps) * 8192.0f);
    ASSERT_EQ(hot, static_cast<int32_t>(kNear / (1.0f + kEps) * 8192.0f));  // the construction holds
    const Kind k = kReductionism1;  // scaled without truncation
    auto c = correctingCalculator(k);
    SharedBlock t = c->createTemperatureTable();
    for (uint32_t g = 0; g < 16384; ++g) {
        float entry = 10.0f + static_cast<float>(g) * 0.001f;            // up to 16 degC
        if (g > 6000) entry = 20.0f + static_cast<float>(g - 6000) * 0.05f;  // 20.05 to 24.95
        if (g == 6000) entry = kFar;
        if (g == 6100) entry = kNear;
        if (g > 6100) entry = 50.0f;  // far again
        setEntry<float>(t, g, entry);
    }
    ASSERT_TRUE(c->setTemperatureTable(t));
    std::vector<uint16_t> grays = frameGrays([](size_t) { return uint16_t{4000}; });
    grays[10] = 6000;
    grays[16000] = 6100;
    ASSERT_TRUE(c->changeSrc(frameOf(grays)));
    MT_HANDLE* h = floatHandleOf(c.get());
    ASSERT_NE(h->fsMap, nullptr);
    for (uint32_t i = 0; i < 640 * 512; ++i) h->fsMap[i] = 1.0f;
    h->fsMap[10] = 2.0f;
    h->envParam.atmTemp = 23.0f;
    ++h->stateEpoch;  // direct writes: the core recomputes what it derived
    std::vector<MeasurementPoint> out;
    ITempCalculator::MeasureSpecialPoints s;
    ASSERT_TRUE(c->measureWithSpecialPt(out, s, firstPixels(17000))) << LastError::message;
    EXPECT_EQ(out[10].temperature, hot);
    EXPECT_EQ(out[16000].temperature, hot);
    EXPECT_EQ(s.maxPoint.temperature, hot);
    EXPECT_EQ(s.maxGray, 6100);
    EXPECT_EQ(s.maxPoint.position, (Coordinate2D{16000 % 640, 16000 / 640}));
}

// Without an installed table every gray is settled on its first pixel, with
// the same values as from an installed table that holds them.
TEST(BlockLists, AFreshTableGivesWhatTheFilledOneGives)
{
    const std::vector<uint16_t> grays = frameGrays(listGray);
    const std::vector<Coordinate2D> list = firstPixels(20001);
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameOf(grays)));
        std::vector<MeasurementPoint> fresh;
        ITempCalculator::MeasureSpecialPoints sf;
        ASSERT_TRUE(c->measureWithSpecialPt(fresh, sf, list)) << LastError::message;
        // The same call again fills an installed table; a third reads it.
        const SharedBlock t = installNewTable(c.get());
        std::vector<MeasurementPoint> filling, filled;
        ITempCalculator::MeasureSpecialPoints s1, s2;
        ASSERT_TRUE(c->measureWithSpecialPt(filling, s1, list));
        ASSERT_TRUE(c->measureWithSpecialPt(filled, s2, list));
        ASSERT_EQ(filled.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            ASSERT_EQ(filling[i].temperature, fresh[i].temperature) << i;
            ASSERT_EQ(filled[i].temperature, fresh[i].temperature) << i;
        }
        for (const auto* s : {&s1, &s2}) {
            EXPECT_EQ(s->maxPoint.position, sf.maxPoint.position);
            EXPECT_EQ(s->maxGray, sf.maxGray);
            EXPECT_EQ(s->minPoint.position, sf.minPoint.position);
            EXPECT_EQ(s->minGray, sf.minGray);
            EXPECT_EQ(s->avgGray, sf.avgGray);
        }
    }
}

// Every point is tested against the frame before anything is measured,
// however many points there are and wherever the outsider sits: first, in
// the middle, or last after an even or odd number of points; a coordinate at
// or beyond 65536 is outside whatever its low 16 bits say.
TEST(BlockLists, APointOutsideIsRefusedWherever)
{
    const Coordinate2D kOutside[] = {{640, 0},     {0, 512},   {65536, 0},       {0, 65536},
                                     {65536 + 5, 3}, {3, 65536 + 7}, {0xFFFFFFFFu, 0}, {0, 0xFFFFFFFFu}};
    const size_t kAt[] = {0, 257, 4096, 4999, 5000};
    const std::vector<uint16_t> grays = frameGrays(listGray);
    for (const Kind& k : kClasses) {
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameOf(grays)));
        const SharedBlock table = installNewTable(c.get());
        const SharedBlock untouched = c->createTemperatureTable();
        for (const Coordinate2D& outside : kOutside) {
            for (size_t at : kAt) {
                for (size_t n : {at + 1, at + 2}) {
                    SCOPED_TRACE(std::string(k.name) + ": (" + std::to_string(outside.x) + ", " +
                                 std::to_string(outside.y) + ") at " + std::to_string(at) + " of " + std::to_string(n));
                    std::vector<Coordinate2D> list = firstPixels(n);
                    list[at] = outside;
                    std::vector<MeasurementPoint> out(3, MeasurementPoint{{1, 2}, 3});
                    LastError::code = 0;
                    EXPECT_FALSE(c->measure(out, list));
                    EXPECT_EQ(LastError::code, 0x57u);
                    EXPECT_EQ(LastError::message, "Input pos is outside.");
                    ASSERT_EQ(out.size(), 3u);
                    EXPECT_EQ(out[0].temperature, 3);
                }
            }
        }
        // Nothing was converted into the installed table.
        EXPECT_EQ(std::memcmp(table.data.get(), untouched.data.get(), 65536), 0);
        // The last pixel of the frame is inside.
        std::vector<MeasurementPoint> out;
        EXPECT_TRUE(c->measure(out, {{639, 511}, {639, 0}, {0, 511}})) << LastError::message;
    }
}

// A frame wider than 65536 pixels: its columns beyond 65535 are inside.
TEST(BlockLists, AFrameWiderThanSixteenBitsKeepsItsColumns)
{
    constexpr uint32_t kWide = 70000;
    std::vector<uint16_t> grays(kWide, 4000);
    grays[kWide - 1] = 4100;
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameOf(grays, mResolution{kWide, 1})));
        std::vector<Coordinate2D> list = firstPixels(40, kWide);
        list.push_back({kWide - 1, 0});
        list.push_back({65536, 0});
        std::vector<MeasurementPoint> out;
        ASSERT_TRUE(c->measure(out, list)) << LastError::message;
        ASSERT_EQ(out.size(), list.size());
        int32_t at4100 = 0;
        ASSERT_TRUE(c->calculate(at4100, uint16_t{4100}));
        EXPECT_EQ(out[40].temperature, at4100);
        list.push_back({kWide, 0});
        EXPECT_FALSE(c->measure(out, list));
        EXPECT_EQ(LastError::code, 0x57u);
    }
}

}  // namespace
}  // namespace tavix_measure_test
