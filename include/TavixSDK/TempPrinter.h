#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <TavixSDK/MeasureRule.h>
#include <TavixSDK/TavixSDKExport.h>
#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

class TempAnalyzer;

// Diagnostic text about one analyzer: its configuration and rule report, and
// the algorithm report that the optional print plug-in (libQuenfold.so, entry
// "QuenfoldQuery") writes from the analyzer's current frame.
//
// The printer does not own its analyzer, which must outlive it; a printer and
// its analyzer serve one thread at a time.
class TAVIX_SDK_API TempPrinter {
public:
    // What the plug-in report sends besides the frame and the calibration
    // block; 76 bytes, laid out without padding but for the reserved word.
    struct MTLogParams {
        uint8_t integerAlgorithm = 0;  // 1 for algorithm version 5
        uint8_t sseFlag = 0;
        uint8_t dtcFlag = 0;
        uint8_t lensType = 0;
        uint32_t sensorType = 0;
        float opticalTransmittance = 0.0f;
        float opticalTemperature = 0.0f;
        float ambientTemperature = 0.0f;
        float humidity = 0.0f;
        int32_t baseGray = 0;
        uint32_t reserved = 0;  // never written
        uint32_t lensGrays[4] = {0, 0, 0, 0};
        int32_t lensRatios[4] = {0, 0, 0, 0};
        float reflectedTemperature = 0.0f;
        float distance = 0.0f;
        float emissivity = 0.0f;
    };

    TempPrinter(TempAnalyzer* analyzer);
    TempPrinter(const TempPrinter& other) = default;
    // Both printers then report on the same analyzer.
    TempPrinter& operator=(const TempPrinter& other);
    ~TempPrinter();

    // Appends the configuration lines and one block per rule (the first
    // full-frame rule as "global", then every other rule in order). Sets each
    // printed rule's object parameters on the analyzer, where they stay.
    // True; false only for a printer without an analyzer (text untouched).
    bool outputTALog(std::string& text, const std::vector<MeasureRule>& rules);

    // getMTLogParams for the rule, then outoutMTLog.
    bool outputMTLog(std::string& text, const MeasureRule& rule);

    // Fills params from the analyzer's configuration, camera state and the
    // rule's object parameters (converted, not set on the analyzer). False,
    // params untouched, when the camera state cannot be read or the printer
    // has no analyzer.
    bool getMTLogParams(MTLogParams& params, const MeasureRule& rule);

    // Hands the current frame with its additional lines, the calibration
    // block and params to the print plug-in and returns its text in `text`.
    // False with the text untouched when the plug-in or its entry is missing,
    // the analyzer has no frame or no additional lines, or the frame's copy
    // cannot be allocated; false with the text emptied when the plug-in
    // reports a failure.
    bool outoutMTLog(std::string& text, const MTLogParams& params);

private:
    TempAnalyzer* analyzer_;
};

static_assert(sizeof(TempPrinter::MTLogParams) == 76, "MTLogParams is 76 bytes");
static_assert(offsetof(TempPrinter::MTLogParams, integerAlgorithm) == 0, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, sseFlag) == 1, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, dtcFlag) == 2, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, lensType) == 3, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, sensorType) == 4, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, opticalTransmittance) == 8, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, opticalTemperature) == 12, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, ambientTemperature) == 16, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, humidity) == 20, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, baseGray) == 24, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, reserved) == 28, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, lensGrays) == 32, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, lensRatios) == 48, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, reflectedTemperature) == 64, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, distance) == 68, "MTLogParams layout");
static_assert(offsetof(TempPrinter::MTLogParams, emissivity) == 72, "MTLogParams layout");

}  // namespace TavixSDK
