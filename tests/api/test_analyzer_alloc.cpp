// Allocation failures while an analyzer is built, cloned or assigned: each
// either completes or throws std::bad_alloc, and leaves nothing behind (the
// sanitizer build reports any leak at exit). The assigned-to analyzer keeps
// working after a failed assignment.

#include <gtest/gtest.h>

#include <memory>

#include <TavixSDK/TempAnalyzer.h>

#include "AnalyzerRig.h"
#include "tests/support/FailingAllocator.h"

using namespace TavixSDK;
using tavix_test::failEachAllocationInTurn;

namespace {

TEST(AnalyzerAllocation, ConstructionCloneAndAssignmentFailCleanly)
{
    // Inputs are made before any allocation is made to fail.
    for (int version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        const TempInitParameters params = apitest::cameraParameters(version);
        const RawDataInfo frame = apitest::sceneFrame();

        EXPECT_GT(failEachAllocationInTurn([&] { TempAnalyzer a(params, mResolution{640, 512}); }), 0);
        EXPECT_GT(failEachAllocationInTurn([&] { TempAnalyzer a(params, frame); }), 0);

        TempAnalyzer source(params, frame);
        EXPECT_GT(failEachAllocationInTurn([&] { std::unique_ptr<TempAnalyzer> c(source.clone()); }), 0);

        // A failed assignment leaves the target as it was: still measuring.
        TempAnalyzer target(apitest::cameraParameters(1), frame);
        EXPECT_TRUE(target.setExpertConfig(apitest::objectParameters()));
        EXPECT_TRUE(target.setModelConfig(apitest::cameraState()));
        const auto stillMeasures = [&] {
            int32_t t = 0;
            EXPECT_TRUE(target.calculate(t, Coordinate2D{10, 10}));
        };
        EXPECT_GT(failEachAllocationInTurn([&] { target = source; }, stillMeasures), 0);
        EXPECT_TRUE(target.setExpertConfig(apitest::objectParameters()));
        EXPECT_TRUE(target.setModelConfig(apitest::cameraState()));
        stillMeasures();
    }
}

}  // namespace
