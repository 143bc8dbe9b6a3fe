// Calibration version text of the fixed-point variant. The fixed-point
// library has no installation call: its adapter copies an integer-layout
// block into the handle's area itself.
#include "algorithm/CalibLayout.h"
#include "algorithm/common/VersionText.h"

extern "C" int32_t MTI_GetVersion(void* handle, char* buffer)
{
    if (handle == nullptr || buffer == nullptr) return MT_ERR_NULL;
    mt_common::writeVersionText(static_cast<MTI_HANDLE*>(handle)->calibParam, mt_calib::kIntVersionNumbers, buffer);
    return MT_OK;
}
