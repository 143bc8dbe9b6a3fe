// TempCalculator's life and inputs: construction, copies and destruction,
// the size-of-source-effect set-up, frames, camera state and object
// parameters, and the queries that read or switch the handle without
// measuring. Included once, by Calculators.cpp.
//
// Construction reports nothing to its caller: the adapters have recorded
// and logged whatever failed. Keys already sent stay set when a later step
// of a sequence fails; nothing is rolled back.

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "calculators/CalibVersion.h"
#include "calculators/Calculators.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Units.h"

namespace TavixSDK {

// ---- construction, copies, destruction ----

template <class Traits>
TempCalculator<Traits>::TempCalculator(const TempInitParameters& parameters, const mResolution& resolution)
    : ITempCalculator(parameters, resolution), entity(std::make_shared<Entity>())
{
    construct(resolution, nullptr);
}

template <class Traits>
TempCalculator<Traits>::TempCalculator(const TempInitParameters& parameters, const RawDataInfo& frame)
    : ITempCalculator(parameters, frame.resolution), entity(std::make_shared<Entity>())
{
    construct(frame.resolution, &frame);
}

// A handle that could not be created or configured takes no frame. One
// whose calibration block was refused has nothing to convert grays with:
// the calculator refuses every conversion from then on instead of reporting
// the core's results for a block of zeros.
template <class Traits>
void TempCalculator<Traits>::construct(const mResolution& size, const RawDataInfo* frame)
{
    if (!Traits::createMeasureHandle(entity->memTab, entity->handle, size)) return;
    const CalibrationSetup setup = Traits::configureMeasureHandle(initParameters, entity->handle);
    calibrationRefused = setup == CalibrationSetup::CalibrationRefused;
    if (setup != CalibrationSetup::Configured) return;
    initSSECompensate(initParameters, entity, size);
    if (frame != nullptr) TempCalculator::changeSrc(*frame);
}

// The clone call's result is not examined: a failed clone keeps the fresh
// handle in its creation defaults (it has recorded 0x5004).
template <class Traits>
TempCalculator<Traits>::TempCalculator(const TempCalculator& other)
    : ITempCalculator(other), entity(std::make_shared<Entity>())
{
    entity->sseCompensate = other.entity->sseCompensate;
    entity->debugTool = other.entity->debugTool;
    Traits::cloneMeasureHandle(entity->memTab, entity->handle, other.entity->handle, resolution);
}

// Releasing the entity ends the handle with its memory when this was the
// entity's last holder.
template <class Traits>
TempCalculator<Traits>::~TempCalculator() = default;

template <class Traits>
ITempCalculator* TempCalculator<Traits>::clone() const
{
    return new TempCalculator(*this);
}

// ---- size-of-source-effect set-up ----

template <class Traits>
void TempCalculator<Traits>::initSSECompensate(const TempInitParameters& parameters, std::shared_ptr<Entity> target,
                                               const mResolution& size)
{
    if (parameters.sseEnabled == 0 || !target) return;
    target->sseCompensate = std::make_shared<Sse>();
    if (!target->sseCompensate->init(parameters, size, target->handle)) target->sseCompensate.reset();
}

// The result is the caller's to ignore: a failed preparation has recorded
// and logged its own code and the frame is stored all the same.
template <class Traits>
void TempCalculator<Traits>::prepareSSECompensate(std::shared_ptr<Entity> target, const RawDataInfo& frame)
{
    if (target && target->sseCompensate) target->sseCompensate->prepare(frame, target->handle);
}

// ---- frames, camera state, object parameters ----

namespace inputs {

// Thousandths of a scaled value, halves away from zero, in single precision.
// Every 32-bit input stays far inside the int32 range after scaling.
inline int32_t thousandths(float value, float scale)
{
    float x = value * scale * units::kThousandths;
    x = x > 0.0f ? x + 0.5f : x - 0.5f;
    return static_cast<int32_t>(x);
}

inline int32_t thousandths(int32_t v, float scale) { return thousandths(static_cast<float>(v), scale); }
inline int32_t thousandths(uint32_t v, float scale) { return thousandths(static_cast<float>(v), scale); }

// Row 1 of the additional lines starts at 4 x (width / 2) bytes and the
// float decoder reads 76 bytes of it, more than 4 x width for narrow frames.
constexpr int64_t kFloatRow1Bytes = 76;

template <class Core>
int64_t additionalLinesBytes(uint32_t width)
{
    const int64_t rows = 4 * static_cast<int64_t>(width);
    if constexpr (Core::kFixed) {
        return rows;
    } else {
        const int64_t row1End = 4 * static_cast<int64_t>(width / 2) + kFloatRow1Bytes;
        return row1End > rows ? row1End : rows;
    }
}

}  // namespace inputs

template <class Traits>
bool TempCalculator<Traits>::changeSrc(const RawDataInfo& frame)
{
    if (frame.data.size == 0) {
        TAVIX_RAISE_MSG(ErrorCode::kRawInvalid, ErrorText::kInputRawDataEmpty);
        return false;
    }
    prepareSSECompensate(entity, frame);
    return ITempCalculator::changeSrc(frame);
}

template <class Traits>
bool TempCalculator<Traits>::setModelConfig(const MeasureModelParameters& p)
{
    using inputs::thousandths;
    if constexpr (Traits::kStoresModelFirst) ITempCalculator::setModelConfig(p);

    void* handle = libraryHandle();
    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    const auto send = [handle](ConfigKey key, int32_t value) { return sendKey<Core>(handle, key, value) == MT_OK; };

    if (!send(mt_key::kTempParamPrimary, 0) ||
        (Traits::kSendsTempParamSecondary && !send(mt_key::kTempParamSecondary, 1))) {
        TAVIX_RAISE(ErrorCode::kInvalidParameter, "", ErrorText::kTempParamSetFailed);
        return false;
    }
    int32_t ambient, humidity, transmittance, opticsTemperature;
    if constexpr (Traits::kThousandths) {
        ambient = thousandths(p.ambientTemperature, units::kDegreesPerUnit);
        humidity = static_cast<int32_t>(p.humidity) * 1000;
        transmittance = thousandths(p.opticalTransmittance, units::kTransmittancePerUnit);
        opticsTemperature = thousandths(p.opticalTemperature, units::kDegreesPerUnit);
    } else {
        ambient = p.ambientTemperature;
        humidity = static_cast<int32_t>(p.humidity) * units::kQ13One;
        transmittance = p.opticalTransmittance;
        opticsTemperature = p.opticalTemperature;
    }
    if (!send(mt_key::kAtmTemp, ambient)) {
        TAVIX_RAISE_MSG(ErrorCode::kAmbientTemperatureSetFailed, ErrorText::kAmbientTemperatureSetFailed);
        return false;
    }
    if (!send(mt_key::kHumidity, humidity)) {
        TAVIX_RAISE_MSG(ErrorCode::kHumiditySetFailed, ErrorText::kHumiditySetFailed);
        return false;
    }
    if (!send(mt_key::kOptTrnsmit, transmittance)) {
        TAVIX_RAISE_MSG(ErrorCode::kOpticalTransmittanceSetFailed, ErrorText::kOpticalTransmittanceSetFailed);
        return false;
    }
    if (!send(mt_key::kOptTemp, opticsTemperature)) {
        TAVIX_RAISE_MSG(ErrorCode::kOpticalTemperatureSetFailed, ErrorText::kOpticalTemperatureSetFailed);
        return false;
    }

    if constexpr (Traits::kWritesDecoupling) {
        Core::writeDecoupling(handle, {p.baseGray, p.reviseRate1, p.reviseRate2, 0});
    }

    const uint8_t* lines = p.additionalLines.data.get();
    const int64_t bytes = static_cast<int32_t>(p.additionalLines.size);
    if (lines == nullptr || bytes < inputs::additionalLinesBytes<Core>(Core::frameWidth(handle)) ||
        Core::setAdditionalLines(handle, lines) != MT_OK) {
        TAVIX_RAISE_MSG(ErrorCode::kAdditionalLinesSetFailed, ErrorText::kAdditionalLinesSetFailed);
        return false;
    }

    if constexpr (!Traits::kStoresModelFirst) ITempCalculator::setModelConfig(p);
    return true;
}

template <class Traits>
bool TempCalculator<Traits>::setExpertConfig(const MeasureExpertParameters& p)
{
    using inputs::thousandths;
    // The fixed-point core takes the object parameters with each point.
    if constexpr (!Traits::kExpertKeys) {
        return ITempCalculator::setExpertConfig(p);
    } else {
        void* handle = libraryHandle();
        if (handle == nullptr) {
            TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
            return false;
        }
        if (sendKey<Core>(handle, mt_key::kRefTemp, thousandths(p.reflectedTemperature, units::kDegreesPerUnit)) !=
            MT_OK) {
            TAVIX_RAISE_MSG(ErrorCode::kReflectTemperatureSetFailed, ErrorText::kReflectTemperatureSetFailed);
            return false;
        }
        // Not clamped: the core's range check decides about values above 1.0.
        if (sendKey<Core>(handle, mt_key::kEmiss, thousandths(p.emissivity, units::kEmissivityPerUnit)) != MT_OK) {
            TAVIX_RAISE_MSG(ErrorCode::kEmissivitySetFailed, ErrorText::kEmissivitySetFailed);
            return false;
        }
        if (sendKey<Core>(handle, mt_key::kDistance, thousandths(p.distance, units::kMetresPerUnit)) != MT_OK) {
            TAVIX_RAISE_MSG(ErrorCode::kDistanceSetFailed, ErrorText::kDistanceSetFailed);
            return false;
        }
        return ITempCalculator::setExpertConfig(p);
    }
}

// out[0] comes from the stored object parameters, the others from p.
template <class Traits>
void TempCalculator<Traits>::convertExpertConfig(float out[3], const MeasureExpertParameters& p)
{
    if constexpr (Core::kFixed) {
        // Thousandths truncated toward zero; the products need 64 bits.
        const auto truncated = [](float scaled) {
            return static_cast<float>(static_cast<int64_t>(scaled)) / units::kThousandths;
        };
        const int64_t reflected = static_cast<int64_t>(expertParameters.reflectedTemperature) * 1000;
        const uint64_t distance = static_cast<uint64_t>(p.distance) * 1000u;
        const uint64_t emissivity = static_cast<uint64_t>(p.emissivity) * 1000u;
        out[0] = truncated(static_cast<float>(reflected) * units::kDegreesPerUnit);
        out[1] = truncated(static_cast<float>(distance) * units::kMetresPerUnit);
        const float e = truncated(static_cast<float>(emissivity) * units::kEmissivityPerUnit);
        out[2] = e < 1.0f ? e : 1.0f;
    } else {
        out[0] = static_cast<float>(expertParameters.reflectedTemperature) * units::kDegreesPerUnit;
        out[1] = static_cast<float>(p.distance) * units::kMetresPerUnit;
        const float e = static_cast<float>(p.emissivity) * units::kEmissivityPerUnit;
        out[2] = e > 1.0f ? 1.0f : std::round(e * units::kThousandths) / units::kThousandths;
    }
}

// ---- queries ----

namespace queries {

constexpr int32_t kPrintLevelVerbose = 1;
constexpr int32_t kPrintLevelQuiet = 6;

}  // namespace queries

template <class Traits>
bool TempCalculator<Traits>::calibFileVersion(mVersion& version)
{
    void* handle = libraryHandle();
    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    char text[kCalibVersionTextSize] = {};
    mVersion parsed;
    const bool read = Core::getVersion(handle, text) == MT_OK;
    text[kCalibVersionTextSize - 1] = '\0';
    // A text whose fields are no numbers gives no version either.
    if (!read || !parseCalibVersion(text, parsed)) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kCalibFileVersionGetFailed);
        return false;
    }
    version = parsed;
    return true;
}

// The key is not tested here: the core refuses keys outside its table.
template <class Traits>
bool TempCalculator<Traits>::getConfig(int32_t& value, const int32_t key)
{
    void* handle = libraryHandle();
    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    MT_CONFIG_ITEM item{static_cast<uint32_t>(key), 0};
    if (Core::getConfig(&item, handle) != MT_OK) {
        const std::string number = std::to_string(key);
        TAVIX_RAISE(ErrorCode::kLibNotInitialized, ErrorText::kGetConfigFailed + number,
                    ErrorText::kGetConfigFailedLog + number);
        return false;
    }
    value = item.value;
    return true;
}

// Both results are dropped: switching the core's printing reports nothing.
template <class Traits>
void TempCalculator<Traits>::enableAlgorithmPrint()
{
    void* handle = libraryHandle();
    if (handle != nullptr) sendKey<Core>(handle, mt_key::kDebugLevel, queries::kPrintLevelVerbose);
}

template <class Traits>
void TempCalculator<Traits>::disableAlgorithmPrint()
{
    void* handle = libraryHandle();
    if (handle != nullptr) sendKey<Core>(handle, mt_key::kDebugLevel, queries::kPrintLevelQuiet);
}

// The floating-point calculators keep a DebugTool of their own (made once,
// shared with their copies); the fixed-point calculator has none.
template <class Traits>
void TempCalculator<Traits>::setDebugEnabled()
{
    if constexpr (Traits::kCreatesDebugTool) {
        if (!entity->debugTool) entity->debugTool = std::make_shared<DebugTool>();
    }
}

}  // namespace TavixSDK
