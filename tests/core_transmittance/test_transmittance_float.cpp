// Floating-point atmospheric transmittance: the physical model, the distance
// polynomial with its continuation past the root, and the handle-level call.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "algorithm/CalibLayout.h"
#include "algorithm/float/Transmittance.h"
#include "tests/support/Capture.h"
#include "tests/support/Handles.h"

namespace {

using mt_float::MT_AtmTrsmitModel;
using mt_float::MT_SetAtmTrsmit;

// Builds the 32-byte record from which the model takes its coefficients; the bytes not written
// here stay zero. Environment distances are in km but offsetM is in metres, so an offset of 20
// shortens the path by 0.02 km.
struct Record {
    uint8_t bytes[32] = {};
    Record(float h2o, float co2, float offsetM)
    {
        mt_calib::write<float>(bytes, mt_calib::kLrH2oCoeff, h2o);
        mt_calib::write<float>(bytes, mt_calib::kLrCo2Coeff, co2);
        mt_calib::write<float>(bytes, mt_calib::kLrDistOffset, offsetM);
    }
};

// 20 degC, humidity 0.6, altitude 0.03 km, visibility 10 km.
MT_ENV_PARAM standardEnv(float distanceKm)
{
    // Value initialisation leaves the three distance coefficients at 0, which selects the physical
    // model; a test that wants the polynomial must set them afterwards.
    MT_ENV_PARAM e{};
    e.atmTemp = 20.0f;
    e.humidity = 0.6f;
    e.distance = distanceKm;
    e.altitude = 0.03f;
    e.visibility = 10.0f;
    e.atmTrsmit = 1.0f;
    return e;
}

float model(const MT_ENV_PARAM& e, const Record& r)
{
    // Starts from a value outside the valid range, so a call that returns 0 without writing shows
    // up in the caller's comparison. EXPECT is needed because the ASSERT macros only work in
    // functions returning void.
    float t = -1.0f;
    EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, r.bytes), 0);
    return t;
}

TEST(FloatAtmModel, TenMetresAtTwentyDegreesSixtyPercent)
{
    const float t = model(standardEnv(0.01f), Record(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(std::lround(t * 100000.0), 99753);
}

TEST(FloatAtmModel, TransmittanceFallsWithDistanceAndHumidity)
{
    const Record r(1.0f, 1.0f, 0.0f);
    MT_ENV_PARAM e = standardEnv(0.01f);
    const float near = model(e, r);
    e.distance = 1.0f;
    const float far = model(e, r);
    e.humidity = 1.0f;
    const float farHumid = model(e, r);
    EXPECT_LT(far, near);
    EXPECT_LT(farHumid, far);
    EXPECT_GT(farHumid, 0.0f);
}

TEST(FloatAtmModel, ObjectNearerThanOffsetMirrorsTheResult)
{
    // 10 m short of a 20 m offset sees the 10 m path reflected above 1.
    MT_ENV_PARAM e = standardEnv(0.01f);
    const float direct = model(e, Record(1.0f, 1.0f, 0.0f));
    // The path is 0.01 - 0.02 = -0.01 km. With the sign flipped, the 10 m path gives about
    // 0.99753, and the loss of 0.00247 is added 1.5 times above 1: about 1.0037.
    const float mirrored = model(e, Record(1.0f, 1.0f, 20.0f));
    EXPECT_FLOAT_EQ(mirrored, 1.0f + 1.5f * (1.0f - direct));
    // Exactly at the offset the path is empty: 1 + 1.5 (1 - 1).
    e.distance = 0.0f;
    EXPECT_EQ(model(e, Record(1.0f, 1.0f, 0.0f)), 1.0f);
}

TEST(FloatAtmModel, Co2PathIsClampedTo200Km)
{
    // A negligible water-vapour/aerosol path isolates the CO2 factor.
    MT_ENV_PARAM e = standardEnv(1.0f);
    // At 1 km the CO2 path equals the factor: 200, 300 and 100 km. The water factor leaves a path
    // of 1e-6 km, too small to matter but still above 2^-23; at or below that the path would count
    // as mirrored.
    const float at200 = model(e, Record(1e-6f, 200.0f, 0.0f));
    const float at300 = model(e, Record(1e-6f, 300.0f, 0.0f));
    const float at100 = model(e, Record(1e-6f, 100.0f, 0.0f));
    EXPECT_EQ(at200, at300);
    EXPECT_GT(at100, at200);
    // Last row: 0.623 - 0.00073 e^(-0.19 * 0.03) 200.
    EXPECT_NEAR(at200, 0.623f - 0.00073f * std::exp(-0.19f * 0.03f) * 200.0f, 1e-5f);
}

TEST(FloatAtmModel, PolynomialOnlyWhenShortAndLong0AreBothSet)
{
    const Record r(1.0f, 1.0f, 0.0f);
    const float physical = model(standardEnv(0.1f), r);
    struct Case {
        float shortC, long0, long1;
    };
    // longDistCoeff1 is set in both cases, so it must not switch the model on its own.
    for (const Case c : {Case{0.0f, -0.5f, 0.1f}, Case{-0.3f, 0.0f, 0.1f}}) {
        MT_ENV_PARAM e = standardEnv(0.1f);
        e.shortDistCoeff = c.shortC;
        e.longDistCoeff0 = c.long0;
        e.longDistCoeff1 = c.long1;
        EXPECT_EQ(model(e, r), physical) << c.shortC << " " << c.long0;
    }
    MT_ENV_PARAM e = standardEnv(0.1f);
    e.shortDistCoeff = -0.3f;
    e.longDistCoeff0 = -0.5f;
    e.longDistCoeff1 = 0.1f;
    // With d = 0.1 km the long side gives 1 - 0.5 * 0.1 + 0.1 * 0.01 = 0.951. The short
    // coefficient would give 0.97, so the value also tells which side was taken.
    EXPECT_FLOAT_EQ(model(e, r), 1.0f - 0.05f + 0.001f);
    // At or below the offset the short coefficient applies: d = -0.01 km.
    e.distance = 0.0f;
    EXPECT_FLOAT_EQ(model(e, Record(1.0f, 1.0f, 10.0f)), 1.0f + (-0.3f) * -0.01f);
    e.distance = 0.0f;
    EXPECT_EQ(model(e, Record(1.0f, 1.0f, 0.0f)), 1.0f);
}

TEST(FloatAtmModel, PolynomialBeyondItsSpanDecaysFromTheRoot)
{
    // 1 - 2 + 0.2 * 4 = -0.2 at 2 km: continued from just below the root.
    MT_ENV_PARAM e = standardEnv(2.0f);
    e.shortDistCoeff = -1.0f;
    e.longDistCoeff0 = -1.0f;
    e.longDistCoeff1 = 0.2f;
    // The smaller root is 1.381966 km and x0 lies 0.001 km before it, where the polynomial is
    // still about 0.000447. The decay e^(x0 - 2) brings that down to about 0.000241, far above the
    // tolerance of 1e-6.
    const double x0 = (1.0 - std::sqrt(1.0 - 0.8)) / 0.4 - 0.001;
    const double expected = (1.0 - x0 + 0.2 * x0 * x0) * std::exp(x0 - 2.0);
    const float t = model(e, Record(1.0f, 1.0f, 0.0f));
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
    // Followed through the formulas of doubleModel: a longDistCoeff1 of 0 makes the root 0/0; 1 +
    // 1 + 1 = 3 exceeds 1.5 and the discriminant is 1 - 4 = -3; visibility 0 on an empty path
    // multiplies infinity by 0. The last row ends in e^(-infinity) = 0, which is finite but below
    // the lower limit of 2^-23.
    const Case cases[] = {
        {"longDistCoeff1 of 0, no root", 2.0f, -1.0f, 0.0f, 10.0f, 0.0f},
        {"negative discriminant", 1.0f, 1.0f, 1.0f, 10.0f, 0.0f},
        {"visibility 0 on an empty path", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"visibility 0", 0.01f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MT_ENV_PARAM e = standardEnv(c.distance);
        // The polynomial needs a nonzero short coefficient too, so the rows aimed at it get one;
        // the visibility rows stay on the physical model.
        if (c.long0 != 0.0f) {
            e.shortDistCoeff = -0.1f;
        }
        e.longDistCoeff0 = c.long0;
        e.longDistCoeff1 = c.long1;
        e.visibility = c.visibility;
        float t = 0.5f;
        EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, Record(1.0f, 1.0f, c.offsetM).bytes), MT_ERR_ATM_TRSMIT) << c.what;
        EXPECT_EQ(t, 0.5f) << c.what;
    }
}

TEST(FloatAtmModel, PhysicalTransmittanceAboveOneIsRefused)
{
    // A negative CO2 factor on a positive water path lifts the CO2 term above 1.
    float t = 0.5f;
    // The CO2 path is -0.05 km, in the first table row: 1 + 0.075 * 0.994 * 0.05 is about 1.0037.
    // Water and aerosol bring the product down only to about 1.002, still above the limit of 1.
    const MT_ENV_PARAM e = standardEnv(0.01f);
    EXPECT_EQ(MT_AtmTrsmitModel(&t, &e, Record(1.0f, -5.0f, 0.0f).bytes), MT_ERR_ATM_TRSMIT);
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
        // Outside 2^-23 to 1.5 the value 0.001 km before the root is used, decaying with e^(x0 -
        // d). ok stays true on this branch, so inputs that get here need a nonzero c1 and a real
        // root.
        const double x0 = (-c0 - std::sqrt(c0 * c0 - 4.0 * c1)) / (2.0 * c1) - 0.001;
        return (1.0 + c0 * x0 + c1 * x0 * x0) * std::exp(x0 - d);
    }
    double dA = d * h2o;
    double dB = d * co2;
    // The water path decides the mirroring for both paths, so their signs flip together. A path of
    // exactly 0 goes this way too and yields 1 + 1.5 * 0 = 1.
    const bool mirrored = dA <= eps;
    if (mirrored) {
        dA = -dA;
        dB = -dB;
    }
    dB = dB > 200.0 ? 200.0 : dB;
    const double t = e.atmTemp;
    const double ws = 4.7773213 + 0.34115455 * t + 0.009551351 * t * t + 0.0001643152 * t * t * t +
                      2.4755598e-06 * t * t * t * t;
    const double altWv = std::exp(-0.0654 * e.altitude);
    const double wv = std::exp(-0.015912805 * ws * e.humidity * altWv * dA);
    const double th[10] = {0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0};
    const double sl[10] = {-0.075, -0.066667, -0.048, -0.04, -0.020667, -0.0106, -0.0064, -0.003267, -0.00148, -0.00073};
    const double ic[10] = {1.0, 0.9983333, 0.989, 0.981, 0.9423333, 0.892, 0.85, 0.7873333, 0.698, 0.623};
    int row = 9;
    // Takes the first row whose threshold reaches dB. For dB = 3 that is the row of 5.0, and at
    // altitude 0 the factor is 0.9423333 - 0.020667 * 3, about 0.8803.
    for (int r = 0; r < 10; ++r) {
        if (th[r] >= dB) {
            row = r;
            break;
        }
    }
    const double co2Tau = ic[row] + sl[row] * std::exp(-0.19 * e.altitude) * dB;
    const double v = e.visibility;
    const double q = v < 6.0 ? 0.585 * std::cbrt(v) : (v <= 80.0 ? 1.3 : 1.6);
    const double aer = std::exp(std::pow(0.056944601237773895, q) * (-3.91 / v) * dA);
    const double tau = aer * co2Tau * wv;
    // The limits apply before mirroring, so a mirrored result may exceed 1, by up to nearly 1.5,
    // and still be valid.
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
    // The second and third rows leave the middle visibility band with 3.5 and 120 km. A distance
    // of 150 km with a CO2 factor of 2 makes a path of 300 km, cut to 200. On the short side 0.002
    // km less 5 m is -0.003 km, giving 1.0003.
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
        ASSERT_EQ(MT_AtmTrsmitModel(&t, &e, Record(c.h2o, c.co2, c.offsetM).bytes), 0) << c.distanceKm;
        // The tolerance is relative above 1 and a flat 2e-6 below it, so tiny values are not held
        // to a relative precision.
        EXPECT_NEAR(t, expected, 2e-6 * std::max(1.0, expected)) << c.distanceKm << " km";
    }
    // Sweeps over the air temperature and the distance, both branches.
    for (float temp = -40.0f; temp <= 60.0f; temp += 0.73f) {
        for (bool polynomial : {false, true}) {
            MT_ENV_PARAM e = standardEnv(0.05f + (temp + 40.0f) * 0.021f);
            e.atmTemp = temp;
            if (polynomial) {
                // These coefficients keep the polynomial inside its limits for the whole sweep:
                // its lowest point is about 0.421 at 1.286 km. The root formula, which has no real
                // solution for them, is never reached.
                e.shortDistCoeff = -0.1f;
                e.longDistCoeff0 = -0.9f;
                e.longDistCoeff1 = 0.35f;
            }
            bool ok = false;
            const double expected = doubleModel(e, 1.1f, 0.9f, 3.0f, &ok);
            float t = -1.0f;
            const int32_t rc = MT_AtmTrsmitModel(&t, &e, Record(1.1f, 0.9f, 3.0f).bytes);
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
    // The stored CO2 factor of 3 differs from the 1 that the override uses, and an object diameter
    // of 0 keeps the override off, so by default the stored factor shows in the result. A write
    // through calib takes effect in the next call.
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
    // Reads byte 4 of the record directly, so it returns what setRecord wrote only while
    // kLrCo2Coeff is 4.
    float co2Stored(uint32_t lens, uint32_t range) const
    {
        return mt_calib::f32(calib, mt_calib::kLensRangeRecord + 32 * mt_calib::indexP(lens, range) + 4);
    }
    tavix_test::FloatHandle h;
    uint8_t* calib = nullptr;
};

TEST_F(FloatSetAtm, CopiesRangeCoefficientsAndStoresResult)
{
    // Distance coefficients are stored per range, 16 bytes apart, with short, long0 and long1 at
    // bytes 0, 4 and 8. The 2 must match the fixture's rangeIndex.
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 0, -0.3f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 4, -0.5f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 8, 0.1f);
    MT_ENV_PARAM e = standardEnv(0.1f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.shortDistCoeff, -0.3f);
    EXPECT_EQ(e.longDistCoeff0, -0.5f);
    EXPECT_EQ(e.longDistCoeff1, 0.1f);
    EXPECT_FLOAT_EQ(e.atmTrsmit, 0.951f);
}

TEST_F(FloatSetAtm, UsesTheRecordOfLensAndRange)
{
    MT_ENV_PARAM e = standardEnv(0.5f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(e, Record(1.0f, 3.0f, 0.0f)));
}

TEST_F(FloatSetAtm, Co2OverrideLeavesTheStoredValueUnchanged)
{
    setRecord(1, 2, 1.0f, 3.0f, 0.0f, 12.0f);
    const MT_ENV_PARAM base = standardEnv(0.5f);

    MT_ENV_PARAM e = base;
    h.get()->sseCompFlag = 0;  // not compensating: the stored factor applies
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(base, Record(1.0f, 3.0f, 0.0f)));

    h.get()->sseCompFlag = 1;
    e = base;
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    // With compensation on and a calibrated diameter, the model runs with a CO2 factor of 1. The
    // record must still hold 3, or a later call without compensation would use the wrong factor.
    EXPECT_EQ(e.atmTrsmit, model(base, Record(1.0f, 1.0f, 0.0f)));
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
    // sseCompFlag is still 1, so the diameter alone turns the override off; the value tested is
    // the boundary itself.
    e = base;
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(base, Record(1.0f, 3.0f, 0.0f)));
}

TEST_F(FloatSetAtm, FailureKeepsTheOldTransmittance)
{
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 0, -0.1f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 4, 1.0f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 16 * 2 + 8, 1.0f);  // no real root
    MT_ENV_PARAM e = standardEnv(1.0f);
    e.atmTrsmit = 0.75f;
    EXPECT_EQ(MT_SetAtmTrsmit(h.raw(), &e), MT_ERR_ATM_TRSMIT);
    EXPECT_EQ(e.atmTrsmit, 0.75f);
}

TEST_F(FloatSetAtm, IndexesBeyondTheRecordsReadNothingOutside)
{
    // A lens above 4 falls back to lens 0's record, and so does a range
    // above 4 to range 0's record (and range 0's distance coefficients).
    setRecord(0, 2, 1.0f, 1.0f, 0.0f, 0.0f);
    // The range stays 2, so the call must land on record (0, 2), whose CO2 factor of 1 sets it
    // apart from lens 1's factor of 3.
    h.get()->lensType = 200;
    MT_ENV_PARAM e = standardEnv(0.5f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(e, Record(1.0f, 1.0f, 0.0f)));

    setRecord(0, 0, 2.0f, 1.0f, 0.0f, 0.0f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 0, 0.25f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 4, 0.5f);
    mt_calib::write<float>(calib, mt_calib::kDistCoeff + 8, 0.75f);
    // lensType is still 200, so both indexes are out of range now. Range 0's nonzero coefficients
    // select the polynomial: 1 + 0.5 * 0.5 + 0.75 * 0.25 = 1.4375, within the limit of 1.5, so the
    // call succeeds.
    h.get()->rangeIndex = 200;
    e = standardEnv(0.5f);
    ASSERT_EQ(MT_SetAtmTrsmit(h.raw(), &e), 0);
    EXPECT_EQ(e.atmTrsmit, model(e, Record(2.0f, 1.0f, 0.0f)));
    EXPECT_EQ(e.shortDistCoeff, 0.25f);
    EXPECT_EQ(e.longDistCoeff0, 0.5f);
    EXPECT_EQ(e.longDistCoeff1, 0.75f);
}

TEST_F(FloatSetAtm, TracePrintsAtLevelTwo)
{
    MT_ENV_PARAM e = standardEnv(0.01f);
    // Replaces the fixture's CO2 factor of 3 by 1, giving the 10 m value of about 0.99753 that the
    // trace prints as 0.9975.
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

}  // namespace
