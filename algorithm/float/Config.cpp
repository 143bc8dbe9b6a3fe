// Configuration keys of the floating-point variant: range check, set and get.
#include "algorithm/float/Config.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/ConfigKeys.h"
#include "algorithm/common/Row0Words.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/Handle.h"

namespace mt_float {
namespace {

using mt_common::truncToInt32;

constexpr float kMilli = 0.001f;

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Keys whose bounds are compared as 32-bit floats.
bool inRangeF(int32_t v, float lo, float hi)
{
    const float f = static_cast<float>(v);
    return f >= lo && f <= hi;
}

float milli(int32_t v) { return static_cast<float>(v) * kMilli; }
int32_t reportMilli(float v) { return truncToInt32(v * 1000.0f); }

uint32_t calibSensorType(const MT_HANDLE* h) { return mt_calib::u32(h->calibParam, mt_calib::kSensorType); }
float tempK(const MT_HANDLE* h) { return mt_calib::f32(h->calibParam, mt_calib::kSensorTempK); }
float tempB(const MT_HANDLE* h) { return mt_calib::f32(h->calibParam, mt_calib::kSensorTempB); }

float convertSensor(const MT_HANDLE* h, int32_t v) { return static_cast<float>(v) * tempK(h) + tempB(h); }
int32_t reportSensor(const MT_HANDLE* h, float t) { return truncToInt32((t - tempB(h)) / tempK(h) + 0.5f); }

bool isKorvelArcModelA(const MT_HANDLE* h)
{
    return mt_common::modelTextIs(h->calibParam, mt_common::kCavityFromSensorModel);
}

// Value ranges of the keys that are compared as plain integers; keys 19..21,
// 25..27 and 42..44 compare as floats, 23, 24, 46 and 47 read the handle.
struct Range {
    int32_t lo, hi;
};

constexpr int32_t kMax = 2147483647;
constexpr Range kNoKey{1, 0};  // empty: the key has no check

constexpr Range kRanges[63] = {
    kNoKey,                                                  // 0
    {-8192, 16383}, {-8192, 16383}, {-8192, 16383}, {-8192, 16383},  // 1..4
    {-273000, 100000}, {0, 100000}, {0, 100000000}, {-400, 2147000}, {0, 300000},  // 5..9
    {0, 16383}, {0, 4}, {0, 4}, {0, kMax}, {0, 1}, {16, 178}, {-8192, 16383},  // 10..16
    {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 2}, {0, 0}, {0, 0},  // 17..24 (19..21, 23, 24 special)
    {0, 0}, {0, 0}, {0, 0}, {0, 16383}, {0, kMax}, {1, 256},  // 25..30 (25..27 special)
    kNoKey, kNoKey, {0, 1}, {-273000, kMax}, {0, 6}, {0, 1}, {0, 50000}, {0, 2}, {0, 1},  // 31..39
    {-1000000, 1000000}, {-8192, 16383}, {0, 0}, {0, 0}, {0, 0}, {0, 1},  // 40..45 (42..44 special)
    {32, kMax}, {32, kMax}, {0, 1}, {-99000, 99000}, {-273000, 100000}, {-99000, 99000},  // 46..51
    {0, 1}, {0, 1}, {0, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},  // 52..62
};

}  // namespace

void MT_AutoSelectGain(MT_HANDLE* h)
{
    if (h->autoGainState == 2) {
        if (h->sensorTemp1 <= 6417.0f) h->autoGainState = 1;
    } else if (h->sensorTemp1 > 6765.0f) {
        h->autoGainState = 2;
    }
    h->gain = h->autoGainState;
}

}  // namespace mt_float

using namespace mt_float;

extern "C" int32_t MT_CheckConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const MT_HANDLE*>(handle);
    const uint32_t key = item->key;
    const int32_t v = item->value;
    if (key < 1 || key > 62 || key == 31 || key == 32) return MT_ERR_KEY;

    bool ok = false;
    if (mt_common::checkFrameKey(h, key, v, &ok)) return ok ? MT_OK : MT_ERR_RANGE;
    switch (key) {
        case 19: case 26: ok = inRangeF(v, 5.0f, 1000.0f); break;
        case 20: ok = inRangeF(v, 10.0f, 1000.0f); break;
        case 21: ok = inRangeF(v, -40000.0f, 250000.0f); break;
        case 25: ok = inRangeF(v, 0.0f, 60000.0f); break;
        case 27: ok = inRangeF(v, 0.0f, 10000.0f); break;
        case 42: ok = inRangeF(v, 0.0f, 50000.0f); break;
        case 43: ok = inRangeF(v, 0.0f, 1000.0f); break;
        case 44: ok = inRangeF(v, 0.0f, 5000.0f); break;
        default: ok = inRange(v, kRanges[key].lo, kRanges[key].hi); break;
    }
    return ok ? MT_OK : MT_ERR_RANGE;
}

extern "C" int32_t MT_SetConfig(void* handle, const MT_CONFIG_ITEM* item)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    auto* h = static_cast<MT_HANDLE*>(handle);
    const int32_t v = item->value;
    switch (item->key) {
        case 1: h->sensorTemp1 = calibSensorType(h) == mt_common::kSensorType178 ? static_cast<float>(v) : convertSensor(h, v); break;
        case 2: h->sensorTemp2 = convertSensor(h, v); break;
        case 3:
            h->curCavTemp = (calibSensorType(h) == mt_common::kSensorType48 && isKorvelArcModelA(h)) ? h->sensorTemp1 : convertSensor(h, v);
            h->cavAtmDiff = h->curCavTemp - h->envParam.atmTemp;
            break;
        case 4: h->sensorTemp4 = convertSensor(h, v); break;
        case 5:
            h->envParam.atmTemp = milli(v);
            h->cavAtmDiff = h->curCavTemp - h->envParam.atmTemp;
            break;
        case 6: h->envParam.humidity = v == 100000 ? 1.0f : milli(v) * 0.01f; break;
        case 7: h->envParam.distance = milli(v) * kMilli; break;
        case 8: h->envParam.altitude = milli(v); break;
        case 9: h->envParam.visibility = milli(v); break;
        case 10: break;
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
        case 16: h->sensorTemp5 = convertSensor(h, v); break;
        case 17: h->frameFlag1 = static_cast<uint8_t>(v); break;
        case 18: h->frameFlag2 = static_cast<uint8_t>(v); break;
        case 19: h->emiss = milli(v); break;
        case 20: h->curOptTrnsmit = milli(v); break;
        case 21: h->curOptTemp = milli(v); break;
        case 22: h->baseGrayMode = static_cast<uint8_t>(v); break;
        case 23: h->pointX = static_cast<uint32_t>(v); break;
        case 24: h->pointY = static_cast<uint32_t>(v); break;
        case 25: h->refTargetTemp = milli(v); break;
        case 26: h->refTargetEmiss = milli(v); break;
        case 27: h->refTargetDistance = milli(v); break;
        case 28: h->refTargetGray = static_cast<uint16_t>(v); break;
        case 29: h->frameRate = static_cast<uint32_t>(v); break;
        case 30: h->cfgParam30 = static_cast<uint32_t>(v); break;
        case 33: h->cfgParam33 = static_cast<uint8_t>(v); break;
        case 34: h->refTemp = milli(v); break;
        case 35: h->debugLevel = static_cast<uint8_t>(v); break;
        case 36: h->cavOptTempFlag = static_cast<uint8_t>(v); break;
        case 37: h->cavOptTempOffset = milli(v); break;
        case 38: h->cfgParam38 = static_cast<uint8_t>(v); break;
        case 39: h->cfgParam39 = static_cast<uint8_t>(v); break;
        case 40: h->cfgParam40 = milli(v) * kMilli; break;
        case 41: h->cfgParam41 = static_cast<uint32_t>(v); break;
        case 42: h->cfgParam42 = milli(v); break;
        case 43: h->cfgParam43 = milli(v); break;
        case 44: h->cfgParam44 = milli(v); break;
        case 45: h->pDtCompFlag = static_cast<uint8_t>(v); break;
        case 46: h->width = static_cast<uint16_t>(v); break;
        case 47: h->height = static_cast<uint16_t>(v); break;
        case 48: h->cfgParam48 = static_cast<uint8_t>(v); break;
        case 49: h->cfgParam49 = milli(v); break;
        case 50: h->cfgParam50 = milli(v); break;
        case 51: h->cfgParam51 = milli(v); break;
        case 52: h->cfgParam52 = static_cast<uint8_t>(v); break;
        case 53: h->cfgParam53 = static_cast<uint8_t>(v); break;
        case 54: h->cfgParam54 = static_cast<uint8_t>(v); break;
        case 55: h->sseCompFlag = static_cast<uint8_t>(v); break;
        case 56: h->iveCCLFlag = static_cast<uint8_t>(v); break;
        case 57: h->fsMapFlag = static_cast<uint8_t>(v); break;
        case 58: h->livBodyFlag = static_cast<uint8_t>(v); break;
        case 59: break;
        case 60: h->highTempCalibFlag = static_cast<uint32_t>(v); break;
        case 61: h->intTempInputFlag = static_cast<uint8_t>(v); break;
        case 62: h->cfgParam62 = static_cast<uint8_t>(v); break;
        default: return MT_ERR_KEY;
    }
    bumpStateEpoch(h);
    return MT_OK;
}

extern "C" int32_t MT_GetConfig(MT_CONFIG_ITEM* item, void* handle)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const MT_HANDLE*>(handle);
    int32_t out = 0;
    switch (item->key) {
        case 1:
            out = calibSensorType(h) == mt_common::kSensorType178 ? truncToInt32(h->sensorTemp1) : reportSensor(h, h->sensorTemp1);
            break;
        case 2: out = reportSensor(h, h->sensorTemp2); break;
        case 3: out = reportSensor(h, h->curCavTemp); break;
        case 4: out = reportSensor(h, h->sensorTemp4); break;
        case 5: out = reportMilli(h->envParam.atmTemp); break;
        case 6: out = truncToInt32(h->envParam.humidity * 100.0f * 1000.0f); break;
        case 7: out = truncToInt32(h->envParam.distance * 1000.0f * 1000.0f); break;
        case 8: out = reportMilli(h->envParam.altitude); break;
        case 9: out = reportMilli(h->envParam.visibility); break;
        case 10: out = h->zeroSetDiffGray; break;
        case 11: out = h->gain; break;
        case 12: out = h->rangeIndex; break;
        case 13: out = h->lensType; break;
        case 14: out = static_cast<int32_t>(h->cfgParam14); break;
        case 15: out = static_cast<int32_t>(h->sensorType); break;
        case 16: out = reportSensor(h, h->sensorTemp5); break;
        case 17: out = h->frameFlag1; break;
        case 18: out = h->frameFlag2; break;
        case 19: out = reportMilli(h->emiss); break;
        case 20: out = reportMilli(h->curOptTrnsmit); break;
        case 21: out = reportMilli(h->curOptTemp); break;
        case 22: out = h->baseGrayMode; break;
        case 23: out = static_cast<int32_t>(h->pointX); break;
        case 24: out = static_cast<int32_t>(h->pointY); break;
        case 25: out = reportMilli(h->refTargetTemp); break;
        case 26: out = reportMilli(h->refTargetEmiss); break;
        case 27: out = reportMilli(h->refTargetDistance); break;
        case 28: out = h->refTargetGray; break;
        case 29: out = static_cast<int32_t>(h->frameRate); break;
        case 30: out = static_cast<int32_t>(h->cfgParam30); break;
        case 32: out = static_cast<int32_t>(h->nGainLevel); break;
        case 33: out = h->cfgParam33; break;
        case 34: out = reportMilli(h->refTemp); break;
        case 35: out = h->debugLevel; break;
        case 36: out = h->cavOptTempFlag; break;
        case 37: out = reportMilli(h->cavOptTempOffset); break;
        case 38: out = h->cfgParam38; break;
        case 39: out = h->cfgParam39; break;
        case 40: out = truncToInt32(h->cfgParam40 * 1000.0f * 1000.0f); break;
        case 41: out = static_cast<int32_t>(h->cfgParam41); break;
        case 42: out = reportMilli(h->cfgParam42); break;
        case 43: out = reportMilli(h->cfgParam43); break;
        case 44: out = reportMilli(h->cfgParam44); break;
        case 45: out = h->pDtCompFlag; break;
        case 46: out = h->width; break;
        case 47: out = h->height; break;
        case 48: out = h->cfgParam48; break;
        case 49: out = reportMilli(h->cfgParam49); break;
        case 50: out = reportMilli(h->cfgParam50); break;
        case 51: out = reportMilli(h->cfgParam51); break;
        case 52: out = h->cfgParam52; break;
        case 53: out = h->cfgParam53; break;
        case 54: out = h->cfgParam54; break;
        case 55: out = h->sseCompFlag; break;
        case 56: out = h->iveCCLFlag; break;
        case 57: out = h->fsMapFlag; break;
        case 58: out = h->livBodyFlag; break;
        case 59: {
            const uint32_t p = mt_calib::indexP(lensIndex(h), rangeIndex(h));
            const float d = mt_calib::f32(h->calibParam, mt_calib::kLensRangeRecord +
                                                             mt_calib::kLensRangeRecordStride * p +
                                                             mt_calib::kLrCalibObjDiameter);
            out = d > 1.1920929e-7f ? 1 : 0;
            break;
        }
        case 60: out = static_cast<int32_t>(h->highTempCalibFlag); break;
        case 61: out = h->intTempInputFlag; break;
        case 62: out = h->cfgParam62; break;
        case 64: out = static_cast<int32_t>(h->thermalShock_startFlag); break;
        case 65: out = h->thermalShockDiffGray; break;
        case 66: out = mt_calib::read<uint8_t>(h->calibParam, mt_calib::kByte14157); break;
        default: return MT_ERR_KEY;
    }
    item->value = out;
    return MT_OK;
}
