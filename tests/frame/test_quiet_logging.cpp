#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <TavixSDK/TavixTA.h>

#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Log.h"

namespace fs = std::filesystem;

namespace TavixSDK {
namespace {

std::string filesUnder(const fs::path& dir)
{
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        found += entry.path().string() + "\n";
    }
    return found;
}

// ctest runs every case in a process of its own, in an empty working
// directory of ours: nothing has configured logging before the case starts,
// and any stray file would show.
TEST(QuietBeforeConfiguration, FailuresWriteNothingAnywhere)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
    TAVIX_RAISE(ErrorCode::kMeasureFailed, ErrorText::kTemperatureMeasureFailed,
                ErrorText::kTemperatureMeasureFailedLog + std::to_string(-19));
    TAVIX_LOG_WARN(ErrorText::kMeasureFailedNote);
    TAVIX_LOG(LogLevel::Info, "info");
    TAVIX_LOG(LogLevel::Debug, "debug");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(LastError::code, 0x5001u);
    EXPECT_EQ(filesUnder(fs::current_path()), "") << "working directory " << fs::current_path();
}

// The first configuration call leaves every output off: a level alone,
// without a chosen output, still writes nowhere.
TEST(QuietBeforeConfiguration, LevelWithoutOutputWritesNowhere)
{
    TavixTA::setLogLevel(static_cast<VerboseLevel>(0x1F));
    el::Configurations* conf = defaultLoggerConfigurations();
    ASSERT_NE(conf, nullptr);
    for (el::Level level : {el::Level::Debug, el::Level::Info, el::Level::Warning, el::Level::Error}) {
        SCOPED_TRACE(static_cast<int>(level));
        EXPECT_EQ(conf->get(level, el::ConfigurationType::Enabled)->value(), "true");
        EXPECT_EQ(conf->get(level, el::ConfigurationType::ToFile)->value(), "false");
        EXPECT_EQ(conf->get(level, el::ConfigurationType::ToStandardOutput)->value(), "false");
        EXPECT_EQ(conf->get(level, el::ConfigurationType::Filename)->value(), "/dev/null");
        EXPECT_EQ(conf->get(level, el::ConfigurationType::MaxLogFileSize)->value(), "104857600");
    }

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    TAVIX_RAISE_MSG(ErrorCode::kRawInvalid, ErrorText::kRawInvalid);
    TAVIX_LOG_WARN(ErrorText::kMeasureFailedNote);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(filesUnder(fs::current_path()), "");
}

}  // namespace
}  // namespace TavixSDK
