// A calculator's copies on threads of their own: each owns its handle, and
// they share only the size-of-source-effect state, the DebugTool and the
// host's read-only buffers.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/calculators/CalcRig.h"

namespace tavix_calc_test {
namespace {

TEST(CalculatorThreads, CopiesServeThreadsOfTheirOwn)
{
    for (int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        TempInitParameters p = cameraParameters(version);
        p.sseEnabled = version == 5 ? 0 : 1;
        auto source = make(p);
        MeasureModelParameters state = cameraState();
        state.baseGray = camera::kSentBaseGray[0];
        ASSERT_TRUE(source->setModelConfig(state));
        ASSERT_TRUE(source->setExpertConfig(cameraObject()));
        const RawDataInfo frame = uniformFrame(5000);  // shared by every thread, read only
        ASSERT_TRUE(source->changeSrc(frame));
        source->setDebugEnabled();

        constexpr int kThreads = 4;
        std::vector<std::unique_ptr<ITempCalculator>> copies;
        for (int i = 0; i < kThreads; ++i) copies.emplace_back(source->clone());
        std::vector<int> failures(kThreads, 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                ITempCalculator* c = copies[i].get();
                for (int n = 0; n < 20; ++n) {
                    MeasureModelParameters s = state;
                    s.ambientTemperature = (20 + i) * 8192;
                    if (!c->setModelConfig(s)) ++failures[i];
                    if (!c->changeSrc(frame)) ++failures[i];
                    int32_t ambient = 0;
                    if (!c->getConfig(ambient, mt_key::kAtmTemp)) ++failures[i];
                    mVersion v;
                    if (!c->calibFileVersion(v)) ++failures[i];
                }
            });
        }
        for (std::thread& t : threads) t.join();
        for (int i = 0; i < kThreads; ++i) EXPECT_EQ(failures[i], 0) << i;
        // Each copy kept its own camera state.
        for (int i = 0; i < kThreads; ++i) {
            MeasureModelParameters m;
            copies[i]->modelConfig(m);
            EXPECT_EQ(m.ambientTemperature, (20 + i) * 8192);
        }
    }
}

}  // namespace
}  // namespace tavix_calc_test
