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

#include <filesystem>
#include <string>

#include <TavixSDK/TavixTA.h>

#include "tests/support/LogCapture.h"

namespace apitest {

using tavix_test::LogRecord;

class LogCapture : public tavix_test::LogCapture {
public:
    LogCapture() : tavix_test::LogCapture(path()) {}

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
};

}  // namespace apitest
