#pragma once

#include <cstdint>
#include <memory>

#include <TavixSDK/GrayCalculator.h>
#include <TavixSDK/Region.h>
#include <TavixSDK/TavixSDKExport.h>
#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

struct AnalyzerAccess;

// The host's analyzer: one per stream of raw frames. It owns one calculator,
// chosen from TempInitParameters::algoVersion, and forwards every operation
// to it; failures are reported by a false result and the calling thread's
// last error (TavixTA::lastError). Only running out of memory throws
// (std::bad_alloc), as construction, clone and assignment do by design.
//
// One analyzer serves one thread at a time. Analyzers made by clone have
// calculators of their own and may run on different threads; they share the
// source's debug-dump writer, which serialises its own file writes.
class TAVIX_SDK_API TempAnalyzer {
public:
    // Construction reports nothing; the thread's last error tells what failed.
    // A calculator without a library handle fails later operations with
    // 0x5003 "Lib is not initialized."; one whose calibration block was
    // refused (none, longer than 14336 bytes, or not accepted) fails every
    // measurement (both calculate, regionStats, regionStatsETC) with 0x5065
    // "Calibration file set failed.", and so do its clones.
    TempAnalyzer(const TempInitParameters& parameters, const mResolution& resolution);
    // The same, with a first frame that the calculator keeps.
    TempAnalyzer(const TempInitParameters& parameters, const RawDataInfo& frame);
    ~TempAnalyzer();

    // A new analyzer with a copy of this one's calculator (its own library
    // handle, no temperature table) and this one's debug-dump writer. The
    // caller deletes it.
    TempAnalyzer* clone() const;
    // Builds the same kind of copy of other in place of this analyzer's own
    // state; self-assignment changes nothing.
    TempAnalyzer& operator=(const TempAnalyzer& other);

    // The calculator keeps a shared reference to the frame's buffer.
    bool changeSrc(const RawDataInfo& frame);

    bool modelConfig(MeasureModelParameters& out) const;
    // With debugging on, the camera state is dumped first, whatever the
    // calculator then makes of it.
    bool setModelConfig(const MeasureModelParameters& parameters);
    bool expertConfig(MeasureExpertParameters& out) const;
    bool setExpertConfig(const MeasureExpertParameters& parameters);

    // The installed gray-to-temperature table (16384 entries of 4 bytes),
    // shared, or an empty block when none is installed.
    bool temperatureTable(SharedBlock& out) const;
    // Installs the block by sharing it. An empty block drops the installed
    // table; any other block must be exactly 65536 bytes, else it is refused
    // (false, code 0x57) and the installed table stays. An installed table
    // keeps every entry it has computed: a new frame, camera state or object
    // parameters do not refresh it, so drop or replace it after changing
    // them. Measuring writes its entries without synchronisation: share one
    // block only between analyzers on one thread.
    bool setTemperatureTable(const SharedBlock& table);
    // A fresh table of the calculator's kind, not installed.
    bool createTemperatureTable(SharedBlock& out) const;

    // Temperature (1/8192 degC) of a pixel of the current frame.
    bool calculate(int32_t& temperature, const Coordinate2D& position);
    // Temperature (1/8192 degC) of a gray value.
    bool calculate(int32_t& temperature, uint16_t gray);

    void enableAlgorithmPrint();
    void setAlgorithmPrintEnable(bool enable);

    // Switches camera-state dumps into "./TempDebugInfo" on, for good. A
    // further call changes nothing and records 0x5003.
    void setDebugEnabled();

    // Statistics of the region over the current frame: extremes, average,
    // centre (for shapes that have one) and every measured pixel.
    bool regionStats(MeasurementStats& stats, std::shared_ptr<Region> region);
    // The same, plus a gray calculator over the region's measured range;
    // empty when the statistics fail.
    GrayCalculator regionStatsETC(MeasurementStats& stats, std::shared_ptr<Region> region);

private:
    struct Impl;
    friend struct AnalyzerAccess;  // the library's own access to the private part (api/TempAnalyzerImpl.h)

    TempAnalyzer(const TempAnalyzer& other);

    Impl* impl;
};

}  // namespace TavixSDK
