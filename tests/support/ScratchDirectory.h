#pragma once
// An empty directory of the running test's own, made the working directory
// while the test runs, so what the code under test writes relative to it
// (the debug dumps in ./TempDebugInfo) starts from nothing and is removed
// afterwards.
//
//   class DumpTest : public tavix_test::InScratchDirectory<> {};
//   TEST_F(DumpTest, Writes) { ...; read(file("TempParam.txt")); }

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace tavix_test {

class ScratchDirectory {
public:
    // <temp>/<prefix>_<pid>_<test name>, emptied first.
    explicit ScratchDirectory(const std::string& prefix)
    {
        std::string name = prefix + "_" + std::to_string(::getpid());
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += "_";
            name += info->name();
        }
        for (char& c : name) {
            if (c == '/') c = '_';  // parameterised tests are named "Case/0"
        }
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // A file the debug dumps write.
    std::filesystem::path debugFile(const std::string& name) const { return dir_ / "TempDebugInfo" / name; }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// A fixture whose every test runs in a scratch directory of its own; Base is
// ::testing::Test or a ::testing::TestWithParam<...>.
template <class Base = ::testing::Test>
class InScratchDirectory : public Base {
protected:
    explicit InScratchDirectory(const std::string& prefix = "tavix_scratch") : scratch_(prefix) {}

    const std::filesystem::path& dir() const { return scratch_.path(); }
    std::filesystem::path file(const std::string& name) const { return scratch_.debugFile(name); }

private:
    ScratchDirectory scratch_;
};

}  // namespace tavix_test
