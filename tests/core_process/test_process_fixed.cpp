// MTI_Process: rewriting of the record's inputs, order of the steps, the
// base-gray modes and the CO2 rule.
#include <gtest/gtest.h>

#include <cstring>

#include "algorithm/ConfigKeys.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/fixed/Handle.h"
#include "tests/support/CameraHandles.h"

namespace tavix_test {
namespace {

TEST(FixedProcess, NullArguments)
{
    FixedCamera q;
    MTI_POINT p = camera::fixedPoint(5000);
    EXPECT_EQ(MTI_Process(nullptr, 0, &p), MT_ERR_NULL);
    EXPECT_EQ(MTI_Process(q.raw(), 0, nullptr), MT_ERR_NULL);
}

// Q13 inputs become per mille, milli-degC and mm; the rewritten values stay in
// the record also when the call fails.
TEST(FixedProcess, RewriteBoundaries)
{
    const struct {
        uint16_t emiss;
        int32_t refTemp;
        uint32_t distance;
        int32_t result;
        uint16_t emissAfter;
        int32_t refTempAfter;
        uint32_t distanceAfter;
    } cases[] = {
        {78, 0, 0, MT_OK, 10, 0, 0},
        {77, 0, 0, MT_ERR_RANGE, 9, 0, 0},
        {8196, 0, 0, MT_OK, 1000, 0, 0},
        {8197, 0, 0, MT_ERR_RANGE, 1001, 0, 0},
        {8192, -2237656, 8192, MT_OK, 1000, -273150, 1000},
        {8192, -2237657, 8192, MT_ERR_RANGE, 1000, -273151, 1000},
        {8192, -8192, 40960, MT_OK, 1000, -999, 5000},
    };
    for (const auto& c : cases) {
        FixedCamera q;
        MTI_POINT p = camera::fixedPoint(5000);
        p.emiss = c.emiss;
        p.refTemp = c.refTemp;
        p.distance = c.distance;
        EXPECT_EQ(MTI_Process(q.raw(), 0, &p), c.result) << c.emiss << " " << c.refTemp;
        EXPECT_EQ(p.emiss, c.emissAfter);
        EXPECT_EQ(p.refTemp, c.refTempAfter);
        EXPECT_EQ(p.distance, c.distanceAfter);
    }
}

// Distance and reflected temperature whose rounding sum leaves 32 bits have
// no value: -19, that field stays as given, the others are rewritten.
TEST(FixedProcess, RewriteOverflowGivesRangeError)
{
    FixedCamera q;
    MTI_POINT p = camera::fixedPoint(5000);
    p.distance = 1759218600;  // the largest that fits: 214748364 mm
    MTI_Process(q.raw(), 0, &p);
    EXPECT_EQ(p.distance, 214748364u);
    EXPECT_EQ(p.emiss, 950);

    MTI_POINT d = camera::fixedPoint(5000);
    d.distance = 1759218601;
    d.status = 77;
    EXPECT_EQ(MTI_Process(q.raw(), 0, &d), MT_ERR_RANGE);
    EXPECT_EQ(d.distance, 1759218601u);
    EXPECT_EQ(d.emiss, 950);
    EXPECT_EQ(d.refTemp, 23000);
    EXPECT_EQ(d.status, 77);

    MTI_POINT r = camera::fixedPoint(5000);
    r.refTemp = 1759218601;
    EXPECT_EQ(MTI_Process(q.raw(), 0, &r), MT_ERR_RANGE);
    EXPECT_EQ(r.refTemp, 1759218601);
    EXPECT_EQ(r.distance, 5000u);

    MTI_POINT hot = camera::fixedPoint(5000);
    hot.refTemp = 1759218600;  // fits: 214748364 m degC, accepted by the checks
    MTI_Process(q.raw(), 0, &hot);
    EXPECT_EQ(hot.refTemp, 214748364);

    MTI_POINT cold = camera::fixedPoint(5000);
    cold.refTemp = INT32_MIN;
    EXPECT_EQ(MTI_Process(q.raw(), 0, &cold), MT_ERR_RANGE);
    EXPECT_EQ(cold.refTemp, INT32_MIN);
}

TEST(FixedProcess, SensorTypeComparesLowByte)
{
    FixedCamera q;
    MTI_POINT p = camera::fixedPoint(5000);
    ASSERT_EQ(camera::setFixedKey(q.raw(), mt_key::kSensorType, 32), MT_OK);
    EXPECT_EQ(MTI_Process(q.raw(), 0, &p), MT_ERR_SENSOR_TYPE);
    EXPECT_EQ(p.emiss, 950);  // rewritten before the comparison
    // 80 + 256: the low byte is still 80
    mt_calib::write<uint32_t>(q.get()->calibParam, mt_calib::kSensorType, 336u);
    ASSERT_EQ(camera::setFixedKey(q.raw(), mt_key::kSensorType, 80), MT_OK);
    MTI_POINT r = camera::fixedPoint(5000);
    EXPECT_EQ(MTI_Process(q.raw(), 0, &r), MT_OK);
}

TEST(FixedProcess, FrameFlagReturnsAtOnce)
{
    for (uint32_t key : {mt_key::kFrameFlag1, mt_key::kFrameFlag2}) {
        FixedCamera q;
        ASSERT_EQ(camera::setFixedKey(q.raw(), key, 1), MT_OK);
        for (int32_t mode : {0, 1, 7}) {
            MTI_POINT p = camera::fixedPoint(5000);
            p.status = 4242;
            EXPECT_EQ(MTI_Process(q.raw(), mode, &p), MT_OK);
            EXPECT_EQ(p.status, 4242);
            EXPECT_EQ(p.temperature, 0);
            EXPECT_EQ(p.emiss, 950);  // rewritten and checked first
        }
        EXPECT_EQ(q.get()->curBaseGray, 8192);
        EXPECT_EQ(q.get()->envParam.atmTrsmit, 16384);
        MTI_POINT bad = camera::fixedPoint(5000);
        bad.emiss = 0;
        EXPECT_EQ(MTI_Process(q.raw(), 7, &bad), MT_ERR_RANGE);
        ASSERT_EQ(camera::setFixedKey(q.raw(), mt_key::kSensorType, 32), MT_OK);
        MTI_POINT other = camera::fixedPoint(5000);
        EXPECT_EQ(MTI_Process(q.raw(), 7, &other), MT_ERR_SENSOR_TYPE);
    }
}

TEST(FixedProcess, BadModeAfterUpdates)
{
    FixedCamera q;
    MTI_POINT p = camera::fixedPoint(5000);
    EXPECT_EQ(MTI_Process(q.raw(), 2, &p), MT_ERR_MODE);
    EXPECT_EQ(p.temperature, 0);
    EXPECT_GT(q.get()->curBaseGray, 3400);
    EXPECT_LT(q.get()->curBaseGray, 3500);
    EXPECT_EQ(q.get()->envParam.atmTrsmit, 16363);
    EXPECT_EQ(p.emiss, 950);
}

// baseGrayMode 2 runs no base-gray routine: the base gray is the one the last
// additional-lines decoding computed, whatever the keys say since.
TEST(FixedProcess, BaseGrayMode2KeepsLinesBaseGray)
{
    FixedCamera q;
    ASSERT_EQ(camera::setFixedKey(q.raw(), mt_key::kBaseGrayMode, 2), MT_OK);
    const std::vector<uint8_t> lines = fixedLines(1650);  // 33 degC cavity
    ASSERT_EQ(MTI_SetAdditionalLines(q.raw(), lines.data()), MT_OK);
    const int32_t fromLines = q.get()->curBaseGray;
    ASSERT_EQ(camera::setFixedKey(q.raw(), mt_key::kCavityTemp, 1500), MT_OK);  // cavity back to 30 degC
    MTI_POINT p = camera::fixedPoint(6000);
    ASSERT_EQ(MTI_Process(q.raw(), 0, &p), MT_OK);
    EXPECT_EQ(q.get()->curBaseGray, fromLines);

    // A new decoding brings a new base gray, which the process keeps again.
    ASSERT_EQ(MTI_SetAdditionalLines(q.raw(), fixedLines(1550).data()), MT_OK);
    const int32_t fromNewLines = q.get()->curBaseGray;
    EXPECT_NE(fromNewLines, fromLines);
    MTI_POINT p2 = camera::fixedPoint(6000);
    ASSERT_EQ(MTI_Process(q.raw(), 0, &p2), MT_OK);
    EXPECT_EQ(q.get()->curBaseGray, fromNewLines);
    EXPECT_NE(p2.temperature, p.temperature);

    // Mode 0 on the same state recomputes it from the keys.
    FixedCamera m0;
    ASSERT_EQ(MTI_SetAdditionalLines(m0.raw(), lines.data()), MT_OK);
    const int32_t m0Lines = m0.get()->curBaseGray;
    ASSERT_EQ(camera::setFixedKey(m0.raw(), mt_key::kCavityTemp, 1500), MT_OK);
    MTI_POINT p0 = camera::fixedPoint(6000);
    ASSERT_EQ(MTI_Process(m0.raw(), 0, &p0), MT_OK);
    EXPECT_NE(m0.get()->curBaseGray, m0Lines);
}

TEST(FixedProcess, BaseGrayMode1TakesReferenceGray)
{
    FixedCamera q;
    ASSERT_EQ(camera::setFixedKey(q.raw(), mt_key::kBaseGrayMode, 1), MT_OK);
    ASSERT_EQ(camera::setFixedKey(q.raw(), mt_key::kRefTargetGray, 3500), MT_OK);
    MTI_POINT p = camera::fixedPoint(6000);
    ASSERT_EQ(MTI_Process(q.raw(), 0, &p), MT_OK);
    EXPECT_EQ(q.get()->curBaseGray, 3500);
}

// A calibrated object diameter sets the record's CO2 factor to 1 in the
// handle's copy, after the mode check. The test is the signed 32-bit value
// of the diameter shifted left by 9.
TEST(FixedProcess, Co2Rule)
{
    const struct {
        int32_t diameter;
        bool sets;
    } cases[] = {
        {0, false}, {1, true}, {16384, true}, {-1, false},
        {0x00400000, false},  // bit 31 after the shift: negative
        {0x00800000, false},  // shifted out: 0
        {0x00800001, true},   // the bits shifted out leave 512
        {0x00C00001, false},  // leaves 0x80000200: negative
    };
    for (const auto& c : cases) {
        FixedCamera q;
        const uint32_t record = mt_calib::kLensRangeRecord;  // lens 0, range 0
        mt_calib::write<int32_t>(q.get()->calibParam, record + mt_calib::kLrCalibObjDiameter, c.diameter);
        mt_calib::write<int32_t>(q.get()->calibParam, record + mt_calib::kLrCo2Coeff, 3);
        mt_fixed::bumpStateEpoch(q.get());
        MTI_POINT bad = camera::fixedPoint(6000);
        EXPECT_EQ(MTI_Process(q.raw(), 5, &bad), MT_ERR_MODE);
        EXPECT_EQ(mt_calib::i32(q.get()->calibParam, record + mt_calib::kLrCo2Coeff), 3);
        MTI_POINT p = camera::fixedPoint(6000);
        ASSERT_EQ(MTI_Process(q.raw(), 0, &p), MT_OK);
        EXPECT_EQ(mt_calib::i32(q.get()->calibParam, record + mt_calib::kLrCo2Coeff), c.sets ? 1 : 3) << c.diameter;
    }
}

TEST(FixedProcess, PointDistanceLeavesHandleTransmittance)
{
    FixedCamera q;
    MTI_POINT near = camera::fixedPoint(9000);
    ASSERT_EQ(MTI_Process(q.raw(), 0, &near), MT_OK);
    EXPECT_EQ(q.get()->envParam.atmTrsmit, 16363);
    MTI_POINT far = camera::fixedPoint(9000);
    far.distance = 100 * 8192;
    ASSERT_EQ(MTI_Process(q.raw(), 0, &far), MT_OK);
    EXPECT_EQ(q.get()->envParam.atmTrsmit, 16363);
    EXPECT_GT(far.temperature, near.temperature);
    FixedCamera g;
    ASSERT_EQ(camera::setFixedKey(g.raw(), mt_key::kDistance, 100 * 8192), MT_OK);
    MTI_POINT same = camera::fixedPoint(9000);
    same.distance = 100 * 8192;
    ASSERT_EQ(MTI_Process(g.raw(), 0, &same), MT_OK);
    EXPECT_EQ(same.temperature, far.temperature);
    EXPECT_LT(g.get()->envParam.atmTrsmit, 16363);
}

// With the distance-temperature compensation each point's distance sets the
// compensation the conversion applies.
TEST(FixedProcess, DistanceTemperatureCompensationPerPoint)
{
    FixedCamera q;
    mt_calib::write<int32_t>(q.get()->calibParam, mt_calib::kIntDistTempComp + 4, -512);  // k1 -0.5 per km
    mt_calib::write<int32_t>(q.get()->calibParam, mt_calib::kIntDistTempComp, 1024);
    mt_fixed::bumpStateEpoch(q.get());
    MTI_POINT near = camera::fixedPoint(9000);
    ASSERT_EQ(MTI_Process(q.raw(), 0, &near), MT_OK);
    MTI_POINT far = camera::fixedPoint(9000);
    far.distance = 400 * 8192;
    ASSERT_EQ(MTI_Process(q.raw(), 0, &far), MT_OK);
    EXPECT_NE(far.temperature, near.temperature);
    EXPECT_EQ(q.get()->envParam.atmTrsmit, 16384);
    MTI_POINT again = camera::fixedPoint(9000);
    ASSERT_EQ(MTI_Process(q.raw(), 0, &again), MT_OK);
    EXPECT_EQ(again.temperature, near.temperature);
}

}  // namespace
}  // namespace tavix_test
