// What every calculator keeps in its interface part: the float-process rule,
// the pixel lookup, stored state and what a copy takes from its source.

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

#include "tests/calculators/CalcRig.h"

namespace tavix_calc_test {
namespace {

enum class Kind { Reductionism, Decoupling, Integer };

// Reductionism is the fallback. An object of none of the three classes is reported as a test
// failure, but a value is still returned, so the caller goes on.
Kind kindOf(ITempCalculator* c)
{
    if (dynamic_cast<DecouplingCalculator*>(c) != nullptr) return Kind::Decoupling;
    if (dynamic_cast<IntegerCalculator*>(c) != nullptr) return Kind::Integer;
    EXPECT_NE(dynamic_cast<ReductionismCalculator*>(c), nullptr);
    return Kind::Reductionism;
}

// The type is read from the concrete class, so `c` has to be one of the three calculators.
ITempCalculator::FloatProcess floatProcessOf(ITempCalculator* c)
{
    if (auto* r = dynamic_cast<ReductionismCalculator*>(c)) return r->floatProcessType();
    if (auto* d = dynamic_cast<DecouplingCalculator*>(c)) return d->floatProcessType();
    return dynamic_cast<IntegerCalculator*>(c)->floatProcessType();
}

// One pixel lookup: whether the position is found and the gray it gives
// (0 when it is not).
struct Lookup {
    Coordinate2D at;
    bool found;
    uint16_t gray;
};

void expectLookups(ITempCalculator& calc, std::initializer_list<Lookup> lookups)
{
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(testing::Message() << l.at.x << "," << l.at.y);
        uint16_t g = 77;
        EXPECT_EQ(calc.gray(g, l.at), l.found);
        EXPECT_EQ(g, l.gray);
    }
}

TEST(CalculatorInterface, VersionPicksClassAndFloatProcessType)
{
    struct Case {
        uint32_t version;
        Kind kind;
        int32_t floatProcess;
    };
    // Class and float-process type vary independently: 1 and 4 share a class but not the type, and
    // so do 2 and 3. Versions outside 1 to 5 fall back to the reductionism calculator with type 0.
    const Case cases[] = {
        {0, Kind::Reductionism, 0}, {1, Kind::Reductionism, 0}, {2, Kind::Decoupling, 0},
        {3, Kind::Decoupling, 1},   {4, Kind::Reductionism, 1}, {5, Kind::Integer, 1},
        {6, Kind::Reductionism, 0}, {4294967295u, Kind::Reductionism, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The parameters are built for version 1 or 5 first, so that the calibration layout suits
        // the class, and only then is the version under test put in. 4294967295 becomes -1 in the
        // signed conversion.
        TempInitParameters p = cameraParameters(c.version == 5 ? 5 : 1);
        p.algoVersion = static_cast<TempVersion::TempMeasureAlgoVer>(static_cast<int32_t>(c.version));
        auto calc = make(p);
        EXPECT_EQ(kindOf(calc.get()), c.kind);
        EXPECT_EQ(static_cast<int32_t>(floatProcessOf(calc.get())), c.floatProcess);
        EXPECT_NE(handleOf(calc.get()), nullptr);
    }
}

TEST(CalculatorInterface, TempTruncationFollowsTheFloatProcessType)
{
    struct Case {
        float t;
        int32_t truncated;  // float-process type 0
        int32_t direct;     // type 1
    };
    // One degree is 8192 units, and fractions are cut toward zero. Type 1 converts directly: 25.37
    // * 8192 = 207831.04 gives 207831. Type 0 first cuts the temperature to one decimal: 25.3 *
    // 8192 = 207257.6 gives 207257. This is also why 0.05 becomes 0 with type 0 but 409 with type
    // 1. 300000 * 8192 = 2457600000 exceeds the 32-bit maximum.
    const Case cases[] = {
        {25.37f, 207257, 207831},
        {-25.37f, -207257, -207831},
        {0.05f, 0, 409},
        {-273.15f, -2237235, -2237644},
        // Beyond the 32-bit range the result saturates; a value that is not a
        // number gives the lowest, below absolute zero.
        {300000.0f, 2147483647, 2147483647},
        {1e30f, 2147483647, 2147483647},
        {-1e30f, -2147483647 - 1, -2147483647 - 1},
        {std::numeric_limits<float>::quiet_NaN(), -2147483647 - 1, -2147483647 - 1},
    };
    // Versions 1 and 4 build the same class, so the differing results come from the float-process
    // type alone.
    auto type0 = make(cameraParameters(1));
    auto type1 = make(cameraParameters(4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(type0->tempTruncation(c.t), c.truncated);
        EXPECT_EQ(type1->tempTruncation(c.t), c.direct);
    }
}

TEST(CalculatorInterface, PixelLookupUsesTheConstructionWidthAndStaysInsideTheFrame)
{
    auto calc = make(cameraParameters(1));
    expectLookups(*calc, {{{0, 0}, false, 0}});  // no frame yet

    RawDataInfo frame = uniformFrame(3000);
    setPixel(frame, 639, 511, 1234);
    setPixel(frame, 0, 511, 4321);
    setPixel(frame, 5, 7, 999);
    ASSERT_TRUE(calc->changeSrc(frame));

    expectLookups(*calc, {
        {{639, 511}, true, 1234},  // the last pixel
        {{640, 510}, true, 4321},  // past the row's end: first pixel of row 511
        {{0, 512}, false, 0},      // beyond the buffer
        {{5, 7}, true, 999},
        {{0, 0}, true, 3000},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, false, 0},
    });

    // A frame of another size is still indexed with the construction width.
    RawDataInfo other = uniformFrame(1, mResolution{320, 1024}, 640ull * 512 * 2);
    setPixel(other, 0, 2, 555);  // index 640 with the frame's own width of 320
    ASSERT_TRUE(calc->changeSrc(other));
    expectLookups(*calc, {{{0, 1}, true, 555}, {{320, 0}, true, 1}});
}

TEST(CalculatorInterface, PixelLookupFailsForAConstructionWidthOfZero)
{
    resetLastError();
    auto calc = make(cameraParameters(1), mResolution{0, 480});
    EXPECT_EQ(handleOf(calc.get()), nullptr);
    ASSERT_TRUE(calc->changeSrc(uniformFrame(100, mResolution{640, 480})));  // stored without a handle
    expectLookups(*calc, {{{0, 0}, false, 0}});
}

// With a construction width of 2^31 the last row and column give the pixel
// index 2^63: twice that wraps to 0 in 64 bits, which must not turn a
// position far beyond a 4-byte frame into its first pixel.
TEST(CalculatorInterface, PixelLookupOfAHugeIndexStaysBeyondTheFrame)
{
    auto calc = make(cameraParameters(5), mResolution{0x80000000u, 4});
    EXPECT_EQ(handleOf(calc.get()), nullptr);
    RawDataInfo frame = uniformFrame(0, mResolution{2, 1});
    setPixel(frame, 0, 0, 1111);
    setPixel(frame, 1, 0, 2222);
    ASSERT_TRUE(calc->changeSrc(frame));

    expectLookups(*calc, {
        {{0x80000000u, 0xFFFFFFFFu}, false, 0},  // index 2^63
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, false, 0},
        {{0, 1}, false, 0},
        {{1, 0}, true, 2222},
        {{0, 0}, true, 1111},
    });
}

TEST(CalculatorInterface, StoredStateStartsEmptyAndInitConfigSharesTheCalibrationBlock)
{
    TempInitParameters p = cameraParameters(2);
    p.sensorType = 181;
    p.tempDriftType = 1;
    p.lensGrays[2] = 77;
    p.lensRatios[3] = 50000;
    auto calc = make(p);

    MeasureModelParameters m;
    // The output structures are filled with non-zero values first, so that the zeros below prove
    // they were overwritten. The call succeeds even though no state was ever set.
    m.ambientTemperature = 5;
    EXPECT_TRUE(calc->modelConfig(m));
    EXPECT_EQ(m.ambientTemperature, 0);
    EXPECT_EQ(m.humidity, 0);
    EXPECT_EQ(m.additionalLines.size, 0u);
    EXPECT_EQ(m.additionalLines.data, nullptr);
    MeasureExpertParameters e;
    e.distance = 9;
    EXPECT_TRUE(calc->expertConfig(e));
    EXPECT_EQ(e.distance, 0u);
    EXPECT_EQ(e.emissivity, 0u);
    EXPECT_EQ(calc->rawDataInfo().data.data, nullptr);
    EXPECT_EQ(calc->rawDataInfo().resolution.width, 0u);
    EXPECT_EQ(calc->temperatureTable().data, nullptr);
    EXPECT_FALSE(calc->isSSEEnabled());

    TempInitParameters out;
    EXPECT_TRUE(calc->initConfig(out));
    // Comparing the addresses, not the contents, shows that the calibration block is shared
    // between the caller and the calculator.
    EXPECT_EQ(out.calibFile.data.get(), p.calibFile.data.get());  // the very buffer
    EXPECT_EQ(out.calibFile.size, p.calibFile.size);
    EXPECT_EQ(out.algoVersion, p.algoVersion);
    // The value returned is the one passed in, 181, and not the mapped code 32 that
    // `convertSensorType` gives for it.
    EXPECT_EQ(out.sensorType, 181u);
    EXPECT_EQ(out.tempDriftType, 1u);
    EXPECT_EQ(out.lensGrays[2], 77u);
    EXPECT_EQ(out.lensRatios[3], 50000);
}

TEST(CalculatorInterface, CopyTakesStateAndFrameButNotTheTable)
{
    // Each class makes its own kind of copy, so the rules are checked for all three.
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        auto calc = make(cameraParameters(version));
        const RawDataInfo frame = uniformFrame(4000);
        ASSERT_TRUE(calc->changeSrc(frame));
        const MeasureModelParameters state = cameraState();
        ASSERT_TRUE(calc->setModelConfig(state)) << LastError::message;
        ASSERT_TRUE(calc->setExpertConfig(cameraObject())) << LastError::message;
        SharedBlock table;
        table.allocate(65536);
        ASSERT_TRUE(calc->setTemperatureTable(table));

        // `clone` returns a raw pointer that the caller owns, hence the smart pointer around it at
        // once.
        std::unique_ptr<ITempCalculator> copy(calc->clone());
        EXPECT_EQ(kindOf(copy.get()), kindOf(calc.get()));
        EXPECT_EQ(copy->temperatureTable().data, nullptr);
        EXPECT_EQ(copy->temperatureTable().size, 0u);
        EXPECT_EQ(calc->temperatureTable().data, table.data);  // the source keeps its own
        // The copy refers to the same frame buffer as the source, so pixel changes made in that
        // buffer are seen by both.
        EXPECT_EQ(copy->rawDataInfo().data.data, frame.data.data);
        MeasureModelParameters m;
        copy->modelConfig(m);
        EXPECT_EQ(m.additionalLines.data, state.additionalLines.data);
        EXPECT_EQ(m.ambientTemperature, state.ambientTemperature);
        MeasureExpertParameters e;
        copy->expertConfig(e);
        EXPECT_EQ(e.emissivity, 62259u);
        TempInitParameters init;
        copy->initConfig(init);
        TempInitParameters source;
        calc->initConfig(source);
        EXPECT_EQ(init.calibFile.data, source.calibFile.data);
        // The copy must not take over the source's handle: that handle lies in memory owned by the
        // source and ends with it.
        EXPECT_NE(handleOf(copy.get()), handleOf(calc.get()));
    }
}

}  // namespace
}  // namespace tavix_calc_test
