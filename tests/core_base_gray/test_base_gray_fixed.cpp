// Fixed-point base gray and the reference-target modes.
#include <gtest/gtest.h>

#include "tests/support/StageRigs.h"
#include "algorithm/fixed/BaseGray.h"
#include "algorithm/fixed/Kernels.h"
#include "algorithm/fixed/Response.h"

using tavix_test::captured;
using tavix_test::cell;
using FixedRig = tavix_test::ResponseFixedRig;

namespace {

// 1.0 with 14 fractional bits, the scale of the stored base-gray records: 2 * kQ14 is a slope of
// 2.
constexpr int32_t kQ14 = 16384;

// Every compensation vanishes (see the floating-point twin): the base gray is
// calibBaseGray. Temperatures 1/50 degC, optics per mille and milli-degC.
class FixedBaseGray : public testing::Test {
protected:
    // Each current temperature equals its calibration value: 1250 / 50 and 25000 / 1000 are both
    // 25 degC. The initial base gray of 8192 differs from the expected 5000, so a call that wrote
    // nothing would be noticed.
    FixedBaseGray()
    {
        rig.version(1028);
        rig.cal.calibCavTemp(0, 0, 2, 25.0f);
        rig.cal.calibAtmTemp(0, 0, 2, 25.0f);
        rig.cal.calibSensorTemp2(0, 0, 2, 25.0f);
        rig.cal.calibOptTrnsmit(1.0f);
        rig.range(0, -10240, 46080);
        h().curCavTemp = 1250;
        h().sensorTemp2 = 1250;
        h().sensorTemp5 = 1250;
        h().curOptTemp = 25000;
        h().curOptTrnsmit = 1000;
        h().calibBaseGray = 5000;
        h().curBaseGray = 8192;
    }
    MTI_HANDLE& h() { return rig.h; }
    // Sets one base-gray record, in Q14. The tests use index 0 for the cavity gray's share, 1 for
    // the knee, 2 for the slope, 4 for the cavity temperature coefficient and 6 for the zero-set
    // coefficient.
    void rec(uint32_t index, int32_t v) { rig.cal.storedBaseGrayRecord(0, 2, index, v); }
    // The calibration rise is 25 - 20 = 5 degC and the current one 500 / 50 = 10 degC. Both are
    // below the knee, so the compensation is 2 * (10 - 5) = 10 gray.
    void riseSetup()  // knee 100 degC, slope 2; rise 10 degC over 5
    {
        rec(1, 100 * kQ14);
        rec(2, 2 * kQ14);
        rig.cal.calibAtmTemp(0, 0, 2, 20.0f);
        h().cavAtmDiff = 500;
    }
    // The gray the response curve gives for the 25 degC cavity: 1250 * 20 + 273150 = 298150
    // millikelvin. F is a parameter so that a test can ask for a value other than the handle's; R,
    // B and O are the handle's current ones.
    int32_t cavityGray(int32_t F) const
    {
        const int32_t coeff[4] = {rig.h.R, rig.h.B, rig.h.O, F};
        int32_t g = 0;
        EXPECT_EQ(mt_fixed::MT_ResponseEXP(&g, coeff, 1250 * 20 + 273150, 1), MT_OK);
        return g;
    }

    FixedRig rig;
};

TEST_F(FixedBaseGray, NoCompensationGivesTheCalibrationBaseGray)
{
    // Nonzero at the start, to show that the computation resets compensations that do not apply.
    h().hepDiffGray = 11;
    h().zeroSetDiffGray = 12;
    h().optDiffGray = 13;
    ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);
    EXPECT_EQ(h().hepDiffGray, 0);
    EXPECT_EQ(h().zeroSetDiffGray, 0);
    EXPECT_EQ(h().optDiffGray, 0);
}

TEST_F(FixedBaseGray, VersionSwitchesRiseAndHep)
{
    riseSetup();
    // 17 degC against a 25 degC cavity. From version 1029 on this difference is used, giving 2 *
    // (8 - 5) = 6 gray; at 1028 and below cavAtmDiff still gives 10.
    h().sensorTemp2 = 850;  // current difference 8 degC against 5: 6 gray
    rig.cal.calibSensorTemp2(0, 0, 2, 20.0f);
    struct Case {
        uint32_t version;
        int32_t hep;
    };
    for (const Case c : {Case{1026, 10}, Case{1028, 10}, Case{1029, 6}, Case{1030, 6}}) {
        rig.version(c.version);
        ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK) << c.version;
        EXPECT_EQ(h().hepDiffGray, c.hep) << c.version;
        EXPECT_EQ(h().curBaseGray, 5000 - c.hep) << c.version;
    }
}

TEST_F(FixedBaseGray, CavityGrayThroughTheRecordAndTheFTerm)
{
    rec(0, kQ14);  // base0 = calibBaseGray - deltaCavGray
    auto base = [&](uint32_t version, int32_t F) {
        rig.version(version);
        h().F = F;
        EXPECT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK);
        return h().curBaseGray;
    };
    EXPECT_EQ(base(1027, 256), 5000 - cavityGray(256));
    // At version 1026 the handle's F of 384 has no effect and the gray is that of F = 256; from
    // 1027 on the handle's value counts.
    EXPECT_EQ(base(1026, 384), 5000 - cavityGray(256));
    EXPECT_EQ(base(1027, 384), 5000 - cavityGray(384));
    // Guards the checks above, which would prove nothing if both values of F gave the same gray.
    EXPECT_NE(cavityGray(384), cavityGray(256));

    // cavGrayTempCoeff 0.5 per degC, cavity 2 degC up: weight 1 + 1 = 2.
    rig.version(1027);
    h().F = 256;
    // Takes away the share set at the start of the test, so that only the temperature coefficient
    // acts.
    rec(0, 0);
    rec(4, kQ14 / 2);
    h().curCavTemp = 1350;
    rig.cal.calibCavTemp(0, 0, 2, 25.0f);
    const int32_t coeff[4] = {h().R, h().B, h().O, h().F};
    int32_t g = 0;
    // cavityGray() is fixed at 25 degC, so the 27 degC cavity is evaluated directly: 1350 * 20 +
    // 273150 = 300150 millikelvin.
    ASSERT_EQ(mt_fixed::MT_ResponseEXP(&g, coeff, 1350 * 20 + 273150, 1), MT_OK);
    ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000 - g);
}

TEST_F(FixedBaseGray, BaseGrayRangeEdges)
{
    // 16383 is the highest base gray accepted. One more is refused, and the previous base gray
    // stays in place.
    h().calibBaseGray = 16383;
    ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 16383);
    h().curBaseGray = 777;
    h().calibBaseGray = 16384;
    EXPECT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_ERR_BASE_GRAY);
    EXPECT_EQ(h().curBaseGray, 777);
    // 0 less a zero-set gray of 1.
    h().calibBaseGray = 0;
    rec(6, kQ14);
    // 1 degC below the calibration value of 1250, which at a coefficient of 1 makes 1 gray. 0 - 1
    // is refused, although zeroSetCoeff has been stored by then, while 1 - 1 = 0 is accepted.
    h().sensorTemp5 = 1200;
    EXPECT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_ERR_BASE_GRAY);
    EXPECT_EQ(h().curBaseGray, 777);
    EXPECT_EQ(h().zeroSetCoeff, kQ14);
    h().calibBaseGray = 1;
    ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 0);
    EXPECT_EQ(h().zeroSetDiffGray, 1);
}

TEST_F(FixedBaseGray, CompensationFailuresPassThrough)
{
    h().curBaseGray = 777;
    riseSetup();
    // A slope of 200 over the 5 degC difference makes 1000 gray, which is refused as a
    // compensation.
    rec(2, 200 * kQ14);
    EXPECT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_ERR_COMP);
    // Back to a slope that passes, so that the next call gets as far as the zero-set step.
    rec(2, 2 * kQ14);
    rec(6, kQ14);
    h().sensorTemp5 = 950;  // 6 degC away
    EXPECT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_ERR_ZERO_SET);
    EXPECT_EQ(h().curBaseGray, 777);
    EXPECT_EQ(mt_fixed::MT_CalcBaseGray(nullptr), MT_ERR_NULL);
}

TEST_F(FixedBaseGray, OpticsTemperatureFromTheCavity)
{
    // With this flag the optics temperature is the cavity's less the offset, and it must lie
    // within -40 to 80 degC. 4020 is 80.4 degC, so an offset of 0.4 brings it to 80 and it passes,
    // while 4001 is 80.02 and fails; 0 less 40.02 falls below the lower end.
    h().cavOptTempFlag = 1;
    struct Case {
        int32_t cav;
        uint16_t offset;  // milli-degC
        int32_t rc;
    };
    for (const Case c : {Case{4000, 0, MT_OK}, Case{4001, 0, MT_ERR_BASE_GRAY}, Case{4020, 400, MT_OK},
                         Case{0, 40000, MT_OK}, Case{0, 40020, MT_ERR_BASE_GRAY}}) {
        h().curCavTemp = c.cav;
        h().cavOptTempOffset = c.offset;
        // Output is captured at this level to check that neither success nor failure prints
        // anything.
        h().debugLevel = 4;
        int32_t rc = 0;
        const std::string out = captured([&] { rc = mt_fixed::MT_CalcBaseGray(&h()); });
        EXPECT_EQ(rc, c.rc) << c.cav << " " << c.offset;
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(h().curOptTemp, 25000);  // not written back
}

TEST_F(FixedBaseGray, TraceAtLevelOne)
{
    riseSetup();
    h().debugLevel = 1;
    const std::string out = captured([&] { ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK); });
    char expected[2048];
    // Temperatures are traced in 1/50 degC, so the optics' 25000 millidegrees appear as 1250. Only
    // the cavity gray is computed here; the final 4990 is 5000 less the 10 gray of the rise.
    std::snprintf(expected, sizeof expected,
                  "MT_CalcBaseGray: deltaCavGray = %d,\t\tbaseGray = 5000\n"
                  "MT_CalcBaseGray: curCavTemp = 1250,\t\tdeltaTemp = 0\n"
                  "MT_CalcBaseGray: calibRiseTemp = 250,\t\tcurRiseTemp = 500\n"
                  "MT_CompensateZeroSet: zeroSetCoeff = 0\n"
                  "MT_CalcBaseGray: hepDiffGray = 10\t\tzeroSetDiffGray = 0\n"
                  "MT_CalcBaseGray: calibOptTemp = 1125\t\tcalibOptTrnsmit = 1000\n"
                  "MT_CalcBaseGray: curOptTemp = 1250\t\tcurOptTrnsmit = 1000\n"
                  "MT_CalcBaseGray: optDiffGray = 0\n"
                  "MT_CalcBaseGray: optDiffGray = 0\n"
                  "MT_CalcBaseGray: baseGray = 4990\n"
                  "MT_CalcBaseGray: R = 25600000,\tB = 24576000,\tO = -12800\tF = 256 \n",
                  cavityGray(256));
    EXPECT_EQ(out, expected);
}

// ---- reference-target modes ----

class FixedBaseGrayByMode : public FixedBaseGray {
protected:
    // Sets up a reference target of 2560 / 64 = 40 degC and emissivity 0.97. The three
    // compensation fields hold markers, because mode 1 must leave them as they are.
    FixedBaseGrayByMode()
    {
        // Response record and unit lens gain for the response-coefficient step.
        rig.cal.response(0, 2, 100000.0f, 1500.0f, -50.0f, 1.0f).pCalibCoeff(0, 0, 2, 1, 1.0f);
        h().baseGrayMode = 1;
        h().refTargetGray = 1234;
        h().refTargetTemp = 2560;  // 40 degC in 1/64
        h().refTargetEmiss = 970;
        h().refTargetDistance = 2000;
        h().hepDiffGray = 11;
        h().zeroSetDiffGray = 12;
        h().optDiffGray = 13;
    }
};

TEST_F(FixedBaseGrayByMode, ModeOneTakesTheReferenceTarget)
{
    ASSERT_EQ(mt_fixed::MT_CalcBaseGrayByMode(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 1234);
    EXPECT_EQ(h().hepDiffGray, 11);
    EXPECT_EQ(h().zeroSetDiffGray, 12);
    EXPECT_EQ(h().optDiffGray, 13);
    // A 40 degC target of emissivity 0.97 reflecting 20 degC air, 2 m away:
    // its blackbody temperature is close to 40 degC (2000 in 1/50 degC).
    EXPECT_GT(h().baseTemp, 1980);
    EXPECT_LT(h().baseTemp, 2020);

    // The response coefficients were evaluated at that base temperature.
    FixedRig twin;
    // The twin gets its own copy of the calibration and only the inputs named below, so equal
    // coefficients show that the mode step used this base temperature.
    twin.calib = rig.calib;
    twin.h.calibParam = &twin.calib;
    twin.h.baseGrayMode = 1;
    twin.h.baseTemp = h().baseTemp;
    twin.h.curCavTemp = h().curCavTemp;
    twin.h.curOptTrnsmit = h().curOptTrnsmit;
    ASSERT_EQ(mt_fixed::MT_CalcRealRespnsCoeff(&twin.h), MT_OK);
    EXPECT_EQ(h().calibBaseGray, twin.h.calibBaseGray);
    EXPECT_EQ(h().O, twin.h.O);

    // A warmer target gives a warmer base temperature.
    const int32_t before = h().baseTemp;
    // 3200 / 64 is 50 degC, 10 degC warmer or 500 units of 1/50 degC. The margin of 400 leaves
    // room for the emissivity and the reflected air.
    h().refTargetTemp = 3200;
    ASSERT_EQ(mt_fixed::MT_CalcRefTargetBaseTemp(&h()), MT_OK);
    EXPECT_GT(h().baseTemp, before + 400);
}

TEST_F(FixedBaseGrayByMode, FailuresReturnAndKeepTheBaseGray)
{
    h().curBaseGray = 777;
    h().refTargetTemp = 800 * 64;  // beyond the fixed-point design
    EXPECT_EQ(mt_fixed::MT_CalcBaseGrayByMode(&h()), MT_ERR_RANGE);
    EXPECT_EQ(h().curBaseGray, 777);
    // The base temperature is computed before the response coefficients, so it has to succeed
    // again for the second failure to show.
    h().refTargetTemp = 2560;
    rig.cal.responseValue(0, 2, 2, 20000.0f);  // O off the scale: -309
    EXPECT_EQ(mt_fixed::MT_CalcBaseGrayByMode(&h()), MT_ERR_RESPONSE);
    EXPECT_EQ(h().curBaseGray, 777);
    EXPECT_EQ(mt_fixed::MT_CalcBaseGrayByMode(nullptr), MT_ERR_NULL);
    EXPECT_EQ(mt_fixed::MT_CalcRefTargetBaseTemp(nullptr), MT_ERR_NULL);
}

TEST_F(FixedBaseGrayByMode, OtherModes)
{
    // Mode 0 is the base-gray computation itself.
    h().baseGrayMode = 0;
    // The reference gray of 1234 is still set but must not be used in this mode.
    ASSERT_EQ(mt_fixed::MT_CalcBaseGrayByMode(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);
    // Mode 2 keeps whatever the last computation left.
    h().baseGrayMode = 2;
    // Differs from both 5000 and 1234, so a recomputation in either other mode would be noticed.
    h().curBaseGray = 4321;
    const int32_t baseTemp = h().baseTemp;
    ASSERT_EQ(mt_fixed::MT_CalcBaseGrayByMode(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 4321);
    EXPECT_EQ(h().baseTemp, baseTemp);
}

}  // namespace
