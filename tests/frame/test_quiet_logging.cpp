#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/ErrorCodes.h"
#include "frame/LastError.h"

namespace fs = std::filesystem;

namespace TavixSDK {
namespace {

// Nothing in this executable configures logging: failures must stay silent
// and leave no file behind (the working directory is an empty one of ours).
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

    std::string stray;
    for (const auto& entry : fs::recursive_directory_iterator(fs::current_path())) {
        stray += entry.path().string() + "\n";
    }
    EXPECT_EQ(stray, "") << "working directory " << fs::current_path();
}

}  // namespace
}  // namespace TavixSDK
