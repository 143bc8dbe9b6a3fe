#pragma once
// Stage rigs: handles of either variant over storage of their own, with the
// fields a group of stage routines reads, so those routines can be driven
// without the create path. For behaviour that depends on physics use the
// camera (Camera.h, CameraHandles.h) instead.
//
// - Sensor rigs: a sensor-temperature slope of 1 and the automatic gain at
//   2, for the additional lines, the compensations and the gain level.
// - Response rigs: response coefficients and rates of a plain camera, for
//   the conversions and the base gray.
// - Calibration rigs: a handle over a calibration image on the heap at its
//   exact size (the address sanitizer sees a read past it), for the
//   response coefficients and the lens auto-calibration.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/BareRig.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Capture.h"

namespace tavix_test {


inline void setModelText(MT_CALIB_PARAM& calib, const std::string& text)
{
    auto* p = reinterpret_cast<char*>(&calib) + mt_calib::kModelText;
    std::memset(p, 0, mt_calib::kModelTextSize);
    std::memcpy(p, text.data(), text.size());
}

struct SensorFloatRig : BareRig<MT_HANDLE> {
    SensorFloatRig()
    {
        h.autoGainState = 2;
        h.envParam.atmTemp = 20.0f;
        mt_calib::write<float>(&calib, mt_calib::kSensorTempK, 1.0f);
        mt_calib::write<float>(&calib, mt_calib::kSensorTempB, 0.0f);
    }
};

struct SensorFixedRig : BareRig<MTI_HANDLE> {
    SensorFixedRig()
    {
        h.autoGainState = 2;
        h.envParam.atmTemp = 1000;
        mt_calib::write<int32_t>(&calib, mt_calib::kIntSensorTempK, 1);
        mt_calib::write<int32_t>(&calib, mt_calib::kIntSensorTempB, 0);
    }
};



inline uint32_t cell(uint32_t l, uint32_t r, uint32_t g) { return mt_calib::indexM(l, r, g); }

struct ResponseFloatRig : BareRig<MT_HANDLE> {
    int32_t inter[4] = {0, 0, 0, 0};

    ResponseFloatRig()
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

struct ResponseFixedRig : BareRig<MTI_HANDLE> {
    ResponseFixedRig()
    {
        h.envParam = MTI_ENV_PARAM{1000, 60, 0, 1000, 30, 10000, 16384, 0};
        h.rspnsRate1 = int64_t{1} << 32;
        h.rspnsRate2 = 0;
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
        i32(mt_calib::kMinTemp + 4 * r, minT);
        i32(mt_calib::kMaxTemp + 4 * r, maxT);
    }
};





// Heap-allocated at its exact size, so the address sanitizer sees any read
// past the block.
// A block made by CalibBuilder (on the heap at its exact size), written at
// raw offsets.
struct CalibImage {
    explicit CalibImage(CalibBuilder b) : builder(std::move(b)) {}
    CalibImage(const CalibImage&) = delete;
    CalibImage& operator=(const CalibImage&) = delete;
    CalibBuilder builder;
    uint8_t* bytes() { return builder.mutableData(); }
    void* data() { return bytes(); }
    void f(uint32_t off, float v) { builder.raw<float>(off, v); }
    void i(uint32_t off, int32_t v) { builder.raw<int32_t>(off, v); }
    void u(uint32_t off, uint32_t v) { builder.raw<uint32_t>(off, v); }
    void i64(uint32_t off, int64_t v) { builder.raw<int64_t>(off, v); }
};

// Float handle with creation defaults of the fields the response step reads.
struct CalibFloatRig {
    CalibImage cal{CalibBuilder::floatLayout(1027)};
    MT_HANDLE h{};
    MT_LENS_CALIB_PARAM lens{};
    int32_t inter[32] = {};

    CalibFloatRig()
    {
        h.debugLevel = 6;
        h.gain = 2;
        h.curOptTrnsmit = 1.0f;
        h.rspnsRate1 = 1.0f;
        h.sensorTemp1 = 25.0f;
        h.curCavTemp = 25.0f;
        h.lensTrsmit = 1.0f;
        h.calibParam = reinterpret_cast<MT_CALIB_PARAM*>(cal.bytes());
        h.lensCalibArea = &lens;
        h.interParam = inter;
        cal.builder.calibOptTrnsmit(1.0f);
    }
    uint32_t m() const { return mt_calib::indexM(h.lensType, h.rangeIndex, h.gain); }
    uint32_t n() const { return mt_calib::indexN(h.rangeIndex, h.gain); }
    // Response record R, B, O, F of (range, gain).
    void response(uint32_t n, float R, float B, float O, float F)
    {
        const uint32_t o = mt_calib::kRespnsRecord + mt_calib::kRespnsRecordStride * n;
        cal.f(o, R);
        cal.f(o + 4, B);
        cal.f(o + 8, O);
        cal.f(o + 12, F);
    }
    void pCalib(uint32_t m, uint32_t idx, float v) { cal.f(mt_calib::kPCalibCoeff + mt_calib::kPCalibCoeffStride * m + 4 * idx, v); }
    void rateCoeff(uint32_t n, float c0, float c1, float c2, float c3)
    {
        const uint32_t o = mt_calib::kRspnsRateCoeff + mt_calib::kRspnsRateCoeffStride * n;
        cal.f(o, c0);
        cal.f(o + 4, c1);
        cal.f(o + 8, c2);
        cal.f(o + 12, c3);
    }
    void cavAtCalib(uint32_t m, float t) { cal.f(mt_calib::kCalibCavTemp + 4 * m, t); }
};

// Fixed-point handle over an integer-layout calibration image.
struct CalibFixedRig {
    CalibImage cal{CalibBuilder::integerLayout(1027)};
    MTI_HANDLE h{};

    CalibFixedRig()
    {
        h.debugLevel = 6;
        h.gain = 2;
        h.curOptTrnsmit = 1000;
        h.curCavTemp = 1250;  // 25 degC in 1/50
        h.calibParam = reinterpret_cast<MT_CALIB_PARAM*>(cal.bytes());
        cal.builder.calibOptTrnsmit(1.0f);
    }
    uint32_t m() const { return mt_calib::indexM(h.lensType, h.rangeIndex, h.gain); }
    uint32_t n() const { return mt_calib::indexN(h.rangeIndex, h.gain); }
    // R, O Q8 gray; B Q14 kelvin; F Q8.
    void response(uint32_t n, int32_t R, int32_t B, int32_t O, int32_t F)
    {
        const uint32_t o = mt_calib::kRespnsRecord + mt_calib::kRespnsRecordStride * n;
        cal.i(o, R);
        cal.i(o + 4, B);
        cal.i(o + 8, O);
        cal.i(o + 12, F);
    }
    // Lens offset b (Q16 gray) and gain k (Q20).
    void lensCoeff(uint32_t m, int32_t b, int32_t k)
    {
        cal.i(mt_calib::kPCalibCoeff + mt_calib::kPCalibCoeffStride * m, b);
        cal.i(mt_calib::kPCalibCoeff + mt_calib::kPCalibCoeffStride * m + 4, k);
    }
    void rateCoeff(uint32_t n, int64_t c0, int64_t c1, int64_t c2, int64_t c3)
    {
        const uint32_t o = mt_calib::kIntRspnsRateCoeff + mt_calib::kIntRspnsRateCoeffStride * n;
        cal.i64(o, c0);
        cal.i64(o + 8, c1);
        cal.i64(o + 16, c2);
        cal.i64(o + 24, c3);
    }
    void cavAtCalib(uint32_t m, int32_t t) { cal.i(mt_calib::kCalibCavTemp + 4 * m, t); }
};

}  // namespace tavix_test
