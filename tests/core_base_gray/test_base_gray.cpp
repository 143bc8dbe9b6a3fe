// Base gray of both variants: the reductionism path with its compensations,
// the float variant's decoupling path and the fixed variant's reference-target
// modes. The rules the variants share are typed tests over a camera whose
// compensations all vanish; each variant's units and values live in its traits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "algorithm/fixed/BaseGray.h"
#include "algorithm/fixed/Kernels.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/float/BaseGray.h"
#include "algorithm/float/Response.h"
#include "tests/support/StageRigs.h"

using tavix_test::captured;

namespace {

// One in the Q14 format of the fixed variant's records: a slope of 2 is stored as 32768, and the
// knee of 100 as 1638400.
constexpr int32_t kQ14 = 16384;

// A camera whose compensations all vanish: cavity at its calibration value,
// no rise, optics fully transparent (so both optics temperatures are seen as
// the same), zero records. The base gray is then calibBaseGray.
struct FloatVariant {
    using Rig = tavix_test::ResponseFloatRig;
    using Handle = MT_HANDLE;
    using Temp = float;
    using Coeff = float;
    // The version is 1028, so the rise compensation is the one in force; a test that wants the HEP
    // one has to move to 1029 or later itself.
    static void prepare(Rig& rig)
    {
        rig.version(1028);
        // Lenses 0 and 1 both get neutral temperatures, because the lens tests below switch
        // lensType to 1 and are then measured against that lens's own calibration.
        for (uint32_t l : {0u, 1u}) {
            rig.cal.calibCavTemp(l, 0, 2, 25.0f);
            rig.cal.calibAtmTemp(l, 0, 2, 25.0f);
            rig.cal.calibSensorTemp2(l, 0, 2, 25.0f);
        }
        rig.cal.calibOptTrnsmit(1.0f);
        rig.range(0, -40.0f, 180.0f);
        rig.h.curCavTemp = 25.0f;
        rig.h.sensorTemp2 = 25.0f;
        rig.h.sensorTemp5 = 25.0f;
        rig.h.curOptTemp = 25.0f;
        rig.h.curOptTrnsmit = 1.0f;
        rig.h.calibBaseGray = 5000;
        // Differs from calibBaseGray on purpose: a calculation that returned MT_OK without storing
        // its result would leave 8192 and be noticed.
        rig.h.curBaseGray = 8192;
    }
    // Word numbers as the tests use them: 0 weights the cavity gray, 1 and 2 are the knee and
    // slope of the rise, 5 and 7 the thermal-shock pair, 6 the zero-set coefficient. Sensor type
    // 16 reads words 0 and 1 differently.
    static void rec(Rig& rig, uint32_t index, Coeff v) { rig.cal.baseGrayRecord(0, 2, index, v); }
    static int32_t calc(Handle* h) { return mt_float::MT_CalcBaseGray(h); }
    // Rise: knee 100, slope 2 below it; current rise 10 over a calibration rise of 5.
    static void riseSetup(Rig& rig)
    {
        rec(rig, 1, 100.0f);
        rec(rig, 2, 2.0f);
        // With the calibration cavity at 25 degC this makes the calibration rise 25 - 20 = 5, so
        // the compensation is (10 - 5) x 2 = 10 gray. Only lens 0 is changed; a test on another
        // lens must set that lens's air temperature too.
        rig.cal.calibAtmTemp(0, 0, 2, 20.0f);
        // The current rise is set directly instead of by warming the cavity, since curCavTemp has
        // to stay at 25 for the cavity terms to remain zero.
        rig.h.cavAtmDiff = 10.0f;
    }
    static constexpr Coeff kOneGrayPerDegree = 1.0f;
    static constexpr Coeff kSlope2 = 2.0f, kSlope200 = 200.0f;  // 200: 1000 gray of rise
    // HEP: linear coefficient 2, current difference 8 against 5: 6 gray.
    static constexpr Temp kHepSensor2 = 17.0f;
    static constexpr uint32_t kLastVersion = 1031;
    static constexpr Temp kOneDegreeOff = 24.0f, kSixDegreesOff = 19.0f;  // zero-set temperatures
};

// Temperatures 1/50 degC, optics per mille and milli-degC, records Q14.
struct FixedVariant {
    using Rig = tavix_test::ResponseFixedRig;
    using Handle = MTI_HANDLE;
    using Temp = int32_t;
    using Coeff = int32_t;
    static void prepare(Rig& rig)
    {
        rig.version(1028);
        rig.cal.calibCavTemp(0, 0, 2, 25.0f);
        rig.cal.calibAtmTemp(0, 0, 2, 25.0f);
        rig.cal.calibSensorTemp2(0, 0, 2, 25.0f);
        rig.cal.calibOptTrnsmit(1.0f);
        // Range limits are in 1/256 degC: -10240 is -40 degC and 46080 is 180 degC, the same range
        // the float camera gets.
        rig.range(0, -10240, 46080);
        rig.h.curCavTemp = 1250;
        rig.h.sensorTemp2 = 1250;
        rig.h.sensorTemp5 = 1250;
        // Unlike the 1/50 degC fields above, this one is in milli-degC, so 25000 here and 1250
        // there are the same 25 degC.
        rig.h.curOptTemp = 25000;
        rig.h.curOptTrnsmit = 1000;
        rig.h.calibBaseGray = 5000;
        rig.h.curBaseGray = 8192;
    }
    static void rec(Rig& rig, uint32_t index, Coeff v) { rig.cal.storedBaseGrayRecord(0, 2, index, v); }
    static int32_t calc(Handle* h) { return mt_fixed::MT_CalcBaseGray(h); }
    // knee 100 degC, slope 2; rise 10 degC over 5
    static void riseSetup(Rig& rig)
    {
        rec(rig, 1, 100 * kQ14);
        rec(rig, 2, 2 * kQ14);
        rig.cal.calibAtmTemp(0, 0, 2, 20.0f);
        // 10 degC in 1/50 degC, which gives the same 10 gray as the float setup, so the typed
        // tests can share one expected number.
        rig.h.cavAtmDiff = 500;
    }
    static constexpr Coeff kOneGrayPerDegree = kQ14;
    static constexpr Coeff kSlope2 = 2 * kQ14, kSlope200 = 200 * kQ14;
    // 850 is 17 degC; the cavity at 1250 (25 degC) lies 400 units above it, which is the
    // difference of 8 degC.
    static constexpr Temp kHepSensor2 = 850;  // current difference 8 degC against 5: 6 gray
    static constexpr uint32_t kLastVersion = 1030;
    static constexpr Temp kOneDegreeOff = 1200, kSixDegreesOff = 950;
};

// Gives the typed tests one vocabulary for both variants: calls go through the traits, and
// expected grays are the same plain counts on either side. GoogleTest builds a new fixture for
// every test, so changes to the rig do not carry over from one test to the next.
template <class Variant>
class BaseGray : public testing::Test {
protected:
    using V = Variant;
    // The rig is declared last but is already constructed when this body runs, since members are
    // initialised before the constructor body.
    BaseGray() { V::prepare(rig); }
    typename V::Handle& h() { return rig.h; }
    void rec(uint32_t index, typename V::Coeff v) { V::rec(rig, index, v); }
    void riseSetup() { V::riseSetup(rig); }
    int32_t calc() { return V::calc(&rig.h); }

    typename V::Rig rig;
};

using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(BaseGray, Variants);

TYPED_TEST(BaseGray, NoCompensationGivesTheCalibrationBaseGray)
{
    auto& h = this->h();
    // The three differences start nonzero so that the zeros expected below prove they were written
    // by this calculation, not merely left alone.
    h.hepDiffGray = 11;
    h.zeroSetDiffGray = 12;
    h.optDiffGray = 13;
    ASSERT_EQ(this->calc(), MT_OK);
    EXPECT_EQ(h.curBaseGray, 5000);
    EXPECT_EQ(h.hepDiffGray, 0);
    EXPECT_EQ(h.zeroSetDiffGray, 0);
    EXPECT_EQ(h.optDiffGray, 0);
}

// Before version 1029 the rise compensation applies, from 1029 on the HEP one.
TYPED_TEST(BaseGray, VersionSwitchesRiseAndHep)
{
    using V = TypeParam;
    // Both compensations are armed with different outcomes, 10 gray for the rise and 6 for HEP, so
    // the value in hepDiffGray tells which one ran. The field is shared by the two.
    this->riseSetup();
    this->h().sensorTemp2 = V::kHepSensor2;
    // The calibration difference for HEP becomes 25 - 20 = 5 degC; with the current 8 and the
    // coefficient 2 that is (8 - 5) x 2 = 6 gray.
    this->rig.cal.calibSensorTemp2(0, 0, 2, 20.0f);
    const struct {
        uint32_t version;
        int32_t hep;
    } cases[] = {{1026, 10}, {1028, 10}, {1029, 6}, {V::kLastVersion, 6}};
    for (const auto& c : cases) {
        // Nothing but the version changes between rounds. Each calculation starts again from
        // calibBaseGray, not from the previous curBaseGray, so the differences do not pile up.
        this->rig.version(c.version);
        ASSERT_EQ(this->calc(), MT_OK) << c.version;
        EXPECT_EQ(this->h().hepDiffGray, c.hep) << c.version;
        EXPECT_EQ(this->h().curBaseGray, 5000 - c.hep) << c.version;
    }
}

TYPED_TEST(BaseGray, BaseGrayRangeEdges)
{
    using V = TypeParam;
    auto& h = this->h();
    // The accepted base gray is 0 to 16383, both ends included; this checks the top end and the
    // count just past it.
    h.calibBaseGray = 16383;
    ASSERT_EQ(this->calc(), MT_OK);
    EXPECT_EQ(h.curBaseGray, 16383);

    // A marker that no calculation here would produce: finding it again after an error shows that
    // curBaseGray is stored only once the result has passed its range check.
    h.curBaseGray = 777;
    h.calibBaseGray = 16384;
    EXPECT_EQ(this->calc(), MT_ERR_BASE_GRAY);
    EXPECT_EQ(h.curBaseGray, 777);

    // 0 less a zero-set gray of 1 (1 gray per degC, 1 degC off).
    h.calibBaseGray = 0;
    this->rec(6, V::kOneGrayPerDegree);
    h.sensorTemp5 = V::kOneDegreeOff;
    EXPECT_EQ(this->calc(), MT_ERR_BASE_GRAY);
    EXPECT_EQ(h.curBaseGray, 777);
    EXPECT_EQ(h.zeroSetCoeff, V::kOneGrayPerDegree);  // written before the failure
    // The same zero-set gray of 1 now leaves 1 - 1 = 0, the lowest value accepted.
    h.calibBaseGray = 1;
    ASSERT_EQ(this->calc(), MT_OK);
    EXPECT_EQ(h.curBaseGray, 0);
    EXPECT_EQ(h.zeroSetDiffGray, 1);
}

TYPED_TEST(BaseGray, CompensationFailuresPassThrough)
{
    using V = TypeParam;
    auto& h = this->h();
    h.curBaseGray = 777;
    this->riseSetup();
    // The rise gray becomes (10 - 5) x 200 = 1000, which the compensation refuses with its own
    // code; the caller must hand that code on unchanged.
    this->rec(2, V::kSlope200);
    EXPECT_EQ(this->calc(), MT_ERR_COMP);
    // The rise must be valid again before the zero-set is broken, or the first error would still
    // be returned and the second never reached.
    this->rec(2, V::kSlope2);
    this->rec(6, V::kOneGrayPerDegree);
    h.sensorTemp5 = V::kSixDegreesOff;  // zero-set temperature 6 degC away
    EXPECT_EQ(this->calc(), MT_ERR_ZERO_SET);
    EXPECT_EQ(h.curBaseGray, 777);
    // Called through the traits because the fixture's calc() always passes the rig's own handle.
    EXPECT_EQ(V::calc(nullptr), MT_ERR_NULL);
}

// ---- the float variant ----

class FloatBaseGray : public BaseGray<FloatVariant> {};

TEST_F(FloatBaseGray, NoCompensationAlsoClearsTheThermalShockGray)
{
    h().thermalShockDiffGray = 14;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);
    EXPECT_EQ(h().thermalShockDiffGray, 0);
    EXPECT_EQ(h().curOptTemp, 25.0f);
}

TEST_F(FloatBaseGray, VersionSelectsTheFTermOfTheCavityGray)
{
    rec(0, 1.0f);  // base0 = calibBaseGray - deltaCavGray
    auto base = [&](uint32_t version, float F) {
        rig.version(version);
        h().F = F;
        EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
        return h().curBaseGray;
    };
    // At version 1027 the handle's F enters the cavity gray; at 1026 it is taken as 1 whatever the
    // handle holds. So 1026 with F = 1.5 must equal 1027 with F = 1, while 1027 with F = 1.5 must
    // differ.
    const int32_t withOne = base(1027, 1.0f);
    int32_t cavGray = 0;
    // The expected gray comes from the response function itself at 298.15 K, the cavity's 25 degC,
    // so the test does not depend on a hand-computed constant.
    ASSERT_EQ(mt_float::MT_ResponseGray(h().R, h().B, h().O, 1.0f, true, 298.15f, &cavGray), MT_OK);
    EXPECT_EQ(withOne, 5000 - cavGray);
    EXPECT_EQ(base(1026, 1.5f), withOne);
    EXPECT_NE(base(1027, 1.5f), withOne);
}

TEST_F(FloatBaseGray, SensorType16AndHighRanges)
{
    // For this sensor type words 0 and 1 are the linear and quadratic coefficients of the cavity's
    // drift from its calibration temperature, and the resulting gray is added to the base.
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
    // The cavity returns to 25 degC, so a 30 in the trace can only come from the alternative
    // temperature set below.
    h().curCavTemp = 25.0f;
    h().debugLevel = 1;
    // The trace is read because it prints the cavity temperature the calculation actually used,
    // while the handle's curCavTemp shows only the input.
    auto traceOf = [&] {
        return captured([&] { EXPECT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK); });
    };
    rig.range(0, -40.0f, 1100.0f);
    EXPECT_NE(traceOf().find("curCavTemp = 25.00,"), std::string::npos);
    rig.cal.pCalibCoeff(0, 0, 2, 2, 30.0f);
    EXPECT_NE(traceOf().find("curCavTemp = 30.00,"), std::string::npos);
    // Just under the limit the alternative is ignored again, although the 30 degC is still in the
    // calibration data.
    rig.range(0, -40.0f, 1099.9f);
    EXPECT_NE(traceOf().find("curCavTemp = 25.00,"), std::string::npos);
}

// The cavity gray is subtracted in full for this sensor type even though record word 0, its weight
// for other types, is zero here. The rise gray of 10 comes off as well.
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

TEST_F(FloatBaseGray, OpticsTemperatureFromTheCavity)
{
    h().cavOptTempFlag = 1;
    h().cavOptTempOffset = 5.0f;
    struct Case {
        float cav;
        int32_t rc;
    };
    // With the offset of 5 the optics temperature is 250 and -40 degC in the accepted cases, the
    // two ends of the range, and 250.5 and -40.5 in the refused ones.
    for (const Case c : {Case{255.0f, MT_OK}, Case{-35.0f, MT_OK}, Case{255.5f, MT_ERR_BASE_GRAY},
                         Case{-35.5f, MT_ERR_BASE_GRAY}}) {
        h().curCavTemp = c.cav;
        // Reset every round because a successful calculation writes the derived temperature back
        // here.
        h().curOptTemp = 25.0f;
        rig.cal.calibCavTemp(0, 0, 2, c.cav);  // keep delta T at 0
        // The air follows the cavity too, so the calibration rise is 0 in every case.
        rig.cal.calibAtmTemp(0, 0, 2, c.cav);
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

    // Seeded again, because the calculation above cleared it when k2 was zero. With both
    // coefficients nonzero the shock gray takes the place of the rise: 5000 - 7 = 4993 instead of
    // 5000 - 10 = 4990.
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

TEST_F(FloatBaseGray, LensOffsetOnlyForALensWithItsOwnCalibration)
{
    h().lensType = 1;
    h().LensdiffGray = 20;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);
    EXPECT_EQ(h().LensdiffGray, 0);

    rig.cal.lensAutoCalib(1, 1.0f);
    // The first calculation zeroed the offset for want of the lens's own calibration, so it has to
    // be set again before the accepted case, 5000 - 20 = 4980.
    h().LensdiffGray = 20;
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 4980);
    EXPECT_EQ(h().LensdiffGray, 20);
}

TEST_F(FloatBaseGray, LensRecordForRiseWhenTheLensFormIsOn)
{
    riseSetup();
    h().lensType = 1;
    // riseSetup changed lens 0 only; without this line lens 1 would keep a calibration rise of 25
    // - 25 = 0 instead of 5.
    rig.cal.calibAtmTemp(1, 0, 2, 20.0f);
    rig.cal.lensCalibForm(1.0f);
    rig.cal.lensBaseGray(1, 0, 2, 1, 100.0f);
    rig.cal.lensBaseGray(1, 0, 2, 2, 3.0f);  // slope 3 instead of the record's 2
    ASSERT_EQ(mt_float::MT_CalcBaseGray(&h()), MT_OK);
    // (10 - 5) x 3 = 15; the shared record's slope would have given 10.
    EXPECT_EQ(h().hepDiffGray, 15);
}

// The whole text is compared, so the order of the lines is fixed as well as their wording. The
// cavity gray is printed although its weight is zero, and the calibration optics temperature of
// 22.50 lies midway between the calibration cavity (25) and air (20).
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
    // Level 2 is not a superset of level 1: only the zero-set line remains.
    h().debugLevel = 2;
    EXPECT_EQ(captured([&] { mt_float::MT_CalcBaseGray(&h()); }),
              "MT_CompensateZeroSet: pDtCompFlag = 0, zeroSetCoeff = 0.00\n");
}

// ---- decoupling path ----

TEST_F(FloatBaseGray, DecouplingStartsFromTheCameraBaseGray)
{
    riseSetup();
    // This path starts from the camera's 6000 instead of calibBaseGray, so the result is 6000 - 10
    // = 5990.
    rig.inter[0] = 6000;
    // The zero-set step is skipped here, so this value must survive, where the other path would
    // overwrite it.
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

    // The range check applies after the rise of 10 is taken off: 16393 gives 16383 and passes,
    // 16394 gives 16384 and 9 gives -1, and both fail.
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
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the text.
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
    // No rise gray is taken for this type, so the camera's 6000 comes through unchanged. Type 178
    // below subtracts the 10, but not the cavity gray it loses on the other path.
    rig.sensor(16);
    ASSERT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 6000);
    rig.sensor(178);
    ASSERT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5990);
    h().interParam = nullptr;
    EXPECT_EQ(mt_float::MT_CalcBaseGray_OL(&h()), MT_ERR_NULL);
    EXPECT_EQ(mt_float::MT_CalcBaseGray(nullptr), MT_ERR_NULL);
}

// ---- the fixed variant ----

class FixedBaseGray : public BaseGray<FixedVariant> {
protected:
    // Expected cavity gray at 25 degC for a given F, with R, B and O from the rig. The temperature
    // is in millikelvin: 1250 x 20 + 273150 = 298150. EXPECT is used because ASSERT cannot appear
    // in a function that returns a value.
    int32_t cavityGray(int32_t F) const
    {
        const int32_t coeff[4] = {rig.h.R, rig.h.B, rig.h.O, F};
        int32_t g = 0;
        EXPECT_EQ(mt_fixed::MT_ResponseEXP(&g, coeff, 1250 * 20 + 273150, 1), MT_OK);
        return g;
    }
};

TEST_F(FixedBaseGray, CavityGrayThroughTheRecordAndTheFTerm)
{
    rec(0, kQ14);  // base0 = calibBaseGray - deltaCavGray
    auto base = [&](uint32_t version, int32_t F) {
        rig.version(version);
        h().F = F;
        EXPECT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK);
        return h().curBaseGray;
    };
    // F is in 1/256, so 256 is 1 and 384 is 1.5. Version 1026 ignores the 384 and gives the result
    // for 256, while 1027 uses it.
    EXPECT_EQ(base(1027, 256), 5000 - cavityGray(256));
    EXPECT_EQ(base(1026, 384), 5000 - cavityGray(256));
    EXPECT_EQ(base(1027, 384), 5000 - cavityGray(384));
    EXPECT_NE(cavityGray(384), cavityGray(256));

    // cavGrayTempCoeff 0.5 per degC, cavity 2 degC up: weight 1 + 1 = 2.
    rig.version(1027);
    h().F = 256;
    // Word 0 is cleared so that the temperature-dependent word 4 acts alone: 0.5 per degC over 2
    // degC comes to 1, and exactly one cavity gray is subtracted.
    rec(0, 0);
    rec(4, kQ14 / 2);
    h().curCavTemp = 1350;
    rig.cal.calibCavTemp(0, 0, 2, 25.0f);
    // cavityGray() is tied to 25 degC, so the response is evaluated here at the warmer cavity,
    // 1350 or 27 degC.
    const int32_t coeff[4] = {h().R, h().B, h().O, h().F};
    int32_t g = 0;
    ASSERT_EQ(mt_fixed::MT_ResponseEXP(&g, coeff, 1350 * 20 + 273150, 1), MT_OK);
    ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000 - g);
}

TEST_F(FixedBaseGray, OpticsTemperatureFromTheCavity)
{
    h().cavOptTempFlag = 1;
    struct Case {
        int32_t cav;
        uint16_t offset;  // milli-degC
        int32_t rc;
    };
    // The derived optics temperature may run from -40 to 80 degC. 4000 is 80 degC and 4001 is
    // 80.02; 4020 less 400 milli-degC is 80.4 - 0.4 = 80 again; an offset of 40020 from 0 gives
    // -40.02.
    for (const Case c : {Case{4000, 0, MT_OK}, Case{4001, 0, MT_ERR_BASE_GRAY}, Case{4020, 400, MT_OK},
                         Case{0, 40000, MT_OK}, Case{0, 40020, MT_ERR_BASE_GRAY}}) {
        h().curCavTemp = c.cav;
        h().cavOptTempOffset = c.offset;
        h().debugLevel = 4;
        int32_t rc = 0;
        // Unlike the float variant, a refused temperature prints nothing at this level.
        const std::string out = captured([&] { rc = mt_fixed::MT_CalcBaseGray(&h()); });
        EXPECT_EQ(rc, c.rc) << c.cav << " " << c.offset;
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(h().curOptTemp, 25000);  // not written back
}

// The numbers are printed in stored units: rises of 250 and 500 are 5 and 10 degC, and the optics
// temperature appears as 1250, converted from the handle's 25000. R, O and F are scaled by 256 and
// B by 16384, so F = 256 stands for 1.
TEST_F(FixedBaseGray, TraceAtLevelOne)
{
    riseSetup();
    h().debugLevel = 1;
    const std::string out = captured([&] { ASSERT_EQ(mt_fixed::MT_CalcBaseGray(&h()), MT_OK); });
    char expected[2048];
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
    FixedBaseGrayByMode()
    {
        // Response record and unit lens gain for the response-coefficient step.
        rig.cal.response(0, 2, 100000.0f, 1500.0f, -50.0f, 1.0f).pCalibCoeff(0, 0, 2, 1, 1.0f);
        h().baseGrayMode = 1;
        h().refTargetGray = 1234;
        h().refTargetTemp = 2560;  // 40 degC in 1/64
        h().refTargetEmiss = 970;
        h().refTargetDistance = 2000;
        // These three belong to the compensations, which mode 1 does not run; they are seeded so
        // that a test can see them left alone.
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
    FixedVariant::Rig twin;
    // The twin gets its own copy of the calibration, and its handle is pointed at that copy. Only
    // the inputs set below are carried over, so equal results show that the mode fed its new
    // baseTemp into the response step.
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
    // 3200 is 50 degC in 1/64. Ten degrees more on the target is 500 in the base temperature's
    // 1/50 degC; the bound of 400 leaves room for emissivity and reflected air.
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
    // The target is made valid again so that the next call gets past the base-temperature step and
    // fails in the response step instead.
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
    // The reference-target settings from the constructor have no effect in this mode: the result
    // is the neutral camera's 5000, not 1234.
    ASSERT_EQ(mt_fixed::MT_CalcBaseGrayByMode(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 5000);
    // Mode 2 keeps whatever the last computation left.
    h().baseGrayMode = 2;
    // A value neither the calculation (5000) nor the target (1234) would give, so finding it
    // afterwards shows that mode 2 wrote nothing.
    h().curBaseGray = 4321;
    const int32_t baseTemp = h().baseTemp;
    ASSERT_EQ(mt_fixed::MT_CalcBaseGrayByMode(&h()), MT_OK);
    EXPECT_EQ(h().curBaseGray, 4321);
    EXPECT_EQ(h().baseTemp, baseTemp);
}

}  // namespace
