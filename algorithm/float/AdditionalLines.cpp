#include "algorithm/float/AdditionalLines.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/Row0Words.h"
#include "algorithm/float/Handle.h"

namespace mt_float {

int32_t MT_ParseAdditionalLines(MT_HANDLE* handle, const uint16_t* row0)
{
    if (handle == nullptr || row0 == nullptr || handle->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const MT_CALIB_PARAM* calib = handle->calibParam;
    const float k = mt_calib::f32(calib, mt_calib::kSensorTempK);
    const float b = mt_calib::f32(calib, mt_calib::kSensorTempB);
    auto conv = [k, b](uint16_t word) { return k * static_cast<float>(mt_common::signed14(word)) + b; };
    return mt_common::parseRow0(handle, row0, conv, conv);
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
    // Row 1 is read as 32-bit words from 4 x (width / 2) bytes in, all of its
    // words at every width: the block must hold the larger of 4 x width and
    // 4 x (width / 2) + 76 bytes (narrow frames carry their thermal-shock
    // words past the end of the second row).
    uint16_t row0[mt_common::kRow0Words];
    const int32_t read = mt_common::readRow0(h, bytes, row0);
    if (read != MT_OK) {
        return read;
    }

    const uint32_t row1Offset = 4u * (h->width / 2u);
    const uint32_t row1Words = mt_float::kAddLineRow1Words;
    uint32_t row1[mt_float::kAddLineRow1Words] = {};
    std::memcpy(row1, bytes + row1Offset, 4u * row1Words);

    mt_float::bumpStateEpoch(h);
    mt_common::reorderRow0For178(h->sensorType, row0);
    const int32_t rc = mt_float::MT_ParseAdditionalLines(h, row0);
    if (rc != MT_OK) {
        return rc;
    }
    return mt_float::MT_ParseAdditionalLinesExt(h, row1, row1Words);
}
