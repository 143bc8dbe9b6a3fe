#pragma once
// Handles over plain zeroed storage with their own calibration block, so the
// stage routines can be driven without the create path.

#include <cstring>
#include <string>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/BareRig.h"

namespace mainroad_a {

inline void setModelText(MT_CALIB_PARAM& calib, const std::string& text)
{
    auto* p = reinterpret_cast<char*>(&calib) + mt_calib::kModelText;
    std::memset(p, 0, mt_calib::kModelTextSize);
    std::memcpy(p, text.data(), text.size());
}

struct FloatRig : tavix_test::BareRig<MT_HANDLE> {
    FloatRig()
    {
        h.autoGainState = 2;
        h.envParam.atmTemp = 20.0f;
        mt_calib::write<float>(&calib, mt_calib::kSensorTempK, 1.0f);
        mt_calib::write<float>(&calib, mt_calib::kSensorTempB, 0.0f);
    }
};

struct FixedRig : tavix_test::BareRig<MTI_HANDLE> {
    FixedRig()
    {
        h.autoGainState = 2;
        h.envParam.atmTemp = 1000;
        mt_calib::write<int32_t>(&calib, mt_calib::kIntSensorTempK, 1);
        mt_calib::write<int32_t>(&calib, mt_calib::kIntSensorTempB, 0);
    }
};

}  // namespace mainroad_a
