// The plug-in report when libQuenfold.so loads but has no "QuenfoldQuery".

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "tests/printer/DlopenSpy.h"
#include "tests/printer/PrinterRig.h"

namespace printer_test {
namespace {

TEST(PluginEntryless, ReportFailsAndLeavesTheTextWhileTheModuleStaysLoaded)
{
    PrinterRig rig;
    TempPrinter printer(&rig.analyzer());
    for (int i = 0; i < 2; ++i) {
        std::string text = "write:abc";
        EXPECT_FALSE(printer.outputMTLog(text, rule(2, "spot", {kHot})));
        EXPECT_EQ(text, "write:abc");
    }
    EXPECT_EQ(dlopenCalls("Quenfold").size(), 1u);

    // Loaded, and kept: the library holds the module.
    void* module = systemDlopen("libQuenfold.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(::dlsym(module, "QuenfoldVersion"), nullptr);
    ::dlclose(module);
}

}  // namespace
}  // namespace printer_test
