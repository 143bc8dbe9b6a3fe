#pragma once
// The sweep tests' one check: every section of a freshly run transcript has
// the line count and the digest the golden file recorded for it
// (tests/support/Transcript.h), and no section is missing or new.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Transcript.h"

namespace tavix_test {

inline void expectAsRecorded(const std::vector<Section>& sections, const std::string& goldenPath,
                             const std::string& recorder)
{
    const auto golden = readSummaries(goldenPath);
    ASSERT_FALSE(golden.empty()) << "no golden file at " << goldenPath;
    EXPECT_EQ(sections.size(), golden.size());
    for (const Section& s : sections) {
        const auto it = golden.find(s.name);
        ASSERT_NE(it, golden.end()) << "section not recorded: " << s.name;
        EXPECT_EQ(s.lines.size(), it->second.lines) << s.name;
        EXPECT_EQ(hex64(digest(s)), it->second.digest)
            << s.name << " differs: diff `" << recorder << " --full` output of this build against an earlier commit";
    }
}

}  // namespace tavix_test
