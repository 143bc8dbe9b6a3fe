// Fixed-point atmospheric transmittance: the integer model and the
// distance-temperature compensation that replaces it.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/fixed/Transmittance.h"
#include "tests/support/Capture.h"
#include "tests/support/Handles.h"

namespace {

using mt_fixed::MT_AtmTrsmitModel;
using mt_fixed::MT_CalcAtmTrsmit;
using tavix_test::captured;

struct Record {
    uint8_t bytes[32] = {};
    Record(int32_t h2o, int32_t co2, int32_t offsetCm)
    {
        mt_calib::write<int32_t>(bytes, mt_calib::kLrH2oCoeff, h2o);
        mt_calib::write<int32_t>(bytes, mt_calib::kLrCo2Coeff, co2);
        mt_calib::write<int32_t>(bytes, mt_calib::kLrDistOffset, offsetCm);
    }
};

// 20 degC (1/50 degC), 60 %, distance in cm.
MTI_ENV_PARAM standardEnv(uint32_t distanceCm)
{
    MTI_ENV_PARAM e{};
    e.atmTemp = 1000;
    e.humidity = 60;
    e.distance = distanceCm;
    e.altitude = 30;
    e.visibility = 10000;
    e.atmTrsmit = 16384;
    return e;
}

TEST(FixedAtmModel, TenMetresAtTwentyDegreesSixtyPercent)
{
    uint16_t t = 0;
    const MTI_ENV_PARAM e = standardEnv(1000);
    ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record(1, 1, 0).bytes), 0);
    EXPECT_EQ(t, 16343);
}

TEST(FixedAtmModel, ObjectNearerThanOffsetMirrorsTheResult)
{
    uint16_t t = 0;
    const MTI_ENV_PARAM e = standardEnv(1000);
    ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record(1, 1, 2000).bytes), 0);
    EXPECT_EQ(t, ((16384 - 16343) * 24 >> 4) + 16384);
    ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record(1, 1, 1000).bytes), 0);  // empty path
    EXPECT_EQ(t, 16384);
}

TEST(FixedAtmModel, AltitudeAndVisibilityAreBuiltIn)
{
    uint16_t a = 0;
    uint16_t b = 0;
    MTI_ENV_PARAM e = standardEnv(50000);
    ASSERT_EQ(MT_AtmTrsmitModel(&a, &e, Record(1, 1, 0).bytes), 0);
    e.altitude = 3000;
    e.visibility = 1;
    ASSERT_EQ(MT_AtmTrsmitModel(&b, &e, Record(1, 1, 0).bytes), 0);
    EXPECT_EQ(a, b);
    EXPECT_LT(a, 16343);
}

// Beyond the range where the series are exact the model refuses instead of
// overflowing; out stays untouched.
TEST(FixedAtmModel, SeriesBeyondTheirRangeAreRefused)
{
    struct Case {
        const char* what;
        uint32_t distance;
        int32_t h2o, co2, offset, atmTemp;
    };
    const Case cases[] = {
        {"20 km: water-vapour series turned negative", 2000000, 1, 1, 0, 1000},
        {"100 km", 10000000, 1, 1, 0, 1000},
        {"fifth powers beyond 64 bits", 10000000, 1000, 1, 0, 1000},
        {"largest factors", 100000000, INT32_MAX, INT32_MAX, 0, 1000},
        {"largest negative offset", 4000000000u, INT32_MAX, INT32_MIN, INT32_MIN, 1000},
        {"hot atmosphere beyond the density polynomial", 1000, 1, 1, 0, INT32_MAX},
        {"cold atmosphere beyond the density polynomial", 1000, 1, 1, 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        MTI_ENV_PARAM e = standardEnv(c.distance);
        e.atmTemp = c.atmTemp;
        uint16_t t = 777;
        EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, Record(c.h2o, c.co2, c.offset).bytes), MT_ERR_ATM_TRSMIT) << c.what;
        EXPECT_EQ(t, 777) << c.what;
    }
}

TEST(FixedAtmModel, TransmittanceFallsWithDistance)
{
    uint16_t previous = 16384;
    for (uint32_t d : {1000u, 10000u, 100000u, 500000u, 1000000u}) {
        uint16_t t = 0;
        const MTI_ENV_PARAM e = standardEnv(d);
        ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record(1, 1, 0).bytes), 0) << d;
        EXPECT_LT(t, previous) << d;
        previous = t;
    }
}

// The physical model in double precision, with the altitude (30 m) and the
// visibility (10 km) the fixed-point model has built in: an independent
// reference. distanceCm and offsetCm as in the record, atmTemp in 1/50 degC,
// humidity in whole percent. Also gives the water-vapour exponent, since the
// fixed-point series follow the exponentials only while it stays small.
double physicalModel(const MTI_ENV_PARAM& env, double h2o, double co2, int32_t offsetCm, double* waterExponent)
{
    const double dKm = (static_cast<double>(static_cast<int32_t>(env.distance - static_cast<uint32_t>(offsetCm)))) * 1e-5;
    double dA = dKm * h2o;
    double dB = dKm * co2;
    const bool mirrored = dA <= 0.0;
    if (mirrored) {
        dA = -dA;
        dB = -dB;
    }
    dB = std::min(dB, 200.0);
    const double t = env.atmTemp / 50.0;
    const double ws = 4.7773213 + 0.34115455 * t + 0.009551351 * t * t + 0.0001643152 * t * t * t +
                      2.4755598e-06 * t * t * t * t;
    *waterExponent = -0.015912805 * ws * (env.humidity / 100.0) * std::exp(-0.0654 * 0.03) * dA;
    const double wv = std::exp(*waterExponent);
    const double th[10] = {0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0};
    const double sl[10] = {-0.075, -0.066667, -0.048, -0.04, -0.020667, -0.0106, -0.0064, -0.003267, -0.00148, -0.00073};
    const double ic[10] = {1.0, 0.9983333, 0.989, 0.981, 0.9423333, 0.892, 0.85, 0.7873333, 0.698, 0.623};
    int row = 9;
    for (int r = 0; r < 10; ++r) {
        if (th[r] >= dB) {
            row = r;
            break;
        }
    }
    const double co2Tau = ic[row] + sl[row] * std::exp(-0.19 * 0.03) * dB;
    const double aer = std::exp(std::pow(0.056944601237773895, 1.3) * (-3.91 / 10.0) * dA);
    const double tau = aer * co2Tau * wv;
    return mirrored ? 1.0 + 1.5 * (1.0 - tau) : tau;
}

// Sweeps over temperature, humidity and distance, across every CO2 row and
// both sides of the offset: where the water-vapour exponent is small the
// truncated integer series and tables agree with the physical model to
// within 4e-3 (66 units of Q14); everywhere the result is a transmittance or
// -305. The exact values are pinned by the worked value above and the core
// sweep.
TEST(FixedAtmModel, AgreesWithThePhysicalModel)
{
    int compared = 0;
    for (int32_t atmTemp = -2000; atmTemp <= 3000; atmTemp += 173) {
        for (uint16_t humidity : {0, 35, 100}) {
            for (uint32_t distance : {0u, 700u, 4000u, 20000u, 65000u, 150000u, 320000u}) {
                for (int32_t co2 : {1, 3, 7}) {
                    MTI_ENV_PARAM e = standardEnv(distance);
                    e.atmTemp = atmTemp;
                    e.humidity = humidity;
                    double waterExponent = 0.0;
                    const double expected = physicalModel(e, 1, co2, 2500, &waterExponent);
                    uint16_t t = 1;
                    const int32_t rc = MT_AtmTrsmitModel(&t, &e, Record(1, co2, 2500).bytes);
                    ASSERT_TRUE(rc == MT_OK || rc == MT_ERR_ATM_TRSMIT) << rc;
                    if (std::fabs(waterExponent) > 0.5) {
                        continue;
                    }
                    ASSERT_EQ(rc, MT_OK) << atmTemp << " " << humidity << " " << distance;
                    EXPECT_NEAR(t / 16384.0, expected, 4e-3) << atmTemp << " " << humidity << " " << distance << " " << co2;
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// ---- the handle-level call ----

class FixedCalcAtm : public ::testing::Test {
protected:
    static constexpr uint32_t kLens = 2, kRange = 1;
    void SetUp() override
    {
        ASSERT_EQ(h.createResult, 0);
        calib = reinterpret_cast<uint8_t*>(h.get()->calibParam);
        h.get()->lensType = kLens;
        h.get()->rangeIndex = kRange;
        setRecord(1, 1, 0);
    }
    void setRecord(int32_t h2o, int32_t co2, int32_t offsetCm)
    {
        const uint32_t base = mt_calib::kLensRangeRecord + 32 * mt_calib::indexP(kLens, kRange);
        mt_calib::write<int32_t>(calib, base + mt_calib::kLrH2oCoeff, h2o);
        mt_calib::write<int32_t>(calib, base + mt_calib::kLrCo2Coeff, co2);
        mt_calib::write<int32_t>(calib, base + mt_calib::kLrDistOffset, offsetCm);
    }
    void setComp(int32_t k0, int32_t k1, int32_t k2, int32_t k3)
    {
        const uint32_t base = mt_calib::kIntDistTempComp + 16 * mt_calib::indexP(kLens, kRange);
        mt_calib::write<int32_t>(calib, base + 0, k0);
        mt_calib::write<int32_t>(calib, base + 4, k1);
        mt_calib::write<int32_t>(calib, base + 8, k2);
        mt_calib::write<int32_t>(calib, base + 12, k3);
    }
    // Applies a compensation pair as (t k >> 23) + b, t in 1/256 degC.
    static int64_t apply(int64_t t, int64_t k, int64_t b)
    {
        const __int128 p = __int128(t) * k;
        return static_cast<int64_t>(p >= 0 ? p >> 23 : ~((~p) >> 23)) + b;
    }
    tavix_test::FixedHandle h;
    uint8_t* calib = nullptr;
};

TEST_F(FixedCalcAtm, ModelResultIsStored)
{
    MTI_ENV_PARAM e = standardEnv(1000);
    ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, 16343);
}

TEST_F(FixedCalcAtm, CompensationOnlyWithFlagAndNonzeroK1)
{
    struct Case {
        uint8_t flag;
        int32_t k1;
        bool compensates;
    };
    for (const Case c : {Case{1, 0, false}, Case{0, 1024, false}, Case{1, 1024, true}, Case{1, -3, true}}) {
        setComp(1024, c.k1, 0, 0);
        h.get()->distempCompFlag = c.flag;
        h.get()->distempCompkInv = 0;
        MTI_ENV_PARAM e = standardEnv(1000);
        ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
        EXPECT_EQ(e.atmTrsmit, c.compensates ? 16384 : 16343) << int(c.flag) << " " << c.k1;
        EXPECT_EQ(h.get()->distempCompkInv != 0, c.compensates);
    }
}

TEST_F(FixedCalcAtm, CompensationPairIsAnExactInverse)
{
    // 5 km, k1 = 1/1024 per km, k3 = -1/1024 per km^3, k0 = 1.0: F = 1 + D/1024
    // - D^3/1024 in Q23. The cubic product needs more than 64 bits here.
    setComp(1024, 1, 0, -1);
    MTI_ENV_PARAM e = standardEnv(500000);
    ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
    const MTI_HANDLE* q = h.get();
    EXPECT_EQ(q->distempCompkInv, 8388608 + 40960 - 1024000);
    EXPECT_EQ(q->distempCompk, (int64_t(1) << 46) / (8388608 + 40960 - 1024000));
    EXPECT_EQ(e.atmTrsmit, 16384);

    const double f = (8388608 + 40960 - 1024000) / 8388608.0;
    for (int64_t t : {-40 * 256, 0, 20 * 256, 100 * 256, 650 * 256}) {
        // T' = F T + (1 - F) Ta, Ta = 20 degC = 5120 / 256.
        const int64_t apparent = apply(t, q->distempCompkInv, q->distempCompbInv);
        EXPECT_NEAR(static_cast<double>(apparent), f * t + (1.0 - f) * 5120.0, 2.0) << t;
        EXPECT_NEAR(static_cast<double>(apply(apparent, q->distempCompk, q->distempCompb)), static_cast<double>(t),
                    2.0)
            << t;
    }
}

// Factor, inverse and both offsets, worked by hand from the integer steps
// (÷ truncates toward zero, >> rounds toward minus infinity). The first row:
//   F = 8388608 + 7*250000*8192/10^5 + 5*250000^2*8192/10^10
//       - 2*250000^3*8192/10^15 = 8388608 + 143360 + 256000 - 256000 = 8531968
//   k = 2^46 / 8531968 = 8247656
//   c = 1000*1024 = 1024000, base = (1024000 >> 2) / 50 = 5120
//   bInv = 5120 - ((1024000*8531968) >> 25) / 50 = 5120 - 260375/50 = -87
//   b    = 5120 - ((1024000*8247656) >> 25) / 50 = 5120 - 251698/50 = 87
// (-87/256 degC is (1 - 1.0171) * 20 degC, the apparent shift at 2.5 km.)
// The second row has a negative atmosphere temperature, so both shifts round
// down: (-1521950 >> 2) = -380488, ((-1521950*6958873) >> 25) = -315639.
// The last two have an atmosphere temperature whose product with k0 leaves
// 32 bits: base takes the wrapped 32-bit product, the offsets' c does not.
TEST_F(FixedCalcAtm, CompensationOffsetsAsWritten)
{
    struct Case {
        int32_t atmTemp, k0, k1, k2, k3;
        uint32_t distance;
        int64_t f, k, bInv, b;
    };
    const Case cases[] = {
        {1000, 1024, 7, 5, -2, 250000, 8531968, 8247656, -87, 87},
        {-1525, 998, -120, 11, 1, 180000, 6958873, 10112089, -1297, 1564},
        {2250, 1103, 1, 0, 0, 3000, 8388853, 8388363, -1, 0},
        // 2500000 * 1024 = 2560000000 wraps to -1734967296: base -8674836.
        {2500000, 1024, 3, 0, 0, 40000, 8398438, 8378789, -21489835, -21459853},
        // -3000000 * -900 = 2700000000 wraps to -1594967296: base -7974836.
        {-3000000, -900, -5, 2, 0, 120000, 8363048, 8414246, -21433701, -21516095},
    };
    for (const Case& c : cases) {
        setComp(c.k0, c.k1, c.k2, c.k3);
        MTI_ENV_PARAM e = standardEnv(c.distance);
        e.atmTemp = c.atmTemp;
        ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
        EXPECT_EQ(e.atmTrsmit, 16384) << c.atmTemp;
        EXPECT_EQ(h.get()->distempCompkInv, c.f) << c.atmTemp;
        EXPECT_EQ(h.get()->distempCompk, c.k) << c.atmTemp;
        EXPECT_EQ(h.get()->distempCompbInv, c.bInv) << c.atmTemp;
        EXPECT_EQ(h.get()->distempCompb, c.b) << c.atmTemp;
    }
}

TEST_F(FixedCalcAtm, CompensationFactorIsClamped)
{
    struct Case {
        int32_t k1;
        uint32_t distance;
        int64_t f;
    };
    for (const Case c : {Case{-2048, 100000, 838861}, Case{1024, 100000, 8724152}, Case{-1, 100000, 8388608 - 8192}}) {
        setComp(1024, c.k1, 0, 0);
        MTI_ENV_PARAM e = standardEnv(c.distance);
        ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
        EXPECT_EQ(h.get()->distempCompkInv, c.f) << c.k1;
        EXPECT_EQ(h.get()->distempCompk, (int64_t(1) << 46) / c.f) << c.k1;
    }
}

TEST_F(FixedCalcAtm, CompensationAtExtremeInputsStaysDefined)
{
    struct Case {
        int32_t k0, k1, k2, k3, offset, atmTemp;
        uint32_t distance;
    };
    const Case cases[] = {
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, INT32_MAX, 4000000000u},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 2147483647u},
        {1024, 1, INT32_MIN, INT32_MAX, INT32_MIN, 1000, 0},
    };
    for (const Case& c : cases) {
        setComp(c.k0, c.k1, c.k2, c.k3);
        setRecord(1, 1, c.offset);
        MTI_ENV_PARAM e = standardEnv(c.distance);
        e.atmTemp = c.atmTemp;
        ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
        EXPECT_GE(h.get()->distempCompkInv, 838861);
        EXPECT_LE(h.get()->distempCompkInv, 8724152);
    }
}

TEST_F(FixedCalcAtm, FailureKeepsTheOldTransmittance)
{
    MTI_ENV_PARAM e = standardEnv(10000000);
    e.atmTrsmit = 12345;
    EXPECT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), MT_ERR_ATM_TRSMIT);
    EXPECT_EQ(e.atmTrsmit, 12345);
}

TEST_F(FixedCalcAtm, RangeBeyondTheRecordsSelectsRangeZero)
{
    // Range 5 (an unchecked set) reads range 0's record of the same lens, as
    // every other record lookup does; range 0 here mirrors the path.
    const uint32_t base = mt_calib::kLensRangeRecord + 32 * mt_calib::indexP(kLens, 0);
    mt_calib::write<int32_t>(calib, base + mt_calib::kLrH2oCoeff, 1);
    mt_calib::write<int32_t>(calib, base + mt_calib::kLrCo2Coeff, 1);
    mt_calib::write<int32_t>(calib, base + mt_calib::kLrDistOffset, 2000);
    h.get()->rangeIndex = 5;
    MTI_ENV_PARAM e = standardEnv(1000);
    e.atmTrsmit = 12345;
    ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, ((16384 - 16343) * 24 >> 4) + 16384);
}

TEST_F(FixedCalcAtm, TracePrintsTheModelOutputAtLevelOne)
{
    MTI_ENV_PARAM e = standardEnv(1000);
    int32_t rc = -1;
    const auto run = [&] { rc = MT_CalcAtmTrsmit(h.raw(), &e); };
    h.get()->debugLevel = 2;
    EXPECT_EQ(captured(run), "");
    EXPECT_EQ(rc, 0);
    h.get()->debugLevel = 1;
    EXPECT_EQ(captured(run), "MT_CalcAtmTrsmit:totalTrsmit = 16343\n");
    EXPECT_EQ(rc, 0);
    // A failed model has no output word: the line shows 0.
    e.distance = 10000000;
    EXPECT_EQ(captured(run), "MT_CalcAtmTrsmit:totalTrsmit = 0\n");
    EXPECT_EQ(rc, MT_ERR_ATM_TRSMIT);
}

}  // namespace
