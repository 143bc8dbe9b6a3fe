/*
 * Checks that each thread has its own last error, made of a code and a message, and how setting,
 * raising and logging affect it. The tests write it through setLastError or the raise macros and
 * read it from LastError or through TavixTA::lastError, which returns 32 bits. The record outlives
 * a test on the same thread, so each test that reads it writes it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <TavixSDK/TavixTA.h>

#include "frame/ErrorCodes.h"
#include "frame/LastError.h"

namespace TavixSDK {
namespace {

// Seven digits is a minimum and not a limit: 0x57 is padded to 0000057, while 0xABCDEF12 keeps its
// eight digits.
TEST(FormatErrorCode, ZeroFillsUpperCaseHexToSevenDigits)
{
    struct Case {
        uint64_t code;
        const char* text;
    };
    const Case cases[] = {
        {0x5003, "[0x0005003]"},   {0x57, "[0x0000057]"},       {0x50CC, "[0x00050CC]"},
        {0x210, "[0x0000210]"},    {0, "[0x0000000]"},          {0xABCDEF12, "[0xABCDEF12]"},
        {0xFFFFFFFFFFFFFFFFull, "[0xFFFFFFFFFFFFFFFF]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatErrorCode(c.code), c.text) << c.code;
    }
}

TEST(LastErrorRecord, FreshThreadReadsZeroWhileAnotherHoldsAFailure)
{
    setLastError(ErrorCode::kInvalidParameter);
    ASSERT_EQ(TavixTA::lastError(), 87u);

    // The start values differ from the expected ones, so a thread that never ran could not pass.
    uint64_t seenCode = 1;
    std::string seenMessage = "not run";
    uint32_t seenByInterface = 1;
    std::thread fresh([&] {
        seenCode = LastError::code;
        seenMessage = LastError::message;
        seenByInterface = TavixTA::lastError();
    });
    // The join must come before the reads, since the thread writes these locals without a lock.
    fresh.join();
    EXPECT_EQ(seenCode, 0u);
    EXPECT_EQ(seenMessage, "");
    EXPECT_EQ(seenByInterface, 0u);
    EXPECT_EQ(TavixTA::lastError(), 87u);
}

TEST(LastErrorRecord, FailureInAnotherThreadDoesNotReachThisOne)
{
    setLastError(ErrorCode::kRawInvalid);
    std::thread other([] { TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized); });
    other.join();
    EXPECT_EQ(LastError::code, ErrorCode::kRawInvalid);
}

TEST(LastErrorRecord, SuccessAfterFailureKeepsTheCode)
{
    TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
    // Successful interface calls only read.
    (void)TavixTA::version();
    (void)TavixTA::lastError();
    EXPECT_EQ(TavixTA::lastError(), 0x5003u);
    EXPECT_EQ(LastError::message, "Lib is not initialized.");
}

TEST(LastErrorRecord, SetLastErrorEmptiesTheMessage)
{
    TAVIX_RAISE_MSG(ErrorCode::kCloneLibFailed, ErrorText::kCloneLibFailed);
    ASSERT_EQ(LastError::message, "Clone lib failed.");
    // The code alone is given, so the old message has to go or it would describe another failure.
    setLastError(ErrorCode::kRegionInvalid);
    EXPECT_EQ(LastError::code, 0x50C9u);
    EXPECT_EQ(LastError::message, "");
}

TEST(LastErrorRecord, RaiseStoresCodeAndRecordMessageNotTheLogText)
{
    // The second argument goes to the record and the third to the log.
    TAVIX_RAISE(ErrorCode::kLibNotInitialized, std::string(ErrorText::kGetConfigFailed) + std::to_string(99),
                std::string(ErrorText::kGetConfigFailedLog) + std::to_string(99));
    EXPECT_EQ(LastError::code, 0x5003u);
    EXPECT_EQ(LastError::message, "Get config failed. Index: 99");

    // An empty record message must replace the earlier text, not leave it standing.
    TAVIX_RAISE(ErrorCode::kInvalidParameter, "", ErrorText::kTempParamSetFailed);
    EXPECT_EQ(LastError::code, 87u);
    EXPECT_EQ(LastError::message, "");
}

TEST(LastErrorRecord, OnlyTheLowThirtyTwoBitsReachTheHost)
{
    // The leading 1 lies above bit 31 and is cut off.
    setLastError(0x123456789ull);
    EXPECT_EQ(TavixTA::lastError(), 0x23456789u);
}

TEST(LastErrorRecord, NotesLeaveTheRecordAlone)
{
    TAVIX_RAISE_MSG(ErrorCode::kMeasureFailed, ErrorText::kTemperatureMeasureFailed);
    TAVIX_LOG_WARN(std::string(ErrorText::kResultNotReliable) + std::to_string(-300));
    TAVIX_LOG_WARN_WITH_CODE(ErrorText::kGetMTConfigFailed);
    TAVIX_LOG_ERROR_WITH_CODE(ErrorText::kCalculateAvgFailed);
    EXPECT_EQ(LastError::code, 0x5001u);
    EXPECT_EQ(LastError::message, "Temperature measure failed.");
}

}  // namespace
}  // namespace TavixSDK
