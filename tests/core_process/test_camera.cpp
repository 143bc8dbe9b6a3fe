// The realistic test camera through all three paths: a monotonic curve over
// every gray, round trips, the two variants side by side, and the range edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/support/CameraHandles.h"

namespace tavix_test {
namespace {

// The demo and the benchmarks write the camera without CalibBuilder: the
// bytes must be the same.
TEST(CameraBlocks, WriterMatchesCalibBuilder)
{
    EXPECT_EQ(camera::writeFloatBlock(camera::Model::FourthPower), camera::floatBlock(camera::Model::FourthPower));
    EXPECT_EQ(camera::writeFloatBlock(camera::Model::Planck), camera::floatBlock(camera::Model::Planck));
    EXPECT_EQ(camera::writeIntegerBlock(), camera::integerBlock());
}

enum class Path { Reductionism, Decoupling, Fixed };

struct Sweep {
    int32_t firstInRange = -1;    // first gray with status 0
    int32_t lastInRange = -1;
    int32_t worstRoundTrip = 0;   // grays, over the in-range grays
    double worstDrop = 0;         // degC by which a temperature fell below its predecessor
    bool onlyEdgeStatuses = true; // -301 below, 0 inside, -300 above
};

// Every gray to temperature and back, on one path.
Sweep sweep(Path path, uint32_t range, camera::Model model)
{
    FloatCamera f(range, model);
    FixedCamera q(range);
    Sweep s;
    double previous = -1e9;
    int32_t previousStatus = MT_ST_BELOW_MIN;
    for (uint32_t g = 0; g < 16384; ++g) {
        double t = 0;
        int32_t status = 0;
        uint32_t back = 0;
        if (path == Path::Fixed) {
            MTI_POINT p = camera::fixedPoint(g);
            EXPECT_EQ(MTI_Process(q.raw(), 0, &p), MT_OK);
            t = p.temperature / 64.0;
            status = p.status;
            MTI_POINT b = camera::fixedPoint(0, p.temperature * 4);
            EXPECT_EQ(MTI_Process(q.raw(), 1, &b), MT_OK);
            back = b.gray;
        } else {
            auto run = path == Path::Reductionism ? MT_Process : MT_Process_OL;
            MT_POINT p = camera::floatPoint(g);
            EXPECT_EQ(run(f.raw(), 0, &p), MT_OK);
            t = p.temperature;
            status = p.status;
            MT_POINT b = camera::floatPoint(0, p.temperature);
            EXPECT_EQ(run(f.raw(), 1, &b), MT_OK);
            back = b.gray;
        }
        s.worstDrop = std::max(s.worstDrop, previous - t);
        previous = t;
        // Statuses run -301 ... 0 ... -300 without going back.
        const auto order = [](int32_t st) { return st == MT_ST_BELOW_MIN ? 0 : st == MT_OK ? 1 : st == MT_ST_ABOVE_MAX ? 2 : 9; };
        if (order(status) == 9 || order(status) < order(previousStatus)) s.onlyEdgeStatuses = false;
        previousStatus = status;
        if (status == MT_OK) {
            if (s.firstInRange < 0) s.firstInRange = static_cast<int32_t>(g);
            s.lastInRange = static_cast<int32_t>(g);
            s.worstRoundTrip = std::max(s.worstRoundTrip, std::abs(static_cast<int32_t>(back) - static_cast<int32_t>(g)));
        }
    }
    return s;
}

struct SweepCase {
    Path path;
    uint32_t range;
    camera::Model model;
    int32_t roundTripGrays;  // allowed round-trip error
    double drop;             // allowed step backwards, degC
};

class CameraSweep : public ::testing::TestWithParam<SweepCase> {};

// Floating point returns every calibrated gray within one gray. The fixed-point
// fourth root is two 1024-entry square-root tables (no interpolation): about
// 7.5e-4 relative per direction, which at this camera's slopes measured 56
// grays (range 0, ~130 grays per degC near 150 degC) and 31 grays (range 1).
// The same quantisation lets the fixed-point curve of range 1 step back by
// 0.875 degC once (where the root's table exponent changes); every other
// curve is monotonic.
TEST_P(CameraSweep, MonotonicCurveAndRoundTrip)
{
    const SweepCase c = GetParam();
    const Sweep s = sweep(c.path, c.range, c.model);
    EXPECT_LE(s.worstDrop, c.drop);
    EXPECT_TRUE(s.onlyEdgeStatuses);
    // The calibrated span covers most of the gray scale.
    EXPECT_GT(s.firstInRange, 500);
    EXPECT_LT(s.firstInRange, 1500);
    EXPECT_GT(s.lastInRange, 14500);
    EXPECT_LT(s.lastInRange, 16383);
    EXPECT_LE(s.worstRoundTrip, c.roundTripGrays);
}

INSTANTIATE_TEST_SUITE_P(
    AllPaths, CameraSweep,
    ::testing::Values(SweepCase{Path::Reductionism, 0, camera::Model::FourthPower, 1, 0.0},
                      SweepCase{Path::Reductionism, 1, camera::Model::FourthPower, 1, 0.0},
                      SweepCase{Path::Reductionism, 0, camera::Model::Planck, 1, 0.0},
                      SweepCase{Path::Reductionism, 1, camera::Model::Planck, 1, 0.0},
                      SweepCase{Path::Decoupling, 0, camera::Model::FourthPower, 1, 0.0},
                      SweepCase{Path::Decoupling, 1, camera::Model::Planck, 1, 0.0},
                      SweepCase{Path::Fixed, 0, camera::Model::FourthPower, 60, 0.0},
                      SweepCase{Path::Fixed, 1, camera::Model::FourthPower, 36, 0.9}));

// The same camera, state and points in both variants. Measured worst
// differences over every calibrated gray: 0.348 degC in range 0 (at gray
// 8366, about 88 degC) and 0.733 degC in range 1 (gray 9234, about 470 degC),
// both from the fixed-point fourth root. Tolerances are set just above.
TEST(CameraVariants, FixedAgreesWithFloat)
{
    const struct {
        uint32_t range;
        double tolerance;
    } cases[] = {{0, 0.40}, {1, 0.80}};
    for (const auto& c : cases) {
        FloatCamera f(c.range);
        FixedCamera q(c.range);
        double worst = 0;
        int compared = 0;
        for (uint32_t g = 0; g < 16384; ++g) {
            MT_POINT p = camera::floatPoint(g);
            MTI_POINT pq = camera::fixedPoint(g);
            ASSERT_EQ(MT_Process(f.raw(), 0, &p), MT_OK);
            ASSERT_EQ(MTI_Process(q.raw(), 0, &pq), MT_OK);
            if (p.status != MT_OK || pq.status != MT_OK) continue;
            worst = std::max(worst, std::fabs(p.temperature - pq.temperature / 64.0));
            ++compared;
        }
        EXPECT_GT(compared, 13000) << "range " << c.range;
        EXPECT_LE(worst, c.tolerance) << "range " << c.range;
    }
    // The derived state agrees to a gray.
    FloatCamera f(0);
    FixedCamera q(0);
    MT_POINT p = camera::floatPoint(8000);
    MTI_POINT pq = camera::fixedPoint(8000);
    ASSERT_EQ(MT_Process(f.raw(), 0, &p), MT_OK);
    ASSERT_EQ(MTI_Process(q.raw(), 0, &pq), MT_OK);
    EXPECT_NEAR(f.get()->curBaseGray, q.get()->curBaseGray, 2);
    EXPECT_NEAR(static_cast<double>(f.get()->calibBaseGray), static_cast<double>(q.get()->calibBaseGray), 1);
    EXPECT_NEAR(f.get()->envParam.atmTrsmit, q.get()->envParam.atmTrsmit / 16384.0, 5e-4);
}

// The object temperature (degC) whose radiation balance matches a blackbody at
// bbC, in long double: 0.97 W(T_bb) + 0.03 W(T_atm) = eps tau W(T_obj)
// + (tau - eps tau) W(T_ref) + (1 - tau) W(T_atm), W the fourth power of
// the kelvin temperature. An independent model of the camera's conversion.
double objectFromBlackbody(double bbC, double emiss, double refC, double atmC, double tau)
{
    auto w = [](double c) {
        const long double k = static_cast<long double>(c) + 273.15L;
        return (k * k) * (k * k);
    };
    const long double et = static_cast<long double>(emiss) * tau;
    const long double signal = 0.97L * w(bbC) + 0.03L * w(atmC) - (tau - et) * w(refC) - (1.0L - tau) * w(atmC);
    return static_cast<double>(std::sqrt(std::sqrt(signal / et)) - 273.15L);
}

// What a variant's conversion of a gray at a range edge gives: the status
// and the object temperature in degC and, for the float variant, the status
// of that temperature converted back to gray.
struct EdgeResult {
    int32_t status;
    double degC;
    bool hasBack;
    int32_t backStatus;
};

struct FloatEdges {
    using Camera = FloatCamera;
    // The point sits at key 7's distance, so its transmittance is the
    // handle's; single precision keeps the result within 1e-4 degC.
    static constexpr double kEmiss = camera::kEmiss;
    static constexpr double kWithin = 1e-4;
    static double tau(const Camera& c) { return c.get()->envParam.atmTrsmit; }
    static EdgeResult convert(Camera& c, uint32_t gray)
    {
        MT_POINT p = camera::floatPoint(gray);
        EXPECT_EQ(MT_Process(c.raw(), 0, &p), MT_OK);
        EXPECT_EQ(p.intTemperature, static_cast<int32_t>(p.temperature * 10000.0f));
        MT_POINT b = camera::floatPoint(0, p.temperature);
        EXPECT_EQ(MT_Process(c.raw(), 1, &b), MT_OK);
        return {p.status, p.temperature, true, b.status};
    }
};

struct FixedEdges {
    using Camera = FixedCamera;
    // 1/64 degC; the fixed-point balance carries 0.97 as 3973 / 4096 and
    // takes its fourth root by coarse square roots: within 0.25 degC.
    static constexpr double kEmiss = 0.95;
    static constexpr double kWithin = 0.25;
    static double tau(const Camera& c) { return c.get()->envParam.atmTrsmit / 16384.0; }
    static EdgeResult convert(Camera& c, uint32_t gray)
    {
        MTI_POINT p = camera::fixedPoint(gray);
        EXPECT_EQ(MTI_Process(c.raw(), 0, &p), MT_OK);
        return {p.status, p.temperature / 64.0, false, 0};
    }
};

template <class Variant>
class RangeEdges : public ::testing::Test {};
using EdgeVariants = ::testing::Types<FloatEdges, FixedEdges>;
TYPED_TEST_SUITE(RangeEdges, EdgeVariants);

// At the range edges the blackbody temperature is clamped to the limit and
// converted to the object: the record holds that object temperature. Back to
// gray, the limit itself counts as above the range at the top and as inside
// it at the bottom.
TYPED_TEST(RangeEdges, ClampedValues)
{
    for (uint32_t range = 0; range < 2; ++range) {
        typename TypeParam::Camera c(range);
        const camera::Range& rg = camera::kRanges[range];
        const struct {
            uint32_t gray;
            int32_t status;
            float limit;
            int32_t backStatus;
        } cases[] = {{0, MT_ST_BELOW_MIN, rg.minTemp, MT_OK}, {16383, MT_ST_ABOVE_MAX, rg.maxTemp, MT_ST_ABOVE_MAX}};
        for (const auto& e : cases) {
            const EdgeResult r = TypeParam::convert(c, e.gray);
            EXPECT_EQ(r.status, e.status);
            const double expected =
                objectFromBlackbody(e.limit, TypeParam::kEmiss, camera::kRefTemp, 23.0, TypeParam::tau(c));
            EXPECT_NEAR(r.degC, expected, TypeParam::kWithin) << range << " " << e.gray;
            if (r.hasBack) {
                EXPECT_EQ(r.backStatus, e.backStatus) << range << " " << e.gray;
            }
        }
    }
}

// Conversions that cannot be formed leave the fail values and return 0.
TEST(CameraEdges, FailValues)
{
    FloatCamera f(0);
    // A nearly reflective object before a 700 degC source: no signal of its own.
    MT_POINT p = camera::floatPoint(0);
    p.emiss = 0.01f;
    p.refTemp = 700.0f;
    ASSERT_EQ(MT_Process(f.raw(), 0, &p), MT_OK);
    EXPECT_EQ(p.status, MT_ERR_RANGE);
    EXPECT_EQ(p.temperature, -273.15f);
    EXPECT_EQ(p.intTemperature, -2731500);
    ASSERT_EQ(MT_Process_OL(f.raw(), 0, &p), MT_OK);
    EXPECT_EQ(p.status, MT_ERR_RANGE);
    EXPECT_EQ(p.temperature, -273.15f);

    MT_POINT cold = camera::floatPoint(1234, -273.15f);  // at absolute zero: no gray
    ASSERT_EQ(MT_Process(f.raw(), 1, &cold), MT_OK);
    EXPECT_EQ(cold.status, MT_ERR_RANGE);
    EXPECT_EQ(cold.gray, 0u);

    FixedCamera q(0);
    MTI_POINT pq = camera::fixedPoint(0);
    pq.emiss = 82;  // 10 per mille
    pq.refTemp = 700 * 8192;
    ASSERT_EQ(MTI_Process(q.raw(), 0, &pq), MT_OK);
    EXPECT_EQ(pq.status, MT_ERR_RANGE);
    EXPECT_EQ(pq.temperature, -17481);

    MTI_POINT coldq = camera::fixedPoint(1234, -69926);  // -273.15 degC in 1/256 degC
    ASSERT_EQ(MTI_Process(q.raw(), 1, &coldq), MT_OK);
    EXPECT_EQ(coldq.status, MT_ERR_RANGE);
    EXPECT_EQ(coldq.gray, 0u);
}

}  // namespace
}  // namespace tavix_test
