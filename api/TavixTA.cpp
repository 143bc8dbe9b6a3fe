#include "TavixTA.h"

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
    v.major = 1;
    v.minor = 0;
    v.revision = 0;
    v.year = 24;
    v.month = 4;
    v.day = 10;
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
