// Writes the sweep's golden file (section, line count, digest per line) to
// the path given, or with --full every transcript line, for diffing a
// changed section against an earlier commit.
#include <cstdio>
#include <cstring>

#include "tests/core_sweep/Sweep.h"

int main(int argc, char** argv)
{
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    const char* path = argc > (full ? 2 : 1) ? argv[full ? 2 : 1] : nullptr;
    if (path == nullptr) {
        std::fprintf(stderr, "usage: record_sweep [--full] OUTPUT\n");
        return 2;
    }
    const auto sections = core_sweep::runSweep();
    FILE* f = std::fopen(path, "w");
    if (f == nullptr) return 1;
    for (const auto& s : sections) {
        if (full) {
            std::fprintf(f, "== %s\n", s.name.c_str());
            for (const auto& l : s.lines) std::fprintf(f, "%s\n", l.c_str());
        } else {
            std::fprintf(f, "%s\t%zu\t%016llx\n", s.name.c_str(), s.lines.size(),
                         static_cast<unsigned long long>(core_sweep::digest(s)));
        }
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
