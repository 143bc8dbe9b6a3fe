#include <TavixSDK/TavixTA.h>

#include "TavixVersion.h"  // generated from the project's version
#include "frame/LastError.h"
#include "frame/Log.h"

// The library has no load-time entry of its own: its process-wide objects
// (the logging storage, the region cache) are built by static initialisation,
// and threads need no set-up, since each one's last error starts empty.

namespace TavixSDK {
namespace TavixTA {

mVersion version()
{
    mVersion v;
    v.major = build::kVersionMajor;
    v.minor = build::kVersionMinor;
    v.revision = build::kVersionPatch;
    v.year = build::kReleaseYear;
    v.month = build::kReleaseMonth;
    v.day = build::kReleaseDay;
    return v;
}

uint32_t lastError()
{
    return static_cast<uint32_t>(LastError::code);
}

void setLogLevel(VerboseLevel level)
{
    configureLogLevel(level);
}

void setOutputFilePath(const std::string& path)
{
    configureLogOutput(path);
}

}  // namespace TavixTA
}  // namespace TavixSDK
