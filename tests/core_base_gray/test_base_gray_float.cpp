// Floating-point base gray: reductionism and decoupling paths.
#include <gtest/gtest.h>

#include "tests/support/StageRigs.h"
#include "algorithm/float/BaseGray.h"
#include "algorithm/float/Response.h"

using tavix_test::captured;
using tavix_test::cell;
using FloatRig = tavix_test::ResponseFloatRig;

namespace {

// A camera whose compensations all vanish: cavity at its calibration value,
// no rise, optics fully transparent (so both optics temperatures are seen as
// the same), zero records. The base gray is then calibBaseGray.
class FloatBaseGray : public testing::Test {
protected:
    FloatBaseGray()
    {
        rig.version(1028);
        // Lenses 0 and 1 get equal calibration temperatures for range 0 and gain 2, so a test can
        // switch lensType to 1 without bringing in a temperature difference.
        for (uint32_t l : {0u, 1u}) {
            rig.cal.calibCavTemp(l, 0, 2, 25.0f);
            rig.cal.calibAtmTemp(l, 0, 2, 25.0f);
            rig.cal.calibSensorTemp2(l, 0, 2, 25.0f);
        }
        rig.cal.calibOptTrnsmit(1.0f);
        rig.range(0, -40.0f, 180.0f);
        h().curCavTemp = 25.0f;
        h().sensorTemp2 = 25.0f;
        h().sensorTemp5 = 25.0f;
        h().curOptTemp = 25.0f;
        h().curOptTrnsmit = 1.0f;
        h().calibBaseGray = 5000;
        // Differs from calibBaseGray, so a result of 5000 proves that the call wrote it.
        h().curBaseGray = 8192;
    }
    MT_HANDLE& h() { return rig.h; }
    // Index 2 is the gain and 0 the range, the same entry that the constructor calibrates. A
    // record written for another pair would not reach these tests.
    void rec(uint32_t index, float v) { rig.cal.baseGrayRecord(0, 2, index, v); }
    // Rise: knee 100, slope 2 below it; current rise 10 over a calibration rise of 5.
    void riseSetup()
    {
        // The calibration rise is cavity 25 less ambient 20, so 5. The expected gray is slope 2
        // times (10 - 5) = 10, with both rises well below the knee.
        rec(1, 100.0f);
        rec(2, 2.0f);
        rig.cal.calibAtmTemp(0, 0, 2, 20.0f);
        h().cavAtmDiff = 10.0f;
    }

    FloatRig rig;
};

// The difference fields start with stale nonzero values. Each must come back as 0, which shows
// that a compensation that yields nothing still overwrites its field instead of leaving the last
// frame's value to be subtracted.
TEST_F(FloatBaseGray, NoCompensationGivesTheCalibrationBaseGray)
{
    h().hepDiffGray = 11;
    h().zeroSetDiffGray = 12;
    h().optDiffGray = 13;
    h().thermalShockDiffGray = 14;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);
    EXPECT_EQ(h().hepDiffGray, 0);
    EXPECT_EQ(h().zeroSetDiffGray, 0);
    EXPECT_EQ(h().optDiffGray, 0);
    EXPECT_EQ(h().thermalShockDiffGray, 0);
    EXPECT_EQ(h().curOptTemp, 25.0f);
}

// Up to version 1028 the gray comes from the rise (10), from 1029 on from the HEP form (6). Both
// are set up at once with different results, so the value in hepDiffGray tells which branch ran.
// Either way it is subtracted from 5000.
TEST_F(FloatBaseGray, VersionSwitchesRiseAndHep)
{
    riseSetup();
    // HEP: linear coefficient 2, current difference 8 against 5: 6 gray.
    h().sensorTemp2 = 17.0f;
    // The differences are taken from the cavity: 25 - 17 = 8 now and 25 - 20 = 5 at calibration,
    // which gives 2 * (8 - 5) = 6.
    rig.cal.calibSensorTemp2(0, 0, 2, 20.0f);
    struct Case {
        uint32_t version;
        int32_t hep;
    };
    for (const Case c : {Case{1026, 10}, Case{1028, 10}, Case{1029, 6}, Case{1031, 6}}) {
        rig.version(c.version);
        ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK) << c.version;
        EXPECT_EQ(h().hepDiffGray, c.hep) << c.version;
        EXPECT_EQ(h().curBaseGray, 5000 - c.hep) << c.version;
    }
}

// Version 1026 must ignore F and 1027 must use it. With F = 1.5 the older version therefore still
// gives the F = 1 result, while the newer one moves away from it.
TEST_F(FloatBaseGray, VersionSelectsTheFTermOfTheCavityGray)
{
    rec(0, 1.0f);  // base0 = calibBaseGray - deltaCavGray
    // EXPECT is used here because a gtest ASSERT returns without a value, which does not compile
    // in a lambda that returns the gray.
    auto base = [&](uint32_t version, float F) {
        rig.version(version);
        h().F = F;
        EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
        return h().curBaseGray;
    };
    const int32_t withOne = base(1027, 1.0f);
    int32_t cavGray = 0;
    // 298.15 K is the cavity's 25 degC, so this recomputes the cavity gray independently of the
    // base gray call.
    ASSERT_EQ(mt_float::MT_ResponseGray(h().R, h().B, h().O, 1.0f, true, 298.15f, &cavGray), MT_OK);
    EXPECT_EQ(withOne, 5000 - cavGray);
    EXPECT_EQ(base(1026, 1.5f), withOne);
    EXPECT_NE(base(1027, 1.5f), withOne);
}

// Sensor type 16 replaces the cavity gray by a quadratic in the cavity's distance from
// calibration, with record 1 as the square term and record 0 as the linear one. The sum is added
// to the base, not subtracted.
TEST_F(FloatBaseGray, SensorType16AndHighRanges)
{
    rig.sensor(16);
    rec(0, 3.0f);
    rec(1, 0.5f);
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);  // delta T = 0
    h().curCavTemp = 27.0f;            // 0.5 * 4 + 3 * 2 = 8
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5008);

    // Other types: a range reaching 1100 degC takes the alternative cavity
    // temperature only when it is nonzero.
    rig.sensor(32);
    h().curCavTemp = 25.0f;
    h().debugLevel = 1;
    auto traceOf = [&] {
        return captured([&] { EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK); });
    };
    // The alternative temperature is still zero here, so the measured 25 degC stays in use
    // although the range reaches the limit.
    rig.range(0, -40.0f, 1100.0f);
    EXPECT_NE(traceOf().find("curCavTemp = 25.00,"), std::string::npos);
    rig.cal.pCalibCoeff(0, 0, 2, 2, 30.0f);
    EXPECT_NE(traceOf().find("curCavTemp = 30.00,"), std::string::npos);
    // The alternative of 30 degC remains set, so going back to 25 shows that the range limit alone
    // turned it off.
    rig.range(0, -40.0f, 1099.9f);
    EXPECT_NE(traceOf().find("curCavTemp = 25.00,"), std::string::npos);
}

// Record 0 stays zero here, yet the full cavity gray is subtracted: this sensor type does not
// scale it by that record. The rise gray of 10 comes off as well, although the sensor has its own
// branch.
TEST_F(FloatBaseGray, SensorType178SubtractsTheCavityGray)
{
    rig.sensor(178);
    riseSetup();
    int32_t cavGray = 0;
    ASSERT_EQ(mt_float::MT_ResponseGray(h().R, h().B, h().O, h().F, true, 298.15f, &cavGray), MT_OK);
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().hepDiffGray, 10);
    EXPECT_EQ(h().curBaseGray, 5000 - cavGray - 10);
}

// The result must lie in 0 to 16383, both ends included. Outside it the call returns an error and
// curBaseGray keeps its last value, which the marker 777 makes visible.
TEST_F(FloatBaseGray, BaseGrayRangeEdges)
{
    h().calibBaseGray = 16383;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 16383);

    h().curBaseGray = 777;
    h().calibBaseGray = 16384;
    EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_ERR_BASE_GRAY);
    EXPECT_EQ(h().curBaseGray, 777);

    // 0 less a zero-set gray of 1 (1 gray per degC, 1 degC off).
    h().calibBaseGray = 0;
    rec(6, 1.0f);
    h().sensorTemp5 = 24.0f;
    EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_ERR_BASE_GRAY);
    EXPECT_EQ(h().curBaseGray, 777);
    EXPECT_EQ(h().zeroSetCoeff, 1.0f);  // written before the failure
    // One gray higher, the same compensation lands exactly on 0, which is still valid.
    h().calibBaseGray = 1;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 0);
    EXPECT_EQ(h().zeroSetDiffGray, 1);
}

// An error from a compensation step is returned under its own code and ends the calculation before
// curBaseGray is written.
TEST_F(FloatBaseGray, CompensationFailuresPassThrough)
{
    h().curBaseGray = 777;
    riseSetup();
    // Slope 200 times the rise difference of 5 gives the 1000 gray that the compensation refuses.
    rec(2, 200.0f);  // 1000 gray of rise
    EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_ERR_COMP);
    // The rise must be valid again, or its error would be returned before the zero-set step is
    // reached.
    rec(2, 2.0f);
    rec(6, 1.0f);
    h().sensorTemp5 = 19.0f;  // zero-set temperature 6 degC away
    EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_ERR_ZERO_SET);
    EXPECT_EQ(h().curBaseGray, 777);
}

// With the flag set, the optics temperature is the cavity less the offset of 5. The cavity limits
// 255 and -35 thus stand for optics at 250 and -40 degC, both accepted, and half a degree beyond
// either end fails.
TEST_F(FloatBaseGray, OpticsTemperatureFromTheCavity)
{
    h().cavOptTempFlag = 1;
    h().cavOptTempOffset = 5.0f;
    struct Case {
        float cav;
        int32_t rc;
    };
    for (const Case c : {Case{255.0f, MT_OK}, Case{-35.0f, MT_OK}, Case{255.5f, MT_ERR_BASE_GRAY},
                         Case{-35.5f, MT_ERR_BASE_GRAY}}) {
        h().curCavTemp = c.cav;
        h().curOptTemp = 25.0f;
        rig.cal.calibCavTemp(0, 0, 2, c.cav);  // keep delta T at 0
        rig.cal.calibAtmTemp(0, 0, 2, c.cav);
        // At this level a good call prints nothing, so the output is either empty or just the
        // error line.
        h().debugLevel = 4;
        int32_t rc = 0;
        const std::string out = captured([&] { rc = mt_float::MT_CalcBaseGray(&h()); });
        EXPECT_EQ(rc, c.rc) << c.cav;
        if (c.rc == MT_OK) {
            EXPECT_EQ(h().curOptTemp, c.cav - 5.0f);
            EXPECT_EQ(out, "");
        } else {
            char line[64];
            std::snprintf(line, sizeof line, "curOptcTemp is error! OptcTemp = %.2f\n",
                          static_cast<double>(c.cav - 5.0f));
            EXPECT_EQ(out, line);
        }
    }
}

// The start flag is not enough: with k2 at zero the stored shock gray is cleared and the rise gray
// of 10 applies, giving 4990. With k2 nonzero the rise gray becomes 0 and the stored 7 is kept and
// subtracted, giving 4993.
TEST_F(FloatBaseGray, ThermalShockReplacesTheRiseGray)
{
    riseSetup();
    h().thermalShock_startFlag = 1;
    h().thermalShockDiffGray = 7;
    rec(5, 2.0f);  // k1
    rec(7, 0.0f);  // k2 zero: no thermal shock
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 4990);
    EXPECT_EQ(h().hepDiffGray, 10);
    EXPECT_EQ(h().thermalShockDiffGray, 0);

    // The first call cleared the field, so it has to be set again.
    h().thermalShockDiffGray = 7;
    rec(7, 3.0f);
    h().debugLevel = 1;
    const std::string out = captured([&] { ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK); });
    EXPECT_EQ(h().curBaseGray, 4993);
    EXPECT_EQ(h().hepDiffGray, 0);
    EXPECT_EQ(h().thermalShockDiffGray, 7);
    EXPECT_NE(out.find("thermalShock_startFlag == 1, thermalShockCoeff:k1 = 2, k2 = 3, so hepDiffGray = 0\n"),
              std::string::npos);
}

// Without its own calibration the lens offset is set to 0 in the handle, not merely skipped. With
// it, the 20 is kept and subtracted.
TEST_F(FloatBaseGray, LensOffsetOnlyForALensWithItsOwnCalibration)
{
    h().lensType = 1;
    h().LensdiffGray = 20;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);
    EXPECT_EQ(h().LensdiffGray, 0);

    rig.cal.lensAutoCalib(1, 1.0f);
    h().LensdiffGray = 20;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 4980);
    EXPECT_EQ(h().LensdiffGray, 20);
}

TEST_F(FloatBaseGray, LensRecordForRiseWhenTheLensFormIsOn)
{
    riseSetup();
    h().lensType = 1;
    // Gives lens 1 the same calibration rise of 5 that riseSetup gives lens 0, so just the slope
    // differs: 3 * (10 - 5) = 15.
    rig.cal.calibAtmTemp(1, 0, 2, 20.0f);
    rig.cal.lensCalibForm(1.0f);
    rig.cal.lensBaseGray(1, 0, 2, 1, 100.0f);
    rig.cal.lensBaseGray(1, 0, 2, 2, 3.0f);  // slope 3 instead of the record's 2
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().hepDiffGray, 15);
}

// The whole text is compared, so order, tabs and the repeated optDiffGray line are part of the
// contract. The calibration optics temperature of 22.50 is the mean of cavity 25 and ambient 20.
TEST_F(FloatBaseGray, TraceAtLevelOne)
{
    riseSetup();
    h().debugLevel = 1;
    const std::string out = captured([&] { ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK); });
    int32_t cavGray = 0;
    ASSERT_EQ(mt_float::MT_ResponseGray(h().R, h().B, h().O, h().F, true, 298.15f, &cavGray), MT_OK);
    char expected[2048];
    std::snprintf(expected, sizeof expected,
                  "MT_CalcBaseGray: deltaCavGray = %d,\t\tbaseGray = 5000\n"
                  "MT_CalcBaseGray: curCavTemp = 25.00,\t\tdeltaTemp = 0.00\n"
                  "MT_CalcBaseGray: calibRiseTemp = 5.00,\t\tcurRiseTemp = 10.00\n"
                  "MT_CompensateZeroSet: pDtCompFlag = 0, zeroSetCoeff = 0.00\n"
                  "MT_CalcBaseGray: hepDiffGray = 10\t\tzeroSetDiffGray = 0\n"
                  "MT_CalcBaseGray: calibOptTemp = 22.50\t\tcalibOptTrnsmit = 1.00\n"
                  "MT_CalcBaseGray: curOptTemp = 25.00\t\tcurOptTrnsmit = 1.00\n"
                  "MT_CalcBaseGray: optDiffGray = 0\n"
                  "MT_CalcBaseGray: optDiffGray = 0\n"
                  "MT_CalcBaseGray: baseGray = 4990\n"
                  "MT_CalcBaseGray: R = 100000.00,\tB = 1500.00,\tO = -50.00\tF = 1.00 \n"
                  "MT_CalcBaseGray: thermalShockDiffGray = 0, LensdiffGray = 0\n",
                  cavGray);
    EXPECT_EQ(out, expected);
    // Level 2 drops the lines of MT_CalcBaseGray and leaves those of the zero-set step.
    h().debugLevel = 2;
    EXPECT_EQ(captured([&] { mt_float::MT_CalcBaseGray(&h()); }),
              "MT_CompensateZeroSet: pDtCompFlag = 0, zeroSetCoeff = 0.00\n");
}

// ---- decoupling path ----

TEST_F(FloatBaseGray, DecouplingStartsFromTheCameraBaseGray)
{
    riseSetup();
    // This path takes its start value from the inter parameters, so calibBaseGray at 5000 plays no
    // part: 6000 less the rise gray of 10 is 5990.
    rig.inter[0] = 6000;
    h().zeroSetDiffGray = 33;
    rec(6, 1.0f);
    h().sensorTemp5 = 0.0f;  // would fail the zero-set compensation: not run
    h().lensType = 1;
    rig.cal.calibAtmTemp(1, 0, 2, 20.0f);
    rig.cal.lensAutoCalib(1, 1.0f);
    h().LensdiffGray = 20;
    ASSERT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5990);  // lens offset stored, not subtracted
    EXPECT_EQ(h().hepDiffGray, 10);
    EXPECT_EQ(h().zeroSetDiffGray, 33);
    EXPECT_EQ(h().LensdiffGray, 20);

    // With 10 gray of rise, 16393 ends on the upper limit 16383, 16394 passes it by one, and 9
    // falls to -1. The failed calls leave the last good value in place.
    rig.inter[0] = 16393;
    EXPECT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 16383);
    rig.inter[0] = 16394;
    EXPECT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_ERR_BASE_GRAY);
    rig.inter[0] = 9;
    EXPECT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_ERR_BASE_GRAY);
    EXPECT_EQ(h().curBaseGray, 16383);
}

TEST_F(FloatBaseGray, DecouplingTraceAndSensorTypes)
{
    riseSetup();
    rig.inter[0] = 6000;
    h().debugLevel = 1;
    std::string out = captured([&] { ASSERT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_OK); });
    // rfind with position 0 matches at the start only, so this checks the opening lines and leaves
    // the rest of the trace free.
    EXPECT_EQ(out.rfind("\n\nCome in MT_CalcBaseGray_OL\n\n"
                        "MT_CalcBaseGray: curCAV - curAtm = 10.00\n"
                        "MT_CalcBaseGray: calibRiseTemp = 5.00,\t\tcurRiseTemp = 10.00\n"
                        "MT_CalcBaseGray: hepDiffGray = 10\t\t\n",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("MT_CalcBaseGray: baseGray = 5990,\tBaseGray_inter = 6000,\t LensdiffGray = 0\n"),
              std::string::npos);
    h().debugLevel = 6;
    // Type 16 gets no rise gray on this path and keeps the 6000, while type 178 still loses the
    // 10.
    rig.sensor(16);
    ASSERT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 6000);
    rig.sensor(178);
    ASSERT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5990);
    // Stays last for this handle, since later decoupling calls would all fail on the null pointer.
    h().interParam = nullptr;
    EXPECT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_ERR_NULL);
    EXPECT_EQ(mt_float::MT_CalcBaseGray(nullptr), MT_ERR_NULL);
}

}  // namespace
