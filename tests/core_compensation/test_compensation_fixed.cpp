#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/support/StageRigs.h"
#include "algorithm/fixed/Compensation.h"

using FixedRig = tavix_test::SensorFixedRig;
using mt_fixed::MT_BASEGRAY_PARAM;

namespace {

constexpr int32_t kQ14 = 16384;

MT_BASEGRAY_PARAM riseRecord(int32_t knee, int32_t s1, int32_t s2)
{
    MT_BASEGRAY_PARAM r{};
    r.pHEPCoeff[1] = knee;
    r.pHEPCoeff[2] = s1;
    r.pHEPCoeff[3] = s2;
    return r;
}

struct RiseCase {
    int32_t calibRise, curRise;  // 1/50 degC
    int32_t rc, gray;
};

TEST(FixedRise, SameTableAsFloatInIntegerScales)
{
    // knee 10 degC, slopes 2 and 3 gray per degC
    const MT_BASEGRAY_PARAM rec = riseRecord(10 * kQ14, 2 * kQ14, 3 * kQ14);
    const RiseCase cases[] = {
        {250, 400, 0, 6},
        {250, 750, 0, 25},
        {750, 250, 0, -25},
        {600, 1000, 0, 24},
        {500, 500, 0, 0},    // both at the knee
        {250, 500, 0, 10},   // at the knee counts as below
        {0, -1, 0, -1},      // the shift rounds toward minus infinity
    };
    for (const auto& c : cases) {
        int32_t out = 77;
        EXPECT_EQ(mt_fixed::MT_CompensateRise(&out, c.curRise, c.calibRise, &rec), c.rc) << c.calibRise << "->" << c.curRise;
        EXPECT_EQ(out, c.gray) << c.calibRise << "->" << c.curRise;
    }
}

TEST(FixedRise, AcceptsExactlySixHundredAndRefusesBeyond)
{
    const MT_BASEGRAY_PARAM rec = riseRecord(100 * kQ14, 60 * kQ14, 60 * kQ14);
    int32_t out = 0;
    EXPECT_EQ(mt_fixed::MT_CompensateRise(&out, 500, 0, &rec), 0);
    EXPECT_EQ(out, 600);
    EXPECT_EQ(mt_fixed::MT_CompensateRise(&out, 0, 500, &rec), 0);
    EXPECT_EQ(out, -600);
    out = 9;
    EXPECT_EQ(mt_fixed::MT_CompensateRise(&out, 501, 0, &rec), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
    out = 9;
    EXPECT_EQ(mt_fixed::MT_CompensateRise(&out, 0, 502, &rec), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
}

TEST(FixedRise, ExtremeRisesDoNotOverflow)
{
    const MT_BASEGRAY_PARAM rec = riseRecord(INT32_MAX, INT32_MAX, INT32_MIN);
    int32_t out = 0;
    // 64-bit products of this size are formed without overflow: the current
    // rise lies above the knee, the calibration rise below, so
    // ((c s2 - a s1) / 50 >> 14) + ((s1 - s2) k >> 28) = 34359738344 grays,
    // far beyond the limit: refused with 0.
    out = 9;
    EXPECT_EQ(mt_fixed::MT_CompensateRise(&out, INT32_MAX, INT32_MIN, &rec), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
}

TEST(FixedHep, TandroAtTenDegreesMatchesTheFloatForm)
{
    FixedRig rig;
    rig.cal.modelText("TandroModelB3");
    MT_BASEGRAY_PARAM rec{};
    rec.pHEPCoeff[2] = 2 * kQ14;
    rig.h.rangeIndex = 0;
    rig.h.gain = 1;
    int32_t out = 0;
    EXPECT_EQ(mt_fixed::MT_CompensateHEP_QOR(&out, 500, 0, &rec, &rig.h), 0);
    EXPECT_EQ(out, -215);  // -300 + 10 x 8.5
    rig.h.gain = 2;
    EXPECT_EQ(mt_fixed::MT_CompensateHEP_QOR(&out, 500, 0, &rec, &rig.h), 0);
    EXPECT_EQ(out, 20);    // the record's own 2.0 per degC
}

TEST(FixedHep, LimitsAreSixHundred)
{
    FixedRig rig;
    rig.h.rangeIndex = 2;
    MT_BASEGRAY_PARAM rec{};
    rec.pHEPCoeff[2] = 60 * kQ14;
    int32_t out = 0;
    EXPECT_EQ(mt_fixed::MT_CompensateHEP_QOR(&out, 600, 100, &rec, &rig.h), 0);
    EXPECT_EQ(out, 600);
    EXPECT_EQ(mt_fixed::MT_CompensateHEP_QOR(&out, 100, 600, &rec, &rig.h), 0);
    EXPECT_EQ(out, -600);
    out = 4;
    EXPECT_EQ(mt_fixed::MT_CompensateHEP_QOR(&out, 602, 100, &rec, &rig.h), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
    // A quadratic term of extreme size is formed without overflow: with
    // d = 2^32 - 1, (d^2 c2 / 2500 (wrapped) + d c1 / 50) >> 14 = 5153960701
    // grays, beyond the limit: refused with 0.
    rec.pHEPCoeff[3] = INT32_MIN;
    out = 4;
    EXPECT_EQ(mt_fixed::MT_CompensateHEP_QOR(&out, INT32_MAX, INT32_MIN, &rec, &rig.h), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
}

struct ZeroSetCase {
    int32_t coeff, cav, zeroSet;
    uint8_t dtFlag;
    int32_t rc, gray;
};

TEST(FixedZeroSet, TestThenFlagThenClampedProduct)
{
    const ZeroSetCase cases[] = {
        {1, 10000, 0, 0, 0, 0},               // |1 x 10000| <= 16384 passes whatever the difference
        {2, 250, 0, 0, 0, 0},                 // 5 degC exactly passes
        {2, 251, 0, 0, MT_ERR_ZERO_SET, 999},
        {-2, 0, 251, 0, MT_ERR_ZERO_SET, 999},
        {50 * kQ14, 1500, 1400, 1, 0, 0},
        {50 * kQ14, 1500, 1000, 1, MT_ERR_ZERO_SET, 999},  // the test runs before the flag
        {kQ14, 1500, 1000, 0, MT_ERR_ZERO_SET, 999},
        {kQ14, 1200, 1000, 0, 0, 4},          // 1 gray per degC x 4 degC
        {3 * kQ14, 1200, 1000, 0, 0, 12},
        {150 * kQ14, 1200, 1000, 0, 0, 600},  // exactly the limit
        {200 * kQ14, 1200, 1000, 0, 0, 600},  // 800 clamped
        {-200 * kQ14, 1200, 1000, 0, 0, -600},
        {INT32_MAX, 1250, 1000, 0, 0, 600},   // 64-bit product, clamped
    };
    for (const auto& c : cases) {
        FixedRig rig;
        rig.h.zeroSetCoeff = c.coeff;
        rig.h.curCavTemp = c.cav;
        rig.h.sensorTemp5 = c.zeroSet;
        rig.h.pDtCompFlag = c.dtFlag;
        int32_t out = 999;
        EXPECT_EQ(mt_fixed::MT_CompensateZeroSet(&out, &rig.h), c.rc) << c.coeff << " " << c.cav;
        EXPECT_EQ(out, c.gray) << c.coeff << " " << c.cav;
    }
}

class FixedOptics : public ::testing::Test {
protected:
    // R 100000 gray, B 1500 K, O 100 gray, F 1.0 in the handle's scales
    int32_t coeffs[4] = {100000 * 256, 1500 * kQ14, 100 * 256, 256};
    int32_t run(int32_t calT, uint16_t calTau, int32_t curT, uint16_t curTau, int32_t ref, int32_t* out)
    {
        return mt_fixed::MT_CompensateOptics(calT, calTau, curT, curTau, ref, coeffs, 1, out);
    }
};

TEST_F(FixedOptics, UnchangedWindowGivesZero)
{
    int32_t out = 5;
    EXPECT_EQ(run(1500, 800, 1500, 800, 1250, &out), 0);
    EXPECT_EQ(out, 0);
}

TEST_F(FixedOptics, WarmerWindowRaisesTheGray)
{
    int32_t out = 0;
    EXPECT_EQ(run(1500, 800, 2500, 800, 1250, &out), 0);
    EXPECT_GT(out, 0);
    EXPECT_EQ(run(1500, 800, 500, 800, 1250, &out), 0);
    EXPECT_LT(out, 0);
}

TEST_F(FixedOptics, TransmittancesClampToTenAndThousandPerMille)
{
    int32_t a = 0, b = 0;
    EXPECT_EQ(run(1500, 0, 2500, 0, 1250, &a), 0);
    EXPECT_EQ(run(1500, 10, 2500, 10, 1250, &b), 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, 0);
    EXPECT_EQ(run(1500, 1500, 2500, 60000, 1250, &a), 0);
    EXPECT_EQ(run(1500, 1000, 2500, 1000, 1250, &b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, 0);
}

TEST_F(FixedOptics, AbsoluteZeroFailsTheResponse)
{
    int32_t out = 42;
    // -273.16 degC: 0 mK after the fourth-power scaling
    EXPECT_EQ(run(-13658, 500, 1500, 500, -13658, &out), MT_ERR_BASE_GRAY);
    EXPECT_EQ(out, 42);
}

struct RaiseCase {
    int32_t maxTemp, cur, calib, raised;
};

TEST(FixedRaise178, CavityRiseInQuarterDegreeUnits)
{
    const RaiseCase cases[] = {
        {46080, 1750, 1250, 48640},   // 180 degC + 10 degC
        {46080, 750, 1250, 43520},    // 180 degC - 10 degC
        {46080, 1251, 1250, 46085},   // 0.02 degC is 5.12 -> 5
        {46080, 1249, 1250, 46075},   // toward zero
        {46080, 1250, 1250, 46080},
        {INT32_MAX - 10, INT32_MAX, INT32_MIN, INT32_MAX},
        {INT32_MIN + 10, INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mt_fixed::MT_RaiseMaxTemp178(c.maxTemp, c.cur, c.calib), c.raised) << c.cur << " " << c.calib;
    }
}

}  // namespace
