/*
 * Vets the caller's two memory blocks for a handle and starts a default calibration block from
 * zeroes.
 */
#include "algorithm/common/HandleSetup.h"

namespace mt_common {

namespace {

constexpr uint32_t kAlign = 128;

int32_t checkEntry(const _MEM_TAB& e)
{
    if (e.alignment != kAlign) return MT_ERR_ALIGNMENT;
    // A size of 0 passes; 300 fails with remainder 44.
    if (e.size % kAlign != 0) return MT_ERR_SIZE_MULTIPLE;
    // Tested before alignment, since a null base converts to 0 and would pass there.
    if (e.base == nullptr) return MT_ERR_NULL_BASE;
    if (reinterpret_cast<uintptr_t>(e.base) % kAlign != 0) return MT_ERR_BASE_ALIGN;
    return MT_OK;
}

}  // namespace

int32_t MT_CheckMemTab(const _MEM_TAB* table)
{
    if (table == nullptr) return MT_ERR_NULL;
    for (int i = 0; i < 2; ++i) {
        const int32_t rc = checkEntry(table[i]);
        if (rc != MT_OK) return rc;
    }
    return MT_OK;
}

void writeDefaultCalibHeader(MT_CALIB_PARAM* calib)
{
    // Must come before the header writes, which it would erase; fields not written below stay 0.
    std::memset(calib, 0, sizeof(*calib));
    mt_calib::write<uint32_t>(calib, mt_calib::kVersion, 1028u);
    mt_calib::write<uint32_t>(calib, mt_calib::kLength, MT_CALIB_SIZE);
    mt_calib::write<uint32_t>(calib, mt_calib::kSensorType, 32u);
}

}  // namespace mt_common
