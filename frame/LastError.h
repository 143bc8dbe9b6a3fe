#pragma once

#include <cstdint>
#include <string>

namespace TavixSDK {

// The calling thread's last failure. Nothing resets it: a successful
// operation leaves the previous failure in place.
// Defined inline so that every unit sees the constant initialisation of the
// code and reads it without going through a thread-local init wrapper.
struct LastError {
    static inline thread_local uint64_t code = 0;
    static inline thread_local std::string message;
};

// Stores the code and empties the message (sites without a record message).
void setLastError(uint64_t code);

// "[0x" + the code in upper-case hex, zero-filled to at least 7 digits + "]".
std::string formatErrorCode(uint64_t code);

// formatErrorCode of whatever the calling thread's record holds, plus a blank.
std::string currentErrorPrefix();

enum class LogLevel { Debug, Info, Warning, Error };
enum class LogPrefix { With, Without };

// Writes one record through the logger "default". File, line and function are
// the call site's: use the TAVIX_LOG_* macros rather than calling this.
void writeLog(LogLevel level, const char* file, int line, const char* function, const std::string& text);

// The one way a failure is raised: stores code and message into the calling
// thread's record, then logs at level Error the code prefix (unless Without)
// followed by logText. Use the TAVIX_RAISE* macros so the record names the
// call site.
void raiseError(const char* file, int line, const char* function, uint64_t code,
                const std::string& message, const std::string& logText, LogPrefix prefix);

}  // namespace TavixSDK

// The source name a log record shows. A unit whose records must name another
// file than its own (the calculators' records all name "Calculators.cpp")
// defines TAVIX_LOG_SOURCE before its first include.
#ifndef TAVIX_LOG_SOURCE
#define TAVIX_LOG_SOURCE __FILE__
#endif

// Record message and log text differ (or the message is empty: pass "").
// Numbers in a log text are appended with std::to_string, no blank before.
#define TAVIX_RAISE(code, message, logText)                                                       \
    ::TavixSDK::raiseError(TAVIX_LOG_SOURCE, __LINE__, __PRETTY_FUNCTION__, (code), (message), (logText), \
                           ::TavixSDK::LogPrefix::With)
// The log text is the record message.
#define TAVIX_RAISE_MSG(code, message)                                                              \
    ::TavixSDK::raiseError(TAVIX_LOG_SOURCE, __LINE__, __PRETTY_FUNCTION__, (code), (message), (message), \
                           ::TavixSDK::LogPrefix::With)
// The log record carries no code prefix.
#define TAVIX_RAISE_NO_PREFIX(code, message, logText)                                             \
    ::TavixSDK::raiseError(TAVIX_LOG_SOURCE, __LINE__, __PRETTY_FUNCTION__, (code), (message), (logText), \
                           ::TavixSDK::LogPrefix::Without)

// Log lines that record nothing.
#define TAVIX_LOG(level, text) ::TavixSDK::writeLog((level), TAVIX_LOG_SOURCE, __LINE__, __PRETTY_FUNCTION__, (text))
#define TAVIX_LOG_WARN(text) TAVIX_LOG(::TavixSDK::LogLevel::Warning, (text))
#define TAVIX_LOG_WARN_WITH_CODE(text) \
    TAVIX_LOG(::TavixSDK::LogLevel::Warning, ::TavixSDK::currentErrorPrefix() + (text))
#define TAVIX_LOG_ERROR_WITH_CODE(text) \
    TAVIX_LOG(::TavixSDK::LogLevel::Error, ::TavixSDK::currentErrorPrefix() + (text))
