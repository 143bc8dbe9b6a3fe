#include "algorithm/fixed/AdditionalLines.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/fixed/Handle.h"

namespace mt_fixed {

namespace {

constexpr uint32_t kSensorType178 = 178;
constexpr uint32_t kSensorType48 = 48;
constexpr char kCavityFromSensorModel[] = "KorvelArcModelA";

int32_t signed14(uint16_t word)
{
    const int32_t v = word & 0x3FFF;
    return v < 8192 ? v : 8192 - v;
}

uint16_t bits14(uint16_t word) { return static_cast<uint16_t>(word & 0x3FFF); }

// 32-bit two's-complement wrap without signed overflow.
int32_t wrap32(uint32_t v) { return static_cast<int32_t>(v); }

// The cavity and sensor-1 words are converted in 16-bit arithmetic: the low
// half of k times v plus b, of which the low 16 bits are kept, sign-extended.
int32_t conv16(int32_t k, int32_t b, uint16_t word)
{
    const auto k16 = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(k)));
    const uint32_t t = static_cast<uint32_t>(static_cast<int32_t>(k16)) * static_cast<uint32_t>(signed14(word)) +
                       static_cast<uint32_t>(b);
    return static_cast<int16_t>(static_cast<uint16_t>(t));
}

int32_t conv32(int32_t k, int32_t b, uint16_t word)
{
    return wrap32(static_cast<uint32_t>(k) * static_cast<uint32_t>(signed14(word)) + static_cast<uint32_t>(b));
}

bool modelTextIs(const MT_CALIB_PARAM* calib, const char* name)
{
    const auto* text = reinterpret_cast<const char*>(calib) + mt_calib::kModelText;
    const size_t n = std::strlen(name) + 1;
    return n <= mt_calib::kModelTextSize && std::memcmp(text, name, n) == 0;
}

uint8_t autoGain(uint8_t state, int32_t reading)
{
    if (state == 2) {
        return reading > 6417 ? 2 : 1;
    }
    return reading > 6765 ? 2 : 1;
}

}  // namespace

int32_t MT_ParseAdditionalLines(MTI_HANDLE* handle, const uint16_t* row0)
{
    if (handle == nullptr || row0 == nullptr || handle->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const MT_CALIB_PARAM* calib = handle->calibParam;
    const int32_t k = mt_calib::i32(calib, mt_calib::kIntSensorTempK);
    const int32_t b = mt_calib::i32(calib, mt_calib::kIntSensorTempB);

    if (handle->sensorType == kSensorType178) {
        handle->curCavTemp = conv16(k, b, row0[1]);
        const int32_t reading = bits14(row0[0]);
        handle->sensorTemp1 = reading;
        const uint16_t g = bits14(row0[5]);
        if (g > 4) {
            return MT_ERR_RANGE;
        }
        if (g != 0) {
            handle->gain = static_cast<uint8_t>(g);
            handle->rangeIndex = 0;
        } else {
            handle->rangeIndex = 1;
            handle->autoGainState = autoGain(handle->autoGainState, reading);
            handle->gain = handle->autoGainState;
        }
        return MT_OK;
    }

    handle->sensorTemp1 = conv16(k, b, row0[0]);
    if (handle->sensorType == kSensorType48 && modelTextIs(calib, kCavityFromSensorModel)) {
        handle->curCavTemp = handle->sensorTemp1;
    } else {
        handle->curCavTemp = conv16(k, b, row0[1]);
    }
    handle->sensorTemp4 = conv32(k, b, row0[2]);

    const uint16_t gain = bits14(row0[5]);
    if (gain > 4) {
        return MT_ERR_RANGE;
    }
    handle->gain = static_cast<uint8_t>(gain);
    const uint16_t flag1 = bits14(row0[6]);
    if (flag1 > 1) {
        return MT_ERR_RANGE;
    }
    handle->frameFlag1 = static_cast<uint8_t>(flag1);
    const uint16_t flag2 = bits14(row0[7]);
    if (flag2 > 1) {
        return MT_ERR_RANGE;
    }
    handle->frameFlag2 = static_cast<uint8_t>(flag2);
    handle->addLineWord9 = bits14(row0[9]);
    handle->addLineWord8 = bits14(row0[8]);
    handle->addLineWord11 = bits14(row0[11]);
    handle->addLineWord12 = bits14(row0[12]);
    const uint16_t range = bits14(row0[13]);
    if (range > 4) {
        return MT_ERR_RANGE;
    }
    handle->rangeIndex = static_cast<uint8_t>(range);
    handle->sensorTemp5 = conv32(k, b, row0[20]);
    handle->sensorTemp2 = conv32(k, b, row0[27]);
    return MT_OK;
}

int32_t MT_DecodeAdditionalLines(MTI_HANDLE* handle, const void* lines)
{
    if (handle == nullptr || lines == nullptr) {
        return MT_ERR_NULL;
    }
    uint16_t row0[kAddLineRow0Words];
    // The block is 4 x width bytes; row 0's 56 bytes must lie inside it.
    if (4u * handle->width < sizeof(row0)) {
        return MT_ERR_RANGE;
    }
    std::memcpy(row0, lines, sizeof(row0));
    bumpStateEpoch(handle);
    if (handle->sensorType == kSensorType178) {
        const uint16_t cavity = row0[0];
        row0[0] = row0[1];
        row0[1] = cavity;
        row0[5] = row0[2];
    }
    const int32_t rc = MT_ParseAdditionalLines(handle, row0);
    if (rc != MT_OK) {
        return rc;
    }
    handle->cavAtmDiff =
        wrap32(static_cast<uint32_t>(handle->curCavTemp) - static_cast<uint32_t>(handle->envParam.atmTemp));
    return MT_OK;
}

}  // namespace mt_fixed
