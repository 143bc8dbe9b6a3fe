#pragma once
// Every dlopen of the test process passes through here on its way to the
// system loader, so a test can tell how often, by what name and with which
// flags the library asked for a module.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace printer_test {

struct DlopenCall {
    std::string file;  // "" for a null name
    int mode = 0;
};

// The calls made so far whose file name contains `part`.
std::vector<DlopenCall> dlopenCalls(const std::string& part);

// The system loader itself, for a test's own look-ups; not recorded.
void* systemDlopen(const char* file, int mode);

// A symbol of the plug-in module the process already holds, looked up
// without loading it; null when the module is not resident or lacks it.
inline void* residentSymbol(const char* name)
{
    void* module = systemDlopen("libQuenfold.so", RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) {
        return nullptr;
    }
    void* symbol = ::dlsym(module, name);
    ::dlclose(module);  // only balances this look-up
    return symbol;
}

// The library asked for its plug-in once, by its bare name, bound at once and
// kept to itself.
inline void expectOneBareLoad()
{
    const std::vector<DlopenCall> calls = dlopenCalls("Quenfold");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "libQuenfold.so");
    EXPECT_EQ(calls[0].mode, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace printer_test
