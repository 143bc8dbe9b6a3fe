#include "DlopenSpy.h"

#include <dlfcn.h>

#include <mutex>

namespace printer_test {
namespace {

using DlopenFn = void* (*)(const char*, int);

std::mutex& callsLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<DlopenCall>& calls()
{
    static std::vector<DlopenCall> list;
    return list;
}

DlopenFn nextDlopen()
{
    static const DlopenFn next = reinterpret_cast<DlopenFn>(::dlsym(RTLD_NEXT, "dlopen"));
    return next;
}

}  // namespace

std::vector<DlopenCall> dlopenCalls(const std::string& part)
{
    std::lock_guard<std::mutex> guard(callsLock());
    std::vector<DlopenCall> found;
    for (const DlopenCall& call : calls()) {
        if (call.file.find(part) != std::string::npos) {
            found.push_back(call);
        }
    }
    return found;
}

void* systemDlopen(const char* file, int mode)
{
    return nextDlopen()(file, mode);
}

}  // namespace printer_test

// Takes the place of the system's dlopen for the whole test process (the
// executable's own definition wins over the C library's).
extern "C" void* dlopen(const char* file, int mode) noexcept
{
    {
        std::lock_guard<std::mutex> guard(printer_test::callsLock());
        printer_test::calls().push_back({file != nullptr ? file : "", mode});
    }
    return printer_test::nextDlopen()(file, mode);
}
