// Gray values from temperatures: the straight line with its clamp, the
// calculator in front of it, and the empty gray calculator.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/GrayCalculator.h>
#include <TavixSDK/TavixTA.h>

#include "FakeCalculator.h"
#include "LogCapture.h"
#include "frame/LastError.h"

using namespace TavixSDK;
using apitest::FakeCalculator;
using apitest::LogCapture;

namespace {

constexpr int32_t C(double celsius)
{
    return static_cast<int32_t>(celsius * 8192.0);
}

uint16_t grayOf(const GrayCalculator& g, int32_t t)
{
    uint16_t out = 0xBEEF;
    EXPECT_TRUE(g.gray(out, t)) << t;
    return out;
}

TEST(GrayCalculatorLine, ThroughTwoReferencePointsClampedToOneAnd16384)
{
    // (8000, 20 degC) and (9000, 30 degC): 100 gray per degC.
    const GrayCalculator g(8000, 163840, 9000, 245760);
    ASSERT_TRUE(g);
    struct Case {
        int32_t t;
        uint16_t gray;
    };
    const Case cases[] = {
        {204800, 8500},     // 25 degC
        {0, 6000},          // 0 degC
        {C(-100), 1},       // v below 0
        {C(200), 16384},    // v = 26000: 16384 is the ceiling, not 16383
        {163840, 8000},
        {245760, 9000},
        {C(-60), 1},        // v exactly 0
        {-491500, 1},       // v = 0.244: truncates to 0, then 1
        {C(-59), 100},
        {850575, 16382},    // v = 16382.996
        {850739, 16384},    // v = 16385.08
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(grayOf(g, c.t), c.gray);
    }
    // The reference points may come in either order.
    const GrayCalculator reversed(9000, 245760, 8000, 163840);
    EXPECT_EQ(grayOf(reversed, 204800), 8500);
}

TEST(GrayCalculatorLine, FractionsTruncateAndZeroBecomesOne)
{
    // One gray per degC from gray 16383 at 0 degC: 0.7 degC is 16383.7.
    const GrayCalculator high(16383, 0, 16384, 8192);
    EXPECT_EQ(grayOf(high, 5734), 16383);   // 16383.69995
    EXPECT_EQ(grayOf(high, 8191), 16383);   // 16383.99988
    EXPECT_EQ(grayOf(high, 8192), 16384);
    // From gray 0 at 0 degC: 0.4 degC is 0.4.
    const GrayCalculator low(0, 0, 1, 8192);
    EXPECT_EQ(grayOf(low, 3277), 1);        // 0.40002
    EXPECT_EQ(grayOf(low, 0), 1);
    EXPECT_EQ(grayOf(low, 8192 * 3 + 4096), 3);
}

TEST(GrayCalculatorLine, ReferenceTemperaturesAreScaledInSinglePrecision)
{
    // 16777217 is not a float: it becomes 16777216 (2048 degC) before it is
    // scaled, so the line runs through (0, 2048 degC) and (8192, 2049 degC)
    // exactly; scaled in double precision, 2048.5 degC would give 4095.
    const GrayCalculator g(0, 16777217, 8192, 16777216 + 8192);
    EXPECT_EQ(grayOf(g, 16777216 + 8192), 8192);
    EXPECT_EQ(grayOf(g, 16777216 + 4096), 4096);
    EXPECT_EQ(grayOf(g, 16777217), 1);
}

TEST(GrayCalculatorLine, DegenerateLinesStayInsideTheClamp)
{
    // Equal temperatures: slope infinite (or not a number for equal grays).
    struct Case {
        uint16_t g1, g2;
        int32_t tRef, t;
        uint16_t gray;
    };
    const Case cases[] = {
        {100, 200, 8192, 8192, 1},      // 0 * inf is not a number
        {100, 100, 8192, 8192, 1},      // 0 / 0
        {100, 100, 8192, 16384, 1},
        {100, 200, 8192, 16384, 1},     // inf - inf
        {200, 100, 8192, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g1 * 1000 + c.g2);
        const GrayCalculator g(c.g1, c.tRef, c.g2, c.tRef);
        EXPECT_EQ(grayOf(g, c.t), c.gray);
    }
    // A steep line far beyond both ends.
    const GrayCalculator steep(0, 0, 65535, 1);
    EXPECT_EQ(grayOf(steep, 2147483647), 16384);
    EXPECT_EQ(grayOf(steep, -2147483647 - 1), 1);
}

TEST(GrayCalculatorEmpty, DefaultAndMovedFromFailWithNotInitialised)
{
    GrayCalculator empty;
    GrayCalculator source(8000, 163840, 9000, 245760);
    GrayCalculator target(std::move(source));
    EXPECT_TRUE(target);
    GrayCalculator assigned;
    assigned = std::move(target);
    EXPECT_TRUE(assigned);
    for (GrayCalculator* g : {&empty, &source, &target}) {
        EXPECT_FALSE(*g);
        const bool held = *g;  // the conversion a host writes plainly
        EXPECT_FALSE(held);
        uint16_t out = 4321;
        LastError::code = 0;
        LastError::message = "stale";
        LogCapture log;
        EXPECT_FALSE(g->gray(out, 204800));
        EXPECT_EQ(out, 4321);
        EXPECT_EQ(TavixTA::lastError(), 0x5003u);
        EXPECT_EQ(LastError::message, "Lib is not initialized.");
        tavix_test::expectOneRecord(log.records(), "ERROR", "TavixTA.cpp", "[0x0005003] Lib is not initialized.");
    }
    const bool held = assigned;
    EXPECT_TRUE(held);
    EXPECT_EQ(grayOf(assigned, 204800), 8500);
}

TEST(GrayCalculatorMove, SelfAssignmentKeepsThePrivatePart)
{
    GrayCalculator g(8000, 163840, 9000, 245760);
    GrayCalculator& self = g;
    g = std::move(self);
    EXPECT_TRUE(g);
    EXPECT_EQ(grayOf(g, 204800), 8500);
}

TEST(GrayCalculatorMove, MovingIntoAnotherReleasesTheTargetsCalculator)
{
    auto first = std::make_shared<FakeCalculator>();
    auto second = std::make_shared<FakeCalculator>();
    GrayCalculator target(first, 8000, 163840, 9000, 245760);
    GrayCalculator source(second, 8000, 163840, 9000, 245760);
    EXPECT_EQ(first.use_count(), 2);
    target = std::move(source);
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(second.use_count(), 2);
    { GrayCalculator gone(std::move(target)); }
    EXPECT_EQ(second.use_count(), 1);
}

TEST(GrayCalculatorWithCalculator, TheCalculatorAnswersFirst)
{
    auto calc = std::make_shared<FakeCalculator>();
    const GrayCalculator g(calc, 8000, 163840, 9000, 245760);
    struct Case {
        bool succeeds;
        uint16_t calculatorGray;
        uint16_t expected;
    };
    const Case cases[] = {
        {true, 1234, 1234},   // the calculator's value, not the line's 8500
        {true, 0, 1},         // 0 never comes out
        {true, 16383, 16383},
        {false, 1234, 8500},  // a failing calculator: the line answers
        {false, 0, 8500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calculatorGray + (c.succeeds ? 100000 : 0));
        calc->result = c.succeeds;
        calc->grayOut = c.calculatorGray;
        calc->log->calls.clear();
        EXPECT_EQ(grayOf(g, 204800), c.expected);
        EXPECT_EQ(calc->log->calls, (std::vector<std::string>{"gray"}));
        EXPECT_EQ(calc->log->lastTemperatureArg, 204800);
    }
}

TEST(GrayCalculatorWithCalculator, ANullCalculatorIsTheLineAlone)
{
    const GrayCalculator g(nullptr, 8000, 163840, 9000, 245760);
    EXPECT_TRUE(g);
    EXPECT_EQ(grayOf(g, 204800), 8500);
}

// A calculator whose library handle could not be made (resolution 0 x 0):
// its gray fails with its own code, which the host reads afterwards, while the
// line gives the value.
TEST(GrayCalculatorWithCalculator, AFailingCalculatorLeavesItsOwnLastError)
{
    for (int version : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(version);
        TempInitParameters p;
        p.algoVersion = static_cast<TempVersion::TempMeasureAlgoVer>(version);
        std::shared_ptr<ITempCalculator> calc(CalculatorFactroy::create(p, mResolution{0, 0}));
        uint16_t direct = 99;
        LastError::code = 0;
        EXPECT_FALSE(calc->gray(direct, 204800));
        ASSERT_EQ(TavixTA::lastError(), 0x5001u);

        const GrayCalculator g(calc, 8000, 163840, 9000, 245760);
        LastError::code = 0;
        LastError::message.clear();
        EXPECT_EQ(grayOf(g, 204800), 8500);
        EXPECT_EQ(TavixTA::lastError(), 0x5001u);
        EXPECT_EQ(LastError::message, "Temperature measure failed.");
    }
}

}  // namespace
