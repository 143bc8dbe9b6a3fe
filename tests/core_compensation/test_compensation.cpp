// Base-gray compensations of both variants. The rules (two-slope rise, HEP,
// zero set, optics window, the ±600 gray limit) are one typed test each; a
// variant's own units and worked values live in its traits below.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "algorithm/fixed/Compensation.h"
#include "algorithm/float/Compensation.h"
#include "tests/support/StageRigs.h"

namespace {

constexpr int32_t kQ14 = 16384;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A rise record: knee and the slopes at or below it and above it.
template <class Coeff, class Temp>
struct RiseCase {
    Coeff knee, s1, s2;
    Temp calibRise, curRise;
    int32_t rc, gray;
};

// The HEP record's linear (c1) and quadratic (c2) terms of the change of the
// cavity-minus-lens difference.
template <class Coeff, class Temp>
struct HepCase {
    const char* model;
    uint8_t range, gain;
    Coeff c1, c2;
    Temp curDiff, calibDiff;
    int32_t rc, gray;
};

template <class Coeff>
struct ZeroSetCase {
    Coeff coeff, cav, zeroSet;
    uint8_t dtFlag;
    int32_t rc, gray;
};

// Degrees, gray factors and transmittances as plain floats.
struct FloatVariant {
    using Record = mt_float::MT_BASEGRAY_PARAM;
    using Rig = tavix_test::SensorFloatRig;
    using Coeff = float;
    using Temp = float;
    using Tau = float;

    static int32_t rise(int32_t* out, Temp cur, Temp calib, const Record* r)
    {
        return mt_float::MT_CompensateRise(out, cur, calib, r);
    }
    static int32_t hep(int32_t* out, Temp cur, Temp calib, const Record* r, const Rig& rig)
    {
        return mt_float::MT_CompensateHEP_QOR(out, cur, calib, r, &rig.h);
    }
    static int32_t zeroSet(int32_t* out, const Rig& rig) { return mt_float::MT_CompensateZeroSet(out, &rig.h); }
    static int32_t optics(const Coeff* coeffs, Temp calT, Tau calTau, Temp curT, Tau curTau, Temp ref, int32_t* out)
    {
        return mt_float::MT_CompensateOptics(calT, calTau, curT, curTau, ref, coeffs, 1, out);
    }

    static constexpr RiseCase<Coeff, Temp> kRise[] = {
        // knee 10 degC, slopes 2 and 3 gray per degC
        {10.0f, 2.0f, 3.0f, 5.0f, 8.0f, 0, 6},     // both at or below the knee
        {10.0f, 2.0f, 3.0f, 5.0f, 15.0f, 0, 25},   // 5 x 3 above + 5 x 2 below
        {10.0f, 2.0f, 3.0f, 15.0f, 5.0f, 0, -25},  // and back down
        {10.0f, 2.0f, 3.0f, 12.0f, 20.0f, 0, 24},  // both above
        {10.0f, 2.0f, 3.0f, 10.0f, 10.0f, 0, 0},   // both at the knee
        {10.0f, 2.0f, 3.0f, 5.0f, 10.0f, 0, 10},   // a current rise at the knee counts as below it
        {10.0f, 2.0f, 3.0f, 5.0f, 5.4f, 0, 0},     // 0.8 truncates toward zero
        {10.0f, 2.0f, 3.0f, 5.4f, 5.0f, 0, 0},
        // 60 gray per degC: exactly 600 passes, beyond is refused with 0
        {100.0f, 60.0f, 60.0f, 0.0f, 10.0f, 0, 600},
        {100.0f, 60.0f, 60.0f, 10.0f, 0.0f, 0, -600},
        {100.0f, 60.0f, 60.0f, 0.0f, 10.01f, MT_ERR_COMP, 0},
        {100.0f, 60.0f, 60.0f, 10.01f, 0.0f, MT_ERR_COMP, 0},
        // A NaN slope fails the range test instead of truncating to INT32_MIN.
        {10.0f, kNaN, 3.0f, 5.0f, 8.0f, MT_ERR_COMP, 0},
    };

    static constexpr HepCase<Coeff, Temp> kHep[] = {
        // delta 4: 0.5 x 16 + 2 x 4 = 16; delta -4: 8 - 8 = 0
        {"", 1, 2, 2.0f, 0.5f, 7.0f, 3.0f, 0, 16},
        {"", 1, 2, 2.0f, 0.5f, 3.0f, 7.0f, 0, 0},
        // The Tandro model's own coefficients apply only at range 0, gain 1.
        {"TandroModelB3", 0, 1, 1.0f, 0.0f, 10.0f, 0.0f, 0, -215},  // -3 x 100 + 8.5 x 10
        {"TandroModelB3", 1, 1, 1.0f, 0.0f, 10.0f, 0.0f, 0, 10},
        {"TandroModelB3", 0, 0, 1.0f, 0.0f, 10.0f, 0.0f, 0, 10},
        {"TandroModelB3X", 0, 1, 1.0f, 0.0f, 10.0f, 0.0f, 0, 10},  // a longer text is another model
        // The ±600 limit.
        {"", 1, 2, 60.0f, 0.0f, 10.0f, 0.0f, 0, 600},
        {"", 1, 2, 60.0f, 0.0f, -10.0f, 0.0f, 0, -600},
        {"", 1, 2, 60.0f, 0.0f, 10.5f, 0.0f, MT_ERR_COMP, 0},
        {"", 1, 2, kNaN, 0.0f, 10.0f, 0.0f, MT_ERR_COMP, 0},  // NaN fails the range test
    };

    static constexpr ZeroSetCase<Coeff> kZeroSet[] = {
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
        // Within the 5 degC window a huge product clamps before it truncates
        // (not INT32_MIN), and a NaN one stays within the limits.
        {1e30f, 20.0f, 16.0f, 0, 0, 600},
        {-1e30f, 20.0f, 16.0f, 0, 0, -600},
        {kNaN, 20.0f, 16.0f, 0, 0, -600},
    };

    // R, B, O, F of a plausible detector; the window at calibration and now.
    static constexpr Coeff kOptics[4] = {300000.0f, 1500.0f, 100.0f, 1.0f};
    static constexpr Temp kWindowT = 30.0f, kWarmerT = 40.0f, kCoolerT = 20.0f, kRefT = 25.0f;
    static constexpr Temp kAbsoluteZero = -273.15f;
    static constexpr Tau kTau = 0.8f, kHalfTau = 0.5f, kNoTau = 0.0f, kMinTau = 0.01f;
    static constexpr Tau kOverOneTau = 1.5f, kFarOverOneTau = 2.0f, kFullTau = 1.0f;
};

// Temperatures in 1/50 degC, transmittances per mille, record coefficients Q14.
struct FixedVariant {
    using Record = mt_fixed::MT_BASEGRAY_PARAM;
    using Rig = tavix_test::SensorFixedRig;
    using Coeff = int32_t;
    using Temp = int32_t;
    using Tau = uint16_t;

    static int32_t rise(int32_t* out, Temp cur, Temp calib, const Record* r)
    {
        return mt_fixed::MT_CompensateRise(out, cur, calib, r);
    }
    static int32_t hep(int32_t* out, Temp cur, Temp calib, const Record* r, const Rig& rig)
    {
        return mt_fixed::MT_CompensateHEP_QOR(out, cur, calib, r, &rig.h);
    }
    static int32_t zeroSet(int32_t* out, const Rig& rig) { return mt_fixed::MT_CompensateZeroSet(out, &rig.h); }
    static int32_t optics(const Coeff* coeffs, Temp calT, Tau calTau, Temp curT, Tau curTau, Temp ref, int32_t* out)
    {
        return mt_fixed::MT_CompensateOptics(calT, calTau, curT, curTau, ref, coeffs, 1, out);
    }

    static constexpr RiseCase<Coeff, Temp> kRise[] = {
        // knee 10 degC, slopes 2 and 3 gray per degC: the float table in integer scales
        {10 * kQ14, 2 * kQ14, 3 * kQ14, 250, 400, 0, 6},
        {10 * kQ14, 2 * kQ14, 3 * kQ14, 250, 750, 0, 25},
        {10 * kQ14, 2 * kQ14, 3 * kQ14, 750, 250, 0, -25},
        {10 * kQ14, 2 * kQ14, 3 * kQ14, 600, 1000, 0, 24},
        {10 * kQ14, 2 * kQ14, 3 * kQ14, 500, 500, 0, 0},    // both at the knee
        {10 * kQ14, 2 * kQ14, 3 * kQ14, 250, 500, 0, 10},  // at the knee counts as below
        {10 * kQ14, 2 * kQ14, 3 * kQ14, 0, -1, 0, -1},     // the shift rounds toward minus infinity
        // 60 gray per degC: exactly 600 passes, beyond is refused with 0
        {100 * kQ14, 60 * kQ14, 60 * kQ14, 0, 500, 0, 600},
        {100 * kQ14, 60 * kQ14, 60 * kQ14, 500, 0, 0, -600},
        {100 * kQ14, 60 * kQ14, 60 * kQ14, 0, 501, MT_ERR_COMP, 0},
        {100 * kQ14, 60 * kQ14, 60 * kQ14, 502, 0, MT_ERR_COMP, 0},
        // 64-bit products of this size are formed without overflow: the
        // current rise lies above the knee, the calibration rise below, so
        // ((c s2 - a s1) / 50 >> 14) + ((s1 - s2) k >> 28) = 34359738344
        // grays, far beyond the limit: refused with 0.
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, MT_ERR_COMP, 0},
    };

    static constexpr HepCase<Coeff, Temp> kHep[] = {
        // Tandro at 10 degC matches the float form; gain 2 uses the record's own 2.0 per degC.
        {"TandroModelB3", 0, 1, 2 * kQ14, 0, 500, 0, 0, -215},  // -300 + 10 x 8.5
        {"TandroModelB3", 0, 2, 2 * kQ14, 0, 500, 0, 0, 20},
        // The ±600 limit.
        {"", 2, 2, 60 * kQ14, 0, 600, 100, 0, 600},
        {"", 2, 2, 60 * kQ14, 0, 100, 600, 0, -600},
        {"", 2, 2, 60 * kQ14, 0, 602, 100, MT_ERR_COMP, 0},
        // A quadratic term of extreme size is formed without overflow: with
        // d = 2^32 - 1, (d^2 c2 / 2500 (wrapped) + d c1 / 50) >> 14 =
        // 5153960701 grays, beyond the limit: refused with 0.
        {"", 2, 2, 60 * kQ14, INT32_MIN, INT32_MAX, INT32_MIN, MT_ERR_COMP, 0},
    };

    static constexpr ZeroSetCase<Coeff> kZeroSet[] = {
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

    // R 100000 gray, B 1500 K, O 100 gray, F 1.0 in the handle's scales.
    static constexpr Coeff kOptics[4] = {100000 * 256, 1500 * kQ14, 100 * 256, 256};
    static constexpr Temp kWindowT = 1500, kWarmerT = 2500, kCoolerT = 500, kRefT = 1250;
    static constexpr Temp kAbsoluteZero = -13658;  // -273.16 degC: 0 mK after the fourth-power scaling
    static constexpr Tau kTau = 800, kHalfTau = 500, kNoTau = 0, kMinTau = 10;
    static constexpr Tau kOverOneTau = 1500, kFarOverOneTau = 60000, kFullTau = 1000;
};

template <class Variant>
class Compensation : public ::testing::Test {};

using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(Compensation, Variants);

TYPED_TEST(Compensation, RiseIntegratesTwoSlopesWithinSixHundred)
{
    for (const auto& c : TypeParam::kRise) {
        typename TypeParam::Record rec{};
        rec.pHEPCoeff[1] = c.knee;
        rec.pHEPCoeff[2] = c.s1;
        rec.pHEPCoeff[3] = c.s2;
        int32_t out = 77;
        EXPECT_EQ(TypeParam::rise(&out, c.curRise, c.calibRise, &rec), c.rc) << c.calibRise << "->" << c.curRise;
        EXPECT_EQ(out, c.gray) << c.calibRise << "->" << c.curRise;
    }
}

TYPED_TEST(Compensation, HepIsQuadraticInTheChangeOfTheDifference)
{
    for (const auto& c : TypeParam::kHep) {
        typename TypeParam::Rig rig;
        rig.cal.modelText(c.model);
        rig.h.rangeIndex = c.range;
        rig.h.gain = c.gain;
        typename TypeParam::Record rec{};
        rec.pHEPCoeff[2] = c.c1;
        rec.pHEPCoeff[3] = c.c2;
        int32_t out = 77;
        const auto what = ::testing::Message() << c.model << " range " << int(c.range) << " gain " << int(c.gain)
                                               << " " << c.calibDiff << "->" << c.curDiff;
        EXPECT_EQ(TypeParam::hep(&out, c.curDiff, c.calibDiff, &rec, rig), c.rc) << what;
        EXPECT_EQ(out, c.gray) << what;
    }
}

// The test on the cavity-minus-zero-set difference comes first, then the flag,
// then the clamped product.
TYPED_TEST(Compensation, ZeroSetTestThenFlagThenClampedProduct)
{
    for (const auto& c : TypeParam::kZeroSet) {
        typename TypeParam::Rig rig;
        rig.h.zeroSetCoeff = c.coeff;
        rig.h.curCavTemp = c.cav;
        rig.h.sensorTemp5 = c.zeroSet;
        rig.h.pDtCompFlag = c.dtFlag;
        int32_t out = 999;
        EXPECT_EQ(TypeParam::zeroSet(&out, rig), c.rc) << c.coeff << " " << c.cav << " " << c.zeroSet;
        EXPECT_EQ(out, c.gray) << c.coeff << " " << c.cav << " " << c.zeroSet;
    }
}

template <class Variant>
class Optics : public ::testing::Test {
protected:
    using V = Variant;
    typename V::Coeff coeffs[4] = {V::kOptics[0], V::kOptics[1], V::kOptics[2], V::kOptics[3]};
    int32_t run(typename V::Temp calT, typename V::Tau calTau, typename V::Temp curT, typename V::Tau curTau,
                typename V::Temp ref, int32_t* out)
    {
        return V::optics(coeffs, calT, calTau, curT, curTau, ref, out);
    }
};
TYPED_TEST_SUITE(Optics, Variants);

TYPED_TEST(Optics, GrayFollowsTheWindowTemperature)
{
    using V = TypeParam;
    int32_t out = 5;
    EXPECT_EQ(this->run(V::kWindowT, V::kTau, V::kWindowT, V::kTau, V::kRefT, &out), 0);
    EXPECT_EQ(out, 0);  // an unchanged window gives zero
    EXPECT_EQ(this->run(V::kWindowT, V::kTau, V::kWarmerT, V::kTau, V::kRefT, &out), 0);
    EXPECT_GT(out, 0);
    int32_t cooler = 0;
    EXPECT_EQ(this->run(V::kWindowT, V::kTau, V::kCoolerT, V::kTau, V::kRefT, &cooler), 0);
    EXPECT_LT(cooler, 0);
}

// Transmittances are clamped to 1 % and to 1 (10 and 1000 per mille).
TYPED_TEST(Optics, TransmittancesAreClamped)
{
    using V = TypeParam;
    int32_t a = 0, b = 0;
    EXPECT_EQ(this->run(V::kWindowT, V::kNoTau, V::kWarmerT, V::kNoTau, V::kRefT, &a), 0);
    EXPECT_EQ(this->run(V::kWindowT, V::kMinTau, V::kWarmerT, V::kMinTau, V::kRefT, &b), 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, 0);
    EXPECT_EQ(this->run(V::kWindowT, V::kOverOneTau, V::kWarmerT, V::kFarOverOneTau, V::kRefT, &a), 0);
    EXPECT_EQ(this->run(V::kWindowT, V::kFullTau, V::kWarmerT, V::kFullTau, V::kRefT, &b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, 0);  // a fully transparent window is invisible
}

TYPED_TEST(Optics, AbsoluteZeroFailsTheResponse)
{
    using V = TypeParam;
    int32_t out = 42;
    EXPECT_EQ(this->run(V::kAbsoluteZero, V::kHalfTau, V::kWindowT, V::kHalfTau, V::kAbsoluteZero, &out),
              MT_ERR_BASE_GRAY);
    EXPECT_EQ(out, 42);
}

TEST(FloatOptics, VanishingDenominatorFailsTheResponse)
{
    float coeffs[4] = {300000.0f, 0.0f, 100.0f, 1.0f};  // B = 0: exp(0) - 1 vanishes
    int32_t out = 42;
    EXPECT_EQ(mt_float::MT_CompensateOptics(30.0f, 0.5f, 40.0f, 0.5f, 25.0f, coeffs, 0, &out), MT_ERR_BASE_GRAY);
    EXPECT_EQ(out, 42);
}

TEST(FloatBaseGrayRecord, ReadsEightValuesAndRefusesRecordsPastTheBlock)
{
    tavix_test::SensorFloatRig rig;
    const uint32_t off = mt_calib::kBaseGrayRecord + mt_calib::kBaseGrayRecordStride * mt_calib::indexN(1, 2);
    for (uint32_t i = 0; i < 8; ++i) {
        rig.cal.baseGrayRecord(1, 2, i, static_cast<float>(i + 1));
    }
    const mt_float::MT_BASEGRAY_PARAM p = mt_float::MT_ReadBaseGrayParam(&rig.calib, off);
    EXPECT_EQ(p.pHEPCoeff[0], 1.0f);
    EXPECT_EQ(p.pHEPCoeff[3], 4.0f);
    EXPECT_EQ(p.cavGrayTempCoeff, 5.0f);
    EXPECT_EQ(p.zeroSetCoeff, 7.0f);
    EXPECT_EQ(p.thermalShockCoeffK2, 8.0f);
    const mt_float::MT_BASEGRAY_PARAM past = mt_float::MT_ReadBaseGrayParam(&rig.calib, MT_CALIB_SIZE - 28);
    EXPECT_EQ(past.pHEPCoeff[0], 0.0f);
}

// Sensor type 178 raises its range maximum (1/256 degC) by the cavity's rise
// in 1/50 degC.
TEST(FixedRaise178, CavityRiseInQuarterDegreeUnits)
{
    const struct {
        int32_t maxTemp, cur, calib, raised;
    } cases[] = {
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
