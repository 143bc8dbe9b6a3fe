/*
 * Sends the SDK's records to easylogging++ and lets the host choose their levels and destination.
 * Both configure functions first run initLogger, which replaces the silent start-up settings once,
 * then edit the configuration object of logger "default" and hand it to all registered loggers.
 * Level and output live in that one object, so changing either keeps the other. The remaining
 * functions clean up the log path and produce the time and thread fields of each record.
 */
#include "frame/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "frame/LastError.h"

namespace TavixSDK {

namespace {

constexpr const char* kDefaultLoggerId = "default";
constexpr const char* kNullDevice = "/dev/null";

// Plain flag: the host configures logging from one thread at a time.
bool loggerInitialized = false;

// Error leaves the switch by break, so it shares the final return with any value outside the
// enumeration.
el::Level toElLevel(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return el::Level::Debug;
    case LogLevel::Info:
        return el::Level::Info;
    case LogLevel::Warning:
        return el::Level::Warning;
    case LogLevel::Error:
        break;
    }
    return el::Level::Error;
}

}  // namespace

void writeLog(LogLevel level, const char* file, int line, const char* function, const std::string& text)
{
    // The writer is a temporary: the record goes out when it is destroyed at the end of this
    // statement, after the text has been streamed in.
    el::base::Writer(toElLevel(level), file, static_cast<el::base::type::LineNumber>(line), function)
            .construct(1, kDefaultLoggerId)
        << text;
}

void resetLogConfigurations(el::Configurations& configurations)
{
    // This has to come first, since it would overwrite the settings below.
    configurations.setToDefault();
    configurations.setGlobally(el::ConfigurationType::Enabled, "false");
    configurations.setGlobally(el::ConfigurationType::Filename, kNullDevice);
    configurations.setGlobally(el::ConfigurationType::ToFile, "false");
    configurations.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
}

void initLogger()
{
    if (loggerInitialized) {
        return;
    }
    el::Helpers::installCustomFormatSpecifier(
        el::CustomFormatSpecifier("%mythread", [](const el::LogMessage*) { return threadIdText(); }));
    el::Helpers::installCustomFormatSpecifier(
        el::CustomFormatSpecifier("%utcdt", [](const el::LogMessage*) { return utcDateTimeText(); }));

    el::Configurations configurations;
    resetLogConfigurations(configurations);
    configurations.setGlobally(el::ConfigurationType::Format, kLogFormat);
    // Must follow the global call, which sets the format of Warning too.
    configurations.set(el::Level::Warning, el::ConfigurationType::Format, kLogFormatWarning);
    // No file and no console yet: the reset above already switched both off.
    configurations.setGlobally(el::ConfigurationType::MaxLogFileSize, kMaxLogFileSize);
    el::Loggers::reconfigureAllLoggers(configurations);
    loggerInitialized = true;
}

void configureLogLevel(VerboseLevel mask)
{
    initLogger();
    // Fetched after initLogger, whose reconfiguration would otherwise discard the edits made here.
    el::Configurations* configurations = defaultLoggerConfigurations();
    if (configurations == nullptr) {
        return;
    }
    // VerboseNone and the bits above it match no level, so they enable nothing.
    const struct {
        VerboseLevel bit;
        el::Level level;
    } levels[] = {{VerboseDebug, el::Level::Debug},
                  {VerboseInfo, el::Level::Info},
                  {VerboseWarning, el::Level::Warning},
                  {VerboseError, el::Level::Error}};
    const uint32_t bits = static_cast<uint32_t>(mask);
    // Switching every level off first makes the mask replace the previous choice instead of adding
    // to it. Levels not in the table, such as Trace and Fatal, stay off.
    configurations->setGlobally(el::ConfigurationType::Enabled, "false");
    for (const auto& entry : levels) {
        if ((bits & entry.bit) != 0) {
            configurations->set(entry.level, el::ConfigurationType::Enabled, "true");
        }
    }
    el::Loggers::reconfigureAllLoggers(*configurations);
}

void configureLogOutput(const std::string& path)
{
    initLogger();
    std::string normalized;
    if (!normalizeLogPath(normalized, path)) {
        return;
    }
    el::Configurations* configurations = defaultLoggerConfigurations();
    if (configurations == nullptr) {
        return;
    }
    // The test is on path, not normalized: for "" the latter holds the current directory, which is
    // no file to log to.
    if (!path.empty()) {
        configurations->setGlobally(el::ConfigurationType::Filename, normalized);
        configurations->setGlobally(el::ConfigurationType::ToFile, "true");
        configurations->setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    } else {
        configurations->setGlobally(el::ConfigurationType::ToFile, "false");
        configurations->setGlobally(el::ConfigurationType::ToStandardOutput, "true");
    }
    el::Loggers::reconfigureAllLoggers(*configurations);
}

bool normalizeLogPath(std::string& output, const std::string& path)
{
    std::error_code error;
    // libstdc++ refuses absolute("") while the full-path resolution this
    // mirrors gives the current directory.
    const std::filesystem::path resolved =
        path.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(path, error);
    if (error) {
        return false;
    }
    std::string text = resolved.string();
    // The capacity includes the terminator, so 4095 bytes pass and 4096 are refused.
    if (text.size() >= kLogPathCapacity) {
        return false;
    }
    // Done after resolving, when a backslash is still an ordinary character: in /srv, "logs\a.log"
    // becomes "/srv/logs\a.log" and then "/srv/logs/a.log". The length does not change, so the
    // check above still holds.
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    output = std::move(text);
    return true;
}

el::Configurations* defaultLoggerConfigurations()
{
    el::Logger* logger = el::Loggers::getLogger(kDefaultLoggerId, true);
    return logger != nullptr ? logger->configurations() : nullptr;
}

std::string utcDateTimeTextAt(int64_t ticks)
{
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm broken{};
    // gmtime_r fills the caller's own struct, so threads logging at once do not share a buffer. It
    // fails when the year does not fit, and the text is then empty.
    if (gmtime_r(&seconds, &broken) == nullptr) {
        return std::string();
    }
    char date[64];
    if (std::strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &broken) == 0) {
        return std::string();
    }
    char text[96];
    // Milliseconds are cut, not rounded: 12345678 ticks are second 1 and 1234 % 1000 = 234, giving
    // "1970-01-01T00:00:01.234Z".
    std::snprintf(text, sizeof(text), "%s.%03dZ", date, static_cast<int>((ticks / 10000) % 1000));
    return text;
}

std::string utcDateTimeText()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return utcDateTimeTextAt(std::chrono::duration_cast<Ticks>(now).count());
}

std::string threadIdTextFor(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", static_cast<unsigned>(id));
    return text;
}

std::string threadIdText()
{
    // This is the kernel's thread number, as listed under /proc, not the pthread_self value.
    return threadIdTextFor(static_cast<uint32_t>(::syscall(SYS_gettid)));
}

}  // namespace TavixSDK
