// Fixed-point handles: creation over caller memory, defaults, cloning.
#include "algorithm/common/Constants.h"
#include "algorithm/fixed/Handle.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/float/Handle.h"

namespace mt_fixed {
namespace {

void writeDefaultCalib(MT_CALIB_PARAM* calib)
{
    std::memset(calib, 0, sizeof(*calib));
    mt_calib::write<uint32_t>(calib, mt_calib::kVersion, 1028u);
    mt_calib::write<uint32_t>(calib, mt_calib::kLength, MT_CALIB_SIZE);
    mt_calib::write<uint32_t>(calib, mt_calib::kSensorType, 32u);
    // Range limits in 1/256 degC: -40, -40, 180, 650.
    mt_calib::write<int32_t>(calib, mt_calib::kMinTemp + 0, -10240);
    mt_calib::write<int32_t>(calib, mt_calib::kMinTemp + 4, -10240);
    mt_calib::write<int32_t>(calib, mt_calib::kMaxTemp + 0, 46080);
    mt_calib::write<int32_t>(calib, mt_calib::kMaxTemp + 4, 166400);
}

}  // namespace

void MTI_SetDefaults(MTI_HANDLE* h)
{
    h->autoGainState = 2;
    h->lensType = 0;
    h->debugLevel = 6;
    h->cavOptTempFlag = 0;
    h->calibVersionMax = 1030;
    h->cfgParam14 = 1;
    h->cfgParam30 = 1;
    h->sensorType = 32;
    h->curBaseGray = 8192;
    h->emiss = 970;
    h->refTemp = 20000;
    h->curOptTrnsmit = 1000;
    h->curOptTemp = 20000;
    h->rspnsRate1 = 16384;
    h->rspnsRate2 = 0;
    h->envParam = MTI_ENV_PARAM{1000, 60, 0, 1000, 30, 10000, 16384, 0};
    h->gain = 2;
    h->rangeIndex = 0;
    h->sensorTemp1 = 1250;
    h->sensorTemp2 = 1250;
    h->curCavTemp = 1250;
    h->sensorTemp4 = 1250;
    h->sensorTemp5 = 1250;
    h->pointX = h->width / 2u;
    h->pointY = h->height / 2u;
    h->refTargetTemp = 2560;
    h->refTargetEmiss = 970;
    h->refTargetDistance = 2000;
    h->cfgParam38 = 1;
    h->cfgParam50 = 25000;
    h->distempCompFlag = 1;
    writeDefaultCalib(h->calibParam);
}

}  // namespace mt_fixed

using namespace mt_fixed;

extern "C" int32_t MTI_Create(const MTI_CREATE_PARAM* param, _MEM_TAB* table, void** handle)
{
    if (param == nullptr || handle == nullptr || table == nullptr) return MT_ERR_NULL;
    const int32_t rc = mt_float::MT_CheckMemTab(table);
    if (rc != MT_OK) return rc;
    if (!mt_common::frameSideValid(param->width) || !mt_common::frameSideValid(param->height)) return MT_ERR_SIZE;
    if (table[0].size < kBlock0Size) return MT_ERR_TOO_SMALL;
    if (table[1].size > 2147483647u) return MT_ERR_TOO_SMALL;

    uint8_t* block0 = static_cast<uint8_t*>(table[0].base);
    std::memset(block0, 0, kHandleBytes);
    auto* h = reinterpret_cast<MTI_HANDLE*>(block0);
    h->width = static_cast<uint16_t>(param->width);
    h->height = static_cast<uint16_t>(param->height);
    h->createWidth = h->width;
    h->createHeight = h->height;
    h->calibParam = reinterpret_cast<MT_CALIB_PARAM*>(block0 + kCalibAreaOffset);
    MTI_SetDefaults(h);
    *handle = block0;
    return MT_OK;
}

extern "C" int32_t MTI_CloneHandle(void* dst, const void* src)
{
    if (dst == nullptr || src == nullptr) return MT_ERR_NULL;
    auto* d = static_cast<MTI_HANDLE*>(dst);
    const auto* s = static_cast<const MTI_HANDLE*>(src);
    if (d->createWidth != s->createWidth || d->createHeight != s->createHeight) return MT_ERR_SIZE;
    if (d == s) return MT_OK;
    MT_CALIB_PARAM* const calib = d->calibParam;
    std::memcpy(d, s, kHandleBytes);
    d->calibParam = calib;
    std::memcpy(d->calibParam, s->calibParam, MT_CALIB_SIZE);
    return MT_OK;
}
