#define TAVIX_LOG_SOURCE "Calculators.cpp"
// Frames, camera state and object parameters: what each calculator checks,
// how it turns the values into configuration keys and the additional-lines
// block of its handle, and when it stores them. Keys already sent stay set
// when a later step fails; nothing is rolled back.

#include <cmath>
#include <string>
#include <type_traits>

#include "calculators/Calculators.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"

namespace TavixSDK {
namespace {

constexpr float kInv8192 = 0.0001220703125f;
constexpr float kInv65536 = 1.52587890625e-05f;

// Thousandths of a scaled value, halves away from zero, in single precision.
// Every 32-bit input stays far inside the int32 range after scaling.
int32_t thousandths(float value, float scale)
{
    float x = value * scale * 1000.0f;
    x = x > 0.0f ? x + 0.5f : x - 0.5f;
    return static_cast<int32_t>(x);
}

int32_t thousandths(int32_t v, float scale) { return thousandths(static_cast<float>(v), scale); }
int32_t thousandths(uint32_t v, float scale) { return thousandths(static_cast<float>(v), scale); }

// Row 1 of the additional lines starts at 4 x (width / 2) bytes and the
// float decoder reads 76 bytes of it, more than 4 x width for narrow frames.
constexpr int64_t kFloatRow1Bytes = 76;

template <class Traits>
int64_t additionalLinesBytes(uint32_t width)
{
    const int64_t rows = 4 * static_cast<int64_t>(width);
    if constexpr (std::is_same_v<typename Traits::Core, FloatCore>) {
        const int64_t row1End = 4 * static_cast<int64_t>(width / 2) + kFloatRow1Bytes;
        return row1End > rows ? row1End : rows;
    } else {
        return rows;
    }
}

}  // namespace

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
    if constexpr (Traits::kStoresModelFirst) ITempCalculator::setModelConfig(p);

    void* handle = libraryHandle();
    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    const auto send = [handle](uint32_t key, int32_t value) { return sendKey<Core>(handle, key, value) == MT_OK; };

    if (!send(ConfigKey::kKey14, 0) || (Traits::kSendsKey62 && !send(ConfigKey::kKey62, 1))) {
        TAVIX_RAISE(ErrorCode::kInvalidParameter, "", ErrorText::kTempParamSetFailed);
        return false;
    }
    int32_t ambient, humidity, transmittance, opticsTemperature;
    if constexpr (Traits::kThousandths) {
        ambient = thousandths(p.ambientTemperature, kInv8192);
        humidity = static_cast<int32_t>(p.humidity) * 1000;
        transmittance = thousandths(p.opticalTransmittance, kInv8192);
        opticsTemperature = thousandths(p.opticalTemperature, kInv8192);
    } else {
        ambient = p.ambientTemperature;
        humidity = static_cast<int32_t>(p.humidity) << 13;
        transmittance = p.opticalTransmittance;
        opticsTemperature = p.opticalTemperature;
    }
    if (!send(ConfigKey::kAmbientTemperature, ambient)) {
        TAVIX_RAISE_MSG(ErrorCode::kAmbientTemperatureSetFailed, ErrorText::kAmbientTemperatureSetFailed);
        return false;
    }
    if (!send(ConfigKey::kHumidity, humidity)) {
        TAVIX_RAISE_MSG(ErrorCode::kHumiditySetFailed, ErrorText::kHumiditySetFailed);
        return false;
    }
    if (!send(ConfigKey::kOpticalTransmittance, transmittance)) {
        TAVIX_RAISE_MSG(ErrorCode::kOpticalTransmittanceSetFailed, ErrorText::kOpticalTransmittanceSetFailed);
        return false;
    }
    if (!send(ConfigKey::kOpticalTemperature, opticsTemperature)) {
        TAVIX_RAISE_MSG(ErrorCode::kOpticalTemperatureSetFailed, ErrorText::kOpticalTemperatureSetFailed);
        return false;
    }

    if constexpr (Traits::kWritesDecoupling) {
        auto* h = static_cast<MT_HANDLE*>(handle);
        if (h->interParam != nullptr) {
            h->interParam[0] = p.baseGray;
            h->interParam[1] = p.reviseRate1;
            h->interParam[2] = p.reviseRate2;
            h->interParam[3] = 0;
            // A direct write: the core recomputes what it derived from the record.
            Core::touch(handle);
        }
    }

    const uint8_t* lines = p.additionalLines.data.get();
    const int64_t bytes = static_cast<int32_t>(p.additionalLines.size);
    if (lines == nullptr || bytes < additionalLinesBytes<Traits>(Core::frameWidth(handle)) ||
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
    // The fixed-point core takes the object parameters with each point.
    if constexpr (!Traits::kExpertKeys) {
        return ITempCalculator::setExpertConfig(p);
    } else {
        void* handle = libraryHandle();
        if (handle == nullptr) {
            TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
            return false;
        }
        if (sendKey<Core>(handle, ConfigKey::kReflectedTemperature, thousandths(p.reflectedTemperature, kInv8192)) !=
            MT_OK) {
            TAVIX_RAISE_MSG(ErrorCode::kReflectTemperatureSetFailed, ErrorText::kReflectTemperatureSetFailed);
            return false;
        }
        // Not clamped: the core's range check decides about values above 1.0.
        if (sendKey<Core>(handle, ConfigKey::kEmissivity, thousandths(p.emissivity, kInv65536)) != MT_OK) {
            TAVIX_RAISE_MSG(ErrorCode::kEmissivitySetFailed, ErrorText::kEmissivitySetFailed);
            return false;
        }
        if (sendKey<Core>(handle, ConfigKey::kDistance, thousandths(p.distance, kInv8192)) != MT_OK) {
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
    if constexpr (std::is_same_v<Core, FloatCore>) {
        out[0] = static_cast<float>(expertParameters.reflectedTemperature) / 8192.0f;
        out[1] = static_cast<float>(p.distance) / 8192.0f;
        const float e = static_cast<float>(p.emissivity) / 65536.0f;
        out[2] = e > 1.0f ? 1.0f : std::round(e * 1000.0f) / 1000.0f;
    } else {
        // Thousandths truncated toward zero; the products need 64 bits.
        const auto truncated = [](float scaled) {
            return static_cast<float>(static_cast<int64_t>(scaled)) / 1000.0f;
        };
        const int64_t reflected = static_cast<int64_t>(expertParameters.reflectedTemperature) * 1000;
        const uint64_t distance = static_cast<uint64_t>(p.distance) * 1000u;
        const uint64_t emissivity = static_cast<uint64_t>(p.emissivity) * 1000u;
        out[0] = truncated(static_cast<float>(reflected) * kInv8192);
        out[1] = truncated(static_cast<float>(distance) * kInv8192);
        const float e = truncated(static_cast<float>(emissivity) * kInv65536);
        out[2] = e < 1.0f ? e : 1.0f;
    }
}

#define TAVIX_INSTANTIATE_INPUTS(T)                                                                  \
    template bool TempCalculator<T>::changeSrc(const RawDataInfo&);                                  \
    template bool TempCalculator<T>::setModelConfig(const MeasureModelParameters&);                  \
    template bool TempCalculator<T>::setExpertConfig(const MeasureExpertParameters&);                \
    template void TempCalculator<T>::convertExpertConfig(float[3], const MeasureExpertParameters&);
TAVIX_FOR_EACH_CALCULATOR(TAVIX_INSTANTIATE_INPUTS)
#undef TAVIX_INSTANTIATE_INPUTS

}  // namespace TavixSDK
