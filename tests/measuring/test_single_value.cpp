// One gray value to a temperature and back, in the three calculators, against
// the core called directly on a handle of the same state.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/measuring/MeasureRig.h"

namespace tavix_measure_test {
namespace {

// Compares the single-gray conversions of the calculators with a CoreTwin, which calls the core on
// a handle of the same state. calculate turns a gray into 1/8192 degC and gray goes the other way;
// neither needs a frame. Failures go through expectRefused, which checks the return value, the
// zeroed output, LastError and the log together. LastError is shared between calls and is not
// cleared by a success, so tests that read it set it first. The grays listed here are those used
// for the comparison of calculate.
constexpr uint16_t kGrays[] = {0, 1500, 2625, 3152, 3437, 4096, 9404, 12288, 15090};

// A conversion refused by the core with `mtCode`: false, the output (which
// starts at 77) zeroed, 0x5001 and one Error record naming the core's code.
template <typename Out, typename Convert>
void expectRefused(LogCapture& log, const std::string& mtCode, Convert convert)
{
    // A start value other than 0 is needed to see that a refused conversion really writes the
    // zero.
    Out out = 77;
    resetLastError();
    EXPECT_FALSE(convert(out));
    EXPECT_EQ(out, Out{0});
    EXPECT_EQ(LastError::code, ErrorCode::kMeasureFailed);
    EXPECT_EQ(LastError::message, "Temperature measure failed.");
    expectOneError(log, "[0x0005001] Temperature measure failed. MT code:" + mtCode);
}

// calculate(gray) and gray(temperature) refused alike.
void expectCalculateFails(ITempCalculator& c, LogCapture& log, uint16_t gray, const std::string& mtCode)
{
    expectRefused<int32_t>(log, mtCode, [&](int32_t& t) { return c.calculate(t, gray); });
}

void expectGrayFails(ITempCalculator& c, LogCapture& log, int32_t temperature, const std::string& mtCode)
{
    // The output type is named explicitly because it appears only inside the helper and cannot be
    // deduced from the lambda.
    expectRefused<uint16_t>(log, mtCode, [&](uint16_t& g) { return c.gray(g, temperature); });
}

TEST(SingleValueCalculate, MatchesTheCoreScaledByTheFloatProcessRule)
{
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        CoreTwin core(c.get());
        for (uint16_t g : kGrays) {
            SCOPED_TRACE(g);
            int32_t t = 12345;
            ASSERT_TRUE(c->calculate(t, g));
            EXPECT_EQ(t, expectedTemperature(core, k, g));
        }
    }
}

TEST(SingleValueCalculate, IntegerCalculatorCutsToTenthsWhateverItsFloatProcess)
{
    auto c = cameraCalculator(kInteger);
    ASSERT_EQ(dynamic_cast<IntegerCalculator*>(c.get())->floatProcessType(), ITempCalculator::FloatProcessDirect);
    for (uint16_t g = 3000; g < 3400; ++g) {
        int32_t t = 0;
        ASSERT_TRUE(c->calculate(t, g));
        // Adding 0.5 before the cut recovers the tenths, since the scaled value was itself cut.
        // For 25.3 degC the result is 207257, and 207257 / 8192 * 10 = 252.9993: a plain cut would
        // give 252, with the half it is 253.
        const int32_t tenths = static_cast<int32_t>(static_cast<double>(t) / 8192.0 * 10.0 + 0.5);
        EXPECT_EQ(t, tenthsValue(tenths)) << g;
    }
}

TEST(SingleValueGray, MatchesTheCore)
{
    // In degC these are 25, 0, -10, 50 and 149. The last stays one degree below the first range's
    // upper end, where gray would return false.
    const int32_t temperatures[] = {204800, 0, -81920, 409600, 1228800 - 8192};
    for (const Kind& k : kAllKinds) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        CoreTwin core(c.get());
        for (int32_t t : temperatures) {
            SCOPED_TRACE(t);
            uint16_t g = 1;
            ASSERT_TRUE(c->gray(g, t));
            EXPECT_EQ(g, core.expectedGray(t));
        }
    }
    auto c = cameraCalculator(kInteger);
    CoreTwin core(c.get());
    uint16_t g = 0;
    ASSERT_TRUE(c->gray(g, 204800));
    // The fixed-point core takes the temperature in 1/256 degC: 204800 / 32 = 6400, which is 25 *
    // 256.
    EXPECT_EQ(g, core.fixedGray(6400).gray);
    // 6528 would be 25.5 degC. The two must give different grays, or the comparison above could
    // not notice an offset of half a degree.
    EXPECT_NE(core.fixedGray(6400).gray, core.fixedGray(6528).gray);
}

TEST(SingleValueCalculate, IntegerObjectParametersReachTheCoreUnclampedButSaturated)
{
    auto c = cameraCalculator(kInteger);
    CoreTwin core(c.get());
    const uint16_t g = 4096;
    struct Case {
        uint32_t emissivity;
        uint16_t q13;
    };
    // 70000 is above 1.0 and arrives as 8750; the core takes up to 8196.
    for (const Case& e : {Case{62259, 7782}, Case{65536, 8192}, Case{60000, 7500}}) {
        // Emissivity goes from a scale of 65536 to one of 8192, a division by 8 that is cut: 62259
        // / 8 = 7782.375 arrives as 7782.
        SCOPED_TRACE(e.emissivity);
        MeasureExpertParameters p = cameraObject();
        p.emissivity = e.emissivity;
        ASSERT_TRUE(c->setExpertConfig(p));
        int32_t t = 0;
        ASSERT_TRUE(c->calculate(t, g));
        EXPECT_EQ(t, fixedInterfaceValue(core.fixedTemperature(g, e.q13).temperature));
    }
    LogCapture log;
    // 589824 / 8 = 73728 does not fit 16 bits. Cut to 16 bits it would be 73728 - 65536 = 8192,
    // exactly 1.0, and the core would accept it. The expected -19 shows that the value is held at
    // the upper bound instead.
    for (uint32_t emissivity : {70000u, 589824u}) {
        SCOPED_TRACE(emissivity);
        MeasureExpertParameters p = cameraObject();
        p.emissivity = emissivity;
        ASSERT_TRUE(c->setExpertConfig(p));
        expectCalculateFails(*c, log, g, "-19");
    }
}

TEST(SingleValue, WithoutAHandleTheLibraryRefusesTheNullHandle)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = make(cameraParameters(k.version), mResolution{0, 480});
        ASSERT_EQ(handleOf(c.get()), nullptr);
        LogCapture log;
        // The list forms refuse a calculator without a handle themselves, with 0x5003. The
        // single-gray conversions pass on to the core and report its -21 under 0x5001.
        expectCalculateFails(*c, log, 3000, "-21");
        expectGrayFails(*c, log, 204800, "-21");
    }
}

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
        int32_t status = 0;
        const int32_t expected = expectedTemperature(core, k, 16383, &status);
        ASSERT_EQ(status, -300);
        EXPECT_EQ(t, expected);
        uint16_t g = 0;
        // The same status -300 that calculate accepts makes gray return false. The output still
        // receives the clamped gray, and LastError stays 0, so a caller cannot treat this false
        // like a refused call.
        EXPECT_FALSE(c->gray(g, 200 * 8192));
        EXPECT_EQ(g, core.expectedGray(200 * 8192));
        EXPECT_GT(g, 15000);
        EXPECT_EQ(LastError::code, 0u);
        const std::vector<LogRecord> records = log.take();
        // One warning per call, taken together here so that the later call below the range starts
        // with an empty log.
        ASSERT_EQ(records.size(), 2u);
        for (const LogRecord& r : records) {
            EXPECT_EQ(r.level, "WARN");
            EXPECT_EQ(r.file, "Calculators.cpp");
            EXPECT_EQ(r.message, "Temperature measure result is not reliable. MT status:-300");
        }
        EXPECT_FALSE(c->gray(g, -40 * 8192));
        EXPECT_EQ(log.take().at(0).message, "Temperature measure result is not reliable. MT status:-301");
    }
}

TEST(SingleValue, FailedLibraryCallReportsItsCode)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = refusingCalculator(k);
        LogCapture log;
        // The state that makes the other calculators fail does not stop the decoupling ones: both
        // directions succeed without a record.
        if (isDecoupling(k)) {
            int32_t t = 5;
            uint16_t g = 5;
            EXPECT_TRUE(c->calculate(t, 3000));
            EXPECT_TRUE(c->gray(g, 204800));
            expectNoRecord(log);
            continue;
        }
        expectCalculateFails(*c, log, 3000, "-302");  // the float record's 0.0
        expectGrayFails(*c, log, 204800, "-302");
    }
}

TEST(SingleValue, NeedsNoFrameAndKeepsAnEarlierFailure)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_EQ(c->rawDataInfo().data.data, nullptr);
        // Plants an earlier failure. The successful conversions below must leave code and text as
        // they are, so LastError describes the last failure and not the last call.
        LastError::code = 0x1234;
        LastError::message = "earlier";
        int32_t t = 0;
        EXPECT_TRUE(c->calculate(t, 3437));
        // The bounds are 24 and 26 degC, so gray 3437 reads about 25 degC in all three classes.
        EXPECT_GT(t, 24 * 8192);
        EXPECT_LT(t, 26 * 8192);
        uint16_t g = 0;
        EXPECT_TRUE(c->gray(g, t));
        EXPECT_EQ(LastError::code, 0x1234u);
        EXPECT_EQ(LastError::message, "earlier");
        // LastError outlives the calculator, so the planted failure is removed before the next
        // kind and the next test.
        resetLastError();
    }
}

}  // namespace
}  // namespace tavix_measure_test
