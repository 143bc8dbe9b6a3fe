// Fixed-point blackbody balance: per-point constants, both directions, and the
// limits of the 1024 K design.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "algorithm/fixed/Kernels.h"
#include "algorithm/fixed/Radiance.h"
#include "tests/support/Capture.h"
#include "tests/support/Handles.h"

namespace {

using namespace mt_fixed;

// Q12 kelvin^4 of a Q12 kelvin value, as ((T T) >> 12)^2 >> 12.
uint64_t fourth(uint64_t t)
{
    const uint64_t sq = (t * t) >> 12;
    return (sq * sq) >> 12;
}

// The coarse root's table step: each fourth root is within 2^-10 of the
// kelvin temperature.
constexpr double kRootStep = 1.0 / 1024;

class FixedRadiance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(h.createResult, 0);
        h.get()->envParam.atmTemp = 1000;  // 20 degC
    }
    static MTI_POINT point(int32_t temperature256, uint16_t emissPerMille, int32_t refTempMilli)
    {
        MTI_POINT p{};
        p.temperature = temperature256;
        p.emiss = emissPerMille;
        p.refTemp = refTempMilli;
        return p;
    }
    // Object -> blackbody -> object through the per-point constants.
    int32_t roundTrip(const MTI_POINT& p, uint16_t tau, int32_t* bb, int32_t* back)
    {
        int32_t rc = MT_Objtemp2BBtemp(bb, h.raw(), &p, tau);
        if (rc != 0) return rc;
        rc = MTI_CalcBBObjParam(h.raw(), &p, tau);
        if (rc != 0) return rc;
        return MT_BBtemp2Objtemp(back, h.raw(), *bb * 16);
    }
    // The balance in double precision, blackbody temperature in degC.
    double exactBlackbody(double objC, double emiss, double tau, double refC, double atmC) const
    {
        const double to = objC + 273.15, tr = refC + 273.15, ta = atmC + 273.15;
        const double w = emiss * tau * std::pow(to, 4) + (tau - emiss * tau) * std::pow(tr, 4) +
                         (1 - tau) * std::pow(ta, 4) - 0.03 * std::pow(ta, 4);
        return std::pow(w / 0.97, 0.25) - 273.15;
    }
    // Two roots each way; an error in the blackbody signal reaches the object
    // divided by its share eps tau.
    static double roundTripTolerance(int32_t t256, int32_t bb256, uint16_t e, uint16_t tau)
    {
        const double tk = t256 / 256.0 + 273.15;
        const double ratio = (bb256 / 256.0 + 273.15) / tk;
        const double et = double((e * 4096 / 1000) * tau >> 12) / 16384;
        return kRootStep * tk * (1 + 0.97 * std::pow(ratio, 4) / et);
    }
    tavix_test::FixedHandle h;
};

TEST_F(FixedRadiance, PerPointConstants)
{
    const MTI_POINT p = point(0, 970, 25000);
    ASSERT_EQ(MTI_CalcBBObjParam(h.raw(), &p, 16384), 0);
    const MTI_HANDLE* q = h.get();
    EXPECT_EQ(q->emissTrsmit, 15892);  // (970 * 4096 / 1000 = 3973) * 16384 >> 12
    EXPECT_EQ(q->bbEmiss, 3973);
    EXPECT_EQ(q->paramTmpInv, 4222);  // 2^26 / 15892
    const uint64_t atm4 = fourth(1000 * 4096 / 50 + 1118822);
    const uint64_t ref4 = fourth(25000LL * 4096 / 1000 + 1118822);
    EXPECT_EQ(q->paramTmp0, int64_t((atm4 * 123) >> 12) - int64_t((ref4 * (16384 - 15892)) >> 14));
}

TEST_F(FixedRadiance, ObjectAtAtmosphereTemperatureIsItsOwnBlackbody)
{
    const MTI_POINT p = point(20 * 256, 1000, 25000);
    int32_t bb = 0;
    ASSERT_EQ(MT_Objtemp2BBtemp(&bb, h.raw(), &p, 16384), 0);
    EXPECT_NEAR(bb / 256.0, 20.0, 2 * kRootStep * 293.15);
}

TEST_F(FixedRadiance, ObjectToBlackbodyAndBackRoundTrips)
{
    for (uint16_t e : {50, 100, 300, 500, 970, 1000}) {
        for (uint16_t tau : {2000, 4915, 11469, 16384}) {
            for (int32_t t = -40 * 256; t <= 650 * 256; t += 173) {
                const MTI_POINT p = point(t, e, 25000);
                int32_t bb = 0;
                int32_t back = 0;
                ASSERT_EQ(roundTrip(p, tau, &bb, &back), 0) << t << " " << e << " " << tau;
                EXPECT_NEAR(back / 256.0, t / 256.0, roundTripTolerance(t, bb, e, tau)) << t << " " << e << " " << tau;
            }
        }
    }
}

// Both directions against the balance in long double, over temperatures,
// emissivities, transmittances and surroundings. The model takes the point's
// share eps tau as the handle holds it (emissivity in Q12 times the Q14
// transmittance: that is the unit, not the arithmetic); what remains between
// them is the Q12 fourth powers and the table roots, each within 2^-10 of
// the kelvin temperature. A signal that is not positive is refused.
TEST_F(FixedRadiance, AgreesWithTheBalance)
{
    int compared = 0;
    for (int32_t atm : {-1500, 0, 1000, 2750}) {
        h.get()->envParam.atmTemp = atm;
        for (int32_t ref : {-30000, 25000, 180000}) {
            for (uint16_t e : {20, 333, 970, 1000}) {
                for (uint16_t tau : {1500, 9000, 16000, 16384}) {
                    for (int32_t t = -40 * 256; t <= 700 * 256; t += 1111) {
                        const MTI_POINT p = point(t, e, ref);
                        const long double et = static_cast<long double>((int64_t(e) * 4096 / 1000 * tau) >> 12) / 16384;
                        const long double tauF = tau / 16384.0L;
                        const long double atmK = atm / 50.0L + 273.15L;
                        const long double refK = ref / 1000.0L + 273.15L;
                        auto w = [](long double k) { return (k * k) * (k * k); };
                        const long double path = (tauF - et) * w(refK) + (1 - tauF) * w(atmK) - 0.03L * w(atmK);
                        const long double scene = et * w(t / 256.0L + 273.15L) + path;

                        int32_t bb = 12345;
                        const int32_t rc = MT_Objtemp2BBtemp(&bb, h.raw(), &p, tau);
                        if (scene <= 0) {
                            if (scene < -1e-3L * w(atmK)) {
                                EXPECT_EQ(rc, MT_ERR_RANGE) << t;
                                EXPECT_EQ(bb, 12345);
                            }
                            continue;
                        }
                        const long double bbK = std::sqrt(std::sqrt(scene / 0.97L));
                        if (bbK >= 1020) {
                            continue;  // at the edge of the design (1024 K)
                        }
                        ASSERT_EQ(rc, 0) << t << " " << e << " " << tau << " " << ref << " " << atm;
                        EXPECT_NEAR(bb / 256.0, static_cast<double>(bbK - 273.15L), 3 * kRootStep * static_cast<double>(bbK))
                            << t << " " << e << " " << tau << " " << ref << " " << atm;

                        // Back from that blackbody through the per-point constants.
                        ASSERT_EQ(MTI_CalcBBObjParam(h.raw(), &p, tau), 0);
                        const long double objSignal = (0.97L * w(bb / 256.0L + 273.15L) - path) / et;
                        int32_t back = 12345;
                        const int32_t rc2 = MT_BBtemp2Objtemp(&back, h.raw(), bb * 16);
                        if (objSignal <= 0) {
                            continue;
                        }
                        const long double objK = std::sqrt(std::sqrt(objSignal));
                        if (objK >= 1020) {
                            continue;
                        }
                        ASSERT_EQ(rc2, 0) << t << " " << e << " " << tau << " " << ref << " " << atm;
                        // The blackbody's own step reaches the object divided by eps tau.
                        const double bound = 3 * kRootStep * static_cast<double>(objK) *
                                             (1 + 0.97 * static_cast<double>(w(bbK) / w(objK) / et));
                        EXPECT_NEAR(back / 256.0, static_cast<double>(objK - 273.15L), bound)
                            << t << " " << e << " " << tau << " " << ref << " " << atm;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

// Hot reflections or atmospheres overflow 64-bit weighted sums long before
// 1024 K; inside the design the result must still be right.
TEST_F(FixedRadiance, HotReflectionAndAtmosphereInsideTheDesign)
{
    struct Case {
        const char* what;
        double objC, refC, atmC;
        uint16_t emiss, tau;
    };
    const Case cases[] = {
        {"reflection at 700 degC", 650.0, 700.0, 20.0, 500, 16384},
        {"reflection at 740 degC, thin object", 300.0, 740.0, 20.0, 100, 16384},
        {"atmosphere at 700 degC", 600.0, 25.0, 700.0, 500, 8192},
    };
    for (const Case& c : cases) {
        h.get()->envParam.atmTemp = static_cast<int32_t>(c.atmC * 50);
        const MTI_POINT p = point(static_cast<int32_t>(c.objC * 256), c.emiss, static_cast<int32_t>(c.refC * 1000));
        int32_t bb = 0;
        int32_t back = 0;
        ASSERT_EQ(roundTrip(p, c.tau, &bb, &back), 0) << c.what;
        const double expected = exactBlackbody(c.objC, c.emiss / 1000.0, c.tau / 16384.0, c.refC, c.atmC);
        EXPECT_NEAR(bb / 256.0, expected, 2 * kRootStep * (expected + 273.15)) << c.what;
        EXPECT_NEAR(back / 256.0, c.objC, roundTripTolerance(p.temperature, bb, c.emiss, c.tau)) << c.what;
    }
}

TEST_F(FixedRadiance, OutsideTheDesignIsRefused)
{
    int32_t out = 77;
    // Object, reflection or atmosphere at 1024 K and above.
    MTI_POINT hotObject = point(751 * 256, 900, 25000);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &hotObject, 16384), MT_ERR_RANGE);
    MTI_POINT hotReflection = point(100 * 256, 500, 760000);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &hotReflection, 16384), MT_ERR_RANGE);
    EXPECT_EQ(MTI_CalcBBObjParam(h.raw(), &hotReflection, 16384), MT_ERR_RANGE);
    EXPECT_EQ(h.get()->emissTrsmit, 0);
    h.get()->envParam.atmTemp = 760 * 50;
    MTI_POINT p = point(100 * 256, 500, 25000);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &p, 8192), MT_ERR_RANGE);
    EXPECT_EQ(MTI_CalcBBObjParam(h.raw(), &p, 8192), MT_ERR_RANGE);
    h.get()->envParam.atmTemp = 1000;
    // An object inside the design whose blackbody is not: 745 degC seen clear.
    MTI_POINT nearLimit = point(745 * 256, 1000, 25000);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &nearLimit, 16384), MT_ERR_RANGE);
    // Blackbody at 751 degC, and a blackbody whose object would be beyond.
    ASSERT_EQ(MTI_CalcBBObjParam(h.raw(), &p, 16384), 0);
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), 751 * 4096), MT_ERR_RANGE);
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), 700 * 4096), MT_ERR_RANGE);  // eps 0.5: object far hotter
    EXPECT_EQ(out, 77);
    // Largest inputs: no overflow anywhere.
    MTI_POINT extreme = point(INT32_MAX, 65535, INT32_MAX);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &extreme, 65535), MT_ERR_RANGE);
    EXPECT_EQ(MTI_CalcBBObjParam(h.raw(), &extreme, 65535), MT_ERR_RANGE);
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), INT32_MIN), MT_ERR_RANGE);
    EXPECT_EQ(out, 77);
}

// eps tau of 0 has no reciprocal: refused, and the next blackbody-to-object
// conversion does not reuse the previous point's constants.
TEST_F(FixedRadiance, ZeroEmissivityTransmittanceProduct)
{
    int32_t out = 77;
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), 30 * 4096), MT_ERR_RANGE);  // never prepared
    const MTI_POINT good = point(0, 970, 25000);
    ASSERT_EQ(MTI_CalcBBObjParam(h.raw(), &good, 16384), 0);
    ASSERT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), 30 * 4096), 0);
    const MTI_POINT faint = point(0, 5, 25000);  // 0.005: 20 in Q12, times 100/16384 is 0
    EXPECT_EQ(MTI_CalcBBObjParam(h.raw(), &faint, 100), MT_ERR_RANGE);
    EXPECT_EQ(h.get()->emissTrsmit, 0);
    out = 77;
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), 30 * 4096), MT_ERR_RANGE);
    EXPECT_EQ(out, 77);
    // The other direction has no reciprocal: eps tau of 0 leaves the path's
    // signal alone, which is a valid blackbody.
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &faint, 100), 0);
}

TEST_F(FixedRadiance, NoPositiveSignalIsRefused)
{
    int32_t out = 77;
    // Nothing at absolute zero through a clear path: only the atmosphere correction.
    MTI_POINT cold = point(-69926, 1000, -273000);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), &cold, 16384), MT_ERR_RANGE);
    // A cold blackbody behind a hot, strongly reflected scene.
    MTI_POINT p = point(0, 100, 200000);
    ASSERT_EQ(MTI_CalcBBObjParam(h.raw(), &p, 16384), 0);
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, h.raw(), -40 * 4096), MT_ERR_RANGE);
    EXPECT_EQ(out, 77);
}

TEST_F(FixedRadiance, MissingArguments)
{
    const MTI_POINT p = point(0, 970, 25000);
    int32_t out = 0;
    EXPECT_EQ(MTI_CalcBBObjParam(nullptr, &p, 16384), MT_ERR_NULL);
    EXPECT_EQ(MTI_CalcBBObjParam(h.raw(), nullptr, 16384), MT_ERR_NULL);
    EXPECT_EQ(MT_BBtemp2Objtemp(nullptr, h.raw(), 0), MT_ERR_NULL);
    EXPECT_EQ(MT_BBtemp2Objtemp(&out, nullptr, 0), MT_ERR_NULL);
    EXPECT_EQ(MT_Objtemp2BBtemp(nullptr, h.raw(), &p, 16384), MT_ERR_NULL);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, nullptr, &p, 16384), MT_ERR_NULL);
    EXPECT_EQ(MT_Objtemp2BBtemp(&out, h.raw(), nullptr, 16384), MT_ERR_NULL);
}

TEST_F(FixedRadiance, TraceLinesAtLevelOne)
{
    const MTI_POINT p = point(50 * 256, 970, 25000);
    int32_t out = 0;
    ASSERT_EQ(MTI_CalcBBObjParam(h.raw(), &p, 16384), 0);
    h.get()->debugLevel = 2;
    int32_t rcBB = 0;
    int32_t rcObj = 0;
    const std::string quiet = tavix_test::captured([&] {
        rcBB = MT_BBtemp2Objtemp(&out, h.raw(), 40 * 4096);
        rcObj = MT_Objtemp2BBtemp(&out, h.raw(), &p, 16384);
    });
    ASSERT_EQ(rcBB, 0);
    ASSERT_EQ(rcObj, 0);
    EXPECT_EQ(quiet, "");

    h.get()->debugLevel = 1;
    const std::string gray = tavix_test::captured([&] { rcBB = MT_BBtemp2Objtemp(&out, h.raw(), 40 * 4096); });
    ASSERT_EQ(rcBB, 0);
    char line[128];
    std::snprintf(line, sizeof line, "MT_Gray2Temp: paramTmp0 = %lld,\t\tparamTmpInv = 4222\n",
                  static_cast<long long>(h.get()->paramTmp0));
    EXPECT_EQ(gray, line);

    const std::string s = tavix_test::captured([&] { rcObj = MT_Objtemp2BBtemp(&out, h.raw(), &p, 16384); });
    ASSERT_EQ(rcObj, 0);
    EXPECT_EQ(s.rfind("MT_Objtemp2BBtemp: atmTrsmit = 16384,\t\tobjEmiss = 3973\n"
                      "MT_Objtemp2BBtemp: emissTrsmit = 15892,\t\tobjTemp4 = ",
                      0),
              0u)
        << s;
    size_t lines = 0;
    for (char c : s) lines += c == '\n';
    EXPECT_EQ(lines, 4u);
}

}  // namespace
