#include "algorithm/fixed/AdditionalLines.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/common/Row0Words.h"
#include "algorithm/fixed/BaseGray.h"
#include "algorithm/fixed/Handle.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"

namespace mt_fixed {

namespace {

using mt_common::signed14;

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
    return mt_common::add32(mt_common::mul32(k, signed14(word)), b);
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
    return mt_common::parseRow0(
        handle, row0, [k, b](uint16_t word) { return conv16(k, b, word); },
        [k, b](uint16_t word) { return conv32(k, b, word); });
}

int32_t MT_DecodeAdditionalLines(MTI_HANDLE* handle, const void* lines)
{
    if (handle == nullptr || lines == nullptr) {
        return MT_ERR_NULL;
    }
    uint16_t row0[mt_common::kRow0Words];
    const int32_t read = mt_common::readRow0(handle, lines, row0);
    if (read != MT_OK) {
        return read;
    }
    bumpStateEpoch(handle);
    mt_common::reorderRow0For178(handle->sensorType, row0);
    const int32_t rc = MT_ParseAdditionalLines(handle, row0);
    if (rc != MT_OK) {
        return rc;
    }
    handle->cavAtmDiff = mt_common::sub32(handle->curCavTemp, handle->envParam.atmTemp);
    return MT_OK;
}

}  // namespace mt_fixed

// Decoding, then the recomputation that a new camera state requires
// (response coefficients, base gray, transmittance).
extern "C" int32_t MTI_SetAdditionalLines(void* handle, const void* lines)
{
    auto* h = static_cast<MTI_HANDLE*>(handle);
    int32_t rc = mt_fixed::MT_DecodeAdditionalLines(h, lines);
    if (rc != MT_OK) {
        return rc;
    }
    // The base gray is recomputed whatever baseGrayMode holds: it depends on
    // the temperatures just decoded.
    rc = mt_fixed::MT_CalcRealRespnsCoeff(h);
    if (rc != MT_OK) {
        return rc;
    }
    rc = mt_fixed::MT_CalcBaseGray(h);
    if (rc != MT_OK) {
        return rc;
    }
    return mt_fixed::MT_CalcAtmTrsmit(h, &h->envParam);
}
