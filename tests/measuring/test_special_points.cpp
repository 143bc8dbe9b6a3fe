// The special points of a measured list: the extremes and their ties, the
// average gray and temperature with and without compensation, and failures
// of the average step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/measuring/PointLists.h"

namespace tavix_measure_test {
namespace {

// Tests what measureWithSpecialPt derives from a measured list: the hottest and coldest pixel with
// their grays, the average gray and the average temperature. The extremes are chosen from final,
// corrected temperatures; the average temperature comes from a separate step,
// measureAvgTemperature, which converts the average gray and, with compensation, adds the mean
// correction of the two extremes. That step relies on the average and extreme grays being filled
// in before it runs. Its failure is logged but does not fail the measurement, whereas a failed
// last pixel conversion does and empties the output.
TEST(SpecialPoints, TiesGoToTheHigherGrayForTheMaximumAndTheLowerForTheMinimum)
{
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        // Three grays share one temperature, 30 degC, so only the tie rule can decide. The
        // fixed-point table holds the scaled result, 30 * 8192 = 245760, the float table the degC.
        c->setTemperatureTable(k.fixed ? tableWith(c.get(), {}, {{100, 245760}, {150, 245760}, {200, 245760}})
                                       : tableWith(c.get(), {{100, 30.0f}, {150, 30.0f}, {200, 30.0f}}));
        ASSERT_TRUE(c->changeSrc(frameWith({150, 100, 200, 200, 100, 150})));
        std::vector<MeasurementPoint> out;
        Special s = markedSpecial();
        ASSERT_TRUE(c->measureWithSpecialPt(out, s, firstPixels(6)));
        // Gray 200 is held by pixels 2 and 3 and gray 100 by pixels 1 and 4, and in both cases the
        // first one wins. The average is 900 / 6 = 150.
        expectExtremes(s, {{2, 0}, 245760, 200, {1, 0}, 245760, 100});
        EXPECT_EQ(s.avgGray, 150);

        // Equal temperature and gray: the first stays.
        ASSERT_TRUE(c->measureWithSpecialPt(out, s, {{4, 0}, {1, 0}}));
        EXPECT_EQ(s.maxPoint.position, (Coordinate2D{4, 0}));
        EXPECT_EQ(s.minPoint.position, (Coordinate2D{4, 0}));
    }
}

TEST(SpecialPoints, ExtremesAreTheFinalTemperaturesAfterCorrection)
{
    // 60 degC corrected by 0.9 ends above 64 degC uncorrected.
    for (const Kind& k : {kReductionism1, kDecoupling0}) {
        SCOPED_TRACE(k.name);
        auto c = correctingCalculator(k);
        c->setTemperatureTable(tableWith(c.get(), {{500, 60.0f}, {501, 64.0f}}));
        ASSERT_TRUE(c->changeSrc(frameWith({501, 500})));
        floatHandleOf(c.get())->fsMap[0] = 1.0f;
        // 60 / 0.9 is about 66.7 degC, above the 64 of the other pixel. Choosing the extremes from
        // the table entries would swap maximum and minimum.
        floatHandleOf(c.get())->fsMap[1] = 0.9f;
        std::vector<MeasurementPoint> out;
        Special s;
        ASSERT_TRUE(c->measureWithSpecialPt(out, s, firstPixels(2)));
        EXPECT_EQ(s.maxPoint.position, (Coordinate2D{1, 0}));
        EXPECT_EQ(s.maxGray, 500);
        EXPECT_EQ(s.maxPoint.temperature, out[1].temperature);
        EXPECT_EQ(s.minPoint.position, (Coordinate2D{0, 0}));
        EXPECT_EQ(s.minGray, 501);
    }
}

TEST(SpecialPoints, AverageGrayIsTheTruncatedMean)
{
    struct Case {
        std::vector<uint16_t> grays;
        uint16_t avg;
    };
    // The sum is divided as an integer: (100 + 101) / 2 gives 100 and not 101, and 32766 / 3 gives
    // 10922.
    const Case cases[] = {{{100, 101, 102}, 101}, {{100, 101}, 100}, {{3333}, 3333}, {{16383, 16383, 0}, 10922}};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        for (const Case& cs : cases) {
            ASSERT_TRUE(c->changeSrc(frameWith(cs.grays)));
            std::vector<MeasurementPoint> out;
            Special s;
            ASSERT_TRUE(c->measureWithSpecialPt(out, s, firstPixels(cs.grays.size())));
            EXPECT_EQ(s.avgGray, cs.avg);
            // Without compensation the average is the average gray's temperature.
            int32_t t = 0;
            // The average is converted from the average gray. It is not the mean of the pixel
            // temperatures, which would differ wherever the conversion is not linear.
            ASSERT_TRUE(c->calculate(t, cs.avg));
            EXPECT_EQ(s.avgTemperature, t);
            if (cs.grays.size() == 1) {
                EXPECT_EQ(s.maxPoint.position, (Coordinate2D{0, 0}));
                EXPECT_EQ(s.minPoint.position, (Coordinate2D{0, 0}));
                EXPECT_EQ(s.maxGray, cs.grays[0]);
                EXPECT_EQ(s.minGray, cs.grays[0]);
                EXPECT_EQ(s.maxPoint.temperature, out[0].temperature);
                EXPECT_EQ(s.minPoint.temperature, out[0].temperature);
            }
        }
    }
}

TEST(SpecialPoints, AverageWithCompensationAddsTheMeanOfTheExtremesCorrections)
{
    for (const Kind& k : kFloatKinds) {
        SCOPED_TRACE(k.name);
        auto c = correctingCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameWith({9404, 3152, 4096})));
        // A factor below 1 raises the hottest pixel, so the correction of the maximum is clearly
        // different from zero.
        floatHandleOf(c.get())->fsMap[0] = 0.95f;  // 100 degC, far from ambient
        std::vector<MeasurementPoint> out;
        Special s;
        ASSERT_TRUE(c->measureWithSpecialPt(out, s, firstPixels(3)));
        int32_t avg = 0, tMax = 0, tMin = 0;
        ASSERT_TRUE(c->calculate(avg, s.avgGray));
        // The conversion of a bare gray has no pixel and so takes no factor. The difference
        // between an extreme's temperature and this value is that pixel's correction.
        ASSERT_TRUE(c->calculate(tMax, 9404));
        ASSERT_TRUE(c->calculate(tMin, 3152));
        EXPECT_EQ(s.maxGray, 9404);
        EXPECT_EQ(s.minGray, 3152);
        EXPECT_GT(s.maxPoint.temperature, tMax);
        // The same as the average plus half the sum of both corrections, (max - tMax) + (min -
        // tMin). The average gray belongs to no pixel, so it has no factor of its own.
        EXPECT_EQ(s.avgTemperature, avg + (s.maxPoint.temperature + s.minPoint.temperature - tMax - tMin) / 2);
    }
}

TEST(SpecialPoints, AverageCorrectionTruncatesTowardZeroAndSaturates)
{
    auto c = correctingCalculator(kReductionism1);
    int32_t avg = 0, hot = 0, cold = 0;
    ASSERT_TRUE(c->calculate(avg, 3152));
    ASSERT_TRUE(c->calculate(hot, 15090));
    ASSERT_TRUE(c->calculate(cold, 0));
    // The fourth case below needs a negative coldest value: only then does subtracting it push the
    // term beyond the upper bound.
    ASSERT_LT(cold, 0);
    struct Case {
        int32_t maxT, minT;
        uint16_t maxGray, minGray;
        int32_t expected;
    };
    // The first three corrections sum to 3, -3 and 3 - 4 = -1. Halved toward zero they are 1, -1
    // and 0, where rounding down would give -2 and -1 for the negative ones.
    const Case cases[] = {
        {hot + 3, cold, 15090, 0, avg + 1},
        {hot - 3, cold, 15090, 0, avg - 1},
        {hot + 3, cold - 4, 15090, 0, avg},
        // Would overflow 32 bits: the term and the sum stay at the bounds.
        {kMax, kMax, 0, 0, kMax},
        {kMin, kMin, 15090, 15090, kMin + avg},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.expected);
        Special s;
        s.avgGray = 3152;
        s.maxPoint.temperature = cs.maxT;
        s.minPoint.temperature = cs.minT;
        s.maxGray = cs.maxGray;
        s.minGray = cs.minGray;
        ASSERT_TRUE(c->measureAvgTemperature(s));
        EXPECT_EQ(s.avgTemperature, cs.expected);
    }
    // Without compensation the extremes play no part.
    auto plain = cameraCalculator(kReductionism1);
    Special s;
    s.avgGray = 3152;
    // Extreme values that would saturate the result if they were used.
    s.maxPoint.temperature = kMax;
    s.minPoint.temperature = kMax;
    ASSERT_TRUE(plain->measureAvgTemperature(s));
    EXPECT_EQ(s.avgTemperature, avg);
}

// A calculator whose single-gray conversion fails for chosen grays, as a
// refused library call would: code 0x5001 recorded, false.
class ChosenFailures : public ITempCalculator {
public:
    ChosenFailures(uint8_t sse, std::vector<uint16_t> failing)
        : ITempCalculator(withSse(sse), mResolution{640, 512}), failing_(std::move(failing))
    {
    }
    bool calculate(int32_t& t, const uint16_t g) override
    {
        // Recorded before the failure is decided, so a failing conversion also appears in the list
        // of calls.
        calls.push_back(g);
        for (uint16_t f : failing_) {
            if (f == g) {
                t = 0;
                LastError::code = ErrorCode::kMeasureFailed;
                LastError::message = "Temperature measure failed.";
                return false;
            }
        }
        // A simple rule keeps the expected averages readable: gray 5 gives 5000, gray 2 gives 2000
        // and gray 9 gives 9000.
        t = 1000 * g;
        return true;
    }
    // From here on the overrides only make the class complete. measureAvgTemperature is the base's
    // own code and reaches this class through the single-gray conversion above.
    SharedBlock createTemperatureTable() override { return SharedBlock{}; }
    bool calculate(int32_t&, const Coordinate2D&) override { return false; }
    bool gray(uint16_t&, const int32_t) override { return false; }
    bool measure(std::vector<MeasurementPoint>&, const PointList&) override { return false; }
    bool measureWithSpecialPt(std::vector<MeasurementPoint>&, MeasureSpecialPoints&, const PointList&) override
    {
        return false;
    }
    ITempCalculator* clone() const override { return nullptr; }
    void enableAlgorithmPrint() override {}
    void disableAlgorithmPrint() override {}
    void setDebugEnabled() override {}
    bool calibFileVersion(mVersion&) override { return false; }
    bool getConfig(int32_t&, const int32_t) override { return false; }
    void convertExpertConfig(float[3], const MeasureExpertParameters&) override {}

    std::vector<uint16_t> calls;

private:
    // Static because it runs while the base's constructor arguments are evaluated, before any
    // member of this object exists.
    static TempInitParameters withSse(uint8_t sse)
    {
        TempInitParameters p;
        p.sseEnabled = sse;
        return p;
    }
    std::vector<uint16_t> failing_;
};

TEST(SpecialPoints, AverageStepLogsWhichConversionFailed)
{
    struct Case {
        uint8_t sse;
        std::vector<uint16_t> failing;
        bool ok;
        std::vector<uint16_t> calls;  // avg, min, max
        std::vector<std::string> log;
    };
    const std::string failed = "ERROR ITempCalculator.cpp [0x0005001] Calculate avg temperature failed.";
    const std::string sseFailed = "ERROR ITempCalculator.cpp [0x0005001] Calculate avg temperature sse failed.";
    // Without compensation one conversion is enough. With it the average comes first, then the
    // minimum, then the maximum, and the step stops at the first failure: when gray 2 fails, 9 is
    // never asked for. The log text tells a failed average from a failed extreme.
    const Case cases[] = {
        {0, {}, true, {5}, {}},
        {0, {5}, false, {5}, {failed}},
        {1, {5}, false, {5}, {failed}},
        {1, {}, true, {5, 2, 9}, {}},
        {1, {2}, false, {5, 2}, {sseFailed}},
        {1, {9}, false, {5, 2, 9}, {sseFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.size());
        ChosenFailures calculator(c.sse, c.failing);
        Special s;
        s.avgGray = 5;
        s.minGray = 2;
        s.maxGray = 9;
        // The extremes lie 10 and 30 above their single values of 2000 and 9000, so the mean
        // correction is 20 and the average becomes 5020.
        s.minPoint.temperature = 2000 + 10;
        s.maxPoint.temperature = 9000 + 30;
        LogCapture log;
        EXPECT_EQ(calculator.measureAvgTemperature(s), c.ok);
        EXPECT_EQ(calculator.calls, c.calls);
        EXPECT_EQ(messagesOf(log.take()), c.log);
        if (c.ok) {
            EXPECT_EQ(s.avgTemperature, c.sse != 0 ? 5000 + 20 : 5000);
        }
    }
}

// A calculator whose every library call fails, with a table in which grays
// 100 and 102 are read as 1 and 2 degC: those pixels need no call.
std::unique_ptr<ITempCalculator> refusingWithEntries(const Kind& k)
{
    auto c = refusingCalculator(k);
    c->setTemperatureTable(k.fixed ? tableWith(c.get(), {}, {{100, 8192}, {102, 16384}})
                                   : tableWith(c.get(), {{100, 1.0f}, {102, 2.0f}}));
    return c;
}

TEST(SpecialPoints, AFailingAverageDoesNotFailTheMeasurement)
{
    for (const Kind& k : {kReductionism0, kInteger}) {
        SCOPED_TRACE(k.name);
        auto c = refusingWithEntries(k);
        // Both pixels are served from the table. Their average gray, 101, has no entry and needs
        // the call that fails.
        ASSERT_TRUE(c->changeSrc(frameWith({100, 102})));
        LogCapture log;
        std::vector<MeasurementPoint> out;
        Special s;
        EXPECT_TRUE(c->measureWithSpecialPt(out, s, firstPixels(2)));
        EXPECT_EQ(out.size(), 2u);
        EXPECT_EQ(s.avgGray, 101);
        // The record of the conversion itself comes first, then that of the average step which
        // gave up on it. The measurement still returns true and keeps its two results, so the log
        // is the only sign checked here.
        EXPECT_EQ(messagesOf(log.take()),
                  (std::vector<std::string>{
                      "ERROR Calculators.cpp [0x0005001] Temperature measure failed. MT code:-302",
                      "ERROR ITempCalculator.cpp [0x0005001] Calculate avg temperature failed."}));
    }
}

TEST(SpecialPoints, AFailingLastCallEmptiesTheOutputButFillsTheExtremes)
{
    for (const Kind& k : {kReductionism1, kInteger}) {
        SCOPED_TRACE(k.name);
        auto c = refusingWithEntries(k);
        // Gray 104 has no entry, so the only conversion made is the failing one, and it is also
        // the last.
        ASSERT_TRUE(c->changeSrc(frameWith({100, 102, 104})));
        LogCapture log;
        std::vector<MeasurementPoint> out = kMarkedOut;
        Special s;
        resetLastError();
        EXPECT_FALSE(c->measureWithSpecialPt(out, s, firstPixels(3)));
        EXPECT_EQ(LastError::code, ErrorCode::kMeasureFailed);
        // Refused input leaves the output alone, but a failure after converting has begun empties
        // it. A caller must not expect its earlier results to survive.
        EXPECT_TRUE(out.empty());
        // The unconverted pixel read -300 degC.
        expectExtremes(s, {{1, 0}, 16384, 102, {2, 0}, -2457600, 104});
        EXPECT_EQ(s.avgGray, 102);
        const auto records = log.take();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().file, "Calculators.cpp");
        EXPECT_EQ(records.back().message, "[0x0005001] Temperature measure failed. MT code:-302");
        // The table keeps what it had.
        EXPECT_TRUE(isNewEntry(k, c->temperatureTable(), 104));

        // The array was emptied above and is marked again, so that the plain form is seen to empty
        // it by itself.
        out = kMarkedOut;
        EXPECT_FALSE(c->measure(out, firstPixels(3)));
        EXPECT_TRUE(out.empty());
    }
}

TEST(SpecialPoints, DecouplingAppendsTheLastStatusToItsFailure)
{
    for (const Kind& k : {kReductionism0, kDecoupling0, kInteger}) {
        SCOPED_TRACE(k.name);
        auto c = cameraCalculator(k);
        ASSERT_TRUE(c->changeSrc(frameWith({3152, 4096})));
        // A range with no record in the block: the process refuses (-19)
        // before converting, so the record's status stays 0.
        if (k.fixed) {
            fixedHandleOf(c.get())->rangeIndex = 7;
            // The range index is written behind the core's back. Raising the epoch makes the core
            // derive its state again, and without that the old range could remain in use.
            ++fixedHandleOf(c.get())->stateEpoch;
        } else {
            floatHandleOf(c.get())->rangeIndex = 7;
            ++floatHandleOf(c.get())->stateEpoch;
        }
        LogCapture log;
        std::vector<MeasurementPoint> out;
        Special s;
        EXPECT_FALSE(c->measureWithSpecialPt(out, s, firstPixels(2)));
        const auto records = log.take();
        // Only the last record is compared, because other records may precede it in this form.
        ASSERT_FALSE(records.empty());
        // The decoupling form appends the last conversion status after the code. It is 0 here, as
        // the refusal came before any pixel was converted.
        EXPECT_EQ(records.back().message, isDecoupling(k) ? "[0x0005001] Temperature measure failed. MT code:-19,0"
                                                          : "[0x0005001] Temperature measure failed. MT code:-19");
        EXPECT_FALSE(c->measure(out, firstPixels(2)));
        // The plain measure form adds no status for any of the three calculators, so the suffix
        // belongs to the special-point form alone.
        expectOneError(log, "[0x0005001] Temperature measure failed. MT code:-19");
    }
}

}  // namespace
}  // namespace tavix_measure_test
