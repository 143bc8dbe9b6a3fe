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

using namespace mt_key;

// One row of key and value. The defaults tables read the value as the expected report, while
// SetStoresUncheckedValues uses it as the input to send.
struct KeyValue {
    uint32_t key;
    int32_t value;
};

using CheckFn = int32_t (*)(void*, const MT_CONFIG_ITEM*);
using GetFn = int32_t (*)(MT_CONFIG_ITEM*, void*);

// Reads one key through the given get function. It uses EXPECT rather than ASSERT because the
// function returns a value, and gtest's ASSERT macros return without one.
int32_t getWith(GetFn get, void* h, uint32_t key)
{
    // The seed 12345 appears in no expected table, so a get that returned 0 without writing the
    // value would show up as a mismatch.
    MT_CONFIG_ITEM it{key, 12345};
    EXPECT_EQ(get(&it, h), 0) << "get " << key;
    return it.value;
}

// Check, then set when the check passed; returns the check's result.
int32_t sendWith(CheckFn check, CheckFn set, void* h, uint32_t key, int32_t value)
{
    MT_CONFIG_ITEM it{key, value};
    const int32_t rc = check(h, &it);
    // A refused value must not reach the set, because the set itself applies whatever it is given.
    // A set that fails after a passed check is recorded as a test failure, but the caller still
    // receives the check's 0.
    if (rc == 0) {
        EXPECT_EQ(set(h, &it), 0) << "set " << key;
    }
    return rc;
}

// The four wrappers bind a variant's functions to the helpers above. Note the argument order:
// check and set take the handle first, get takes the item first, hence the two function types.
int32_t getF(void* h, uint32_t key) { return getWith(MT_GetConfig, h, key); }
int32_t getI(void* h, uint32_t key) { return getWith(MTI_GetConfig, h, key); }
int32_t sendF(void* h, uint32_t key, int32_t value) { return sendWith(MT_CheckConfig, MT_SetConfig, h, key, value); }
int32_t sendI(void* h, uint32_t key, int32_t value) { return sendWith(MTI_CheckConfig, MTI_SetConfig, h, key, value); }

// One call of the check with its expected result: 0 for an accepted value, -19 for one out of
// range. An unknown key would give -18 instead.
struct RangeCase {
    uint32_t key;
    int32_t value;
    int32_t rc;
};

// One set that must pass the check. Value and report differ where the report uses another unit or
// where the key stores nothing, as with kSseApplies: 1 is accepted and 0 is still reported.
struct SetCase {
    uint32_t key;
    int32_t value;     // in range, and unlike the default where the key stores anything
    int32_t reported;  // what the get of the same key then reports
};

// Every gettable key of a fresh handle, in key order.
template <class GetFn>
std::vector<int32_t> allGets(void* h, const std::vector<uint32_t>& keys, GetFn get)
{
    // The result runs parallel to keys, so two calls with the same key list can be compared index
    // by index.
    std::vector<int32_t> out;
    for (uint32_t k : keys) out.push_back(get(h, k));
    return out;
}

// Each variant: its handle, how a calibration block is installed, its calls,
// the keys it answers, and its tables of defaults, range bounds and sets.
struct FloatVariant {
    using Handle = FloatHandle;
    static int32_t check(void* h, const MT_CONFIG_ITEM* it) { return MT_CheckConfig(h, it); }
    static int32_t send(void* h, uint32_t key, int32_t value) { return sendF(h, key, value); }
    static int32_t get(void* h, uint32_t key) { return getF(h, key); }
    // The ASSERT returns from this function alone; the calling test goes on after a failed
    // install, with the failure recorded.
    static void install(Handle& h, const CalibBuilder& b) { ASSERT_EQ(MT_SetCalibParam(h.raw(), b.data()), 0); }
    // Every key from 1 to 66 but 31 and 63 reports.
    static std::vector<uint32_t> gettableKeys()
    {
        std::vector<uint32_t> keys;
        // The skipped keys have to stay out: getWith expects a return of 0, and the get answers
        // -18 for them.
        for (uint32_t k = 1; k <= kLastFloatGetKey; ++k) {
            if (k != kUnused31 && k != 63) keys.push_back(k);
        }
        return keys;
    }
    // The sensor slope must not be zero here. With a zero slope the sensor keys report INT32_MIN
    // whatever was set, so a set could not be seen. With 0.5 and -10 a reading of 101 becomes 40.5
    // and converts back to 101.
    static CalibBuilder setBlock()
    {
        return CalibBuilder::floatLayout(1031).sensorTempK(0.5f).sensorTempB(-10.0f).byte14157(5);
    }

    // These values belong to a 32 by 32 handle with its default calibration block. kSensorTemp1
    // reports INT32_MIN because that block's slope is zero and the conversion back has no result.
    // kWidth and kHeight repeat the size given at creation.
    static constexpr KeyValue kDefaults[] = {
        {kSensorTemp1, INT32_MIN}, {kAtmTemp, 20000}, {kHumidity, 60000}, {kDistance, 10000}, {kAltitude, 30},
        {kVisibility, 10000000}, {kZeroSetDiffGray, 0}, {kGain, 2}, {kRange, 0}, {kLensType, 0},
        {kTempParamPrimary, 1}, {kSensorType, 32}, {kFrameFlag1, 0}, {kEmiss, 970}, {kOptTrnsmit, 1000},
        {kOptTemp, 20000}, {kBaseGrayMode, 0}, {kPointX, 16}, {kPointY, 16}, {kRefTargetTemp, 40000},
        {kRefTargetEmiss, 970}, {kRefTargetDistance, 2000}, {kRefTargetGray, 0}, {kFrameRate, 0},
        {kCfgParam30, 1}, {kGainLevel, 0}, {kCfgParam33, 0}, {kRefTemp, 20000}, {kDebugLevel, 6},
        {kCavOptTempFlag, 0}, {kCavOptTempOffset, 0}, {kCfgParam38, 1}, {kCfgParam40, 0}, {kCfgParam41, 844},
        {kCfgParam42, 35000}, {kCfgParam43, 0}, {kCfgParam44, 1000}, {kPDtCompFlag, 0}, {kWidth, 32},
        {kHeight, 32}, {kCfgParam49, 0}, {kCfgParam50, 25000}, {kCfgParam51, 0}, {kCfgParam54, 1},
        {kSseCompFlag, 0}, {kSseApplies, 0}, {kHighTempCalibFlag, 0}, {kIntTempInputFlag, 0},
        {kThermalShockStartFlag, 0}, {kThermalShockDiffGray, 0}, {kCalibByte14157, 0},
    };
    // Most rows come in pairs, the last accepted value and the first refused one. The point rows
    // depend on the 64 by 48 frame that RangeBounds creates: x passes up to 63 and y up to 47.
    // kRefTemp is bounded below but takes even the largest 32-bit value.
    static constexpr RangeCase kRanges[] = {
        {kAtmTemp, -273000, 0}, {kAtmTemp, 100000, 0}, {kAtmTemp, -273001, -19}, {kAtmTemp, 100001, -19},
        {kRefTemp, -273000, 0}, {kRefTemp, -273001, -19}, {kRefTemp, 2147483647, 0}, {kPointX, 63, 0},
        {kPointX, 64, -19}, {kPointX, -1, -19}, {kPointY, 47, 0}, {kPointY, 48, -19}, {kLensType, 5, 0},
        {kLensType, 2147483647, 0}, {kLensType, -1, -19}, {kEmiss, 5, 0}, {kEmiss, 4, -19}, {kEmiss, 1000, 0},
        {kEmiss, 1001, -19}, {kOptTrnsmit, 9, -19}, {kOptTemp, -40000, 0}, {kOptTemp, 250001, -19},
        {kRefTargetTemp, 60000, 0}, {kRefTargetDistance, 10001, -19}, {kSensorType, 15, -19},
        {kSensorType, 178, 0}, {kSensorType, 179, -19}, {kDebugLevel, 6, 0}, {kDebugLevel, 7, -19},
        {kDebugLevel, 0, 0}, {kCfgParam30, 0, -19}, {kCfgParam30, 256, 0}, {kFrameRate, -1, -19},
        {kCfgParam41, -8192, 0}, {kCfgParam41, 16384, -19}, {kSensorTemp1, -8192, 0},
        {kSensorTemp1, -8193, -19}, {kSensorTemp1, 16383, 0}, {kSensorTemp1, 16384, -19}, {kWidth, 31, -19},
        {kHeight, 31, -19}, {kSseApplies, 1, 0}, {kSseApplies, 2, -19}, {kZeroSetDiffGray, 16383, 0},
        {kZeroSetDiffGray, 16384, -19},
    };
    // Each accepted value must leave the other keys' reports alone. kZeroSetDiffGray and
    // kSseApplies pass the check but report 0 afterwards. The sizes 48 and 40 must fit the 64 by
    // 48 frame of the handle, and kTempParamPrimary is set to 0 because its default is 1.
    static constexpr SetCase kSets[] = {
        {kSensorTemp1, 101, 101}, {kSensorTemp2, 102, 102}, {kCavityTemp, 103, 103}, {kSensorTemp4, 104, 104},
        {kAtmTemp, -12500, -12500}, {kHumidity, 45000, 45000}, {kDistance, 123000, 123000},
        {kAltitude, 1500, 1500}, {kVisibility, 25000, 25000}, {kZeroSetDiffGray, 500, 0}, {kGain, 3, 3},
        {kRange, 4, 4}, {kLensType, 2, 2}, {kTempParamPrimary, 0, 0}, {kSensorType, 80, 80},
        {kSensorTemp5, 116, 116}, {kFrameFlag1, 1, 1}, {kFrameFlag2, 1, 1}, {kEmiss, 950, 950},
        {kOptTrnsmit, 800, 800}, {kOptTemp, -15000, -15000}, {kBaseGrayMode, 2, 2}, {kPointX, 10, 10},
        {kPointY, 11, 11}, {kRefTargetTemp, 35000, 35000}, {kRefTargetEmiss, 900, 900},
        {kRefTargetDistance, 5000, 5000}, {kRefTargetGray, 1234, 1234}, {kFrameRate, 30, 30},
        {kCfgParam30, 7, 7}, {kCfgParam33, 1, 1}, {kRefTemp, -5000, -5000}, {kDebugLevel, 3, 3},
        {kCavOptTempFlag, 1, 1}, {kCavOptTempOffset, 2500, 2500}, {kCfgParam38, 2, 2}, {kCfgParam39, 1, 1},
        {kCfgParam40, -250000, -250000}, {kCfgParam41, -100, -100}, {kCfgParam42, 12000, 12000},
        {kCfgParam43, 500, 500}, {kCfgParam44, 2500, 2500}, {kPDtCompFlag, 1, 1}, {kWidth, 48, 48},
        {kHeight, 40, 40}, {kCfgParam48, 1, 1}, {kCfgParam49, -1500, -1500}, {kCfgParam50, -20000, -20000},
        {kCfgParam51, 1500, 1500}, {kCfgParam52, 1, 1}, {kCfgParam53, 1, 1}, {kCfgParam54, 0, 0},
        {kSseCompFlag, 1, 1}, {kIveCCLFlag, 1, 1}, {kFsMapFlag, 1, 1}, {kLivBodyFlag, 1, 1},
        {kSseApplies, 1, 0}, {kHighTempCalibFlag, 1, 1}, {kIntTempInputFlag, 1, 1}, {kTempParamSecondary, 1, 1},
    };
};

// Offers the same member names as FloatVariant, since the typed tests reach both through
// TypeParam. A member added to one for use in a typed test is needed in the other as well.
struct FixedVariant {
    using Handle = FixedHandle;
    static int32_t check(void* h, const MT_CONFIG_ITEM* it) { return MTI_CheckConfig(h, it); }
    static int32_t send(void* h, uint32_t key, int32_t value) { return sendI(h, key, value); }
    static int32_t get(void* h, uint32_t key) { return getI(h, key); }
    // As the fixed-point adapter installs it.
    static void install(Handle& h, const CalibBuilder& b) { std::memcpy(h.get()->calibParam, b.data(), MT_CALIB_SIZE); }
    // Keys 1 to 68 less those only the float variant knows (10, 33, 39 to 44,
    // 53 to 66) and 31.
    static std::vector<uint32_t> gettableKeys()
    {
        std::vector<uint32_t> keys;
        for (uint32_t k = 1; k <= kLastFixedKey; ++k) {
            // The two ranges rely on the numeric order of the key constants. A key the fixed
            // variant does not know must be filtered out here, or its get would answer -18 and
            // fail in getWith.
            const bool none = k == kZeroSetDiffGray || k == kUnused31 || k == kCfgParam33 ||
                              (k >= kCfgParam39 && k <= kCfgParam44) || (k >= kCfgParam53 && k <= kCalibByte14157);
            if (!none) keys.push_back(k);
        }
        return keys;
    }
    // sensorTempK 2, sensorTempB 100 (integer layout).
    static CalibBuilder setBlock()
    {
        // The set of a sensor key adds the offset to the reading, so 101 is reported as 201. Key
        // kSensorTemp5 is converted back on the get, which also needs the slope: 51 is stored as
        // 151 and reported as (151 - 100) / 2 = 25.
        return CalibBuilder::integerLayout()
            .raw<int32_t>(mt_calib::kIntSensorTempK, 2)
            .raw<int32_t>(mt_calib::kIntSensorTempB, 100);
    }

    // Several reports are the stored integer times a scale. The air temperature of 20 degC is
    // stored as 1000 (1/50 degC) and reported as 1000000; the distance of 1000 cm is reported
    // times 1000000, and the emissivity of 970 per mille times 1000.
    static constexpr KeyValue kDefaults[] = {
        {kSensorTemp1, 1250}, {kCavityTemp, 1250}, {kAtmTemp, 1000000}, {kHumidity, 6000000},
        {kDistance, 1000000000}, {kAltitude, 30000}, {kVisibility, 10000000}, {kGain, 2}, {kLensType, 0},
        {kSensorType, 32}, {kSensorTemp5, 0}, {kEmiss, 970000}, {kOptTrnsmit, 1000000}, {kOptTemp, 20000000},
        {kPointX, 16}, {kRefTargetTemp, 2560}, {kRefTargetEmiss, 970}, {kRefTargetDistance, 2000},
        {kCfgParam30, 1}, {kGainLevel, 0}, {kRefTemp, 20000000}, {kDebugLevel, 6}, {kCfgParam38, 1},
        {kWidth, 32}, {kCfgParam50, 25000}, {kDistTempCompFlag, 1}, {kDistTempCompAvailable, 0},
    };
    // Several inputs are Q13, where 8192 stands for one unit: -2236416 is -273 degC, 819200 is 100
    // degC and 655360 is 80 degC. Some limits differ from the float variant: the lens index stops
    // at 4, and debug level 0 is refused.
    static constexpr RangeCase kRanges[] = {
        {kAtmTemp, -2236416, 0}, {kAtmTemp, 819200, 0}, {kAtmTemp, -2236417, -19}, {kAtmTemp, 819201, -19},
        {kLensType, 4, 0}, {kLensType, 5, -19}, {kEmiss, 0, 0}, {kEmiss, 8192, 0}, {kEmiss, 8193, -19},
        {kOptTemp, 655360, 0}, {kOptTemp, 655361, -19}, {kRefTargetTemp, 1919, -19}, {kRefTargetTemp, 3200, 0},
        {kRefTargetEmiss, 9, -19}, {kDebugLevel, 0, -19}, {kDebugLevel, 1, 0}, {kCfgParam49, -25344, 0},
        {kCfgParam49, -25345, -19}, {kCfgParam51, 25345, -19}, {kPointX, 63, 0}, {kPointX, 64, -19},
        {kDistTempCompFlag, 1, 0}, {kDistTempCompAvailable, 2, -19}, {kDistance, 819200000, 0},
        {kDistance, 819200001, -19},
    };
    // Input, stored value and report can each have their own unit, so the report is worked out in
    // two steps. For kDistance, 40960 / 8192 = 5 m is stored as 500 cm and reported as 500 x
    // 1000000. kDistTempCompFlag is set to 0 because its default is 1, and kDistTempCompAvailable
    // ignores the 1 it is sent.
    static constexpr SetCase kSets[] = {
        {kSensorTemp1, 101, 201}, {kSensorTemp2, 102, 202}, {kCavityTemp, 103, 203}, {kSensorTemp4, 104, 204},
        {kAtmTemp, 163840, 1000000},      // 20 degC: 1000 in 1/50 degC
        {kHumidity, 409600, 5000000},      // 50 %
        {kDistance, 40960, 500000000},     // 5 m: 500 cm
        {kAltitude, 1500, 1500000}, {kVisibility, 25000, 25000000}, {kGain, 3, 3}, {kRange, 4, 4},
        {kLensType, 2, 2}, {kTempParamPrimary, 0, 0},
        {kSensorType, 80, 80}, {kSensorTemp5, 51, 25}, {kFrameFlag1, 1, 1}, {kFrameFlag2, 1, 1},
        {kEmiss, 4096, 500000},        // 500 per mille
        {kOptTrnsmit, 6554, 800000},        // t = 8000: 800 per mille
        {kOptTemp, -122880, -14999000},  // -15 degC: (-150000 + 5) / 10 truncates to -14999 m degC
        {kBaseGrayMode, 2, 2}, {kPointX, 10, 10}, {kPointY, 11, 11}, {kRefTargetTemp, 2000, 2000},
        {kRefTargetEmiss, 900, 900}, {kRefTargetDistance, 5000, 5000},
        {kRefTargetGray, 1234, 1234}, {kFrameRate, 30, 30}, {kCfgParam30, 7, 7},
        {kRefTemp, -40960, -4999000},    // -5 degC
        {kDebugLevel, 3, 3}, {kCavOptTempFlag, 1, 1}, {kCavOptTempOffset, 2500, 2500000}, {kCfgParam38, 2, 2},
        {kPDtCompFlag, 1, 1}, {kWidth, 48, 48}, {kHeight, 40, 40},
        {kCfgParam48, 1, 1}, {kCfgParam49, -1500, -1500}, {kCfgParam50, -20000, -20000},
        {kCfgParam51, 1500, 1500}, {kCfgParam52, 1, 1}, {kDistTempCompFlag, 0, 0},
        {kDistTempCompAvailable, 1, 0},
    };
};

// Holds no state; it exists to carry the type list. The tests create their own handles, so nothing
// passes from one to the next.
template <class Variant>
class VariantKeys : public ::testing::Test {};
using Variants = ::testing::Types<FloatVariant, FixedVariant>;
// Has to stand before the first TYPED_TEST of the suite. Each of those tests is then run once per
// variant.
TYPED_TEST_SUITE(VariantKeys, Variants);

TYPED_TEST(VariantKeys, DefaultsReadBack)
{
    typename TypeParam::Handle h(32, 32);
    // EXPECT keeps the loop going, so one wrong default does not hide the others.
    for (const auto& e : TypeParam::kDefaults) EXPECT_EQ(TypeParam::get(h.raw(), e.key), e.value) << "key " << e.key;
}

TYPED_TEST(VariantKeys, RangeBounds)
{
    // Width and height differ on purpose for the point rows: y = 48 must be refused although x =
    // 48 would lie inside the frame.
    typename TypeParam::Handle h(64, 48);
    for (const auto& c : TypeParam::kRanges) {
        // The rows can share one handle because they are checked and not set; an accepted
        // kSensorType or kPointX therefore cannot influence a later row.
        MT_CONFIG_ITEM it{c.key, c.value};
        EXPECT_EQ(TypeParam::check(h.raw(), &it), c.rc) << "key " << c.key << " value " << c.value;
    }
}

// A set writes its own field and nothing else: on a fresh handle each key in
// turn is set, then every get is compared with the fresh handle's.
TYPED_TEST(VariantKeys, EachSetChangesOnlyItsOwnKey)
{
    using V = TypeParam;
    // The same list serves the baseline and the later readings, which keeps base[i], now[i] and
    // keys[i] about the same key.
    const std::vector<uint32_t> keys = V::gettableKeys();
    const CalibBuilder calib = V::setBlock();
    typename V::Handle fresh(64, 48);
    V::install(fresh, calib);
    // The baseline is taken after the calibration is installed, since the block itself changes
    // reports such as those of the sensor keys.
    const auto base = allGets(fresh.raw(), keys, V::get);
    for (const auto& c : V::kSets) {
        // A new handle per row keeps an earlier set from showing up as a side effect of a later
        // one. It needs the same size and block as the baseline handle, or unrelated keys would
        // differ.
        typename V::Handle h(64, 48);
        V::install(h, calib);
        ASSERT_EQ(V::send(h.raw(), c.key, c.value), 0) << "key " << c.key;
        const auto now = allGets(h.raw(), keys, V::get);
        for (size_t i = 0; i < keys.size(); ++i) {
            // The key just set must give the table's report and the others their baseline. After
            // kRange is set to 4, for example, kRange must read 4 while kSseApplies must still
            // read as before, although it depends on lens and range.
            const int32_t want = keys[i] == c.key ? c.reported : base[i];
            EXPECT_EQ(now[i], want) << "after key " << c.key << ": get " << keys[i];
        }
    }
}

// Separates the refusal codes: -18 for a key the call does not serve and -21 for a null handle or
// item. The -19 of an out-of-range value must not appear here.
TEST(Keys, UnknownKeysAndNulls)
{
    FloatHandle f(32, 32, 0);
    FixedHandle q(32, 32);
    MT_CONFIG_ITEM it{};
    // Keys the float variant does not set (unknown, report-only or the fixed
    // variant's), keys it does not report, and keys the fixed variant knows
    // not at all (the float variant's own among them).
    const uint32_t floatUnset[] = {0, kUnused31, 63, kThermalShockStartFlag, kThermalShockDiffGray,
                                   kCalibByte14157, kDistTempCompFlag, 1000};
    const uint32_t floatUnreported[] = {0, kUnused31, 63, kDistTempCompFlag, kDistTempCompAvailable};
    const uint32_t fixedUnknown[] = {0, kZeroSetDiffGray, kUnused31, kCfgParam33, kCfgParam39, kCfgParam44, kCfgParam53,
                                     kSseCompFlag, kCalibByte14157, 69};
    for (uint32_t key : floatUnset) {
        // The braces reset both fields, so a value left by an earlier call cannot leak into the
        // next key.
        it = {key, 0};
        EXPECT_EQ(MT_CheckConfig(f.raw(), &it), -18) << key;
        EXPECT_EQ(MT_SetConfig(f.raw(), &it), -18) << key;
    }
    for (uint32_t key : floatUnreported) {
        it = {key, 0};
        EXPECT_EQ(MT_GetConfig(&it, f.raw()), -18) << key;
    }
    // These keys must be refused by all three fixed calls, whereas the float lists are separate
    // for setting and reading because some float keys can be read but not set.
    for (uint32_t key : fixedUnknown) {
        it = {key, 0};
        EXPECT_EQ(MTI_CheckConfig(q.raw(), &it), -18) << key;
        EXPECT_EQ(MTI_SetConfig(q.raw(), &it), -18) << key;
        EXPECT_EQ(MTI_GetConfig(&it, q.raw()), -18) << key;
    }
    // Key 32 is report-only.
    it = {kGainLevel, 0};
    EXPECT_EQ(MT_CheckConfig(f.raw(), &it), -18);
    EXPECT_EQ(MT_SetConfig(f.raw(), &it), -18);
    EXPECT_EQ(MTI_CheckConfig(q.raw(), &it), -18);
    EXPECT_EQ(MTI_SetConfig(q.raw(), &it), -18);
    // No key sets the gain level, so the field is written directly to give the get something other
    // than the default 0.
    f.get()->nGainLevel = 3;
    EXPECT_EQ(getF(f.raw(), mt_key::kGainLevel), 3);

    // The item still holds kGainLevel, which check and set refuse with -18 on a valid handle.
    // Getting -21 here therefore shows that the null test comes before the key lookup.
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


// Compares the stored fields rather than the reports, because the get scales them again. Negative
// temperatures end one step nearer zero: -8192 is -1 degC, or -50 in 1/50 degC, and is stored as
// -49.
TEST(FixedKeys, Q13Conversions)
{
    FixedHandle h(32, 32);
    // Stored units by key: air temperature in 1/50 degC, emissivity per mille, humidity in
    // percent, distance in cm, and the optics and reference temperatures in 1/1000 degC. So 16384
    // as a distance is 2 m, stored as 200.
    const struct {
        uint32_t key;
        int32_t value;
        int32_t stored;
    } cases[] = {
        {kAtmTemp, -8192, -49}, {kAtmTemp, 163840, 1000}, {kAtmTemp, -2236416, -13649}, {kAtmTemp, 819200, 5000},
        {kEmiss, 8192, 1000}, {kEmiss, 4096, 500}, {kHumidity, 819200, 100}, {kDistance, 16384, 200},
        // (t + 5) / 10 truncates toward zero: -399995 / 10 is -39999.
        {kOptTemp, -327680, -39999}, {kOptTemp, 655360, 80000}, {kRefTemp, -8192, -999}, {kRefTemp, 8192, 1000},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sendI(h.raw(), c.key, c.value), 0) << c.key;
        const MTI_HANDLE* q = h.get();
        int32_t stored = 0;
        // There is no default branch: a row with a key not listed here compares its expected value
        // with the initial 0, so a new key needs its own case.
        switch (c.key) {
            case kAtmTemp: stored = q->envParam.atmTemp; break;
            case kHumidity: stored = q->envParam.humidity; break;
            case kDistance: stored = static_cast<int32_t>(q->envParam.distance); break;
            case kEmiss: stored = q->emiss; break;
            case kOptTemp: stored = q->curOptTemp; break;
            case kRefTemp: stored = q->refTemp; break;
        }
        EXPECT_EQ(stored, c.stored) << "key " << c.key << " value " << c.value;
    }
    ASSERT_EQ(sendI(h.raw(), mt_key::kAtmTemp, 163840), 0);
    EXPECT_EQ(getI(h.raw(), mt_key::kAtmTemp), 1000000);
    // Relies on the distance row of the table above, which left 200 cm in the handle: 200 x
    // 1000000.
    EXPECT_EQ(getI(h.raw(), mt_key::kDistance), 200000000);
    // 2148 cm times 1000000 does not fit 32 bits: held at the largest value.
    ASSERT_EQ(sendI(h.raw(), mt_key::kDistance, 176046), 0);  // 21.49 m
    // 176046 / 8192 is 21.49 m, stored as 2149 cm. Scaled by 1000000 that is 2149000000, just
    // above the largest 32-bit value; 2147 cm would still fit.
    EXPECT_EQ(h.get()->envParam.distance, 2149u);
    EXPECT_EQ(getI(h.raw(), mt_key::kDistance), 2147483647);
    ASSERT_EQ(sendI(h.raw(), mt_key::kCfgParam49, -25344), 0);
    EXPECT_EQ(getI(h.raw(), mt_key::kCfgParam49), -25344);
}

// Float fields hold plain units while the keys carry scaled integers: humidity 100000 is the
// fraction 1.0, and air temperature is in 1/1000 degC.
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
    // 0.99999 has no exact binary form, so this checks that the way through the float field and
    // back does not lose a unit.
    EXPECT_EQ(getF(h.raw(), mt_key::kHumidity), 99999);
    ASSERT_EQ(sendF(h.raw(), mt_key::kDistance, 2000), 0);
    EXPECT_EQ(h.get()->envParam.distance, 0.002f);
    EXPECT_EQ(getF(h.raw(), mt_key::kDistance), 2000);
    ASSERT_EQ(sendF(h.raw(), mt_key::kAtmTemp, -12500), 0);
    EXPECT_FLOAT_EQ(h.get()->envParam.atmTemp, -12.5f);
    // Setting the air temperature must also refresh the derived cavity difference: 25 - (-12.5) =
    // 37.5.
    EXPECT_FLOAT_EQ(h.get()->cavAtmDiff, 37.5f);  // cavity 25 degC
    EXPECT_EQ(getF(h.raw(), mt_key::kAtmTemp), -12500);
    ASSERT_EQ(sendF(h.raw(), mt_key::kCfgParam41, -8192), 0);
    EXPECT_EQ(getF(h.raw(), mt_key::kCfgParam41), -8192);
    ASSERT_EQ(sendF(h.raw(), mt_key::kCfgParam40, -1000000), 0);
    EXPECT_EQ(getF(h.raw(), mt_key::kCfgParam40), -1000000);
}

// A reading is stored as reading x slope + offset, and the get inverts this, adds 0.5 and
// truncates. Both directions depend on the calibration block installed at that moment.
TEST(FloatKeys, SensorTemperatureConversions)
{
    FloatHandle h(32, 32, 0);
    // The default block has a zero slope: the inverse conversion has no value.
    EXPECT_EQ(getF(h.raw(), mt_key::kSensorTemp1), INT32_MIN);
    EXPECT_EQ(getF(h.raw(), mt_key::kSensorTemp5), INT32_MIN);

    auto calib = CalibBuilder::floatLayout(1031).sensorTempK(0.5f).sensorTempB(-10.0f);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), calib.data()), 0);
    // With slope 0.5 and offset -10, 100 is stored as 40 and comes back as 100. For -8192 the
    // inverse is exact, but adding 0.5 and truncating toward zero gives -8191.
    for (uint32_t key : {kSensorTemp1, kSensorTemp2, kCavityTemp, kSensorTemp4, kSensorTemp5}) {
        ASSERT_EQ(sendF(h.raw(), key, 100), 0);
        EXPECT_EQ(getF(h.raw(), key), 100) << key;
        ASSERT_EQ(sendF(h.raw(), key, -8192), 0);
        EXPECT_EQ(getF(h.raw(), key), -8191) << key;  // trunc(-8192 + 0.5)
    }
    ASSERT_EQ(sendF(h.raw(), mt_key::kSensorTemp1, 100), 0);
    EXPECT_EQ(h.get()->sensorTemp1, 40.0f);
    ASSERT_EQ(sendF(h.raw(), mt_key::kAtmTemp, 30000), 0);
    ASSERT_EQ(sendF(h.raw(), mt_key::kCavityTemp, 80), 0);
    // 80 x 0.5 - 10 = 30. The air temperature was set just before, so the next line shows that a
    // cavity set refreshes the difference too.
    EXPECT_EQ(h.get()->curCavTemp, 30.0f);
    EXPECT_EQ(h.get()->cavAtmDiff, h.get()->curCavTemp - h.get()->envParam.atmTemp);

    // Sensor type 178 keeps key 1 as a raw reading.
    auto raw = CalibBuilder::floatLayout(1031).sensorType(178).sensorTempK(0.5f);
    // The slope of 0.5 is there to make a conversion visible: if it were applied, 6500 would not
    // come back as the stored value.
    ASSERT_EQ(MT_SetCalibParam(h.raw(), raw.data()), 0);
    ASSERT_EQ(sendF(h.raw(), mt_key::kSensorTemp1, 6500), 0);
    EXPECT_EQ(h.get()->sensorTemp1, 6500.0f);
    EXPECT_EQ(getF(h.raw(), mt_key::kSensorTemp1), 6500);
}

// For sensor type 48 with exactly this model text, a cavity set ignores the value sent and takes
// over the temperature of sensor one. Sensor one must therefore be set first.
TEST(Keys, CavityFollowsSensorOneOnKorvelArcModelA)
{
    FloatHandle f(32, 32, 0);
    auto fc = CalibBuilder::floatLayout(1031).sensorType(48).modelText("KorvelArcModelA").sensorTempK(1.0f);
    ASSERT_EQ(MT_SetCalibParam(f.raw(), fc.data()), 0);
    ASSERT_EQ(sendF(f.raw(), mt_key::kSensorTemp1, 33), 0);
    ASSERT_EQ(sendF(f.raw(), mt_key::kCavityTemp, 1000), 0);
    EXPECT_EQ(f.get()->curCavTemp, 33.0f);
    // 33 less the default air temperature of 20 degC.
    EXPECT_EQ(f.get()->cavAtmDiff, 13.0f);
    // Another model text converts the value.
    auto other = CalibBuilder::floatLayout(1031).sensorType(48).modelText("KorvelArcModelA2").sensorTempK(1.0f);
    ASSERT_EQ(MT_SetCalibParam(f.raw(), other.data()), 0);
    ASSERT_EQ(sendF(f.raw(), mt_key::kCavityTemp, 1000), 0);
    // The text is one character longer, so the match must be on the whole text and not on a
    // prefix. The value is then converted with slope 1 and stays 1000.
    EXPECT_EQ(f.get()->curCavTemp, 1000.0f);

    FixedHandle q(32, 32);
    auto qc = CalibBuilder::integerLayout().sensorType(48).modelText("KorvelArcModelA").raw<int32_t>(
        mt_calib::kIntSensorTempB, 7);
    std::memcpy(q.get()->calibParam, qc.data(), MT_CALIB_SIZE);
    ASSERT_EQ(sendI(q.raw(), mt_key::kSensorTemp1, 100), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kSensorTemp1), 107);
    ASSERT_EQ(sendI(q.raw(), mt_key::kCavityTemp, 5000), 0);
    // The 5000 sent is dropped in favour of sensor one's 100 + 7 = 107. The difference below uses
    // the default air temperature of 1000, which is 20 degC in 1/50 degC.
    EXPECT_EQ(getI(q.raw(), mt_key::kCavityTemp), 107);
    EXPECT_EQ(q.get()->cavAtmDiff, 107 - 1000);
}

TEST(Keys, AutomaticGainHysteresis)
{
    // From state 2 the gain falls to 1 at 6417 and below; from state 1 it rises to 2 at 6766 and
    // above. Readings from 6418 to 6765 keep the present state, which prevents flipping around one
    // threshold. State 0 goes to 2 at 6766 and stays 0 at the low reading of 100.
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
        // The state is forced after the reading and before the gain key, because sending gain 0 is
        // what triggers the decision from both.
        f.get()->autoGainState = c.state;
        ASSERT_EQ(sendF(f.raw(), mt_key::kGain, 0), 0);
        EXPECT_EQ(f.get()->gain, c.gain) << int(c.state) << " " << c.reading;
        // The chosen gain is also kept as the state, from which the next decision starts.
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
    // With the default sensor type, 0 is an ordinary gain and is stored as such rather than
    // starting the automatic choice.
    ASSERT_EQ(sendF(g.raw(), mt_key::kGain, 0), 0);
    EXPECT_EQ(getF(g.raw(), mt_key::kGain), 0);
}

TEST(Keys, ObjectDiameterFlagAndLensIndexAboveFour)
{
    FloatHandle h(32, 32, 0);
    MT_CONFIG_ITEM it{kSseApplies, 1};
    // The flag is derived, so the set has nothing to store, yet it succeeds and still advances the
    // epoch by one.
    const uint32_t epoch = h.get()->stateEpoch;
    EXPECT_EQ(MT_SetConfig(h.raw(), &it), 0);
    EXPECT_EQ(h.get()->stateEpoch, epoch + 1);
    EXPECT_EQ(getF(h.raw(), mt_key::kSseApplies), 0);

    using mt_calib::kLrCalibObjDiameter;
    // Lens 0 and lens 4 get real diameters at one range each. Lens 2 gets a tiny nonzero one,
    // which must still count as no diameter.
    auto calib = CalibBuilder::floatLayout(1031).lensRange(0, 1, kLrCalibObjDiameter, 1.0f).lensRange(
        2, 1, kLrCalibObjDiameter, 1.1920929e-7f).lensRange(4, 4, kLrCalibObjDiameter, 3.0f).byte14157(0xAB);
    ASSERT_EQ(MT_SetCalibParam(h.raw(), calib.data()), 0);
    EXPECT_EQ(getF(h.raw(), mt_key::kCalibByte14157), 0xAB);
    const struct {
        // Lens indexes above 4 fall back to lens 0: lens 5 gives 1 at range 1, where lens 0 has a
        // diameter, and 0 at range 4, where the diameter belongs to lens 4.
        int32_t lens, range, flag;
    } cases[] = {{0, 1, 1}, {0, 0, 0}, {2, 1, 0}, {4, 4, 1}, {5, 1, 1}, {5, 4, 0}, {255, 1, 1}, {1000, 1, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(sendF(h.raw(), mt_key::kLensType, c.lens), 0);
        ASSERT_EQ(sendF(h.raw(), mt_key::kRange, c.range), 0);
        EXPECT_EQ(getF(h.raw(), mt_key::kSseApplies), c.flag) << "lens " << c.lens << " range " << c.range;
    }

    // Fixed point: key 68 reports whether k1 of the lens and range is nonzero.
    FixedHandle q(32, 32);
    // Lens 3 has only its second coefficient set and lens 0 only its first, 1024. The report of 0
    // for lens 0 shows that the first coefficient does not count.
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
    // The order matters, since accepted steps change the size against which the next are checked.
    // The limit is the created area of 64 x 64 = 4096: after height 32, width 128 gives exactly
    // 4096 and passes, while 129 x 32 = 4128 is refused. Height can grow to 128 only after width
    // has dropped to 32.
    const Step steps[] = {
        {kWidth, 64, 0}, {kWidth, 65, -19}, {kHeight, 65, -19}, {kHeight, 32, 0}, {kWidth, 128, 0},
        {kWidth, 129, -19}, {kHeight, 33, -19}, {kHeight, 64, -19}, {kWidth, 32, 0}, {kHeight, 128, 0},
        {kWidth, 65536 + 64, -19}, {kWidth, 2147483647, -19},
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
    // The frame is now 32 wide and 128 high, so y = 127 is its last row and x = 32 lies just
    // outside, although the handle was created 64 wide.
    EXPECT_EQ(sendF(f.raw(), mt_key::kPointX, 32), -19);
}



// The check is the only range test: a set applies whatever it is given.
TEST(Keys, SetStoresUncheckedValues)
{
    FloatHandle f(32, 32, 0);
    FixedHandle q(32, 32);
    // Each value is refused by both checks but must still be stored and reported. Callers that
    // skip the check get no second barrier from the set.
    const KeyValue unchecked[] = {{kDebugLevel, 200}, {kRange, 9}, {kCfgParam30, 0}, {kBaseGrayMode, 7}};
    for (const auto& u : unchecked) {
        MT_CONFIG_ITEM it{u.key, u.value};
        EXPECT_EQ(MT_CheckConfig(f.raw(), &it), -19) << u.key;
        EXPECT_EQ(MT_SetConfig(f.raw(), &it), 0) << u.key;
        EXPECT_EQ(getF(f.raw(), u.key), u.value) << u.key;
        EXPECT_EQ(MTI_CheckConfig(q.raw(), &it), -19) << u.key;
        EXPECT_EQ(MTI_SetConfig(q.raw(), &it), 0) << u.key;
        EXPECT_EQ(getI(q.raw(), u.key), u.value) << u.key;
    }
    // Lens index 9 is tested apart because the float check accepts it; only the fixed check has an
    // upper bound of 4.
    MT_CONFIG_ITEM lens{kLensType, 9};
    EXPECT_EQ(MTI_CheckConfig(q.raw(), &lens), -19);
    EXPECT_EQ(MTI_SetConfig(q.raw(), &lens), 0);
    EXPECT_EQ(getI(q.raw(), mt_key::kLensType), 9);
}

TEST(FixedKeys, SensorFiveReport)
{
    FixedHandle q(32, 32);
    // No slope: reported as 0.
    ASSERT_EQ(sendI(q.raw(), mt_key::kSensorTemp5, 77), 0);
    // Without a slope the fixed variant reports 0, while the float variant reports INT32_MIN for
    // the same situation.
    EXPECT_EQ(getI(q.raw(), mt_key::kSensorTemp5), 0);
    auto qc = CalibBuilder::integerLayout().raw<int32_t>(mt_calib::kIntSensorTempK, 2).raw<int32_t>(
        mt_calib::kIntSensorTempB, 100);
    std::memcpy(q.get()->calibParam, qc.data(), MT_CALIB_SIZE);
    // The set adds the offset 100, and the get subtracts it and divides by 2. Negative results
    // come out one nearer zero than the truncated quotient: -51 / 2 is -25 and is reported as -24,
    // while 51 gives 25.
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
    // With offset 0 the difference stays INT32_MIN. Divided by -1 it would be 2147483648, which
    // does not fit 32 bits. The field is written directly below because a set would add the offset
    // to a far smaller reading.
    mt_calib::write<int32_t>(q.get()->calibParam, mt_calib::kIntSensorTempB, 0);
    q.get()->sensorTemp5 = INT32_MIN;
    EXPECT_EQ(getI(q.raw(), mt_key::kSensorTemp5), INT32_MIN);
}

TEST(Keys, StateEpochMovesWithEverySuccessfulSet)
{
    FloatHandle f(32, 32, 0);
    FixedHandle q(32, 32);
    MT_CONFIG_ITEM ok{kRange, 1};
    MT_CONFIG_ITEM bad{63, 1};  // no variant knows key 63
    // Epochs are compared with a saved start value, so the test does not depend on what creating
    // the handle leaves in the counter.
    uint32_t e = f.get()->stateEpoch;
    EXPECT_EQ(MT_CheckConfig(f.raw(), &ok), 0);
    // A check alone must not count as a change of state, and neither must the refused set below.
    EXPECT_EQ(f.get()->stateEpoch, e);
    EXPECT_EQ(MT_SetConfig(f.raw(), &ok), 0);
    EXPECT_EQ(f.get()->stateEpoch, e + 1);
    EXPECT_EQ(MT_SetConfig(f.raw(), &bad), -18);
    EXPECT_EQ(f.get()->stateEpoch, e + 1);
    auto calib = CalibBuilder::floatLayout(1031);
    ASSERT_EQ(MT_SetCalibParam(f.raw(), calib.data()), 0);
    // Installing a calibration block counts as one change, just like a set.
    EXPECT_EQ(f.get()->stateEpoch, e + 2);
    e = q.get()->stateEpoch;
    EXPECT_EQ(MTI_SetConfig(q.raw(), &ok), 0);
    EXPECT_EQ(MTI_SetConfig(q.raw(), &bad), -18);
    // Of the two fixed sets, the one that succeeded moves the epoch.
    EXPECT_EQ(q.get()->stateEpoch, e + 1);
}

}  // namespace
