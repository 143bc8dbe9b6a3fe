// GCC 12 with the sanitizers warns falsely inside the std::regex compiler.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <TavixSDK/TavixTA.h>

#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Log.h"

namespace fs = std::filesystem;

namespace TavixSDK {
namespace {

// Casts plain bits to the type setLogLevel takes, so tests can combine levels and also pass bits
// that enable nothing, such as 0x10.
VerboseLevel mask(uint32_t bits)
{
    return static_cast<VerboseLevel>(bits);
}

// A file that is missing or cannot be opened gives an empty list, not an error. The file is read
// through its own stream, so a record shows up here only once the logger has flushed it.
std::vector<std::string> readLines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Puts a backslash before each character with a meaning in a regex, so a message can be matched
// literally; [0x57] becomes \[0x57\]. In the replacement text, $& stands for the matched
// character.
std::string escapeRegex(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// One record: time, level word, thread, file:line/function, message.
const std::regex kRecord(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z) (ERROR|WARN|INFO|DEBUG) TavixSDK )"
                         R"(\[(0x[0-9A-F]+)\] \[([^:\]]+):(\d+)/(.+?)\] (.*)$)");

struct Record {
    std::string time, level, thread, file, function, message;
    int line = 0;
};

// The whole line has to match, so a record that was cut or mixed with another returns false and
// leaves the output unchanged. The match refers into text, and the fields are copied out of it, so
// the record stays usable after the line is gone.
bool parseRecord(const std::string& text, Record& record)
{
    std::smatch m;
    if (!std::regex_match(text, m, kRecord)) {
        return false;
    }
    record.time = m[1];
    record.level = m[2];
    record.thread = m[3];
    record.file = m[4];
    record.line = std::stoi(m[5]);
    record.function = m[6];
    record.message = m[7];
    return true;
}

// Gives each test an empty directory of its own and restores the process-wide state afterwards.
// The process id and the test name in the directory name keep parallel runs apart.
class LogSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("tavix_log_" + std::to_string(::getpid()) + "_" + info->name());
        // A process id can come round again, so a directory left by an earlier run is removed
        // first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        cwd_ = fs::current_path();
    }
    void TearDown() override
    {
        // The level mask belongs to the whole process; clearing it keeps later tests from logging
        // into the directory removed below.
        TavixTA::setLogLevel(mask(0));
        // A test may have made dir_ the working directory, so the process leaves it before it is
        // deleted.
        fs::current_path(cwd_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    fs::path cwd_;
};

TEST_F(LogSetup, RaisedFailuresAndNotesReadBackInTheRecordFormat)
{
    const fs::path file = dir_ / "sdk.log";
    TavixTA::setLogLevel(mask(0x1F));
    TavixTA::setOutputFilePath(file.string());

    struct Expected {
        int line;
        const char* level;
        std::string message;
    };
    std::vector<Expected> expected;
    // The time texts have a fixed width and run from year to millisecond, so comparing them as
    // strings compares the times. Each record must fall between this one and the one taken after
    // the last site.
    const std::string before = utcDateTimeText();
    // Each site is on the line it records.
    expected.push_back({__LINE__, "ERROR", "[0x0005003] Lib is not initialized."}); TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
    // The expected text has no space before Index because it is the log text; the message stored
    // in the record is a separate argument.
    expected.push_back({__LINE__, "ERROR", "[0x0005003] Get config failed.Index: 99"}); TAVIX_RAISE(ErrorCode::kLibNotInitialized, std::string(ErrorText::kGetConfigFailed) + std::to_string(99), std::string(ErrorText::kGetConfigFailedLog) + std::to_string(99));
    expected.push_back({__LINE__, "ERROR", "[0x0005003] Get config failed.Index: -1"}); TAVIX_RAISE(ErrorCode::kLibNotInitialized, std::string(ErrorText::kGetConfigFailed) + std::to_string(-1), std::string(ErrorText::kGetConfigFailedLog) + std::to_string(-1));
    expected.push_back({__LINE__, "ERROR", "[0x0000057] Temp param set failed."}); TAVIX_RAISE(ErrorCode::kInvalidParameter, "", ErrorText::kTempParamSetFailed);
    expected.push_back({__LINE__, "ERROR", "[0x0005001] Temperature measure failed. MT code:-19"}); TAVIX_RAISE(ErrorCode::kMeasureFailed, ErrorText::kTemperatureMeasureFailed, ErrorText::kTemperatureMeasureFailedLog + std::to_string(-19));
    expected.push_back({__LINE__, "ERROR", "[0x0005001] Temperature measure failed. MT code:-19,0"}); TAVIX_RAISE(ErrorCode::kMeasureFailed, ErrorText::kTemperatureMeasureFailed, ErrorText::kTemperatureMeasureFailedLog + std::to_string(-19) + "," + std::to_string(0));
    expected.push_back({__LINE__, "WARN", "Temperature measure result is not reliable. MT status:-300"}); TAVIX_LOG_WARN(ErrorText::kResultNotReliable + std::to_string(-300));
    // No code is passed here. The prefix comes from the last error, still 0x5001 from the raise
    // above, as the plain warning in between does not change it. Moving this line past another
    // raise would change the expected text.
    expected.push_back({__LINE__, "WARN", "[0x0005001] Get MT config failed."}); TAVIX_LOG_WARN_WITH_CODE(ErrorText::kGetMTConfigFailed);
    expected.push_back({__LINE__, "ERROR", "[0x0005001] Calculate avg temperature failed."}); TAVIX_LOG_ERROR_WITH_CODE(ErrorText::kCalculateAvgFailed);
    // The code is passed and yet does not appear in the text, unlike with the other raise macros.
    expected.push_back({__LINE__, "ERROR", "Lib is not initialized."}); TAVIX_RAISE_NO_PREFIX(ErrorCode::kLibNotInitialized, "", ErrorText::kLibNotInitialized);
    expected.push_back({__LINE__, "ERROR", "[0x0000210] Unrecoverable error, please check raw and coordinate."}); TAVIX_RAISE(ErrorCode::kUnrecoverable, "", ErrorText::kUnrecoverable);
    expected.push_back({__LINE__, "INFO", "info note"}); TAVIX_LOG(LogLevel::Info, "info note");
    expected.push_back({__LINE__, "DEBUG", "debug note"}); TAVIX_LOG(LogLevel::Debug, "debug note");
    const std::string after = utcDateTimeText();

    const std::vector<std::string> lines = readLines(file);
    // Has to stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // Built for each record with its own level, line and message; the message is escaped
        // because its brackets and dots would otherwise act as regex syntax.
        const std::regex exact("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z " +
                               std::string(expected[i].level) + " TavixSDK \\[0x[0-9A-F]+\\] \\[test_logging\\.cpp:" +
                               std::to_string(expected[i].line) + "/.+\\] " + escapeRegex(expected[i].message) + "$");
        EXPECT_TRUE(std::regex_match(lines[i], exact));
        Record record;
        ASSERT_TRUE(parseRecord(lines[i], record));
        EXPECT_EQ(record.thread, threadIdText());
        // TestBody is the method that the gtest macro turns this test into.
        EXPECT_NE(record.function.find("TestBody"), std::string::npos);
        EXPECT_LE(before, record.time);
        EXPECT_LE(record.time, after);
    }
}

// Bit 0x04 stands for WARN and 0x08 for ERROR, while 0x03 covers DEBUG and INFO. Bits 0x10 and
// 0x20 enable nothing and do not disturb the others: 0x2C is 0x20 + 0x08 + 0x04 and gives WARN and
// ERROR.
TEST_F(LogSetup, LevelMaskEnablesExactlyItsLevels)
{
    struct Case {
        uint32_t bits;
        std::set<std::string> levels;
    };
    const Case cases[] = {
        {0x1F, {"DEBUG", "INFO", "WARN", "ERROR"}},
        {0x0F, {"DEBUG", "INFO", "WARN", "ERROR"}},
        {0x08, {"ERROR"}},
        {0x04, {"WARN"}},
        {0x03, {"DEBUG", "INFO"}},
        {0x18, {"ERROR"}},
        {0x10, {}},
        {0x20, {}},
        {0x00, {}},
        {0x2C, {"WARN", "ERROR"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // A new file for each case, because output is appended and records of an earlier case
        // would otherwise be counted again.
        const fs::path file = dir_ / ("levels" + std::to_string(n++) + ".log");
        TavixTA::setOutputFilePath(file.string());
        TavixTA::setLogLevel(mask(c.bits));
        TAVIX_LOG(LogLevel::Debug, "probe");
        TAVIX_LOG(LogLevel::Info, "probe");
        TAVIX_LOG(LogLevel::Warning, "probe");
        TAVIX_LOG(LogLevel::Error, "probe");
        std::set<std::string> seen;
        for (const std::string& line : readLines(file)) {
            Record record;
            ASSERT_TRUE(parseRecord(line, record)) << line;
            seen.insert(record.level);
        }
        EXPECT_EQ(seen, c.levels);
    }
}

TEST_F(LogSetup, EmptyPathMovesOutputToTheConsole)
{
    const fs::path file = dir_ / "before.log";
    TavixTA::setLogLevel(mask(0x8));
    TavixTA::setOutputFilePath(file.string());
    TAVIX_LOG(LogLevel::Error, "to the file");
    ASSERT_EQ(readLines(file).size(), 1u);

    TavixTA::setOutputFilePath("");
    ::testing::internal::CaptureStdout();
    // The level mask was set before the path changed and must survive the change, so this warning
    // is not printed.
    TAVIX_LOG(LogLevel::Warning, "warning stays off");
    TAVIX_RAISE_MSG(ErrorCode::kRawInvalid, ErrorText::kRawInvalid);
    // Capturing ends before the first check, so that a failure message reaches the real output.
    const std::string console = ::testing::internal::GetCapturedStdout();

    std::istringstream lines(console);
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);) {
        records.push_back(line);
    }
    ASSERT_EQ(records.size(), 1u) << console;
    Record record;
    ASSERT_TRUE(parseRecord(records[0], record)) << records[0];
    EXPECT_EQ(record.level, "ERROR");
    EXPECT_EQ(record.message, "[0x0005002] Raw is invalid.");
    EXPECT_EQ(readLines(file).size(), 1u);  // file output is closed
}

TEST_F(LogSetup, SecondPathMovesTheOutputAndExistingLogsGrow)
{
    const fs::path first = dir_ / "first.log";
    const fs::path second = dir_ / "second.log";
    {
        // The inner scope closes this stream, which puts the old line on disk before the logger
        // opens the same file.
        std::ofstream old(second);
        old << "kept from before\n";
    }
    TavixTA::setLogLevel(mask(0x8));
    TavixTA::setOutputFilePath(first.string());
    TAVIX_LOG(LogLevel::Error, "one");
    TavixTA::setOutputFilePath(second.string());
    TAVIX_LOG(LogLevel::Error, "two");

    const auto a = readLines(first);
    const auto b = readLines(second);
    ASSERT_EQ(a.size(), 1u);
    // The old line plus the new record; a logger that truncated on opening would leave one.
    ASSERT_EQ(b.size(), 2u);
    Record record;
    ASSERT_TRUE(parseRecord(a[0], record));
    EXPECT_EQ(record.message, "one");
    EXPECT_EQ(b[0], "kept from before");
    ASSERT_TRUE(parseRecord(b[1], record));
    EXPECT_EQ(record.message, "two");
}

TEST_F(LogSetup, RelativePathBecomesAbsoluteWithForwardSlashes)
{
    fs::current_path(dir_);
    // Read back from the system and not taken from dir_, because the working directory is reported
    // with symbolic links resolved and the stored names are built on that form.
    const std::string cwd = fs::current_path().string();
    struct Case {
        const char* given;
        std::string stored;
    };
    const Case cases[] = {
        {"logs\\sdk.log", cwd + "/logs/sdk.log"},
        {"sub/dir/a.log", cwd + "/sub/dir/a.log"},
        {"plain.log", cwd + "/plain.log"},
    };
    TavixTA::setLogLevel(mask(0x8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // The directories logs and sub/dir do not exist yet; the record read back below shows that
        // they get created.
        TavixTA::setOutputFilePath(c.given);
        el::Configurations* conf = defaultLoggerConfigurations();
        ASSERT_NE(conf, nullptr);
        EXPECT_EQ(conf->get(el::Level::Error, el::ConfigurationType::Filename)->value(), c.stored);
        TAVIX_LOG(LogLevel::Error, "here");
        EXPECT_EQ(readLines(c.stored).size(), 1u);
    }
}

TEST_F(LogSetup, PathTooLongForTheBufferChangesNothing)
{
    const fs::path file = dir_ / "kept.log";
    TavixTA::setLogLevel(mask(0x8));
    TavixTA::setOutputFilePath(file.string());
    // 5000 characters are over the 4095-byte limit even before the working directory is put in
    // front. The call reports nothing, so the next record must show that the earlier file is still
    // in use.
    TavixTA::setOutputFilePath(std::string(5000, 'a'));
    TAVIX_LOG(LogLevel::Error, "still here");
    EXPECT_EQ(readLines(file).size(), 1u);
}

TEST_F(LogSetup, FullLogFileIsEmptiedAndWrittenOn)
{
    // The size limit only bites if every record is flushed and checked right
    // after it is written; a smaller limit stands in for 100 MiB here.
    const fs::path file = dir_ / "rolling.log";
    TavixTA::setLogLevel(mask(0x8));
    TavixTA::setOutputFilePath(file.string());
    el::Configurations* conf = defaultLoggerConfigurations();
    ASSERT_NE(conf, nullptr);
    // 100 * 1024 * 1024 bytes, held by the configuration as text.
    ASSERT_EQ(conf->get(el::Level::Error, el::ConfigurationType::MaxLogFileSize)->value(), "104857600");
    conf->setGlobally(el::ConfigurationType::MaxLogFileSize, "2000");
    // Changing the configuration object is not enough by itself; the loggers take the new limit
    // when they are reconfigured.
    el::Loggers::reconfigureAllLoggers(*conf);

    uintmax_t largest = 0;
    bool emptied = false;
    for (int i = 0; i < 40; ++i) {
        TAVIX_LOG(LogLevel::Error, "record " + std::to_string(i));
        const uintmax_t now = fs::file_size(file);
        // The file grows with each record, so a size below the largest seen so far means it was
        // emptied. The flag stays set from then on.
        emptied = emptied || now < largest;
        largest = std::max(largest, now);
    }
    // The normal limit goes back before the checks, because a failing ASSERT leaves the test and
    // the small limit would stay for later tests.
    conf->setGlobally(el::ConfigurationType::MaxLogFileSize, kMaxLogFileSize);
    el::Loggers::reconfigureAllLoggers(*conf);

    EXPECT_TRUE(emptied);
    EXPECT_LT(largest, 2000u + 300u);  // never past the limit by more than one record
    const auto lines = readLines(file);
    ASSERT_FALSE(lines.empty());
    Record record;
    ASSERT_TRUE(parseRecord(lines.back(), record));
    EXPECT_EQ(record.message, "record 39");
    // Record 0 went with the emptied content, so the file now starts with a later record.
    ASSERT_TRUE(parseRecord(lines.front(), record));
    EXPECT_NE(record.message, "record 0");
}

TEST(NormalizeLogPath, ResolvesAndReplacesBackslashes)
{
    std::string out = "untouched";
    // An empty path resolves to the working directory itself and counts as success.
    ASSERT_TRUE(normalizeLogPath(out, ""));
    EXPECT_EQ(out, fs::current_path().string());

    ASSERT_TRUE(normalizeLogPath(out, "/abs\\dir\\x.log"));
    EXPECT_EQ(out, "/abs/dir/x.log");

    out = "untouched";
    // One slash and 4095 letters make 4096 bytes, and the terminating zero would be one too many.
    // On failure the output must keep its old value, which is why it is set to a known text just
    // before.
    EXPECT_FALSE(normalizeLogPath(out, "/" + std::string(4095, 'b')));  // 4096 bytes with no room for the end
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(normalizeLogPath(out, "/" + std::string(4094, 'b')));   // 4095 bytes fit
    EXPECT_EQ(out.size(), 4095u);
}

TEST(LogResolvers, UtcDateTimeFormatsMillisecondsToThreeDigits)
{
    // 2024-04-10T08:05:03Z in 100-ns ticks.
    const int64_t second = int64_t{1712736303} * 10000000;
    struct Case {
        int64_t ticks;
        const char* text;
    };
    const Case cases[] = {
        {second + 5000000, "2024-04-10T08:05:03.500Z"},
        {second + 120000, "2024-04-10T08:05:03.012Z"},
        {second + 70000, "2024-04-10T08:05:03.007Z"},
        {second + 9999999, "2024-04-10T08:05:03.999Z"},  // sub-millisecond ticks are dropped
        {second, "2024-04-10T08:05:03.000Z"},
        {0, "1970-01-01T00:00:00.000Z"},
    };
    // One millisecond is 10000 ticks, so 120000 ticks give 12 and print as 012. 9999999 ticks give
    // 999.9, which is cut to 999 and does not carry into the next second.
    for (const Case& c : cases) {
        EXPECT_EQ(utcDateTimeTextAt(c.ticks), c.text);
    }
    // The current time is not predictable, so just the shape of the text is checked.
    EXPECT_TRUE(std::regex_match(utcDateTimeText(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

TEST(LogResolvers, ThreadIdIsUpperCaseHexWithoutLeadingZeros)
{
    EXPECT_EQ(threadIdTextFor(26), "0x1A");
    EXPECT_EQ(threadIdTextFor(0), "0x0");
    EXPECT_EQ(threadIdTextFor(255), "0xFF");
    EXPECT_EQ(threadIdTextFor(0xFFFFFFFFu), "0xFFFFFFFF");
    // The id is the kernel's number for the calling thread, not a std::thread::id.
    EXPECT_EQ(threadIdText(), threadIdTextFor(static_cast<uint32_t>(::gettid())));
}

TEST_F(LogSetup, BothLoggersTakeTheConfiguration)
{
    TavixTA::setLogLevel(mask(0x8));
    ASSERT_TRUE(el::Loggers::hasLogger("default"));
    ASSERT_TRUE(el::Loggers::hasLogger("performance"));
    // With false, a missing logger is not registered on the spot, so the check below cannot pass
    // by creating one.
    el::Logger* performance = el::Loggers::getLogger("performance", false);
    ASSERT_NE(performance, nullptr);
    EXPECT_EQ(performance->configurations()->get(el::Level::Error, el::ConfigurationType::Format)->value(), kLogFormat);
    // Warnings have a format string of their own, so both have to be checked.
    EXPECT_EQ(performance->configurations()->get(el::Level::Warning, el::ConfigurationType::Format)->value(),
              kLogFormatWarning);
    EXPECT_EQ(performance->configurations()->get(el::Level::Error, el::ConfigurationType::Enabled)->value(), "true");
    EXPECT_EQ(performance->configurations()->get(el::Level::Info, el::ConfigurationType::Enabled)->value(), "false");
    EXPECT_EQ(performance->configurations()->get(el::Level::Error, el::ConfigurationType::MaxLogFileSize)->value(),
              "104857600");
}

TEST_F(LogSetup, RecordsFromManyThreadsStayWhole)
{
    const fs::path file = dir_ / "threads.log";
    TavixTA::setLogLevel(mask(0x8));
    TavixTA::setOutputFilePath(file.string());
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them; no lock is needed.
    std::vector<std::string> ids(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &ids] {
            ids[t] = threadIdText();
            for (int i = 0; i < kEach; ++i) {
                TAVIX_RAISE(ErrorCode::kMeasureFailed, ErrorText::kTemperatureMeasureFailed,
                            ErrorText::kTemperatureMeasureFailedLog + std::to_string(-i));
            }
        });
    }
    // Joining makes the ids and all records complete before they are read.
    for (auto& thread : threads) {
        thread.join();
    }
    const auto lines = readLines(file);
    // 4 * 100 = 400 lines. A lost record lowers the count, one broken in two raises it, and one
    // mixed into another fails the parse below.
    ASSERT_EQ(lines.size(), size_t{kThreads * kEach});
    std::set<std::string> threadsSeen;
    for (const std::string& line : lines) {
        Record record;
        ASSERT_TRUE(parseRecord(line, record)) << line;
        // Searching backwards from position 0 finds the text just at the start, so this is a
        // prefix check.
        EXPECT_EQ(record.message.rfind("[0x0005001] Temperature measure failed. MT code:", 0), 0u) << line;
        threadsSeen.insert(record.thread);
    }
    // Equality works both ways: each thread has written, and no garbled id has turned up.
    EXPECT_EQ(threadsSeen, std::set<std::string>(ids.begin(), ids.end()));
}

}  // namespace
}  // namespace TavixSDK
