// Floating-point handles: sizing, creation over caller memory, defaults, cloning.
#include "algorithm/float/Handle.h"

#include <cstring>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/HandleSetup.h"

namespace mt_float {
namespace {

// The region offsets below are multiples of this, so the work pointers are as well aligned as the
// base of block 1.
constexpr uint32_t kAlign = 128;

// Offsets of the fixed-size work regions at the front of block 1.
constexpr uint64_t kOffReserved1 = 65536;
// The two histogram regions take 65536 bytes each, room for 16384 entries of uint32_t: 1245312 +
// 65536 = 1310848, and the same step again reaches the target mask. Resizing one means moving the
// offsets after it.
constexpr uint64_t kOffBkgHist = 1245312;
constexpr uint64_t kOffBkgHistCum = 1310848;
constexpr uint64_t kOffTargetMask = 1376384;
// Regions after the factor map, counted from its end.
constexpr uint64_t kOffSseTable1 = 256;
constexpr uint64_t kOffSseTable2 = 1280;
constexpr uint64_t kOffInterParam = 3328;
constexpr uint64_t kOffLensCalib = 3456;
constexpr uint64_t kOffSseTable3 = 3584;
constexpr uint64_t kTailBytes = 5632;

// Integer division does the rounding: 1 becomes 128, 128 stays 128 and 0 stays 0.
uint64_t roundUp128(uint64_t v) { return (v + (kAlign - 1)) / kAlign * kAlign; }

// Bytes of the frame-sized regions: the target mask and the factor map (none
// without it), each rounded up to the alignment.
struct FrameRegions {
    uint64_t mask;
    uint64_t map;
};

FrameRegions frameRegions(uint32_t width, uint32_t height, uint32_t fsMapMemFlag)
{
    // Widened first, so the product is formed in 64 bits. A 384 x 288 frame has 110592 pixels,
    // already 864 x 128, giving a mask of 110592 bytes and a float map of 442368.
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    return {roundUp128(pixels), fsMapMemFlag == 1 ? roundUp128(4 * pixels) : 0};
}

bool createParamValid(const MT_CREATE_PARAM& p)
{
    return mt_common::frameSideValid(p.width) && mt_common::frameSideValid(p.height) && p.fsMapMemFlag <= 1;
}

// Range limits in degC. The fixed-point default block starts its first two
// ranges at -40 degC, this one at -60 degC: each as its variant's camera sets.
void writeDefaultCalib(MT_CALIB_PARAM* calib)
{
    mt_common::writeDefaultCalibHeader(calib);
    mt_calib::write<float>(calib, mt_calib::kMinTemp + 0, -60.0f);
    mt_calib::write<float>(calib, mt_calib::kMinTemp + 4, -60.0f);
    mt_calib::write<float>(calib, mt_calib::kMaxTemp + 0, 180.0f);
    mt_calib::write<float>(calib, mt_calib::kMaxTemp + 4, 650.0f);
}

}  // namespace

// Sums the fixed front, the frame regions and the tail in the order the layout places them. Both
// take the frame part from frameRegions, so size and pointers agree. A 384 x 288 frame without the
// map needs 1376384 + 110592 + 5632 = 1492608 bytes.
uint64_t MT_Block1Size(uint32_t width, uint32_t height, uint32_t fsMapMemFlag)
{
    const FrameRegions r = frameRegions(width, height, fsMapMemFlag);
    return kOffTargetMask + r.mask + r.map + kTailBytes;
}

// Derives the pointers from entry1->base by offset. Both size checks come before the first pointer
// write, so a failing call leaves the old pointers in place. *required is set when the block is
// too small, but not when the need exceeds the limit.
int32_t MT_LayoutWorkBuffers(MT_HANDLE* handle, const _MEM_TAB* entry1, uint32_t* required)
{
    if (handle == nullptr || entry1 == nullptr || required == nullptr) return MT_ERR_NULL;
    const uint64_t need = MT_Block1Size(handle->width, handle->height, handle->fsMapMemFlag);
    if (need > kMaxBlock1Size) return MT_ERR_TOO_LARGE;
    *required = static_cast<uint32_t>(need);
    if (entry1->size < need) return MT_ERR_TOO_SMALL;

    uint8_t* base = static_cast<uint8_t*>(entry1->base);
    const FrameRegions r = frameRegions(handle->width, handle->height, handle->fsMapMemFlag);
    uint8_t* tail = base + kOffTargetMask + r.mask + r.map;

    handle->reservedWork0 = base;
    handle->reservedWork1 = base + kOffReserved1;
    handle->bkgHist = reinterpret_cast<uint32_t*>(base + kOffBkgHist);
    handle->bkgHistCum = reinterpret_cast<uint32_t*>(base + kOffBkgHistCum);
    handle->targetMask = base + kOffTargetMask;
    // Without the map its size is 0 and the tail starts right behind the mask; the null pointer
    // keeps fsMap from aliasing the tail tables.
    handle->fsMap = handle->fsMapMemFlag == 1 ? reinterpret_cast<float*>(base + kOffTargetMask + r.mask) : nullptr;
    handle->sseTable0 = tail;
    handle->sseTable1 = reinterpret_cast<uint32_t*>(tail + kOffSseTable1);
    handle->sseTable2 = reinterpret_cast<uint16_t*>(tail + kOffSseTable2);
    handle->interParam = reinterpret_cast<int32_t*>(tail + kOffInterParam);
    handle->lensCalibArea = reinterpret_cast<MT_LENS_CALIB_PARAM*>(tail + kOffLensCalib);
    handle->sseTable3 = reinterpret_cast<uint32_t*>(tail + kOffSseTable3);
    return MT_OK;
}

// Needs calibParam to point at the calibration area already, since the last step writes through
// it. The shared defaults go first, so this variant's values win for any field both set.
void MT_SetDefaults(MT_HANDLE* h)
{
    mt_common::setSharedDefaults(h);
    h->calibVersionMax = 1031;
    h->emiss = 0.97f;
    h->refTemp = 20.0f;
    h->curOptTrnsmit = 1.0f;
    h->curOptTemp = 20.0f;
    h->rspnsRate1 = 1.0f;
    h->rspnsRate2 = 0.0f;
    h->envParam = MT_ENV_PARAM{20.0f, 0.6f, 0.01f, 0.03f, 10000.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    h->sensorTemp1 = 25.0f;
    h->sensorTemp2 = 25.0f;
    h->curCavTemp = 25.0f;
    h->sensorTemp4 = 25.0f;
    h->sensorTemp5 = 25.0f;
    h->refTargetTemp = 40.0f;
    h->refTargetEmiss = 0.97f;
    h->refTargetDistance = 2.0f;
    h->cfgParam44 = 1.0f;
    h->cfgParam41 = 844;
    h->cfgParam42 = 35.0f;
    h->cfgParam50 = 25.0f;
    h->cfgParam54 = 1;
    h->lensTrsmit = 1.0f;
    writeDefaultCalib(h->calibParam);
}

}  // namespace mt_float

using namespace mt_float;

// The other fields of both entries are filled before the limit is tested, so after
// MT_ERR_TOO_LARGE table[1].size still holds what the caller had there.
extern "C" int32_t MT_GetMemSize(const MT_CREATE_PARAM* param, _MEM_TAB* table)
{
    if (param == nullptr || table == nullptr) return MT_ERR_NULL;
    if (!createParamValid(*param)) return MT_ERR_SIZE;

    table[0].size = kBlock0Size;
    table[0].alignment = 128;
    table[0].attribute = 1;
    table[1].alignment = 128;
    table[1].attribute = 0;
    const uint64_t need = MT_Block1Size(param->width, param->height, param->fsMapMemFlag);
    if (need > kMaxBlock1Size) return MT_ERR_TOO_LARGE;
    table[1].size = static_cast<uint32_t>(need);
    return MT_OK;
}

// Places the handle in block 0, lays out block 1, then fills in the defaults. *handle is written
// only on full success, although block 0 has already been changed by the time the layout can fail.
extern "C" int32_t MT_Create(const MT_CREATE_PARAM* param, _MEM_TAB* table, void** handle)
{
    if (param == nullptr || handle == nullptr) return MT_ERR_NULL;
    int32_t rc = mt_common::MT_CheckMemTab(table);
    if (rc != MT_OK) return rc;
    if (!createParamValid(*param)) return MT_ERR_SIZE;
    if (table[0].size < kBlock0Size) return MT_ERR_TOO_SMALL;

    auto* h = mt_common::placeHandle<MT_HANDLE>(table[0].base, kHandleBytes, kCalibAreaOffset, param->width,
                                                param->height);
    // Must precede the layout, which reads the flag from the handle to decide whether fsMap gets a
    // region.
    h->fsMapMemFlag = param->fsMapMemFlag;

    uint32_t required = 0;
    rc = MT_LayoutWorkBuffers(h, &table[1], &required);
    if (rc != MT_OK) return rc;
    MT_SetDefaults(h);
    *handle = h;
    return MT_OK;
}

extern "C" int32_t MT_CloneHandle(void* dst, const void* src)
{
    auto* d = static_cast<MT_HANDLE*>(dst);
    const auto* s = static_cast<const MT_HANDLE*>(src);
    bool same = false;
    const int32_t rc = mt_common::checkClone(d, s, &same);
    if (rc != MT_OK) return rc;
    // Block 1 is copied region for region, so its layout must match too.
    if (d->fsMapMemFlag != s->fsMapMemFlag) return MT_ERR_SIZE;
    if (same) return MT_OK;

    // Pointers into the blocks stay the destination's own.
    MT_CALIB_PARAM* const calib = d->calibParam;
    // Each pointer saved here must be restored after the memcpy. One left out would go on pointing
    // into the source's memory, so a new pointer field belongs in both lists.
    void* const work0 = d->reservedWork0;
    void* const work1 = d->reservedWork1;
    uint32_t* const bkgHist = d->bkgHist;
    uint32_t* const bkgHistCum = d->bkgHistCum;
    uint8_t* const targetMask = d->targetMask;
    uint8_t* const sse0 = d->sseTable0;
    uint32_t* const sse1 = d->sseTable1;
    uint16_t* const sse2 = d->sseTable2;
    uint32_t* const sse3 = d->sseTable3;
    MT_LENS_CALIB_PARAM* const lens = d->lensCalibArea;
    float* const fsMap = d->fsMap;
    int32_t* const inter = d->interParam;

    std::memcpy(d, s, kHandleBytes);

    d->calibParam = calib;
    d->reservedWork0 = work0;
    d->reservedWork1 = work1;
    d->bkgHist = bkgHist;
    d->bkgHistCum = bkgHistCum;
    d->targetMask = targetMask;
    d->sseTable0 = sse0;
    d->sseTable1 = sse1;
    d->sseTable2 = sse2;
    d->sseTable3 = sse3;
    d->lensCalibArea = lens;
    d->fsMap = fsMap;
    d->interParam = inter;

    // Follows the restore, so that it writes into the destination's own calibration area and not
    // back onto the source's.
    std::memcpy(d->calibParam, s->calibParam, MT_CALIB_SIZE);
    // The work regions are contiguous from reservedWork0 in the create-time layout.
    const uint64_t block1 = MT_Block1Size(s->createWidth, s->createHeight, s->fsMapMemFlag);
    // One copy covers the whole block, padding included. Its length comes from the source's
    // creation size, not from its current width and height.
    std::memcpy(d->reservedWork0, s->reservedWork0, static_cast<size_t>(block1));
    return MT_OK;
}
