/*
 * Gives tests a floating-point and a fixed-point handle preloaded with matching values, so that a
 * test sets just what it examines. Each constructor fills the handle's fields and then writes
 * version and sensor type into the rig's calibration block. Later calls of the writers change
 * single entries of that block, and a second write to an offset replaces the first.
 */
#pragma once
// Handles over plain zeroed storage with their own calibration block, so the
// conversion and base-gray routines can be driven without the create path.

#include <cstdint>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/BareRig.h"
#include "tests/support/Capture.h"

namespace mainroad_b {

inline uint32_t cell(uint32_t l, uint32_t r, uint32_t g) { return mt_calib::indexM(l, r, g); }

struct FloatRig : tavix_test::BareRig<MT_HANDLE> {
    // The handle keeps a pointer to this array, so the rig must outlive any use of h.
    int32_t inter[4] = {0, 0, 0, 0};

    FloatRig()
    {
        h.interParam = inter;
        h.envParam.atmTemp = 20.0f;
        h.rspnsRate1 = 1.0f;
        h.rspnsRate2 = 0.0f;
        h.R = 100000.0f;
        h.B = 1500.0f;
        h.O = -50.0f;
        h.F = 1.0f;
        version(1027);
        sensor(32);
    }
    void version(uint32_t v) { mt_calib::write<uint32_t>(&calib, mt_calib::kVersion, v); }
    void sensor(uint32_t v) { mt_calib::write<uint32_t>(&calib, mt_calib::kSensorType, v); }
    void f32(uint32_t offset, float v) { mt_calib::write<float>(&calib, offset, v); }
    void range(uint32_t r, float minT, float maxT)
    {
        f32(mt_calib::kMinTemp + 4 * r, minT);
        f32(mt_calib::kMaxTemp + 4 * r, maxT);
    }
};

struct FixedRig : tavix_test::BareRig<MTI_HANDLE> {
    FixedRig()
    {
        h.envParam = MTI_ENV_PARAM{1000, 60, 0, 1000, 30, 10000, 16384, 0};
        h.rspnsRate1 = int64_t{1} << 32;
        h.rspnsRate2 = 0;
        // The float rig's values scaled to integers: R, O and F by 256, B by 16384. O, for
        // example, is -50 x 256 = -12800.
        h.R = 100000 * 256;
        h.B = 1500 * 16384;
        h.O = -50 * 256;
        h.F = 256;
        h.distempCompFlag = 0;
        version(1027);
        sensor(32);
        i32(mt_calib::kIntSensorTempK, 1);
    }
    void version(uint32_t v) { mt_calib::write<uint32_t>(&calib, mt_calib::kVersion, v); }
    void sensor(uint32_t v) { mt_calib::write<uint32_t>(&calib, mt_calib::kSensorType, v); }
    void i32(uint32_t offset, int32_t v) { mt_calib::write<int32_t>(&calib, offset, v); }
    void range(uint32_t r, int32_t minT, int32_t maxT)  // 1/256 degC
    {
        // Entries lie four bytes apart; range 2 lands 8 bytes past each base.
        i32(mt_calib::kMinTemp + 4 * r, minT);
        i32(mt_calib::kMaxTemp + 4 * r, maxT);
    }
};

using tavix_test::captured;

}  // namespace mainroad_b
