// Installation of calibration blocks, lens calibration values and version texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <cstring>
#include <string>
#include <vector>

#include "algorithm/ConfigKeys.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Handles.h"

using namespace mt_calib;
using tavix_test::CalibBuilder;
using tavix_test::FixedHandle;
using tavix_test::FloatHandle;

namespace {

// Fixture for the block installation tests. GoogleTest builds a new one for each test, so a test
// starts with its own 32 x 32 float handle and epoch counts or leftover bytes never carry over.
// Tests install a built block through MT_SetCalibParam and then read the handle's calibration area
// directly.
class Install : public ::testing::Test {
protected:
    FloatHandle h{32, 32, 0};
    // Fetches the pointer from the handle on each call, so a read after a further install sees the
    // current contents.
    const MT_CALIB_PARAM* area() const { return h.get()->calibParam; }
    std::vector<uint8_t> snapshot() const
    {
        // Copies the whole area as raw bytes. Comparing two snapshots shows a change in any byte,
        // also in fields the test does not name.
        const auto* p = reinterpret_cast<const uint8_t*>(area());
        return std::vector<uint8_t>(p, p + MT_CALIB_SIZE);
    }
};

// The four blocks are installed on one handle in sequence, so each check also has the previous
// block's contents as its starting state. The order matters for the epoch count at the end.
TEST_F(Install, VersionRouting)
{
    // 1031 is copied as it is.
    auto f = CalibBuilder::floatLayout(1031).sensorType(80).minTemp(2, -20.0f).sensorTempK(0.5f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), f.data()), 0);
    EXPECT_EQ(std::memcmp(area(), f.data(), MT_CALIB_SIZE), 0);

    // 1032 is newer than the handle accepts: refused, nothing changes.
    const auto before = snapshot();
    // Taken after the first successful install, so later checks count only what follows it.
    const uint32_t epoch = h.get()->stateEpoch;
    auto newer = CalibBuilder::floatLayout(1032).sensorType(33);
    EXPECT_EQ(MT_SetCalibParam(h.raw(), newer.data()), -303);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(h.get()->stateEpoch, epoch);

    // 1025 is a legacy block: converted into the 1026 float layout.
    auto legacy = CalibBuilder::legacyLayout(false, 1025).legacyK(2.0f).legacyMaxTemp(1, 400.0f);
    // The converted block reports version 1026 and not its own 1025. The slope given as legacyK
    // arrives unchanged as the sensor temperature slope.
    ASSERT_EQ(MT_SetCalibParam(h.raw(), legacy.data()), 0);
    EXPECT_EQ(u32(area(), kVersion), 1026u);
    EXPECT_EQ(u32(area(), kSensorType), 16u);
    EXPECT_EQ(f32(area(), kMaxTemp + 4), 400.0f);
    EXPECT_EQ(f32(area(), kSensorTempK), 2.0f);

    // A nonzero slope word at 11024 marks the integer layout, whatever the version.
    auto integer = CalibBuilder::integerLayout(9999).raw<int32_t>(kIntSensorTempK, -1).minTemp(0, -40.0f);
    // 9999 is far above the refused 1032, yet this succeeds, so the layout marker must be tested
    // before the version limit. The slope scale is 0.02 per count: raw -1 becomes -0.02, which
    // also shows that the word is signed and that any nonzero value counts as the marker.
    ASSERT_EQ(MT_SetCalibParam(h.raw(), integer.data()), 0);
    EXPECT_EQ(u32(area(), kVersion), 9999u);
    EXPECT_EQ(f32(area(), kSensorTempK), -0.02f);
    EXPECT_EQ(f32(area(), kMinTemp), -40.0f);
    // Two installs succeeded since the epoch was taken, legacy and integer, so it rose by two. The
    // refused 1032 block added nothing.
    EXPECT_EQ(h.get()->stateEpoch, epoch + 2);

    EXPECT_EQ(MT_SetCalibParam(nullptr, f.data()), -21);
    EXPECT_EQ(MT_SetCalibParam(h.raw(), nullptr), -21);
}

TEST_F(Install, LengthBoundsTheCopy)
{
    auto full = CalibBuilder::floatLayout(1030).lamda(1.5f, 9.0f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), full.data()), 0);

    // A shorter block replaces only its own bytes; the tail stays.
    auto shortBlock = CalibBuilder::floatLayout(1027).length(11028).sensorType(48).lamda(2.0f, 3.0f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), shortBlock.data()), 0);
    EXPECT_EQ(u32(area(), kVersion), 1027u);
    EXPECT_EQ(u32(area(), kSensorType), 48u);
    EXPECT_EQ(f32(area(), kLamda1), 1.5f);

    // A length beyond the area would write past it: refused, nothing installed.
    const auto before = snapshot();
    // The source buffer is larger than the declared length of MT_CALIB_SIZE + 1, so reading it
    // stays in bounds and the test is about the destination limit alone.
    std::vector<uint8_t> big(MT_CALIB_SIZE + 128, 0);
    auto overlong = CalibBuilder::floatLayout(1031).length(MT_CALIB_SIZE + 1).sensorType(87);
    std::memcpy(big.data(), overlong.data(), MT_CALIB_SIZE);
    EXPECT_EQ(MT_SetCalibParam(h.raw(), big.data()), -19);
    EXPECT_EQ(snapshot(), before);
    // The limit is inclusive: a length of exactly MT_CALIB_SIZE is accepted, one byte more gives
    // -19.
    auto exact = CalibBuilder::floatLayout(1031).length(MT_CALIB_SIZE).sensorType(87);
    EXPECT_EQ(MT_SetCalibParam(h.raw(), exact.data()), 0);
}

TEST_F(Install, HighTemperatureFlag)
{
    // The threshold is 1100 degC inclusive, compared without rounding: 1099.99 leaves the flag at
    // 0.
    const struct {
        float max3;
        uint32_t flag;
    } cases[] = {{1200.0f, 1}, {1100.0f, 1}, {1099.99f, 0}, {650.0f, 0}};
    for (const auto& c : cases) {
        // 7 is neither expected result, so the install has to write the flag in both directions. A
        // flag that was only ever set, and not cleared, would fail the last two cases.
        h.get()->highTempCalibFlag = 7;
        auto b = CalibBuilder::floatLayout(1031).maxTemp(0, 180.0f).maxTemp(3, c.max3);
        ASSERT_EQ(MT_SetCalibParam(h.raw(), b.data()), 0);
        // Starts at -1 so that a query which returns 0 without filling in the value is noticed.
        MT_CONFIG_ITEM it{mt_key::kHighTempCalibFlag, -1};
        ASSERT_EQ(MT_GetConfig(&it, h.raw()), 0);
        EXPECT_EQ(it.value, static_cast<int32_t>(c.flag)) << c.max3;
    }
    // Integer layout: 1100 degC in 1/256 degC sets it too.
    auto b = CalibBuilder::integerLayout().maxTemp(4, 1100.0f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), b.data()), 0);
    EXPECT_EQ(h.get()->highTempCalibFlag, 1u);
}

TEST_F(Install, LensesInheritLensZeroWithTheirOffset)
{
    // With the lens form set to 1, another lens gets lens 0's value minus its own offset. Lens 2:
    // 30 - 3 = 27. Lens 4: 30 - (-1.5) = 31.5.
    auto b = CalibBuilder::floatLayout(1031).lensCalibForm(1.0f).lensTempOffset(2, 3.0f).lensTempOffset(4, -1.5f);
    b.calibCavTemp(0, 1, 2, 30.0f).calibCavTemp(2, 1, 0, 11.0f).calibCavTemp(2, 2, 2, 12.0f);
    b.calibSensorTemp1(0, 1, 2, 40.0f).calibSensorTemp2(0, 1, 2, 50.0f).calibAtmTemp(0, 1, 2, 22.0f);
    // Lens 3 is given 99 on purpose: a derived entry overwrites the block's own value, even where
    // the offset is 0.
    b.calibCavTemp(0, 0, 1, 20.0f).calibCavTemp(3, 0, 1, 99.0f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), b.data()), 0);
    // Arguments are base offset, lens, range and gain; entries are 4-byte floats. The area is read
    // at call time, so the same lambda serves the second install below.
    auto at = [&](uint32_t base, uint32_t l, uint32_t r, uint32_t g) { return f32(area(), base + 4 * indexM(l, r, g)); };
    EXPECT_EQ(at(kCalibCavTemp, 2, 1, 2), 27.0f);
    EXPECT_EQ(at(kCalibSensorTemp1, 2, 1, 2), 37.0f);
    EXPECT_EQ(at(kCalibSensorTemp2, 2, 1, 2), 47.0f);
    EXPECT_EQ(at(kCalibAtmTemp, 2, 1, 2), 22.0f);  // no offset on the ambient temperature
    EXPECT_EQ(at(kCalibCavTemp, 4, 1, 2), 31.5f);
    EXPECT_EQ(at(kCalibCavTemp, 3, 0, 1), 20.0f);  // lens 3 has offset 0
    EXPECT_EQ(at(kCalibCavTemp, 2, 1, 0), 11.0f);  // gain 0 keeps its own value
    EXPECT_EQ(at(kCalibCavTemp, 2, 2, 2), 12.0f);  // range 2 too
    EXPECT_EQ(at(kCalibCavTemp, 0, 1, 2), 30.0f);

    // Without the lens form nothing is derived.
    auto plain = CalibBuilder::floatLayout(1031).lensTempOffset(2, 3.0f).calibCavTemp(0, 1, 2, 30.0f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), plain.data()), 0);
    EXPECT_EQ(at(kCalibCavTemp, 2, 1, 2), 0.0f);
}

TEST_F(Install, IntegerLayoutConversion)
{
    // Leave stale float-only data behind: the conversion clears the area.
    auto stale = CalibBuilder::floatLayout(1031).lensCalibForm(1.0f).gainSwitchMode(2.0f).byte14157(9);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), stale.data()), 0);

    auto b = CalibBuilder::integerLayout(1030).sensorType(178).modelText("TandroModelB3").word12(77);
    // Temperatures are signed counts of 1/256 degC. Raw -1 is the smallest negative step and would
    // become a huge positive number if the word were read as unsigned.
    b.minTemp(0, -40.0f).maxTemp(0, 180.0f).raw<int32_t>(kMinTemp + 16, -1);
    // Index 4 in each position is the highest used here, so an index or stride error shows up at
    // the end of the table.
    b.calibCavTemp(1, 2, 3, 25.5f).calibSensorTemp2(4, 4, 4, -10.0f);
    b.response(2, 1, 5000.0f, 1400.25f, 300.5f, 1.0f).responseValue(2, 1, 16, 2.0f);
    b.pCalibCoeff(0, 0, 0, 0, -1.5f).pCalibCoeff(0, 0, 0, 1, 1.25f).pCalibCoeff(0, 0, 0, 8, 0.5f);
    b.baseGrayRecord(4, 4, 7, -0.25f);
    b.lensRange(1, 1, kLrH2oCoeff, 3.0f).lensRange(1, 1, kLrDistOffset, 2.5f).lensRange(1, 1, kLrCalibObjDiameter, 12.0f);
    b.rspnsRateCoeff(0, 1, 0, 1.0).rspnsRateCoeff(4, 4, 7, -0.5);
    b.sensorTempK(0.02f).sensorTempB(-20.0f).calibOptTrnsmit(0.95f);
    // The conversion words do not share one scale: 100 x 0.02 = 2, 18000 / 100000 = 0.18, and 500
    // x 0.02 = 10.
    b.raw<int32_t>(kIntConvWords, 100).raw<int32_t>(kIntConvWords + 4, 18000).raw<int32_t>(kIntConvWords + 24, 500);
    // distTempComp exists only in the integer layout. The source also has a nonzero slope word at
    // 11024, so the zero-tail check below proves that integer tail bytes are not carried over.
    b.versionNumbers(1, 2, 3, 4).buildDate(24, 4, 10).distTempComp(0, 0, 1024, 0, 0, 0);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), b.data()), 0);

    EXPECT_EQ(u32(area(), kVersion), 1030u);
    EXPECT_EQ(u32(area(), kSensorType), 178u);
    EXPECT_EQ(u32(area(), kWord12), 77u);
    EXPECT_STREQ(reinterpret_cast<const char*>(area()) + kModelText, "TandroModelB3");
    EXPECT_EQ(f32(area(), kMinTemp), -40.0f);
    EXPECT_EQ(f32(area(), kMaxTemp), 180.0f);
    EXPECT_EQ(f32(area(), kMinTemp + 16), -1.0f / 256.0f);
    EXPECT_EQ(f32(area(), kCalibCavTemp + 4 * indexM(1, 2, 3)), 25.5f);
    EXPECT_EQ(f32(area(), kCalibSensorTemp2 + 4 * indexM(4, 4, 4)), -10.0f);
    const uint32_t rr = kRespnsRecord + kRespnsRecordStride * indexN(2, 1);
    EXPECT_EQ(f32(area(), rr), 5000.0f);
    EXPECT_EQ(f32(area(), rr + 4), 1400.25f);
    EXPECT_EQ(f32(area(), rr + 8), 300.5f);
    EXPECT_EQ(f32(area(), rr + 12), 1.0f);
    EXPECT_EQ(f32(area(), rr + 64), 2.0f);
    EXPECT_EQ(f32(area(), kPCalibCoeff), -1.5f);
    EXPECT_EQ(f32(area(), kPCalibCoeff + 4), 1.25f);
    EXPECT_EQ(f32(area(), kPCalibCoeff + 32), 0.5f);
    // Lens and range 4, 4 give record 24; column 7 is 7 x 4 = 28 bytes into it.
    EXPECT_EQ(f32(area(), kBaseGrayRecord + kBaseGrayRecordStride * 24 + 28), -0.25f);
    const uint32_t lr = kLensRangeRecord + kLensRangeRecordStride * indexP(1, 1);
    EXPECT_EQ(f32(area(), lr + kLrH2oCoeff), 3.0f);
    EXPECT_EQ(f32(area(), lr + kLrDistOffset), 2.5f);
    EXPECT_EQ(f32(area(), lr + kLrCalibObjDiameter), 12.0f);
    EXPECT_EQ(f32(area(), kRspnsRateCoeff + kRspnsRateCoeffStride * indexN(0, 1)), 1.0f);
    EXPECT_EQ(f32(area(), kRspnsRateCoeff + kRspnsRateCoeffStride * 24 + 28), -0.5f);
    EXPECT_EQ(f32(area(), kSensorTempK), 0.02f);
    EXPECT_EQ(f32(area(), kSensorTempB), -20.0f);
    EXPECT_EQ(f32(area(), kCalibOptTrnsmit), 0.95f);
    EXPECT_EQ(f32(area(), kConvWords), 2.0f);
    EXPECT_EQ(f32(area(), kConvWords + 4), 0.18f);
    EXPECT_EQ(f32(area(), kConvWords + 24), 10.0f);
    EXPECT_EQ(read<uint16_t>(area(), kVersionNumbers + 6), 4u);
    EXPECT_EQ(read<uint8_t>(area(), kBuildDay), 10u);
    // Everything from 10932 onward is float-only and zero after the conversion.
    const auto* p = reinterpret_cast<const uint8_t*>(area());
    // The count of zero bytes must equal the length of the tail, so a single nonzero byte fails.
    EXPECT_EQ(std::count(p + 10932, p + MT_CALIB_SIZE, uint8_t{0}), MT_CALIB_SIZE - 10932);
    char text[64];
    ASSERT_EQ(MT_GetVersion(h.raw(), text), 0);
    EXPECT_STREQ(text, "V1.2.3.4 build240410");
}

TEST_F(Install, LegacyThreeRangeForm)
{
    // Unlike the integer conversion, this one leaves fields it does not convert as they were.
    // Zeroing the area first makes the two planted values below, and whatever the install writes,
    // easy to tell apart.
    std::memset(h.get()->calibParam, 0, MT_CALIB_SIZE);
    mt_calib::write<float>(h.get()->calibParam, kLamda1, 4.0f);  // not written by the conversion
    mt_calib::write<float>(h.get()->calibParam, kRespnsRecord + 12, 0.75f);  // F stays
    auto b = CalibBuilder::legacyLayout(false).legacyK(2.0f).legacyB(-10.0f).legacyWord12(5).legacyWord13400(3.5f);
    b.modelText("OldCam").legacyMinTemp(2, -30.0f).legacyMaxTemp(2, 1500.0f);
    // Entry 14 is the last one converted in this form, so it checks the end of the loop.
    b.legacyEntryTemp(14, 12.5f).legacyAtmTemp(14, 21.0f).legacyResponse(0, 6000.0f, 1500.0f, 250.0f);
    b.legacyRateCoeff(3, 8.0f, 4.0f).legacyLensRange(2, 1, kLrSseExpCoeff, 0.125f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), b.data()), 0);
    EXPECT_EQ(u32(area(), kVersion), 1026u);
    EXPECT_EQ(u32(area(), kLength), 14336u);
    EXPECT_EQ(u32(area(), kSensorType), 16u);
    EXPECT_EQ(u32(area(), kWord12), 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(area()) + kModelText, "OldCam");
    EXPECT_EQ(f32(area(), kMinTemp + 8), -30.0f);
    EXPECT_EQ(f32(area(), kMaxTemp + 8), 1500.0f);
    EXPECT_EQ(h.get()->highTempCalibFlag, 1u);
    // 2 x 12.5 = 25; the intercept of -10 does not enter.
    EXPECT_EQ(f32(area(), kCalibCavTemp + 4 * 14), 25.0f);  // k x S
    EXPECT_EQ(f32(area(), kCalibAtmTemp + 4 * 14), 21.0f);
    EXPECT_EQ(f32(area(), kRespnsRecord), 6000.0f);
    EXPECT_EQ(f32(area(), kRespnsRecord + 4), 1500.0f);
    EXPECT_EQ(f32(area(), kRespnsRecord + 8), 250.0f);
    EXPECT_EQ(f32(area(), kRespnsRecord + 12), 0.75f);
    // The two inputs change places: the second, 4, goes to the first word divided by k, and the
    // first, 8, goes to the second word divided by k squared. The response rate table stays zero
    // in this form.
    EXPECT_EQ(f32(area(), kBaseGrayRecord + 32 * 3), 4.0f / 2.0f);        // S[11896 + 32n] / k
    EXPECT_EQ(f32(area(), kBaseGrayRecord + 32 * 3 + 4), 8.0f / 4.0f);    // S[11892 + 32n] / k^2
    EXPECT_EQ(f32(area(), kRspnsRateCoeff + 32 * 3), 0.0f);
    EXPECT_EQ(f32(area(), kPCalibCoeff + 36 * 14 + 4), 1.0f);
    EXPECT_EQ(f32(area(), kPCalibCoeff + 36 * 15 + 4), 0.0f);  // not a converted entry
    EXPECT_EQ(f32(area(), kLensRangeRecord + 32 * indexP(2, 1) + kLrSseExpCoeff), 0.125f);
    EXPECT_EQ(f32(area(), kSensorTempB), -10.0f);
    // The area was zeroed beforehand, so this 1.0 was written by the install, as were the nonzero
    // conversion words below. Only the first of those, 3.5, was set by this test.
    EXPECT_EQ(f32(area(), kCalibOptTrnsmit), 1.0f);
    const float conv[7] = {3.5f, 0.18f, 0.12f, 0.06f, 0.0f, 5.0f, 10.0f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f32(area(), kConvWords + 4 * i), conv[i]) << i;
    EXPECT_EQ(f32(area(), kLamda1), 4.0f);
}

TEST_F(Install, LegacyFiveGainForm)
{
    // In this form the rate coefficients go unscaled to the response rate table, and the gray
    // record comes from the gain record instead.
    auto b = CalibBuilder::legacyLayout(true).legacyK(2.0f).legacyB(1.0f);
    // Entry s = 1: cavity 2 x 10 + 5 = 25 degC, R 10000, B 1500, O0 100, G 8000.
    b.legacyEntryTemp(1, 30.0f).legacyAtmTemp(1, 5.0f).legacyResponse(1, 10000.0f, 1500.0f, 100.0f);
    b.legacyGainRecord(1, 8000.0f, 50000.0f, 10.0f, 300.0f, -100.0f).legacyRateCoeff(1, 0.5f, 0.25f);
    // Entry s = 5 feeds n = 5..9; a cavity of -273.15 degC keeps O0.
    b.legacyAtmTemp(5, -273.15f).legacyResponse(5, 10000.0f, 1500.0f, 42.0f).legacyGainRecord(5, 8000.0f, 0, 0, 0, 0);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), b.data()), 0);
    EXPECT_EQ(u32(area(), kSensorType), 178u);
    EXPECT_EQ(f32(area(), kCalibSensorTemp1 + 4), 30.0f);
    EXPECT_EQ(f32(area(), kCalibCavTemp + 4), 25.0f);
    EXPECT_EQ(f32(area(), kCalibAtmTemp + 4), 5.0f);
    // exp(1500 / 298.15) - 1 = 151.99..., 10000 / that + 100 = 165.79...: O = 100 + (8000 - 165).
    const uint32_t rr1 = kRespnsRecord + kRespnsRecordStride * 1;
    // The predicted gray is cut to the whole number 165 before it is subtracted: 100 + 8000 - 165
    // = 7935. Keeping the fraction would give a value just above 7934.
    EXPECT_EQ(f32(area(), rr1 + 8), 7935.0f);
    EXPECT_EQ(f32(area(), rr1), 10000.0f);
    EXPECT_EQ(f32(area(), rr1 + 4), 1500.0f);
    const uint32_t bg1 = kBaseGrayRecord + kBaseGrayRecordStride * 1;
    EXPECT_EQ(f32(area(), bg1), 50000.0f / 100000.0f * 100.0f);
    EXPECT_EQ(f32(area(), bg1 + 4), 20.0f);
    EXPECT_EQ(f32(area(), bg1 + 8), 1.5f);
    EXPECT_EQ(f32(area(), bg1 + 12), -0.5f);
    EXPECT_EQ(f32(area(), kRspnsRateCoeff + 32), 0.5f);
    EXPECT_EQ(f32(area(), kRspnsRateCoeff + 36), 0.25f);
    // One source entry fans out to five targets, so each target is checked for the same values.
    for (uint32_t n = 5; n < 10; ++n) {
        EXPECT_EQ(f32(area(), kRespnsRecord + kRespnsRecordStride * n + 8), 42.0f) << n;
        EXPECT_EQ(f32(area(), kCalibAtmTemp + 4 * n), -273.15f) << n;
    }
    // Entry 9 is the last converted here, against 14 in the three-range form; entry 10 stays
    // untouched.
    EXPECT_EQ(f32(area(), kPCalibCoeff + 36 * 9 + 4), 1.0f);
    EXPECT_EQ(f32(area(), kPCalibCoeff + 36 * 10 + 4), 0.0f);
}

TEST(LensCalib, PairsAtAndBeyondTheirLimits)
{
    FloatHandle h(32, 32, 0);
    // Both ends of each span are legal: ratio 0 to 100000, gray up to 16383.
    const MT_LENS_CALIB_PARAM good{{100000, 0, 50000, 1}, {16383, 0, 8000, 16383}};
    ASSERT_EQ(MT_SetLensCalibParam(h.raw(), &good), 0);
    EXPECT_EQ(std::memcmp(h.get()->lensCalibArea, &good, sizeof(good)), 0);
    const uint32_t epoch = h.get()->stateEpoch;
    for (int k = 0; k < 4; ++k) {
        for (int which = 0; which < 3; ++which) {
            // Rebuilt on each pass so that exactly one field is out of range. The other values
            // differ from the installed set, so even a partial copy before the refusal would show
            // in the memcmp.
            MT_LENS_CALIB_PARAM bad = {{1000, 2000, 3000, 4000}, {1, 2, 3, 4}};
            if (which == 0) bad.ratio[k] = 100001;
            if (which == 1) bad.ratio[k] = -1;
            if (which == 2) bad.gray[k] = 16384;
            EXPECT_EQ(MT_SetLensCalibParam(h.raw(), &bad), -19) << "pair " << k << " case " << which;
            EXPECT_EQ(std::memcmp(h.get()->lensCalibArea, &good, sizeof(good)), 0);
        }
    }
    // Twelve refusals in a row must not advance the epoch.
    EXPECT_EQ(h.get()->stateEpoch, epoch);
    EXPECT_EQ(MT_SetLensCalibParam(nullptr, &good), -21);
    EXPECT_EQ(MT_SetLensCalibParam(h.raw(), nullptr), -21);
}

TEST(VersionText, FloatAndFixed)
{
    const struct {
        uint16_t a, b, c, d, year;
        uint8_t month, day;
        const char* text;
    } cases[] = {
        {1, 2, 3, 4, 24, 4, 10, "V1.2.3.4 build240410"},
        {10, 0, 0, 1, 7, 12, 31, "V10.0.0.1 build071231"},
        {0, 0, 0, 0, 24, 4, 10, "V1.0.0.0 build191210"},
        {0, 0, 0, 1, 0, 0, 0, "V0.0.0.1 build000000"},
        {65535, 65535, 65535, 65535, 65535, 255, 255, "V65535.65535.65535.65535 build65535255255"},
    };
    for (const auto& c : cases) {
        FloatHandle f(32, 32, 0);
        auto fb = CalibBuilder::floatLayout(1031).versionNumbers(c.a, c.b, c.c, c.d).buildDate(c.year, c.month, c.day);
        ASSERT_EQ(MT_SetCalibParam(f.raw(), fb.data()), 0);
        char text[256];
        // Filling the buffer with a nonzero character makes a missing terminator visible to the
        // string comparison.
        std::memset(text, 'x', sizeof(text));
        ASSERT_EQ(MT_GetVersion(f.raw(), text), 0);
        EXPECT_STREQ(text, c.text);
        // The widest case is exactly 41 characters, so a caller's buffer needs 42 bytes with the
        // terminator.
        EXPECT_LE(std::strlen(text), 41u);

        FixedHandle q(32, 32);
        auto ib = CalibBuilder::integerLayout(1030).versionNumbers(c.a, c.b, c.c, c.d).buildDate(c.year, c.month, c.day);
        // The block is copied straight into the fixed handle, bypassing the setter, so
        // MTI_GetVersion reads the integer layout itself. Both readers must give the same text.
        std::memcpy(q.get()->calibParam, ib.data(), MT_CALIB_SIZE);
        std::memset(text, 'x', sizeof(text));
        ASSERT_EQ(MTI_GetVersion(q.raw(), text), 0);
        EXPECT_STREQ(text, c.text);
    }
    FloatHandle f(32, 32, 0);
    char text[64];
    // Nothing has been installed on this handle, and the text equals the one used for four zero
    // version numbers.
    ASSERT_EQ(MT_GetVersion(f.raw(), text), 0);  // default block
    EXPECT_STREQ(text, "V1.0.0.0 build191210");
    EXPECT_EQ(MT_GetVersion(nullptr, text), -21);
    EXPECT_EQ(MT_GetVersion(f.raw(), nullptr), -21);
    EXPECT_EQ(MTI_GetVersion(nullptr, text), -21);
}

// The other tests rely on these refusals: a setter used on the wrong layout throws instead of
// writing to an offset that means something else there.
TEST(Builder, RefusesFieldsOutsideItsLayout)
{
    auto i = CalibBuilder::integerLayout();
    EXPECT_THROW(i.lensCalibForm(1.0f), std::logic_error);
    auto f = CalibBuilder::floatLayout();
    EXPECT_THROW(f.distTempComp(0, 0, 1, 2, 3, 4), std::logic_error);
    EXPECT_THROW(f.legacyK(1.0f), std::logic_error);
    // The field exists in the float layout, but lens 0 is the reference the other lenses derive
    // from, so it takes no offset.
    EXPECT_THROW(f.lensTempOffset(0, 1.0f), std::logic_error);
    auto l = CalibBuilder::legacyLayout(true);
    EXPECT_THROW(l.maxTemp(0, 1.0f), std::logic_error);
    // The default slope word is 1 and so nonzero. Without that, an integer block with no explicit
    // slope, as in the high temperature test, would not be recognised as integer layout.
    EXPECT_EQ(i.get<int32_t>(kIntSensorTempK), 1);
    EXPECT_EQ(f.bytes().size(), 14336u);
}

}  // namespace
