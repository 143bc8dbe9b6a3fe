// The analyzer as a forwarder: what reaches its calculator, what comes back,
// the common check, the table operations, the exception handler, debugging,
// clones and assignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>

#include "AnalyzerRig.h"
#include "FakeCalculator.h"
#include "LogCapture.h"
#include "tests/support/AnalyzerSeam.h"
#include "algorithm/ConfigKeys.h"
#include "calculators/Calculators.h"
#include "frame/DebugTool.h"
#include "frame/LastError.h"
#include "tests/support/ScratchDirectory.h"

using namespace TavixSDK;
using apitest::FakeCalculator;
using apitest::LogCapture;
namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::string>;

// An analyzer of the camera whose calculator is replaced by a fake.
struct FakeRig {
    TempAnalyzer analyzer{apitest::cameraParameters(1), mResolution{4, 4}};
    // The rig keeps its own reference to the fake, so a test can script results and read the log
    // while the analyzer uses the same object.
    std::shared_ptr<FakeCalculator> fake = std::make_shared<FakeCalculator>();
    FakeRig() { seam::installCalculator(analyzer, fake); }
    // Copies of the fake share its log, so calls made on a clone's calculator show up here as
    // well.
    Calls& calls() { return fake->log->calls; }
};

// Runs in a directory of its own: the debug dumps go to ./TempDebugInfo.
class InScratchDirectory : public tavix_test::InScratchDirectory<> {
protected:
    InScratchDirectory() : tavix_test::InScratchDirectory<>("tavix_api") {}
    // The path is relative, so this reads the dump of the current scratch directory. A missing
    // file gives an empty vector, which the size checks then report.
    static std::vector<std::string> paramLines()
    {
        std::vector<std::string> lines;
        std::ifstream in("TempDebugInfo/TempParam.txt", std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Binary mode and stream-buffer iterators keep each byte, whitespace included, so the result
    // can be compared with the block that was passed in.
    static std::vector<uint8_t> addLines()
    {
        std::ifstream in("TempDebugInfo/AddLines.bin", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

// ---- every version holds a calculator that the operations reach ----

TEST(AnalyzerConstruction, EveryVersionHoldsTheFactorysCalculator)
{
    struct Case {
        int version;
        const char* kind;
    };
    // Versions outside 1..5, here 0, 6 and -1, fall back to the same kind of calculator as
    // versions 1 and 4.
    const Case cases[] = {{0, "R"}, {1, "R"}, {2, "D"}, {3, "D"}, {4, "R"}, {5, "I"}, {6, "R"}, {-1, "R"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        for (bool withFrame : {false, true}) {
            std::unique_ptr<TempAnalyzer> a(
                withFrame ? new TempAnalyzer(apitest::cameraParameters(c.version), apitest::sceneFrame())
                          : new TempAnalyzer(apitest::cameraParameters(c.version), mResolution{640, 512}));
            ITempCalculator* calc = seam::calculatorOf(*a).get();
            ASSERT_NE(calc, nullptr);
            // A calculator of none of the three classes gives "?", which matches no case and so
            // fails the comparison with a readable value.
            const char* kind = dynamic_cast<ReductionismCalculator*>(calc)   ? "R"
                               : dynamic_cast<DecouplingCalculator*>(calc) ? "D"
                               : dynamic_cast<IntegerCalculator*>(calc)    ? "I"
                                                                           : "?";
            EXPECT_STREQ(kind, c.kind);
            // The debug tool comes into being only with setDebugEnabled().
            EXPECT_EQ(seam::debugToolOf(*a), nullptr);
            // The frame-taking constructor hands the frame to the calculator,
            // sharing its buffer.
            EXPECT_EQ(calc->rawDataInfo().data.data, withFrame ? apitest::sceneFrame().data.data : nullptr);
        }
    }
}

// Runs on real calculators. Calculated temperatures are compared with what the same calculator
// returns when called directly, so no expected temperature has to be written down.
TEST(AnalyzerForwarding, EveryOperationReachesTheCalculatorOfEveryVersion)
{
    for (int version : apitest::kAllVersions) {
        SCOPED_TRACE(version);
        TempAnalyzer a(apitest::cameraParameters(version), mResolution{640, 512});
        ITempCalculator* calc = seam::calculatorOf(a).get();
        // Cleared once here and checked at the end, so an error code left by any step in between
        // is noticed.
        LastError::code = 0;

        // Before anything was set: zeros and no additional lines.
        MeasureModelParameters m;
        // Preset to values that differ from the expected ones: a modelConfig() that returned true
        // without writing would leave the 9 and the lines in place.
        m.humidity = 9;
        m.additionalLines = apitest::additionalLines();
        ASSERT_TRUE(a.modelConfig(m));
        EXPECT_EQ(m.humidity, 0);
        EXPECT_EQ(m.additionalLines.data, nullptr);
        MeasureExpertParameters e{1, 2, 3};
        ASSERT_TRUE(a.expertConfig(e));
        EXPECT_EQ(e.emissivity, 0u);

        const RawDataInfo frame = apitest::sceneFrame();
        ASSERT_TRUE(a.changeSrc(frame));
        // Equal pointers show that the calculator holds the caller's buffer itself and not a copy
        // of the pixels.
        EXPECT_EQ(calc->rawDataInfo().data.data, frame.data.data);

        const MeasureModelParameters state = apitest::cameraState();
        ASSERT_TRUE(a.setModelConfig(state));
        ASSERT_TRUE(a.modelConfig(m));
        EXPECT_EQ(m.ambientTemperature, state.ambientTemperature);
        EXPECT_EQ(m.opticalTemperature, state.opticalTemperature);
        EXPECT_EQ(m.additionalLines.data, state.additionalLines.data);  // shared, not copied

        const MeasureExpertParameters object = apitest::objectParameters();
        ASSERT_TRUE(a.setExpertConfig(object));
        ASSERT_TRUE(a.expertConfig(e));
        EXPECT_EQ(e.reflectedTemperature, object.reflectedTemperature);
        EXPECT_EQ(e.distance, object.distance);
        EXPECT_EQ(e.emissivity, object.emissivity);

        // The gray value and the pixel give what the calculator gives.
        int32_t viaAnalyzer = 1, direct = 2;
        // The two variables start out different, so calls that succeed without writing a
        // temperature would not compare equal.
        ASSERT_TRUE(a.calculate(viaAnalyzer, uint16_t(5000)));
        ASSERT_TRUE(calc->calculate(direct, uint16_t(5000)));
        EXPECT_EQ(viaAnalyzer, direct);
        ASSERT_TRUE(a.calculate(viaAnalyzer, Coordinate2D{420, 120}));
        ASSERT_TRUE(calc->calculate(direct, Coordinate2D{420, 120}));
        EXPECT_EQ(viaAnalyzer, direct);

        SharedBlock table;
        ASSERT_TRUE(a.createTemperatureTable(table));
        EXPECT_EQ(table.size, 65536u);
        EXPECT_EQ(LastError::code, 0u);  // never the common check
    }
}

// A calculator whose library set-up failed reports that itself: the records
// are the calculator's, and the analyzer adds none.
TEST(AnalyzerForwarding, ACalculatorWithoutHandleReportsItsOwnFailures)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        // The zero resolution is what makes the set-up fail. The calculator object still exists,
        // so the analyzer's check for a missing one passes and the call goes through to it.
        TempAnalyzer a(apitest::cameraParameters(version), mResolution{0, 0});
        ASSERT_NE(seam::calculatorOf(a), nullptr);
        struct Case {
            const char* what;
            std::function<bool()> run;
            uint32_t code;
        };
        int32_t t = 0;
        const Case cases[] = {
            {"setModelConfig", [&] { return a.setModelConfig(apitest::cameraState()); }, 0x5003},
            {"calculate(gray)", [&] { return a.calculate(t, uint16_t(5000)); }, 0x5001},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            LastError::code = 0;
            // A new capture for each case keeps the records of the previous case out of the count.
            LogCapture log;
            EXPECT_FALSE(c.run());
            EXPECT_EQ(TavixTA::lastError(), c.code);
            const auto records = log.records();
            ASSERT_EQ(records.size(), 1u);
            // The source file tells the two reporters apart: the analyzer's own check also uses
            // 0x5003, but it logs from TavixTA.cpp.
            EXPECT_EQ(records[0].file, "Calculators.cpp");
        }
    }
    // A calibration step that fails keeps the first frame out of the calculator.
    TempInitParameters noCalibration = apitest::cameraParameters(1);
    // Only the calibration block is emptied. The rest of the parameters and the frame are the ones
    // that work elsewhere, so the missing frame can be put down to calibration.
    noCalibration.calibFile = SharedBlock{};
    TempAnalyzer b(noCalibration, apitest::sceneFrame());
    EXPECT_EQ(seam::calculatorOf(b)->rawDataInfo().data.data, nullptr);
}

// ---- the common check ----

TEST(AnalyzerCommonCheck, EveryOperationWithoutACalculatorFailsNotInitialised)
{
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{640, 512});
    // Takes the calculator away from a fully built analyzer, which is the state the common check
    // has to detect.
    seam::installCalculator(a, nullptr);
    MeasureModelParameters m;
    // The outputs get recognisable values here and are shared by all cases through reference
    // captures. One look after the loop therefore shows whether any operation wrote to them.
    m.humidity = 7;
    MeasureExpertParameters e{5, 6, 7};
    SharedBlock table;
    table.size = 3;
    int32_t t = 11;
    MeasurementStats stats;
    stats.avgTemperature = 13;
    stats.points.resize(2);
    const RawDataInfo frame = apitest::sceneFrame();
    // This block has the size that setTemperatureTable() accepts, so the call cannot fail over its
    // argument and the expected code must come from the missing calculator.
    const SharedBlock wholeTable = apitest::blockOf(std::vector<uint8_t>(65536, 0));
    struct Case {
        const char* name;
        std::function<bool()> run;  // the result, false for operations without one
    };
    // Operations without a result return a fixed false, so for them EXPECT_FALSE proves nothing.
    // The error code, the message and the log record are what show that the check ran.
    const Case cases[] = {
        {"changeSrc", [&] { return a.changeSrc(frame); }},
        {"modelConfig", [&] { return a.modelConfig(m); }},
        {"setModelConfig", [&] { return a.setModelConfig(apitest::cameraState()); }},
        {"expertConfig", [&] { return a.expertConfig(e); }},
        {"setExpertConfig", [&] { return a.setExpertConfig(apitest::objectParameters()); }},
        {"temperatureTable", [&] { return a.temperatureTable(table); }},
        {"setTemperatureTable", [&] { return a.setTemperatureTable(wholeTable); }},
        {"createTemperatureTable", [&] { return a.createTemperatureTable(table); }},
        {"calculate(position)", [&] { return a.calculate(t, Coordinate2D{1, 1}); }},
        {"calculate(gray)", [&] { return a.calculate(t, uint16_t(5000)); }},
        {"enableAlgorithmPrint", [&] { a.enableAlgorithmPrint(); return false; }},
        {"setAlgorithmPrintEnable(true)", [&] { a.setAlgorithmPrintEnable(true); return false; }},
        {"setAlgorithmPrintEnable(false)", [&] { a.setAlgorithmPrintEnable(false); return false; }},
        {"regionStats", [&] { return a.regionStats(stats, std::make_shared<PointRegion>(Coordinate2D{1, 1})); }},
        {"regionStatsETC",
         [&] { return bool(a.regionStatsETC(stats, std::make_shared<PointRegion>(Coordinate2D{1, 1}))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastError::code = 0;
        // A leftover text makes sure the check replaces the message and does not merely set the
        // code.
        LastError::message = "stale";
        LogCapture log;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(TavixTA::lastError(), 0x5003u);
        EXPECT_EQ(LastError::message, "Lib is not initialized.");
        const tavix_test::LogRecord record =
            tavix_test::expectOneRecord(log.records(), "ERROR", "TavixTA.cpp", "[0x0005003] Lib is not initialized.");
        // Only the class prefix is compared, because each operation logs under its own method
        // name.
        EXPECT_NE(record.function.find("TempAnalyzer::"), std::string::npos) << record.function;
    }
    // Nothing was written into the outputs.
    EXPECT_EQ(m.humidity, 7);
    EXPECT_EQ(e.reflectedTemperature, 5);
    EXPECT_EQ(table.size, 3u);
    EXPECT_EQ(t, 11);
    EXPECT_EQ(stats.avgTemperature, 13);
    EXPECT_EQ(stats.points.size(), 2u);
}

// ---- arguments in, results out ----

TEST(AnalyzerForwarding, ArgumentsGoThroughUnchangedAndResultsComeBack)
{
    // Both outcomes are scripted, so an analyzer that returned a constant or turned a refusal into
    // success would fail one of the two rounds.
    for (bool result : {true, false}) {
        SCOPED_TRACE(result);
        FakeRig rig;
        rig.fake->result = result;
        // The fake writes this temperature whatever its result is, so the analyzer must hand the
        // output over even when the call returns false.
        rig.fake->temperatureOut = -4242;
        LastError::code = 0;
        LogCapture log;

        const RawDataInfo frame = apitest::sceneFrame();
        EXPECT_EQ(rig.analyzer.changeSrc(frame), result);
        EXPECT_EQ(rig.fake->log->lastFrame.data.data, frame.data.data);
        const MeasureModelParameters state = apitest::cameraState();
        EXPECT_EQ(rig.analyzer.setModelConfig(state), result);
        EXPECT_EQ(rig.fake->log->lastModel.additionalLines.data, state.additionalLines.data);
        EXPECT_EQ(rig.fake->log->lastModel.baseGray, state.baseGray);
        // Three different values, so fields that were swapped on the way would be noticed. The
        // distance is checked further down, through expertConfig().
        const MeasureExpertParameters object{-8192, 40960, 65536};
        EXPECT_EQ(rig.analyzer.setExpertConfig(object), result);
        EXPECT_EQ(rig.fake->log->lastExpert.reflectedTemperature, -8192);
        EXPECT_EQ(rig.fake->log->lastExpert.emissivity, 65536u);

        int32_t t = 0;
        EXPECT_EQ(rig.analyzer.calculate(t, uint16_t(16383)), result);
        // The log starts with -1 here, a value no uint16_t gray can produce, so a call that never
        // arrived cannot pass.
        EXPECT_EQ(rig.fake->log->lastGrayArg, 16383);
        EXPECT_EQ(t, -4242);
        // Reset so that the position call has to deliver the temperature itself and the value of
        // the gray call cannot stand in for it.
        t = 0;
        // The column lies far outside the 4 x 4 frame and still arrives unchanged: the analyzer
        // does no range check of its own and leaves that to the calculator.
        EXPECT_EQ(rig.analyzer.calculate(t, Coordinate2D{0xFFFFFFFFu, 7}), result);
        EXPECT_EQ(rig.fake->log->lastPosition, (Coordinate2D{0xFFFFFFFFu, 7}));
        EXPECT_EQ(t, -4242);

        // The stored values come from the calculator.
        MeasureModelParameters m;
        // The getters succeed in both rounds. The fake does not script them, and its setters pass
        // the values to the base class even when they return false.
        EXPECT_TRUE(rig.analyzer.modelConfig(m));
        EXPECT_EQ(m.baseGray, state.baseGray);
        MeasureExpertParameters e;
        EXPECT_TRUE(rig.analyzer.expertConfig(e));
        EXPECT_EQ(e.distance, 40960u);

        rig.analyzer.enableAlgorithmPrint();
        rig.analyzer.setAlgorithmPrintEnable(false);
        rig.analyzer.setAlgorithmPrintEnable(true);
        // The exact list also shows that nothing was forwarded twice. modelConfig() and
        // expertConfig() are missing from it because the fake does not record them.
        EXPECT_EQ(rig.calls(), (Calls{"changeSrc", "setModelConfig", "setExpertConfig", "calculate(gray)",
                                      "calculate(position)", "enableAlgorithmPrint", "disableAlgorithmPrint",
                                      "enableAlgorithmPrint"}));
        // A calculator's failure is its own to report: the analyzer adds
        // neither a code nor a log record.
        EXPECT_EQ(LastError::code, 0u);
        // Must stay empty in the false round too, where five operations were refused.
        EXPECT_TRUE(log.records().empty());
    }
}

// Reads the level back through getConfig() of the real calculator: 1 while printing is on and 6
// while it is off.
TEST(AnalyzerForwarding, AlgorithmPrintSwitchesTheLibraryPrintLevel)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        TempAnalyzer a(apitest::cameraParameters(version), mResolution{640, 512});
        ITempCalculator* calc = seam::calculatorOf(a).get();
        // Starts at 0, which is neither of the expected levels, so a read that wrote nothing would
        // be noticed.
        int32_t level = 0;
        a.setAlgorithmPrintEnable(true);
        ASSERT_TRUE(calc->getConfig(level, mt_key::kDebugLevel));
        EXPECT_EQ(level, 1);
        a.setAlgorithmPrintEnable(false);
        ASSERT_TRUE(calc->getConfig(level, mt_key::kDebugLevel));
        EXPECT_EQ(level, 6);
        // The older single-purpose call must have the same effect as
        // setAlgorithmPrintEnable(true), and it is made while printing is off so that the change
        // is visible.
        a.enableAlgorithmPrint();
        ASSERT_TRUE(calc->getConfig(level, mt_key::kDebugLevel));
        EXPECT_EQ(level, 1);
        // Leaves printing off before the next version is tried.
        a.setAlgorithmPrintEnable(false);
    }
}

// ---- the exception handler of both calculate operations ----

TEST(AnalyzerCalculate, AThrowingCalculatorBecomesUnrecoverable)
{
    FakeRig rig;
    rig.fake->throwInCalculate = true;
    rig.fake->temperatureOut = 777;  // written before the throw
    struct Case {
        const char* name;
        std::function<bool(int32_t&)> run;
    };
    // The fake throws a std::runtime_error for a gray value and a plain int for a position. A
    // handler that caught only std::exception would let the second one escape and end the test.
    const Case cases[] = {
        {"gray (std::exception)", [&](int32_t& t) { return rig.analyzer.calculate(t, uint16_t(100)); }},
        {"position (an int)", [&](int32_t& t) { return rig.analyzer.calculate(t, Coordinate2D{2, 3}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastError::code = 0;
        LastError::message = "stale";
        int32_t t = 0;
        LogCapture log;
        EXPECT_FALSE(c.run(t));
        EXPECT_EQ(t, 777);  // whatever the calculator left
        EXPECT_EQ(TavixTA::lastError(), 0x210u);
        // This failure records a code without a message, so the stale text must be gone. The
        // wording appears in the log only.
        EXPECT_EQ(LastError::message, "");
        const tavix_test::LogRecord record =
            tavix_test::expectOneRecord(log.records(), "ERROR", "TavixTA.cpp",
                                        "[0x0000210] Unrecoverable error, please check raw and coordinate.");
        EXPECT_NE(record.function.find("TempAnalyzer::calculate"), std::string::npos);
    }
}

// ---- temperature tables ----

TEST(AnalyzerTable, InstalledTablesAreSharedAndCreatedOnesAreNotInstalled)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        TempAnalyzer a(apitest::cameraParameters(version), mResolution{640, 512});
        SharedBlock out;
        // A wrong size beforehand shows that temperatureTable() overwrites the whole block when no
        // table is installed, not just the pointer.
        out.size = 99;
        ASSERT_TRUE(a.temperatureTable(out));
        EXPECT_EQ(out.data, nullptr);
        EXPECT_EQ(out.size, 0u);

        SharedBlock installed;
        ASSERT_TRUE(a.createTemperatureTable(installed));
        ASSERT_EQ(installed.size, 65536u);
        ASSERT_TRUE(a.temperatureTable(out));
        EXPECT_EQ(out.data, nullptr);  // created, not installed

        ASSERT_TRUE(a.setTemperatureTable(installed));
        ASSERT_TRUE(a.temperatureTable(out));
        // The same pointer means the installed table shares the caller's buffer.
        EXPECT_EQ(out.data, installed.data);
        EXPECT_EQ(out.size, 65536u);

        // Creating a second table must allocate a new buffer and leave the installed one in use,
        // since both blocks are held by callers at the same time.
        SharedBlock another;
        ASSERT_TRUE(a.createTemperatureTable(another));
        EXPECT_NE(another.data, installed.data);
        ASSERT_TRUE(a.temperatureTable(out));
        EXPECT_EQ(out.data, installed.data);

        // An empty block drops the installed table.
        ASSERT_TRUE(a.setTemperatureTable(SharedBlock{}));
        ASSERT_TRUE(a.temperatureTable(out));
        EXPECT_EQ(out.data, nullptr);
    }
}

TEST(AnalyzerTable, ABlockOfAnyOtherSizeIsRefusedAndTheInstalledTableStays)
{
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{640, 512});
    SharedBlock installed;
    ASSERT_TRUE(a.createTemperatureTable(installed));
    ASSERT_TRUE(a.setTemperatureTable(installed));
    // The sizes surround the accepted 65536: one byte off on each side (65535, 65537), four bytes
    // off (65532, 65540), double the size, and two tiny ones. Neither rounding to whole entries
    // nor a mere minimum would refuse them all.
    for (uint64_t size : {1ull, 4ull, 65532ull, 65535ull, 65537ull, 65540ull, 131072ull}) {
        SCOPED_TRACE(size);
        SharedBlock wrong;
        wrong.allocate(size);
        LastError::code = 0;
        LogCapture log;
        EXPECT_FALSE(a.setTemperatureTable(wrong));
        EXPECT_EQ(TavixTA::lastError(), 0x57u);
        EXPECT_EQ(LastError::message, "Input temperature table is invalid.");
        tavix_test::expectOneRecord(log.records(), "ERROR", "TavixTA.cpp", "[0x0000057] Input temperature table is invalid.");
        SharedBlock out;
        ASSERT_TRUE(a.temperatureTable(out));
        // A refusal must come before the stored table is touched, so the earlier buffer is still
        // the one reported.
        EXPECT_EQ(out.data, installed.data);
    }
    // Blocks that hold nothing are no table at all: accepted, and they drop
    // the installed one.
    SharedBlock sizeOnly;
    // One block claims a size without a buffer, the other has a buffer but claims size 0. Either
    // half missing is enough to count as empty, so the size check must not refuse them.
    sizeOnly.size = 65536;
    SharedBlock bufferOnly;
    bufferOnly.allocate(65536);
    bufferOnly.size = 0;
    for (const SharedBlock& empty : {SharedBlock{}, sizeOnly, bufferOnly}) {
        // Installed again in each round, because the block of the previous round has dropped the
        // table and the final check would otherwise pass without any effect.
        ASSERT_TRUE(a.setTemperatureTable(installed));
        LastError::code = 0;
        EXPECT_TRUE(a.setTemperatureTable(empty));
        EXPECT_EQ(LastError::code, 0u);
        SharedBlock out;
        ASSERT_TRUE(a.temperatureTable(out));
        // Asks only that the installed buffer is gone. It leaves open whether bufferOnly is
        // reported with its own buffer or as null.
        EXPECT_NE(out.data, installed.data);
    }
}

// ---- debugging ----

TEST_F(InScratchDirectory, DebuggingDumpsEveryCameraStateBeforeTheCalculatorSeesIt)
{
    FakeRig rig;
    // With a refusing calculator, a dump that was written only after success would be missing.
    rig.fake->result = false;  // the calculator refuses every state
    EXPECT_FALSE(fs::exists("TempDebugInfo"));
    rig.analyzer.setDebugEnabled();
    EXPECT_TRUE(fs::is_directory("TempDebugInfo"));
    ASSERT_NE(seam::debugToolOf(rig.analyzer), nullptr);
    // Enabling debugging is passed on to the calculator as well, once.
    EXPECT_EQ(rig.calls(), (Calls{"setDebugEnabled"}));

    MeasureModelParameters m = apitest::cameraState();
    // Temperatures are stored in units of 1/8192 degC: 204800 / 8192 = 25 and 245760 / 8192 = 30,
    // which are the numbers expected in the text dump below.
    m.ambientTemperature = 204800;
    m.opticalTemperature = 245760;
    m.reviseRate1 = -3;
    EXPECT_FALSE(rig.analyzer.setModelConfig(m));
    EXPECT_EQ(paramLines(), (std::vector<std::string>{"Env temp: 25.000000", "Humidity: 50", "Optical temp: 30.000000",
                                                      "Optical transmittance: 1.000000", "Base Gray: 3438",
                                                      "ReviseRate1: -3", "ReviseRate2: 0"}));
    // The block is dumped as raw bytes, so the file must match it in length and content.
    const std::vector<uint8_t> lines(m.additionalLines.data.get(), m.additionalLines.data.get() + m.additionalLines.size);
    EXPECT_EQ(addLines(), lines);
    EXPECT_EQ(rig.calls(), (Calls{"setDebugEnabled", "setModelConfig"}));
}

TEST_F(InScratchDirectory, TheDumpIsWrittenWhenARealCalculatorRefusesTheState)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        // Removes the dump of the previous version, which would otherwise satisfy the checks even
        // if this round wrote nothing. setDebugEnabled() creates the directory again.
        fs::remove_all("TempDebugInfo");
        TempAnalyzer a(apitest::cameraParameters(version), mResolution{640, 512});
        a.setDebugEnabled();
        MeasureModelParameters m = apitest::cameraState();
        // Only the stated size shrinks, from 2560 to 2559 bytes, while the buffer keeps its full
        // length. The dump follows the stated size, hence the 2559 bytes expected below.
        m.additionalLines.size = 4 * 640 - 1;  // one byte short
        LastError::code = 0;
        EXPECT_FALSE(a.setModelConfig(m));
        EXPECT_EQ(TavixTA::lastError(), 0x5066u);
        // Seven lines are one complete parameter dump, as spelled out in the previous test.
        EXPECT_EQ(paramLines().size(), 7u);
        EXPECT_EQ(addLines().size(), 4u * 640 - 1);
    }
}

TEST_F(InScratchDirectory, ASecondSetDebugEnabledIsRefusedWithoutASecondTool)
{
    FakeRig rig;
    rig.analyzer.setDebugEnabled();
    // Holding a reference keeps the first tool alive, so a replacement could not end up at the
    // same address and pass the comparison below.
    const std::shared_ptr<DebugTool> tool = seam::debugToolOf(rig.analyzer);
    LastError::code = 0;
    LastError::message = "stale";
    LogCapture log;
    rig.analyzer.setDebugEnabled();
    EXPECT_EQ(TavixTA::lastError(), 0x5003u);
    EXPECT_EQ(LastError::message, "");
    // The text is that of the common check but without the code in front, and the message in
    // LastError stays empty.
    tavix_test::expectOneRecord(log.records(), "ERROR", "TavixTA.cpp", "Lib is not initialized.");
    EXPECT_EQ(seam::debugToolOf(rig.analyzer), tool);
    // The second call stops in the analyzer and does not reach the calculator again.
    EXPECT_EQ(rig.calls(), (Calls{"setDebugEnabled"}));
    // Debugging stays on.
    EXPECT_TRUE(rig.analyzer.setModelConfig(apitest::cameraState()));
    EXPECT_EQ(paramLines().size(), 7u);
}

TEST_F(InScratchDirectory, WithoutDebuggingNothingIsDumped)
{
    // The parameters and the state are valid, so the missing directory is due to debugging being
    // off and not to a refused call.
    TempAnalyzer a(apitest::cameraParameters(1), mResolution{640, 512});
    EXPECT_TRUE(a.setModelConfig(apitest::cameraState()));
    EXPECT_FALSE(fs::exists("TempDebugInfo"));
}

// ---- clones and assignment ----

TEST_F(InScratchDirectory, ACloneSharesTheDebugToolAndOutlivesItsSource)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        fs::remove_all("TempDebugInfo");
        auto source = apitest::rigAnalyzer(version);
        source->setDebugEnabled();
        SharedBlock table;
        ASSERT_TRUE(source->createTemperatureTable(table));
        // The source gets a table so that its absence in the clone below means something.
        ASSERT_TRUE(source->setTemperatureTable(table));

        std::unique_ptr<TempAnalyzer> copy(source->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(seam::debugToolOf(*copy), seam::debugToolOf(*source));
        // The tool is shared but the calculator is not, so changing the clone's state leaves the
        // source's measurements alone.
        EXPECT_NE(seam::calculatorOf(*copy), seam::calculatorOf(*source));
        SharedBlock out;
        ASSERT_TRUE(copy->temperatureTable(out));
        EXPECT_EQ(out.data, nullptr);  // a clone starts without a table

        int32_t before = 0, after = 0;
        ASSERT_TRUE(source->calculate(before, Coordinate2D{300, 450}));
        // The source goes before the clone is used. Anything the clone had merely borrowed would
        // be gone now, and the calls below would show it.
        source.reset();
        // Sets the same camera state again, so the temperature has to stay equal to the one the
        // source gave.
        EXPECT_TRUE(copy->setModelConfig(apitest::cameraState()));
        EXPECT_EQ(paramLines().size(), 7u);  // dumped through the shared tool
        ASSERT_TRUE(copy->calculate(after, Coordinate2D{300, 450}));
        EXPECT_EQ(after, before);

        // And the other way round: the source survives its clone.
        auto second = apitest::rigAnalyzer(version);
        { std::unique_ptr<TempAnalyzer> gone(second->clone()); }
        ASSERT_TRUE(second->calculate(after, Coordinate2D{300, 450}));
        EXPECT_EQ(after, before);
    }
}

TEST(AnalyzerClone, TheCloneGetsACalculatorOfItsOwnMadeByTheCalculatorsClone)
{
    // With the fake in place the log shows how the copy is made: exactly one clone() on the
    // calculator and no settings replayed.
    FakeRig rig;
    std::unique_ptr<TempAnalyzer> copy(rig.analyzer.clone());
    EXPECT_EQ(rig.calls(), (Calls{"clone"}));
    EXPECT_NE(seam::calculatorOf(*copy), rig.fake);
    // The copy's calculator is again a fake, so it came from the virtual clone() and not from the
    // factory, which would have built a real one.
    EXPECT_NE(dynamic_cast<FakeCalculator*>(seam::calculatorOf(*copy).get()), nullptr);
    // A third owner would mean that the copy still holds on to the source's calculator.
    EXPECT_EQ(rig.fake.use_count(), 2);  // the rig and its analyzer
    EXPECT_EQ(seam::debugToolOf(*copy), nullptr);
}

TEST(AnalyzerAssign, AssignmentThenDeletingTheSourceLeavesAFullyUsableAnalyzer)
{
    for (int version : apitest::kVersions) {
        SCOPED_TRACE(version);
        // The target starts with a different version from the source (5 in general, 1 when the
        // source is 5), so the assignment has to replace the kind of calculator and not just its
        // settings.
        TempAnalyzer a(apitest::cameraParameters(version == 5 ? 1 : 5), mResolution{640, 512});
        auto b = apitest::rigAnalyzer(version);
        int32_t expected = 0;
        ASSERT_TRUE(b->calculate(expected, Coordinate2D{500, 380}));
        const ITempCalculator* before = seam::calculatorOf(a).get();
        EXPECT_EQ(&(a = *b), &a);
        // Two separate conditions: the target has given up its former calculator, and it has not
        // simply taken a share in the source's.
        EXPECT_NE(seam::calculatorOf(a).get(), before);
        EXPECT_NE(seam::calculatorOf(a), seam::calculatorOf(*b));
        // From here on the target has to work without its source.
        b.reset();
        int32_t t = 0;
        ASSERT_TRUE(a.calculate(t, Coordinate2D{500, 380}));
        EXPECT_EQ(t, expected);
        MeasurementStats s;
        // Both corners are inclusive: columns 490 to 509 and rows 370 to 389 are 20 each, which
        // makes 20 * 20 = 400 points.
        ASSERT_TRUE(a.regionStats(s, std::make_shared<RectRegion>(Rectangle{{490, 370}, {509, 389}})));
        EXPECT_EQ(s.points.size(), 400u);
        ASSERT_TRUE(a.setModelConfig(apitest::cameraState()));
        ASSERT_TRUE(a.calculate(t, uint16_t(5000)));
    }
}

TEST(AnalyzerAssign, SelfAssignmentChangesNothing)
{
    FakeRig rig;
    TempAnalyzer& self = rig.analyzer;
    rig.analyzer = self;
    EXPECT_EQ(seam::calculatorOf(rig.analyzer), rig.fake);
    // An empty log means not even clone() was called; the calculator stayed where it was.
    EXPECT_TRUE(rig.calls().empty());
}

TEST(AnalyzerAssign, AssignmentSharesTheSourcesDebugTool)
{
    FakeRig source;
    {
        // This test does not run in the fixture, so a scratch directory stands in while
        // setDebugEnabled() creates its folder. No camera state is set afterwards, so nothing is
        // dumped outside it.
        tavix_test::ScratchDirectory scratch("tavix_api_assign");
        source.analyzer.setDebugEnabled();
    }
    FakeRig target;
    target.analyzer = source.analyzer;
    EXPECT_EQ(seam::debugToolOf(target.analyzer), seam::debugToolOf(source.analyzer));
    // The clone is recorded in the source's log, because assignment copies the source's calculator
    // and does not touch the target's.
    EXPECT_EQ(source.calls(), (Calls{"setDebugEnabled", "clone"}));
    EXPECT_EQ(target.fake.use_count(), 1);  // the former calculator is released
}

}  // namespace
