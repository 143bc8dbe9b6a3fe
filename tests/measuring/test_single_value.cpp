// One gray value to a temperature and back, in the three calculators, against
// the core called directly on a handle of the same state.

#include <gtest/gtest.h>

#include <limits>

#include "tests/measuring/MeasureRig.h"

namespace tavix_measure_test {
namespace {

// Calculate must succeed on every one of these grays, gray 0 included. They stay below 16383,
// which a later test uses to provoke the clamped status.
constexpr uint16_t kGrays[] = {0, 1500, 2625, 3152, 3437, 4096, 9404, 12288, 15090};

// Each kind is checked against its own core twin. The fixed-point core gives 1/64 degC and the
// others a float, so the expected value is built differently in each branch, but both end in the
// interface unit of 1/8192 degC.
TEST(SingleValueCalculate, MatchesTheCoreScaledByTheFloatProcessRule)
{
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        CoreTwin core(c.get());
        for (uint16_t g : kGrays) {
            SCOPED_TRACE(g);
            // A start value that the comparison would expose if calculate returned true without
            // writing its output.
            int32_t t = 12345;
            ASSERT_TRUE(c->calculate(t, g));
            if (k.fixed) {
                const MTI_POINT p = core.fixedTemperature(g);
                // r / 64 degC, toward zero to 0.1 degC, then 1/8192 degC.
                const int32_t tenths = p.temperature * 10 / 64;
                // Worked example: a core value of 1603 gives 16030 / 64 = 250 tenths, so 25.0 *
                // 8192 = 204800. The multiplication by 10 has to come before the integer division,
                // or the tenths would be lost.
                EXPECT_EQ(t, static_cast<int32_t>(static_cast<float>(tenths) / 10.0f * 8192.0f)) << p.temperature;
            } else {
                const MT_POINT p = core.floatTemperature(g);
                EXPECT_EQ(t, interfaceValue(p.temperature, k.truncated)) << p.temperature;
            }
        }
    }
}

TEST(SingleValueCalculate, IntegerCalculatorCutsToTenthsWhateverItsFloatProcess)
{
    auto c = cameraCalculator(kInteger);
    // Pins the setting first, so that the tenths seen below cannot be put down to another float
    // process.
    ASSERT_EQ(dynamic_cast<IntegerCalculator*>(c.get())->floatProcessType(), ITempCalculator::FloatProcessDirect);
    for (uint16_t g = 3000; g < 3400; ++g) {
        int32_t t = 0;
        ASSERT_TRUE(c->calculate(t, g));
        // Recovers the tenths from the result alone, without the core. The 0.5 is needed because
        // the encoding truncates: 25.1 degC is stored as 205619, which decodes to 250.9998 tenths
        // and would otherwise be cut to 250. This rounding holds only for values at or above zero.
        const int32_t tenths = static_cast<int32_t>(static_cast<double>(t) / 8192.0 * 10.0 + 0.5);
        EXPECT_EQ(t, static_cast<int32_t>(static_cast<float>(tenths) / 10.0f * 8192.0f)) << g;
    }
}

TEST(SingleValueGray, MatchesTheCore)
{
    // In degrees these are 25, 0, -10, 50 and 149. The last stays one degree under the range's
    // upper limit of 150, because gray returns false once the status is clamped.
    const int32_t temperatures[] = {204800, 0, -81920, 409600, 1228800 - 8192};
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        CoreTwin core(c.get());
        for (int32_t t : temperatures) {
            SCOPED_TRACE(t);
            uint16_t g = 1;
            ASSERT_TRUE(c->gray(g, t));
            if (k.fixed) {
                // 25 degC reaches the fixed-point core as 6400 (1/256 degC).
                const int32_t input = static_cast<int32_t>(static_cast<int64_t>(t) / 32);
                EXPECT_EQ(g, core.fixedGray(input).gray);
            } else {
                // Dividing by 8192, a power of two, is exact in float for these values, so the
                // core gets the same input without a rounding difference.
                EXPECT_EQ(g, core.floatGray(static_cast<float>(t) / 8192.0f).gray);
            }
        }
    }
    auto c = cameraCalculator(kInteger);
    CoreTwin core(c.get());
    uint16_t g = 0;
    ASSERT_TRUE(c->gray(g, 204800));
    EXPECT_EQ(g, core.fixedGray(6400).gray);
    // 6528 is 25.5 degC. The two grays must differ, otherwise the equality above would also pass
    // with an input that is half a degree off.
    EXPECT_NE(core.fixedGray(6400).gray, core.fixedGray(6528).gray);
}

TEST(SingleValueCalculate, IntegerObjectParametersReachTheCoreUnclampedButSaturated)
{
    auto c = cameraCalculator(kInteger);
    CoreTwin core(c.get());
    const uint16_t g = 4096;
    // Emissivity is given with 65536 as 1.0 and reaches the core with 8192 as 1.0, so it is
    // divided by 8 toward zero: 62259 / 8 = 7782.375 becomes 7782.
    struct Case {
        uint32_t emissivity;
        uint16_t q13;
    };
    // 70000 is above 1.0 and arrives as 8750; the core takes up to 8196.
    for (const Case& e : {Case{62259, 7782}, Case{65536, 8192}, Case{60000, 7500}}) {
        SCOPED_TRACE(e.emissivity);
        MeasureExpertParameters p = cameraObject();
        p.emissivity = e.emissivity;
        ASSERT_TRUE(c->setExpertConfig(p));
        int32_t t = 0;
        ASSERT_TRUE(c->calculate(t, g));
        const MTI_POINT direct = core.fixedTemperature(g, e.q13);
        EXPECT_EQ(t, static_cast<int32_t>(static_cast<float>(direct.temperature * 10 / 64) / 10.0f * 8192.0f));
    }
    LogCapture log;
    // 589824 / 8 = 73728 does not fit in 16 bits. Wrapped, it would become 8192, a valid 1.0, and
    // calculate would succeed; the expected failure therefore shows that it saturates.
    // setExpertConfig accepts both values, and the refusal comes only with the calculation.
    for (uint32_t emissivity : {70000u, 589824u}) {
        SCOPED_TRACE(emissivity);
        MeasureExpertParameters p = cameraObject();
        p.emissivity = emissivity;
        ASSERT_TRUE(c->setExpertConfig(p));
        int32_t t = 5;
        resetLastError();
        EXPECT_FALSE(c->calculate(t, g));
        EXPECT_EQ(t, 0);
        EXPECT_EQ(LastError::code, ErrorCode::kMeasureFailed);
        expectOneError(log, "[0x0005001] Temperature measure failed. MT code:-19");
    }
}

TEST(SingleValue, WithoutAHandleTheLibraryRefusesTheNullHandle)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        // A width of zero still yields a calculator object, but one without a handle, which the
        // next assertion makes sure of.
        auto c = make(cameraParameters(k.version), mResolution{0, 480});
        ASSERT_EQ(handleOf(c.get()), nullptr);
        LogCapture log;
        // The outputs start nonzero here and for gray below, so reading 0 afterwards proves that a
        // failed call clears them.
        int32_t t = 77;
        resetLastError();
        EXPECT_FALSE(c->calculate(t, 3000));
        EXPECT_EQ(t, 0);
        EXPECT_EQ(LastError::code, ErrorCode::kMeasureFailed);
        EXPECT_EQ(LastError::message, "Temperature measure failed.");
        expectOneError(log, "[0x0005001] Temperature measure failed. MT code:-21");
        uint16_t g = 9;
        // Without this reset, the error code left by calculate would satisfy the check on gray.
        resetLastError();
        EXPECT_FALSE(c->gray(g, 204800));
        EXPECT_EQ(g, 0);
        EXPECT_EQ(LastError::code, ErrorCode::kMeasureFailed);
        expectOneError(log, "[0x0005001] Temperature measure failed. MT code:-21");
    }
}

// Both directions get a usable clamped value and log a warning, yet only calculate reports
// success. A caller of gray must not take false to mean that nothing was written.
TEST(SingleValue, ClampedStatusWarnsCalculateSucceedsGrayFails)
{
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        CoreTwin core(c.get());
        LogCapture log;
        resetLastError();
        // Above the first range's 150 degC.
        int32_t t = 0;
        EXPECT_TRUE(c->calculate(t, 16383));
        if (k.fixed) {
            const MTI_POINT p = core.fixedTemperature(16383);
            ASSERT_EQ(p.status, -300);
            EXPECT_EQ(t, static_cast<int32_t>(static_cast<float>(p.temperature * 10 / 64) / 10.0f * 8192.0f));
        } else {
            const MT_POINT p = core.floatTemperature(16383);
            ASSERT_EQ(p.status, -300);
            EXPECT_EQ(t, interfaceValue(p.temperature, k.truncated));
        }
        uint16_t g = 0;
        EXPECT_FALSE(c->gray(g, 200 * 8192));
        EXPECT_EQ(g, k.fixed ? core.fixedGray(200 * 256).gray : core.floatGray(200.0f).gray);
        // Confirms that the output holds a gray near the top of the range despite the false
        // return.
        EXPECT_GT(g, 15000);
        // A clamped status is only logged; the last error stays at zero even though gray returned
        // false.
        EXPECT_EQ(LastError::code, 0u);
        const std::vector<LogRecord> records = log.take();
        // One warning comes from calculate and one from gray; the direct core calls in between add
        // none.
        ASSERT_EQ(records.size(), 2u);
        for (const LogRecord& r : records) {
            EXPECT_EQ(r.level, "WARN");
            EXPECT_EQ(r.file, "Calculators.cpp");
            EXPECT_EQ(r.message, "Temperature measure result is not reliable. MT status:-300");
        }
        EXPECT_FALSE(c->gray(g, -40 * 8192));
        // Below the range the status is -301 instead of -300. Index 0 is this record because the
        // earlier take() emptied the capture.
        EXPECT_EQ(log.take().at(0).message, "Temperature measure result is not reliable. MT status:-301");
    }
}

TEST(SingleValue, FailedLibraryCallReportsItsCode)
{
    // Key 15 disagrees with the block's sensor type: the reductionism and the
    // fixed-point process refuse every point; the decoupling process does not
    // compare them.
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        Options o;
        o.sensorType = 32;
        auto c = cameraCalculator(k, o);
        LogCapture log;
        int32_t t = 5;
        uint16_t g = 5;
        // For these kinds the mismatch must go unnoticed: both directions succeed and nothing is
        // logged.
        if (isDecoupling(k)) {
            EXPECT_TRUE(c->calculate(t, 3000));
            EXPECT_TRUE(c->gray(g, 204800));
            expectNoRecord(log);
            continue;
        }
        resetLastError();
        EXPECT_FALSE(c->calculate(t, 3000));
        EXPECT_EQ(t, 0);  // the float record's 0.0, or not written
        EXPECT_EQ(LastError::code, ErrorCode::kMeasureFailed);
        expectOneError(log, "[0x0005001] Temperature measure failed. MT code:-302");
        EXPECT_FALSE(c->gray(g, 204800));
        EXPECT_EQ(g, 0);
        expectOneError(log, "[0x0005001] Temperature measure failed. MT code:-302");
    }
}

TEST(SingleValue, NeedsNoFrameAndKeepsAnEarlierFailure)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_EQ(c->rawDataInfo().data.data, nullptr);
        // Plants an error beforehand, since a successful call must neither clear nor overwrite it.
        LastError::code = 0x1234;
        LastError::message = "earlier";
        int32_t t = 0;
        EXPECT_TRUE(c->calculate(t, 3437));
        EXPECT_GT(t, 24 * 8192);
        EXPECT_LT(t, 26 * 8192);
        uint16_t g = 0;
        // Feeds the temperature just computed back in, so the return trip also has to work without
        // a frame.
        EXPECT_TRUE(c->gray(g, t));
        EXPECT_EQ(LastError::code, 0x1234u);
        EXPECT_EQ(LastError::message, "earlier");
        // Removes the planted error so that it does not leak into the next kind or a later test.
        resetLastError();
    }
}

}  // namespace
}  // namespace tavix_measure_test
