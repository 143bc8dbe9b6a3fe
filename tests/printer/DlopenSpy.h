#pragma once
// Every dlopen of the test process passes through here on its way to the
// system loader, so a test can tell how often, by what name and with which
// flags the library asked for a module.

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

}  // namespace printer_test
