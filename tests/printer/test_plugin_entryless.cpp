// The plug-in report when libQuenfold.so loads but has no "QuenfoldQuery".

#include <gtest/gtest.h>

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
    expectSpotReportsFail(printer, 2);
    EXPECT_EQ(dlopenCalls("Quenfold").size(), 1u);

    // Loaded, and kept: the library holds the module, the one without the entry.
    EXPECT_NE(residentSymbol("QuenfoldVersion"), nullptr);
    EXPECT_EQ(residentSymbol("QuenfoldQuery"), nullptr);
}

}  // namespace
}  // namespace printer_test
