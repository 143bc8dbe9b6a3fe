// Configuration keys of the fixed-point variant: range check, set and get.
#include "algorithm/fixed/Config.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/ConfigCalls.h"
#include "algorithm/ConfigKeys.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/fixed/Handle.h"

namespace mt_fixed {
namespace {

using namespace mt_key;

// Largest int32 value: the upper bound of keys with no tighter limit, and the ceiling at which
// reportKey holds a distance.
constexpr int32_t kMax = 2147483647;

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// 32-bit sums and products that the unit changes may wrap.
using mt_common::add32;
using mt_common::mul32;
using mt_common::sub32;

// Slope and offset of the linear count-to-temperature conversion, the same two words
// MT_ParseAdditionalLines uses. Neither helper checks calibParam, so a calibration block must be
// attached before a sensor temperature key is handled.
int32_t tempK(const MTI_HANDLE* h) { return mt_calib::i32(h->calibParam, mt_calib::kIntSensorTempK); }
int32_t tempB(const MTI_HANDLE* h) { return mt_calib::i32(h->calibParam, mt_calib::kIntSensorTempB); }

struct Range {
    int32_t lo, hi;
};
// With lo above hi no value can pass inRange, and knownKey reads the same inversion as "no such
// key".
constexpr Range kNoKey{1, 0};  // empty: the key has no check
constexpr Range kCount14{-8192, mt_common::kMaxGray};  // a sensor count as row 0 sends it
constexpr Range kGray{0, mt_common::kMaxGray};

// Indexed by key number.
constexpr Range kRanges[kLastFixedKey + 1] = {
    kNoKey,                                                            // 0
    kCount14, kCount14, kCount14, kCount14,    // 1..4
    {-2236416, 819200}, {0, 819200}, {0, 819200000}, {-400, 2147000}, {0, 300000},  // 5..9
    kNoKey, {0, 4}, {0, 4}, {0, 4}, {0, 1}, {16, 178}, kCount14,  // 10..16
    {0, 1}, {0, 1}, {0, 8192}, {0, 8192}, {-327680, 655360}, {0, 2}, {0, 0}, {0, 0},  // 17..24 (23, 24 special)
    {1920, 3200}, {10, 1000}, {0, 10000}, kGray, {0, kMax}, {1, 256},  // 25..30
    kNoKey, kNoKey, kNoKey, {-2236416, kMax}, {1, 6}, {0, 1}, {0, 50000}, {0, 2},  // 31..38
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, {0, 1},            // 39..45
    {32, kMax}, {32, kMax}, {0, 1}, {-25344, 25344}, {-273000, 100000}, {-25344, 25344}, {0, 1},  // 46..52
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,            // 53..59
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,            // 60..66
    {0, 1}, {0, 1},                                                    // 67, 68
};

// The bounds on key come first because they guard the table index. A {0, 0} entry still counts as
// known, with 0 as its one accepted value.
bool knownKey(uint32_t key) { return key >= 1 && key <= kLastFixedKey && kRanges[key].lo <= kRanges[key].hi; }

// Indexes the table without a bound of its own, so key must already have passed knownKey.
bool keyInRange(const MTI_HANDLE* /*h*/, uint32_t key, int32_t v) { return inRange(v, kRanges[key].lo, kRanges[key].hi); }

// The keys in this variant's units; the plain stores are shared.
bool applyKey(MTI_HANDLE* h, uint32_t key, int32_t v)
{
    // Q13 inputs go through MT_ConvertQ13, whose divisor picks the stored unit. For 25 degC, v =
    // 204800 gives t = 250000; divisor 200 then stores 1250 (1/50 degC) as atmTemp, while divisor
    // 10 stores 25000 (milli-degC) as curOptTemp.
    switch (key) {
        case kSensorTemp1: mt_common::setSensorTemp1(h, v, [h](int32_t c) { return add32(c, tempB(h)); }); break;
        case kSensorTemp2: h->sensorTemp2 = add32(v, tempB(h)); break;
        case kCavityTemp:
            mt_common::setCavityTemp(h, v, [h](int32_t c) { return add32(c, tempB(h)); });
            // Must follow the store of curCavTemp, since the difference is taken from the new
            // value. MT_CalcBaseGray uses it as the current rise for calibration versions up to
            // 1028.
            h->cavAtmDiff = sub32(h->curCavTemp, h->envParam.atmTemp);
            break;
        case kSensorTemp4: h->sensorTemp4 = add32(v, tempB(h)); break;
        case kAtmTemp: h->envParam.atmTemp = static_cast<int32_t>(MT_ConvertQ13(v, 200)); break;
        case kHumidity: h->envParam.humidity = static_cast<uint16_t>(MT_ConvertQ13(v, 10000)); break;
        case kDistance: h->envParam.distance = static_cast<uint32_t>(MT_ConvertQ13(v, 100)); break;
        case kAltitude: h->envParam.altitude = v; break;
        case kVisibility: h->envParam.visibility = v; break;
        case kGain: mt_common::setGain(h, v); break;
        case kSensorTemp5: h->sensorTemp5 = add32(v, tempB(h)); break;
        case kEmiss: h->emiss = static_cast<uint16_t>(MT_ConvertQ13(v, 10)); break;
        case kOptTrnsmit: h->curOptTrnsmit = static_cast<uint32_t>(MT_ConvertQ13(v, 10)); break;
        case kOptTemp: h->curOptTemp = static_cast<int32_t>(MT_ConvertQ13(v, 10)); break;
        // The reference target and the cavity-optics offset are kept in the
        // key's own units here; the floating-point variant converts them.
        case kRefTargetTemp: h->refTargetTemp = static_cast<uint32_t>(v); break;
        case kRefTargetEmiss: h->refTargetEmiss = static_cast<uint16_t>(v); break;
        case kRefTargetDistance: h->refTargetDistance = static_cast<uint32_t>(v); break;
        case kRefTemp: h->refTemp = static_cast<int32_t>(MT_ConvertQ13(v, 10)); break;
        // The field is 16 bits wide, so the cast keeps the low half: 50000 fits, 65536 would
        // become 0. The value stays in milli-degrees and is divided by 20 where the base gray
        // needs 1/50 degC.
        case kCavOptTempOffset: h->cavOptTempOffset = static_cast<uint16_t>(v); break;
        case kCfgParam49: h->cfgParam49 = static_cast<int16_t>(v); break;
        case kCfgParam50: h->cfgParam50 = v; break;
        case kCfgParam51: h->cfgParam51 = static_cast<int16_t>(v); break;
        case kDistTempCompFlag: h->distempCompFlag = static_cast<uint8_t>(v); break;
        // Accepted without storing anything, because reportKey derives the answer from the
        // calibration block.
        case kDistTempCompAvailable: break;
        // Keys with no unit of their own in this variant go to the shared code, whose result tells
        // whether the key was handled.
        default: return mt_common::applyStoredKey(h, key, v);
    }
    return true;
}


// Reported scales are decimal and differ from the Q13 input of applyKey: an atmTemp of 1250 (25
// degC) is reported as 1250000, not as 204800. Products made with mul32 wrap on overflow; distance
// alone is saturated.
bool reportKey(const MTI_HANDLE* h, uint32_t key, int32_t* value)
{
    int32_t& out = *value;
    switch (key) {
        case kSensorTemp1: out = h->sensorTemp1; break;
        case kSensorTemp2: out = h->sensorTemp2; break;
        case kCavityTemp: out = h->curCavTemp; break;
        case kSensorTemp4: out = h->sensorTemp4; break;
        case kAtmTemp: out = mul32(h->envParam.atmTemp, 1000); break;
        case kHumidity: out = mul32(h->envParam.humidity, 100000); break;
        case kDistance: {
            // 1000000 times the distance in cm does not fit 32 bits above
            // 2147 cm: computed in 64 bits and held at the largest value.
            const int64_t v = static_cast<int64_t>(h->envParam.distance) * 1000000;
            out = v > kMax ? kMax : static_cast<int32_t>(v);
            break;
        }
        case kAltitude: out = mul32(h->envParam.altitude, 1000); break;
        case kVisibility: out = mul32(h->envParam.visibility, 1000); break;
        case kSensorTemp5: {
            // A zero slope (no integer-layout block installed) reports 0.
            const int32_t k = tempK(h);
            if (k == 0) {
                out = 0;
                break;
            }
            // The dividend is widened because INT32_MIN / -1 does not fit 32 bits. The quotient
            // 2147483648 is then outside the int32 range, and truncToInt32 turns it into
            // INT32_MIN.
            const int64_t q = static_cast<int64_t>(sub32(h->sensorTemp5, tempB(h))) / k;
            out = mt_common::truncToInt32(static_cast<float>(q) + 0.5f);
            break;
        }
        case kEmiss: out = mul32(h->emiss, 1000); break;
        case kOptTrnsmit: out = mul32(h->curOptTrnsmit, 1000); break;
        case kOptTemp: out = mul32(h->curOptTemp, 1000); break;
        // The field is unsigned, and the cast restores the sign of a temperature below zero: -64
        // is held as 4294967232 and reported as -64.
        case kRefTargetTemp: out = static_cast<int32_t>(h->refTargetTemp); break;
        case kRefTargetEmiss: out = h->refTargetEmiss; break;
        case kRefTargetDistance: out = static_cast<int32_t>(h->refTargetDistance); break;
        case kRefTemp: out = mul32(h->refTemp, 1000); break;
        case kCavOptTempOffset: out = mul32(h->cavOptTempOffset, 1000); break;
        case kCfgParam49: out = h->cfgParam49; break;
        case kCfgParam50: out = h->cfgParam50; break;
        case kCfgParam51: out = h->cfgParam51; break;
        case kDistTempCompFlag: out = h->distempCompFlag; break;
        case kDistTempCompAvailable: {
            // Both index helpers fall back to record 0 for an index above 4, which keeps p within
            // the records. The second word of the 16-byte record decides: nonzero means that
            // compensation data is available for this lens and range.
            const uint32_t p = mt_calib::indexP(lensIndex(h), rangeIndex(h));
            out = mt_calib::i32(h->calibParam, mt_calib::kIntDistTempComp + 4 + 16 * p) != 0 ? 1 : 0;
            break;
        }
        default: return mt_common::reportStoredKey(h, key, value);
    }
    return true;
}


}  // namespace

// Rounding example: an emissivity of 0.95 arrives as v = 7782, t becomes 9499, and (9499 + 5) / 10
// gives 950; without the 5 it would be 949. The 5 is half a unit for divisor 10 only. The divisor
// must not be zero.
int64_t MT_ConvertQ13(int32_t v, int64_t divisor)
{
    // The product needs 64 bits: any v above 214748 would overflow 32.
    const int64_t a = static_cast<int64_t>(v) * 10000;
    int64_t t = a / 8192;
    // Division in C++ truncates toward zero, so a negative value with a remainder needs one step
    // down. For v = -1, -10000 / 8192 gives -1 and t becomes -2; v = -8192 divides exactly and
    // stays at -10000.
    if (a % 8192 != 0 && a < 0) --t;  // floor, as an arithmetic shift would give
    return (t + 5) / divisor;
}

}  // namespace mt_fixed

using namespace mt_fixed;

// The one entry point that consults kRanges; applyKey is not passed, so no key is stored through
// it.
extern "C" int32_t MTI_CheckConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    return mt_common::checkConfig<MTI_HANDLE>(handle, item, knownKey, keyInRange);
}

// Only applyKey is passed, so the range table plays no part in storing; a caller that wants the
// limits enforced calls MTI_CheckConfig first.
extern "C" int32_t MTI_SetConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    return mt_common::setConfig<MTI_HANDLE>(handle, item, applyKey);
}

// The item comes before the handle here, the reverse of the other two calls. Both are void or
// object pointers, so check the order at each call.
extern "C" int32_t MTI_GetConfig(MT_CONFIG_ITEM* item, void* handle)
{
    return mt_common::getConfig<MTI_HANDLE>(item, handle, reportKey);
}
