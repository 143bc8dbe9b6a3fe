#pragma once

// The only way into easylogging++: every translation unit that includes it
// must see the same ELPP_* switches, which the build also sets on the SDK
// objects. ELPP_NO_DEFAULT_LOG_FILE keeps the logging library from creating a
// file of its own at load; ELPP_THREAD_SAFE makes its locks real.
#ifndef ELPP_THREAD_SAFE
#define ELPP_THREAD_SAFE 1
#endif
#ifndef ELPP_NO_DEFAULT_LOG_FILE
#define ELPP_NO_DEFAULT_LOG_FILE 1
#endif
#ifndef ELPP_NO_CHECK_MACROS
#define ELPP_NO_CHECK_MACROS 1
#endif

#include <easylogging++.h>

#include <cstdint>
#include <string>

#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// Record format of every level but Warning, whose level word the logging
// library would spell "WARNING".
constexpr const char* kLogFormat = "%utcdt %level TavixSDK [%mythread] [%fbase:%line/%func] %msg";
constexpr const char* kLogFormatWarning = "%utcdt WARN TavixSDK [%mythread] [%fbase:%line/%func] %msg";
constexpr const char* kMaxLogFileSize = "104857600";
constexpr std::size_t kLogPathCapacity = 4096;  // bytes, terminator included

// The logging library's own reset leaves every level on and writes to the
// console and a default file; ours leaves everything off and writes nowhere.
void resetLogConfigurations(el::Configurations& configurations);

// One-time set-up; runs on the first configureLogLevel or configureLogOutput.
void initLogger();
void configureLogLevel(VerboseLevel mask);
void configureLogOutput(const std::string& path);

// Fills output with the absolute form of path ("" is the current directory),
// every backslash turned into "/". False (output untouched) when the path
// cannot be made absolute or its absolute form does not fit kLogPathCapacity.
bool normalizeLogPath(std::string& output, const std::string& path);

// The configuration object of logger "default", created if missing; null if
// the logger cannot be had.
el::Configurations* defaultLoggerConfigurations();

// Resolvers of "%utcdt" and "%mythread".
std::string utcDateTimeText();
std::string threadIdText();
// Their formatting for a given clock reading (100-ns ticks since 1970-01-01
// UTC) and thread identifier.
std::string utcDateTimeTextAt(int64_t ticks);
std::string threadIdTextFor(uint32_t id);

}  // namespace TavixSDK
