/*
 * Turns a point's temperature into a gain recommendation by comparing it with switch temperatures
 * from the calibration block, or with fixed limits of 130 and 150 degC when the mode is neither 2
 * nor 3. The gaps between the limits act as hysteresis.
 */
#include "algorithm/float/GainLevel.h"

#include "algorithm/CalibLayout.h"

namespace mt_float {

int32_t MT_DecideGainLevel(MT_HANDLE* handle, const MT_POINT* point)
{
    if (handle == nullptr || point == nullptr) {
        return MT_ERR_NULL;
    }
    if (static_cast<uint32_t>(handle->width) * handle->height == 0) {
        return MT_ERR_RANGE;
    }
    if (handle->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const MT_CALIB_PARAM* calib = handle->calibParam;
    float g[4];
    for (uint32_t i = 0; i < 4; ++i) {
        g[i] = mt_calib::f32(calib, mt_calib::kGainSwitchTemps + 4 * i);
    }
    const float mode = mt_calib::f32(calib, mt_calib::kGainSwitchMode);

    float t = point->temperature;
    if (!(t >= -273.15f)) {  // below absolute zero, or NaN
        t = -273.15f;
    }

    // Stays 3 when no strict comparison holds: with the fixed limits, 140 and exactly 150 both
    // keep the current gain.
    uint32_t level = 3;
    if (mode == 3.0f) {
        if (t > g[3]) {
            level = 2;
        } else if (t > g[1] && t < g[2]) {
            level = 1;
        } else if (t < g[0]) {
            level = 0;
        }
    } else if (mode == 2.0f) {
        if (t > g[1]) {
            level = 1;
        } else if (t < g[0]) {
            level = 0;
        }
    } else {
        if (t > 150.0f) {
            level = 1;
        } else if (t < 130.0f) {
            level = 0;
        }
    }
    handle->nGainLevel = level;
    return MT_OK;
}

}  // namespace mt_float
