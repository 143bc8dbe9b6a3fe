// Configuration keys of both variants: ranges, conversions, defaults, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "algorithm/ConfigKeys.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Handles.h"

using tavix_test::CalibBuilder;
using tavix_test::FixedHandle;
using tavix_test::FloatHandle;

namespace {

struct KeyValue {
    uint32_t key;
    int32_t value;
};

int32_t getF(void* h, uint32_t key)
{
    MT_CONFIG_ITEM it{key, 12345};
    EXPECT_EQ(MT_GetConfig(&it, h), 0) << "get " << key;
    return it.value;
}

int32_t getI(void* h, uint32_t key)
{
    MT_CONFIG_ITEM it{key, 12345};
    EXPECT_EQ(MTI_GetConfig(&it, h), 0) << "get " << key;
    return it.value;
}

// Check, then set when the check passed; returns the check's result.
int32_t sendF(void* h, uint32_t key, int32_t value)
{
    MT_CONFIG_ITEM it{key, value};
    const int32_t rc = MT_CheckConfig(h, &it);
    if (rc == 0) {
        EXPECT_EQ(MT_SetConfig(h, &it), 0) << "set " << key;
    }
    return rc;
}

int32_t sendI(void* h, uint32_t key, int32_t value)
{
    MT_CONFIG_ITEM it{key, value};
    const int32_t rc = MTI_CheckConfig(h, &it);
    if (rc == 0) {
        EXPECT_EQ(MTI_SetConfig(h, &it), 0) << "set " << key;
    }
    return rc;
}

TEST(FloatKeys, DefaultsReadBack)
{
    FloatHandle h(32, 32, 0);
    const KeyValue expect[] = {
        {1, INT32_MIN}, {5, 20000}, {6, 60000}, {7, 10000}, {8, 30}, {9, 10000000}, {10, 0}, {11, 2}, {12, 0},
        {13, 0}, {14, 1}, {15, 32}, {17, 0}, {19, 970}, {20, 1000}, {21, 20000}, {22, 0}, {23, 16}, {24, 16},
        {25, 40000}, {26, 970}, {27, 2000}, {28, 0}, {29, 0}, {30, 1}, {32, 0}, {33, 0}, {34, 20000}, {35, 6},
        {36, 0}, {37, 0}, {38, 1}, {40, 0}, {41, 844}, {42, 35000}, {43, 0}, {44, 1000}, {45, 0}, {46, 32},
        {47, 32}, {49, 0}, {50, 25000}, {51, 0}, {54, 1}, {55, 0}, {59, 0}, {60, 0}, {61, 0}, {64, 0}, {65, 0},
        {66, 0},
    };
    for (const auto& e : expect) EXPECT_EQ(getF(h.raw(), e.key), e.value) << "key " << e.key;
}

TEST(FixedKeys, DefaultsReadBack)
{
    FixedHandle h(32, 32);
    const KeyValue expect[] = {
        {1, 1250}, {3, 1250}, {5, 1000000}, {6, 6000000}, {7, 1000000000}, {8, 30000}, {9, 10000000},
        {11, 2}, {13, 0}, {15, 32}, {16, 0}, {19, 970000}, {20, 1000000}, {21, 20000000}, {23, 16},
        {25, 2560}, {26, 970}, {27, 2000}, {30, 1}, {32, 0}, {34, 20000000}, {35, 6}, {38, 1}, {46, 32},
        {50, 25000}, {67, 1}, {68, 0},
    };
    for (const auto& e : expect) EXPECT_EQ(getI(h.raw(), e.key), e.value) << "key " << e.key;
}

TEST(Keys, UnknownKeysAndNulls)
{
    FloatHandle f(32, 32, 0);
    FixedHandle q(32, 32);
    MT_CONFIG_ITEM it{0, 0};
    for (uint32_t key : {0u, 31u, 63u, 64u, 65u, 66u, 67u, 1000u}) {
        it = {key, 0};
        EXPECT_EQ(MT_CheckConfig(f.raw(), &it), -18) << key;
        EXPECT_EQ(MT_SetConfig(f.raw(), &it), -18) << key;
    }
    for (uint32_t key : {0u, 31u, 63u, 67u, 68u}) {
        it = {key, 0};
        EXPECT_EQ(MT_GetConfig(&it, f.raw()), -18) << key;
    }
    for (uint32_t key : {0u, 10u, 31u, 33u, 39u, 44u, 53u, 55u, 66u, 69u}) {
        it = {key, 0};
        EXPECT_EQ(MTI_CheckConfig(q.raw(), &it), -18) << key;
        EXPECT_EQ(MTI_SetConfig(q.raw(), &it), -18) << key;
        EXPECT_EQ(MTI_GetConfig(&it, q.raw()), -18) << key;
    }
    // Key 32 is report-only.
    it = {32, 0};
    EXPECT_EQ(MT_CheckConfig(f.raw(), &it), -18);
    EXPECT_EQ(MT_SetConfig(f.raw(), &it), -18);
    EXPECT_EQ(MTI_CheckConfig(q.raw(), &it), -18);
    EXPECT_EQ(MTI_SetConfig(q.raw(), &it), -18);
    f.get()->nGainLevel = 3;
    EXPECT_EQ(getF(f.raw(), mt_key::kGainLevel), 3);

    EXPECT_EQ(MT_CheckConfig(nullptr, &it), -21);
    EXPECT_EQ(MT_SetConfig(nullptr, &it), -21);
    EXPECT_EQ(MT_GetConfig(&it, nullptr), -21);
    EXPECT_EQ(MT_CheckConfig(f.raw(), nullptr), -21);
    EXPECT_EQ(MT_SetConfig(f.raw(), nullptr), -21);
    EXPECT_EQ(MT_GetConfig(nullptr, f.raw()), -21);
    EXPECT_EQ(MTI_CheckConfig(nullptr, &it), -21);
    EXPECT_EQ(MTI_SetConfig(nullptr, &it), -21);
    EXPECT_EQ(MTI_GetConfig(&it, nullptr), -21);
    EXPECT_EQ(MTI_CheckConfig(q.raw(), nullptr), -21);
    EXPECT_EQ(MTI_SetConfig(q.raw(), nullptr), -21);
    EXPECT_EQ(MTI_GetConfig(nullptr, q.raw()), -21);
}

struct RangeCase {
    uint32_t key;
    int32_t value;
    int32_t rc;
};

TEST(FloatKeys, RangeBounds)
{
    FloatHandle h(64, 48, 0);
    const RangeCase cases[] = {
        {5, -273000, 0}, {5, 100000, 0}, {5, -273001, -19}, {5, 100001, -19},
        {34, -273000, 0}, {34, -273001, -19}, {34, 2147483647, 0},
        {23, 63, 0}, {23, 64, -19}, {23, -1, -19}, {24, 47, 0}, {24, 48, -19},
        {13, 5, 0}, {13, 2147483647, 0}, {13, -1, -19},
        {19, 5, 0}, {19, 4, -19}, {19, 1000, 0}, {19, 1001, -19},
        {20, 9, -19}, {21, -40000, 0}, {21, 250001, -19}, {25, 60000, 0}, {27, 10001, -19},
        {15, 15, -19}, {15, 178, 0}, {15, 179, -19}, {35, 6, 0}, {35, 7, -19}, {35, 0, 0},
        {30, 0, -19}, {30, 256, 0}, {29, -1, -19}, {41, -8192, 0}, {41, 16384, -19},
        {1, -8192, 0}, {1, -8193, -19}, {1, 16383, 0}, {1, 16384, -19},
        {46, 31, -19}, {47, 31, -19}, {59, 1, 0}, {59, 2, -19}, {10, 16383, 0}, {10, 16384, -19},
    };
    for (const auto& c : cases) {
        MT_CONFIG_ITEM it{c.key, c.value};
        EXPECT_EQ(MT_CheckConfig(h.raw(), &it), c.rc) << "key " << c.key << " value " << c.value;
    }
}

TEST(FixedKeys, RangeBounds)
{
    FixedHandle h(64, 48);
    const RangeCase cases[] = {
        {5, -2236416, 0}, {5, 819200, 0}, {5, -2236417, -19}, {5, 819201, -19},
        {13, 4, 0}, {13, 5, -19}, {19, 0, 0}, {19, 8192, 0}, {19, 8193, -19},
        {21, 655360, 0}, {21, 655361, -19}, {25, 1919, -19}, {25, 3200, 0}, {26, 9, -19},
        {35, 0, -19}, {35, 1, 0}, {49, -25344, 0}, {49, -25345, -19}, {51, 25345, -19},
        {23, 63, 0}, {23, 64, -19}, {67, 1, 0}, {68, 2, -19}, {7, 819200000, 0}, {7, 819200001, -19},
    };
    for (const auto& c : cases) {
        MT_CONFIG_ITEM it{c.key, c.value};
        EXPECT_EQ(MTI_CheckConfig(h.raw(), &it), c.rc) << "key " << c.key << " value " << c.value;
    }
}

TEST(FixedKeys, Q13Conversions)
{
    FixedHandle h(32, 32);
    const struct {
        uint32_t key;
        int32_t value;
        int32_t stored;
    } cases[] = {
        {5, -8192, -49}, {5, 163840, 1000}, {5, -2236416, -13649}, {5, 819200, 5000},
        {19, 8192, 1000}, {19, 4096, 500}, {6, 819200, 100}, {7, 16384, 200},
        // (t + 5) / 10 truncates toward zero: -399995 / 10 is -39999.
        {21, -327680, -39999}, {21, 655360, 80000}, {34, -8192, -999}, {34, 8192, 1000},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sendI(h.raw(), c.key, c.value), 0) << c.key;
        const MTI_HANDLE* q = h.get();
        int32_t stored = 0;
        switch (c.key) {
            case 5: stored = q->envParam.atmTemp; break;
            case 6: stored = q->envParam.humidity; break;
            case 7: stored = static_cast<int32_t>(q->envParam.distance); break;
            case 19: stored = q->emiss; break;
            case 21: stored = q->curOptTemp; break;
            case 34: stored = q->refTemp; break;
        }
        EXPECT_EQ(stored, c.stored) << "key " << c.key << " value " << c.value;
    }
    ASSERT_EQ(sendI(h.raw(), mt_key::kAtmTemp, 163840), 0);
    EXPECT_EQ(getI(h.raw(), mt_key::kAtmTemp), 1000000);
    EXPECT_EQ(getI(h.raw(), mt_key::kDistance), 200000000);
    // 2148 cm times 1000000 does not fit 32 bits: held at the largest value.
    ASSERT_EQ(sendI(h.raw(), mt_key::kDistance, 176046), 0);  // 21.49 m
    EXPECT_EQ(h.get()->envParam.distance, 2149u);
    EXPECT_EQ(getI(h.raw(), mt_key::kDistance), 2147483647);
    ASSERT_EQ(sendI(h.raw(), mt_key::kCfgParam49, -25344), 0);
    EXPECT_EQ(getI(h.raw(), mt_key::kCfgParam49), -25344);
}

TEST(FloatKeys, HumidityDistanceAndMilliUnits)
{
    FloatHandle h(32, 32, 0);
    ASSERT_EQ(sendF(h.raw(), mt_key::kHumidity, 100000), 0);
    EXPECT_EQ(h.get()->envParam.humidity, 1.0f);
    EXPECT_EQ(getF(h.raw(), mt_key::kHumidity), 100000);
    ASSERT_EQ(sendF(h.raw(), mt_key::kHumidity, 50000), 0);
    EXPECT_EQ(h.get()->envParam.humidity, 0.5f);
    EXPECT_EQ(getF(h.raw(), mt_key::kHumidity), 50000);
    ASSERT_EQ(sendF(h.raw(), mt_key::kHumidity, 99999), 0);
    EXPECT_EQ(getF(h.raw(), mt_key::kHumidity), 99999);
    ASSERT_EQ(sendF(h.raw(), mt_key::kDistance, 2000), 0);
    EXPECT_EQ(h.get()->envParam.distance, 0.002f);
    EXPECT_EQ(getF(h.raw(), mt_key::kDistance), 2000);
    ASSERT_EQ(sendF(h.raw(), mt_key::kAtmTemp, -12500), 0);
    EXPECT_FLOAT_EQ(h.get()->envParam.atmTemp, -12.5f);
    EXPECT_FLOAT_EQ(h.get()->cavAtmDiff, 37.5f);  // cavity 25 degC
    EXPECT_EQ(getF(h.raw(), mt_key::kAtmTemp), -12500);
    ASSERT_EQ(sendF(h.raw(), mt_key::kCfgParam41, -8192), 0);
    EXPECT_EQ(getF(h.raw(), mt_key::kCfgParam41), -8192);
    ASSERT_EQ(sendF(h.raw(), mt_key::kCfgParam40, -1000000), 0);
    EXPECT_EQ(getF(h.raw(), mt_key::kCfgParam40), -1000000);
}

TEST(FloatKeys, SensorTemperatureConversions)
{
    FloatHandle h(32, 32, 0);
    // The default block has a zero slope: the inverse conversion has no value.
    EXPECT_EQ(getF(h.raw(), mt_key::kSensorTemp1), INT32_MIN);
    EXPECT_EQ(getF(h.raw(), mt_key::kSensorTemp5), INT32_MIN);

    auto calib = CalibBuilder::floatLayout(1031).sensorTempK(0.5f).sensorTempB(-10.0f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), calib.data()), 0);
    for (uint32_t key : {1u, 2u, 3u, 4u, 16u}) {
        ASSERT_EQ(sendF(h.raw(), key, 100), 0);
        EXPECT_EQ(getF(h.raw(), key), 100) << key;
        ASSERT_EQ(sendF(h.raw(), key, -8192), 0);
        EXPECT_EQ(getF(h.raw(), key), -8191) << key;  // trunc(-8192 + 0.5)
    }
    ASSERT_EQ(sendF(h.raw(), mt_key::kSensorTemp1, 100), 0);
    EXPECT_EQ(h.get()->sensorTemp1, 40.0f);
    ASSERT_EQ(sendF(h.raw(), mt_key::kAtmTemp, 30000), 0);
    ASSERT_EQ(sendF(h.raw(), mt_key::kCavityTemp, 80), 0);
    EXPECT_EQ(h.get()->curCavTemp, 30.0f);
    EXPECT_EQ(h.get()->cavAtmDiff, h.get()->curCavTemp - h.get()->envParam.atmTemp);

    // Sensor type 178 keeps key 1 as a raw reading.
    auto raw = CalibBuilder::floatLayout(1031).sensorType(178).sensorTempK(0.5f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), raw.data()), 0);
    ASSERT_EQ(sendF(h.raw(), mt_key::kSensorTemp1, 6500), 0);
    EXPECT_EQ(h.get()->sensorTemp1, 6500.0f);
    EXPECT_EQ(getF(h.raw(), mt_key::kSensorTemp1), 6500);
}

TEST(Keys, CavityFollowsSensorOneOnKorvelArcModelA)
{
    FloatHandle f(32, 32, 0);
    auto fc = CalibBuilder::floatLayout(1031).sensorType(48).modelText("KorvelArcModelA").sensorTempK(1.0f);
    ASSERT_EQ(MT_SetCalibParam(f.raw(), fc.data()), 0);
    ASSERT_EQ(sendF(f.raw(), mt_key::kSensorTemp1, 33), 0);
    ASSERT_EQ(sendF(f.raw(), mt_key::kCavityTemp, 1000), 0);
    EXPECT_EQ(f.get()->curCavTemp, 33.0f);
    EXPECT_EQ(f.get()->cavAtmDiff, 13.0f);
    // Another model text converts the value.
    auto other = CalibBuilder::floatLayout(1031).sensorType(48).modelText("KorvelArcModelA2").sensorTempK(1.0f);
    ASSERT_EQ(MT_SetCalibParam(f.raw(), other.data()), 0);
    ASSERT_EQ(sendF(f.raw(), mt_key::kCavityTemp, 1000), 0);
    EXPECT_EQ(f.get()->curCavTemp, 1000.0f);

    FixedHandle q(32, 32);
    auto qc = CalibBuilder::integerLayout().sensorType(48).modelText("KorvelArcModelA").raw<int32_t>(
        mt_calib::kIntSensorTempB, 7);
    std::memcpy(q.get()->calibParam, qc.data(), MT_CALIB_SIZE);
    ASSERT_EQ(sendI(q.raw(), mt_key::kSensorTemp1, 100), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kSensorTemp1), 107);
    ASSERT_EQ(sendI(q.raw(), mt_key::kCavityTemp, 5000), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kCavityTemp), 107);
    EXPECT_EQ(q.get()->cavAtmDiff, 107 - 1000);
}

TEST(Keys, AutomaticGainHysteresis)
{
    const struct {
        uint8_t state;
        int32_t reading;
        uint8_t gain;
    } cases[] = {{2, 6417, 1}, {2, 6418, 2}, {1, 6765, 1}, {1, 6766, 2}, {0, 6766, 2}, {0, 100, 0}};
    for (const auto& c : cases) {
        FloatHandle f(32, 32, 0);
        auto fc = CalibBuilder::floatLayout(1031).sensorType(178);
        ASSERT_EQ(MT_SetCalibParam(f.raw(), fc.data()), 0);
        ASSERT_EQ(sendF(f.raw(), mt_key::kSensorTemp1, c.reading), 0);
        f.get()->autoGainState = c.state;
        ASSERT_EQ(sendF(f.raw(), mt_key::kGain, 0), 0);
        EXPECT_EQ(f.get()->gain, c.gain) << int(c.state) << " " << c.reading;
        EXPECT_EQ(f.get()->autoGainState, c.gain);

        FixedHandle q(32, 32);
        auto qc = CalibBuilder::integerLayout().sensorType(178);
        std::memcpy(q.get()->calibParam, qc.data(), MT_CALIB_SIZE);
        ASSERT_EQ(sendI(q.raw(), mt_key::kSensorTemp1, c.reading), 0);
        q.get()->autoGainState = c.state;
        ASSERT_EQ(sendI(q.raw(), mt_key::kGain, 0), 0);
        EXPECT_EQ(q.get()->gain, c.gain) << int(c.state) << " " << c.reading;
    }
    // Sensor type 178: a nonzero gain changes nothing; other types store it.
    FloatHandle f(32, 32, 0);
    auto fc = CalibBuilder::floatLayout(1031).sensorType(178);
    ASSERT_EQ(MT_SetCalibParam(f.raw(), fc.data()), 0);
    ASSERT_EQ(sendF(f.raw(), mt_key::kGain, 4), 0);
    EXPECT_EQ(getF(f.raw(), mt_key::kGain), 2);
    FloatHandle g(32, 32, 0);
    ASSERT_EQ(sendF(g.raw(), mt_key::kGain, 0), 0);
    EXPECT_EQ(getF(g.raw(), mt_key::kGain), 0);
}

TEST(Keys, ObjectDiameterFlagAndLensIndexAboveFour)
{
    FloatHandle h(32, 32, 0);
    MT_CONFIG_ITEM it{59, 1};
    const uint32_t epoch = h.get()->stateEpoch;
    EXPECT_EQ(MT_SetConfig(h.raw(), &it), 0);
    EXPECT_EQ(h.get()->stateEpoch, epoch + 1);
    EXPECT_EQ(getF(h.raw(), mt_key::kSseApplies), 0);

    using mt_calib::kLrCalibObjDiameter;
    auto calib = CalibBuilder::floatLayout(1031).lensRange(0, 1, kLrCalibObjDiameter, 1.0f).lensRange(
        2, 1, kLrCalibObjDiameter, 1.1920929e-7f).lensRange(4, 4, kLrCalibObjDiameter, 3.0f).byte14157(0xAB);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), calib.data()), 0);
    EXPECT_EQ(getF(h.raw(), mt_key::kCalibByte14157), 0xAB);
    const struct {
        int32_t lens, range, flag;
    } cases[] = {{0, 1, 1}, {0, 0, 0}, {2, 1, 0}, {4, 4, 1}, {5, 1, 1}, {5, 4, 0}, {255, 1, 1}, {1000, 1, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(sendF(h.raw(), mt_key::kLensType, c.lens), 0);
        ASSERT_EQ(sendF(h.raw(), mt_key::kRange, c.range), 0);
        EXPECT_EQ(getF(h.raw(), mt_key::kSseApplies), c.flag) << "lens " << c.lens << " range " << c.range;
    }

    // Fixed point: key 68 reports whether k1 of the lens and range is nonzero.
    FixedHandle q(32, 32);
    auto qc = CalibBuilder::integerLayout().distTempComp(3, 2, 0, 5, 0, 0).distTempComp(0, 2, 1024, 0, 0, 0);
    std::memcpy(q.get()->calibParam, qc.data(), MT_CALIB_SIZE);
    ASSERT_EQ(sendI(q.raw(), mt_key::kLensType, 3), 0);
    ASSERT_EQ(sendI(q.raw(), mt_key::kRange, 2), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kDistTempCompAvailable), 1);
    ASSERT_EQ(sendI(q.raw(), mt_key::kLensType, 0), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kDistTempCompAvailable), 0);
}

TEST(Keys, FrameSizeCannotOutgrowTheCreatedFrame)
{
    FloatHandle f(64, 64, 0);
    FixedHandle q(64, 64);
    struct Step {
        uint32_t key;
        int32_t value, rc;
    };
    const Step steps[] = {
        {46, 64, 0}, {46, 65, -19}, {47, 65, -19}, {47, 32, 0}, {46, 128, 0}, {46, 129, -19},
        {47, 33, -19}, {47, 64, -19}, {46, 32, 0}, {47, 128, 0}, {46, 65536 + 64, -19}, {46, 2147483647, -19},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(sendF(f.raw(), s.key, s.value), s.rc) << "float key " << s.key << " value " << s.value;
        EXPECT_EQ(sendI(q.raw(), s.key, s.value), s.rc) << "fixed key " << s.key << " value " << s.value;
    }
    EXPECT_EQ(getF(f.raw(), mt_key::kWidth), 32);
    EXPECT_EQ(getF(f.raw(), mt_key::kHeight), 128);
    EXPECT_EQ(getI(q.raw(), mt_key::kWidth), 32);
    EXPECT_EQ(getI(q.raw(), mt_key::kHeight), 128);
    // Points are checked against the current frame.
    EXPECT_EQ(sendF(f.raw(), mt_key::kPointY, 127), 0);
    EXPECT_EQ(sendF(f.raw(), mt_key::kPointX, 32), -19);
}

// Every gettable key of a fresh handle, in key order.
template <class GetFn>
std::vector<int32_t> allGets(void* h, const std::vector<uint32_t>& keys, GetFn get)
{
    std::vector<int32_t> out;
    for (uint32_t k : keys) out.push_back(get(h, k));
    return out;
}

struct SetCase {
    uint32_t key;
    int32_t value;     // in range, and unlike the default where the key stores anything
    int32_t reported;  // what the get of the same key then reports
};

// A set writes its own field and nothing else: on a fresh handle each key in
// turn is set, then every get is compared with the fresh handle's.
TEST(FloatKeys, EachSetChangesOnlyItsOwnKey)
{
    const SetCase cases[] = {
        {1, 101, 101}, {2, 102, 102}, {3, 103, 103}, {4, 104, 104}, {5, -12500, -12500}, {6, 45000, 45000},
        {7, 123000, 123000}, {8, 1500, 1500}, {9, 25000, 25000}, {10, 500, 0}, {11, 3, 3}, {12, 4, 4},
        {13, 2, 2}, {14, 0, 0}, {15, 80, 80}, {16, 116, 116}, {17, 1, 1}, {18, 1, 1}, {19, 950, 950},
        {20, 800, 800}, {21, -15000, -15000}, {22, 2, 2}, {23, 10, 10}, {24, 11, 11}, {25, 35000, 35000},
        {26, 900, 900}, {27, 5000, 5000}, {28, 1234, 1234}, {29, 30, 30}, {30, 7, 7}, {33, 1, 1},
        {34, -5000, -5000}, {35, 3, 3}, {36, 1, 1}, {37, 2500, 2500}, {38, 2, 2}, {39, 1, 1},
        {40, -250000, -250000}, {41, -100, -100}, {42, 12000, 12000}, {43, 500, 500}, {44, 2500, 2500},
        {45, 1, 1}, {46, 48, 48}, {47, 40, 40}, {48, 1, 1}, {49, -1500, -1500}, {50, -20000, -20000},
        {51, 1500, 1500}, {52, 1, 1}, {53, 1, 1}, {54, 0, 0}, {55, 1, 1}, {56, 1, 1}, {57, 1, 1}, {58, 1, 1},
        {59, 1, 0}, {60, 1, 1}, {61, 1, 1}, {62, 1, 1},
    };
    std::vector<uint32_t> keys;
    for (uint32_t k = 1; k <= 66; ++k) {
        if (k != 31 && k != 63) keys.push_back(k);
    }
    auto calib = CalibBuilder::floatLayout(1031).sensorTempK(0.5f).sensorTempB(-10.0f).byte14157(5);
    FloatHandle fresh(64, 48, 0);
    ASSERT_EQ(MT_SetCalibParam(fresh.raw(), calib.data()), 0);
    const auto base = allGets(fresh.raw(), keys, getF);
    for (const auto& c : cases) {
        FloatHandle h(64, 48, 0);
        ASSERT_EQ(MT_SetCalibParam(h.raw(), calib.data()), 0);
        ASSERT_EQ(sendF(h.raw(), c.key, c.value), 0) << "key " << c.key;
        const auto now = allGets(h.raw(), keys, getF);
        for (size_t i = 0; i < keys.size(); ++i) {
            const int32_t want = keys[i] == c.key ? c.reported : base[i];
            EXPECT_EQ(now[i], want) << "after key " << c.key << ": get " << keys[i];
        }
    }
}

TEST(FixedKeys, EachSetChangesOnlyItsOwnKey)
{
    // sensorTempK 2, sensorTempB 100 (integer layout).
    const SetCase cases[] = {
        {1, 101, 201}, {2, 102, 202}, {3, 103, 203}, {4, 104, 204},
        {5, 163840, 1000000},      // 20 degC: 1000 in 1/50 degC
        {6, 409600, 5000000},      // 50 %
        {7, 40960, 500000000},     // 5 m: 500 cm
        {8, 1500, 1500000}, {9, 25000, 25000000}, {11, 3, 3}, {12, 4, 4}, {13, 2, 2}, {14, 0, 0},
        {15, 80, 80}, {16, 51, 25}, {17, 1, 1}, {18, 1, 1},
        {19, 4096, 500000},        // 500 per mille
        {20, 6554, 800000},        // t = 8000: 800 per mille
        {21, -122880, -14999000},  // -15 degC: (-150000 + 5) / 10 truncates to -14999 m degC
        {22, 2, 2}, {23, 10, 10}, {24, 11, 11}, {25, 2000, 2000}, {26, 900, 900}, {27, 5000, 5000},
        {28, 1234, 1234}, {29, 30, 30}, {30, 7, 7},
        {34, -40960, -4999000},    // -5 degC
        {35, 3, 3}, {36, 1, 1}, {37, 2500, 2500000}, {38, 2, 2}, {45, 1, 1}, {46, 48, 48}, {47, 40, 40},
        {48, 1, 1}, {49, -1500, -1500}, {50, -20000, -20000}, {51, 1500, 1500}, {52, 1, 1}, {67, 0, 0},
        {68, 1, 0},
    };
    std::vector<uint32_t> keys;
    for (uint32_t k = 1; k <= 68; ++k) {
        const bool none = k == 10 || k == 31 || k == 33 || (k >= 39 && k <= 44) || (k >= 53 && k <= 66);
        if (!none) keys.push_back(k);
    }
    auto calib = CalibBuilder::integerLayout().raw<int32_t>(mt_calib::kIntSensorTempK, 2).raw<int32_t>(
        mt_calib::kIntSensorTempB, 100);
    FixedHandle fresh(64, 48);
    std::memcpy(fresh.get()->calibParam, calib.data(), MT_CALIB_SIZE);
    const auto base = allGets(fresh.raw(), keys, getI);
    for (const auto& c : cases) {
        FixedHandle h(64, 48);
        std::memcpy(h.get()->calibParam, calib.data(), MT_CALIB_SIZE);
        ASSERT_EQ(sendI(h.raw(), c.key, c.value), 0) << "key " << c.key;
        const auto now = allGets(h.raw(), keys, getI);
        for (size_t i = 0; i < keys.size(); ++i) {
            const int32_t want = keys[i] == c.key ? c.reported : base[i];
            EXPECT_EQ(now[i], want) << "after key " << c.key << ": get " << keys[i];
        }
    }
}

// The check is the only range test: a set applies whatever it is given.
TEST(Keys, SetStoresUncheckedValues)
{
    FloatHandle f(32, 32, 0);
    FixedHandle q(32, 32);
    const KeyValue unchecked[] = {{35, 200}, {12, 9}, {30, 0}, {22, 7}};
    for (const auto& u : unchecked) {
        MT_CONFIG_ITEM it{u.key, u.value};
        EXPECT_EQ(MT_CheckConfig(f.raw(), &it), -19) << u.key;
        EXPECT_EQ(MT_SetConfig(f.raw(), &it), 0) << u.key;
        EXPECT_EQ(getF(f.raw(), u.key), u.value) << u.key;
        EXPECT_EQ(MTI_CheckConfig(q.raw(), &it), -19) << u.key;
        EXPECT_EQ(MTI_SetConfig(q.raw(), &it), 0) << u.key;
        EXPECT_EQ(getI(q.raw(), u.key), u.value) << u.key;
    }
    MT_CONFIG_ITEM lens{13, 9};
    EXPECT_EQ(MTI_CheckConfig(q.raw(), &lens), -19);
    EXPECT_EQ(MTI_SetConfig(q.raw(), &lens), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kLensType), 9);
}

TEST(FixedKeys, SensorFiveReport)
{
    FixedHandle q(32, 32);
    // No slope: reported as 0.
    ASSERT_EQ(sendI(q.raw(), mt_key::kSensorTemp5, 77), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kSensorTemp5), 0);
    auto qc = CalibBuilder::integerLayout().raw<int32_t>(mt_calib::kIntSensorTempK, 2).raw<int32_t>(
        mt_calib::kIntSensorTempB, 100);
    std::memcpy(q.get()->calibParam, qc.data(), MT_CALIB_SIZE);
    const struct {
        int32_t value, stored, reported;
    } cases[] = {{51, 151, 25}, {-51, 49, -24}, {16383, 16483, 8191}, {-8192, -8092, -4095}};
    for (const auto& c : cases) {
        ASSERT_EQ(sendI(q.raw(), mt_key::kSensorTemp5, c.value), 0);
        EXPECT_EQ(q.get()->sensorTemp5, c.stored);
        EXPECT_EQ(getI(q.raw(), mt_key::kSensorTemp5), c.reported) << c.value;
    }
    // A slope of -1 with the smallest difference does not trap.
    mt_calib::write<int32_t>(q.get()->calibParam, mt_calib::kIntSensorTempK, -1);
    mt_calib::write<int32_t>(q.get()->calibParam, mt_calib::kIntSensorTempB, 0);
    q.get()->sensorTemp5 = INT32_MIN;
    EXPECT_EQ(getI(q.raw(), mt_key::kSensorTemp5), INT32_MIN);
}

TEST(Keys, StateEpochMovesWithEverySuccessfulSet)
{
    FloatHandle f(32, 32, 0);
    FixedHandle q(32, 32);
    MT_CONFIG_ITEM ok{12, 1};
    MT_CONFIG_ITEM bad{63, 1};
    uint32_t e = f.get()->stateEpoch;
    EXPECT_EQ(MT_CheckConfig(f.raw(), &ok), 0);
    EXPECT_EQ(f.get()->stateEpoch, e);
    EXPECT_EQ(MT_SetConfig(f.raw(), &ok), 0);
    EXPECT_EQ(f.get()->stateEpoch, e + 1);
    EXPECT_EQ(MT_SetConfig(f.raw(), &bad), -18);
    EXPECT_EQ(f.get()->stateEpoch, e + 1);
    auto calib = CalibBuilder::floatLayout(1031);
    ASSERT_EQ(MT_SetCalibParam(f.raw(), calib.data()), 0);
    EXPECT_EQ(f.get()->stateEpoch, e + 2);
    e = q.get()->stateEpoch;
    EXPECT_EQ(MTI_SetConfig(q.raw(), &ok), 0);
    EXPECT_EQ(MTI_SetConfig(q.raw(), &bad), -18);
    EXPECT_EQ(q.get()->stateEpoch, e + 1);
}

}  // namespace
