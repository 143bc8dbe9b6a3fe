// Calculators copied by clone, each measuring on a thread of its own: the
// per-thread tables of the single-pixel query and the per-call conversion
// memo must keep the threads' results apart.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/measuring/MeasureRig.h"
#include "tests/support/Scene.h"

namespace tavix_measure_test {
namespace {

// Expected results come from the main thread first; four threads then repeat the work on clones of
// their own, alternating between the two object settings.
TEST(MeasuringThreads, ClonesOnTheirOwnThreadsGiveTheSingleThreadResults)
{
    const RawDataInfo frame = tavix_test::scene::frame();
    const ITempCalculator::PointList all = tavix_test::scene::fullFrame();
    const Coordinate2D probes[] = {{150, 300}, {420, 120}, {500, 380}, {10, 10}};
    for (const Kind& k : kClasses) {
        SCOPED_TRACE(k.name);
        // Two object settings, so that a thread reading another thread's
        // memo or table would show.
        auto base = cameraCalculator(k);
        // Set before cloning: the clones measure this frame without a changeSrc of their own.
        ASSERT_TRUE(base->changeSrc(frame));
        std::unique_ptr<ITempCalculator> variants[2] = {std::unique_ptr<ITempCalculator>(base->clone()),
                                                         std::unique_ptr<ITempCalculator>(base->clone())};
        MeasureExpertParameters far = cameraObject();
        far.distance = 200 * 8192;
        far.emissivity = 45875;  // 0.7
        ASSERT_TRUE(variants[1]->setExpertConfig(far));
        std::vector<MeasurementPoint> expected[2];
        int32_t expectedProbe[2][4];
        for (int v = 0; v < 2; ++v) {
            ASSERT_TRUE(variants[v]->measure(expected[v], all));
            for (int p = 0; p < 4; ++p) ASSERT_TRUE(variants[v]->calculate(expectedProbe[v][p], probes[p]));
        }
        // If both settings gave the same temperature, mixed-up threads would go unnoticed.
        ASSERT_NE(expected[0][0].temperature, expected[1][0].temperature);

        constexpr int kThreads = 4;
        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Cloned on the main thread, so no calculator is used by two threads. The lambda holds
            // it by value, which keeps it alive while the thread runs.
            std::shared_ptr<ITempCalculator> own(variants[t % 2]->clone());
            // t is captured by value because the loop goes on changing it; expected and mismatches
            // are shared by reference.
            threads.emplace_back([&, own, t] {
                const int v = t % 2;
                std::vector<MeasurementPoint> out;
                for (int round = 0; round < 3; ++round) {
                    if (!own->measure(out, all) || out.size() != expected[v].size()) {
                        ++mismatches;
                        continue;
                    }
                    // A step of 97 does not divide the width of 640, so the sampled columns shift
                    // from row to row.
                    for (size_t i = 0; i < out.size(); i += 97) {
                        if (out[i].temperature != expected[v][i].temperature) ++mismatches;
                    }
                    for (int p = 0; p < 4; ++p) {
                        int32_t value = 0;
                        if (!own->calculate(value, probes[p]) || value != expectedProbe[v][p]) ++mismatches;
                    }
                }
            });
        }
        // Joining must precede the end of this pass, where the referenced vectors are destroyed.
        for (std::thread& th : threads) th.join();
        EXPECT_EQ(mismatches.load(), 0);
    }
}

}  // namespace
}  // namespace tavix_measure_test
