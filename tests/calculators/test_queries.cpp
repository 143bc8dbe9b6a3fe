// Calibration version, configuration values and the core's debug printing.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/calculators/CalcRig.h"

namespace tavix_calc_test {
namespace {

// Checks how calculators read the calibration version, switch the core's print level and refuse
// unknown configuration keys. Blocks are built in memory with chosen version parts, in the float
// or the fixed-point layout, and handed to a calculator, which turns them into an mVersion. The
// parser is also run alone on plain texts, so a wrong field can be traced to either the block or
// the parsing. Refused calls are checked through LastError, a log record and the output left as it
// was.
std::vector<uint8_t> blockWithVersion(bool fixed, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    tavix_test::CalibBuilder builder = fixed ? tavix_test::CalibBuilder::integerLayout(camera::kIntegerVersion)
                                             : tavix_test::CalibBuilder::floatLayout(camera::kFloatVersion);
    camera::describe(builder, !fixed);
    builder.versionNumbers(a, b, c, d);
    return builder.bytes();
}

// The expected values run major, minor, revision, year, month, day. The fourth part given to the
// block has no place here, so its value is not checked.
bool sameVersion(const mVersion& v, std::array<int, 6> expected)
{
    return v.major == expected[0] && v.minor == expected[1] && v.revision == expected[2] && v.year == expected[3] &&
           v.month == expected[4] && v.day == expected[5];
}

// std::to_string shows each field as a number; streaming an 8-bit field would print a character
// instead.
std::string text(const mVersion& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision) + " " +
           std::to_string(v.year) + "/" + std::to_string(v.month) + "/" + std::to_string(v.day);
}

TEST(CalibVersion, ReadFromTheInstalledBlock)
{
    struct Case {
        const char* what;
        uint16_t parts[4];
        std::array<int, 6> expected;
    };
    const Case cases[] = {
        {"the camera's block", {1, 4, 2, 7}, {1, 4, 2, 24, 3, 15}},
        {"a block without version parts", {0, 0, 0, 0}, {1, 0, 0, 19, 12, 10}},
    };
    for (int32_t version : {1, 2, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << version << ": " << c.what);
            TempInitParameters p = cameraParameters(version);
            // The block layout has to match the calculator version, so isFixed picks it for both
            // the builder and the parameters.
            p.calibFile = blockOf(blockWithVersion(isFixed(version), c.parts[0], c.parts[1], c.parts[2], c.parts[3]));
            auto calc = make(p);
            mVersion v;
            ASSERT_TRUE(calc->calibFileVersion(v)) << LastError::message;
            EXPECT_TRUE(sameVersion(v, c.expected)) << text(v);
        }
    }
}

// A part of two digits shifts the fields: the text then holds no number
// where a field is read.
TEST(CalibVersion, TextWithoutNumbersAtTheFieldsFails)
{
    for (int32_t version : {1, 5}) {
        SCOPED_TRACE(version);
        TempInitParameters p = cameraParameters(version);
        p.calibFile = blockOf(blockWithVersion(isFixed(version), 10, 4, 2, 7));
        auto calc = make(p);
        mVersion v;
        // A value the block cannot produce, so that a partly parsed version written to the output
        // would show.
        v.major = 42;
        LogCapture log;
        resetLastError();
        EXPECT_FALSE(calc->calibFileVersion(v));
        EXPECT_EQ(LastError::code, 0x57u);
        EXPECT_EQ(LastError::message, "Calib file version get failed.");
        expectOneError(log, "[0x0000057] Calib file version get failed.");
        EXPECT_EQ(v.major, 42);  // untouched
    }
}

TEST(CalibVersion, ParseReadsFixedPositionsLikeTheStringToIntConversion)
{
    struct Case {
        const char* text;
        bool ok;
        std::array<int, 6> expected;
    };
    const Case cases[] = {
        {"V1.0.0.0 build191210", true, {1, 0, 0, 19, 12, 10}},
        {"V9.8.7.6 build991231", true, {9, 8, 7, 99, 12, 31}},
        {"V1.2.3.4 build 9-1+5", true, {1, 2, 3, 9, 255, 5}},  // blank and sign before the digits
        {"V1.2.3.4 build2403", false, {1, 2, 3, 24, 3, 0}},      // too short for the day
        {"V10.4.2.7 build240315", false, {1, 0, 0, 0, 40, 31}},  // shifted: no number at the minor
        {"V1.2.3.4 build+-0315", false, {1, 2, 3, 0, 3, 15}},
        {"", false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mVersion v;
        EXPECT_EQ(parseCalibVersion(c.text, v), c.ok);
        EXPECT_TRUE(sameVersion(v, c.expected)) << text(v);
        // The forms that return the version have no success flag: for a bad text they give the
        // same partly filled fields as the form with an output.
        EXPECT_TRUE(sameVersion(parseCalibVersion(c.text), c.expected));
        EXPECT_TRUE(sameVersion(parseCalibVersion(std::string(c.text)), c.expected));
    }
    mVersion v;
    EXPECT_FALSE(parseCalibVersion(nullptr, v));
}

TEST(CalculatorConfig, PrintLevelFollowsEnableAndDisable)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        auto calc = make(cameraParameters(version));
        // The capture starts after construction, so only the two switches are judged. Level 6 is
        // the state after construction and 1 the state with printing on.
        LogCapture log;
        resetLastError();
        EXPECT_EQ(configOf(calc.get(), mt_key::kDebugLevel), 6);
        calc->enableAlgorithmPrint();
        EXPECT_EQ(configOf(calc.get(), mt_key::kDebugLevel), 1);
        calc->disableAlgorithmPrint();
        EXPECT_EQ(configOf(calc.get(), mt_key::kDebugLevel), 6);
        EXPECT_EQ(LastError::code, 0u);
        expectNoRecord(log);
    }
    // Without a handle nothing happens, and nothing is recorded.
    auto none = make(cameraParameters(1), mResolution{0, 480});
    // Values no call here would set: both a new error and a reset to zero would be noticed.
    LastError::code = 0x1234;
    LastError::message = "earlier";
    none->enableAlgorithmPrint();
    none->disableAlgorithmPrint();
    EXPECT_EQ(LastError::code, 0x1234u);
    EXPECT_EQ(LastError::message, "earlier");
}

TEST(CalculatorConfig, RefusedKeysNameTheKey)
{
    for (int32_t version : {1, 2, 5}) {
        for (int32_t key : {0, 200, -1, 99}) {
            SCOPED_TRACE(testing::Message() << version << " key " << key);
            auto calc = make(cameraParameters(version));
            LogCapture log;
            int32_t value = 12345;
            EXPECT_FALSE(calc->getConfig(value, key));
            // The output keeps its old value, so a caller that ignores the result reads its own
            // number and not a configured one.
            EXPECT_EQ(value, 12345);
            EXPECT_EQ(LastError::code, ErrorCode::kLibNotInitialized);
            EXPECT_EQ(LastError::message, "Get config failed. Index: " + std::to_string(key));
            // The log text has no blank after "failed." while LastError::message has one, so the
            // two strings cannot share one constant.
            expectOneError(log, "[0x0005003] Get config failed.Index: " + std::to_string(key));
        }
    }
    // Each core refuses keys beyond its own table.
    auto fixed = make(cameraParameters(5));
    int32_t value = 0;
    // The first key past the fixed-point core's last one, which catches a bound that is off by
    // one.
    EXPECT_FALSE(fixed->getConfig(value, static_cast<int32_t>(mt_key::kLastFixedKey) + 1));
}

}  // namespace
}  // namespace tavix_calc_test
