#pragma once
// The test camera (tests/support/Camera.h) as a host feeds it through the
// interface: its description, the additional lines that carry its sensors,
// its state in the interface's units and the object it measures. Header only
// and without GoogleTest, so the benchmarks build the same inputs as the tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <TavixSDK/TavixSDKTypes.h>

#include "tests/support/Camera.h"

namespace tavix_test {
namespace inputs {

inline TavixSDK::SharedBlock blockOf(const void* bytes, size_t n)
{
    TavixSDK::SharedBlock b;
    b.allocate(n);
    if (n != 0) std::memcpy(b.data.get(), bytes, n);
    return b;
}

inline TavixSDK::SharedBlock blockOf(const std::vector<uint8_t>& bytes) { return blockOf(bytes.data(), bytes.size()); }

// The camera (sensor type 80, lens index 0) with the given calibration block.
inline TavixSDK::TempInitParameters cameraParameters(int32_t algoVersion, const std::vector<uint8_t>& calib)
{
    TavixSDK::TempInitParameters p;
    p.algoVersion = static_cast<TavixSDK::TempVersion::TempMeasureAlgoVer>(algoVersion);
    p.sensorType = camera::kSensorType;
    p.opticalZoom = 512;  // lens index 0
    p.calibFile = blockOf(calib);
    return p;
}

// Two rows of frame-width words. Row 0 carries the camera's sensors in counts
// of 1/50 degC: sensor 1 and the cavity at 30 degC, sensor 4 at 29 degC,
// sensor 5 at 28 degC, sensor 2 at 28.5 degC; gain, flags and range 0.
// Row 1 (lens and thermal-shock words) is zero.
inline TavixSDK::SharedBlock additionalLines(uint32_t width = camera::kWidth)
{
    std::vector<uint16_t> words(2 * static_cast<size_t>(width), 0);
    words[0] = 1500;
    words[1] = 1500;
    words[2] = 1450;
    words[20] = 1400;
    words[27] = 1425;
    return blockOf(words.data(), words.size() * sizeof(uint16_t));
}

// The lines as the calculators' tests send them (4 x width bytes unless
// `bytes` says otherwise): sensors at 30 degC (1500 counts of 1/50 degC),
// gain 2, range 0, sensor 5 at 28 degC, sensor 2 at 28.5 degC; row 1 (from
// 4 x (width / 2) bytes) with the given thermal-shock words.
inline TavixSDK::SharedBlock gainTwoLines(uint32_t width = camera::kWidth, uint64_t bytes = 0,
                                          uint32_t shockFlag = 0, int32_t shockGray = 0)
{
    std::vector<uint8_t> block(bytes != 0 ? bytes : 4ull * width, 0);
    uint16_t row0[28] = {};
    row0[0] = 1500;
    row0[1] = 1500;
    row0[2] = 1500;
    row0[5] = 2;
    row0[20] = 1400;
    row0[27] = 1425;
    std::memcpy(block.data(), row0, std::min(sizeof row0, block.size()));
    const size_t row1 = 4u * (width / 2);
    if (row1 + 76 <= block.size()) {
        std::memcpy(block.data() + row1 + 4 * 17, &shockFlag, 4);
        std::memcpy(block.data() + row1 + 4 * 18, &shockGray, 4);
    }
    return blockOf(block);
}

// 23 degC air at 50 %, optics fully transmitting at 28 degC, with the given
// additional lines and base gray (0: none sent).
inline TavixSDK::MeasureModelParameters cameraState(const TavixSDK::SharedBlock& lines,
                                                    int32_t baseGray = camera::kSentBaseGray[0])
{
    TavixSDK::MeasureModelParameters m;
    m.ambientTemperature = 23 * 8192;
    m.humidity = 50;
    m.opticalTransmittance = 8192;
    m.opticalTemperature = 28 * 8192;
    m.baseGray = baseGray;
    m.additionalLines = lines;
    return m;
}

// Emissivity 0.95, reflected temperature 23 degC, 5 m away.
inline TavixSDK::MeasureExpertParameters objectParameters()
{
    TavixSDK::MeasureExpertParameters e;
    e.reflectedTemperature = camera::kRefTempQ13;
    e.distance = camera::kDistanceQ13;
    e.emissivity = 62259;
    return e;
}

}  // namespace inputs
}  // namespace tavix_test
