// Concurrent first calls of the plug-in report load the module once. This
// executable makes no other call, so the calls below are the process's first.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempPrinter.h>

#include "tests/printer/DlopenSpy.h"
#include "tests/printer/PrinterRig.h"

namespace printer_test {
namespace {

TEST(PluginConcurrency, ConcurrentFirstCallsLoadTheModuleOnce)
{
    constexpr int kThreads = 8;
    ASSERT_TRUE(dlopenCalls("Quenfold").empty());

    // One analyzer and printer per thread, built before the start.
    std::vector<std::unique_ptr<PrinterRig>> rigs;
    for (int i = 0; i < kThreads; ++i) {
        rigs.push_back(std::make_unique<PrinterRig>());
    }
    std::atomic<int> waiting{kThreads};
    std::vector<std::string> texts(kThreads);
    std::vector<int> results(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            TempPrinter printer(&rigs[i]->analyzer());
            TempPrinter::MTLogParams params;
            ASSERT_TRUE(printer.getMTLogParams(params, spotRule()));
            texts[i] = "write:thread " + std::to_string(i);
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            results[i] = printer.outoutMTLog(texts[i], params) ? 1 : 0;
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }

    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(results[i], 1) << i;
        EXPECT_EQ(texts[i], "thread " + std::to_string(i));
    }
    const std::vector<DlopenCall> calls = dlopenCalls("Quenfold");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "libQuenfold.so");
}

}  // namespace
}  // namespace printer_test
