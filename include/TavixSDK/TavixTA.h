#pragma once

#include <cstdint>
#include <string>

#include <TavixSDK/TavixSDKExport.h>
#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {
// Functions of the library as a whole.
namespace TavixTA {

// The library's own version: 1.0.0 of 2024-04-10.
TAVIX_SDK_API mVersion version();

// The low 32 bits of the calling thread's last error code; 0 while nothing has
// failed on this thread. Successful calls never clear it.
TAVIX_SDK_API uint32_t lastError();

// Enables exactly the levels of the mask. Nothing is logged before the first
// call of this or setOutputFilePath. Call from one thread at a time.
TAVIX_SDK_API void setLogLevel(VerboseLevel level);

// Logs to that file (made absolute, appending), or to the console for "".
TAVIX_SDK_API void setOutputFilePath(const std::string& path);

}  // namespace TavixTA
}  // namespace TavixSDK
