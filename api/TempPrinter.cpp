#define TAVIX_LOG_SOURCE "TavixTA.cpp"
#include <TavixSDK/TempPrinter.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/QuenfoldRequest.h>
#include <TavixSDK/RegionFactory.h>
#include <TavixSDK/TempAnalyzer.h>

#include "algorithm/ConfigKeys.h"
#include "api/PluginLoader.h"
#include "api/TempAnalyzerImpl.h"
#include "calculators/CalculatorKind.h"
#include "frame/ErrorCodes.h"
#include "frame/FixedText.h"
#include "frame/LastError.h"
#include "frame/Units.h"
#include "regions/RuleType.h"

namespace TavixSDK {
namespace {

constexpr uint32_t kTextBufferSize = 5000;
// Lens values sent when the camera has no lens calibration of its own.
constexpr uint32_t kDefaultLensGray = 2500;
constexpr int32_t kDefaultLensRatio = 50000;

// The fixed-point core reports the optics 1000 times finer than the float
// core, the air temperature in 1/50 degC and the humidity 100 times finer.
constexpr float kFixedAirTemperatureSteps = 50.0f;
constexpr float kFixedHumiditySteps = 100.0f;

// The pointer is borrowed: the analyzer's shared pointer keeps ownership, so it is good only while
// the analyzer holds that calculator. Null stands for a missing analyzer as well as for an empty
// one.
ITempCalculator* calculatorOf(TempAnalyzer* analyzer)
{
    return analyzer != nullptr ? AnalyzerAccess::impl(*analyzer).calculator.get() : nullptr;
}


// A configuration value, 0 when it cannot be read; `failed` is the warning's
// text after the current code's prefix.
int32_t configValue(ITempCalculator& calculator, int32_t key, const std::string& failed)
{
    int32_t value = 0;
    if (!calculator.getConfig(value, key)) {
        // Set again because a failed read may have written to value; callers rely on getting 0.
        value = 0;
        TAVIX_LOG_WARN_WITH_CODE(failed);
    }
    return value;
}

// A value that cannot be read still gets its line, for example "SENSOR_TYPE:0", so only the logged
// warning tells a failure from a real 0.
void appendConfigLine(std::string& text, ITempCalculator& calculator, const char* name, int32_t key)
{
    const int32_t value = configValue(calculator, key, std::string("Get ") + name + " failed.");
    text += name;
    text += ':';
    text += std::to_string(value);
    text += '\n';
}

// The suffix brings its own colon: "global", "_maxGray_x:" and "12" give "global_maxGray_x:12".
void appendLine(std::string& text, const std::string& name, const char* suffix, const std::string& value)
{
    text += name;
    text += suffix;
    text += value;
    text += '\n';
}

// 1/8192 degC to 1/10000 degC, in single precision as the report has it.
float tenThousandths(int32_t temperature)
{
    return static_cast<float>(temperature) * units::kDegreesPerUnit * 10000.0f;
}

// The rule's parameters are set before the region is measured, so that the measurement runs with
// them. The block has the same eleven lines whether or not the measurement succeeds.
void appendRuleBlock(std::string& text, TempAnalyzer& analyzer, ITempCalculator& calculator, const MeasureRule& rule,
                     const std::string& name)
{
    // Refused parameters leave the analyzer's former ones; the report shows
    // whatever the calculator then holds.
    analyzer.setExpertConfig(rule.expertConfig);
    // The slots are reflected temperature, distance and emissivity, in that order. The zeros are
    // what gets printed if the conversion writes nothing.
    float expert[3] = {0.0f, 0.0f, 0.0f};
    calculator.convertExpertConfig(expert, rule.expertConfig);

    MeasurementStats stats;
    // A rule that yields no region is skipped without a warning, and its result lines then show
    // the defaults of stats. Only a region that exists but cannot be measured is logged.
    const std::shared_ptr<Region> region = RegionFactory::create(rule);
    if (region && !analyzer.regionStats(stats, region)) {
        TAVIX_LOG_WARN(ErrorText::kMeasureFailedNote);
    }

    appendLine(text, name, "_RefTemp:", fixedText(expert[0]));
    appendLine(text, name, "_DISTANCE:", fixedText(expert[1]));
    appendLine(text, name, "_EMISS:", fixedText(expert[2]));
    appendLine(text, name, "_maxGray:", std::to_string(static_cast<int32_t>(stats.maxGray)));
    appendLine(text, name, "_maxGray_x:", std::to_string(stats.maxPoint.position.x));
    appendLine(text, name, "_maxGray_y:", std::to_string(stats.maxPoint.position.y));
    appendLine(text, name, "_maxTemp:", fixedText(tenThousandths(stats.maxPoint.temperature)));
    appendLine(text, name, "_minGray:", std::to_string(static_cast<int32_t>(stats.minGray)));
    appendLine(text, name, "_minGray_x:", std::to_string(stats.minPoint.position.x));
    appendLine(text, name, "_minGray_y:", std::to_string(stats.minPoint.position.y));
    appendLine(text, name, "_minTemp:", fixedText(tenThousandths(stats.minPoint.temperature)));
}

}  // namespace

// Null is accepted, since the report methods test the pointer before they use it.
TempPrinter::TempPrinter(TempAnalyzer* analyzer) : analyzer_(analyzer) {}

TempPrinter& TempPrinter::operator=(const TempPrinter& other)
{
    analyzer_ = other.analyzer_;
    return *this;
}

TempPrinter::~TempPrinter() = default;

bool TempPrinter::outputTALog(std::string& text, const std::vector<MeasureRule>& rules)
{
    ITempCalculator* calculator = calculatorOf(analyzer_);
    if (calculator == nullptr) {
        return false;
    }

    appendConfigLine(text, *calculator, "SENSOR_TYPE", mt_key::kSensorType);
    appendConfigLine(text, *calculator, "IMAGE_WIDTH", mt_key::kWidth);
    appendConfigLine(text, *calculator, "IMAGE_HEIGHT", mt_key::kHeight);
    appendConfigLine(text, *calculator, "SSEFlag", mt_key::kSseCompFlag);
    appendConfigLine(text, *calculator, "DTCFlag", mt_key::kPDtCompFlag);
    appendConfigLine(text, *calculator, "OPTCTransmit", mt_key::kOptTrnsmit);
    appendConfigLine(text, *calculator, "OPTCTemp", mt_key::kOptTemp);
    MeasureModelParameters model;
    analyzer_->modelConfig(model);
    appendLine(text, "InterParamBaseGray", ":", std::to_string(model.baseGray));
    appendConfigLine(text, *calculator, "CAV", mt_key::kCavityTemp);
    appendConfigLine(text, *calculator, "LensTemp", mt_key::kSensorTemp2);
    appendConfigLine(text, *calculator, "ENV", mt_key::kAtmTemp);
    appendLine(text, "RHUM", ":", std::to_string(static_cast<int32_t>(model.humidity) * 100000));

    // The first full-frame rule leads as "global"; later full-frame rules
    // are not printed.
    for (const MeasureRule& rule : rules) {
        if (rule.type == kRuleFullFrame) {
            appendRuleBlock(text, *analyzer_, *calculator, rule, "global");
            break;
        }
    }
    for (const MeasureRule& rule : rules) {
        if (rule.type != kRuleFullFrame) {
            appendRuleBlock(text, *analyzer_, *calculator, rule, rule.name);
        }
    }
    return true;
}

bool TempPrinter::outputMTLog(std::string& text, const MeasureRule& rule)
{
    // The parameters are collected in a local first, so a failure at this stage returns before
    // text is touched.
    MTLogParams params;
    if (!getMTLogParams(params, rule)) {
        return false;
    }
    return outoutMTLog(text, params);
}

bool TempPrinter::getMTLogParams(MTLogParams& params, const MeasureRule& rule)
{
    if (analyzer_ == nullptr) {
        return false;
    }
    MeasureModelParameters model;
    if (!analyzer_->modelConfig(model)) {
        return false;
    }
    ITempCalculator* calculator = calculatorOf(analyzer_);
    if (calculator == nullptr) {
        return false;
    }
    TempInitParameters init;
    calculator->initConfig(init);
    float expert[3] = {0.0f, 0.0f, 0.0f};
    calculator->convertExpertConfig(expert, rule.expertConfig);

    const std::string failed = ErrorText::kGetMTConfigFailed;
    auto config = [&](int32_t key) { return configValue(*calculator, key, failed); };
    const bool integer = calculatorKind(init.algoVersion) == CalculatorKind::Integer;

    params.integerAlgorithm = integer ? 1 : 0;
    params.sensorType = static_cast<uint32_t>(config(mt_key::kSensorType));
    params.sseFlag = static_cast<uint8_t>(config(mt_key::kSseCompFlag));
    params.dtcFlag = static_cast<uint8_t>(config(mt_key::kPDtCompFlag));
    params.opticalTransmittance = static_cast<float>(config(mt_key::kOptTrnsmit)) / units::kThousandths;
    params.opticalTemperature = static_cast<float>(config(mt_key::kOptTemp)) / units::kThousandths;
    params.reflectedTemperature = expert[0];
    params.distance = expert[1];
    params.emissivity = expert[2];
    params.ambientTemperature = static_cast<float>(config(mt_key::kAtmTemp)) / units::kThousandths;
    params.humidity = static_cast<float>(config(mt_key::kHumidity)) / units::kThousandths;
    params.lensType = static_cast<uint8_t>(config(mt_key::kLensType));
    params.baseGray = model.baseGray;
    for (int i = 0; i < 4; ++i) {
        params.lensGrays[i] = init.lensCalibEnabled != 0 ? init.lensGrays[i] : kDefaultLensGray;
        params.lensRatios[i] = init.lensCalibEnabled != 0 ? init.lensRatios[i] : kDefaultLensRatio;
    }
    // The fixed-point library keeps these in finer units.
    if (integer) {
        params.opticalTransmittance /= units::kThousandths;
        params.opticalTemperature /= units::kThousandths;
        params.ambientTemperature /= kFixedAirTemperatureSteps;
        params.humidity /= kFixedHumiditySteps;
    }
    return true;
}

// Settings come from params, but the frame, its size and the calibration block are read from the
// calculator here. The text is first touched by the resize, so the refusals ahead of it leave it
// alone.
bool TempPrinter::outoutMTLog(std::string& text, const MTLogParams& params)
{
    // The first call of the process loads the plug-in, or finds it absent for good.
    const plugin::QuenfoldQueryFn query = plugin::quenfoldEntry();
    if (query == nullptr) {
        return false;
    }
    ITempCalculator* calculator = calculatorOf(analyzer_);
    if (calculator == nullptr) {
        return false;
    }

    QuenfoldRequest request;
    TempInitParameters init;
    calculator->initConfig(init);
    const RawDataInfo raw = calculator->rawDataInfo();
    MeasureModelParameters model;
    calculator->modelConfig(model);
    if (!raw.data.data || raw.data.size == 0 || (raw.resolution.width == 0 && raw.resolution.height == 0)) {
        return false;
    }
    const SharedBlock& lines = model.additionalLines;
    if (!lines.data || lines.size == 0) {
        return false;
    }

    // The plug-in reads the frame and its additional lines as one block.
    const uint64_t frameBytes = raw.data.size;
    const uint64_t total = frameBytes + lines.size;
    // An unsigned sum that overflows wraps to less than either part, which the first test catches.
    // The second matters where size_t is narrower than 64 bits.
    if (total < frameBytes || total > SIZE_MAX) {
        return false;
    }
    // The nothrow form turns a failed allocation into a plain false. The bytes start
    // uninitialized, and the two copies below fill the block completely.
    const std::unique_ptr<uint8_t[]> frameData(new (std::nothrow) uint8_t[static_cast<std::size_t>(total)]);
    if (!frameData) {
        return false;
    }
    std::memcpy(frameData.get(), raw.data.data.get(), static_cast<std::size_t>(frameBytes));
    // The lines start right behind the frame: with 655360 frame bytes and 1280 bytes of lines,
    // they occupy offsets 655360 to 656639.
    std::memcpy(frameData.get() + frameBytes, lines.data.get(), static_cast<std::size_t>(lines.size));

    // The request carries bare pointers. frameData, init and text own the memory behind them, so
    // they must live, and text must keep its size, until the query returns.
    request.frameData = frameData.get();
    request.calibData = init.calibFile.data.get();
    request.frameDataSize = static_cast<uint32_t>(total);
    request.calibDataSize = static_cast<uint32_t>(init.calibFile.size);

    try {
        text.resize(kTextBufferSize);  // cut or padded with zero bytes
    } catch (const std::bad_alloc&) {
        return false;
    }
    request.textBuffer = &text[0];
    request.textBufferSize = kTextBufferSize;

    request.sensorType = params.sensorType;
    request.width = raw.resolution.width;
    request.height = raw.resolution.height;
    request.sseFlag = params.sseFlag;
    request.dtcFlag = params.dtcFlag;
    request.opticalTransmittance = params.opticalTransmittance;
    request.opticalTemperature = params.opticalTemperature;
    request.reflectedTemperature = params.reflectedTemperature;
    request.distance = params.distance;
    request.emissivity = params.emissivity;
    request.ambientTemperature = params.ambientTemperature;
    request.humidity = params.humidity;
    request.lensType = params.lensType;
    request.integerAlgorithm = params.integerAlgorithm;
    request.baseGray = params.baseGray;
    for (int i = 0; i < 4; ++i) {
        request.lensRatios[i] = params.lensRatios[i];
        request.lensGrays[i] = params.lensGrays[i];
    }

    // Zero means success. On failure the buffer may hold a partial text and padding, so it is
    // emptied.
    if (query(&request) != 0) {
        text.clear();
        return false;
    }
    // The text ends at the first zero byte. Without one, the full 5000 characters are kept.
    const std::size_t end = text.find('\0');
    if (end != std::string::npos) {
        text.resize(end);
        text.shrink_to_fit();
    }
    return true;
}

}  // namespace TavixSDK
