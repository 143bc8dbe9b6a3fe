#pragma once
// Records the library writes to its log file, read back and parsed.
//
//   tavix_test::LogCapture log(file, 0xF);  // levels Error, Warning, Info, Debug to file
//   ...
//   const auto records = log.records();     // written since construction
//   EXPECT_EQ(records[0].message, "[0x0005003] Lib is not initialized.");
//
// The test folders' own captures (per process, per test) build on this one.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <TavixSDK/TavixTA.h>

namespace tavix_test {

struct LogRecord {
    std::string level;     // "ERROR", "WARN", ...
    std::string file;      // base name of the source file the record names
    int line = 0;
    std::string function;  // full signature
    std::string message;   // the text after the signature
};

// "<time> <LEVEL> TavixSDK [<thread>] [<file>:<line>/<signature>] <message>";
// a template's signature holds brackets of its own. A line of another shape
// gives a record whose level and file are empty and whose message is the
// whole line.
inline LogRecord parseLogRecord(const std::string& line)
{
    LogRecord r;
    r.message = line;
    const size_t levelAt = line.find(' ');
    if (levelAt == std::string::npos) return r;
    const size_t levelEnd = line.find(' ', levelAt + 1);
    if (levelEnd == std::string::npos) return r;
    const size_t site = line.find("] [", levelEnd);
    if (site == std::string::npos) return r;
    const size_t colon = line.find(':', site + 3);
    const size_t slash = colon == std::string::npos ? colon : line.find('/', colon);
    if (slash == std::string::npos) return r;
    size_t close = slash;
    for (int depth = 1; close < line.size(); ++close) {
        if (line[close] == '[') ++depth;
        if (line[close] == ']' && --depth == 0) break;
    }
    if (close + 1 >= line.size() || line[close + 1] != ' ') return r;
    const std::string number = line.substr(colon + 1, slash - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return r;
    r.level = line.substr(levelAt + 1, levelEnd - levelAt - 1);
    r.file = line.substr(site + 3, colon - site - 3);
    r.line = std::stoi(number);
    r.function = line.substr(slash + 1, close - slash - 1);
    r.message = line.substr(close + 2);
    return r;
}

class LogCapture {
public:
    // Sends the library's records of the given levels (VerboseLevel bits)
    // to file and reads those written from here on; the level is set back
    // to none at the end.
    LogCapture(const std::filesystem::path& file, int levels) : file_(file), restoreLevel_(true)
    {
        TavixSDK::TavixTA::setLogLevel(static_cast<TavixSDK::VerboseLevel>(levels));
        TavixSDK::TavixTA::setOutputFilePath(file_.string());
        start_ = next_ = sizeOf(file_);
    }
    // Reads what is written to file from here on, where the log already goes.
    explicit LogCapture(const std::filesystem::path& file) : file_(file), start_(sizeOf(file)), next_(start_) {}
    ~LogCapture()
    {
        if (restoreLevel_) TavixSDK::TavixTA::setLogLevel(static_cast<TavixSDK::VerboseLevel>(0));
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Records written since construction, in order.
    std::vector<LogRecord> records() const
    {
        uint64_t end = 0;
        return recordsFrom(start_, end);
    }

    // Records written since the previous take() (or construction).
    std::vector<LogRecord> take()
    {
        return recordsFrom(next_, next_);
    }

    // Only the records since construction that name the given source file.
    std::vector<LogRecord> from(const std::string& source) const
    {
        std::vector<LogRecord> found;
        for (LogRecord& r : records()) {
            if (r.file == source) found.push_back(std::move(r));
        }
        return found;
    }

    // "<LEVEL> <message>" of each record since construction, for compact comparisons.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const LogRecord& r : records()) out.push_back(r.level + " " + r.message);
        return out;
    }

    const std::filesystem::path& file() const { return file_; }

private:
    static uint64_t sizeOf(const std::filesystem::path& file)
    {
        std::error_code ec;
        const auto n = std::filesystem::file_size(file, ec);
        return ec ? 0 : n;
    }

    // The records from byte offset on; end becomes the offset after the last one read.
    std::vector<LogRecord> recordsFrom(uint64_t offset, uint64_t& end) const
    {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        std::vector<LogRecord> out;
        end = offset;
        for (std::string line; std::getline(in, line);) {
            end += line.size() + (in.eof() ? 0 : 1);
            out.push_back(parseLogRecord(line));
        }
        return out;
    }

    std::filesystem::path file_;
    bool restoreLevel_ = false;
    uint64_t start_ = 0;
    uint64_t next_ = 0;
};

// The one record a failing call writes, checked whole; returns it (an empty
// record after a failure when there was not exactly one).
inline LogRecord expectOneRecord(const std::vector<LogRecord>& records, const std::string& level,
                                 const std::string& file, const std::string& message)
{
    EXPECT_EQ(records.size(), 1u) << message;
    if (records.size() != 1) return LogRecord{};
    EXPECT_EQ(records[0].level, level);
    EXPECT_EQ(records[0].file, file);
    EXPECT_EQ(records[0].message, message);
    return records[0];
}

}  // namespace tavix_test
