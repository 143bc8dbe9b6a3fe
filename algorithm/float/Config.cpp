// Configuration keys of the floating-point variant: range check, set and get.
#include "algorithm/float/Config.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/ConfigCalls.h"
#include "algorithm/ConfigKeys.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/Handle.h"

namespace mt_float {
namespace {

using mt_common::truncToInt32;
using namespace mt_key;

// Moves configuration values between the host's 32-bit integers and the handle's fields, one key
// at a time. The three extern "C" calls at the end hand callbacks to shared templates: a key test
// and a range test for checking, applyKey for storing, reportKey for reading back. applyKey scales
// an integer into the field's unit and reportKey undoes that scale, so a change to one switch
// usually needs its counterpart in the other. Sensor keys also depend on two coefficients in the
// calibration block, and keys without a case here go on to the shared store and report functions.
constexpr float kMilli = 0.001f;

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Keys whose bounds are compared as 32-bit floats.
bool inRangeF(int32_t v, float lo, float hi)
{
    // Integers up to 16777216 in magnitude convert exactly, and the bounds used here are far
    // smaller. A larger value may round, but it stays outside the bounds, so the answer matches an
    // integer comparison.
    const float f = static_cast<float>(v);
    return f >= lo && f <= hi;
}

float milli(int32_t v) { return static_cast<float>(v) * kMilli; }
int32_t reportMilli(float v) { return truncToInt32(v * 1000.0f); }

float tempK(const MT_HANDLE* h) { return mt_calib::f32(h->calibParam, mt_calib::kSensorTempK); }
float tempB(const MT_HANDLE* h) { return mt_calib::f32(h->calibParam, mt_calib::kSensorTempB); }

// Linear map from a sensor count to a temperature. With K = 0.01 and B = -50, a count of 8000
// gives 80 - 50 = 30.
float convertSensor(const MT_HANDLE* h, int32_t v) { return static_cast<float>(v) * tempK(h) + tempB(h); }
// Inverse of convertSensor with the coefficients the calibration block holds now, not those in
// force when the value was stored. For K = 0.01 and B = -50, 30 gives 80 / 0.01 = 8000; the added
// 0.5 keeps a quotient that lands just under 8000 from being cut to 7999.
int32_t reportSensor(const MT_HANDLE* h, float t) { return truncToInt32((t - tempB(h)) / tempK(h) + 0.5f); }

// Value ranges of the keys that are compared as plain integers; keys 19..21,
// 25..27 and 42..44 compare as floats, 23, 24, 46 and 47 read the handle.
struct Range {
    // Both ends are inclusive, so {0, 0} admits 0 alone.
    int32_t lo, hi;
};

// The largest int32_t; a range that ends here has in effect only a lower bound.
constexpr int32_t kMax = 2147483647;
constexpr Range kNoKey{1, 0};  // empty: the key has no check
constexpr Range kCount14{-8192, mt_common::kMaxGray};  // a sensor count as row 0 sends it
constexpr Range kGray{0, mt_common::kMaxGray};

// Indexed by key number.
constexpr Range kRanges[kLastFloatSetKey + 1] = {
    kNoKey,                                                  // 0
    kCount14, kCount14, kCount14, kCount14,  // 1..4
    {-273000, 100000}, {0, 100000}, {0, 100000000}, {-400, 2147000}, {0, 300000},  // 5..9
    kGray, {0, 4}, {0, 4}, {0, kMax}, {0, 1}, {16, 178}, kCount14,  // 10..16
    {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 2}, {0, 0}, {0, 0},  // 17..24 (19..21, 23, 24 special)
    {0, 0}, {0, 0}, {0, 0}, kGray, {0, kMax}, {1, 256},  // 25..30 (25..27 special)
    kNoKey, kNoKey, {0, 1}, {-273000, kMax}, {0, 6}, {0, 1}, {0, 50000}, {0, 2}, {0, 1},  // 31..39
    {-1000000, 1000000}, kCount14, {0, 0}, {0, 0}, {0, 0}, {0, 1},  // 40..45 (42..44 special)
    {32, kMax}, {32, kMax}, {0, 1}, {-99000, 99000}, {-273000, 100000}, {-99000, 99000},  // 46..51
    {0, 1}, {0, 1}, {0, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},  // 52..62
};

// Limits key to the valid indexes of kRanges and leaves out two numbers inside that span, which
// count as unknown whatever their value.
bool knownKey(uint32_t key)
{
    return key >= 1 && key <= kLastFloatSetKey && key != kUnused31 && key != kGainLevel;
}

// The answer depends on key and value alone; the handle parameter is there to fit the callback
// signature.
bool keyInRange(const MT_HANDLE* /*h*/, uint32_t key, int32_t v)
{
    switch (key) {
        // Bounds are in the host's integer units, before applyKey scales them: 5 to 1000 becomes
        // 0.005 to 1.0 in the handle.
        case kEmiss: case kRefTargetEmiss: return inRangeF(v, 5.0f, 1000.0f);
        case kOptTrnsmit: return inRangeF(v, 10.0f, 1000.0f);
        case kOptTemp: return inRangeF(v, -40000.0f, 250000.0f);
        case kRefTargetTemp: return inRangeF(v, 0.0f, 60000.0f);
        case kRefTargetDistance: return inRangeF(v, 0.0f, 10000.0f);
        case kCfgParam42: return inRangeF(v, 0.0f, 50000.0f);
        case kCfgParam43: return inRangeF(v, 0.0f, 1000.0f);
        case kCfgParam44: return inRangeF(v, 0.0f, 5000.0f);
        // The table is read by position without a bounds test, so key must not exceed
        // kLastFloatSetKey, which knownKey establishes. A kNoKey entry gives false for every
        // value, since v >= 1 and v <= 0 cannot both hold.
        default: return inRange(v, kRanges[key].lo, kRanges[key].hi);
    }
}

// The keys in this variant's units; the plain stores are shared.
bool applyKey(MT_HANDLE* h, uint32_t key, int32_t v)
{
    switch (key) {
        // The conversion is passed in as a callable, so the shared setter decides when to use it.
        // reportKey returns this field unconverted for kSensorType178, and the two must stay in
        // agreement.
        case kSensorTemp1: mt_common::setSensorTemp1(h, v, [h](int32_t c) { return convertSensor(h, c); }); break;
        case kSensorTemp2: h->sensorTemp2 = convertSensor(h, v); break;
        case kCavityTemp:
            mt_common::setCavityTemp(h, v, [h](int32_t c) { return convertSensor(h, c); });
            // cavAtmDiff is derived from two fields that have separate keys. Both cases recompute
            // it after their own store, so it follows whichever key was set last; a cavity
            // temperature of 30 and an atmosphere of 25 give 5.
            h->cavAtmDiff = h->curCavTemp - h->envParam.atmTemp;
            break;
        case kSensorTemp4: h->sensorTemp4 = convertSensor(h, v); break;
        case kAtmTemp:
            h->envParam.atmTemp = milli(v);
            h->cavAtmDiff = h->curCavTemp - h->envParam.atmTemp;
            break;
        // Stored as a fraction: 45000 becomes 45, then 0.45. Full scale is assigned directly, so
        // it is exactly 1.0 and does not rest on two rounded products.
        case kHumidity: h->envParam.humidity = v == 100000 ? 1.0f : milli(v) * 0.01f; break;
        // Scaled by a thousandth twice: 2500000 becomes 2500, then 2.5. reportKey multiplies by
        // 1000 twice to match.
        case kDistance: h->envParam.distance = milli(v) * kMilli; break;
        case kAltitude: h->envParam.altitude = milli(v); break;
        case kVisibility: h->envParam.visibility = milli(v); break;
        // Accepted without a store: the function still returns true, and the field that reportKey
        // reads for this key is left as it was.
        case kZeroSetDiffGray: break;
        case kGain: mt_common::setGain(h, v); break;
        case kSensorTemp5: h->sensorTemp5 = convertSensor(h, v); break;
        case kEmiss: h->emiss = milli(v); break;
        case kOptTrnsmit: h->curOptTrnsmit = milli(v); break;
        case kOptTemp: h->curOptTemp = milli(v); break;
        case kRefTargetTemp: h->refTargetTemp = milli(v); break;
        case kRefTargetEmiss: h->refTargetEmiss = milli(v); break;
        case kRefTargetDistance: h->refTargetDistance = milli(v); break;
        case kCfgParam33: h->cfgParam33 = static_cast<uint8_t>(v); break;
        case kRefTemp: h->refTemp = milli(v); break;
        case kCavOptTempOffset: h->cavOptTempOffset = milli(v); break;
        case kCfgParam39: h->cfgParam39 = static_cast<uint8_t>(v); break;
        // Takes the same double scaling as the distance, so 500000 is stored as 0.5.
        case kCfgParam40: h->cfgParam40 = milli(v) * kMilli; break;
        case kCfgParam41: h->cfgParam41 = static_cast<uint32_t>(v); break;
        case kCfgParam42: h->cfgParam42 = milli(v); break;
        case kCfgParam43: h->cfgParam43 = milli(v); break;
        case kCfgParam44: h->cfgParam44 = milli(v); break;
        case kCfgParam49: h->cfgParam49 = milli(v); break;
        case kCfgParam50: h->cfgParam50 = milli(v); break;
        case kCfgParam51: h->cfgParam51 = milli(v); break;
        case kCfgParam53: h->cfgParam53 = static_cast<uint8_t>(v); break;
        case kCfgParam54: h->cfgParam54 = static_cast<uint8_t>(v); break;
        case kSseCompFlag: h->sseCompFlag = static_cast<uint8_t>(v); break;
        case kIveCCLFlag: h->iveCCLFlag = static_cast<uint8_t>(v); break;
        case kFsMapFlag: h->fsMapFlag = static_cast<uint8_t>(v); break;
        case kLivBodyFlag: h->livBodyFlag = static_cast<uint8_t>(v); break;
        // Nothing to store, because reportKey works this value out from the calibration block on
        // each read.
        case kSseApplies: break;
        case kHighTempCalibFlag: h->highTempCalibFlag = static_cast<uint32_t>(v); break;
        case kIntTempInputFlag: h->intTempInputFlag = static_cast<uint8_t>(v); break;
        case kTempParamSecondary: h->cfgParam62 = static_cast<uint8_t>(v); break;
        // Keys that need no unit of this variant end here, and the shared function's result
        // becomes the return value.
        default: return mt_common::applyStoredKey(h, key, v);
    }
    return true;
}


bool reportKey(const MT_HANDLE* h, uint32_t key, int32_t* value)
{
    // Binds to *value before the key is looked at, so value must point to valid storage for every
    // key.
    int32_t& out = *value;
    switch (key) {
        case kSensorTemp1:
            // For kSensorType178 the field is reported as it stands; the other types go back
            // through the calibration coefficients to a count.
            out = mt_common::calibSensorType(h) == mt_common::kSensorType178 ? truncToInt32(h->sensorTemp1) : reportSensor(h, h->sensorTemp1);
            break;
        case kSensorTemp2: out = reportSensor(h, h->sensorTemp2); break;
        case kCavityTemp: out = reportSensor(h, h->curCavTemp); break;
        case kSensorTemp4: out = reportSensor(h, h->sensorTemp4); break;
        case kAtmTemp: out = reportMilli(h->envParam.atmTemp); break;
        case kHumidity: out = truncToInt32(h->envParam.humidity * 100.0f * 1000.0f); break;
        case kDistance: out = truncToInt32(h->envParam.distance * 1000.0f * 1000.0f); break;
        case kAltitude: out = reportMilli(h->envParam.altitude); break;
        case kVisibility: out = reportMilli(h->envParam.visibility); break;
        case kZeroSetDiffGray: out = h->zeroSetDiffGray; break;
        case kSensorTemp5: out = reportSensor(h, h->sensorTemp5); break;
        case kEmiss: out = reportMilli(h->emiss); break;
        case kOptTrnsmit: out = reportMilli(h->curOptTrnsmit); break;
        case kOptTemp: out = reportMilli(h->curOptTemp); break;
        case kRefTargetTemp: out = reportMilli(h->refTargetTemp); break;
        case kRefTargetEmiss: out = reportMilli(h->refTargetEmiss); break;
        case kRefTargetDistance: out = reportMilli(h->refTargetDistance); break;
        case kCfgParam33: out = h->cfgParam33; break;
        case kRefTemp: out = reportMilli(h->refTemp); break;
        case kCavOptTempOffset: out = reportMilli(h->cavOptTempOffset); break;
        case kCfgParam39: out = h->cfgParam39; break;
        case kCfgParam40: out = truncToInt32(h->cfgParam40 * 1000.0f * 1000.0f); break;
        case kCfgParam41: out = static_cast<int32_t>(h->cfgParam41); break;
        case kCfgParam42: out = reportMilli(h->cfgParam42); break;
        case kCfgParam43: out = reportMilli(h->cfgParam43); break;
        case kCfgParam44: out = reportMilli(h->cfgParam44); break;
        case kCfgParam49: out = reportMilli(h->cfgParam49); break;
        case kCfgParam50: out = reportMilli(h->cfgParam50); break;
        case kCfgParam51: out = reportMilli(h->cfgParam51); break;
        case kCfgParam53: out = h->cfgParam53; break;
        case kCfgParam54: out = h->cfgParam54; break;
        case kSseCompFlag: out = h->sseCompFlag; break;
        case kIveCCLFlag: out = h->iveCCLFlag; break;
        case kFsMapFlag: out = h->fsMapFlag; break;
        case kLivBodyFlag: out = h->livBodyFlag; break;
        case kSseApplies: {
            // The current lens and range choose one record. The field's position is the base of
            // the records, plus p strides, plus the offset within the record.
            const uint32_t p = mt_calib::indexP(lensIndex(h), rangeIndex(h));
            const float d = mt_calib::f32(h->calibParam, mt_calib::kLensRangeRecord +
                                                             mt_calib::kLensRangeRecordStride * p +
                                                             mt_calib::kLrCalibObjDiameter);
            // A diameter of zero, a negative one or a NaN fails this comparison and reports 0.
            out = d > mt_common::kFloatEpsilon ? 1 : 0;
            break;
        }
        case kHighTempCalibFlag: out = static_cast<int32_t>(h->highTempCalibFlag); break;
        case kIntTempInputFlag: out = h->intTempInputFlag; break;
        case kTempParamSecondary: out = h->cfgParam62; break;
        // This key and the two after it are read here but have no case in applyKey, so a set
        // request for them goes to the shared store function.
        case kThermalShockStartFlag: out = static_cast<int32_t>(h->thermalShock_startFlag); break;
        case kThermalShockDiffGray: out = h->thermalShockDiffGray; break;
        case kCalibByte14157: out = mt_calib::read<uint8_t>(h->calibParam, mt_calib::kByte14157); break;
        default: return mt_common::reportStoredKey(h, key, value);
    }
    return true;
}

}  // namespace

}  // namespace mt_float

using namespace mt_float;

// Only this call is given knownKey and keyInRange; the template argument fixes the handle type
// that the void pointer stands for.
extern "C" int32_t MT_CheckConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    return mt_common::checkConfig<MT_HANDLE>(handle, item, knownKey, keyInRange);
}

extern "C" int32_t MT_SetConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    return mt_common::setConfig<MT_HANDLE>(handle, item, applyKey);
}

// The item comes first and the handle second, the reverse of the other two calls. As the handle is
// a void pointer, a C caller that swaps them may get no compiler error.
extern "C" int32_t MT_GetConfig(MT_CONFIG_ITEM* item, void* handle)
{
    return mt_common::getConfig<MT_HANDLE>(item, handle, reportKey);
}
