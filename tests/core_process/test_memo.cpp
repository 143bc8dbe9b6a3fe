// The derived-state memo: a handle that memoises must give, call for call,
// the records and handle contents of one that recomputes on every call.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "algorithm/ConfigKeys.h"
#include "algorithm/float/Handle.h"
#include "algorithm/fixed/Handle.h"
#include "tests/support/CameraHandles.h"

namespace tavix_test {
namespace {

// Each variant: which handle bytes belong to the memo or point into the
// handle's own memory (left out of the comparison), how a point is made and
// how a recomputation is forced.
struct FloatMemo {
    using Camera = FloatCamera;
    using Bare = FloatHandle;
    using Handle = MT_HANDLE;
    using Point = MT_POINT;
    static void forget(Handle* h)
    {
        h->calibParam = nullptr;
        h->reservedWork0 = h->reservedWork1 = nullptr;
        h->bkgHist = h->bkgHistCum = nullptr;
        h->targetMask = nullptr;
        h->sseTable0 = nullptr;
        h->sseTable1 = nullptr;
        h->sseTable2 = nullptr;
        h->sseTable3 = nullptr;
        h->lensCalibArea = nullptr;
        h->fsMap = nullptr;
        h->interParam = nullptr;
        h->stateEpoch = 0;
    }
    static bool sameBlocks(const Handle*, const Handle*) { return true; }
    static Point point(uint32_t g) { return camera::floatPoint(g, static_cast<float>(g) / 100.0f); }
    static Point grayOnly(uint32_t g) { return camera::floatPoint(g); }
    static constexpr float kDistances[] = {5.0f, 5.0f, 30.0f};
    static void recompute(Handle* h) { mt_float::bumpStateEpoch(h); }
};

struct FixedMemo {
    using Camera = FixedCamera;
    using Bare = FixedHandle;
    using Handle = MTI_HANDLE;
    using Point = MTI_POINT;
    static void forget(Handle* h)
    {
        h->calibParam = nullptr;
        h->stateEpoch = 0;
        std::memset(h->processMemoHead, 0, sizeof h->processMemoHead);
        std::memset(h->processMemoState, 0, sizeof h->processMemoState);
    }
    // The fixed-point handle keeps the block in its own memory: compare it too.
    static bool sameBlocks(const Handle* a, const Handle* b)
    {
        return std::memcmp(a->calibParam, b->calibParam, MT_CALIB_SIZE) == 0;
    }
    static Point point(uint32_t g) { return camera::fixedPoint(g, static_cast<int32_t>(g) * 2); }
    static Point grayOnly(uint32_t g) { return camera::fixedPoint(g); }
    static constexpr uint32_t kDistances[] = {5u * 8192, 5u * 8192, 30u * 8192};
    static void recompute(Handle* h) { mt_fixed::bumpStateEpoch(h); }
};

template <class V>
bool sameHandle(const typename V::Handle* a, const typename V::Handle* b)
{
    typename V::Handle x;
    typename V::Handle y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    V::forget(&x);
    V::forget(&y);
    return std::memcmp(&x, &y, sizeof x) == 0 && V::sameBlocks(a, b);
}

// One state change, applied to both handles alike.
using Change = std::function<void(void*)>;

// After each change, a sweep of grays, both modes and a repeated distance:
// the memoising handle and the one forced to recompute give the same
// results and are left the same.
template <class V>
void sweep(const std::vector<Change>& changes, int32_t (*run)(void*, int32_t, typename V::Point*),
           typename V::Camera& memo, typename V::Camera& fresh)
{
    for (const Change& change : changes) {
        change(memo.raw());
        change(fresh.raw());
        for (uint32_t g = 0; g < 16384; g += 97) {
            for (int32_t mode : {0, 1}) {
                for (const auto distance : V::kDistances) {
                    typename V::Point a = V::point(g);
                    a.distance = distance;
                    typename V::Point b = a;
                    V::recompute(fresh.get());  // forces the full update
                    const int32_t ra = run(memo.raw(), mode, &a);
                    const int32_t rb = run(fresh.raw(), mode, &b);
                    ASSERT_EQ(ra, rb);
                    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "gray " << g << " mode " << mode;
                    ASSERT_TRUE(sameHandle<V>(memo.get(), fresh.get())) << "gray " << g;
                }
            }
        }
    }
}

void floatSweep(int32_t (*run)(void*, int32_t, MT_POINT*), camera::Model model)
{
    FloatCamera memo(0, model);
    FloatCamera fresh(0, model);
    const std::vector<Change> changes = {
        [](void*) {},
        [](void* h) { camera::setFloatKey(h, mt_key::kCavityTemp, 1600); },  // cavity 32 degC
        [](void* h) { camera::setFloatKey(h, mt_key::kAtmTemp, 27000); },    // air 27 degC
        [](void* h) { camera::setFloatKey(h, mt_key::kDistance, 20000); },   // 20 m
        [](void* h) { camera::setFloatKey(h, mt_key::kRange, 1); },          // range 1
        [](void* h) { static_cast<MT_HANDLE*>(h)->interParam[0] = 190; },   // a new sent base gray
        [](void* h) { static_cast<MT_HANDLE*>(h)->curCavTemp = 31.0f; },    // a direct field write
        [](void* h) { static_cast<MT_HANDLE*>(h)->curBaseGray = 1; },       // a derived field overwritten
        [](void* h) { camera::setFloatKey(h, mt_key::kRange, 0); },
        [](void* h) { camera::setFloatKey(h, mt_key::kBaseGrayMode, 1); },   // keep the base gray
        [](void* h) { camera::setFloatKey(h, mt_key::kBaseGrayMode, 0); },
        [](void* h) { camera::setFloatKey(h, mt_key::kSseCompFlag, 1); },    // SSE on
        [model](void* h) { MT_SetCalibParam(h, camera::floatBlock(model).data()); },
        [](void* h) { camera::setFloatKey(h, mt_key::kGain, 1); },           // gain 1
    };
    sweep<FloatMemo>(changes, run, memo, fresh);
}

TEST(ProcessMemo, FloatReductionismMatchesRecomputation) { floatSweep(MT_Process, camera::Model::FourthPower); }
TEST(ProcessMemo, FloatPlanckMatchesRecomputation) { floatSweep(MT_Process, camera::Model::Planck); }
TEST(ProcessMemo, FloatDecouplingMatchesRecomputation) { floatSweep(MT_Process_OL, camera::Model::FourthPower); }

// Alternating the two paths on one handle: each path's base gray.
TEST(ProcessMemo, FloatPathsDoNotShareTheirMemo)
{
    FloatCamera f;
    // With this sent base gray the two paths derive different values, which the check after the
    // second call confirms; equal values would make the test prove nothing.
    f.get()->interParam[0] = 3000;
    MT_POINT a = camera::floatPoint(8000);
    ASSERT_EQ(MT_Process(f.raw(), 0, &a), MT_OK);
    const int32_t reductionism = f.get()->curBaseGray;
    ASSERT_EQ(MT_Process_OL(f.raw(), 0, &a), MT_OK);
    EXPECT_NE(f.get()->curBaseGray, reductionism);
    // The inputs are those of the first call, but curBaseGray now holds the other path's result.
    // Reusing the first memo without restoring the field would leave the wrong base gray.
    ASSERT_EQ(MT_Process(f.raw(), 0, &a), MT_OK);
    EXPECT_EQ(f.get()->curBaseGray, reductionism);
}

TEST(ProcessMemo, FixedMatchesRecomputation)
{
    FixedCamera memo;
    FixedCamera fresh;
    const std::vector<Change> changes = {
        [](void*) {},
        [](void* h) { camera::setFixedKey(h, mt_key::kCavityTemp, 1600); },
        [](void* h) { camera::setFixedKey(h, mt_key::kAtmTemp, 27 * 8192); },
        [](void* h) { camera::setFixedKey(h, mt_key::kDistance, 20 * 8192); },
        [](void* h) { camera::setFixedKey(h, mt_key::kRange, 1); },
        [](void* h) { MTI_SetAdditionalLines(h, fixedLines(1650, 1).data()); },
        [](void* h) { static_cast<MTI_HANDLE*>(h)->curCavTemp = 1550; },  // direct writes
        [](void* h) { static_cast<MTI_HANDLE*>(h)->curBaseGray = 1; },
        [](void* h) { camera::setFixedKey(h, mt_key::kBaseGrayMode, 2); },
        [](void* h) { static_cast<MTI_HANDLE*>(h)->curBaseGray = 300; },  // an input in mode 2
        [](void* h) { camera::setFixedKey(h, mt_key::kBaseGrayMode, 1); },
        [](void* h) { camera::setFixedKey(h, mt_key::kRefTargetGray, 250); },
        [](void* h) { camera::setFixedKey(h, mt_key::kBaseGrayMode, 0); },
        [](void* h) {  // a calibrated object diameter: the CO2 rule fires on the next point
            auto* q = static_cast<MTI_HANDLE*>(h);
            mt_calib::write<int32_t>(q->calibParam, mt_calib::kLensRangeRecord + 32 + mt_calib::kLrCalibObjDiameter, 5);
            mt_calib::write<int32_t>(q->calibParam, mt_calib::kLensRangeRecord + 32 + mt_calib::kLrCo2Coeff, 4);
            mt_fixed::bumpStateEpoch(q);
        },
        [](void* h) {  // distance-temperature compensation for range 1
            auto* q = static_cast<MTI_HANDLE*>(h);
            mt_calib::write<int32_t>(q->calibParam, mt_calib::kIntDistTempComp + 16 + 4, -300);
            mt_calib::write<int32_t>(q->calibParam, mt_calib::kIntDistTempComp + 16, 900);
            mt_fixed::bumpStateEpoch(q);
        },
        [](void* h) { camera::setFixedKey(h, mt_key::kRange, 0); },
    };
    sweep<FixedMemo>(changes, MTI_Process, memo, fresh);
}

// A clone carries the state; its first call stands on its own.
template <class V>
void expectCloneMeasuresLikeItsSource(int32_t (*process)(void*, int32_t, typename V::Point*),
                                      int32_t (*clone)(void*, const void*))
{
    typename V::Camera source;
    typename V::Point a = V::grayOnly(7000);
    ASSERT_EQ(process(source.raw(), 0, &a), MT_OK);
    typename V::Bare copy(camera::kWidth, camera::kHeight);
    ASSERT_EQ(clone(copy.raw(), source.raw()), MT_OK);
    source.h.release();
    typename V::Point b = V::grayOnly(7000);
    ASSERT_EQ(process(copy.raw(), 0, &b), MT_OK);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(ProcessMemo, ClonesMeasureLikeTheirSource)
{
    expectCloneMeasuresLikeItsSource<FloatMemo>(MT_Process, MT_CloneHandle);
    expectCloneMeasuresLikeItsSource<FixedMemo>(MTI_Process, MTI_CloneHandle);
}

}  // namespace
}  // namespace tavix_test
