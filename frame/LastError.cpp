/*
 * Keeps the calling thread's last failure and formats it for the log; raiseError fills the record
 * before logging because the prefix is read back from it.
 */
#include "frame/LastError.h"

#include <cinttypes>
#include <cstdio>

namespace TavixSDK {

void setLastError(uint64_t code)
{
    LastError::code = code;
    LastError::message.clear();
}

std::string formatErrorCode(uint64_t code)
{
    // Sixteen hex digits with brackets, "0x" and terminator take 21 bytes, so no code is cut.
    char text[32];
    std::snprintf(text, sizeof(text), "[0x%07" PRIX64 "]", code);
    return text;
}

std::string currentErrorPrefix()
{
    return formatErrorCode(LastError::code) + " ";
}

void raiseError(const char* file, int line, const char* function, uint64_t code,
                const std::string& message, const std::string& logText, LogPrefix prefix)
{
    LastError::code = code;
    LastError::message = message;
    if (prefix == LogPrefix::With) {
        writeLog(LogLevel::Error, file, line, function, currentErrorPrefix() + logText);
    } else {
        writeLog(LogLevel::Error, file, line, function, logText);
    }
}

}  // namespace TavixSDK
