#pragma once
// Calculators of the test camera configured to measure (calibration, camera
// state, object parameters), the core handles that carry the same state for
// comparisons, and small helpers for frames and tables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "tests/calculators/CalcRig.h"
#include "tests/support/Capture.h"
#include "tests/support/Handles.h"

namespace tavix_measure_test {

using namespace TavixSDK;
using namespace tavix_calc_test;

// One row per calculator and float-process type.
struct Kind {
    int32_t version;
    const char* name;
    bool fixed;
    bool truncated;  // float-process type 0 (the fixed-point calculator always cuts to 0.1 degC)
};
constexpr Kind kReductionism0{1, "Reductionism/0", false, true};
constexpr Kind kReductionism1{4, "Reductionism/1", false, false};
constexpr Kind kDecoupling0{2, "Decoupling/0", false, true};
constexpr Kind kDecoupling1{3, "Decoupling/1", false, false};
constexpr Kind kInteger{5, "Integer", true, true};
constexpr Kind kAllKinds[] = {kReductionism0, kReductionism1, kDecoupling0, kDecoupling1, kInteger};
constexpr Kind kFloatKinds[] = {kReductionism0, kReductionism1, kDecoupling0, kDecoupling1};
// One per class.
constexpr Kind kClasses[] = {kReductionism0, kDecoupling1, kInteger};

inline bool isDecoupling(const Kind& k) { return k.version == 2 || k.version == 3; }

struct Options {
    uint8_t sseEnabled = 0;
    float calibObjDiameter = 0.0f;  // of lens 0, range 0 (float layout)
    uint32_t sensorType = camera::kSensorType;
    mResolution size = kCameraSize;
};

inline TempInitParameters parametersFor(const Kind& k, const Options& o = Options())
{
    TempInitParameters p = cameraParameters(k.version);
    p.sensorType = o.sensorType;
    p.sseEnabled = o.sseEnabled;
    if (!k.fixed && o.calibObjDiameter != 0.0f) {
        tavix_test::CalibBuilder b = tavix_test::CalibBuilder::floatLayout(camera::kFloatVersion);
        camera::describe(b, true);
        b.lensRange(0, 0, mt_calib::kLrCalibObjDiameter, o.calibObjDiameter);
        p.calibFile = blockOf(b.bytes());
    }
    return p;
}

inline MeasureModelParameters stateFor(const Kind& k, int32_t ambient = 23 * 8192, const SharedBlock& lines = SharedBlock())
{
    MeasureModelParameters m = cameraState();
    m.ambientTemperature = ambient;
    if (isDecoupling(k)) m.baseGray = camera::kSentBaseGray[0];
    if (lines.data) m.additionalLines = lines;
    return m;
}

// A calculator of the camera, configured and ready to measure (no frame).
inline std::unique_ptr<ITempCalculator> cameraCalculator(const Kind& k, const Options& o = Options())
{
    std::unique_ptr<ITempCalculator> c = make(parametersFor(k, o), o.size);
    EXPECT_NE(handleOf(c.get()), nullptr) << k.name;
    EXPECT_TRUE(c->setModelConfig(stateFor(k))) << k.name;
    EXPECT_TRUE(c->setExpertConfig(cameraObject())) << k.name;
    return c;
}

// The sensor-type key disagrees with the block's sensor type: every
// reductionism and fixed-point library call fails with -302; the decoupling
// process does not compare them.
inline std::unique_ptr<ITempCalculator> refusingCalculator(const Kind& k)
{
    Options o;
    o.sensorType = 32;
    return cameraCalculator(k, o);
}

// A core handle carrying the calculator's library state, for calling the core
// directly.
struct CoreTwin {
    explicit CoreTwin(ITempCalculator* c, mResolution size = kCameraSize)
        : floatHandle(size.width, size.height, 1), fixedHandle(size.width, size.height)
    {
        void* source = handleOf(c);
        fixed = dynamic_cast<IntegerCalculator*>(c) != nullptr;
        decoupling = dynamic_cast<DecouplingCalculator*>(c) != nullptr;
        EXPECT_EQ(fixed ? MTI_CloneHandle(fixedHandle.raw(), source) : MT_CloneHandle(floatHandle.raw(), source), 0);
    }
    // Mode 0 with the camera's object (emissivity 0.95, 23 degC, 5 m).
    MT_POINT floatTemperature(uint32_t gray)
    {
        MT_POINT p = camera::floatPoint(gray);
        EXPECT_EQ((decoupling ? MT_Process_OL : MT_Process)(floatHandle.raw(), 0, &p), 0);
        return p;
    }
    MTI_POINT fixedTemperature(uint32_t gray, uint16_t emissQ13 = camera::kEmissQ13)
    {
        MTI_POINT p = camera::fixedPoint(gray);
        p.emiss = emissQ13;
        EXPECT_EQ(MTI_Process(fixedHandle.raw(), 0, &p), 0);
        return p;
    }
    // Mode 1; temperature in degC (float) or 1/256 degC (fixed point).
    MT_POINT floatGray(float temperature)
    {
        MT_POINT p = camera::floatPoint(0, temperature);
        EXPECT_EQ((decoupling ? MT_Process_OL : MT_Process)(floatHandle.raw(), 1, &p), 0);
        return p;
    }
    MTI_POINT fixedGray(int32_t temperature256)
    {
        MTI_POINT p = camera::fixedPoint(0, temperature256);
        EXPECT_EQ(MTI_Process(fixedHandle.raw(), 1, &p), 0);
        return p;
    }

    // The gray the calculator must give for t (1/8192 degC): 25 degC reaches
    // the fixed-point core as 6400 (1/256 degC), the float core as 25.0.
    uint16_t expectedGray(int32_t t)
    {
        return fixed ? fixedGray(static_cast<int32_t>(static_cast<int64_t>(t) / 32)).gray
                     : floatGray(static_cast<float>(t) / 8192.0f).gray;
    }

    tavix_test::FloatHandle floatHandle;
    tavix_test::FixedHandle fixedHandle;
    bool fixed = false;
    bool decoupling = false;
};

// degC to 1/8192 degC as the interface states it: toward zero to 0.1 degC
// first when truncated, then scaled and cut toward zero.
inline int32_t interfaceValue(float t, bool truncated)
{
    if (truncated) t = static_cast<float>(static_cast<int32_t>(t * 10.0f)) / 10.0f;
    return static_cast<int32_t>(t * 8192.0f);
}

// Tenths of a degree to 1/8192 degC, as the fixed-point calculator scales.
inline int32_t tenthsValue(int32_t tenths) { return static_cast<int32_t>(static_cast<float>(tenths) / 10.0f * 8192.0f); }

// The fixed-point core's 1/64 degC to the interface's 1/8192 degC: toward
// zero to 0.1 degC first.
inline int32_t fixedInterfaceValue(int32_t temperature64) { return tenthsValue(temperature64 * 10 / 64); }

// What calculate(gray) must give: the core's conversion of the same state in
// the interface's unit. `status`, where given, receives the core's status.
inline int32_t expectedTemperature(CoreTwin& core, const Kind& k, uint16_t gray, int32_t* status = nullptr)
{
    if (k.fixed) {
        const MTI_POINT p = core.fixedTemperature(gray);
        if (status != nullptr) *status = p.status;
        return fixedInterfaceValue(p.temperature);
    }
    const MT_POINT p = core.floatTemperature(gray);
    if (status != nullptr) *status = p.status;
    return interfaceValue(p.temperature, k.truncated);
}

// A frame holding the given grays in its first pixels (the rest `fill`).
inline RawDataInfo frameWith(const std::vector<uint16_t>& grays, uint16_t fill = 3200, mResolution size = kCameraSize)
{
    RawDataInfo f = uniformFrame(fill, size);
    for (size_t i = 0; i < grays.size(); ++i) {
        setPixel(f, static_cast<uint32_t>(i % size.width), static_cast<uint32_t>(i / size.width), grays[i]);
    }
    return f;
}

// The positions of the first n pixels, row by row.
inline std::vector<Coordinate2D> firstPixels(size_t n, uint32_t width = camera::kWidth)
{
    std::vector<Coordinate2D> points;
    for (size_t i = 0; i < n; ++i) points.push_back({static_cast<uint32_t>(i % width), static_cast<uint32_t>(i / width)});
    return points;
}

template <typename Entry>
Entry entryOf(const SharedBlock& table, uint32_t gray)
{
    Entry e;
    std::memcpy(&e, table.data.get() + 4 * gray, 4);
    return e;
}

template <typename Entry>
void setEntry(SharedBlock& table, uint32_t gray, Entry e)
{
    std::memcpy(table.data.get() + 4 * gray, &e, 4);
}

// A new table's entries: -300 degC, in degC or in 1/8192 degC.
constexpr float kNewFloatEntry = -300.0f;
constexpr int32_t kNewFixedEntry = -2457600;

// A new table, installed on c and shared with the caller.
inline SharedBlock installNewTable(ITempCalculator* c)
{
    SharedBlock t = c->createTemperatureTable();
    c->setTemperatureTable(t);
    return t;
}

// The table's entry for gray is, in the kind's own table, fixedValue
// (1/8192 degC) or floatValue (degC).
inline ::testing::AssertionResult entryIs(const Kind& k, const SharedBlock& t, uint32_t gray, int32_t fixedValue,
                                          float floatValue)
{
    if (k.fixed ? entryOf<int32_t>(t, gray) == fixedValue : entryOf<float>(t, gray) == floatValue) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "entry " << gray << " is ";
    if (k.fixed) {
        failure << entryOf<int32_t>(t, gray) << ", not " << fixedValue;
    } else {
        failure << entryOf<float>(t, gray) << ", not " << floatValue;
    }
    return failure;
}

inline ::testing::AssertionResult isNewEntry(const Kind& k, const SharedBlock& t, uint32_t gray)
{
    return entryIs(k, t, gray, kNewFixedEntry, kNewFloatEntry);
}

// A table of the calculator's kind with the given entries set.
inline SharedBlock tableWith(ITempCalculator* c, const std::vector<std::pair<uint32_t, float>>& floatEntries,
                             const std::vector<std::pair<uint32_t, int32_t>>& fixedEntries = {})
{
    SharedBlock t = c->createTemperatureTable();
    for (const auto& e : floatEntries) setEntry<float>(t, e.first, e.second);
    for (const auto& e : fixedEntries) setEntry<int32_t>(t, e.first, e.second);
    return t;
}

// Library calls that reached the conversion, counted by the floating-point
// core's start banner (printed while the algorithm print is on).
template <typename F>
int floatCoreCalls(ITempCalculator* c, F&& f)
{
    c->enableAlgorithmPrint();
    const std::string out = tavix_test::captured(f);
    c->disableAlgorithmPrint();
    int n = 0;
    for (size_t at = out.find("start: -"); at != std::string::npos; at = out.find("start: -", at + 1)) ++n;
    return n;
}

inline std::vector<std::string> messagesOf(const std::vector<LogRecord>& records)
{
    std::vector<std::string> out;
    for (const LogRecord& r : records) out.push_back(r.level + " " + r.file + " " + r.message);
    return out;
}

}  // namespace tavix_measure_test
