#include "TavixTA.h"

#include "TavixVersion.h"  // generated from the project's version
#include "frame/LastError.h"
#include "frame/Log.h"

// Module entry: where the platform sends per-thread attach notifications to a
// loaded library, the library turns them off and does nothing else. Linux
// sends none, so there is nothing to turn off; the process-wide objects are
// set up by static initialisation alone.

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
