// The measurement parameters that the plug-in report sends.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "tests/support/AnalyzerSeam.h"
#include "frame/LastError.h"
#include "tests/printer/PrinterRig.h"

namespace printer_test {
namespace {

// Checks the parameter block that getMTLogParams builds from an analyzer and a rule, before the
// plug-in gets it. Each test starts from a block filled with the byte 0xA5 and lets the printer
// write into it, so a skipped field shows the pattern instead of a chance value. The filled block
// is then compared field by field, or byte by byte where the call must fail. A configuration that
// cannot be read still gives a successful call, while a missing calculator makes it fail.
TempPrinter::MTLogParams marked()
{
    TempPrinter::MTLogParams p;
    std::memset(static_cast<void*>(&p), 0xA5, sizeof p);
    return p;
}

// Takes the four bytes at offset 28 straight from the object's storage; memcpy avoids reading them
// through a wrongly typed pointer.
uint32_t reservedWord(const TempPrinter::MTLogParams& p)
{
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&p) + 28, 4);
    return word;
}

void expectParams(const TempPrinter::MTLogParams& p, const LogParamValues& e)
{
    expectValues(valuesOf(p), e);
    EXPECT_EQ(reservedWord(p), 0xA5A5A5A5u);  // never written
}

TEST(LogParams, FloatCalculatorSendsThousandthsAndTheStoredReflectedTemperature)
{
    PrinterRig rig;
    ASSERT_TRUE(rig.analyzer().setExpertConfig(objectParameters(20, 5, 62259)));
    TempPrinter printer(&rig.analyzer());

    TempPrinter::MTLogParams p = marked();
    const MeasureRule r = rule(4, "box", {{0, 0}, {9, 9}}, objectParameters(30, 2, 32768));
    ASSERT_TRUE(printer.getMTLogParams(p, r));
    expectParams(p, cameraReportValues(0));

    // The rule's parameters were only converted, never set.
    expectObjectHeld(rig.analyzer(), MeasureExpertParameters{20 * 8192, 5u * 8192, 62259u});
}

TEST(LogParams, IntegerCalculatorDividesTheEnvironmentFurther)
{
    PrinterRig rig(5);
    ASSERT_TRUE(rig.analyzer().setExpertConfig(objectParameters(20, 5, 62259)));
    TempPrinter printer(&rig.analyzer());

    // The fixed-point library reports these a thousand times finer (and the
    // air temperature in 1/50 degC, the humidity in 1/100 %).
    TempPrinter::MTLogParams p = marked();
    ASSERT_TRUE(printer.getMTLogParams(p, rule(2, "spot", {{1, 1}}, objectParameters(30, 2, 32768))));
    expectParams(p, cameraReportValues(1));
}

TEST(LogParams, LensCalibrationValuesAreSentWhenEnabled)
{
    TempInitParameters init = cameraParameters();
    init.lensCalibEnabled = 1;
    init.opticalZoom = 1024;  // lens index 2
    // None of these equals the defaults 2500 and 50000, and no two are alike, so a fallback or a
    // mixed-up index would show.
    const uint32_t grays[4] = {1000, 2000, 3000, 4000};
    const int32_t ratios[4] = {90000, 91000, 92000, 93000};
    std::memcpy(init.lensGrays, grays, sizeof grays);
    std::memcpy(init.lensRatios, ratios, sizeof ratios);
    TempAnalyzer analyzer(init, mResolution{kWidth, kHeight});
    ASSERT_TRUE(analyzer.setModelConfig(cameraState()));
    TempPrinter printer(&analyzer);

    TempPrinter::MTLogParams p = marked();
    ASSERT_TRUE(printer.getMTLogParams(p, rule(2, "spot", {{1, 1}}, objectParameters(30, 2, 32768))));
    EXPECT_EQ(p.lensType, 2);
    EXPECT_EQ(p.sseFlag, 0);
    EXPECT_EQ(p.dtcFlag, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.lensGrays[i], grays[i]) << i;
        EXPECT_EQ(p.lensRatios[i], ratios[i]) << i;
    }
}

TEST(LogParams, UnreadableConfigurationGivesZerosWithPrefixedWarnings)
{
    TempAnalyzer analyzer(cameraParameters(5), mResolution{16, 16});  // no library handle
    TempPrinter printer(&analyzer);

    LogCapture log;
    TempPrinter::MTLogParams p = marked();
    ASSERT_TRUE(printer.getMTLogParams(p, rule(2, "spot", {{1, 1}}, objectParameters(30, 2, 32768))));
    // The reflected temperature is the stored one, still zero; distance and
    // emissivity come from the rule.
    expectParams(p, {1, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0,
                     {2500, 2500, 2500, 2500}, {50000, 50000, 50000, 50000}, 0.0f, 2.0f, 0.5f});

    const auto mine = log.from("TavixTA.cpp");
    // One warning for each key read: sensor type, compensation, drift
    // compensation, optical transmittance and temperature, air temperature,
    // humidity and lens type.
    ASSERT_EQ(mine.size(), 8u);
    for (const auto& r : mine) {
        EXPECT_EQ(r.level, "WARN");
        EXPECT_EQ(r.message, "[0x0005003] Get MT config failed.");
    }
}

TEST(LogParams, AnalyzerWithoutCalculatorFailsAndTouchesNothing)
{
    PrinterRig rig;
    seam::installCalculator(rig.analyzer(), nullptr);
    TempPrinter printer(&rig.analyzer());

    LogCapture log;
    // Cleared first, so that a code left by an earlier call cannot satisfy the check below.
    LastError::code = 0;
    TempPrinter::MTLogParams p = marked();
    EXPECT_FALSE(printer.getMTLogParams(p, rule(2, "spot", {{1, 1}})));
    const TempPrinter::MTLogParams untouched = marked();
    // Compares the whole block at once, so even one early write before the failure would be
    // noticed.
    EXPECT_EQ(std::memcmp(&p, &untouched, sizeof p), 0);
    EXPECT_EQ(LastError::code, 0x5003u);  // the analyzer's own check
    const auto records = log.records();
    // A single record means the printer adds no message of its own to the analyzer's.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "[0x0005003] Lib is not initialized.");

    std::string text = "kept";
    EXPECT_FALSE(printer.outputMTLog(text, rule(2, "spot", {{1, 1}})));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(printer.outputTALog(text, {rule(2, "spot", {{1, 1}})}));
    EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace printer_test
