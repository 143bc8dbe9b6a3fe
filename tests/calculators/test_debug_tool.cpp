// The debug-dump writer: its files, line format and number format.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/DebugTool.h"
#include "tests/calculators/CalcRig.h"
#include "tests/support/ScratchDirectory.h"

namespace tavix_calc_test {
namespace {

namespace fs = std::filesystem;

// Opened in binary mode so that line endings arrive untranslated. A file that is missing or cannot
// be opened reads as an empty string, so absence has to be tested with fs::exists.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs each test in an empty working directory of its own.
class DebugToolTest : public tavix_test::InScratchDirectory<> {
protected:
    DebugToolTest() : tavix_test::InScratchDirectory<>("tavix_debug") {}
};

// The raw values are chosen to print evenly: 204800 / 8192 = 25, 245760 / 8192 = 30 and 8192 /
// 8192 = 1. With an empty vector the state has no additional lines block at all.
MeasureModelParameters dumpedState(const std::vector<uint8_t>& lines)
{
    MeasureModelParameters m;
    m.ambientTemperature = 204800;
    m.humidity = 50;
    m.opticalTemperature = 245760;
    m.opticalTransmittance = 8192;
    if (!lines.empty()) m.additionalLines = blockOf(lines);
    return m;
}

// The exact text for dumpedState with the gray and rate fields left at their defaults, so both
// have to change together.
const char* const kSevenLines =
    "Env temp: 25.000000\nHumidity: 50\nOptical temp: 30.000000\nOptical transmittance: 1.000000\n"
    "Base Gray: 0\nReviseRate1: 0\nReviseRate2: 0\n";

TEST_F(DebugToolTest, CreationMakesTheDirectory)
{
    DebugTool tool;
    EXPECT_EQ(tool.directory(), "./TempDebugInfo");
    EXPECT_TRUE(fs::is_directory(dir() / "TempDebugInfo"));
    DebugTool again;  // an existing directory is fine
    again.appendText("x", "a.txt");
    EXPECT_EQ(readFile(file("a.txt")), "x\n");
}

// The two files behave differently over repeated dumps: the parameter text grows by seven lines
// each time, while the binary file holds only the latest block.
TEST_F(DebugToolTest, ModelConfigDumpsSevenLinesAndTheAdditionalLines)
{
    DebugTool tool;
    const std::vector<uint8_t> first = {1, 2, 3, 4, 5, 0, 255};
    tool.dumpModelConfig(dumpedState(first));
    EXPECT_EQ(readFile(file("TempParam.txt")), kSevenLines);
    EXPECT_EQ(readFile(file("AddLines.bin")), std::string(first.begin(), first.end()));

    MeasureModelParameters second = dumpedState({9, 8});
    second.baseGray = -3438;
    second.reviseRate1 = 12;
    second.reviseRate2 = -7;
    tool.dumpModelConfig(second);
    EXPECT_EQ(readFile(file("TempParam.txt")), std::string(kSevenLines) +
                                                   "Env temp: 25.000000\nHumidity: 50\nOptical temp: 30.000000\n"
                                                   "Optical transmittance: 1.000000\nBase Gray: -3438\n"
                                                   "ReviseRate1: 12\nReviseRate2: -7\n");
    // The second block is shorter than the first, so leftover bytes of the old one would be
    // noticed. The explicit length 2 makes the comparison independent of string termination.
    EXPECT_EQ(readFile(file("AddLines.bin")), std::string("\x09\x08", 2));  // replaced

    // Without a block the lines are still written and the block file stays.
    tool.dumpModelConfig(dumpedState({}));
    EXPECT_EQ(readFile(file("AddLines.bin")), std::string("\x09\x08", 2));
    const std::string all = readFile(file("TempParam.txt"));
    // Three dumps of seven lines each make 21, which proves that the dump without a block still
    // wrote its text.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 21);
    EXPECT_EQ(all.find('\r'), std::string::npos);
}

TEST_F(DebugToolTest, EnvironmentLinesAndNumberFormat)
{
    DebugTool tool;
    MeasureModelParameters m;
    m.ambientTemperature = -1;
    m.humidity = 255;
    // -2237644 / 8192 is -273.1499023, printed with six decimals as -273.149902. The ambient value
    // of -1 checks that a small negative number keeps its sign.
    m.opticalTemperature = -2237644;
    m.opticalTransmittance = 4096;
    tool.dumpEnvironment(m, "env.txt");
    EXPECT_EQ(readFile(file("env.txt")),
              "Env temp: -0.000122\nHumidity: 255\nOptical temp: -273.149902\nOptical transmittance: 0.500000\n");

    // 41 / 8192 = 0.00500488 must round up to 0.005005. The largest int32_t prints as
    // 262144.000000, because it becomes 2^31 when converted to float.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0.000000"},          {1, "0.000122"},          {-1, "-0.000122"},      {41, "0.005005"},
        {204800, "25.000000"},    {2147483647, "262144.000000"}, {-2147483647 - 1, "-262144.000000"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(DebugTool::fixedText(value), expected) << value;
    // The same digits as "%f" over a spread of values.
    for (int64_t v = -3000000; v <= 3000000; v += 7919) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(static_cast<float>(v) * (1.0f / 8192.0f)));
        ASSERT_EQ(DebugTool::fixedText(static_cast<int32_t>(v)), buffer) << v;
    }
}

// Writes a dump while the process uses a decimal comma and expects the same text as under the C
// locale.
TEST_F(DebugToolTest, NumbersIgnoreTheHostLocale)
{
    const char* name = "de_DE.UTF-8";
    if (std::setlocale(LC_ALL, name) == nullptr) {
        // Build the locale for this test when the system has none.
        const fs::path locales = dir() / "locales";
        fs::create_directories(locales);
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + (locales / name).string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", locales.c_str(), 1);
        }
        // A failed setlocale leaves the current locale unchanged, so before skipping only LOCPATH
        // needs to be undone.
        if (std::setlocale(LC_ALL, name) == nullptr) {
            ::unsetenv("LOCPATH");
            GTEST_SKIP() << "no locale with a decimal comma";
        }
    }
    char buffer[32];
    // Taken while the locale is active, because the check further down runs after the switch back
    // to C.
    std::snprintf(buffer, sizeof buffer, "%f", 25.0);
    const std::string hostText = buffer;
    DebugTool tool;
    tool.dumpModelConfig(dumpedState({1}));
    // The locale belongs to the whole process, so it is reset as soon as the dump is written;
    // otherwise later tests would format numbers with a comma.
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    EXPECT_EQ(hostText, "25,000000");  // the locale really writes a comma
    EXPECT_EQ(readFile(file("TempParam.txt")), kSevenLines);
}

// An empty name sends text to param.txt, but for binary data it means that nothing is written. A
// null pointer or a zero size must not even create an empty file.
TEST_F(DebugToolTest, DefaultFileAndIgnoredBlocks)
{
    DebugTool tool;
    tool.appendText("first", "");
    tool.appendText("second", "");
    EXPECT_EQ(readFile(file("param.txt")), "first\nsecond\n");

    const uint8_t bytes[2] = {7, 7};
    tool.writeBinary(nullptr, 2, "a.bin");
    tool.writeBinary(bytes, 0, "b.bin");
    tool.writeBinary(bytes, 2, "");
    EXPECT_FALSE(fs::exists(file("a.bin")));
    EXPECT_FALSE(fs::exists(file("b.bin")));
    tool.writeBinary(bytes, 2, "c.bin");
    EXPECT_EQ(readFile(file("c.bin")), std::string("\x07\x07", 2));
}

TEST_F(DebugToolTest, MissingDirectoryWritesNothing)
{
    DebugTool tool;
    // Removed after construction, since the constructor creates the directory. The dump must
    // neither fail nor create it again.
    fs::remove_all(dir() / "TempDebugInfo");
    tool.dumpModelConfig(dumpedState({1, 2}));  // nothing to write into, nothing fails
    EXPECT_FALSE(fs::exists(dir() / "TempDebugInfo"));
}

}  // namespace
}  // namespace tavix_calc_test
