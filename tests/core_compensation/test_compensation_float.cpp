/*
 * Checks the float compensation terms one at a time: the gray change across a temperature rise
 * with a knee, the HEP quadratic, the zero-set drift and the optics window, plus the reader that
 * fills the coefficient record. Inputs go straight into a record or a rig's handle, so the
 * expected grays can be worked out by hand. Tests look at the return code and at the output, which
 * often starts at a marker value. On refusal the rise and HEP functions write 0 to the output,
 * while the zero-set and optics functions leave the marker in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/StageRigs.h"
#include "algorithm/float/Compensation.h"

using FloatRig = tavix_test::SensorFloatRig;
using mt_float::MT_BASEGRAY_PARAM;

namespace {

// The rise term takes its knee from slot 1 and the slopes below and above it from slots 2 and 3.
// Value initialization keeps the rest of the record at zero.
MT_BASEGRAY_PARAM riseRecord(float knee, float s1, float s2)
{
    MT_BASEGRAY_PARAM r{};
    r.pHEPCoeff[1] = knee;
    r.pHEPCoeff[2] = s1;
    r.pHEPCoeff[3] = s2;
    return r;
}

// The calibration rise comes first here, but MT_CompensateRise takes the current rise first, so
// the call below swaps them.
struct RiseCase {
    float calibRise, curRise;
    int32_t rc, gray;
};

TEST(FloatRise, IntegratesTheTwoSlopesBetweenCalibrationAndCurrentRise)
{
    const MT_BASEGRAY_PARAM rec = riseRecord(10.0f, 2.0f, 3.0f);
    const RiseCase cases[] = {
        {5.0f, 8.0f, 0, 6},     // both at or below the knee
        {5.0f, 15.0f, 0, 25},   // 5 x 3 above + 5 x 2 below
        {15.0f, 5.0f, 0, -25},  // and back down
        {12.0f, 20.0f, 0, 24},  // both above
        {10.0f, 10.0f, 0, 0},   // both at the knee
        {5.0f, 10.0f, 0, 10},   // a current rise at the knee counts as below it
        {5.0f, 5.4f, 0, 0},     // 0.8 truncates toward zero
        {5.4f, 5.0f, 0, 0},
    };
    for (const auto& c : cases) {
        // 77 is no expected result, so the cases that expect 0 also prove that the function wrote
        // its output.
        int32_t out = 77;
        EXPECT_EQ(mt_float::MT_CompensateRise(&out, c.curRise, c.calibRise, &rec), c.rc) << c.calibRise << "->" << c.curRise;
        EXPECT_EQ(out, c.gray) << c.calibRise << "->" << c.curRise;
    }
}

// With the knee at 100 both rises stay on the first slope, so 10 degC x 60 lands exactly on the
// limit of 600.
TEST(FloatRise, AcceptsExactlySixHundredAndRefusesBeyond)
{
    const MT_BASEGRAY_PARAM rec = riseRecord(100.0f, 60.0f, 60.0f);
    int32_t out = 0;
    EXPECT_EQ(mt_float::MT_CompensateRise(&out, 10.0f, 0.0f, &rec), 0);
    EXPECT_EQ(out, 600);
    EXPECT_EQ(mt_float::MT_CompensateRise(&out, 0.0f, 10.0f, &rec), 0);
    EXPECT_EQ(out, -600);
    out = 5;
    // 10.01 x 60 is about 600.6, which would truncate to an acceptable 600. The refusal shows that
    // the limit is tested before the conversion to an integer.
    EXPECT_EQ(mt_float::MT_CompensateRise(&out, 10.01f, 0.0f, &rec), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
    out = 5;
    EXPECT_EQ(mt_float::MT_CompensateRise(&out, 0.0f, 10.01f, &rec), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
}

TEST(FloatHep, QuadraticInTheChangeOfTheDifference)
{
    FloatRig rig;
    rig.h.rangeIndex = 1;
    MT_BASEGRAY_PARAM rec{};
    rec.pHEPCoeff[2] = 2.0f;
    rec.pHEPCoeff[3] = 0.5f;
    int32_t out = 0;
    // delta 4: 0.5 x 16 + 2 x 4 = 16
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 7.0f, 3.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, 16);
    // delta -4: 8 - 8 = 0
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 3.0f, 7.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, 0);
}

// The built-in coefficients need three things at once: the exact model text, range 0 and gain 1.
// The record's plain 1.0 per degC gives 10 for the same input, so -215 and 10 tell which set was
// used.
TEST(FloatHep, TandroModelUsesItsOwnCoefficientsOnlyAtRange0Gain1)
{
    FloatRig rig;
    rig.cal.modelText("TandroModelB3");
    MT_BASEGRAY_PARAM rec{};
    rec.pHEPCoeff[2] = 1.0f;
    rec.pHEPCoeff[3] = 0.0f;
    int32_t out = 0;

    rig.h.rangeIndex = 0;
    rig.h.gain = 1;
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 10.0f, 0.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, -215);  // -3 x 100 + 8.5 x 10

    rig.h.rangeIndex = 1;
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 10.0f, 0.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, 10);
    rig.h.rangeIndex = 0;
    // The range is back at 0, so the gain alone now rules out the model's own coefficients.
    rig.h.gain = 0;
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 10.0f, 0.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, 10);

    // A longer text with the same prefix is another model.
    rig.cal.modelText("TandroModelB3X");
    // Range 0 and gain 1 hold again, which leaves the longer model text as the sole reason for
    // falling back to the record.
    rig.h.gain = 1;
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 10.0f, 0.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, 10);
}

TEST(FloatHep, LimitsAreSixHundred)
{
    FloatRig rig;
    rig.h.rangeIndex = 1;
    MT_BASEGRAY_PARAM rec{};
    rec.pHEPCoeff[2] = 60.0f;
    int32_t out = 0;
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 10.0f, 0.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, 600);
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, -10.0f, 0.0f, &rec, &rig.h), 0);
    EXPECT_EQ(out, -600);
    out = 3;
    // 10.5 x 60 = 630 is refused rather than clamped to 600, unlike the zero-set term.
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 10.5f, 0.0f, &rec, &rig.h), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
}

// A gray of 999 means the output must stay as the test preset it.
struct ZeroSetCase {
    float coeff, cav, zeroSet;
    uint8_t dtFlag;
    int32_t rc, gray;
};

// A refusal needs both a coefficient magnitude above 0.0001 and a difference of more than 5 degC
// in either direction. The flag then zeroes the coefficient, and the product is clamped to ±600
// before it truncates. So 1e30 with a 10 degC difference is an error, not a clamped 600.
TEST(FloatZeroSet, TestThenFlagThenClampedProduct)
{
    const ZeroSetCase cases[] = {
        {0.0001f, 100.0f, 0.0f, 0, 0, 0},       // 0.0001 exactly passes whatever the difference
        {0.0002f, 5.0f, 0.0f, 0, 0, 0},         // 5 degC exactly passes
        {0.0002f, 5.5f, 0.0f, 0, MT_ERR_ZERO_SET, 999},
        {-2.0f, 0.0f, 5.5f, 0, MT_ERR_ZERO_SET, 999},
        {50.0f, 30.0f, 30.0f, 1, 0, 0},         // flag zeroes the coefficient
        {50.0f, 40.0f, 30.0f, 1, MT_ERR_ZERO_SET, 999},  // the test runs before the flag
        {3.0f, 24.0f, 20.0f, 0, 0, 12},
        {-2.5f, 23.0f, 20.0f, 0, 0, -7},        // -7.5 truncates toward zero
        {150.0f, 24.0f, 20.0f, 0, 0, 600},
        {-150.0f, 24.0f, 20.0f, 0, 0, -600},
        {1e30f, 30.0f, 20.0f, 0, MT_ERR_ZERO_SET, 999},
    };
    for (const auto& c : cases) {
        FloatRig rig;
        rig.h.zeroSetCoeff = c.coeff;
        rig.h.curCavTemp = c.cav;
        rig.h.sensorTemp5 = c.zeroSet;
        rig.h.pDtCompFlag = c.dtFlag;
        int32_t out = 999;
        EXPECT_EQ(mt_float::MT_CompensateZeroSet(&out, &rig.h), c.rc) << c.coeff << " " << c.cav;
        EXPECT_EQ(out, c.gray) << c.coeff << " " << c.cav;
    }
}

TEST(FloatZeroSet, HugeProductsClampBeforeTheyTruncate)
{
    // Within the 5 degC window a large coefficient passes the test; its product
    // lies far outside int32 and must still give the limit, not INT32_MIN.
    FloatRig rig;
    rig.h.curCavTemp = 20.0f;
    rig.h.sensorTemp5 = 16.0f;
    int32_t out = 0;
    rig.h.zeroSetCoeff = 1e30f;
    EXPECT_EQ(mt_float::MT_CompensateZeroSet(&out, &rig.h), 0);
    EXPECT_EQ(out, 600);
    rig.h.zeroSetCoeff = -1e30f;
    EXPECT_EQ(mt_float::MT_CompensateZeroSet(&out, &rig.h), 0);
    EXPECT_EQ(out, -600);
    // A NaN coefficient is not refused within the 5 degC window, and its NaN product has to come
    // out of the clamp as a limit, here the lower one.
    rig.h.zeroSetCoeff = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(mt_float::MT_CompensateZeroSet(&out, &rig.h), 0);
    EXPECT_EQ(out, -600);  // stays within the limits
}

// GoogleTest builds a new fixture object for each test, so a test may change coeffs without
// affecting the others.
class FloatOptics : public ::testing::Test {
protected:
    // R, B, O, F of a plausible detector.
    float coeffs[4] = {300000.0f, 1500.0f, 100.0f, 1.0f};
    int32_t run(float calT, float calTau, float curT, float curTau, float ref, int32_t* out, int32_t useF = 1)
    {
        return mt_float::MT_CompensateOptics(calT, calTau, curT, curTau, ref, coeffs, useF, out);
    }
};

// Equal temperature and transmittance on both sides cancel out whatever the coefficients, and the
// marker 5 must be overwritten with 0.
TEST_F(FloatOptics, UnchangedWindowGivesZero)
{
    int32_t out = 5;
    EXPECT_EQ(run(30.0f, 0.8f, 30.0f, 0.8f, 25.0f, &out), 0);
    EXPECT_EQ(out, 0);
}

TEST_F(FloatOptics, WarmerWindowRaisesTheGray)
{
    int32_t out = 0;
    EXPECT_EQ(run(30.0f, 0.8f, 40.0f, 0.8f, 25.0f, &out), 0);
    EXPECT_GT(out, 0);
    int32_t cooler = 0;
    EXPECT_EQ(run(30.0f, 0.8f, 20.0f, 0.8f, 25.0f, &cooler), 0);
    EXPECT_LT(cooler, 0);
}

TEST_F(FloatOptics, TransmittancesClampToOnePercentAndOne)
{
    int32_t a = 0, b = 0;
    EXPECT_EQ(run(30.0f, 0.0f, 40.0f, 0.0f, 25.0f, &a), 0);
    EXPECT_EQ(run(30.0f, 0.01f, 40.0f, 0.01f, 25.0f, &b), 0);
    EXPECT_EQ(a, b);
    // Without this check the comparison above would also pass if both runs gave 0.
    EXPECT_NE(a, 0);
    EXPECT_EQ(run(30.0f, 1.5f, 40.0f, 2.0f, 25.0f, &a), 0);
    EXPECT_EQ(run(30.0f, 1.0f, 40.0f, 1.0f, 25.0f, &b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, 0);  // a fully transparent window is invisible
}

TEST_F(FloatOptics, FailsOnAbsoluteZeroOrVanishingDenominator)
{
    int32_t out = 42;
    EXPECT_EQ(run(-273.15f, 0.5f, 30.0f, 0.5f, -273.15f, &out), MT_ERR_BASE_GRAY);
    EXPECT_EQ(out, 42);
    // This changes the second failure's cause: both temperatures are now valid, and only the zero
    // B makes the denominator vanish.
    coeffs[1] = 0.0f;  // exp(0) - 1 vanishes
    EXPECT_EQ(run(30.0f, 0.5f, 40.0f, 0.5f, 25.0f, &out, 0), MT_ERR_BASE_GRAY);
    EXPECT_EQ(out, 42);
}

// A record is eight 4-byte floats, 32 bytes in all, which is also the stride in the offset below.
// Writing 1 to 8 ties each checked field to its position, for example zeroSetCoeff to the seventh
// value.
TEST(FloatBaseGrayRecord, ReadsEightValuesAndRefusesRecordsPastTheBlock)
{
    FloatRig rig;
    const uint32_t off = mt_calib::kBaseGrayRecord + 32 * mt_calib::indexN(1, 2);
    for (uint32_t i = 0; i < 8; ++i) {
        rig.cal.baseGrayRecord(1, 2, i, static_cast<float>(i + 1));
    }
    const MT_BASEGRAY_PARAM p = mt_float::MT_ReadBaseGrayParam(&rig.calib, off);
    EXPECT_EQ(p.pHEPCoeff[0], 1.0f);
    EXPECT_EQ(p.pHEPCoeff[3], 4.0f);
    EXPECT_EQ(p.cavGrayTempCoeff, 5.0f);
    EXPECT_EQ(p.zeroSetCoeff, 7.0f);
    EXPECT_EQ(p.thermalShockCoeffK2, 8.0f);
    // Only 28 bytes remain from this offset, one float short of a record, so the reader must
    // return zeros instead of a partial record.
    const MT_BASEGRAY_PARAM past = mt_float::MT_ReadBaseGrayParam(&rig.calib, MT_CALIB_SIZE - 28);
    EXPECT_EQ(past.pHEPCoeff[0], 0.0f);
}

}  // namespace

namespace {

// NaN calibration values make the rise and HEP terms NaN: they fail the ±600
// test like any other value outside it, instead of truncating to INT32_MIN.
TEST(FloatRiseAndHep, NaNFailsTheRangeTest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    int32_t out = 7;
    // The NaN sits in the slope below the knee, and both rises, 5 and 8, lie below 10, so it is
    // certain to enter the result.
    const MT_BASEGRAY_PARAM rise = riseRecord(10.0f, nan, 3.0f);
    EXPECT_EQ(mt_float::MT_CompensateRise(&out, 8.0f, 5.0f, &rise), MT_ERR_COMP);
    EXPECT_EQ(out, 0);

    FloatRig rig;
    rig.h.rangeIndex = 1;
    MT_BASEGRAY_PARAM hep{};
    hep.pHEPCoeff[2] = nan;
    out = 7;
    EXPECT_EQ(mt_float::MT_CompensateHEP_QOR(&out, 10.0f, 0.0f, &hep, &rig.h), MT_ERR_COMP);
    EXPECT_EQ(out, 0);
}

}  // namespace
