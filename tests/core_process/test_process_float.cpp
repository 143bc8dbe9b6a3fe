// MT_Process and MT_Process_OL: point checks, order of the steps, results and
// the prints of each print level.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "algorithm/ConfigKeys.h"
#include "tests/support/CameraHandles.h"
#include "tests/support/Capture.h"

namespace tavix_test {
namespace {

using ProcessFn = int32_t (*)(void*, int32_t, MT_POINT*);
// Tests that loop over this table demand the same behaviour of both entry points. Where the two
// differ, in the sensor-type check and the start banner, the tests name the function instead.
const ProcessFn kFloatPaths[] = {MT_Process, MT_Process_OL};

TEST(FloatProcess, NullArguments)
{
    // Handle and point are both valid, so each call below has exactly one null argument to report.
    FloatCamera f;
    MT_POINT p = camera::floatPoint(5000);
    for (ProcessFn run : kFloatPaths) {
        EXPECT_EQ(run(nullptr, 0, &p), MT_ERR_NULL);
        EXPECT_EQ(run(f.raw(), 0, nullptr), MT_ERR_NULL);
    }
}

TEST(FloatProcess, PointChecks)
{
    // Comparisons with NaN are false, so a check written as "below the minimum or above the
    // maximum" would let it through. These cases hold the checks to refusing whatever is not
    // inside the range.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // Emissivity is a fraction, the reflected temperature is in degC and the distance in
        // metres. The limits themselves pass: 0.005 and 1.0, -273.15 and 0.0 give MT_OK, and a
        // small step beyond each gives the range error.
        float emiss, refTemp, distance;
        int32_t result;
    } cases[] = {
        {0.005f, 23.0f, 5.0f, MT_OK},       {1.0f, 23.0f, 5.0f, MT_OK},
        {0.0049f, 23.0f, 5.0f, MT_ERR_RANGE}, {1.0001f, 23.0f, 5.0f, MT_ERR_RANGE},
        {0.95f, -273.15f, 5.0f, MT_OK},     {0.95f, -273.16f, 5.0f, MT_ERR_RANGE},
        {0.95f, 23.0f, 0.0f, MT_OK},        {0.95f, 23.0f, -0.001f, MT_ERR_RANGE},
        // A NaN parameter is outside every range.
        {kNaN, 23.0f, 5.0f, MT_ERR_RANGE},   {0.95f, kNaN, 5.0f, MT_ERR_RANGE},
        {0.95f, 23.0f, kNaN, MT_ERR_RANGE},
    };
    for (ProcessFn run : kFloatPaths) {
        // One handle serves all cases of a path, so a refused point must not spoil the accepted
        // ones that follow it.
        FloatCamera f;
        for (const auto& c : cases) {
            MT_POINT p = camera::floatPoint(5000);
            p.emiss = c.emiss;
            p.refTemp = c.refTemp;
            p.distance = c.distance;
            EXPECT_EQ(run(f.raw(), 0, &p), c.result) << c.emiss << " " << c.refTemp << " " << c.distance;
        }
    }
}

// The calibration's sensor type (80) against key 15.
TEST(FloatProcess, SensorTypeOnlyInReductionism)
{
    FloatCamera f;
    ASSERT_EQ(camera::setFloatKey(f.raw(), mt_key::kSensorType, 32), MT_OK);
    MT_POINT p = camera::floatPoint(5000);
    EXPECT_EQ(MT_Process(f.raw(), 0, &p), MT_ERR_SENSOR_TYPE);
    // The same point on the same handle passes here, since this path does not compare the sensor
    // type.
    EXPECT_EQ(MT_Process_OL(f.raw(), 0, &p), MT_OK);
    EXPECT_EQ(p.status, MT_OK);
}

// A frame flag stops the call after the point (and sensor-type) checks,
// whatever the mode, before any derived state is computed.
TEST(FloatProcess, FrameFlagReturnsAtOnce)
{
    for (uint32_t key : {mt_key::kFrameFlag1, mt_key::kFrameFlag2}) {
        for (ProcessFn run : kFloatPaths) {
            // A fresh handle for each path, because the default values checked after the mode loop
            // must not come from an earlier run.
            FloatCamera f;
            ASSERT_EQ(camera::setFloatKey(f.raw(), key, 1), MT_OK);
            MT_POINT p = camera::floatPoint(5000);
            // A completed conversion sets status to MT_OK, so this value reveals a write. It has
            // to be set before the copy is taken.
            p.status = 12345;
            MT_POINT before = p;
            for (int32_t mode : {0, 1, 7}) {
                EXPECT_EQ(run(f.raw(), mode, &p), MT_OK);
                EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
            }
            EXPECT_EQ(f.get()->curBaseGray, 8192);  // the default: nothing was computed
            EXPECT_EQ(f.get()->envParam.atmTrsmit, 1.0f);
            MT_POINT bad = camera::floatPoint(5000);
            bad.emiss = 0.0f;
            // Flag, bad mode and bad emissivity together: the range error wins, so the point is
            // checked before the flag is looked at.
            EXPECT_EQ(run(f.raw(), 7, &bad), MT_ERR_RANGE);
        }
        FloatCamera f;
        ASSERT_EQ(camera::setFloatKey(f.raw(), key, 1), MT_OK);
        ASSERT_EQ(camera::setFloatKey(f.raw(), mt_key::kSensorType, 32), MT_OK);
        MT_POINT p = camera::floatPoint(5000);
        // With the flag set and a mode that is neither 0 nor 1, the sensor type still decides
        // first in this path; the other one reaches the flag and returns MT_OK.
        EXPECT_EQ(MT_Process(f.raw(), 7, &p), MT_ERR_SENSOR_TYPE);
        EXPECT_EQ(MT_Process_OL(f.raw(), 7, &p), MT_OK);
    }
}

// Mode 2 runs the updates first, then gives -14 with the record untouched.
TEST(FloatProcess, BadModeAfterUpdates)
{
    for (ProcessFn run : kFloatPaths) {
        FloatCamera f;
        MT_POINT p = camera::floatPoint(5000);
        const MT_POINT before = p;
        EXPECT_EQ(run(f.raw(), 2, &p), MT_ERR_MODE);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        // The default 8192 is itself above 3400, so the lower bound alone would pass on a handle
        // that was never updated.
        EXPECT_NE(f.get()->curBaseGray, 8192);
        EXPECT_GT(f.get()->curBaseGray, 3400);
        // Strictly below the default 1.0 shows that the transmittance was computed; the lower
        // bound keeps a short path almost clear.
        EXPECT_LT(f.get()->envParam.atmTrsmit, 1.0f);
        EXPECT_GT(f.get()->envParam.atmTrsmit, 0.99f);
        EXPECT_EQ(f.get()->rspnsRate1, 1.0f);
    }
}

// Only baseGrayMode 0 recomputes the base gray.
TEST(FloatProcess, BaseGrayModeKeepsBaseGray)
{
    FloatCamera f;
    ASSERT_EQ(camera::setFloatKey(f.raw(), mt_key::kBaseGrayMode, 1), MT_OK);
    // Planted directly in the handle, so a recomputation would overwrite it. The fixed-point
    // process differs here: its mode 1 takes the reference target's gray.
    f.get()->curBaseGray = 4000;
    MT_POINT p = camera::floatPoint(6000);
    ASSERT_EQ(MT_Process(f.raw(), 0, &p), MT_OK);
    EXPECT_EQ(f.get()->curBaseGray, 4000);
}

// Mode 0 writes the temperature and its 1/10000 degC twin, and the gain
// recommendation; mode 1 the gray.
TEST(FloatProcess, ResultsAndGainLevel)
{
    // The handle is shared and the expected levels run 0, 3, 1, so a level left over from the
    // previous gray fails the next case.
    FloatCamera f;
    const struct {
        uint32_t gray;
        uint32_t gainLevel;  // mode 2.0: above 150 -> 1, below 130 -> 0, else 3
    } cases[] = {{5000, 0}, {15000, 3}, {16383, 1}};
    for (const auto& c : cases) {
        MT_POINT p = camera::floatPoint(c.gray);
        ASSERT_EQ(MT_Process(f.raw(), 0, &p), MT_OK);
        // The cast cuts toward zero rather than rounding: 30.12345 degC becomes 301234.
        EXPECT_EQ(p.intTemperature, static_cast<int32_t>(p.temperature * 10000.0f));
        EXPECT_EQ(f.get()->nGainLevel, c.gainLevel) << c.gray;
    }
    // The input gray is 0, so the range checked below can only be met by a gray the call has
    // written.
    MT_POINT p = camera::floatPoint(0, 60.0f);
    ASSERT_EQ(MT_Process(f.raw(), 1, &p), MT_OK);
    EXPECT_EQ(p.status, MT_OK);
    EXPECT_GT(p.gray, 5000u);
    EXPECT_LT(p.gray, 7000u);
    // key 61: mode 1 reads intTemperature instead
    ASSERT_EQ(camera::setFloatKey(f.raw(), mt_key::kIntTempInputFlag, 1), MT_OK);
    // The float temperature is a decoy. 600000 / 10000 is 60 degC, the input of the call before,
    // so the grays must match exactly; reading -100 would give another one.
    MT_POINT q = camera::floatPoint(0, -100.0f);
    q.intTemperature = 600000;
    ASSERT_EQ(MT_Process(f.raw(), 1, &q), MT_OK);
    EXPECT_EQ(q.gray, p.gray);
}

// Each point gets the transmittance of its own distance; the handle keeps
// that of key 7.
TEST(FloatProcess, PointDistanceLeavesHandleTransmittance)
{
    for (ProcessFn run : kFloatPaths) {
        FloatCamera f;
        MT_POINT near = camera::floatPoint(9000);
        ASSERT_EQ(run(f.raw(), 0, &near), MT_OK);
        // Read after the first call, because it is the process that computes the transmittance
        // from key 7.
        const float handleTau = f.get()->envParam.atmTrsmit;
        MT_POINT far = camera::floatPoint(9000);
        far.distance = 800.0f;
        ASSERT_EQ(run(f.raw(), 0, &far), MT_OK);
        EXPECT_EQ(f.get()->envParam.atmTrsmit, handleTau);
        EXPECT_GT(far.temperature, near.temperature + 1.0f);  // more air to see through
        // The same point on a handle whose key 7 is 800 m.
        FloatCamera g;
        // The key is in millimetres and the point's distance in metres: 800000 is 800.0.
        ASSERT_EQ(camera::setFloatKey(g.raw(), mt_key::kDistance, 800000), MT_OK);
        MT_POINT same = camera::floatPoint(9000);
        same.distance = 800.0f;
        ASSERT_EQ(run(g.raw(), 0, &same), MT_OK);
        // Exact equality: the handles differ only in key 7, so the result must depend on the
        // point's distance alone.
        EXPECT_EQ(same.temperature, far.temperature);
        EXPECT_NE(g.get()->envParam.atmTrsmit, handleTau);
        // Repeating the near point shows that the far one left nothing in the handle that changes
        // later results.
        MT_POINT again = camera::floatPoint(9000);
        ASSERT_EQ(run(f.raw(), 0, &again), MT_OK);
        EXPECT_EQ(again.temperature, near.temperature);
    }
}

// A failing update is returned and leaves the record as it was.
TEST(FloatProcess, UpdateFailurePassesThrough)
{
    FloatCamera f;
    f.get()->rangeIndex = 7;  // an unchecked set: no records for it
    MT_POINT p = camera::floatPoint(5000);
    p.status = 99;
    // The particular error code is left open; what counts is that it comes back and that status
    // keeps its 99.
    EXPECT_NE(MT_Process(f.raw(), 0, &p), MT_OK);
    EXPECT_EQ(p.status, 99);
}

std::string captureRun(ProcessFn run, void* h, int32_t mode, MT_POINT* p)
{
    // The return code is dropped, so a failing call shows up only through the text it did or did
    // not print.
    return tavix_test::captured([&] { run(h, mode, p); });
}

bool has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

TEST(FloatProcess, PrintsByLevel)
{
    // The numbers are those of the default point and keys. Both paths print the MT_Process prefix,
    // so the same strings serve for both.
    const std::string params = "MT_Process: emiss = 0.95, refTemp = 23.00, distance = 5.00, fsMapFlag = 0\n";
    // The two start banners differ only in their number of dashes, which is why each path has its
    // own string.
    const std::string startR = "start: -------------------------2.1.8_20240320-------------------------------\n";
    const std::string startO = "start: ---------------------------2.1.8_20240320-----------------------------\n";
    const std::string end = "end: --------------------------------------------------------\n";
    const std::string gain = "MT_Process: nGainLevel = 0, gainTemp[0] = 0.00, gainTemp[1] = 0.00\n";
    const std::string diameter = "\n\nMT_Process: pCalibObjDiameter = 0.00\n";
    // Parameter and state lines appear up to level 2, banners and the gain line up to level 1, and
    // from level 3 on the output must be empty.
    for (uint8_t level = 0; level <= 6; ++level) {
        for (ProcessFn run : kFloatPaths) {
            FloatCamera f;
            ASSERT_EQ(camera::setFloatKey(f.raw(), mt_key::kDebugLevel, level), MT_OK);
            MT_POINT p = camera::floatPoint(5000);
            const std::string out = captureRun(run, f.raw(), 0, &p);
            const std::string& start = run == MT_Process ? startR : startO;
            EXPECT_EQ(has(out, params), level <= 2) << int(level);
            EXPECT_EQ(has(out, diameter), level <= 2);
            EXPECT_EQ(has(out, "\n\nMT_Process: curBaseGray = " + std::to_string(f.get()->curBaseGray) + "\n"),
                      level <= 2);
            EXPECT_EQ(has(out, "\n\nMT_Process: sseCompFlag = 0, iveCCLFlag = 0, fsMapFlag = 0, livBodyFlag = 0, "
                               "fsMapMemFlag = 0, atmTrsmit = 0.9988, co2Coeff = 1.00\n"),
                      level <= 2);
            EXPECT_EQ(has(out, start), level <= 1);
            EXPECT_EQ(has(out, gain), level <= 1);
            EXPECT_EQ(has(out, end), level <= 1);
            if (level >= 3) {
                EXPECT_EQ(out, "");
            }
            // Repeated calls at a printing level trace the update again.
            if (level <= 1) {
                // Nothing on the handle changed since the first call, so an update skipped for
                // unchanged inputs would lose these lines. The distance is traced in kilometres: 5
                // m is 0.0050.
                const std::string second = captureRun(run, f.raw(), 0, &p);
                EXPECT_TRUE(has(second, "MT_CalcRealRespnsCoeff: rspnsRate1 = 1.00\n"));
                EXPECT_TRUE(has(second, "MT_SetAtmTrsmit: distance = 0.0050"));
            }
            // find gives npos, the largest value, for absent text, so an absent second string
            // would satisfy the comparison. The presence checks above cover that case.
            if (level <= 2) {
                // Banner and parameter lines come in their order.
                EXPECT_LT(out.find(params), out.find("\n\nMT_Process: curBaseGray"));
                if (level <= 1) {
                    EXPECT_LT(out.find(start), out.find("MT_CalcRealRespnsCoeff"));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tavix_test
