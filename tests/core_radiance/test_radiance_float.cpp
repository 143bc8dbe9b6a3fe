// Floating-point radiance, its piecewise-quadratic inverse (cached and
// uncached) and both directions of the blackbody balance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "algorithm/float/Radiance.h"
#include "tests/support/Capture.h"
#include "tests/support/Handles.h"

namespace {

using namespace mt_float;

// Ordered comparisons with NaN are false, so a plain "below the limit" test lets it through. The
// refusal tests use both values to show that neither ends in a successful result.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares floats by representation: unlike ==, this tells +0 from -0 and lets equal NaN patterns
// match. memcpy reads the bits without breaking the aliasing rules. The handle keeps the
// wavelengths of its cached fits in this form too.
uint32_t bits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// A failing call is recorded without ending the test, since a fatal assertion cannot be used in a
// function that returns a value.
float planck(float kelvin, float lamda1, float lamda2)
{
    float r = 0.0f;
    EXPECT_EQ(MT_PlanckRadiance(&r, kelvin, lamda1, lamda2), 0);
    return r;
}

// Knot temperatures, degC: -40, then 4 x 16, 10 x 32, 8 x 64, 9 x 256.
std::vector<float> knots(uint32_t segments)
{
    // n segments have n + 1 knots. The widths add up to 24 degC after 4 segments, 344 after 14,
    // 856 after 22 and 3160 after 31, so the shorter table ends just above the 850 degC switch.
    std::vector<float> k{-40.0f};
    for (uint32_t s = 0; s < segments; ++s) {
        k.push_back(k.back() + (s < 4 ? 16.0f : s < 14 ? 32.0f : s < 22 ? 64.0f : 256.0f));
    }
    return k;
}

// Owns one handle and edits its calibration in place through calib. The pointer belongs to h and
// must not be used once h is released. The defaults select the 22-segment fits and a 20 degC
// atmosphere; tests of the balance choose their model with setLamda.
class FloatRadiance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a handle that
        // was not created.
        ASSERT_EQ(h.createResult, 0);
        calib = reinterpret_cast<uint8_t*>(h.get()->calibParam);
        setMaxTemps(180.0f, 650.0f, 0.0f);
        h.get()->envParam.atmTemp = 20.0f;
    }
    // Sets ranges 0 to 2, stored as consecutive 4-byte floats. Range 3, at offset 12, is left
    // alone, and SegmentCountSwitchesAbove850Degrees writes it itself.
    void setMaxTemps(float r0, float r1, float r2)
    {
        mt_calib::write<float>(calib, mt_calib::kMaxTemp + 0, r0);
        mt_calib::write<float>(calib, mt_calib::kMaxTemp + 4, r1);
        mt_calib::write<float>(calib, mt_calib::kMaxTemp + 8, r2);
    }
    // Chooses the balance model: both values nonzero select the radiance model, and a 0 in either
    // selects the fourth-power model. MT_Radiance2Temp takes its wavelengths as arguments instead
    // and does not depend on this call.
    void setLamda(float l1, float l2)
    {
        mt_calib::write<float>(calib, mt_calib::kLamda1, l1);
        mt_calib::write<float>(calib, mt_calib::kLamda2, l2);
    }
    MT_POINT point(float temperature, float emiss, float refTemp) const
    {
        MT_POINT p{};
        p.temperature = temperature;
        p.emiss = emiss;
        p.refTemp = refTemp;
        return p;
    }
    tavix_test::FloatHandle h;
    uint8_t* calib = nullptr;
};

TEST(FloatPlanck, SpectralRadianceAtTenMicrometres)
{
    // 2 h c^2 / lambda^5 / (e^(c2 / lambda T) - 1) at 10 um, 300 K: about
    // 9.92 W / (m^2 sr um).
    const float r = planck(300.0f, 1.0f, 10.0f);
    EXPECT_NEAR(r, 9.92f, 0.05f);
    // Doubling a float is exact, so this can be an equality rather than a tolerance.
    EXPECT_EQ(planck(300.0f, 2.0f, 10.0f), 2.0f * r);  // lamda1 is a plain factor
    EXPECT_GT(planck(301.0f, 1.0f, 10.0f), r);
}

TEST(FloatRadianceInverse, ReturnsEveryKnotTemperature)
{
    for (uint32_t n : {22u, 31u}) {
        for (float t : knots(n)) {
            const float kelvin = t + 273.15f;
            float out = 0.0f;
            ASSERT_EQ(MT_Radiance2TempUncached(&out, planck(kelvin, 1.0f, 10.0f), n, 1.0f, 10.0f), 0);
            // The fits must meet the true temperature at their end points. The bound is relative:
            // about 0.0002 K at the first knot and 0.0011 K at 856 degC.
            EXPECT_NEAR(out, kelvin, 1e-6f * kelvin) << n << " segments, knot " << t;
        }
    }
}

TEST(FloatRadianceInverse, ExtrapolatesBeyondTheOuterKnots)
{
    float out = 0.0f;
    ASSERT_EQ(MT_Radiance2TempUncached(&out, planck(223.15f, 1.0f, 10.0f), 22, 1.0f, 10.0f), 0);
    EXPECT_NEAR(out, 223.15f, 0.5f);  // 10 K below the first knot
    ASSERT_EQ(MT_Radiance2TempUncached(&out, planck(1173.15f, 1.0f, 10.0f), 22, 1.0f, 10.0f), 0);
    EXPECT_NEAR(out, 1173.15f, 0.5f);  // 44 K above the last knot of 22 segments
}

TEST(FloatRadianceInverse, NonFiniteInputsAreRefused)
{
    const float l = planck(300.0f, 1.0f, 10.0f);
    struct Case {
        const char* what;
        float L, lamda2;
    };
    for (const Case& c : {Case{"NaN radiance", kNaN, 10.0f}, Case{"infinite radiance", kInf, 10.0f},
                          Case{"negative infinite radiance", -kInf, 10.0f}, Case{"NaN wavelength", l, kNaN}}) {
        for (uint32_t n : {22u, 31u}) {
            // A refusal must not write the output; 12.5 is the marker that has to survive.
            float out = 12.5f;
            EXPECT_EQ(MT_Radiance2TempUncached(&out, c.L, n, 1.0f, c.lamda2), MT_ERR_RANGE) << c.what;
            EXPECT_EQ(out, 12.5f) << c.what;
        }
    }
}

TEST_F(FloatRadiance, SegmentCountSwitchesAbove850Degrees)
{
    // 1000 degC lies beyond the last knot of the 22-segment table (856 degC) but inside the
    // 31-segment one. The two tables then give different answers, and the result itself reveals
    // which was used.
    const float l = planck(1273.15f, 1.0f, 10.0f);  // 1000 degC
    float uncached22 = 0.0f;
    float uncached31 = 0.0f;
    ASSERT_EQ(MT_Radiance2TempUncached(&uncached22, l, 22, 1.0f, 10.0f), 0);
    ASSERT_EQ(MT_Radiance2TempUncached(&uncached31, l, 31, 1.0f, 10.0f), 0);
    // If both answers were equal, the bit comparisons below could not tell the tables apart.
    ASSERT_NE(uncached22, uncached31);
    EXPECT_NEAR(uncached31, 1273.15f, 0.1f);

    struct Case {
        float r0, r1, r2;
        uint32_t segments;
    };
    // The smallest float above 850. It shows that the limit is strict: 850 itself, even in all
    // three ranges, keeps 22 segments.
    const float above = std::nextafter(850.0f, 1e9f);
    // The cases run on one handle and go from 22 to 31 and back to 22 segments, so fits cached for
    // one count must be replaced when the maximum temperatures change.
    for (const Case c : {Case{180.0f, 850.0f, 0.0f, 22}, Case{above, 0.0f, 0.0f, 31}, Case{0.0f, above, 0.0f, 31},
                         Case{0.0f, 0.0f, above, 31}, Case{850.0f, 850.0f, 850.0f, 22}}) {
        setMaxTemps(c.r0, c.r1, c.r2);
        float out = 0.0f;
        ASSERT_EQ(MT_Radiance2Temp(&out, l, h.raw(), 1.0f, 10.0f), 0);
        EXPECT_EQ(bits(out), bits(c.segments == 22 ? uncached22 : uncached31)) << c.r0 << " " << c.r1 << " " << c.r2;
        EXPECT_EQ(h.get()->radFitSegments, c.segments);
    }
    // Range 3 does not count.
    mt_calib::write<float>(calib, mt_calib::kMaxTemp + 12, 1200.0f);
    setMaxTemps(180.0f, 650.0f, 0.0f);
    float out = 0.0f;
    ASSERT_EQ(MT_Radiance2Temp(&out, l, h.raw(), 1.0f, 10.0f), 0);
    EXPECT_EQ(bits(out), bits(uncached22));
}

TEST_F(FloatRadiance, CachedFitsAreBitIdenticalToUncached)
{
    struct Lamda {
        float l1, l2;
    };
    // The first pair returns after another one has taken its place, so the cache must notice the
    // change in both directions and not reuse fits made for 8.5.
    const Lamda lamdas[] = {{1.0f, 10.0f}, {0.5f, 8.5f}, {1.0f, 10.0f}, {2.0f, 12.0f}};
    for (float max0 : {180.0f, 1200.0f}) {
        setMaxTemps(max0, 650.0f, 0.0f);
        const uint32_t n = max0 > 850.0f ? 31 : 22;
        for (const Lamda& lm : lamdas) {
            // From well below the first knot to well above the last one.
            const float lo = planck(200.0f, lm.l1, lm.l2);
            // 1200 K is above the 1129 K end of the 22-segment table and 3500 K above the 3433 K
            // end of the longer one, so the extrapolated parts are compared as well.
            const float hi = planck(n == 22 ? 1200.0f : 3500.0f, lm.l1, lm.l2);
            const int steps = 3000;
            for (int i = 0; i <= steps; ++i) {
                // The steps have a constant ratio, which samples the small radiances of cold
                // objects as densely as the large ones. Even steps would put nearly all points at
                // the hot end.
                const float l = lo * std::pow(hi / lo, static_cast<float>(i) / steps);
                // The start values differ, so the bit comparison fails if neither call writes a
                // result.
                float cached = -1.0f;
                float uncached = -2.0f;
                const int32_t rc = MT_Radiance2Temp(&cached, l, h.raw(), lm.l1, lm.l2);
                ASSERT_EQ(rc, MT_Radiance2TempUncached(&uncached, l, n, lm.l1, lm.l2));
                ASSERT_EQ(bits(cached), bits(uncached)) << "L = " << l << ", " << n << " segments";
            }
            // Segment count and the bit patterns of both wavelengths identify the fits in the
            // cache; a changed pattern in either wavelength means new fits.
            EXPECT_EQ(h.get()->radFitSegments, n);
            EXPECT_EQ(h.get()->radFitLamda1, bits(lm.l1));
            EXPECT_EQ(h.get()->radFitLamda2, bits(lm.l2));
        }
    }
}

TEST_F(FloatRadiance, CloneCarriesTheCache)
{
    const float l = planck(400.0f, 1.0f, 10.0f);
    float expected = 0.0f;
    // This first conversion fills the cache of h. Without it the clone would have nothing to carry
    // over.
    ASSERT_EQ(MT_Radiance2Temp(&expected, l, h.raw(), 1.0f, 10.0f), 0);

    tavix_test::FloatHandle copy;
    ASSERT_EQ(copy.createResult, 0);
    EXPECT_EQ(copy.get()->radFitSegments, 0u);  // a fresh handle has no fits
    ASSERT_EQ(MT_CloneHandle(copy.raw(), h.raw()), 0);
    EXPECT_EQ(copy.get()->radFitSegments, 22u);
    EXPECT_EQ(std::memcmp(copy.get()->reservedWork0, h.get()->reservedWork0, 512), 0);
    // The source goes away before the clone is used, so the clone must not depend on the memory of
    // h.
    h.release();

    float out = 0.0f;
    ASSERT_EQ(MT_Radiance2Temp(&out, l, copy.raw(), 1.0f, 10.0f), 0);
    EXPECT_EQ(bits(out), bits(expected));
}

TEST_F(FloatRadiance, NonFiniteRadianceThroughTheHandleIsRefused)
{
    // The same refusal as in the uncached test, now through the cached route.
    for (float l : {kNaN, kInf}) {
        float out = 3.0f;
        EXPECT_EQ(MT_Radiance2Temp(&out, l, h.raw(), 1.0f, 10.0f), MT_ERR_RANGE);
        EXPECT_EQ(out, 3.0f);
    }
    float out = 3.0f;
    EXPECT_EQ(MT_Radiance2Temp(&out, 1.0f, nullptr, 1.0f, 10.0f), MT_ERR_NULL);
    EXPECT_EQ(MT_Radiance2Temp(nullptr, 1.0f, h.raw(), 1.0f, 10.0f), MT_ERR_NULL);
}

// ---- the blackbody balance ----

TEST_F(FloatRadiance, UnitEmissivityAndTransmittanceBalance)
{
    for (bool radianceModel : {false, true}) {
        // (1, 10) selects the radiance model and (0, 0) the fourth-power model; the tests below
        // switch in the same way.
        setLamda(radianceModel ? 1.0f : 0.0f, radianceModel ? 10.0f : 0.0f);
        // An object at the atmosphere's temperature is its own blackbody.
        MT_POINT p = point(20.0f, 1.0f, 25.0f);
        float bb = 0.0f;
        ASSERT_EQ(MT_Objtemp2BBtemp(&bb, h.raw(), &p, 1.0f), 0);
        // With emissivity and transmittance 1 the reflection has no weight and 0.97 W(bb) + 0.03
        // W(atm) = W(obj). Equal object and atmosphere temperatures give the blackbody that same
        // value. The radiance model gets a wider bound for its fits.
        EXPECT_NEAR(bb, 20.0f, radianceModel ? 0.01f : 1e-4f);
    }
    // Fourth-power model: 0.97 T_bb^4 + 0.03 T_atm^4 = T_obj^4.
    setLamda(0.0f, 0.0f);
    for (float t : {-40.0f, 100.0f, 650.0f}) {
        MT_POINT p = point(t, 1.0f, 25.0f);
        float bb = 0.0f;
        ASSERT_EQ(MT_Objtemp2BBtemp(&bb, h.raw(), &p, 1.0f), 0);
        const double tb = bb + 273.15;
        const double ta = 293.15;
        const double to = t + 273.15;
        // A relative error of 2e-6 in the fourth power is about a quarter of that in temperature,
        // or roughly 0.0005 K at 650 degC.
        EXPECT_NEAR(0.97 * tb * tb * tb * tb + 0.03 * ta * ta * ta * ta, to * to * to * to, 2e-6 * to * to * to * to)
            << t;
    }
    // Either lamda 0 selects the fourth-power model.
    MT_POINT p = point(300.0f, 0.9f, 25.0f);
    float fourth = 0.0f;
    float mixed = 0.0f;
    // The reference result, taken while both wavelengths are still 0.
    ASSERT_EQ(MT_Objtemp2BBtemp(&fourth, h.raw(), &p, 0.8f), 0);
    struct Lamda {
        float l1, l2;
    };
    for (const Lamda l : {Lamda{1.0f, 0.0f}, Lamda{0.0f, 10.0f}}) {
        setLamda(l.l1, l.l2);
        ASSERT_EQ(MT_Objtemp2BBtemp(&mixed, h.raw(), &p, 0.8f), 0);
        EXPECT_EQ(bits(mixed), bits(fourth));
    }
}

TEST_F(FloatRadiance, ObjectToBlackbodyAndBackRoundTrips)
{
    for (bool radianceModel : {false, true}) {
        setLamda(radianceModel ? 1.0f : 0.0f, radianceModel ? 10.0f : 0.0f);
        // Single-precision error, amplified where the object's share of the
        // signal is small; the radiance model adds the error of its fits.
        const double rel = radianceModel ? 5e-5 : 4.0 * 1.1920929e-7;
        for (float e : {0.1f, 0.3f, 0.5f, 0.97f, 1.0f}) {
            for (float tau : {0.3f, 0.7f, 1.0f}) {
                // Steps of 2.5 are exact in binary, so the sum gathers no rounding error and the
                // loop does reach 650.
                for (float t = -40.0f; t <= 650.0f; t += 2.5f) {
                    const MT_POINT p = point(t, e, 25.0f);
                    float bb = 0.0f;
                    float back = 0.0f;
                    ASSERT_EQ(MT_Objtemp2BBtemp(&bb, h.raw(), &p, tau), 0);
                    ASSERT_EQ(MT_BBtemp2Objtemp(&back, h.raw(), &p, bb, tau), 0);
                    const double tk = t + 273.15;
                    const double ratio = (bb + 273.15) / tk;
                    // An error in the blackbody signal reaches the object divided by its share e
                    // tau. With e = 0.1 and tau = 0.3 the share is 0.03; for equal temperatures
                    // the factor is 1 + 0.97 / 0.03, about 33.
                    const double amp = 1.0 + 0.97 * ratio * ratio * ratio * ratio / (e * tau);
                    EXPECT_NEAR(back, t, rel * tk * amp) << "model " << radianceModel << " e " << e << " tau " << tau;
                }
            }
        }
    }
}

TEST_F(FloatRadiance, IntegerTemperatureInputIsTheSameObject)
{
    MT_POINT p = point(25.0f, 0.9f, 20.0f);
    float a = 0.0f;
    float b = 0.0f;
    ASSERT_EQ(MT_Objtemp2BBtemp(&a, h.raw(), &p, 0.9f), 0);
    p.temperature = 999.0f;  // ignored with key 61 set
    // 250000 / 10000 is exactly 25.0, the first temperature, so the two results must match to the
    // last bit.
    p.intTemperature = 250000;
    h.get()->intTempInputFlag = 1;
    ASSERT_EQ(MT_Objtemp2BBtemp(&b, h.raw(), &p, 0.9f), 0);
    EXPECT_EQ(bits(a), bits(b));
}

TEST_F(FloatRadiance, NoPositiveSignalIsRefused)
{
    for (bool radianceModel : {false, true}) {
        setLamda(radianceModel ? 1.0f : 0.0f, radianceModel ? 10.0f : 0.0f);
        // Nothing at absolute zero seen through a clear path leaves only the
        // (negative) atmosphere correction.
        MT_POINT cold = point(-273.15f, 1.0f, -273.15f);
        float out = 5.0f;
        EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &cold, 1.0f), MT_ERR_RANGE);
        // A cold blackbody behind a hot, strongly reflected scene.
        MT_POINT p = point(0.0f, 0.1f, 200.0f);
        // Level 4 still prints the error line, but only in the fourth-power model; the radiance
        // model refuses silently. Level 5 silences both.
        h.get()->debugLevel = 4;
        int32_t rc = 0;
        // In fourth powers the object's part would be 0.97 x 233.15^4 + 0.03 x 293.15^4 - 0.9 x
        // 473.15^4, about 3.1e9 - 4.5e10. That is negative and has no root.
        std::string text = tavix_test::captured([&] { rc = MT_BBtemp2Objtemp(&out, h.raw(), &p, -40.0f, 1.0f); });
        EXPECT_EQ(rc, MT_ERR_RANGE);
        EXPECT_EQ(text, radianceModel ? "" : "MT_BBtemp2Objtemp is Error!\n");
        h.get()->debugLevel = 5;
        text = tavix_test::captured([&] { rc = MT_BBtemp2Objtemp(&out, h.raw(), &p, -40.0f, 1.0f); });
        EXPECT_EQ(rc, MT_ERR_RANGE);
        EXPECT_EQ(text, "");
        // One check covers all three refusals of this pass, since none of them may write out.
        EXPECT_EQ(out, 5.0f);
        // Leaves the level above both tested ones, because the next pass starts with a call that
        // is not captured.
        h.get()->debugLevel = 6;
    }
}

// A NaN transmittance or an emissivity-transmittance product of 0 has no
// temperature: refused instead of a NaN or infinite success.
TEST_F(FloatRadiance, NonFiniteResultsAreRefused)
{
    for (bool radianceModel : {false, true}) {
        setLamda(radianceModel ? 1.0f : 0.0f, radianceModel ? 10.0f : 0.0f);
        MT_POINT p = point(50.0f, 0.9f, 25.0f);
        float out = 5.0f;
        EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &p, kNaN), MT_ERR_RANGE);
        EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), &p, 50.0f, kNaN), MT_ERR_RANGE);
        // With emissivity 0 the object's share e tau is 0, and solving for the object would divide
        // by it.
        p.emiss = 0.0f;
        EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), &p, 50.0f, 1.0f), MT_ERR_RANGE);
        EXPECT_EQ(out, 5.0f);
    }
    // NaN does not equal 0, the value that selects the fourth-power model. The point and
    // transmittance are valid here, so the wavelength alone causes the refusal.
    setLamda(1.0f, kNaN);
    MT_POINT p = point(50.0f, 0.9f, 25.0f);
    float out = 5.0f;
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &p, 0.9f), MT_ERR_RANGE);
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), &p, 50.0f, 0.9f), MT_ERR_RANGE);
    EXPECT_EQ(out, 5.0f);
}

// ---- against the physics, in double precision ----
// Planck's law and its exact inverse in double (the constants as the
// calibration's band model gives them): independent of the single-precision
// steps and of the quadratic fits. The bits of the implementation are pinned
// by the core sweep.

constexpr double kC1 = 3.74180007292919e-16;  // 2 pi h c^2, W m^2
constexpr double kC2 = 0.014388;              // h c / k, m K

double planckDouble(double kelvin, double lamda1, double lamda2)
{
    const double lambda = lamda2 * 1e-6;
    // Radiance per steradian and micrometre: the division by pi gives the first, the one by 1e6
    // the second. At 10 um and 300 K this is about 1191 / (e^4.796 - 1), or 9.92, the value used
    // in the FloatPlanck test.
    return kC1 / (3.14159265358979323846 * std::pow(lambda, 5)) / (std::exp(kC2 / (lambda * kelvin)) - 1.0) / 1e6 *
           lamda1;
}

double planckInverseDouble(double L, double lamda1, double lamda2)
{
    const double lambda = lamda2 * 1e-6;
    const double a = kC1 / (3.14159265358979323846 * std::pow(lambda, 5)) / 1e6 * lamda1;
    // Solves L = a / (e^x - 1) for x = ln(1 + a / L), then T = c2 / (lambda x). log1p keeps its
    // precision when a / L is small, as for hot objects. L must be positive.
    return kC2 / (lambda * std::log1p(a / L));
}

// The quadratic fits stand in for the exact inverse between the knots; from
// the first knot (-40 degC) on they stay within 0.25 K of it (below it they
// extrapolate: see ExtrapolatesBeyondTheOuterKnots).
constexpr double kFitTolerance = 0.25;

TEST(FloatRadiancePhysics, PlanckAndInverseFollowTheLaw)
{
    struct Lamda {
        float l1, l2;
    };
    for (const Lamda l : {Lamda{1.0f, 10.0f}, Lamda{0.37f, 4.2f}, Lamda{2.5f, 11.7f}}) {
        for (float kelvin : {233.15f, 300.0f, 421.7f, 873.15f, 1100.0f}) {
            const float r = planck(kelvin, l.l1, l.l2);
            EXPECT_NEAR(r, planckDouble(kelvin, l.l1, l.l2), 2e-6 * r) << kelvin;
            for (uint32_t n : {22u, 31u}) {
                if (n == 22 && kelvin > 900.0f) continue;  // beyond the 22-segment fits
                // The factors move the radiance away from the listed temperatures, so the fits are
                // also tested at other places between their knots.
                for (float L : {r, r * 1.013f, r * 0.71f}) {
                    float out = 0.0f;
                    ASSERT_EQ(MT_Radiance2TempUncached(&out, L, n, l.l1, l.l2), 0);
                    const double exact = planckInverseDouble(L, l.l1, l.l2);
                    // 0.71 of the radiance at 233.15 K belongs to a temperature below the first
                    // knot, where the fits extrapolate and the 0.25 K bound is not claimed.
                    if (exact < 233.15) continue;
                    EXPECT_NEAR(out, exact, kFitTolerance) << kelvin << " K, " << n << ", " << l.l2 << " um";
                }
            }
        }
    }
}

TEST_F(FloatRadiance, BalanceFollowsThePhysics)
{
    struct Case {
        float temperature, emiss, refTemp, atmTemp, tau;
    };
    const Case cases[] = {
        {36.6f, 0.98f, 23.0f, 21.5f, 0.993f}, {-25.0f, 0.5f, 40.0f, -10.0f, 0.8f},
        {350.0f, 0.3f, 15.0f, 30.0f, 0.6f},   {120.0f, 0.9f, 120.0f, 0.0f, 1.0f},
    };
    const double k = 273.15;
    for (bool radianceModel : {false, true}) {
        const float l1 = radianceModel ? 1.0f : 0.0f;
        const float l2 = radianceModel ? 10.0f : 0.0f;
        setLamda(l1, l2);
        // w and inverse switch together with the model, so one set of balance equations below
        // serves both.
        auto w = [&](double t) { return radianceModel ? planckDouble(t, l1, l2) : (t * t) * (t * t); };
        auto inverse = [&](double v) {
            return radianceModel ? planckInverseDouble(v, l1, l2) : std::sqrt(std::sqrt(v));
        };
        // Single precision alone keeps the fourth-power form within 1e-3 K.
        const double tolerance = radianceModel ? kFitTolerance : 1e-3;
        for (const Case& c : cases) {
            h.get()->envParam.atmTemp = c.atmTemp;
            const MT_POINT p = point(c.temperature, c.emiss, c.refTemp);
            const double tRef = c.refTemp + k;
            const double tAtm = c.atmTemp + k;
            const double tau = c.tau;
            const double et = static_cast<double>(c.emiss) * tau;
            // Object to blackbody: 0.97 W(bb) + 0.03 W(atm) = the scene.
            const double scene = w(c.temperature + k) * et + w(tRef) * (tau - et) + w(tAtm) * (1.0 - tau);
            const double bbExpected = inverse((scene - 0.03 * w(tAtm)) / 0.97) - k;
            float bb = 0.0f;
            ASSERT_EQ(MT_Objtemp2BBtemp(&bb, h.raw(), &p, c.tau), 0);
            EXPECT_NEAR(bb, bbExpected, tolerance) << radianceModel << " " << c.temperature;
            // Blackbody to object brings the object back.
            float obj = 0.0f;
            // Starts from the computed bb, and objExpected uses the same value, so an error of the
            // first conversion is not charged to the second.
            ASSERT_EQ(MT_BBtemp2Objtemp(&obj, h.raw(), &p, bb, c.tau), 0);
            const double objExpected =
                inverse((0.97 * w(bb + k) + 0.03 * w(tAtm) - w(tRef) * (tau - et) - w(tAtm) * (1.0 - tau)) / et) - k;
            EXPECT_NEAR(obj, objExpected, tolerance) << radianceModel << " " << c.temperature;
            // Against the original object both errors count, and they grow with 1 / et. For e =
            // 0.3 and tau = 0.6, et is 0.18 and the fourth-power bound becomes about 0.011 K.
            EXPECT_NEAR(obj, c.temperature, 2 * tolerance / et) << radianceModel << " " << c.temperature;
        }
    }
}

TEST_F(FloatRadiance, TraceLinesAtLevelOne)
{
    MT_POINT p = point(50.0f, 0.5f, 25.0f);
    float out = 0.0f;
    h.get()->debugLevel = 2;
    int32_t rc = 0;
    const std::string quiet = tavix_test::captured([&] { rc = MT_Objtemp2BBtemp(&out, h.raw(), &p, 0.8f); });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(quiet, "");

    h.get()->debugLevel = 1;
    for (const char* name : {"MT_Objtemp2BBtemp", "MT_BBtemp2Objtemp"}) {
        for (bool radianceModel : {false, true}) {
            setLamda(radianceModel ? 1.0f : 0.0f, radianceModel ? 10.0f : 0.0f);
            const std::string s = tavix_test::captured([&] {
                // The character after "MT_" tells the two names apart: 'O' for object to
                // blackbody, 'B' for the way back.
                if (name[3] == 'O') {
                    rc = MT_Objtemp2BBtemp(&out, h.raw(), &p, 0.8f);
                } else {
                    rc = MT_BBtemp2Objtemp(&out, h.raw(), &p, 40.0f, 0.8f);
                }
            });
            ASSERT_EQ(rc, 0);
            const std::string n(name);
            // Both directions must open with the same three lines and the start of a fourth.
            // Temperatures are printed in kelvin: 25 degC as 298.15 and 20 degC as 293.15.
            const std::string head = n + (radianceModel ? ": lamda1 = 1.00,\t\t    lamda2 = 10.00\n"
                                                        : ": lamda1 = 0.00,\t\t    lamda2 = 0.00\n") +
                                     n + ": refTemp = 298.15,\t\t    atmTemp = 293.15\n" + n +
                                     ": atmTrsmit = 0.80,\t\tobjEmiss = 0.50\n" + n +
                                     (radianceModel ? ": tag[0] = " : ": tempTmp[4] = ");
            EXPECT_EQ(s.substr(0, head.size()), head) << s;
            // paramTmp[0] is the product of emissivity and transmittance, 0.5 x 0.8 = 0.40, in
            // either direction and model.
            EXPECT_NE(s.find(",\t\tparamTmp[0] = 0.40\n"), std::string::npos) << s;
        }
    }
}

}  // namespace
