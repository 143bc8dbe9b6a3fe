// Background gray, segmentation, region factors and the factor under a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "algorithm/float/TargetSize.h"
#include "tests/support/SseHandle.h"
#include "tests/support/Capture.h"

namespace {

using tavix_test::SseCoeffValues;
using tavix_test::SseHandle;

// NaN compares false with everything, itself included, so a NaN coefficient passes neither a lower
// nor an upper bound check. The cases using it pin down the fallback to a factor of 1.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- background gray ----------------------------------------------------

struct BkgCase {
    const char* name;
    // The counts must add up to 32 x 32 = 1024, the frame the test fills; the order of the pairs
    // only decides where the pixels lie.
    std::vector<std::pair<uint16_t, uint32_t>> grays;  // gray, pixel count (sum 1024)
    uint16_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const BkgCase& c, std::ostream* os) { *os << c.name; }

class BkgGrayTest : public ::testing::TestWithParam<BkgCase> {};

TEST_P(BkgGrayTest, TrimmedMean)
{
    const BkgCase& bc = GetParam();
    SseHandle s(32, 32, 0);
    size_t i = 0;
    // Writes the gray levels as consecutive runs of pixels, with i carrying on from one run to the
    // next.
    for (const auto& [gray, n] : bc.grays) {
        for (uint32_t k = 0; k < n; ++k) {
            s.frame.at(i++) = gray;
        }
    }
    // Catches a case whose counts fall short of 1024; the leftover pixels would otherwise join the
    // mean with whatever gray they held.
    ASSERT_EQ(i, s.pixels());
    uint16_t bkg = 0;
    // With 0.1 the trim is 51.2 of the 1024 pixels at each end, so the runs of 50 pixels at 100
    // and 16000 in OutliersTrimmed drop out completely. In ZeroGrayLowerBound the 205 black pixels
    // outnumber the trim and stay in: 5000 * 819 / 1024 = 3999.02, which truncates to 3999.
    ASSERT_EQ(mt_float::MT_CalcBkgGray(s.h, s.frame.data(), &bkg, 0.1f), MT_OK);
    EXPECT_EQ(bkg, bc.expected);
}

// The denominator carries 2^-23, so an exact mean truncates one gray lower.
INSTANTIATE_TEST_SUITE_P(
    Frames, BkgGrayTest,
    ::testing::Values(BkgCase{"Uniform", {{8000, 1024}}, 7999},
                      BkgCase{"TwoLevels", {{1000, 512}, {3000, 512}}, 1999},
                      // 5% at each end is trimmed: (8000*700 + 8100*224) / 924 = 8024.24
                      BkgCase{"OutliersTrimmed", {{100, 50}, {8000, 700}, {8100, 224}, {16000, 50}}, 8024},
                      // The lower bound lands on gray 0: the whole cumulative count is the divisor.
                      BkgCase{"ZeroGrayLowerBound", {{0, 205}, {5000, 819}}, 3999},
                      BkgCase{"TopGray", {{16383, 1024}}, 16382}),
    [](const ::testing::TestParamInfo<BkgCase>& i) { return std::string(i.param.name); });

TEST(BkgGray, GrayAbove16383IsRefused)
{
    SseHandle s(32, 32, 0);
    s.fill(1000);
    // 16384 is the first gray beyond the accepted range; the TopGray case shows that 16383 still
    // passes. One such pixel is enough to refuse the whole frame.
    s.frame[500] = 16384;
    // A marker value: finding 77 afterwards proves that a refused call leaves the output alone.
    uint16_t bkg = 77;
    EXPECT_EQ(mt_float::MT_CalcBkgGray(s.h, s.frame.data(), &bkg, 0.1f), MT_ERR_RANGE);
    EXPECT_EQ(bkg, 77);
    EXPECT_EQ(mt_float::MT_CalcBkgGray(s.h, nullptr, &bkg, 0.1f), MT_ERR_NULL);
    EXPECT_EQ(mt_float::MT_CalcBkgGray(s.h, s.frame.data(), nullptr, 0.1f), MT_ERR_NULL);
}

// ---- factor formula -----------------------------------------------------

struct FactorCase {
    const char* name;
    SseCoeffValues v;
    float d;
    float expected;
    float tolerance;  // 0: exact
};

void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.name; }

class FactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorTest, Formula)
{
    const FactorCase& fc = GetParam();
    SseHandle s(32, 32, 0);
    s.setCoeffs(fc.v);
    // Goes through the handle rather than calling the formula with raw numbers, so the conversion
    // of the stored coefficients, such as the raw minimum, is tested together with the formula.
    const float k = mt_float::MT_SSEFactor(mt_float::MT_ReadSseCoeffs(s.h), fc.d);
    // Results that are a bound or a plain 1 come out as exact constants and are compared bit for
    // bit; only values computed between the bounds get a tolerance.
    if (fc.tolerance == 0.0f) {
        EXPECT_EQ(k, fc.expected);
    } else {
        EXPECT_NEAR(k, fc.expected, fc.tolerance);
    }
}

// Sets only the coefficients the formula cases vary and leaves the rest at their defaults. A
// minRaw of 0 selects the default minimum of 0.9; other values count in 1/128 steps, so 120 gives
// 0.9375 and 64 gives 0.5.
SseCoeffValues coeffs(float a, float b, float dc, uint8_t minRaw = 0)
{
    SseCoeffValues v;
    v.ratio = a;
    v.expo = b;
    v.calibObjDiameter = dc;
    v.factorMin = minRaw;
    return v;
}

// The expected values follow ((a + d / Dc - 1) / a) ^ (1 / b), then the bounds. For d = 9 this is
// (2 + 0.9 - 1) / 2 = 0.95. For d = 1 it is 0.55, raised to the minimum, and for d = 40 it is 2.5,
// cut to 1.04. The NaN cases use d = 5, where valid coefficients would end at the 0.9 minimum, so
// a result of 1 can only come from the NaN handling.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactorTest,
    ::testing::Values(FactorCase{"CalibrationSizeIsOne", coeffs(2.0f, 1.0f, 10.0f), 10.0f, 1.0f, 0.0f},
                      FactorCase{"TinyGetsDefaultMinimum", coeffs(2.0f, 1.0f, 10.0f), 1.0f, 0.9f, 0.0f},
                      FactorCase{"TinyGetsCalibratedMinimum", coeffs(2.0f, 1.0f, 10.0f, 120), 1.0f, 0.9375f, 0.0f},
                      FactorCase{"LargeCappedAt104", coeffs(2.0f, 1.0f, 10.0f), 40.0f, 1.04f, 0.0f},
                      FactorCase{"BetweenBounds", coeffs(2.0f, 1.0f, 10.0f), 9.0f, 0.95f, 1e-6f},
                      // (2 + 0.5 - 1) / 2 = 0.75, squared
                      FactorCase{"ExponentApplied", coeffs(2.0f, 0.5f, 20.0f, 64), 10.0f, 0.5625f, 1e-6f},
                      FactorCase{"NaNRatioIsOne", coeffs(kNaN, 1.0f, 10.0f), 5.0f, 1.0f, 0.0f},
                      FactorCase{"NaNExponentIsOne", coeffs(2.0f, kNaN, 10.0f), 5.0f, 1.0f, 0.0f},
                      FactorCase{"NaNDiameterIsOne", coeffs(2.0f, 1.0f, kNaN), 5.0f, 1.0f, 0.0f}),
    [](const ::testing::TestParamInfo<FactorCase>& i) { return std::string(i.param.name); });

// ---- target sizing, background mode -------------------------------------

// 160 x 160 at gray 1000 (background 999) with three hot squares of 10 x 10,
// 1 x 1 and 40 x 40 pixels, in this raster order.
class BackgroundScene : public ::testing::Test {
protected:
    BackgroundScene() : s(160, 160, 1)
    {
        s.setCoeffs(SseCoeffValues{});  // a 2, b 1, tag 2, Dc 10, threshold 50
        s.fill(1000);
        s.rect(10, 10, 10, 10, 3000);
        s.rect(50, 10, 1, 1, 3000);
        s.rect(80, 80, 40, 40, 3000);
        s.h->fsMapFlag = 1;
        // 7.0 lies outside the range of factors, so a test can tell a map entry that was written
        // from one left untouched.
        std::fill_n(s.h->fsMap, s.pixels(), 7.0f);
    }
    SseHandle s;
};

TEST_F(BackgroundScene, RegionFactorsFillTheMap)
{
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    EXPECT_EQ(s.h->bkgGray, 999);
    // Entry 0 of sseTable1 holds the number of regions and entry n the pixel count of label n.
    // Labels follow the raster order of each region's first pixel, so the single pixel in row 10
    // comes before the large square that starts in row 80.
    EXPECT_EQ(s.h->sseTable1[0], 3u);
    EXPECT_EQ(s.h->sseTable1[1], 100u);
    EXPECT_EQ(s.h->sseTable1[2], 1u);
    EXPECT_EQ(s.h->sseTable1[3], 1600u);
    EXPECT_EQ(s.label(15, 15), 1);
    EXPECT_EQ(s.label(50, 10), 2);
    EXPECT_EQ(s.label(100, 100), 3);
    EXPECT_EQ(s.label(0, 0), 0);
    EXPECT_EQ(s.factorAt(15, 15), 1.0f);    // calibration diameter
    EXPECT_EQ(s.factorAt(50, 10), 0.9f);    // tagDiameter 2 -> 0.6, raised to the minimum
    // The diameter is the square root of the pixel count: 1600 pixels give 40, and (2 + 4 - 1) / 2
    // = 2.5 is far over the cap.
    EXPECT_EQ(s.factorAt(100, 100), 1.04f); // capped
    EXPECT_EQ(s.factorAt(0, 0), 1.0f);
    EXPECT_EQ(s.factorAt(159, 159), 1.0f);
}

TEST_F(BackgroundScene, NothingBeyondThresholdGivesNoRegionAndUnitMap)
{
    for (size_t i = 0; i < s.pixels(); ++i) {
        // 7919 and 81 share no factor, so any 81 consecutive pixels run through all offsets from
        // -40 to 40. This overwrites the hot squares too, and no pixel gets as far as the
        // threshold of 50 from the background.
        s.frame[i] = static_cast<uint16_t>(1000 + (i * 7919) % 81 - 40);  // +-40 around 1000
    }
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    EXPECT_EQ(s.h->sseTable1[0], 0u);
    for (size_t i = 0; i < s.pixels(); ++i) {
        ASSERT_EQ(s.h->targetMask[i], 0) << i;
        ASSERT_EQ(s.h->fsMap[i], 1.0f) << i;
    }
}

TEST_F(BackgroundScene, MapWithoutFactorsIsUnit)
{
    // Regions are still labelled and counted with the flag off; the map is reset to 1 instead of
    // keeping its old content.
    s.h->fsMapFlag = 0;
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    EXPECT_EQ(s.h->sseTable1[0], 3u);
    for (size_t i = 0; i < s.pixels(); ++i) {
        ASSERT_EQ(s.h->fsMap[i], 1.0f) << i;
    }
}

TEST_F(BackgroundScene, GrayAbove16383FailsAndResetsTheMap)
{
    // A good frame comes first so that the map holds real factors, which the failing call below
    // then has to clear.
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    ASSERT_EQ(s.factorAt(50, 10), 0.9f);
    s.frame[12345] = 16384;
    EXPECT_EQ(MT_TargetSizeCal(s.h), MT_ERR_RANGE);
    // The previous frame's factors must not be applied to this one.
    for (size_t i = 0; i < s.pixels(); ++i) {
        ASSERT_EQ(s.h->fsMap[i], 1.0f) << i;
    }
    EXPECT_EQ(s.h->sseTable1[0], 0u);
}

TEST_F(BackgroundScene, ExternalLabellingIsRefusedBeforeAnyMask)
{
    // The 0xAA filling shows that the mask is cleared before the refusal. The background gray is
    // set by then as well, while the factor map still holds its 7.0.
    std::fill_n(s.h->targetMask, s.pixels(), 0xAA);
    s.h->iveCCLFlag = 1;
    EXPECT_EQ(MT_TargetSizeCal(s.h), MT_ERR_NULL);
    EXPECT_EQ(s.h->bkgGray, 999);
    for (size_t i = 0; i < s.pixels(); ++i) {
        ASSERT_EQ(s.h->targetMask[i], 0) << i;
    }
    EXPECT_EQ(s.factorAt(15, 15), 7.0f);  // untouched
}

TEST_F(BackgroundScene, NaNCoefficientsGiveUnitFactors)
{
    SseCoeffValues v;
    // One NaN coefficient is enough. Segmentation does not depend on it, so three regions are
    // still found, but the 1-pixel and 40 x 40 squares lose their 0.9 and 1.04.
    v.ratio = kNaN;
    s.setCoeffs(v);
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    EXPECT_EQ(s.h->sseTable1[0], 3u);
    for (size_t i = 0; i < s.pixels(); ++i) {
        ASSERT_EQ(s.h->fsMap[i], 1.0f) << i;
    }
}

TEST_F(BackgroundScene, NullArgumentsAreRefused)
{
    EXPECT_EQ(MT_TargetSizeCal(nullptr), MT_ERR_NULL);
    float k = 0.0f;
    EXPECT_EQ(MT_SSECompParamCal(nullptr, 0, &k), MT_ERR_NULL);
    EXPECT_EQ(MT_SSECompParamCal(s.h, 0, nullptr), MT_ERR_NULL);
    s.h->sseFrame.frame = nullptr;
    EXPECT_EQ(MT_TargetSizeCal(s.h), MT_ERR_NULL);
    // The frame pointer is restored first, so the next refusal can only be due to the missing
    // mask.
    s.h->sseFrame.frame = s.frame.data();
    s.h->targetMask = nullptr;
    EXPECT_EQ(MT_TargetSizeCal(s.h), MT_ERR_NULL);
    EXPECT_EQ(mt_float::MT_ConnectedRegionParamCal(s.h, nullptr), MT_ERR_NULL);
}

TEST_F(BackgroundScene, TracesAtPrintLevelTwo)
{
    s.h->debugLevel = 2;
    int32_t rc = MT_OK;
    // The return code leaves through rc because captured() hands back the printed text. The region
    // factors are worked out before the summary is printed, which fixes the order of the two
    // lines.
    std::string out = tavix_test::captured([&] { rc = MT_TargetSizeCal(s.h); });
    ASSERT_EQ(rc, MT_OK);
    EXPECT_EQ(out,
              "MT_ConnectedRegionParamCal: mtLabelNum = 3\n"
              "MT_TargetSizeCal: MT_GetConnectedRegion labelNum = 3, MT_pBkgGray = 999, MT_pSegThrd = 50\n");

    // The traces belong to level 2 and are not cumulative: level 3 prints nothing from either
    // call.
    s.h->debugLevel = 3;
    float k = 0.0f;
    int32_t rcFactor = MT_OK;
    out = tavix_test::captured([&] {
        rc = MT_TargetSizeCal(s.h);
        rcFactor = MT_SSECompParamCal(s.h, 0, &k);
    });
    ASSERT_EQ(rc, MT_OK);
    ASSERT_EQ(rcFactor, MT_OK);
    EXPECT_EQ(out, "");
}

TEST_F(BackgroundScene, PointTracesAtPrintLevelTwo)
{
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    s.h->debugLevel = 2;
    float k = 0.0f;
    // Return codes are checked after the capture, since a failing ASSERT inside the lambda would
    // leave only the lambda and let the test run on.
    int32_t rcFirst = MT_OK;
    int32_t rcSecond = MT_OK;
    const std::string out = tavix_test::captured([&] {
        s.h->ssePointX = 15;
        s.h->ssePointY = 15;
        s.h->ssePreObjDiameter = 0.0f;
        rcFirst = MT_SSECompParamCal(s.h, 0, &k);
        // A background point prints only the summary line. No region factor is computed, so K1
        // stays 0 while the K handed back is 1.
        s.h->ssePointX = 0;
        s.h->ssePointY = 0;
        rcSecond = MT_SSECompParamCal(s.h, 0, &k);
    });
    ASSERT_EQ(rcFirst, MT_OK);
    ASSERT_EQ(rcSecond, MT_OK);
    EXPECT_EQ(out,
              "MT_SSECompParamCal: pCurObjDiameter = 10.00, preObjDiameter = 0.00\n"
              "MT_SSECompParamCal: pLabHist0 = 3, mtPoint x = 15, y = 15, Label = 1, pCurObjDiameter = 10.00, "
              "preObjDiameter = 10.00, tagDiameter = 2.00, pDiameterThrd = 2, K1 = 1.0000, K = 1.0000\n"
              "MT_SSECompParamCal: pLabHist0 = 3, mtPoint x = 0, y = 0, Label = 0, pCurObjDiameter = 0.00, "
              "preObjDiameter = 0.00, tagDiameter = 2.00, pDiameterThrd = 2, K1 = 0.0000, K = 1.0000\n");
}

// ---- factor under a point, background mode (tagDiameter > 1) -----------

// A point on the background, and one on a label whose tables no longer
// describe the mask (no pixels): factor 1, the previous diameter kept.
TEST_F(BackgroundScene, PointWithoutARegionKeepsThePreviousDiameter)
{
    const struct {
        uint16_t x, y;
        float previous;
        bool emptyLabel;
    } cases[] = {{0, 0, 7.5f, false}, {15, 15, 3.0f, true}};
    for (const auto& c : cases) {
        // Sizing runs again for each case, which also rebuilds the table entry that the emptyLabel
        // case zeroes.
        ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
        if (c.emptyLabel) s.h->sseTable1[1] = 0;
        s.h->ssePointX = c.x;
        s.h->ssePointY = c.y;
        s.h->ssePreObjDiameter = c.previous;
        float k = 0.0f;
        ASSERT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
        EXPECT_EQ(k, 1.0f) << c.x << "," << c.y;
        EXPECT_EQ(s.h->ssePreObjDiameter, c.previous) << c.x << "," << c.y;
    }
}

TEST_F(BackgroundScene, PointOutsideTheFrameIsBackground)
{
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    struct Point {
        uint8_t liveBody;
        uint16_t x, y;
    };
    // Columns and rows run from 0 to 159, so 160 is the first value outside. Each coordinate needs
    // its own check: x = 160, y = 15 would give the flat index 2560, which is a valid pixel at the
    // start of row 16.
    for (const Point p : {Point{0, 160, 0}, Point{0, 0, 160}, Point{0, 65535, 65535}, Point{1, 160, 15},
                          Point{1, 15, 160}}) {
        s.h->livBodyFlag = p.liveBody;
        s.h->ssePointX = p.x;
        s.h->ssePointY = p.y;
        s.h->sseFrame.mtPointX = p.x;
        s.h->sseFrame.mtPointY = p.y;
        // The two stored diameters get different values, so the test would notice either path
        // changing its own or the other's. livBodyFlag decides which point and diameter are used.
        s.h->ssePreObjDiameter = 7.5f;
        s.h->sseFrame.preObjDiameter = 6.5f;
        float k = 0.0f;
        ASSERT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
        EXPECT_EQ(k, 1.0f) << p.x << "," << p.y;
        EXPECT_EQ(s.h->ssePreObjDiameter, 7.5f);
        EXPECT_EQ(s.h->sseFrame.preObjDiameter, 6.5f);
    }
}

TEST_F(BackgroundScene, PointFactorFollowsRegionSizeAndDamping)
{
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    float k = 0.0f;
    s.h->ssePointX = 15;
    s.h->ssePointY = 15;

    // The region measures 10, more than 2 away from 0, so the new value replaces the stored one.
    s.h->ssePreObjDiameter = 0.0f;  // far from 10: taken as measured
    ASSERT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
    EXPECT_EQ(k, 1.0f);
    EXPECT_EQ(s.h->ssePreObjDiameter, 10.0f);

    // The measured 10 is only 1 away from 9, so the factor is computed from 9: (2 + 0.9 - 1) / 2 =
    // 0.95. The stored value does not creep towards the measurement.
    s.h->ssePreObjDiameter = 9.0f;  // within 2 pixels: the previous diameter holds
    ASSERT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
    EXPECT_NEAR(k, 0.95f, 1e-6f);
    EXPECT_EQ(s.h->ssePreObjDiameter, 9.0f);

    s.h->livBodyFlag = 1;  // live body: no damping, the record's point and diameter
    s.h->sseFrame.mtPointX = 15;
    s.h->sseFrame.mtPointY = 15;
    s.h->sseFrame.preObjDiameter = 9.0f;
    ASSERT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
    EXPECT_EQ(k, 1.0f);
    EXPECT_EQ(s.h->sseFrame.preObjDiameter, 10.0f);
    EXPECT_EQ(s.h->ssePreObjDiameter, 9.0f);

    s.h->sseFrame.mtPointX = 50;  // one pixel: raised to tagDiameter 2, then the minimum
    s.h->sseFrame.mtPointY = 10;
    ASSERT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
    EXPECT_EQ(k, 0.9f);
    // The stored diameter is the measured 1, not the 2 it was raised to for the formula.
    EXPECT_EQ(s.h->sseFrame.preObjDiameter, 1.0f);
}

TEST_F(BackgroundScene, LabelWithoutPixelsGivesUnitFactor)
{
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    s.h->sseTable1[1] = 0;  // tables no longer describing the mask
    // The filling of 5.0 marks entries the call does not write.
    std::vector<float> factors(256, 5.0f);
    ASSERT_EQ(mt_float::MT_ConnectedRegionParamCal(s.h, factors.data()), MT_OK);
    EXPECT_EQ(factors[0], 1.0f);
    EXPECT_EQ(factors[1], 1.0f);
    // Label 3 still gets its factor, so an empty label does not end the loop over the regions.
    EXPECT_EQ(factors[3], 1.04f);
}

TEST(RegionParams, NoRegionsGiveOnlyTheBackgroundFactor)
{
    SseHandle s(32, 32, 0);
    s.setCoeffs(SseCoeffValues{});
    std::vector<float> factors(256, 5.0f);
    ASSERT_EQ(mt_float::MT_ConnectedRegionParamCal(s.h, factors.data()), MT_OK);
    EXPECT_EQ(factors[0], 1.0f);
    // Entries beyond the number of regions keep their old content, so a caller may rely only on
    // the background entry and those of existing labels.
    EXPECT_EQ(factors[1], 5.0f);
}

// ---- point mode (tagDiameter <= 1) --------------------------------------

class PointScene : public ::testing::Test {
protected:
    // A tagDiameter of at most 1 selects point mode, where pixels are compared with targetGray
    // instead of the background. The minimum is lowered to 0.5 so that factors such as 0.8 are not
    // raised to the default 0.9.
    PointScene() : s(96, 64, 0)
    {
        SseCoeffValues v;
        v.tagDiameter = 0.8f;
        v.factorMin = 64;  // 0.5
        s.setCoeffs(v);
        s.h->sseFrame.targetGray = 3000;
        s.fill(1000);
    }
    // Needs a preceding MT_TargetSizeCal for the labels and tables. It switches the handle to live
    // body and leaves it so, which means the measured diameter is stored undamped in
    // sseFrame.preObjDiameter, where callers read it. EXPECT is used because ASSERT cannot return
    // from a function with a result.
    float factorAt(uint16_t x, uint16_t y)
    {
        s.h->livBodyFlag = 1;
        s.h->sseFrame.mtPointX = x;
        s.h->sseFrame.mtPointY = y;
        float k = 0.0f;
        EXPECT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
        return k;
    }
    SseHandle s;
};

TEST_F(PointScene, BoxesAndIndexSums)
{
    s.rect(4, 6, 5, 3, 3010);   // within 50 of the reference gray
    s.rect(20, 30, 2, 2, 2990);
    s.rect(60, 10, 8, 8, 5000); // hot but not like the reference
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    EXPECT_EQ(s.h->sseTable1[0], 2u);
    // Four entries per region: first and last row, then first and last column, all inclusive.
    const std::vector<uint16_t> boxes(s.h->sseTable2, s.h->sseTable2 + 8);
    EXPECT_EQ(boxes, (std::vector<uint16_t>{6, 8, 4, 8, 30, 31, 20, 21}));
    // Two entries per region, the sums of the row and of the column indices over its pixels. For
    // the 5 x 3 region these are (6 + 7 + 8) * 5 = 105 and (4 + 5 + 6 + 7 + 8) * 3 = 90; divided
    // by 15 pixels they give the centre, row 7 and column 6.
    const std::vector<uint32_t> sums(s.h->sseTable3, s.h->sseTable3 + 4);
    EXPECT_EQ(sums, (std::vector<uint32_t>{105, 90, 122, 82}));
    EXPECT_EQ(s.h->sseTable2[8], 0);
    EXPECT_EQ(s.label(64, 14), 0);
}

TEST_F(PointScene, BoxTraceAtPrintLevelTwo)
{
    s.rect(4, 6, 5, 3, 3010);
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    // Raised only after sizing, so the captured text holds the point lookup alone.
    s.h->debugLevel = 2;
    float k = 0.0f;
    const std::string out = tavix_test::captured([&] { k = factorAt(5, 7); });
    // Centre column 6 holds 3 pixels, centre row 7 holds 5: C = 3 < 4 gives tagDiameter.
    EXPECT_EQ(out,
              "MT_SSECompParamCal: rowmin = 6, rowmax = 8, columnmin = 4, columnmax = 8\n"
              "MT_SSECompParamCal: pLabHist0 = 1, mtPoint x = 5, y = 7, Label = 1, pCurObjDiameter = 3.00, "
              "preObjDiameter = 3.00, tagDiameter = 0.80, pDiameterThrd = 2, K1 = 0.0000, K = 0.8000\n");
    EXPECT_EQ(k, 0.8f);
}

TEST_F(PointScene, LiveBodySkipsTheBackgroundGray)
{
    s.h->livBodyFlag = 1;
    s.rect(4, 6, 5, 3, 3000);
    // This pixel would fail the range check if the background gray were computed. It is also far
    // from the reference of 3000, so it adds no region.
    s.frame[0] = 16384;  // not checked without the background gray
    s.h->bkgGray = 55;
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    EXPECT_EQ(s.h->bkgGray, 0);
    EXPECT_EQ(s.h->sseTable1[0], 1u);
}

TEST_F(PointScene, SquareUsesItsArea)
{
    s.rect(30, 20, 9, 9, 3000);
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    // Both centre lines hold 9 pixels, so the diameter is the root of 81, and (2 + 0.9 - 1) / 2 =
    // 0.95.
    EXPECT_NEAR(factorAt(31, 21), 0.95f, 1e-6f);
    EXPECT_EQ(s.h->sseFrame.preObjDiameter, 9.0f);
}

TEST_F(PointScene, ElongatedRegionUsesItsShorterSide)
{
    s.rect(10, 20, 30, 6, 3000);  // nv 6, nh 30: too different for the area
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    // The shorter side gives (2 + 0.6 - 1) / 2 = 0.8, whereas the root of the area, about 13.4,
    // would have hit the 1.04 cap. The queried point is a corner of the region: the widths are
    // counted through the region's centre, not through the point.
    EXPECT_NEAR(factorAt(10, 20), 0.8f, 1e-6f);
    EXPECT_EQ(s.h->sseFrame.preObjDiameter, 6.0f);
}

TEST_F(PointScene, ThinRegionGivesTagDiameterUnlessItIsNoFactor)
{
    // Three pixels across the centre are fewer than 4, so tagDiameter itself serves as the factor,
    // provided it is positive.
    s.rect(40, 10, 3, 20, 3000);
    struct Case {
        float tag;
        float expected;
    };
    for (const Case c : {Case{0.8f, 0.8f}, Case{0.0f, 1.0f}, Case{-0.5f, 1.0f}, Case{kNaN, 1.0f}}) {
        SseCoeffValues v;
        v.tagDiameter = c.tag;
        v.factorMin = 64;
        // The coefficients must be set before sizing, because tagDiameter decides there whether
        // the boxes are filled.
        s.setCoeffs(v);
        s.h->livBodyFlag = 1;
        ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
        const float k = factorAt(41, 15);
        EXPECT_EQ(k, c.expected) << c.tag;
        if (!std::isnan(c.tag)) {  // NaN is no point-mode size: the boxes stay empty
            EXPECT_EQ(s.h->sseFrame.preObjDiameter, 3.0f);
        }
    }
}

// A NaN tagDiameter is neither above nor at most 1.0: the point takes neither
// size rule, k stays 1.0 and the stored diameter is 0 (the region at the
// frame's corner would otherwise give a width of 1 through an empty box).
TEST_F(PointScene, NaNTagDiameterTakesNeitherSizeRule)
{
    SseCoeffValues v;
    v.tagDiameter = kNaN;
    s.setCoeffs(v);
    s.rect(0, 0, 3, 20, 3000);
    s.h->livBodyFlag = 1;
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    // Makes sure the point lies on a labelled region; otherwise the factor of 1 could simply be
    // the background's.
    ASSERT_EQ(s.label(0, 0), 1);
    EXPECT_EQ(factorAt(1, 5), 1.0f);
    EXPECT_EQ(s.h->sseFrame.preObjDiameter, 0.0f);
}

// A region whose index sums exceed 32 bits still finds its centre.
TEST(PointSceneLarge, CentreOfAHugeRegion)
{
    SseHandle s(4000, 4000, 0);
    SseCoeffValues v;
    // Exactly 1.0 is the upper end of point mode, so this also covers the boundary.
    v.tagDiameter = 1.0f;
    s.setCoeffs(v);
    s.h->livBodyFlag = 1;
    s.h->sseFrame.targetGray = 3000;
    s.fill(1000);
    s.rect(1000, 1000, 3000, 3000, 3000);
    ASSERT_EQ(MT_TargetSizeCal(s.h), MT_OK);
    ASSERT_EQ(s.h->sseTable1[1], 9000000u);
    // The tables keep the wrapped 32-bit sums.
    const uint64_t rowSum = 3000ull * (1000ull + 3999ull) * 3000ull / 2ull;
    EXPECT_EQ(s.h->sseTable3[0], static_cast<uint32_t>(rowSum));
    EXPECT_EQ(s.h->sseTable3[1], static_cast<uint32_t>(rowSum));
    s.h->sseFrame.mtPointX = 2000;
    s.h->sseFrame.mtPointY = 2000;
    float k = 0.0f;
    ASSERT_EQ(MT_SSECompParamCal(s.h, 0, &k), MT_OK);
    // A full width of 3000 shows that the centre lines were counted inside the region despite the
    // wrapped sums in the tables.
    EXPECT_EQ(s.h->sseFrame.preObjDiameter, 3000.0f);
    EXPECT_EQ(k, 1.04f);
}

}  // namespace
