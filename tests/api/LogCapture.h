#pragma once
// Log records written during a scope, read back from the log file.
//
//   LogCapture log;
//   matrix.temp(t, {9, 9});
//   ASSERT_EQ(log.records().size(), 1u);
//   EXPECT_EQ(log.records()[0].message, "[0x0000057] Input pos is outside.");
//
// The first capture of a process points the library's log at a file of its
// own (levels Warning and Error) and keeps it there.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TavixTA.h"

namespace apitest {

struct LogRecord {
    std::string level;     // "ERROR", "WARN", ...
    std::string file;      // source name the record shows
    int line = 0;
    std::string function;  // full signature
    std::string message;
};

class LogCapture {
public:
    LogCapture() : start_(fileSize()) {}

    // Records appended since construction, in order; a line that does not
    // parse shows as a record whose level is empty and whose message is
    // the whole line.
    std::vector<LogRecord> records() const
    {
        std::ifstream in(path(), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(start_));
        std::vector<LogRecord> out;
        for (std::string line; std::getline(in, line);) out.push_back(parse(line));
        return out;
    }

    // Messages only, for compact comparisons.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const LogRecord& r : records()) out.push_back(r.level + " " + r.message);
        return out;
    }

    static const std::filesystem::path& path()
    {
        static const Setup setup;
        return setup.file;
    }

private:
    struct Setup {
        std::filesystem::path dir;
        std::filesystem::path file;
        Setup()
        {
            dir = std::filesystem::temp_directory_path() / ("tavix_api_log_" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            file = dir / "sdk.log";
            TavixSDK::TavixTA::setLogLevel(static_cast<TavixSDK::VerboseLevel>(0xC));
            TavixSDK::TavixTA::setOutputFilePath(file.string());
        }
        ~Setup()
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };

    static uint64_t fileSize()
    {
        std::error_code ec;
        const auto n = std::filesystem::file_size(path(), ec);
        return ec ? 0 : n;
    }

    // "%utcdt %level TavixSDK [%mythread] [%fbase:%line/%func] %msg"
    static LogRecord parse(const std::string& line)
    {
        LogRecord r;
        r.message = line;
        const size_t levelAt = line.find(' ');
        if (levelAt == std::string::npos) return r;
        const size_t levelEnd = line.find(' ', levelAt + 1);
        const size_t where = line.find("] [", levelEnd);
        if (levelEnd == std::string::npos || where == std::string::npos) return r;
        const size_t colon = line.find(':', where + 3);
        const size_t slash = colon == std::string::npos ? colon : line.find('/', colon);
        const size_t close = slash == std::string::npos ? slash : line.find("] ", slash);
        if (close == std::string::npos) return r;
        r.level = line.substr(levelAt + 1, levelEnd - levelAt - 1);
        r.file = line.substr(where + 3, colon - where - 3);
        r.line = std::stoi(line.substr(colon + 1, slash - colon - 1));
        r.function = line.substr(slash + 1, close - slash - 1);
        r.message = line.substr(close + 2);
        return r;
    }

    uint64_t start_;
};

}  // namespace apitest
