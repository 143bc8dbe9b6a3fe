// The plug-in report when no libQuenfold.so can be found at the first call.
// The executable's run path is a directory of its own, empty at start; the
// stand-in is installed there while the process runs.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "tests/printer/DlopenSpy.h"
#include "tests/printer/PrinterRig.h"

namespace printer_test {
namespace {

namespace fs = std::filesystem;

const fs::path kInstalled = fs::path(LATE_PLUGIN_DIR) / "libQuenfold.so";

// A stand-in left behind by an interrupted run must not be there at start.
const bool kCleared = [] {
    std::error_code ignored;
    fs::remove(kInstalled, ignored);
    return true;
}();

TEST(PluginAbsent, ReportFailsOnEveryCallAndLeavesTheText)
{
    ASSERT_TRUE(kCleared);
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    for (int i = 0; i < 3; ++i) {
        expectSpotReportsFail(printer);
        std::string text = "write:abc";
        EXPECT_FALSE(printer.outoutMTLog(text, TempPrinter::MTLogParams{}));
        EXPECT_EQ(text, "write:abc");
    }
    expectOneBareLoad();
}

TEST(PluginAbsent, ModuleInstalledWhileRunningIsNotTriedAgain)
{
    ASSERT_TRUE(kCleared);
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    expectSpotReportsFail(printer);

    // Install the stand-in where the loader looks, and load it: it is now
    // there to be found, and even resident in the process.
    fs::copy_file(FAKE_QUENFOLD_FILE, kInstalled, fs::copy_options::overwrite_existing);
    void* module = systemDlopen("libQuenfold.so", RTLD_NOW | RTLD_LOCAL);
    fs::remove(kInstalled);
    ASSERT_NE(module, nullptr) << "the installed stand-in cannot be loaded";

    expectSpotReportsFail(printer, 2);
    EXPECT_EQ(dlopenCalls("Quenfold").size(), 1u);
    ::dlclose(module);
}

}  // namespace
}  // namespace printer_test
