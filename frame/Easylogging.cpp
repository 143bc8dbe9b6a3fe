// The logging library, compiled into the SDK exactly once, with the storage
// it keeps for the whole process.
#include "frame/Log.h"

#include <easylogging++.cc>

INITIALIZE_EASYLOGGINGPP

namespace {

// Runs right after the storage above is built (same translation unit). Until
// the host configures logging nothing may reach the console or any file, so
// the loggers start silent; "performance" exists only by name here, since its
// feature switch is off.
struct SilentAtLoad {
    SilentAtLoad()
    {
        el::Loggers::getLogger("default", true);
        el::Loggers::getLogger("performance", true);
        el::Configurations silent;
        TavixSDK::resetLogConfigurations(silent);
        el::Loggers::setDefaultConfigurations(silent, true);
    }
};

const SilentAtLoad silentAtLoad;

}  // namespace
