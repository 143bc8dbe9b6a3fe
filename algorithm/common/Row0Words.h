#pragma once
// Row 0 of the additional lines: the 14-bit words and the selector fields
// both handle types decode the same way (only the sensor temperatures are
// converted in each variant's own arithmetic).

#include <cstdint>
#include <cstring>

#include "algorithm/MTLib.h"
#include "algorithm/common/AutoGain.h"
#include "algorithm/common/CalibRecord.h"
#include "algorithm/common/Constants.h"

namespace mt_common {

// Row 0 holds 28 16-bit words (56 bytes).
constexpr uint32_t kRow0Words = 28;

// Row 0 carries 14 significant bits; values from 8192 up encode 8192 - v.
inline int32_t signed14(uint16_t word)
{
    const int32_t v = word & 0x3FFF;
    return v < 8192 ? v : 8192 - v;
}

inline uint16_t bits14(uint16_t word) { return static_cast<uint16_t>(word & 0x3FFF); }

// Sensor type 178 sends cavity, reading and gain in words 0..2; the parser
// expects reading, cavity and (in word 5) gain.
inline void reorderRow0For178(uint32_t sensorType, uint16_t* row0)
{
    if (sensorType == kSensorType178) {
        const uint16_t cavity = row0[0];
        row0[0] = row0[1];
        row0[1] = cavity;
        row0[5] = row0[2];
    }
}

// Gain and range of sensor type 178: a gain word of 0 asks for the automatic
// gain on range 1, any other (up to 4) is a fixed gain on range 0.
template <class Handle>
int32_t decodeGain178(Handle* handle, const uint16_t* row0)
{
    const int32_t reading = bits14(row0[0]);
    const uint16_t g = bits14(row0[5]);
    if (g > 4) {
        return MT_ERR_RANGE;
    }
    if (g != 0) {
        handle->gain = static_cast<uint8_t>(g);
        handle->rangeIndex = 0;
    } else {
        handle->rangeIndex = 1;
        handle->autoGainState = nextAutoGain(handle->autoGainState, reading, BetweenThresholds::LowGain);
        handle->gain = handle->autoGainState;
    }
    return MT_OK;
}

// Gain, frame flags, the raw words 8, 9, 11, 12 and the range of the other
// sensor types, stopping at the first word out of range.
template <class Handle>
int32_t decodeSelectors(Handle* handle, const uint16_t* row0)
{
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
    return MT_OK;
}

// Copies row 0 out of a block of 4 x width bytes; -19 when the block cannot
// hold it (nothing past the block is read).
template <class Handle>
int32_t readRow0(const Handle* handle, const void* lines, uint16_t (&row0)[kRow0Words])
{
    if (4u * handle->width < sizeof(row0)) {
        return MT_ERR_RANGE;
    }
    std::memcpy(row0, lines, sizeof(row0));
    return MT_OK;
}

// Decodes row 0 (in decoder order: see reorderRow0For178) into the handle.
// The temperatures are converted in the variant's arithmetic: narrow(word)
// for sensor 1 and the cavity, wide(word) for the others (the same in the
// floating-point variant). 0, or -19 at the first word out of range (the
// fields decoded before it keep their new values).
template <class Handle, class Narrow, class Wide>
int32_t parseRow0(Handle* handle, const uint16_t* row0, Narrow narrow, Wide wide)
{
    using Temp = decltype(handle->sensorTemp1);
    if (handle->sensorType == kSensorType178) {
        handle->curCavTemp = narrow(row0[1]);
        handle->sensorTemp1 = static_cast<Temp>(bits14(row0[0]));
        return decodeGain178(handle, row0);
    }
    handle->sensorTemp1 = narrow(row0[0]);
    if (cavityFromSensor1(handle->sensorType, handle->calibParam)) {
        handle->curCavTemp = handle->sensorTemp1;
    } else {
        handle->curCavTemp = narrow(row0[1]);
    }
    handle->sensorTemp4 = wide(row0[2]);
    const int32_t rc = decodeSelectors(handle, row0);
    if (rc != MT_OK) {
        return rc;
    }
    handle->sensorTemp5 = wide(row0[20]);
    handle->sensorTemp2 = wide(row0[27]);
    return MT_OK;
}

}  // namespace mt_common
