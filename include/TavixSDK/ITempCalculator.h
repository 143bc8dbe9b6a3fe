#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <TavixSDK/TavixSDKExport.h>
#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// The one abstraction through which the analysis interface reaches a
// calculator. The base keeps what does not depend on the algorithm version:
// the camera's description, the frame size, the camera state and object
// parameters last stored, the current frame and an optional installed
// gray-to-temperature table. Everything that needs the measurement core is a
// virtual operation of the calculators (made only by CalculatorFactroy).
//
// The order of the virtual operations is part of the binary interface.
// One calculator serves one thread at a time; it takes no lock.
//
// Construction reports nothing to the caller; the thread's last error tells
// what failed. A calculator whose library handle could not be created fails
// its operations with 0x5003 "Lib is not initialized." (its single-value
// conversions with 0x5001). One whose calibration block was refused (none,
// longer than 14336 bytes, or not accepted by its core) refuses every
// operation on grays and temperatures: both calculate, both gray, measure,
// measureWithSpecialPt and measureAvgTemperature return false with 0x5065
// "Calibration file set failed.", and so do its clones. Its other operations
// work as usual.
class TAVIX_SDK_API ITempCalculator {
public:
    // 0: temperatures are truncated toward zero to 0.1 degC before they are
    // scaled to 1/8192 degC; 1: scaled directly.
    enum FloatProcess : int32_t {
        FloatProcessTruncated = 0,
        FloatProcessDirect = 1,
    };

    // Extremes and average of a measured point list. The measuring operation
    // that fills it starts the minimum at the largest and the maximum at the
    // smallest temperature.
    struct MeasureSpecialPoints {
        MeasurementPoint minPoint;
        uint16_t minGray = 0;
        MeasurementPoint maxPoint;
        uint16_t maxGray = 0;
        int32_t avgTemperature = 0;  // 1/8192 degC
        uint16_t avgGray = 0;
    };

    // The pixel list of a region (the type Region::pointsPtr hands out).
    using PointList = std::vector<Coordinate2D>;
    using PointListPtr = std::shared_ptr<PointList>;

    ITempCalculator(const TempInitParameters& parameters, const mResolution& resolution);
    ITempCalculator& operator=(const ITempCalculator&) = delete;

    // ---- virtual operations, in slot order ----
    /* 0 */ virtual ~ITempCalculator();
    /* 1 */ virtual bool changeSrc(const RawDataInfo& frame);
    /* 2 */ virtual bool setModelConfig(const MeasureModelParameters& parameters);
    /* 3 */ virtual bool setExpertConfig(const MeasureExpertParameters& parameters);
    // A new table of this calculator's kind (16384 entries, not installed).
    /* 4 */ virtual SharedBlock createTemperatureTable() = 0;
    // Temperature (1/8192 degC) of a gray value.
    /* 5 */ virtual bool calculate(int32_t& temperature, const uint16_t gray) = 0;
    // Temperature (1/8192 degC) of a pixel of the current frame.
    /* 6 */ virtual bool calculate(int32_t& temperature, const Coordinate2D& position) = 0;
    // Gray value of a temperature (1/8192 degC).
    /* 7 */ virtual bool gray(uint16_t& value, const int32_t temperature) = 0;
    // The pointer must not be null.
    /* 8 */ virtual bool measure(std::vector<MeasurementPoint>& out, const PointListPtr& points);
    /* 9 */ virtual bool measure(std::vector<MeasurementPoint>& out, const PointList& points) = 0;
    /* 10 */ virtual bool measureWithSpecialPt(std::vector<MeasurementPoint>& out, MeasureSpecialPoints& special,
                                               const PointListPtr& points);
    /* 11 */ virtual bool measureWithSpecialPt(std::vector<MeasurementPoint>& out, MeasureSpecialPoints& special,
                                               const PointList& points) = 0;
    // A copy with its own library handle carrying this one's state, sharing
    // the frame and parameter buffers, without a temperature table. The caller
    // owns it.
    /* 12 */ virtual ITempCalculator* clone() const = 0;
    /* 13 */ virtual void enableAlgorithmPrint() = 0;
    /* 14 */ virtual void disableAlgorithmPrint() = 0;
    /* 15 */ virtual void setDebugEnabled() = 0;
    /* 16 */ virtual bool calibFileVersion(mVersion& version) = 0;
    /* 17 */ virtual bool getConfig(int32_t& value, const int32_t key) = 0;
    // out[0] reflected temperature (degC, from the stored object parameters),
    // out[1] distance (m), out[2] emissivity (0 to 1), both from parameters.
    /* 18 */ virtual void convertExpertConfig(float out[3], const MeasureExpertParameters& parameters) = 0;
    // Fills avgTemperature from avgGray (and, with compensation on, from the
    // extremes' corrections).
    /* 19 */ virtual bool measureAvgTemperature(MeasureSpecialPoints& special);

    // ---- stored state ----
    const RawDataInfo& rawDataInfo() const;
    bool isSSEEnabled() const;
    // Raw gray value of a pixel of the stored frame, indexed with the
    // construction width. False (value 0) without a frame or beyond it, and
    // (with 0x5065) on a calculator whose calibration block was refused.
    bool gray(uint16_t& value, const Coordinate2D& position);
    bool modelConfig(MeasureModelParameters& out);
    bool expertConfig(MeasureExpertParameters& out);
    // The calibration block of the copy is the very buffer given at construction.
    bool initConfig(TempInitParameters& out);
    // degC to 1/8192 degC by this calculator's float-process rule.
    int32_t tempTruncation(float temperature);

    // ---- installed gray-to-temperature table ----
    SharedBlock temperatureTable() const;
    // Installs the block by sharing it (any block; only one of exactly 65536
    // bytes is ever indexed). An installed table keeps every entry it has
    // computed: a new frame, camera state or object parameters do not
    // refresh it, so drop or replace it after changing them. Measuring
    // writes its entries without synchronisation: a block installed in
    // several calculators is shared only between calculators on one thread.
    bool setTemperatureTable(const SharedBlock& table);
    void clearTemperatureTable();

protected:
    // Copies everything but the temperature table; buffers are shared.
    ITempCalculator(const ITempCalculator& other);

    static FloatProcess tempAlgoVersion2FloatProcessType(TempVersion::TempMeasureAlgoVer version);

    // The refusal of every gray-to-temperature conversion of a calculator
    // whose calibration block was refused at construction: records 0x5065
    // "Calibration file set failed." and logs it. False when the calculator
    // is calibrated (nothing is written then).
    bool refuseUncalibrated() const;

    FloatProcess floatProcess;
    TempInitParameters initParameters;
    mResolution resolution;
    MeasureModelParameters modelParameters;
    MeasureExpertParameters expertParameters;
    RawDataInfo rawData;
    SharedBlock tempTable;
    // Set by a calculator whose calibration block was refused when it was
    // built; its copies carry it, as their handles carry no block either.
    bool calibrationRefused = false;
};

}  // namespace TavixSDK
