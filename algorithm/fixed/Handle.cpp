// Fixed-point handles: creation over caller memory, defaults, cloning.
#include "algorithm/fixed/Handle.h"

#include <cstring>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/HandleSetup.h"

namespace mt_fixed {
namespace {

// Range limits in 1/256 degC: -40, -40, 180, 650 (the floating-point
// default block starts at -60 degC: each as its variant's camera sets).
void writeDefaultCalib(MT_CALIB_PARAM* calib)
{
    // The limits that follow are degrees times 256, such as 650 x 256 = 166400, stored as 32-bit
    // integers because the conversions read them that way.
    mt_common::writeDefaultCalibHeader(calib);
    mt_calib::write<int32_t>(calib, mt_calib::kMinTemp + 0, -10240);
    mt_calib::write<int32_t>(calib, mt_calib::kMinTemp + 4, -10240);
    mt_calib::write<int32_t>(calib, mt_calib::kMaxTemp + 0, 46080);
    mt_calib::write<int32_t>(calib, mt_calib::kMaxTemp + 4, 166400);
}

}  // namespace

// Needs calibParam to point at the calibration area already, since the default block is written
// through it and replaces the limits held there.
void MTI_SetDefaults(MTI_HANDLE* h)
{
    // Runs first so that the values below win wherever both set a field.
    mt_common::setSharedDefaults(h);
    h->cavOptTempFlag = 0;
    h->calibVersionMax = 1030;
    h->emiss = 970;
    h->refTemp = 20000;
    h->curOptTrnsmit = 1000;
    h->curOptTemp = 20000;
    h->rspnsRate1 = 16384;
    h->rspnsRate2 = 0;
    h->envParam = MTI_ENV_PARAM{1000, 60, 0, 1000, 30, 10000, 16384, 0};
    h->sensorTemp1 = 1250;
    h->sensorTemp2 = 1250;
    // In 1/50 degC, so 1250 is 25 degC.
    h->curCavTemp = 1250;
    h->sensorTemp4 = 1250;
    h->sensorTemp5 = 1250;
    h->refTargetTemp = 2560;
    h->refTargetEmiss = 970;
    h->refTargetDistance = 2000;
    h->cfgParam50 = 25000;
    h->distempCompFlag = 1;
    writeDefaultCalib(h->calibParam);
}

}  // namespace mt_fixed

using namespace mt_fixed;

// Builds the handle inside the caller's first block, which must therefore outlive it. The output
// pointer is written last, so a refused call leaves it unchanged.
extern "C" int32_t MTI_Create(const MTI_CREATE_PARAM* param, _MEM_TAB* table, void** handle)
{
    if (param == nullptr || handle == nullptr || table == nullptr) return MT_ERR_NULL;
    const int32_t rc = mt_common::MT_CheckMemTab(table);
    if (rc != MT_OK) return rc;
    if (!mt_common::frameSideValid(param->width) || !mt_common::frameSideValid(param->height)) return MT_ERR_SIZE;
    // One block holds both parts: the handle in the first 512 bytes and the calibration area in
    // the remaining 14336.
    if (table[0].size < kBlock0Size) return MT_ERR_TOO_SMALL;
    if (table[1].size > 2147483647u) return MT_ERR_TOO_SMALL;

    auto* h = mt_common::placeHandle<MTI_HANDLE>(table[0].base, kHandleBytes, kCalibAreaOffset, param->width,
                                                 param->height);
    MTI_SetDefaults(h);
    *handle = h;
    return MT_OK;
}

extern "C" int32_t MTI_CloneHandle(void* dst, const void* src)
{
    auto* d = static_cast<MTI_HANDLE*>(dst);
    const auto* s = static_cast<const MTI_HANDLE*>(src);
    bool same = false;
    const int32_t rc = mt_common::checkClone(d, s, &same);
    // Cloning a handle onto itself ends here, because memcpy must not be given overlapping ranges.
    if (rc != MT_OK || same) return rc;
    // The copy below overwrites this pointer too. Without restoring it, the clone would share the
    // source's calibration and its own area would never be filled.
    MT_CALIB_PARAM* const calib = d->calibParam;
    std::memcpy(d, s, kHandleBytes);
    d->calibParam = calib;
    std::memcpy(d->calibParam, s->calibParam, MT_CALIB_SIZE);
    return MT_OK;
}
