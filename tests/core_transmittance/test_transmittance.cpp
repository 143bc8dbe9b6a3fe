// Atmospheric transmittance of both variants: the float variant's physical
// model with its distance polynomial, the fixed variant's integer model with
// the distance-temperature compensation, and each handle-level call. The
// rules both models share are typed tests; both are checked against one
// double-precision physical model.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "algorithm/CalibLayout.h"
#include "algorithm/fixed/Transmittance.h"
#include "algorithm/float/Transmittance.h"
#include "tests/support/Capture.h"
#include "tests/support/Handles.h"

namespace {

using tavix_test::captured;

// A lens-range record: water-vapour and CO2 factors and the distance offset
// (float metres, fixed centimetres).
template <class T>
struct Record {
    uint8_t bytes[32] = {};
    Record(T h2o, T co2, T offset)
    {
        mt_calib::write<T>(bytes, mt_calib::kLrH2oCoeff, h2o);
        mt_calib::write<T>(bytes, mt_calib::kLrCo2Coeff, co2);
        mt_calib::write<T>(bytes, mt_calib::kLrDistOffset, offset);
    }
};

// ---- the physical model in double precision, written independently ----

// Saturation water content at t degC.
double waterSaturation(double t)
{
    return 4.7773213 + 0.34115455 * t + 0.009551351 * t * t + 0.0001643152 * t * t * t +
           2.4755598e-06 * t * t * t * t;
}

// The exponent of the water-vapour transmittance over a path of dA km.
double waterVapourExponent(double atmTemp, double humidity, double altitudeKm, double dA)
{
    return -0.015912805 * waterSaturation(atmTemp) * humidity * std::exp(-0.0654 * altitudeKm) * dA;
}

// The CO2 transmittance of a path of dB km (held at 200), by its table row.
double co2Transmittance(double dB, double altitudeKm)
{
    dB = std::min(dB, 200.0);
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
    return ic[row] + sl[row] * std::exp(-0.19 * altitudeKm) * dB;
}

// The aerosol transmittance over dA km at a visibility of v km, q its exponent.
double aerosol(double v, double q, double dA)
{
    return std::exp(std::pow(0.056944601237773895, q) * (-3.91 / v) * dA);
}

// ---- each variant's model ----

// 20 degC, humidity 0.6, altitude 0.03 km, visibility 10 km; distance in km.
MT_ENV_PARAM floatEnv(float distanceKm)
{
    MT_ENV_PARAM e{};
    e.atmTemp = 20.0f;
    e.humidity = 0.6f;
    e.distance = distanceKm;
    e.altitude = 0.03f;
    e.visibility = 10.0f;
    e.atmTrsmit = 1.0f;
    return e;
}

// 20 degC (1/50 degC), 60 %, 30 m, 10 km; distance in cm.
MTI_ENV_PARAM fixedEnv(uint32_t distanceCm)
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

struct FloatVariant {
    using Value = float;
    using Env = MT_ENV_PARAM;
    using Tau = float;
    using Distance = float;
    static Env standardEnv(Distance d) { return floatEnv(d); }
    static int32_t model(Tau* t, const Env* e, const Record<Value>& r)
    {
        return mt_float::MT_AtmTrsmitModel(t, e, r.bytes);
    }
    static long scaled(Tau t) { return std::lround(t * 100000.0); }  // to 1e-5
    static constexpr long kTenMetres = 99753;
    static constexpr Distance kTenMetresAway = 0.01f;
    static constexpr Distance kFartherAndFarther[] = {0.01f, 1.0f};
    static constexpr Distance kHumidAt = 1.0f;
    static constexpr Value kFullHumidity = 1.0f;
};

struct FixedVariant {
    using Value = int32_t;
    using Env = MTI_ENV_PARAM;
    using Tau = uint16_t;
    using Distance = uint32_t;
    static Env standardEnv(Distance d) { return fixedEnv(d); }
    static int32_t model(Tau* t, const Env* e, const Record<Value>& r)
    {
        return mt_fixed::MT_AtmTrsmitModel(t, e, r.bytes);
    }
    static long scaled(Tau t) { return t; }  // Q14
    static constexpr long kTenMetres = 16343;
    static constexpr Distance kTenMetresAway = 1000;
    static constexpr Distance kFartherAndFarther[] = {1000u, 10000u, 100000u, 500000u, 1000000u};
    static constexpr Distance kHumidAt = 100000;  // 1 km: the integer series hold
    static constexpr uint16_t kFullHumidity = 100;
};

template <class Variant>
class AtmModel : public ::testing::Test {};
using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(AtmModel, Variants);

TYPED_TEST(AtmModel, TenMetresAtTwentyDegreesSixtyPercent)
{
    using V = TypeParam;
    typename V::Tau t = 0;
    const typename V::Env e = V::standardEnv(V::kTenMetresAway);
    ASSERT_EQ(V::model(&t, &e, Record<typename V::Value>(1, 1, 0)), 0);
    EXPECT_EQ(V::scaled(t), V::kTenMetres);
}

// Farther and more humid air passes less; still a transmittance above 0.
TYPED_TEST(AtmModel, TransmittanceFallsWithDistanceAndHumidity)
{
    using V = TypeParam;
    const Record<typename V::Value> r(1, 1, 0);
    typename V::Tau previous = std::numeric_limits<typename V::Tau>::max();
    typename V::Env e{};
    for (const auto d : V::kFartherAndFarther) {
        typename V::Tau t = 0;
        e = V::standardEnv(d);
        ASSERT_EQ(V::model(&t, &e, r), 0) << d;
        EXPECT_LT(t, previous) << d;
        previous = t;
    }
    e = V::standardEnv(V::kHumidAt);
    typename V::Tau standard = 0;
    ASSERT_EQ(V::model(&standard, &e, r), 0);
    e.humidity = V::kFullHumidity;
    typename V::Tau humid = 0;
    ASSERT_EQ(V::model(&humid, &e, r), 0);
    EXPECT_LT(humid, standard);
    EXPECT_GT(humid, 0);
}

// ---- the float variant ----

namespace float_model {

using mt_float::MT_AtmTrsmitModel;
using mt_float::MT_SetAtmTrsmit;

float model(const MT_ENV_PARAM& e, const Record<float>& r)
{
    float t = -1.0f;
    EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, r.bytes), 0);
    return t;
}

TEST(FloatAtmModel, ObjectNearerThanOffsetMirrorsTheResult)
{
    // 10 m short of a 20 m offset sees the 10 m path reflected above 1.
    MT_ENV_PARAM e = floatEnv(0.01f);
    const float direct = model(e, Record<float>(1.0f, 1.0f, 0.0f));
    const float mirrored = model(e, Record<float>(1.0f, 1.0f, 20.0f));
    EXPECT_FLOAT_EQ(mirrored, 1.0f + 1.5f * (1.0f - direct));
    // Exactly at the offset the path is empty: 1 + 1.5 (1 - 1).
    e.distance = 0.0f;
    EXPECT_EQ(model(e, Record<float>(1.0f, 1.0f, 0.0f)), 1.0f);
}

TEST(FloatAtmModel, Co2PathIsClampedTo200Km)
{
    // A negligible water-vapour/aerosol path isolates the CO2 factor.
    MT_ENV_PARAM e = floatEnv(1.0f);
    const float at200 = model(e, Record<float>(1e-6f, 200.0f, 0.0f));
    const float at300 = model(e, Record<float>(1e-6f, 300.0f, 0.0f));
    const float at100 = model(e, Record<float>(1e-6f, 100.0f, 0.0f));
    EXPECT_EQ(at200, at300);
    EXPECT_GT(at100, at200);
    // Last row: 0.623 - 0.00073 e^(-0.19 * 0.03) 200.
    EXPECT_NEAR(at200, 0.623f - 0.00073f * std::exp(-0.19f * 0.03f) * 200.0f, 1e-5f);
}

TEST(FloatAtmModel, PolynomialOnlyWhenShortAndLong0AreBothSet)
{
    const Record<float> r(1.0f, 1.0f, 0.0f);
    const float physical = model(floatEnv(0.1f), r);
    struct Case {
        float shortC, long0, long1;
    };
    for (const Case c : {Case{0.0f, -0.5f, 0.1f}, Case{-0.3f, 0.0f, 0.1f}}) {
        MT_ENV_PARAM e = floatEnv(0.1f);
        e.shortDistCoeff = c.shortC;
        e.longDistCoeff0 = c.long0;
        e.longDistCoeff1 = c.long1;
        EXPECT_EQ(model(e, r), physical) << c.shortC << " " << c.long0;
    }
    MT_ENV_PARAM e = floatEnv(0.1f);
    e.shortDistCoeff = -0.3f;
    e.longDistCoeff0 = -0.5f;
    e.longDistCoeff1 = 0.1f;
    EXPECT_FLOAT_EQ(model(e, r), 1.0f - 0.05f + 0.001f);
    // At or below the offset the short coefficient applies: d = -0.01 km.
    e.distance = 0.0f;
    EXPECT_FLOAT_EQ(model(e, Record<float>(1.0f, 1.0f, 10.0f)), 1.0f + (-0.3f) * -0.01f);
    e.distance = 0.0f;
    EXPECT_EQ(model(e, Record<float>(1.0f, 1.0f, 0.0f)), 1.0f);
}

TEST(FloatAtmModel, PolynomialBeyondItsSpanDecaysFromTheRoot)
{
    // 1 - 2 + 0.2 * 4 = -0.2 at 2 km: continued from just below the root.
    MT_ENV_PARAM e = floatEnv(2.0f);
    e.shortDistCoeff = -1.0f;
    e.longDistCoeff0 = -1.0f;
    e.longDistCoeff1 = 0.2f;
    const double x0 = (1.0 - std::sqrt(1.0 - 0.8)) / 0.4 - 0.001;
    const double expected = (1.0 - x0 + 0.2 * x0 * x0) * std::exp(x0 - 2.0);
    const float t = model(e, Record<float>(1.0f, 1.0f, 0.0f));
    EXPECT_NEAR(t, expected, 1e-6);
    EXPECT_GT(t, 0.0f);
}

// A transmittance that is not a finite number is a failure.
TEST(FloatAtmModel, NoFiniteTransmittanceIsRefused)
{
    struct Case {
        const char* what;
        float distance, long0, long1, visibility, offsetM;
    };
    const Case cases[] = {
        {"longDistCoeff1 of 0, no root", 2.0f, -1.0f, 0.0f, 10.0f, 0.0f},
        {"negative discriminant", 1.0f, 1.0f, 1.0f, 10.0f, 0.0f},
        {"visibility 0 on an empty path", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"visibility 0", 0.01f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MT_ENV_PARAM e = floatEnv(c.distance);
        if (c.long0 != 0.0f) {
            e.shortDistCoeff = -0.1f;
        }
        e.longDistCoeff0 = c.long0;
        e.longDistCoeff1 = c.long1;
        e.visibility = c.visibility;
        float t = 0.5f;
        EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, Record<float>(1.0f, 1.0f, c.offsetM).bytes), MT_ERR_ATM_TRSMIT) << c.what;
        EXPECT_EQ(t, 0.5f) << c.what;
    }
}

TEST(FloatAtmModel, PhysicalTransmittanceAboveOneIsRefused)
{
    // A negative CO2 factor on a positive water path lifts the CO2 term above 1.
    float t = 0.5f;
    const MT_ENV_PARAM e = floatEnv(0.01f);
    EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, Record<float>(1.0f, -5.0f, 0.0f).bytes), MT_ERR_ATM_TRSMIT);
    EXPECT_EQ(t, 0.5f);
}

// The model in double precision throughout, as an independent reference:
// the single-precision implementation must stay within a few units of its
// last place (relative 2e-6) of it. Bit-exact values of the implementation
// are pinned by the core sweep.
double doubleModel(const MT_ENV_PARAM& e, double h2o, double co2, double offsetM, bool* ok)
{
    const double eps = 1.1920928955078125e-7;  // 2^-23
    const double d = static_cast<double>(e.distance) - offsetM * 0.001;
    *ok = true;
    const double shortC = e.shortDistCoeff;
    const double c0 = e.longDistCoeff0;
    const double c1 = e.longDistCoeff1;
    if (shortC != 0.0 && c0 != 0.0) {
        const double tau = d <= eps ? 1.0 + shortC * d : 1.0 + c0 * d + c1 * d * d;
        if (eps <= tau && tau <= 1.5) {
            return tau;
        }
        const double x0 = (-c0 - std::sqrt(c0 * c0 - 4.0 * c1)) / (2.0 * c1) - 0.001;
        return (1.0 + c0 * x0 + c1 * x0 * x0) * std::exp(x0 - d);
    }
    double dA = d * h2o;
    double dB = d * co2;
    const bool mirrored = dA <= eps;
    if (mirrored) {
        dA = -dA;
        dB = -dB;
    }
    const double wv = std::exp(waterVapourExponent(e.atmTemp, e.humidity, e.altitude, dA));
    const double co2Tau = co2Transmittance(dB, e.altitude);
    const double v = e.visibility;
    const double q = v < 6.0 ? 0.585 * std::cbrt(v) : (v <= 80.0 ? 1.3 : 1.6);
    const double aer = aerosol(v, q, dA);
    const double tau = aer * co2Tau * wv;
    if (tau < eps || tau > 1.0) {
        *ok = false;
        return 0.0;
    }
    return mirrored ? 1.0 + 1.5 * (1.0 - tau) : tau;
}

TEST(FloatAtmModel, AgreesWithADoublePrecisionModel)
{
    struct Case {
        float atmTemp, humidity, distanceKm, altitude, visibility;
        float shortC, long0, long1;
        float h2o, co2, offsetM;
    };
    const Case cases[] = {
        {20.0f, 0.6f, 0.01f, 0.03f, 10.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {-30.5f, 0.95f, 0.75f, 1.2f, 3.5f, 0.0f, 0.0f, 0.0f, 1.3f, 0.8f, 12.0f},
        {45.0f, 0.3f, 2.2f, 0.0f, 120.0f, 0.0f, 0.0f, 0.0f, 0.9f, 2.5f, 0.0f},
        {12.0f, 0.8f, 0.004f, 0.5f, 25.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 9.0f},   // mirrored
        {25.0f, 0.5f, 150.0f, 0.1f, 60.0f, 0.0f, 0.0f, 0.0f, 0.001f, 2.0f, 0.0f}, // CO2 clamp
        {20.0f, 0.6f, 0.8f, 0.03f, 10.0f, -0.1f, -0.2f, 0.03f, 1.0f, 1.0f, 5.0f}, // polynomial
        {20.0f, 0.6f, 0.002f, 0.03f, 10.0f, -0.1f, -0.2f, 0.03f, 1.0f, 1.0f, 5.0f},  // short side
        {20.0f, 0.6f, 2.0f, 0.03f, 10.0f, -1.0f, -1.0f, 0.2f, 1.0f, 1.0f, 0.0f},     // past the root
    };
    for (const Case& c : cases) {
        MT_ENV_PARAM e{};
        e.atmTemp = c.atmTemp;
        e.humidity = c.humidity;
        e.distance = c.distanceKm;
        e.altitude = c.altitude;
        e.visibility = c.visibility;
        e.shortDistCoeff = c.shortC;
        e.longDistCoeff0 = c.long0;
        e.longDistCoeff1 = c.long1;
        bool ok = false;
        const double expected = doubleModel(e, c.h2o, c.co2, c.offsetM, &ok);
        ASSERT_TRUE(ok) << c.distanceKm;
        float t = -1.0f;
        ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record<float>(c.h2o, c.co2, c.offsetM).bytes), 0) << c.distanceKm;
        EXPECT_NEAR(t, expected, 2e-6 * std::max(1.0, expected)) << c.distanceKm << " km";
    }
    // Sweeps over the air temperature and the distance, both branches.
    for (float temp = -40.0f; temp <= 60.0f; temp += 0.73f) {
        for (bool polynomial : {false, true}) {
            MT_ENV_PARAM e = floatEnv(0.05f + (temp + 40.0f) * 0.021f);
            e.atmTemp = temp;
            if (polynomial) {
                e.shortDistCoeff = -0.1f;
                e.longDistCoeff0 = -0.9f;
                e.longDistCoeff1 = 0.35f;
            }
            bool ok = false;
            const double expected = doubleModel(e, 1.1f, 0.9f, 3.0f, &ok);
            float t = -1.0f;
            const int32_t rc = MT_AtmTrsmitModel(&t, &e, Record<float>(1.1f, 0.9f, 3.0f).bytes);
            ASSERT_EQ(rc, ok ? 0 : MT_ERR_ATM_TRSMIT) << temp;
            if (ok) {
                EXPECT_NEAR(t, expected, 2e-6 * std::max(1.0, expected)) << temp << " degC, polynomial " << polynomial;
            }
        }
    }
}

// ---- the handle-level call ----

class FloatSetAtm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(h.createResult, 0);
        calib = reinterpret_cast<uint8_t*>(h.get()->calibParam);
        h.get()->lensType = 1;
        h.get()->rangeIndex = 2;
        setRecord(1, 2, 1.0f, 3.0f, 0.0f, 0.0f);
    }
    void setRecord(uint32_t lens, uint32_t range, float h2o, float co2, float offsetM, float objDiameter)
    {
        const uint32_t base = mt_calib::kLensRangeRecord + 32 * mt_calib::indexP(lens, range);
        mt_calib::write<float>(calib, base + mt_calib::kLrH2oCoeff, h2o);
        mt_calib::write<float>(calib, base + mt_calib::kLrCo2Coeff, co2);
        mt_calib::write<float>(calib, base + mt_calib::kLrDistOffset, offsetM);
        mt_calib::write<float>(calib, base + mt_calib::kLrCalibObjDiameter, objDiameter);
    }
    float co2Stored(uint32_t lens, uint32_t range) const
    {
        return mt_calib::f32(calib, mt_calib::kLensRangeRecord + 32 * mt_calib::indexP(lens, range) + 4);
    }
    tavix_test::FloatHandle h;
    uint8_t* calib = nullptr;
};

TEST_F(FloatSetAtm, CopiesRangeCoefficientsAndStoresResult)
{
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 0, -0.3f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 4, -0.5f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 8, 0.1f);
    MT_ENV_PARAM e = floatEnv(0.1f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.shortDistCoeff, -0.3f);
    EXPECT_EQ(e.longDistCoeff0, -0.5f);
    EXPECT_EQ(e.longDistCoeff1, 0.1f);
    EXPECT_FLOAT_EQ(e.atmTrsmit, 0.951f);
}

TEST_F(FloatSetAtm, UsesTheRecordOfLensAndRange)
{
    MT_ENV_PARAM e = floatEnv(0.5f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(e, Record<float>(1.0f, 3.0f, 0.0f)));
}

TEST_F(FloatSetAtm, Co2OverrideLeavesTheStoredValueUnchanged)
{
    setRecord(1, 2, 1.0f, 3.0f, 0.0f, 12.0f);
    const MT_ENV_PARAM base = floatEnv(0.5f);

    MT_ENV_PARAM e = base;
    h.get()->sseCompFlag = 0;  // not compensating: the stored factor applies
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(base, Record<float>(1.0f, 3.0f, 0.0f)));

    h.get()->sseCompFlag = 1;
    e = base;
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(base, Record<float>(1.0f, 1.0f, 0.0f)));
    EXPECT_EQ(co2Stored(1, 2), 3.0f);

    // Also when the model refuses.
    e = base;
    e.visibility = 0.0f;
    e.atmTrsmit = 0.25f;
    EXPECT_EQ(MT_SetAtmTrsmit(h.raw(), &e), MT_ERR_ATM_TRSMIT);
    EXPECT_EQ(co2Stored(1, 2), 3.0f);
    EXPECT_EQ(e.atmTrsmit, 0.25f);

    // An uncalibrated object diameter (at most 2^-23) keeps the stored factor.
    setRecord(1, 2, 1.0f, 3.0f, 0.0f, 1.1920929e-7f);
    e = base;
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(base, Record<float>(1.0f, 3.0f, 0.0f)));
}

TEST_F(FloatSetAtm, FailureKeepsTheOldTransmittance)
{
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 0, -0.1f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 4, 1.0f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 8, 1.0f);  // no real root
    MT_ENV_PARAM e = floatEnv(1.0f);
    e.atmTrsmit = 0.75f;
    EXPECT_EQ(MT_SetAtmTrsmit(h.raw(), &e), MT_ERR_ATM_TRSMIT);
    EXPECT_EQ(e.atmTrsmit, 0.75f);
}

TEST_F(FloatSetAtm, IndexesBeyondTheRecordsReadNothingOutside)
{
    // A lens above 4 falls back to lens 0's record, and so does a range
    // above 4 to range 0's record (and range 0's distance coefficients).
    setRecord(0, 2, 1.0f, 1.0f, 0.0f, 0.0f);
    h.get()->lensType = 200;
    MT_ENV_PARAM e = floatEnv(0.5f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(e, Record<float>(1.0f, 1.0f, 0.0f)));

    setRecord(0, 0, 2.0f, 1.0f, 0.0f, 0.0f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 0, 0.25f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 4, 0.5f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 8, 0.75f);
    h.get()->rangeIndex = 200;
    e = floatEnv(0.5f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(e, Record<float>(2.0f, 1.0f, 0.0f)));
    EXPECT_EQ(e.shortDistCoeff, 0.25f);
    EXPECT_EQ(e.longDistCoeff0, 0.5f);
    EXPECT_EQ(e.longDistCoeff1, 0.75f);
}

TEST_F(FloatSetAtm, TracePrintsAtLevelTwo)
{
    MT_ENV_PARAM e = floatEnv(0.01f);
    setRecord(1, 2, 1.0f, 1.0f, 0.0f, 0.0f);
    h.get()->debugLevel = 3;
    int32_t rc = 0;
    std::string out = tavix_test::captured([&] { rc = MT_SetAtmTrsmit(h.raw(), &e); });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(out, "");
    h.get()->debugLevel = 2;
    out = tavix_test::captured([&] { rc = MT_SetAtmTrsmit(h.raw(), &e); });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(out,
              "MT_SetAtmTrsmit: distance = 0.0100,shortDistCoeff = 0.00,longDistCoeff0 = 0.00,"
              "longDistCoeff1 = 0.00, atmTrsmit = 0.9975\n");
}

}  // namespace float_model

// ---- the fixed variant ----

namespace fixed_model {

using mt_fixed::MT_AtmTrsmitModel;
using mt_fixed::MT_CalcAtmTrsmit;

TEST(FixedAtmModel, ObjectNearerThanOffsetMirrorsTheResult)
{
    uint16_t t = 0;
    const MTI_ENV_PARAM e = fixedEnv(1000);
    ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record<int32_t>(1, 1, 2000).bytes), 0);
    EXPECT_EQ(t, ((16384 - 16343) * 24 >> 4) + 16384);
    ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record<int32_t>(1, 1, 1000).bytes), 0);  // empty path
    EXPECT_EQ(t, 16384);
}

TEST(FixedAtmModel, AltitudeAndVisibilityAreBuiltIn)
{
    uint16_t a = 0;
    uint16_t b = 0;
    MTI_ENV_PARAM e = fixedEnv(50000);
    ASSERT_EQ(MT_AtmTrsmitModel(&a, &e, Record<int32_t>(1, 1, 0).bytes), 0);
    e.altitude = 3000;
    e.visibility = 1;
    ASSERT_EQ(MT_AtmTrsmitModel(&b, &e, Record<int32_t>(1, 1, 0).bytes), 0);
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
        MTI_ENV_PARAM e = fixedEnv(c.distance);
        e.atmTemp = c.atmTemp;
        uint16_t t = 777;
        const Record<int32_t> r(c.h2o, c.co2, c.offset);
        EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, r.bytes), MT_ERR_ATM_TRSMIT) << c.what;
        EXPECT_EQ(t, 777) << c.what;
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
    *waterExponent = waterVapourExponent(env.atmTemp / 50.0, env.humidity / 100.0, 0.03, dA);
    const double wv = std::exp(*waterExponent);
    const double co2Tau = co2Transmittance(dB, 0.03);
    const double aer = aerosol(10.0, 1.3, dA);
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
                    MTI_ENV_PARAM e = fixedEnv(distance);
                    e.atmTemp = atmTemp;
                    e.humidity = humidity;
                    double waterExponent = 0.0;
                    const double expected = physicalModel(e, 1, co2, 2500, &waterExponent);
                    uint16_t t = 1;
                    const int32_t rc = MT_AtmTrsmitModel(&t, &e, Record<int32_t>(1, co2, 2500).bytes);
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
    MTI_ENV_PARAM e = fixedEnv(1000);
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
        MTI_ENV_PARAM e = fixedEnv(1000);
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
    MTI_ENV_PARAM e = fixedEnv(500000);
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
        MTI_ENV_PARAM e = fixedEnv(c.distance);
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
        MTI_ENV_PARAM e = fixedEnv(c.distance);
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
        MTI_ENV_PARAM e = fixedEnv(c.distance);
        e.atmTemp = c.atmTemp;
        ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
        EXPECT_GE(h.get()->distempCompkInv, 838861);
        EXPECT_LE(h.get()->distempCompkInv, 8724152);
    }
}

TEST_F(FixedCalcAtm, FailureKeepsTheOldTransmittance)
{
    MTI_ENV_PARAM e = fixedEnv(10000000);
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
    MTI_ENV_PARAM e = fixedEnv(1000);
    e.atmTrsmit = 12345;
    ASSERT_EQ(MT_CalcAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, ((16384 - 16343) * 24 >> 4) + 16384);
}

TEST_F(FixedCalcAtm, TracePrintsTheModelOutputAtLevelOne)
{
    MTI_ENV_PARAM e = fixedEnv(1000);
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

}  // namespace fixed_model
}  // namespace
