// Every entry point of both variants against the transcript recorded before
// the core was restructured: return codes, point records, reported keys,
// visible handle fields and prints must all stay as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/core_sweep/Sweep.h"

namespace {

struct Golden {
    size_t lines;
    std::string digest;
};

std::map<std::string, Golden> readGolden()
{
    std::map<std::string, Golden> g;
    std::ifstream in(CORE_SWEEP_GOLDEN);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, count, digest;
        std::getline(fields, name, '\t');
        std::getline(fields, count, '\t');
        std::getline(fields, digest, '\t');
        g[name] = Golden{static_cast<size_t>(std::stoul(count)), digest};
    }
    return g;
}

TEST(CoreSweep, EveryObservationAsRecorded)
{
    const auto golden = readGolden();
    ASSERT_FALSE(golden.empty()) << "no golden file at " << CORE_SWEEP_GOLDEN;
    const auto sections = core_sweep::runSweep();
    EXPECT_EQ(sections.size(), golden.size());
    for (const auto& s : sections) {
        const auto it = golden.find(s.name);
        ASSERT_NE(it, golden.end()) << "section not recorded: " << s.name;
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(core_sweep::digest(s)));
        EXPECT_EQ(s.lines.size(), it->second.lines) << s.name;
        EXPECT_EQ(digest, it->second.digest)
            << s.name << " differs: diff `record_sweep --full` output of this build against an earlier commit";
    }
}

}  // namespace
