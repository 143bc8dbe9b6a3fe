// An analyzer over a calculator whose calibration block was refused passes
// the calculator's refusal on: no region, pixel or gray is measured.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <TavixSDK/TempAnalyzer.h>

#include "AnalyzerRig.h"
#include "LogCapture.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"

using namespace TavixSDK;
using apitest::LogCapture;

namespace {

// Builds analyzers whose calculator has no calibration block, runs four kinds of measurement on
// each and on its clone, and expects the same refusal from all. The measurements sit in a table of
// named lambdas, so one loop applies identical checks to each. The outcome is read from two
// places, the LastError globals and a log capture, and both have to be set up before the call
// under test. A second test puts a GrayCalculator over such a calculator, where the call succeeds
// but still reports the refusal.
constexpr uint32_t kW = tavix_test::scene::kWidth;
constexpr uint32_t kH = tavix_test::scene::kHeight;

// The rig's analyzer without a calibration block, fed the scene as a later
// frame (the frame-taking constructor keeps none after a refused block).
std::unique_ptr<TempAnalyzer> uncalibratedAnalyzer(int version)
{
    TempInitParameters p = apitest::cameraParameters(version);
    p.calibFile = SharedBlock{};
    std::unique_ptr<TempAnalyzer> a(new TempAnalyzer(p, mResolution{kW, kH}));
    EXPECT_TRUE(a->changeSrc(apitest::sceneFrame()));
    apitest::feed(*a);
    return a;
}

std::shared_ptr<Region> fullFrame()
{
    // Corners are inclusive, hence the minus one: the region ends on the last column and row.
    return std::make_shared<RectRegion>(
        Rectangle{{0, 0}, {kW - 1, kH - 1}});
}

void expectRefused(const LogCapture& log)
{
    EXPECT_EQ(LastError::code, 0x5065u);
    EXPECT_EQ(LastError::message, "Calibration file set failed.");
    const auto records = log.records();
    // The assertion stops this helper before records[0] is read from an empty list.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, "ERROR");
    EXPECT_EQ(records[0].message, "[0x0005065] Calibration file set failed.");
}

struct Measurement {
    const char* name;
    std::function<bool(TempAnalyzer&)> run;
};

const Measurement kMeasurements[] = {
    {"regionStats",
     [](TempAnalyzer& a) {
         MeasurementStats s;
         s.maxGray = 60001;
         // Seeded values show what a refused call does to its output: the stale point is cleared,
         // while maxGray stays at 60001.
         s.points = {{{7, 8}, -15}};
         const bool ok = a.regionStats(s, fullFrame());
         EXPECT_TRUE(s.points.empty());
         EXPECT_EQ(s.maxGray, 60001);
         return ok;
     }},
    {"regionStatsETC",
     [](TempAnalyzer& a) {
         MeasurementStats s;
         return static_cast<bool>(a.regionStatsETC(s, fullFrame()));
     }},
    {"calculate a pixel",
     [](TempAnalyzer& a) {
         int32_t t = 0;
         return a.calculate(t, Coordinate2D{320, 256});
     }},
    {"calculate a gray",
     [](TempAnalyzer& a) {
         int32_t t = 0;
         // The explicit uint16_t selects the gray overload of calculate; the entry above reaches
         // the pixel overload through Coordinate2D.
         return a.calculate(t, uint16_t{5000});
     }},
};

TEST(UncalibratedAnalyzer, EveryMeasurementAndItsClonesFailWithTheCalibrationCode)
{
    for (int version : {1, 2, 5}) {
        auto analyzer = uncalibratedAnalyzer(version);
        std::unique_ptr<TempAnalyzer> copy(analyzer->clone());
        for (TempAnalyzer* a : {analyzer.get(), copy.get()}) {
            for (const Measurement& m : kMeasurements) {
                SCOPED_TRACE(std::to_string(version) + (a == copy.get() ? " clone, " : ", ") + m.name);
                LastError::code = ErrorCode::kSseFailed;  // unrelated: the call must set its own
                // Opened anew for each measurement, because expectRefused() demands exactly one
                // record.
                LogCapture log;
                EXPECT_FALSE(m.run(*a));
                expectRefused(log);
            }
        }
        // The calibrated twin measures the same frame.
        auto good = apitest::rigAnalyzer(version);
        MeasurementStats s;
        EXPECT_TRUE(good->regionStats(s, fullFrame())) << LastError::message;
    }
}

TEST(UncalibratedAnalyzer, AGrayCalculatorOverItAnswersWithItsLine)
{
    for (int version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        TempInitParameters p = apitest::cameraParameters(version);
        p.calibFile = SharedBlock{};
        std::shared_ptr<ITempCalculator> calc(
            CalculatorFactroy::create(p, mResolution{kW, kH}));
        // The line through (8000, 20 degC) and (9000, 30 degC).
        GrayCalculator gc(calc, 8000, 20 * 8192, 9000, 30 * 8192);
        // Opened after the calculator is built, so the record from its refused creation is not
        // counted with the one from gray().
        LogCapture log;
        uint16_t g = 0;
        EXPECT_TRUE(gc.gray(g, 25 * 8192));
        // 25 degC is halfway between 20 and 30, so the line gives 8000 + 1000 / 2 = 8500.
        EXPECT_EQ(g, 8500);
        expectRefused(log);
    }
}

}  // namespace
