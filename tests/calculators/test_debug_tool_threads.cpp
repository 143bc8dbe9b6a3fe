// One DebugTool written from two threads.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "frame/DebugTool.h"

namespace {

namespace fs = std::filesystem;
using TavixSDK::DebugTool;

class DebugToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("tavix_debug_threads_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        cwd_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        fs::current_path(cwd_);
        fs::remove_all(dir_);
    }
    fs::path file(const char* name) const { return dir_ / "TempDebugInfo" / name; }

    fs::path dir_;
    fs::path cwd_;
};

TEST_F(DebugToolTest, LinesOfTwoThreadsNeverMix)
{
    auto tool = std::make_shared<DebugTool>();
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
