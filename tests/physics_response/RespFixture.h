#pragma once
// Hand-built handles over a calibration image, so the response tests need
// nothing but the fields they exercise.

#include <cstring>
#include <memory>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"

namespace resp_test {

using namespace mt_calib;

// Heap-allocated at its exact size, so the address sanitizer sees any read
// past the block.
struct CalibImage {
    std::unique_ptr<uint8_t[]> storage{new uint8_t[MT_CALIB_SIZE]()};
    uint8_t* bytes = storage.get();
    void* data() { return bytes; }
    void f(uint32_t off, float v) { write<float>(bytes, off, v); }
    void i(uint32_t off, int32_t v) { write<int32_t>(bytes, off, v); }
    void u(uint32_t off, uint32_t v) { write<uint32_t>(bytes, off, v); }
    void i64(uint32_t off, int64_t v) { write<int64_t>(bytes, off, v); }
};

// Float handle with creation defaults of the fields the response step reads.
struct FloatCamera {
    CalibImage cal;
    MT_HANDLE h{};
    MT_LENS_CALIB_PARAM lens{};
    int32_t inter[32] = {};

    FloatCamera()
    {
        h.debugLevel = 6;
        h.gain = 2;
        h.curOptTrnsmit = 1.0f;
        h.rspnsRate1 = 1.0f;
        h.sensorTemp1 = 25.0f;
        h.curCavTemp = 25.0f;
        h.lensTrsmit = 1.0f;
        h.calibParam = reinterpret_cast<MT_CALIB_PARAM*>(cal.bytes);
        h.lensCalibArea = &lens;
        h.interParam = inter;
        cal.u(kVersion, 1027);
        cal.u(kLength, MT_CALIB_SIZE);
        cal.u(kSensorType, 32);
        cal.f(kCalibOptTrnsmit, 1.0f);
    }
    uint32_t m() const { return indexM(h.lensType, h.rangeIndex, h.gain); }
    uint32_t n() const { return indexN(h.rangeIndex, h.gain); }
    // Response record R, B, O, F of (range, gain).
    void response(uint32_t n, float R, float B, float O, float F)
    {
        const uint32_t o = kRespnsRecord + kRespnsRecordStride * n;
        cal.f(o, R);
        cal.f(o + 4, B);
        cal.f(o + 8, O);
        cal.f(o + 12, F);
    }
    void pCalib(uint32_t m, uint32_t idx, float v) { cal.f(kPCalibCoeff + kPCalibCoeffStride * m + 4 * idx, v); }
    void rateCoeff(uint32_t n, float c0, float c1, float c2, float c3)
    {
        const uint32_t o = kRspnsRateCoeff + kRspnsRateCoeffStride * n;
        cal.f(o, c0);
        cal.f(o + 4, c1);
        cal.f(o + 8, c2);
        cal.f(o + 12, c3);
    }
    void cavAtCalib(uint32_t m, float t) { cal.f(kCalibCavTemp + 4 * m, t); }
};

// Fixed-point handle over an integer-layout calibration image.
struct FixedCamera {
    CalibImage cal;
    MTI_HANDLE h{};

    FixedCamera()
    {
        h.debugLevel = 6;
        h.gain = 2;
        h.curOptTrnsmit = 1000;
        h.curCavTemp = 1250;  // 25 degC in 1/50
        h.calibParam = reinterpret_cast<MT_CALIB_PARAM*>(cal.bytes);
        cal.u(kVersion, 1027);
        cal.u(kLength, MT_CALIB_SIZE);
        cal.u(kSensorType, 32);
        cal.i(kIntSensorTempK, 1);
        cal.u(kIntCalibOptTrnsmit, 1000);
    }
    uint32_t m() const { return indexM(h.lensType, h.rangeIndex, h.gain); }
    uint32_t n() const { return indexN(h.rangeIndex, h.gain); }
    // R, O Q8 gray; B Q14 kelvin; F Q8.
    void response(uint32_t n, int32_t R, int32_t B, int32_t O, int32_t F)
    {
        const uint32_t o = kRespnsRecord + kRespnsRecordStride * n;
        cal.i(o, R);
        cal.i(o + 4, B);
        cal.i(o + 8, O);
        cal.i(o + 12, F);
    }
    // Lens offset b (Q16 gray) and gain k (Q20).
    void lensCoeff(uint32_t m, int32_t b, int32_t k)
    {
        cal.i(kPCalibCoeff + kPCalibCoeffStride * m, b);
        cal.i(kPCalibCoeff + kPCalibCoeffStride * m + 4, k);
    }
    void rateCoeff(uint32_t n, int64_t c0, int64_t c1, int64_t c2, int64_t c3)
    {
        const uint32_t o = kIntRspnsRateCoeff + kIntRspnsRateCoeffStride * n;
        cal.i64(o, c0);
        cal.i64(o + 8, c1);
        cal.i64(o + 16, c2);
        cal.i64(o + 24, c3);
    }
    void cavAtCalib(uint32_t m, int32_t t) { cal.i(kCalibCavTemp + 4 * m, t); }
};

}  // namespace resp_test
