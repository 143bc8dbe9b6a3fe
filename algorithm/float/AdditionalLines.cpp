#include "algorithm/float/AdditionalLines.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/float/Handle.h"

namespace mt_float {

namespace {

constexpr uint32_t kSensorType178 = 178;
constexpr uint32_t kSensorType48 = 48;
constexpr char kCavityFromSensorModel[] = "KorvelArcModelA";

// Row 0 carries 14 significant bits; values from 8192 up encode 8192 - v.
int32_t signed14(uint16_t word)
{
    const int32_t v = word & 0x3FFF;
    return v < 8192 ? v : 8192 - v;
}

uint16_t bits14(uint16_t word) { return static_cast<uint16_t>(word & 0x3FFF); }

bool modelTextIs(const MT_CALIB_PARAM* calib, const char* name)
{
    const auto* text = reinterpret_cast<const char*>(calib) + mt_calib::kModelText;
    const size_t n = std::strlen(name) + 1;
    return n <= mt_calib::kModelTextSize && std::memcmp(text, name, n) == 0;
}

// The camera's automatic gain for sensor type 178 follows the raw detector
// reading; the gap between the two thresholds keeps it from toggling.
uint8_t autoGain(uint8_t state, int32_t reading)
{
    if (state == 2) {
        return reading > 6417 ? 2 : 1;
    }
    return reading > 6765 ? 2 : 1;
}

int32_t parse178(MT_HANDLE* handle, const uint16_t* row0, float k, float b)
{
    handle->curCavTemp = k * static_cast<float>(signed14(row0[1])) + b;
    const int32_t reading = bits14(row0[0]);
    handle->sensorTemp1 = static_cast<float>(reading);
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

}  // namespace

int32_t MT_ParseAdditionalLines(MT_HANDLE* handle, const uint16_t* row0)
{
    if (handle == nullptr || row0 == nullptr || handle->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const MT_CALIB_PARAM* calib = handle->calibParam;
    const float k = mt_calib::f32(calib, mt_calib::kSensorTempK);
    const float b = mt_calib::f32(calib, mt_calib::kSensorTempB);
    auto conv = [k, b](uint16_t word) { return k * static_cast<float>(signed14(word)) + b; };

    if (handle->sensorType == kSensorType178) {
        return parse178(handle, row0, k, b);
    }

    handle->sensorTemp1 = conv(row0[0]);
    if (handle->sensorType == kSensorType48 && modelTextIs(calib, kCavityFromSensorModel)) {
        // This model has no cavity sensor of its own; sensor 1 sits in the cavity.
        handle->curCavTemp = handle->sensorTemp1;
    } else {
        handle->curCavTemp = conv(row0[1]);
    }
    handle->sensorTemp4 = conv(row0[2]);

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
    handle->sensorTemp5 = conv(row0[20]);
    handle->sensorTemp2 = conv(row0[27]);
    return MT_OK;
}

int32_t MT_ParseAdditionalLinesExt(MT_HANDLE* handle, const uint32_t* row1, uint32_t wordCount)
{
    if (handle == nullptr || row1 == nullptr || handle->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const MT_CALIB_PARAM* calib = handle->calibParam;
    handle->cavAtmDiff = handle->curCavTemp - handle->envParam.atmTemp;

    // An index without a lens record selects lens 0, which has no lens words.
    const uint32_t lens = lensIndex(handle);
    const bool lensRecord = lens != 0;
    if (lensRecord && wordCount > 12 && mt_calib::f32(calib, mt_calib::kLensCalibForm) != 0.0f) {
        const uint32_t trsmit = row1[12];
        if (trsmit > 1000) {
            return MT_ERR_RANGE;
        }
        handle->lensTrsmit = static_cast<float>(trsmit) * 0.001f;
    }
    if (lensRecord && wordCount > 13 && mt_calib::f32(calib, mt_calib::kLensAutoCalibBlock + 600 * lens) != 0.0f) {
        const auto offset = static_cast<int32_t>(row1[13]);
        if (offset < -600 || offset > 600) {
            return MT_ERR_RANGE;
        }
        handle->LensdiffGray = offset;
    }
    if (wordCount > 18) {
        if (row1[17] <= 1) {
            handle->thermalShock_startFlag = row1[17];
            handle->thermalShockDiffGray = static_cast<int32_t>(row1[18]);
        } else {
            // An invalid flag means no usable shock information this frame.
            handle->thermalShock_startFlag = 0;
            handle->thermalShockDiffGray = 0;
        }
    }
    return MT_OK;
}

}  // namespace mt_float

extern "C" int32_t MT_SetAdditionalLines(void* handle, const void* lines)
{
    if (handle == nullptr || lines == nullptr) {
        return MT_ERR_NULL;
    }
    auto* h = static_cast<MT_HANDLE*>(handle);
    const auto* bytes = static_cast<const uint8_t*>(lines);
    // The block is two rows of `width` 16-bit words: 4 x width bytes, and
    // nothing past that is read.
    const uint32_t blockBytes = 4u * h->width;
    uint16_t row0[mt_float::kAddLineRow0Words];
    if (blockBytes < sizeof(row0)) {
        return MT_ERR_RANGE;
    }
    std::memcpy(row0, bytes, sizeof(row0));

    const uint32_t row1Offset = 4u * (h->width / 2u);
    uint32_t row1Words = (blockBytes - row1Offset) / 4u;
    if (row1Words > mt_float::kAddLineRow1Words) {
        row1Words = mt_float::kAddLineRow1Words;
    }
    uint32_t row1[mt_float::kAddLineRow1Words] = {};
    std::memcpy(row1, bytes + row1Offset, 4u * row1Words);

    mt_float::bumpStateEpoch(h);
    if (h->sensorType == 178) {
        // This sensor sends cavity, reading, gain in words 0..2.
        const uint16_t cavity = row0[0];
        row0[0] = row0[1];
        row0[1] = cavity;
        row0[5] = row0[2];
    }
    const int32_t rc = mt_float::MT_ParseAdditionalLines(h, row0);
    if (rc != MT_OK) {
        return rc;
    }
    return mt_float::MT_ParseAdditionalLinesExt(h, row1, row1Words);
}
