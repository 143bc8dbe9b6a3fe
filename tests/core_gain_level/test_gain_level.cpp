#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "tests/support/StageRigs.h"
#include "algorithm/float/GainLevel.h"

using FloatRig = tavix_test::SensorFloatRig;

namespace {

struct GainCase {
    float mode;
    float temperature;
    uint32_t level;
};

class GainLevel : public ::testing::TestWithParam<GainCase> {};

TEST_P(GainLevel, FollowsTheSwitchModeRule)
{
    const GainCase c = GetParam();
    FloatRig rig;
    // g0..g3 = 10, 20, 80, 100
    const float temps[4] = {10.0f, 20.0f, 80.0f, 100.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        rig.cal.gainSwitchTemp(i, temps[i]);
    }
    rig.cal.gainSwitchMode(c.mode);
    rig.h.nGainLevel = 99;
    MT_POINT p{};
    p.temperature = c.temperature;
    EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, &p), 0);
    EXPECT_EQ(rig.h.nGainLevel, c.level);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Modes, GainLevel,
    ::testing::Values(
        // mode 3: T > g3 -> 2; g1 < T < g2 -> 1; T < g0 -> 0; else 3
        GainCase{3.0f, 100.5f, 2}, GainCase{3.0f, 100.0f, 3},  // exactly g3, not in (g1, g2)
        GainCase{3.0f, 50.0f, 1}, GainCase{3.0f, 20.0f, 3},    // exactly g1, above g0
        GainCase{3.0f, 80.0f, 3}, GainCase{3.0f, 90.0f, 3},    // above g2, not above g3
        GainCase{3.0f, 9.5f, 0}, GainCase{3.0f, 10.0f, 3},
        // mode 2: T > g1 -> 1; T < g0 -> 0; else 3
        GainCase{2.0f, 20.5f, 1}, GainCase{2.0f, 20.0f, 3}, GainCase{2.0f, 9.0f, 0}, GainCase{2.0f, 15.0f, 3},
        // any other mode: 150 / 130
        GainCase{0.0f, 150.0f, 3}, GainCase{0.0f, 130.0f, 3}, GainCase{0.0f, 150.5f, 1},
        GainCase{0.0f, 129.5f, 0}, GainCase{2.5f, 150.5f, 1}, GainCase{2.5f, 140.0f, 3},
        GainCase{2.5f, 129.5f, 0},
        // NaN and below absolute zero count as -273.15
        GainCase{0.0f, kNaN, 0}, GainCase{0.0f, -500.0f, 0}, GainCase{3.0f, kNaN, 0}));

TEST(GainLevelMode2, AboveG1WinsOverBelowG0)
{
    FloatRig rig;
    rig.cal.gainSwitchTemp(0, 50.0f);  // g0
    rig.cal.gainSwitchTemp(1, 10.0f);  // g1
    rig.cal.gainSwitchMode(2.0f);
    MT_POINT p{};
    p.temperature = 30.0f;
    EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, &p), 0);
    EXPECT_EQ(rig.h.nGainLevel, 1u);
}

TEST(GainLevelMode3, NaNThresholdTreatedAsBelowAbsoluteZero)
{
    // g0 = -273.15 itself: a NaN temperature becomes -273.15, not below g0.
    FloatRig rig;
    rig.cal.gainSwitchTemp(0, -273.15f);
    rig.cal.gainSwitchMode(3.0f);
    MT_POINT p{};
    p.temperature = kNaN;
    EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, &p), 0);
    EXPECT_EQ(rig.h.nGainLevel, 3u);
}

TEST(GainLevelMode3, ExactlyG3FallsToTheWindowBetweenG1AndG2)
{
    // g2 above g3, so a temperature equal to g3 lies inside (g1, g2).
    FloatRig rig;
    const float temps[4] = {10.0f, 20.0f, 120.0f, 100.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        rig.cal.gainSwitchTemp(i, temps[i]);
    }
    rig.cal.gainSwitchMode(3.0f);
    const std::pair<float, uint32_t> cases[] = {{100.0f, 1u}, {100.5f, 2u}, {119.0f, 2u}};
    for (const auto& c : cases) {
        MT_POINT p{};
        p.temperature = c.first;
        EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, &p), 0);
        EXPECT_EQ(rig.h.nGainLevel, c.second) << c.first;
    }
}

TEST(GainLevelErrors, NullPointAndEmptyFrame)
{
    FloatRig rig;
    rig.h.nGainLevel = 7;
    EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, nullptr), MT_ERR_NULL);
    MT_POINT p{};
    rig.h.height = 0;
    EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, &p), MT_ERR_RANGE);
    EXPECT_EQ(rig.h.nGainLevel, 7u);
    EXPECT_EQ(mt_float::MT_DecideGainLevel(nullptr, &p), MT_ERR_NULL);
    // The empty frame is reported before the calibration is looked at.
    rig.h.calibParam = nullptr;
    EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, &p), MT_ERR_RANGE);
    rig.h.height = 1;
    EXPECT_EQ(mt_float::MT_DecideGainLevel(&rig.h, &p), MT_ERR_NULL);
    EXPECT_EQ(rig.h.nGainLevel, 7u);
}

}  // namespace
