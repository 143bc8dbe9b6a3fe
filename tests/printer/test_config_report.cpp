// The configuration and rule report.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

#include <TavixSDK/TavixTA.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "frame/LastError.h"
#include "tests/printer/PrinterRig.h"

// The C library keeps the search path of a locale loaded through LOCPATH
// for good; that is not a leak of this library.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by its fixed name and drops reports whose stack matches the
    // pattern after "leak:". Leaks from other places are still reported.
    return "leak:__argz_add_sep\n";
}

namespace printer_test {
namespace {

using Lines = std::vector<std::string>;

// The twelve configuration lines of the rig's analyzer.
const Lines kConfigLines = {
    "SENSOR_TYPE:80", "IMAGE_WIDTH:640", "IMAGE_HEIGHT:512", "SSEFlag:0",  "DTCFlag:1", "OPTCTransmit:1000",
    "OPTCTemp:25000", "InterParamBaseGray:3438", "CAV:1500", "LensTemp:1400", "ENV:23000", "RHUM:4500000",
};

// The values expected in one rule's block. Numbers printed with decimals are kept as text, so that
// their format is compared along with their value.
struct Block {
    std::string refTemp, distance, emiss;
    int maxGray;
    unsigned maxX, maxY;
    // Ten-thousandths of a degree with six decimals: 25.0 degC becomes "250000.000000" and -12.5
    // degC becomes "-125000.000000".
    std::string maxTemp;
    int minGray;
    unsigned minX, minY;
    std::string minTemp;
};

// Builds the eleven lines of a rule in report order. The order matters, because the tests compare
// whole vectors of lines.
Lines blockLines(const std::string& name, const Block& b)
{
    return {
        name + "_RefTemp:" + b.refTemp,
        name + "_DISTANCE:" + b.distance,
        name + "_EMISS:" + b.emiss,
        name + "_maxGray:" + std::to_string(b.maxGray),
        name + "_maxGray_x:" + std::to_string(b.maxX),
        name + "_maxGray_y:" + std::to_string(b.maxY),
        name + "_maxTemp:" + b.maxTemp,
        name + "_minGray:" + std::to_string(b.minGray),
        name + "_minGray_x:" + std::to_string(b.minX),
        name + "_minGray_y:" + std::to_string(b.minY),
        name + "_minTemp:" + b.minTemp,
    };
}

// Joins line groups in the order given, so an expected report reads like the report itself:
// configuration first, then the rule blocks.
Lines concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Both corners belong to the region, hence 639 and 511 for a frame of 640 x 512.
const std::vector<Coordinate2D> kFullFrame = {{0, 0}, {kWidth - 1, kHeight - 1}};
const std::vector<Coordinate2D> kBox = {{90, 40}, {210, 70}};  // holds the hot and the cold pixel

// Hot pixel 25 degC, cold pixel -12.5 degC, object 20 degC / 5 m / 0.95.
const Block kFrameAt20 = {"20.000000", "5.000000", "0.950000", 9000, 100, 50, "250000.000000",
                          7000,        200,        60,         "-125000.000000"};
// Emissivity 32768 of 65536 prints as 0.5. The temperatures equal those of the other block despite
// different object parameters, because the rig's table supplies them ready-made.
const Block kBoxAt30 = {"30.000000", "2.000000", "0.500000", 9000, 100, 50, "250000.000000",
                        7000,        200,        60,         "-125000.000000"};

TEST(ConfigReport, EmptyRuleArrayGivesExactlyTheTwelveConfigurationLines)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, {}));
    EXPECT_EQ(linesOf(text), kConfigLines);
    // linesOf drops the line feeds, so the final one is checked on the text itself.
    EXPECT_EQ(text.back(), '\n');

    // Differs from the first rig in the sensor type alone, so just the first line of the report
    // may change.
    PrinterRig other(1, true, true, 32);
    TempPrinter second(&other.analyzer());
    std::string secondText;
    EXPECT_TRUE(second.outputTALog(secondText, {}));
    // "SENSOR_TYPE:32" with its line feed has 15 characters. This pins the raw start of the
    // report, separator included.
    EXPECT_EQ(secondText.substr(0, 15), "SENSOR_TYPE:32\n");
    Lines expected = kConfigLines;
    expected[0] = "SENSOR_TYPE:32";
    EXPECT_EQ(linesOf(secondText), expected);
}

TEST(ConfigReport, RulesPrintGlobalFirstThenTheOthersInOrder)
{
    // The block of a full-frame rule is headed "global" whatever the rule is called, so the name
    // "whole" must not appear in the output.
    const MeasureRule global = rule(1, "whole", kFullFrame);
    // A further full-frame rule is left out of the report. Its different object parameters, 40
    // degC, 1 m and emissivity 1, would give it away if it were used in place of the first.
    const MeasureRule secondGlobal = rule(1, "again", {{0, 0}, {9, 9}}, objectParameters(40, 1, 65536));
    const MeasureRule box = rule(4, "box", kBox, objectParameters(30, 2, 32768));
    struct Case {
        const char* what;
        std::vector<MeasureRule> rules;
        Lines expected;
    };
    const Case cases[] = {
        {"two full-frame rules and a rectangle", {global, secondGlobal, box},
         concat({kConfigLines, blockLines("global", kFrameAt20), blockLines("box", kBoxAt30)})},
        {"a rectangle listed before the full-frame rule", {box, global},
         concat({kConfigLines, blockLines("global", kFrameAt20), blockLines("box", kBoxAt30)})},
        {"no full-frame rule", {box}, concat({kConfigLines, blockLines("box", kBoxAt30)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, because printing leaves the last rule's object parameters set
        // in the analyzer.
        PrinterRig rig;
        TempPrinter printer(&rig.analyzer());
        std::string text;
        EXPECT_TRUE(printer.outputTALog(text, c.rules));
        EXPECT_EQ(linesOf(text), c.expected);

        // The object parameters of the last printed rule, the rectangle, stay set.
        expectObjectHeld(rig.analyzer(), box.expertConfig);
    }
}

// A rule that yields no region still gets its block, with its own object parameters and zeros for
// the measured values, and the call succeeds.
TEST(ConfigReport, RuleWithoutRegionPrintsZerosAndLogsNothing)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    const std::vector<MeasureRule> rules = {
        rule(9, "odd", kBox, objectParameters(20, 5, 62259)),
        rule(2, "nopoint", {}, objectParameters(20, 5, 62259)),  // a point rule needs one point
    };
    // 62259 / 65536 is 0.949997, yet 0.950000 is expected, so the emissivity is rounded before its
    // six decimals are printed.
    const Block zeros = {"20.000000", "5.000000", "0.950000", 0, 0, 0, "0.000000", 0, 0, 0, "0.000000"};

    // Created after the rig, so records from setting up the analyzer do not count.
    LogCapture log;
    // Cleared first, since an error left by an earlier test would otherwise spoil the check for
    // zero at the end.
    LastError::code = 0;
    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, rules));
    EXPECT_EQ(linesOf(text), concat({kConfigLines, blockLines("odd", zeros), blockLines("nopoint", zeros)}));
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(LastError::code, 0u);
}

TEST(ConfigReport, FailedMeasurementPrintsZerosAfterAWarningWithoutPrefix)
{
    PrinterRig rig(1, /*withFrame=*/false);
    TempPrinter printer(&rig.analyzer());
    const Block zeros = {"20.000000", "5.000000", "0.950000", 0, 0, 0, "0.000000", 0, 0, 0, "0.000000"};

    LogCapture log;
    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, {spotRule()}));
    EXPECT_EQ(linesOf(text), concat({kConfigLines, blockLines("spot", zeros)}));

    const auto mine = log.from("TavixTA.cpp");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].level, "WARN");
    EXPECT_EQ(mine[0].message, "Measure failed.");
}

TEST(ConfigReport, PointRuleAtTwentyFiveDegreesPrintsTwoHundredFiftyThousand)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, {spotRule()}));
    const Block spot = {"20.000000", "5.000000", "0.950000", 9000, 100, 50, "250000.000000",
                        9000,        100,        50,         "250000.000000"};
    EXPECT_EQ(linesOf(text), concat({kConfigLines, blockLines("spot", spot)}));
}

TEST(ConfigReport, ReportIsAppendedAndTwiceGivesItTwice)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    const std::vector<MeasureRule> rules = {rule(1, "whole", kFullFrame)};
    const Lines once = concat({kConfigLines, blockLines("global", kFrameAt20)});

    // The text already present ends in a line feed, so the report's first line stays a line of its
    // own when it is appended.
    std::string text = "host says\n";
    EXPECT_TRUE(printer.outputTALog(text, rules));
    EXPECT_TRUE(printer.outputTALog(text, rules));
    // The second run must match the first, so nothing a report leaves behind in the analyzer may
    // show in the next one.
    EXPECT_EQ(linesOf(text), concat({{"host says"}, once, once}));
}

TEST(ConfigReport, HumidityLineIsPercentTimesOneHundredThousand)
{
    const struct {
        uint8_t humidity;
        // 45 * 100000 = 4500000. The other two cases are the ends of the percent range, where zero
        // must print as a plain 0.
        const char* line;
    } cases[] = {{45, "RHUM:4500000"}, {0, "RHUM:0"}, {100, "RHUM:10000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PrinterRig rig;
        MeasureModelParameters state = cameraState();
        state.humidity = c.humidity;
        ASSERT_TRUE(rig.analyzer().setModelConfig(state));
        TempPrinter printer(&rig.analyzer());
        std::string text;
        ASSERT_TRUE(printer.outputTALog(text, {}));
        // Humidity is the last of the twelve lines. With at(), a report that is too short throws
        // instead of reading past the end.
        EXPECT_EQ(linesOf(text).at(11), c.line);
    }
}

TEST(ConfigReport, RefusedEmissivityKeepsTheFormerObjectParameters)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    const MeasureRule first = rule(4, "first", kBox, objectParameters(20, 5, 62259));
    // 70000 / 65536 is above 1, so the analyzer refuses the whole set of object parameters,
    // including the valid 30 degC and 2 m.
    const MeasureRule refused = rule(4, "refused", kBox, objectParameters(30, 2, 70000));  // 1.068

    LogCapture log;
    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, {first, refused}));
    // The measurement that follows the refusal succeeds, yet the code of the refusal must still be
    // readable after the call.
    EXPECT_EQ(TavixTA::lastError(), 0x50CAu);
    const auto records = log.records();
    // Exactly one record for both rules: the refusal is logged once and the measurement after it
    // adds nothing.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, "ERROR");
    EXPECT_EQ(records[0].message, "[0x00050CA] Emissivity set failed.");

    // The reflected temperature is the one the calculator still holds; the
    // distance and emissivity are the rule's, the emissivity capped at 1.
    const Block kept = {"20.000000", "2.000000", "1.000000", 9000, 100, 50, "250000.000000",
                        7000,        200,        60,         "-125000.000000"};
    const Block firstBlock = {"20.000000", "5.000000", "0.950000", 9000, 100, 50, "250000.000000",
                              7000,        200,        60,         "-125000.000000"};
    EXPECT_EQ(linesOf(text), concat({kConfigLines, blockLines("first", firstBlock), blockLines("refused", kept)}));

    // Although the refused rule's block shows its own distance, the analyzer keeps all three
    // values of the first rule.
    expectObjectHeld(rig.analyzer(), first.expertConfig);
}

TEST(ConfigReport, UnreadableConfigurationPrintsZerosWithPrefixedWarnings)
{
    // Too small for the library: the calculator has no handle, so every
    // configuration value fails with 0x5003.
    TempAnalyzer analyzer(cameraParameters(), mResolution{16, 16});
    TempPrinter printer(&analyzer);

    LogCapture log;
    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, {}));
    // All twelve lines are still written, each with a plain 0, so a reader of the report finds the
    // usual layout.
    EXPECT_EQ(linesOf(text), (Lines{"SENSOR_TYPE:0", "IMAGE_WIDTH:0", "IMAGE_HEIGHT:0", "SSEFlag:0", "DTCFlag:0",
                                    "OPTCTransmit:0", "OPTCTemp:0", "InterParamBaseGray:0", "CAV:0", "LensTemp:0",
                                    "ENV:0", "RHUM:0"}));

    std::vector<std::string> warnings;
    for (const auto& r : log.from("TavixTA.cpp")) {
        EXPECT_EQ(r.level, "WARN");
        warnings.push_back(r.message);
    }
    // Ten warnings for twelve lines: InterParamBaseGray and RHUM print their zero without one. The
    // order follows the lines of the report.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "[0x0005003] Get SENSOR_TYPE failed.", "[0x0005003] Get IMAGE_WIDTH failed.",
                            "[0x0005003] Get IMAGE_HEIGHT failed.", "[0x0005003] Get SSEFlag failed.",
                            "[0x0005003] Get DTCFlag failed.", "[0x0005003] Get OPTCTransmit failed.",
                            "[0x0005003] Get OPTCTemp failed.", "[0x0005003] Get CAV failed.",
                            "[0x0005003] Get LensTemp failed.", "[0x0005003] Get ENV failed.",
                        }));
}

TEST(ConfigReport, PrinterWithoutAnalyzerFailsAndTouchesNothing)
{
    TempPrinter printer(nullptr);
    // Existing content shows whether a failing call clears or extends the text, which an empty
    // string would leave partly open.
    std::string text = "kept";
    EXPECT_FALSE(printer.outputTALog(text, {rule(1, "whole", kFullFrame)}));
    EXPECT_EQ(text, "kept");

    EXPECT_FALSE(printer.outputMTLog(text, rule(1, "whole", kFullFrame)));
    EXPECT_EQ(text, "kept");

    TempPrinter::MTLogParams params;
    // Values unlike the ones a report would use, so that a write to the parameters before the
    // early return is noticed.
    params.sensorType = 77;
    params.humidity = 1.5f;
    EXPECT_FALSE(printer.getMTLogParams(params, rule(1, "whole", kFullFrame)));
    EXPECT_EQ(params.sensorType, 77u);
    EXPECT_EQ(params.humidity, 1.5f);
}

TEST(ConfigReport, AssignedPrinterReportsOnTheOtherAnalyzer)
{
    PrinterRig rig;
    // Starts without an analyzer, so a full report can come only from the pointer taken over by
    // the assignment.
    TempPrinter printer(nullptr);
    printer = TempPrinter(&rig.analyzer());
    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, {}));
    EXPECT_EQ(linesOf(text), kConfigLines);
}

// A locale whose decimal separator is a comma, built for the test: the
// host machine need not have one installed.
bool useCommaLocale(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir);
    // Both output streams are discarded to keep the tool's messages out of the test log. The path
    // is quoted in case the temporary directory contains spaces.
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) > 1) {  // 1 means warnings only
        return false;
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
    // LOCPATH has to be set before this call, as the C library looks there for the locale just
    // built.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        return false;
    }
    // Formatting through streams follows the C++ global locale, so that is switched too.
    // Constructing a named locale throws if it cannot be loaded.
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

TEST(ConfigReport, FixedNumbersUseAPointWhateverTheHostLocale)
{
    // The analyzer is built before the locale changes, so only the printing runs under the decimal
    // comma.
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    // The process id keeps test processes running side by side from sharing or deleting each
    // other's locale directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavix_locale_" + std::to_string(::getpid()));
    const bool comma = useCommaLocale(dir);
    if (!comma) {
        // The C locale may already be switched when a later step fails, and GTEST_SKIP returns at
        // once, so the clean-up has to come first.
        std::setlocale(LC_ALL, "C");
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    }
    char probe[16];
    // Proves that the comma is in force. Otherwise the report could show points simply because the
    // switch had no effect.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5");  // the host's own printing does use the comma

    std::string text;
    EXPECT_TRUE(printer.outputTALog(text, {rule(1, "whole", kFullFrame)}));
    // The locale belongs to the whole process, so it is put back before the report is compared and
    // before other tests run. The non-fatal check above cannot skip this.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(linesOf(text), concat({kConfigLines, blockLines("global", kFrameAt20)}));
}

}  // namespace
}  // namespace printer_test
