#pragma once
// One plausible camera, described once: a 640 x 512 long-wave microbolometer
// (sensor type 80) with two temperature ranges, -20..150 degC and
// 100..650 degC, calibrated at a 25 degC cavity, and the camera state it
// measures in (30 degC cavity, 23 degC / 50 % air, objects 5 m away).
//
// The description is a template over a block builder so that the tests
// (tests/support/CalibBuilder.h) and the demo (examples/demo.cpp, which has
// no test support) write the same blocks from the same values. Every value
// is exact in both layouts (Q8 response, Q14 records, 1/50 degC), so the
// floating-point and the fixed-point variants see the same camera.
//
// Over gray 0..16383 each range gives a monotonic temperature curve: the
// response offset O is negative, so no gray falls at or below it; grays below
// the range minimum clamp to it (-301), those above the maximum to it (-300).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "algorithm/ConfigKeys.h"

namespace tavix_test {
namespace camera {

constexpr uint32_t kFloatVersion = 1031;
constexpr uint32_t kIntegerVersion = 1030;  // the newest the fixed-point adapter accepts
constexpr uint32_t kSensorType = 80;
constexpr const char* kModel = "TavixThermo640";
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 512;

struct Range {
    float minTemp;  // degC
    float maxTemp;
    float R, B, O, F;  // response gray = R / (exp(B / T) - F) + O, T in K
};
constexpr Range kRanges[2] = {
    {-20.0f, 150.0f, 441000.0f, 1430.0f, -57.5f, 1.0f},
    {100.0f, 650.0f, 56530.0f, 1430.0f, -252.0f, 1.0f},
};
constexpr uint32_t kRangeCount = 2;

constexpr float kCalibCavTemp = 25.0f;
constexpr float kCalibAtmTemp = 23.0f;
constexpr float kCalibSensorTemp2 = 24.0f;
constexpr float kLensGain = 1.0f;    // pCalibCoeff[1]
constexpr float kLensOffset = 0.0f;  // pCalibCoeff[0]
// Response-rate drift: r1 = 1 + c0 x with x the cavity drift / 10000.
constexpr double kRateC0 = 0.0;
// Base-gray record: gray factor, HEP linear and quadratic terms, cavity
// coefficient, zero-set coefficient.
constexpr float kGrayFactor = 0.5f;
constexpr float kHepLinear = 8.0f;
constexpr float kHepQuadratic = 0.5f;
constexpr float kCavGrayTempCoeff = 0.0078125f;
constexpr float kZeroSetCoeff = 4.0f;
constexpr float kCalibOptTrnsmit = 1.0f;
constexpr float kSensorTempK = 0.02f;  // one count is 1/50 degC
constexpr float kSensorTempB = 0.0f;
// Gain recommendation: mode 2, low gain below 130 degC, high above 150 degC.
constexpr float kGainSwitchLow = 130.0f;
constexpr float kGainSwitchHigh = 150.0f;
constexpr float kGainSwitchMode = 2.0f;
// Band radiance model: band factor and wavelength (um).
constexpr float kLamda1 = 6.0f;
constexpr float kLamda2 = 10.0f;

enum class Model { FourthPower, Planck };

// The base gray the camera sends for the decoupling path, per range: the
// reductionism base gray of this state.
constexpr int32_t kSentBaseGray[kRangeCount] = {3438, 184};

// Writes the camera into a block builder `b` of the float layout
// (floatLayout true) or the integer layout. The builder provides the setters
// of tests/support/CalibBuilder.h that are used here, with their scaling.
template <class Builder>
void describe(Builder& b, bool floatLayout, Model model = Model::FourthPower)
{
    b.sensorType(kSensorType).modelText(kModel).versionNumbers(1, 4, 2, 7).buildDate(24, 3, 15);
    b.sensorTempK(kSensorTempK).sensorTempB(kSensorTempB).calibOptTrnsmit(kCalibOptTrnsmit);
    for (uint32_t r = 0; r < kRangeCount; ++r) {
        const Range& rg = kRanges[r];
        b.minTemp(r, rg.minTemp).maxTemp(r, rg.maxTemp);
        // Air path of the standard lens: water vapour and CO2 at their nominal
        // path factors, no distance offset.
        b.lensRange(0, r, mt_calib::kLrH2oCoeff, 1.0f).lensRange(0, r, mt_calib::kLrCo2Coeff, 1.0f);
        for (uint32_t g = 0; g < 5; ++g) {
            b.response(r, g, rg.R, rg.B, rg.O, rg.F);
            b.calibCavTemp(0, r, g, kCalibCavTemp).calibAtmTemp(0, r, g, kCalibAtmTemp);
            b.calibSensorTemp2(0, r, g, kCalibSensorTemp2);
            b.pCalibCoeff(0, r, g, 0, kLensOffset).pCalibCoeff(0, r, g, 1, kLensGain);
            b.rspnsRateCoeff(r, g, 0, kRateC0);
            b.baseGrayRecord(r, g, 0, kGrayFactor).baseGrayRecord(r, g, 2, kHepLinear);
            b.baseGrayRecord(r, g, 3, kHepQuadratic).baseGrayRecord(r, g, 4, kCavGrayTempCoeff);
            b.baseGrayRecord(r, g, 6, kZeroSetCoeff);
        }
    }
    if (floatLayout) {
        b.gainSwitchTemp(0, kGainSwitchLow).gainSwitchTemp(1, kGainSwitchHigh).gainSwitchMode(kGainSwitchMode);
        if (model == Model::Planck) b.lamda(kLamda1, kLamda2);
    }
}

// The camera state as configuration keys, in the order to send them (after
// the calibration block). Sensor readings are counts of 1/50 degC.
struct Key {
    uint32_t key;
    int32_t value;
};
// Floating point: thousandths (milli-degC, per mille, mm).
constexpr Key kFloatState[] = {
    {mt_key::kSensorType, static_cast<int32_t>(kSensorType)},
    {mt_key::kSensorTemp1, 1500},     // sensor 1: 30 degC
    {mt_key::kSensorTemp2, 1425},     // sensor 2: 28.5 degC
    {mt_key::kCavityTemp, 1500},     // cavity: 30 degC
    {mt_key::kSensorTemp5, 1400},    // sensor 5: 28 degC
    {mt_key::kAtmTemp, 23000},    // air: 23 degC
    {mt_key::kHumidity, 50000},    // 50 % humidity
    {mt_key::kDistance, 5000},     // 5 m
    {mt_key::kAltitude, 30},       // altitude 30 m
    {mt_key::kVisibility, 10000},    // visibility 10 km
    {mt_key::kOptTemp, 28000},   // optics: 28 degC
};
// Fixed point: the interface's 1/8192 units where the key takes them.
constexpr Key kFixedState[] = {
    {mt_key::kSensorType, static_cast<int32_t>(kSensorType)},
    {mt_key::kSensorTemp1, 1500},
    {mt_key::kSensorTemp2, 1425},
    {mt_key::kCavityTemp, 1500},
    {mt_key::kSensorTemp5, 1400},
    {mt_key::kAtmTemp, 23 * 8192},
    {mt_key::kHumidity, 50 * 8192},
    {mt_key::kDistance, 5 * 8192},
    {mt_key::kAltitude, 30},
    {mt_key::kVisibility, 10000},
    {mt_key::kOptTemp, 28 * 8192},
};

// The object: emissivity 0.95, reflected temperature 23 degC, 5 m away.
constexpr float kEmiss = 0.95f;
constexpr float kRefTemp = 23.0f;
constexpr float kDistance = 5.0f;
constexpr uint16_t kEmissQ13 = 7782;       // 0.95 x 8192, becomes 950 per mille
constexpr int32_t kRefTempQ13 = 23 * 8192;
constexpr uint32_t kDistanceQ13 = 5 * 8192;

// A gray-to-temperature (or temperature-to-gray) record of the object.
inline MT_POINT floatPoint(uint32_t gray = 0, float temperature = 0.0f)
{
    MT_POINT p{};
    p.gray = gray;
    p.temperature = temperature;
    p.emiss = kEmiss;
    p.refTemp = kRefTemp;
    p.distance = kDistance;
    return p;
}

// temperature: 1/256 degC (the input unit of mode 1).
inline MTI_POINT fixedPoint(uint32_t gray = 0, int32_t temperature = 0)
{
    MTI_POINT p{};
    p.gray = gray;
    p.temperature = temperature;
    p.emiss = kEmissQ13;
    p.refTemp = kRefTempQ13;
    p.distance = kDistanceQ13;
    return p;
}

}  // namespace camera

// ---- helpers for every user (header only) ----
namespace camera {

// Sends one key (check, then set); 0 or the failing code.
inline int32_t setFloatKey(void* handle, uint32_t key, int32_t value)
{
    const MT_CONFIG_ITEM item{key, value};
    const int32_t rc = MT_CheckConfig(handle, &item);
    return rc != MT_OK ? rc : MT_SetConfig(handle, &item);
}

inline int32_t setFixedKey(void* handle, uint32_t key, int32_t value)
{
    const MT_CONFIG_ITEM item{key, value};
    const int32_t rc = MTI_CheckConfig(handle, &item);
    return rc != MT_OK ? rc : MTI_SetConfig(handle, &item);
}

// Installs a float-layout block and sends the state keys and the range
// (the range key); 0 or the first failing code.
inline int32_t installFloat(void* handle, const uint8_t* block, uint32_t range)
{
    int32_t rc = MT_SetCalibParam(handle, block);
    for (const Key& k : kFloatState) {
        if (rc == MT_OK) rc = setFloatKey(handle, k.key, k.value);
    }
    return rc == MT_OK ? setFloatKey(handle, mt_key::kRange, static_cast<int32_t>(range)) : rc;
}

// The fixed-point core has no installation call: the integer-layout block is
// copied in, and the keys that follow mark the state as changed.
inline int32_t installFixed(void* handle, const uint8_t* block, uint32_t range)
{
    if (handle == nullptr || block == nullptr) return MT_ERR_NULL;
    std::memcpy(static_cast<MTI_HANDLE*>(handle)->calibParam, block, MT_CALIB_SIZE);
    int32_t rc = MT_OK;
    for (const Key& k : kFixedState) {
        if (rc == MT_OK) rc = setFixedKey(handle, k.key, k.value);
    }
    return rc == MT_OK ? setFixedKey(handle, mt_key::kRange, static_cast<int32_t>(range)) : rc;
}

// A minimal block writer with the setters describe() uses and the scaling of
// CalibBuilder, for programs without the test support (demo, benchmarks).
// tests/process checks that it writes the same bytes as CalibBuilder.
class BlockWriter {
public:
    BlockWriter(bool floatLayout, uint32_t version) : float_(floatLayout), bytes_(MT_CALIB_SIZE, 0)
    {
        put<uint32_t>(mt_calib::kVersion, version);
        put<uint32_t>(mt_calib::kLength, MT_CALIB_SIZE);
        put<uint32_t>(mt_calib::kSensorType, 32);
        if (!float_) put<int32_t>(mt_calib::kIntSensorTempK, 1);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    BlockWriter& sensorType(uint32_t v) { return put<uint32_t>(mt_calib::kSensorType, v); }
    BlockWriter& modelText(const char* text)
    {
        std::memset(bytes_.data() + mt_calib::kModelText, 0, mt_calib::kModelTextSize);
        std::memcpy(bytes_.data() + mt_calib::kModelText, text, std::min<size_t>(std::strlen(text), 63));
        return *this;
    }
    BlockWriter& versionNumbers(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
    {
        const uint32_t o = float_ ? mt_calib::kVersionNumbers : mt_calib::kIntVersionNumbers;
        return put<uint16_t>(o, a).put<uint16_t>(o + 2, b).put<uint16_t>(o + 4, c).put<uint16_t>(o + 6, d);
    }
    BlockWriter& buildDate(uint16_t y, uint8_t m, uint8_t d)
    {
        put<uint16_t>(float_ ? mt_calib::kBuildYear : mt_calib::kIntBuildYear, y);
        put<uint8_t>(float_ ? mt_calib::kBuildMonth : mt_calib::kIntBuildMonth, m);
        return put<uint8_t>(float_ ? mt_calib::kBuildDay : mt_calib::kIntBuildDay, d);
    }
    BlockWriter& sensorTempK(float v) { return scaled(float_ ? mt_calib::kSensorTempK : mt_calib::kIntSensorTempK, v, 50.0); }
    BlockWriter& sensorTempB(float v) { return scaled(float_ ? mt_calib::kSensorTempB : mt_calib::kIntSensorTempB, v, 50.0); }
    BlockWriter& calibOptTrnsmit(float v)
    {
        if (float_) return put<float>(mt_calib::kCalibOptTrnsmit, v);
        return put<uint32_t>(mt_calib::kIntCalibOptTrnsmit, static_cast<uint32_t>(std::lround(v * 1000.0)));
    }
    BlockWriter& minTemp(uint32_t r, float v) { return scaled(mt_calib::kMinTemp + 4 * r, v, 256.0); }
    BlockWriter& maxTemp(uint32_t r, float v) { return scaled(mt_calib::kMaxTemp + 4 * r, v, 256.0); }
    BlockWriter& lensRange(uint32_t l, uint32_t r, uint32_t field, float v)
    {
        const double scale = field <= mt_calib::kLrCo2Coeff ? 1.0 : field == mt_calib::kLrDistOffset ? 100.0 : 16384.0;
        return scaled(mt_calib::kLensRangeRecord + mt_calib::kLensRangeRecordStride * mt_calib::indexP(l, r) + field, v,
                      scale);
    }
    BlockWriter& response(uint32_t r, uint32_t g, float R, float B, float O, float F)
    {
        const uint32_t o = mt_calib::kRespnsRecord + mt_calib::kRespnsRecordStride * mt_calib::indexN(r, g);
        return scaled(o, R, 256.0).scaled(o + 4, B, 16384.0).scaled(o + 8, O, 256.0).scaled(o + 12, F, 256.0);
    }
    BlockWriter& calibCavTemp(uint32_t l, uint32_t r, uint32_t g, float v)
    {
        return scaled(mt_calib::kCalibCavTemp + 4 * mt_calib::indexM(l, r, g), v, 50.0);
    }
    BlockWriter& calibAtmTemp(uint32_t l, uint32_t r, uint32_t g, float v)
    {
        return scaled(mt_calib::kCalibAtmTemp + 4 * mt_calib::indexM(l, r, g), v, 50.0);
    }
    BlockWriter& calibSensorTemp2(uint32_t l, uint32_t r, uint32_t g, float v)
    {
        const uint32_t base = float_ ? mt_calib::kCalibSensorTemp2 : mt_calib::kIntCalibSensorTemp2;
        return scaled(base + 4 * mt_calib::indexM(l, r, g), v, 50.0);
    }
    BlockWriter& pCalibCoeff(uint32_t l, uint32_t r, uint32_t g, uint32_t index, float v)
    {
        const double scale = index == 0 ? 65536.0 : index == 1 ? 1048576.0 : 16384.0;
        return scaled(mt_calib::kPCalibCoeff + mt_calib::kPCalibCoeffStride * mt_calib::indexM(l, r, g) + 4 * index, v,
                      scale);
    }
    BlockWriter& rspnsRateCoeff(uint32_t r, uint32_t g, uint32_t index, double v)
    {
        if (float_) {
            return put<float>(mt_calib::kRspnsRateCoeff + mt_calib::kRspnsRateCoeffStride * mt_calib::indexN(r, g) +
                                  4 * index,
                              static_cast<float>(v));
        }
        return put<int64_t>(mt_calib::kIntRspnsRateCoeff + mt_calib::kIntRspnsRateCoeffStride * mt_calib::indexN(r, g) +
                                8 * index,
                            static_cast<int64_t>(std::llround(v * 4294967296.0)));
    }
    BlockWriter& baseGrayRecord(uint32_t r, uint32_t g, uint32_t index, float v)
    {
        return scaled(mt_calib::kBaseGrayRecord + mt_calib::kBaseGrayRecordStride * mt_calib::indexN(r, g) + 4 * index,
                      v, 16384.0);
    }
    BlockWriter& gainSwitchTemp(uint32_t i, float v) { return put<float>(mt_calib::kGainSwitchTemps + 4 * i, v); }
    BlockWriter& gainSwitchMode(float v) { return put<float>(mt_calib::kGainSwitchMode, v); }
    BlockWriter& lamda(float l1, float l2) { return put<float>(mt_calib::kLamda1, l1).put<float>(mt_calib::kLamda2, l2); }

private:
    template <typename T>
    BlockWriter& put(uint32_t offset, T v)
    {
        mt_calib::write<T>(bytes_.data(), offset, v);
        return *this;
    }
    BlockWriter& scaled(uint32_t offset, float v, double intScale)
    {
        if (float_) return put<float>(offset, v);
        return put<int32_t>(offset, static_cast<int32_t>(std::lround(static_cast<double>(v) * intScale)));
    }

    bool float_;
    std::vector<uint8_t> bytes_;
};

// The camera's blocks written without the test support.
inline std::vector<uint8_t> writeFloatBlock(Model model = Model::FourthPower)
{
    BlockWriter w(true, kFloatVersion);
    describe(w, true, model);
    return w.bytes();
}

inline std::vector<uint8_t> writeIntegerBlock()
{
    BlockWriter w(false, kIntegerVersion);
    describe(w, false);
    return w.bytes();
}

}  // namespace camera

// ---- test-support helpers (Camera.cpp, built on CalibBuilder) ----
namespace camera {

// The calibration blocks of the camera (14336 bytes each).
std::vector<uint8_t> floatBlock(Model model = Model::FourthPower);
std::vector<uint8_t> integerBlock();

// Installs the block (built by CalibBuilder) and sends the state keys on a
// created handle; 0 or the first failing code. `range` is the range key.
int32_t setUpFloat(void* handle, uint32_t range = 0, Model model = Model::FourthPower);
int32_t setUpFixed(void* handle, uint32_t range = 0);

}  // namespace camera
}  // namespace tavix_test
