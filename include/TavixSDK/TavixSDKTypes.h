#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <TavixSDK/TavixSDKExport.h>

namespace TavixSDK {

// A pixel position; both fields all ones mean "unset".
struct Coordinate2D {
    uint32_t x = 0;  // column
    uint32_t y = 0;  // row

    bool operator==(const Coordinate2D& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Coordinate2D& o) const { return !(*this == o); }
};

// Containment is inclusive on all four edges; corners are never reordered.
struct Rectangle {
    Coordinate2D topLeft;
    Coordinate2D bottomRight;
};

struct mResolution {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The object's parameters of a measurement.
struct MeasureExpertParameters {
    int32_t reflectedTemperature = 0;  // 1/8192 degC
    uint32_t distance = 0;             // 1/8192 m
    uint32_t emissivity = 0;           // 65536 is 1.0
};

struct MeasurementPoint {
    Coordinate2D position;
    int32_t temperature = 0;  // 1/8192 degC
};

// A byte buffer in shared ownership; copies share the buffer, never its bytes.
struct TAVIX_SDK_API SharedBlock {
    std::shared_ptr<uint8_t> data;  // released with an array delete
    uint64_t size = 0;              // bytes; 0 means empty

    // Gives this block a fresh, uninitialised buffer of n bytes (other holders
    // of the old buffer keep it). Throws std::bad_alloc when there is none.
    SharedBlock& allocate(uint64_t n);
};

// One raw frame: row-major unsigned 16-bit gray values.
struct RawDataInfo {
    mResolution resolution;
    uint8_t reserved = 0;  // travels with the frame, never interpreted
    SharedBlock data;
};

// A float temperature image: exactly width * height floats in degC, row-major.
struct IRDataInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    SharedBlock data;
};

struct TempVersion {
    // Any 32-bit value is accepted; outside 1..5 it selects the same
    // calculator as version 1.
    enum TempMeasureAlgoVer : int32_t {
        AlgoVersion1 = 1,
        AlgoVersion2 = 2,
        AlgoVersion3 = 3,
        AlgoVersion4 = 4,
        AlgoVersion5 = 5,
    };
};

// The camera's static description.
struct TempInitParameters {
    TempVersion::TempMeasureAlgoVer algoVersion = TempVersion::AlgoVersion1;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uint8_t sseEnabled = 0;     // nonzero switches size-of-source-effect compensation on
    uint32_t sensorType = 0;
    int32_t opticalZoom = 0;    // 1/512 units, 512 is 1.0
    SharedBlock calibFile;      // the calibration block, at most 14336 bytes
    uint32_t tempDriftType = 0;
    uint8_t lensCalibEnabled = 0;
    uint32_t lensGrays[4] = {0, 0, 0, 0};   // at most 16383
    int32_t lensRatios[4] = {0, 0, 0, 0};   // x 100000, 0 to 100000
};

// The camera's current state.
struct MeasureModelParameters {
    int32_t ambientTemperature = 0;    // 1/8192 degC
    uint8_t humidity = 0;              // whole percent
    int32_t opticalTransmittance = 0;  // 8192 is 1.0
    int32_t opticalTemperature = 0;    // 1/8192 degC
    int32_t baseGray = 0;
    int32_t reviseRate1 = 0;
    int32_t reviseRate2 = 0;
    SharedBlock additionalLines;       // at least 4 * frame width bytes
};

// Statistics of a region.
struct MeasurementStats {
    uint16_t maxGray = 0;
    uint16_t minGray = 0;
    uint16_t avgGray = 0;
    uint16_t centerGray = 0;
    MeasurementPoint maxPoint;
    MeasurementPoint minPoint;
    MeasurementPoint centerPoint;
    // 1/8192 degC: the temperature of the region's average gray (avgGray),
    // not the average of its pixels' temperatures.
    int32_t avgTemperature = 0;
    std::vector<MeasurementPoint> points;
};

// A version: the library's own or a calibration block's.
struct mVersion {
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t revision = 0;
    uint8_t year = 0;  // two digits
    uint8_t month = 0;
    uint8_t day = 0;
};

// Bit mask of log levels; combine bits with a cast, e.g.
// static_cast<VerboseLevel>(VerboseWarning | VerboseError).
enum VerboseLevel : uint32_t {
    VerboseDebug = 0x1,
    VerboseInfo = 0x2,
    VerboseWarning = 0x4,
    VerboseError = 0x8,
    VerboseNone = 0x10,  // enables nothing
};

}  // namespace TavixSDK
