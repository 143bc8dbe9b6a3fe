// One DebugTool written from two threads.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "frame/DebugTool.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using TavixSDK::DebugTool;

// Two threads append to one file through a shared DebugTool, and the file is read back only after
// both have been joined. The fixture gives the test a scratch directory of its own.
class DebugToolTest : public tavix_test::InScratchDirectory<> {
protected:
    DebugToolTest() : tavix_test::InScratchDirectory<>("tavix_debug_threads") {}
};

TEST_F(DebugToolTest, LinesOfTwoThreadsNeverMix)
{
    auto tool = std::make_shared<DebugTool>();
    // Each line repeats one letter, so a single foreign character or a misplaced line break makes
    // it differ from both a and b.
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    std::thread t1([&] {
        for (int i = 0; i < 200; ++i) tool->appendText(a, "mix.txt");
    });
    std::thread t2([&] {
        for (int i = 0; i < 200; ++i) tool->appendText(b, "mix.txt");
    });
    t1.join();
    t2.join();
    std::ifstream in(file("mix.txt"));
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        ASSERT_TRUE(line == a || line == b) << line.substr(0, 20);
    }
    EXPECT_EQ(lines, 400);
}

}  // namespace
