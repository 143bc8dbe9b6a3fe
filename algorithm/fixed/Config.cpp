// Configuration keys of the fixed-point variant: range check, set and get.
#include "algorithm/fixed/Config.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/ConfigKeys.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/common/Row0Words.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/fixed/Handle.h"

namespace mt_fixed {
namespace {

constexpr int32_t kMax = 2147483647;

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// 32-bit sums and products that the unit changes may wrap.
using mt_common::add32;
using mt_common::mul32;
using mt_common::sub32;

uint32_t calibSensorType(const MTI_HANDLE* h) { return mt_calib::u32(h->calibParam, mt_calib::kSensorType); }
int32_t tempK(const MTI_HANDLE* h) { return mt_calib::i32(h->calibParam, mt_calib::kIntSensorTempK); }
int32_t tempB(const MTI_HANDLE* h) { return mt_calib::i32(h->calibParam, mt_calib::kIntSensorTempB); }

bool isKorvelArcModelA(const MTI_HANDLE* h)
{
    return mt_common::modelTextIs(h->calibParam, mt_common::kCavityFromSensorModel);
}

struct Range {
    int32_t lo, hi;
};
constexpr Range kNoKey{1, 0};  // empty: the key has no check

constexpr Range kRanges[69] = {
    kNoKey,                                                            // 0
    {-8192, 16383}, {-8192, 16383}, {-8192, 16383}, {-8192, 16383},    // 1..4
    {-2236416, 819200}, {0, 819200}, {0, 819200000}, {-400, 2147000}, {0, 300000},  // 5..9
    kNoKey, {0, 4}, {0, 4}, {0, 4}, {0, 1}, {16, 178}, {-8192, 16383},  // 10..16
    {0, 1}, {0, 1}, {0, 8192}, {0, 8192}, {-327680, 655360}, {0, 2}, {0, 0}, {0, 0},  // 17..24 (23, 24 special)
    {1920, 3200}, {10, 1000}, {0, 10000}, {0, 16383}, {0, kMax}, {1, 256},  // 25..30
    kNoKey, kNoKey, kNoKey, {-2236416, kMax}, {1, 6}, {0, 1}, {0, 50000}, {0, 2},  // 31..38
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, {0, 1},            // 39..45
    {32, kMax}, {32, kMax}, {0, 1}, {-25344, 25344}, {-273000, 100000}, {-25344, 25344}, {0, 1},  // 46..52
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,            // 53..59
    kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,            // 60..66
    {0, 1}, {0, 1},                                                    // 67, 68
};

bool hasKey(uint32_t key) { return key >= 1 && key <= 68 && kRanges[key].lo <= kRanges[key].hi; }

}  // namespace

int64_t MT_ConvertQ13(int32_t v, int64_t divisor)
{
    const int64_t a = static_cast<int64_t>(v) * 10000;
    int64_t t = a / 8192;
    if (a % 8192 != 0 && a < 0) --t;  // floor, as an arithmetic shift would give
    return (t + 5) / divisor;
}

void MT_AutoSelectGain(MTI_HANDLE* h)
{
    if (h->autoGainState == 2) {
        if (h->sensorTemp1 <= 6417) h->autoGainState = 1;
    } else if (h->sensorTemp1 > 6765) {
        h->autoGainState = 2;
    }
    h->gain = h->autoGainState;
}

}  // namespace mt_fixed

using namespace mt_fixed;

extern "C" int32_t MTI_CheckConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const MTI_HANDLE*>(handle);
    const uint32_t key = item->key;
    const int32_t v = item->value;
    if (!hasKey(key)) return MT_ERR_KEY;
    bool ok = false;
    if (!mt_common::checkFrameKey(h, key, v, &ok)) ok = inRange(v, kRanges[key].lo, kRanges[key].hi);
    return ok ? MT_OK : MT_ERR_RANGE;
}

extern "C" int32_t MTI_SetConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    auto* h = static_cast<MTI_HANDLE*>(handle);
    const int32_t v = item->value;
    switch (item->key) {
        case 1: h->sensorTemp1 = calibSensorType(h) == mt_common::kSensorType178 ? v : add32(v, tempB(h)); break;
        case 2: h->sensorTemp2 = add32(v, tempB(h)); break;
        case 3:
            h->curCavTemp = (calibSensorType(h) == mt_common::kSensorType48 && isKorvelArcModelA(h)) ? h->sensorTemp1 : add32(v, tempB(h));
            h->cavAtmDiff = sub32(h->curCavTemp, h->envParam.atmTemp);
            break;
        case 4: h->sensorTemp4 = add32(v, tempB(h)); break;
        case 5: h->envParam.atmTemp = static_cast<int32_t>(MT_ConvertQ13(v, 200)); break;
        case 6: h->envParam.humidity = static_cast<uint16_t>(MT_ConvertQ13(v, 10000)); break;
        case 7: h->envParam.distance = static_cast<uint32_t>(MT_ConvertQ13(v, 100)); break;
        case 8: h->envParam.altitude = v; break;
        case 9: h->envParam.visibility = v; break;
        case 11:
            if (calibSensorType(h) != mt_common::kSensorType178) {
                h->gain = static_cast<uint8_t>(v);
            } else if (v == 0) {
                MT_AutoSelectGain(h);
            }
            break;
        case 12: h->rangeIndex = static_cast<uint8_t>(v); break;
        case 13: h->lensType = static_cast<uint8_t>(v); break;
        case 14: h->cfgParam14 = static_cast<uint32_t>(v); break;
        case 15: h->sensorType = static_cast<uint32_t>(v); break;
        case 16: h->sensorTemp5 = add32(v, tempB(h)); break;
        case 17: h->frameFlag1 = static_cast<uint8_t>(v); break;
        case 18: h->frameFlag2 = static_cast<uint8_t>(v); break;
        case 19: h->emiss = static_cast<uint16_t>(MT_ConvertQ13(v, 10)); break;
        case 20: h->curOptTrnsmit = static_cast<uint32_t>(MT_ConvertQ13(v, 10)); break;
        case 21: h->curOptTemp = static_cast<int32_t>(MT_ConvertQ13(v, 10)); break;
        case 22: h->baseGrayMode = static_cast<uint8_t>(v); break;
        case 23: h->pointX = static_cast<uint32_t>(v); break;
        case 24: h->pointY = static_cast<uint32_t>(v); break;
        case 25: h->refTargetTemp = static_cast<uint32_t>(v); break;
        case 26: h->refTargetEmiss = static_cast<uint16_t>(v); break;
        case 27: h->refTargetDistance = static_cast<uint32_t>(v); break;
        case 28: h->refTargetGray = static_cast<uint16_t>(v); break;
        case 29: h->frameRate = static_cast<uint32_t>(v); break;
        case 30: h->cfgParam30 = static_cast<uint32_t>(v); break;
        case 34: h->refTemp = static_cast<int32_t>(MT_ConvertQ13(v, 10)); break;
        case 35: h->debugLevel = static_cast<uint8_t>(v); break;
        case 36: h->cavOptTempFlag = static_cast<uint8_t>(v); break;
        case 37: h->cavOptTempOffset = static_cast<uint16_t>(v); break;
        case 38: h->cfgParam38 = static_cast<uint8_t>(v); break;
        case 45: h->pDtCompFlag = static_cast<uint8_t>(v); break;
        case 46: h->width = static_cast<uint16_t>(v); break;
        case 47: h->height = static_cast<uint16_t>(v); break;
        case 48: h->cfgParam48 = static_cast<uint8_t>(v); break;
        case 49: h->cfgParam49 = static_cast<int16_t>(v); break;
        case 50: h->cfgParam50 = v; break;
        case 51: h->cfgParam51 = static_cast<int16_t>(v); break;
        case 52: h->cfgParam52 = static_cast<uint8_t>(v); break;
        case 67: h->distempCompFlag = static_cast<uint8_t>(v); break;
        case 68: break;
        default: return MT_ERR_KEY;
    }
    bumpStateEpoch(h);
    return MT_OK;
}

extern "C" int32_t MTI_GetConfig(MT_CONFIG_ITEM* item, void* handle)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const MTI_HANDLE*>(handle);
    int32_t out = 0;
    switch (item->key) {
        case 1: out = h->sensorTemp1; break;
        case 2: out = h->sensorTemp2; break;
        case 3: out = h->curCavTemp; break;
        case 4: out = h->sensorTemp4; break;
        case 5: out = mul32(h->envParam.atmTemp, 1000); break;
        case 6: out = mul32(h->envParam.humidity, 100000); break;
        case 7: {
            // 1000000 times the distance in cm does not fit 32 bits above
            // 2147 cm: computed in 64 bits and held at the largest value.
            const int64_t v = static_cast<int64_t>(h->envParam.distance) * 1000000;
            out = v > kMax ? kMax : static_cast<int32_t>(v);
            break;
        }
        case 8: out = mul32(h->envParam.altitude, 1000); break;
        case 9: out = mul32(h->envParam.visibility, 1000); break;
        case 11: out = h->gain; break;
        case 12: out = h->rangeIndex; break;
        case 13: out = h->lensType; break;
        case 14: out = static_cast<int32_t>(h->cfgParam14); break;
        case 15: out = static_cast<int32_t>(h->sensorType); break;
        case 16: {
            // A zero slope (no integer-layout block installed) reports 0.
            const int32_t k = tempK(h);
            if (k == 0) {
                out = 0;
                break;
            }
            const int64_t q = static_cast<int64_t>(sub32(h->sensorTemp5, tempB(h))) / k;
            out = mt_common::truncToInt32(static_cast<float>(q) + 0.5f);
            break;
        }
        case 17: out = h->frameFlag1; break;
        case 18: out = h->frameFlag2; break;
        case 19: out = mul32(h->emiss, 1000); break;
        case 20: out = mul32(h->curOptTrnsmit, 1000); break;
        case 21: out = mul32(h->curOptTemp, 1000); break;
        case 22: out = h->baseGrayMode; break;
        case 23: out = static_cast<int32_t>(h->pointX); break;
        case 24: out = static_cast<int32_t>(h->pointY); break;
        case 25: out = static_cast<int32_t>(h->refTargetTemp); break;
        case 26: out = h->refTargetEmiss; break;
        case 27: out = static_cast<int32_t>(h->refTargetDistance); break;
        case 28: out = h->refTargetGray; break;
        case 29: out = static_cast<int32_t>(h->frameRate); break;
        case 30: out = static_cast<int32_t>(h->cfgParam30); break;
        case 32: out = static_cast<int32_t>(h->nGainLevel); break;
        case 34: out = mul32(h->refTemp, 1000); break;
        case 35: out = h->debugLevel; break;
        case 36: out = h->cavOptTempFlag; break;
        case 37: out = mul32(h->cavOptTempOffset, 1000); break;
        case 38: out = h->cfgParam38; break;
        case 45: out = h->pDtCompFlag; break;
        case 46: out = h->width; break;
        case 47: out = h->height; break;
        case 48: out = h->cfgParam48; break;
        case 49: out = h->cfgParam49; break;
        case 50: out = h->cfgParam50; break;
        case 51: out = h->cfgParam51; break;
        case 52: out = h->cfgParam52; break;
        case 67: out = h->distempCompFlag; break;
        case 68: {
            const uint32_t p = mt_calib::indexP(lensIndex(h), rangeIndex(h));
            out = mt_calib::i32(h->calibParam, mt_calib::kIntDistTempComp + 4 + 16 * p) != 0 ? 1 : 0;
            break;
        }
        default: return MT_ERR_KEY;
    }
    item->value = out;
    return MT_OK;
}
