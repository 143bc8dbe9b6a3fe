#pragma once
// Stage rigs: handles of either variant over a calibration block of their
// own, with the fields a group of stage routines reads, so those routines can
// be driven without the create path. Every rig's block is made by
// CalibBuilder and written through it (rig.cal, or rig.cal.builder for the
// calibration rigs). For behaviour that depends on physics use the camera
// (Camera.h, CameraHandles.h) instead.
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

// Writes the model text into a block that was not made by a builder; a rig
// sets it with rig.cal.modelText().
inline void setModelText(MT_CALIB_PARAM& calib, const std::string& text)
{
    auto* p = reinterpret_cast<char*>(&calib) + mt_calib::kModelText;
    std::memset(p, 0, mt_calib::kModelTextSize);
    std::memcpy(p, text.data(), text.size());
}

// Float layout, version 1031.
struct SensorFloatRig : BareRig<MT_HANDLE> {
    SensorFloatRig() : BareRig(CalibBuilder::floatLayout())
    {
        h.autoGainState = 2;
        h.envParam.atmTemp = 20.0f;
        cal.sensorTempK(1.0f).sensorTempB(0.0f);
    }
};

// Integer layout, version 1030; the slope is 1 in the layout's 1/50 unit.
struct SensorFixedRig : BareRig<MTI_HANDLE> {
    SensorFixedRig() : BareRig(CalibBuilder::integerLayout())
    {
        h.autoGainState = 2;
        h.envParam.atmTemp = 1000;
        cal.storedSensorTemp(1, 0);
    }
};

inline uint32_t cell(uint32_t l, uint32_t r, uint32_t g) { return mt_calib::indexM(l, r, g); }

// Float layout, version 1027, sensor type 32. version(), sensor(), range()
// and f32() write through cal.
struct ResponseFloatRig : BareRig<MT_HANDLE> {
    int32_t inter[4] = {0, 0, 0, 0};

    ResponseFloatRig() : BareRig(CalibBuilder::floatLayout(1027))
    {
        h.interParam = inter;
        h.envParam.atmTemp = 20.0f;
        h.rspnsRate1 = 1.0f;
        h.rspnsRate2 = 0.0f;
        h.R = 100000.0f;
        h.B = 1500.0f;
        h.O = -50.0f;
        h.F = 1.0f;
    }
    void version(uint32_t v) { cal.version(v); }
    void sensor(uint32_t v) { cal.sensorType(v); }
    void f32(uint32_t offset, float v) { cal.raw<float>(offset, v); }
    void range(uint32_t r, float minT, float maxT) { cal.minTemp(r, minT).maxTemp(r, maxT); }
};

// Integer layout, version 1027, sensor type 32, slope 1 (1/50).
struct ResponseFixedRig : BareRig<MTI_HANDLE> {
    ResponseFixedRig() : BareRig(CalibBuilder::integerLayout(1027))
    {
        h.envParam = MTI_ENV_PARAM{1000, 60, 0, 1000, 30, 10000, 16384, 0};
        h.rspnsRate1 = int64_t{1} << 32;
        h.rspnsRate2 = 0;
        h.R = 100000 * 256;
        h.B = 1500 * 16384;
        h.O = -50 * 256;
        h.F = 256;
        h.distempCompFlag = 0;
        cal.storedSensorTemp(1, 0);
    }
    void version(uint32_t v) { cal.version(v); }
    void sensor(uint32_t v) { cal.sensorType(v); }
    void i32(uint32_t offset, int32_t v) { cal.raw<int32_t>(offset, v); }
    void range(uint32_t r, int32_t minT, int32_t maxT) { cal.storedRange(r, minT, maxT); }  // 1/256 degC
};

// Flat record indices back to lens, range and gain.
struct Cell {
    uint32_t l, r, g;
};
inline Cell cellOfM(uint32_t m) { return {m / 25, (m / 5) % 5, m % 5}; }
inline Cell cellOfN(uint32_t n) { return {0, n / 5, n % 5}; }

// A block made by CalibBuilder, on the heap at its exact size so the address
// sanitizer sees any read past it. Write it through builder; f(), i(), u()
// and i64() put a value at a raw offset, for fields the builder has no
// setter for.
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

// A handle of either variant over a calibration image of its own, and the
// record indices of the handle's lens, range and gain.
template <typename Handle>
struct CalibRig {
    CalibImage cal;
    Handle h{};

    explicit CalibRig(CalibBuilder layout) : cal(std::move(layout)) {}
    uint32_t m() const { return mt_calib::indexM(h.lensType, h.rangeIndex, h.gain); }
    uint32_t n() const { return mt_calib::indexN(h.rangeIndex, h.gain); }
};

// Float handle with creation defaults of the fields the response step reads.
struct CalibFloatRig : CalibRig<MT_HANDLE> {
    MT_LENS_CALIB_PARAM lens{};
    int32_t inter[32] = {};

    CalibFloatRig() : CalibRig(CalibBuilder::floatLayout(1027))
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
    // Response record R, B, O, F of (range, gain).
    void response(uint32_t n, float R, float B, float O, float F)
    {
        const Cell c = cellOfN(n);
        cal.builder.response(c.r, c.g, R, B, O, F);
    }
    void pCalib(uint32_t m, uint32_t idx, float v)
    {
        const Cell c = cellOfM(m);
        cal.builder.pCalibCoeff(c.l, c.r, c.g, idx, v);
    }
    void rateCoeff(uint32_t n, float c0, float c1, float c2, float c3)
    {
        const Cell c = cellOfN(n);
        const float v[4] = {c0, c1, c2, c3};
        for (uint32_t i = 0; i < 4; ++i) cal.builder.rspnsRateCoeff(c.r, c.g, i, v[i]);
    }
    void cavAtCalib(uint32_t m, float t)
    {
        const Cell c = cellOfM(m);
        cal.builder.calibCavTemp(c.l, c.r, c.g, t);
    }
};

// Fixed-point handle over an integer-layout calibration image; the values
// are the stored integers.
struct CalibFixedRig : CalibRig<MTI_HANDLE> {
    CalibFixedRig() : CalibRig(CalibBuilder::integerLayout(1027))
    {
        h.debugLevel = 6;
        h.gain = 2;
        h.curOptTrnsmit = 1000;
        h.curCavTemp = 1250;  // 25 degC in 1/50
        h.calibParam = reinterpret_cast<MT_CALIB_PARAM*>(cal.bytes());
        cal.builder.calibOptTrnsmit(1.0f);
    }
    // R, O Q8 gray; B Q14 kelvin; F Q8.
    void response(uint32_t n, int32_t R, int32_t B, int32_t O, int32_t F)
    {
        const Cell c = cellOfN(n);
        cal.builder.storedResponse(c.r, c.g, R, B, O, F);
    }
    // Lens offset b (Q16 gray) and gain k (Q20).
    void lensCoeff(uint32_t m, int32_t b, int32_t k)
    {
        const Cell c = cellOfM(m);
        cal.builder.storedPCalibCoeff(c.l, c.r, c.g, 0, b).storedPCalibCoeff(c.l, c.r, c.g, 1, k);
    }
    void rateCoeff(uint32_t n, int64_t c0, int64_t c1, int64_t c2, int64_t c3)
    {
        const Cell c = cellOfN(n);
        cal.builder.storedRspnsRateCoeff(c.r, c.g, 0, c0)
            .storedRspnsRateCoeff(c.r, c.g, 1, c1)
            .storedRspnsRateCoeff(c.r, c.g, 2, c2)
            .storedRspnsRateCoeff(c.r, c.g, 3, c3);
    }
    void cavAtCalib(uint32_t m, int32_t t)
    {
        const Cell c = cellOfM(m);
        cal.builder.storedCalibCavTemp(c.l, c.r, c.g, t);
    }
};

}  // namespace tavix_test
