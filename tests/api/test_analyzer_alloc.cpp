// Allocation failures while an analyzer is built, cloned or assigned: each
// either completes or throws std::bad_alloc, and leaves nothing behind (the
// sanitizer build reports any leak at exit). The assigned-to analyzer keeps
// working after a failed assignment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "AnalyzerRig.h"
#include "TempAnalyzer.h"

namespace {
// Number of further allocations that succeed; negative means no failure.
thread_local long allocationsLeft = -1;
}  // namespace

void* operator new(std::size_t n)
{
    if (allocationsLeft == 0)
        throw std::bad_alloc();
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace TavixSDK;

namespace {

struct FailAfter {
    explicit FailAfter(long n) { allocationsLeft = n; }
    ~FailAfter() { allocationsLeft = -1; }
};

// Runs step with the n-th allocation failing, for n = 0, 1, ... until a run
// completes; each run must complete or throw std::bad_alloc, after which
// afterFailure runs with every allocation allowed.
template <class Step, class Check = void (*)()>
long failEachAllocationInTurn(Step step, Check afterFailure = [] {})
{
    for (long n = 0; n < 100000; ++n) {
        bool completed = false;
        try {
            FailAfter fail(n);
            step();
            completed = true;
        } catch (const std::bad_alloc&) {
        }
        if (completed)
            return n;
        afterFailure();
    }
    ADD_FAILURE() << "never completed";
    return -1;
}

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
