// The response step on handles made by the create calls, with calibration and
// configuration sent through the library's own entry points.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/ConfigKeys.h"
#include "algorithm/MTLib.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/float/LensAutoCalib.h"
#include "algorithm/float/Response.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Handles.h"

namespace {

using tavix_test::CalibBuilder;

// The linear camera of the stage tests (B = 0, F = 0.5: base gray 2 R + O)
// at range 0, gain 2, with the given lens gain.
CalibBuilder linearBlock(CalibBuilder b, float lensGain)
{
    // Sensor type 32 lies outside 80 to 87, the types whose response drifts in the fixed-point
    // tests, and transmittance 1.0 leaves R and O unscaled.
    b.sensorType(32).calibOptTrnsmit(1.0f);
    b.response(0, 2, 1000.0f, 0.0f, 500.0f, 0.5f).pCalibCoeff(0, 0, 2, 1, lensGain).calibCavTemp(0, 0, 2, 30.0f);
    return b;
}

// Checks before setting, and returns the check's code without touching the handle if the value is
// refused. A result of 0 therefore means that both calls accepted it.
int32_t setKey(void* h, uint32_t key, int32_t value)
{
    const MT_CONFIG_ITEM item{key, value};
    const int32_t rc = MT_CheckConfig(h, &item);
    return rc != 0 ? rc : MT_SetConfig(h, &item);
}

TEST(ResponseOnCreatedHandle, FloatLensIndexFromTheLensKey)
{
    tavix_test::FloatHandle fh;
    ASSERT_EQ(fh.createResult, 0);
    const CalibBuilder b = linearBlock(CalibBuilder::floatLayout(1031), 2.0f);
    ASSERT_EQ(MT_SetCalibParam(fh.raw(), b.data()), 0);
    ASSERT_EQ(setKey(fh.raw(), mt_key::kLensType, 7), 0);  // accepted, but no lens 7 exists

    ASSERT_EQ(mt_float::MT_CalcRealRespnsCoeff(fh.get()), 0);
    MT_HANDLE* h = fh.get();
    // The floating-point step writes the replaced index back into the handle. The fixed-point one
    // reads lens 0 too but leaves its field as it was.
    EXPECT_EQ(h->lensType, 0);
    EXPECT_EQ(h->calibBaseGray, 5000u);  // 2 x 2000 + 1000
    EXPECT_EQ(h->R, 2000.0f);
    // 1000 - 5000 = -4000 relative to the base gray, and the minimum gray is one above it.
    EXPECT_EQ(h->O, -4000.0f);
    EXPECT_EQ(h->minimumGray, -3999);
}

TEST(ResponseOnCreatedHandle, FloatFitWithHostLensValues)
{
    tavix_test::FloatHandle fh;
    ASSERT_EQ(fh.createResult, 0);
    const float R = 200000.0f, B = 1500.0f, O = 1000.0f, F = 1.0f;
    CalibBuilder b = CalibBuilder::floatLayout(1031);
    b.sensorType(16).calibOptTrnsmit(1.0f).lensAutoCalib(1, 1.0f).lensCalibForm(0.0f);
    b.response(1, 2, R, B, O, F).calibCavTemp(1, 1, 2, 25.0f);
    b.pCalibCoeff(1, 1, 2, 1, 3.0f);  // would be used if the fit failed
    const int32_t grays[3] = {2000, 3000, 4000};
    for (int i = 0; i < 3; ++i) {
        // The response solved for T, so that T in kelvin yields the wanted gray: gray 2000 gives
        // 1500 / ln(200000 / 1000.5 + 1), about 282.87. The added half gray keeps rounding errors
        // away from the step between two whole grays.
        const float t = static_cast<float>(B / std::log(R / (grays[i] + 0.5 - O) + F));
        b.pCalibCoeff(1, 1, 2, 3 + i, t).pCalibCoeff(1, 1, 2, 6 + i, static_cast<float>(grays[i]));
    }
    ASSERT_EQ(MT_SetCalibParam(fh.raw(), b.data()), 0);
    // The fourth pair is the one the fit returns: 50000 / 100000 is gain 0.5, and 40 is the
    // offset.
    const MT_LENS_CALIB_PARAM lens{{100000, 100000, 100000, 50000}, {0, 0, 0, 40}};
    ASSERT_EQ(MT_SetLensCalibParam(fh.raw(), &lens), 0);
    // Lens 1, range 1 and gain 2 must match the indices of the cell filled above, or the fit would
    // read other points.
    ASSERT_EQ(setKey(fh.raw(), mt_key::kLensType, 1), 0);
    ASSERT_EQ(setKey(fh.raw(), mt_key::kRange, 1), 0);
    ASSERT_EQ(setKey(fh.raw(), mt_key::kGain, 2), 0);

    float gain = 0, offset = 0;
    ASSERT_EQ(mt_float::MT_LensAutoCalib(fh.get(), &gain, &offset), 0);
    EXPECT_EQ(gain, 0.5f);
    EXPECT_EQ(offset, 40.0f);
    ASSERT_EQ(mt_float::MT_CalcRealRespnsCoeff(fh.get()), 0);
    // Half of R proves that the fitted gain was used; the stored coefficient would have given
    // three times R.
    EXPECT_EQ(fh.get()->R, 0.5f * R);
}

TEST(ResponseOnCreatedHandle, FixedDefaultsWithIntegerBlock)
{
    tavix_test::FixedHandle qh;
    ASSERT_EQ(qh.createResult, 0);
    const CalibBuilder b = linearBlock(CalibBuilder::integerLayout(1030), 1.0f);
    MTI_HANDLE* h = qh.get();
    std::memcpy(h->calibParam, b.data(), MT_CALIB_SIZE);  // as the fixed-point adapter installs it

    ASSERT_EQ(mt_fixed::MT_CalcRealRespnsCoeff(h), 0);
    EXPECT_EQ(h->rspnsRate1, int64_t{1} << 32);
    // The builder was given 30 degC; the integer layout holds it in 1/50 degC.
    EXPECT_EQ(h->baseTemp, 1500);
    EXPECT_EQ(h->calibBaseGray, 2500u);
    EXPECT_EQ(h->R, 256000);
    EXPECT_EQ(h->O, -512000);
    EXPECT_EQ(h->F, 128);
    EXPECT_EQ(h->minimumGray, -1999);
}

}  // namespace
