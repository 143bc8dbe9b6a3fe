#pragma once
// Handles of the test camera (Camera.h), created, configured and ready to
// measure, and an additional-lines block of the camera.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/Camera.h"
#include "tests/support/Handles.h"

namespace tavix_test {

// A floating-point handle of the camera; the decoupling record carries the
// base gray the camera sends (`sentBaseGray`).
struct FloatCamera {
    explicit FloatCamera(uint32_t range = 0, camera::Model model = camera::Model::FourthPower,
                         int32_t sentBaseGray = -1)
        : h(camera::kWidth, camera::kHeight)
    {
        EXPECT_EQ(h.createResult, MT_OK);
        EXPECT_EQ(camera::setUpFloat(h.raw(), range, model), MT_OK);
        h.get()->interParam[0] = sentBaseGray >= 0 ? sentBaseGray : camera::kSentBaseGray[range < 2 ? range : 0];
    }
    MT_HANDLE* get() const { return h.get(); }
    void* raw() const { return h.raw(); }
    FloatHandle h;
};

struct FixedCamera {
    explicit FixedCamera(uint32_t range = 0) : h(camera::kWidth, camera::kHeight)
    {
        EXPECT_EQ(h.createResult, MT_OK);
        EXPECT_EQ(camera::setUpFixed(h.raw(), range), MT_OK);
    }
    MTI_HANDLE* get() const { return h.get(); }
    void* raw() const { return h.raw(); }
    FixedHandle h;
};

// A fixed-point additional-lines block of the camera (4 x width bytes):
// sensor 1, cavity and sensor 4 at `cavityCount` (1/50 degC), gain 2, the
// given range, sensor 5 at 28 degC and sensor 2 at 28.5 degC.
inline std::vector<uint8_t> fixedLines(uint16_t cavityCount, uint16_t range = 0)
{
    std::vector<uint8_t> block(4 * camera::kWidth, 0);
    uint16_t row0[28] = {};
    row0[0] = cavityCount;
    row0[1] = cavityCount;
    row0[2] = cavityCount;
    row0[5] = 2;
    row0[13] = range;
    row0[20] = 1400;
    row0[27] = 1425;
    std::memcpy(block.data(), row0, sizeof row0);
    return block;
}

}  // namespace tavix_test
