#define TAVIX_LOG_SOURCE "TavixTA.cpp"
#include "api/PluginLoader.h"

#include <dlfcn.h>

#include <mutex>

namespace TavixSDK {
namespace plugin {

void* quenfoldModule()
{
    static std::once_flag once;
    static void* module = nullptr;
    std::call_once(once, [] {
        module = ::dlopen(kQuenfoldModule, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            // The plug-in is optional: leave no pending loader error behind
            // for the host's own dlerror checks.
            ::dlerror();
        }
    });
    return module;
}

QuenfoldQueryFn quenfoldEntry()
{
    void* module = quenfoldModule();
    if (module == nullptr) {
        return nullptr;
    }
    void* symbol = ::dlsym(module, kQuenfoldEntry);
    if (symbol == nullptr) {
        ::dlerror();
        return nullptr;
    }
    return reinterpret_cast<QuenfoldQueryFn>(symbol);
}

}  // namespace plugin
}  // namespace TavixSDK
