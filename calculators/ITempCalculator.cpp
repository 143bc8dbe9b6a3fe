#define TAVIX_LOG_SOURCE "Calculators.cpp"
// What every calculator shares: the stored description, state and frame, the
// pixel lookup, the float-process rule and the installed temperature table.

#include <TavixSDK/ITempCalculator.h>

#include "calculators/PointRecord.h"
#include "frame/ErrorCodes.h"
#include "frame/FramePixels.h"
#include "frame/LastError.h"

namespace TavixSDK {

ITempCalculator::ITempCalculator(const TempInitParameters& parameters, const mResolution& resolution)
    : floatProcess(tempAlgoVersion2FloatProcessType(parameters.algoVersion)),
      initParameters(parameters),
      resolution(resolution)
{
}

// The temperature table belongs to the calculator it was installed in.
ITempCalculator::ITempCalculator(const ITempCalculator& other)
    : floatProcess(other.floatProcess),
      initParameters(other.initParameters),
      resolution(other.resolution),
      modelParameters(other.modelParameters),
      expertParameters(other.expertParameters),
      rawData(other.rawData),
      calibrationRefused(other.calibrationRefused)
{
}

// Members go in reverse order: table, frame, additional lines, calibration.
ITempCalculator::~ITempCalculator() = default;

bool ITempCalculator::changeSrc(const RawDataInfo& frame)
{
    rawData = frame;
    return true;
}

bool ITempCalculator::setModelConfig(const MeasureModelParameters& parameters)
{
    modelParameters = parameters;
    return true;
}

bool ITempCalculator::setExpertConfig(const MeasureExpertParameters& parameters)
{
    expertParameters = parameters;
    return true;
}

bool ITempCalculator::refuseUncalibrated() const
{
    if (!calibrationRefused) return false;
    TAVIX_RAISE_MSG(ErrorCode::kCalibFileSetFailed, ErrorText::kCalibrationFileSetFailed);
    return true;
}

const RawDataInfo& ITempCalculator::rawDataInfo() const { return rawData; }

bool ITempCalculator::isSSEEnabled() const { return initParameters.sseEnabled != 0; }

ITempCalculator::FloatProcess ITempCalculator::tempAlgoVersion2FloatProcessType(TempVersion::TempMeasureAlgoVer version)
{
    const int32_t v = static_cast<int32_t>(version);
    return (v >= 3 && v <= 5) ? FloatProcessDirect : FloatProcessTruncated;
}

bool ITempCalculator::gray(uint16_t& value, const Coordinate2D& position)
{
    value = 0;
    if (refuseUncalibrated()) return false;
    const uint64_t width = resolution.width;
    if (rawData.data.data == nullptr || width == 0) return false;
    // x is not compared with the width: a column past the row's end reads
    // into the next row, as long as it stays inside the buffer.
    return grayAt(rawData, pixelIndex(position, width), value);
}

bool ITempCalculator::modelConfig(MeasureModelParameters& out)
{
    out = modelParameters;
    return true;
}

bool ITempCalculator::expertConfig(MeasureExpertParameters& out)
{
    out = expertParameters;
    return true;
}

bool ITempCalculator::initConfig(TempInitParameters& out)
{
    out = initParameters;
    return true;
}

int32_t ITempCalculator::tempTruncation(float temperature)
{
    // The measuring loop's own conversion, so that both give the same value;
    // it saturates where a plain cast would be undefined.
    return measuring::toInterface(temperature, floatProcess);
}

// ---- installed gray-to-temperature table ----

SharedBlock ITempCalculator::temperatureTable() const { return tempTable; }

// Neither size nor content is checked here: a measuring call indexes only a
// block of exactly 65536 bytes and uses a table of its own otherwise.
bool ITempCalculator::setTemperatureTable(const SharedBlock& table)
{
    tempTable = table;
    return true;
}

void ITempCalculator::clearTemperatureTable() { tempTable = SharedBlock{}; }

}  // namespace TavixSDK
