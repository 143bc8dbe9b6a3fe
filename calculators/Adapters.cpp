#define TAVIX_LOG_SOURCE "Calculators.cpp"
// Creating, cloning and configuring the core's handles for the three
// calculators. The float adapters V1 and V2 differ only in key 15, which V2
// never sends; V3 sizes its table itself, copies the calibration block into
// the fixed-point handle and sends key 45 before key 15.

#include "calculators/Adapters.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "calculators/CoreVariant.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Units.h"

namespace TavixSDK {

int32_t convertSensorType(int32_t code)
{
    switch (code) {
        case 176: return 160;
        case 177: return 177;
        case 178: return 178;
        case 179: return 176;
        case 180: return 16;
        case 181: return 32;
        case 182: return 33;
        case 183: return 48;
        case 185: return 64;
        case 188: return 81;
        case 189: return 80;
        case 190: return 82;
        case 192: return 83;
        case 193: return 80;
        case 194: return 84;
        case 198: return 85;
        case 210: return 87;
        default: return code;
    }
}

int32_t lensIndexFromZoom(int32_t opticalZoom)
{
    float z = static_cast<float>(opticalZoom) * units::kZoomPerUnit;
    z = z * 100.0f;
    // |z| stays below 2^29, so the conversion is exact and defined.
    const int32_t percent = static_cast<int32_t>(std::round(z));
    switch (percent) {
        case 0:
        case 100: return 0;
        case 50: return 1;
        case 85: return 4;
        case 290: return 1;
        default: return percent / 100;
    }
}

namespace {

// What sets the three adapters apart: the core variant they drive, and the
// sensor-type key, which V2 never sends and V3 sends after the drift type.
struct V1Adapter {
    using Core = FloatCore;
    static constexpr bool kSendsSensorType = true;
    static constexpr bool kDriftBeforeSensorType = false;
};
struct V2Adapter {
    using Core = FloatCore;
    static constexpr bool kSendsSensorType = false;
    static constexpr bool kDriftBeforeSensorType = true;
};
struct V3Adapter {
    using Core = FixedCore;
    static constexpr bool kSendsSensorType = true;
    static constexpr bool kDriftBeforeSensorType = true;
};

MemTabOwner newTable()
{
    auto* table = static_cast<_MEM_TAB*>(std::calloc(2, sizeof(_MEM_TAB)));
    return MemTabOwner(table, memTabDeleter);
}

// Sizes, allocates and zeroes both blocks and creates a handle in them. The
// caller's owner and slot change only on success.
template <class Adapter>
bool createHandle(MemTabOwner& memTab, void*& handle, const mResolution& resolution)
{
    if (resolution.width == 0 || resolution.height == 0) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputResolutionInvalid);
        return false;
    }
    MemTabOwner local = newTable();
    if (!local) {
        TAVIX_RAISE_MSG(ErrorCode::kOutOfMemory, ErrorText::kCreateLibMemoryFailed);
        return false;
    }
    _MEM_TAB* table = local.get();
    if constexpr (Adapter::Core::kFixed) {
        if (static_cast<int32_t>(resolution.width) < 32 || static_cast<int32_t>(resolution.height) < 32) {
            TAVIX_RAISE_MSG(ErrorCode::kOutOfMemory, ErrorText::kCreateLibMemoryFailed);
            return false;
        }
        table[0] = _MEM_TAB{nullptr, V3::kHandleBlockSize, 128, 0, 1};
        table[1] = _MEM_TAB{nullptr, V3::kWorkBlockSize, 128, 0, 0};
    } else {
        const MT_CREATE_PARAM sizing{resolution.width, resolution.height, 1};
        if (MT_GetMemSize(&sizing, table) != MT_OK) {
            TAVIX_RAISE_MSG(ErrorCode::kOutOfMemory, ErrorText::kCreateLibMemoryFailed);
            return false;
        }
    }
    if (allocateMemTab(table) != kMemTabOk) {
        TAVIX_RAISE_MSG(ErrorCode::kOutOfMemory, ErrorText::kCreateLibMemoryFailed);
        return false;
    }
    std::memset(table[0].base, 0, table[0].size);
    std::memset(table[1].base, 0, table[1].size);

    void* created = nullptr;
    int32_t rc;
    if constexpr (Adapter::Core::kFixed) {
        const MTI_CREATE_PARAM param{resolution.width, resolution.height};
        rc = MTI_Create(&param, table, &created);
    } else {
        const MT_CREATE_PARAM param{resolution.width, resolution.height, 1};
        rc = MT_Create(&param, table, &created);
    }
    if (rc != MT_OK) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kCreateLibHandleFailed);
        return false;
    }
    memTab = std::move(local);
    handle = created;
    return true;
}

template <class Adapter>
bool cloneHandle(MemTabOwner& memTab, void*& handle, const void* source, const mResolution& resolution)
{
    if (!createHandle<Adapter>(memTab, handle, resolution)) return false;
    if (source != nullptr && handle != nullptr) {
        const int32_t rc = Adapter::Core::kFixed ? MTI_CloneHandle(handle, source) : MT_CloneHandle(handle, source);
        if (rc == MT_OK) return true;
    }
    // The fresh handle stays, in its creation defaults.
    TAVIX_RAISE_MSG(ErrorCode::kCloneLibFailed, ErrorText::kCloneLibFailed);
    return false;
}

// The bytes the floating-point core reads from a calibration block when it
// installs it: the layout test reads the word at 11024; an integer-layout
// block is read whole, a legacy one up to 13412, a float one `length` bytes.
constexpr uint64_t kLayoutTestBytes = mt_calib::kIntSensorTempK + 4;
constexpr uint64_t kLegacyBlockBytes = 13412;
constexpr uint32_t kFirstFloatLayoutVersion = 1026;

uint64_t bytesReadByFloatInstall(const uint8_t* block, uint64_t size)
{
    if (size < kLayoutTestBytes) return kLayoutTestBytes;
    if (mt_calib::i32(block, mt_calib::kIntSensorTempK) != 0) return MT_CALIB_SIZE;
    if (mt_calib::u32(block, mt_calib::kVersion) < kFirstFloatLayoutVersion) return kLegacyBlockBytes;
    const uint64_t length = mt_calib::u32(block, mt_calib::kLength);
    return length > kLayoutTestBytes ? length : kLayoutTestBytes;
}

bool installFloatCalibration(const TempInitParameters& parameters, void* handle)
{
    const uint8_t* block = parameters.calibFile.data.get();
    const uint64_t size = parameters.calibFile.size;
    // A block shorter than what installation reads would be read past its end.
    if (handle == nullptr || block == nullptr || size > MT_CALIB_SIZE || size < bytesReadByFloatInstall(block, size) ||
        MT_SetCalibParam(handle, block) != MT_OK) {
        TAVIX_RAISE_MSG(ErrorCode::kCalibFileSetFailed, ErrorText::kCalibrationFileSetFailed);
        return false;
    }
    return true;
}

// The fixed-point core has no installation call: the block is copied into
// the handle's calibration area, which the adapter then marks as changed.
bool installFixedCalibration(const TempInitParameters& parameters, void* handle)
{
    const uint8_t* block = parameters.calibFile.data.get();
    const uint64_t size = parameters.calibFile.size;
    constexpr uint64_t kHeaderBytes = mt_calib::kLength + 4;
    if (handle == nullptr || block == nullptr || size > MT_CALIB_SIZE || size < kHeaderBytes) {
        TAVIX_RAISE_MSG(ErrorCode::kCalibFileSetFailed, ErrorText::kCalibrationFileSetFailed);
        return false;
    }
    // A block without a word of its own at 11024 still reads as the integer layout.
    const uint32_t integerLayout = 1;
    FixedCore::writeCalibration(handle, mt_calib::kIntSensorTempK, &integerLayout, sizeof integerLayout);
    const uint32_t version = mt_calib::u32(block, mt_calib::kVersion);
    const uint32_t length = mt_calib::u32(block, mt_calib::kLength);
    // The copy stays inside the area and inside the bytes supplied.
    if (version > static_cast<const MTI_HANDLE*>(handle)->calibVersionMax || length > MT_CALIB_SIZE || length > size) {
        TAVIX_RAISE_MSG(ErrorCode::kCalibFileSetFailed, ErrorText::kCalibrationFileSetFailed);
        return false;
    }
    FixedCore::writeCalibration(handle, 0, block, length);
    return true;
}

template <class Core>
bool sendOrRaise(void* handle, ConfigKey key, int32_t value, uint64_t code, const char* message)
{
    if (sendKey<Core>(handle, key, value) == MT_OK) return true;
    TAVIX_RAISE_MSG(code, message);
    return false;
}

template <class Adapter>
bool sendConfigKeys(const TempInitParameters& parameters, void* handle);

template <class Adapter>
CalibrationSetup initConfig(const TempInitParameters& parameters, void* handle)
{
    // 1 calibration
    bool installed;
    if constexpr (Adapter::Core::kFixed) {
        installed = installFixedCalibration(parameters, handle);
    } else {
        installed = installFloatCalibration(parameters, handle);
    }
    if (!installed) return CalibrationSetup::CalibrationRefused;
    return sendConfigKeys<Adapter>(parameters, handle) ? CalibrationSetup::Configured
                                                        : CalibrationSetup::StoppedAfterBlock;
}

// Steps 2 to 6, each stopping the sequence at its refusal.
template <class Adapter>
bool sendConfigKeys(const TempInitParameters& parameters, void* handle)
{
    using Core = typename Adapter::Core;

    // 2 lens index: only lenses 0..4 have records; the float core would
    // measure a larger index silently with lens 0.
    const int32_t lens = lensIndexFromZoom(parameters.opticalZoom);
    if (lens > static_cast<int32_t>(mt_calib::kLastRecordIndex)) {
        TAVIX_RAISE_MSG(ErrorCode::kOpticalZoomSetFailed, ErrorText::kOpticalZoomSetFailed);
        return false;
    }
    if (!sendOrRaise<Core>(handle, mt_key::kLensType, lens, ErrorCode::kOpticalZoomSetFailed,
                           ErrorText::kOpticalZoomSetFailed)) {
        return false;
    }

    // 3 lens calibration
    if (parameters.lensCalibEnabled != 0) {
        bool accepted = false;
        if constexpr (!Core::kFixed) {
            MT_LENS_CALIB_PARAM lensCalib{};
            for (int k = 0; k < 4; ++k) {
                lensCalib.ratio[k] = parameters.lensRatios[k];
                lensCalib.gray[k] = parameters.lensGrays[k];
            }
            accepted = MT_SetLensCalibParam(handle, &lensCalib) == MT_OK;
        }
        // The fixed-point core takes no lens calibration values.
        if (!accepted) {
            TAVIX_RAISE_MSG(ErrorCode::kLensCalibSetFailed, ErrorText::kLensCalibrationParamsSetFailed);
            return false;
        }
    }

    // 4, 5 sensor type and temperature drift (V3 sends the drift first; V2
    // never sends the sensor type).
    const auto sendSensorType = [&] {
        return sendOrRaise<Core>(handle, mt_key::kSensorType,
                                 convertSensorType(static_cast<int32_t>(parameters.sensorType)),
                                 ErrorCode::kSensorTypeSetFailed, ErrorText::kSensorTypeSetFailed);
    };
    const auto sendDrift = [&] {
        return sendOrRaise<Core>(handle, mt_key::kPDtCompFlag, static_cast<int32_t>(parameters.tempDriftType),
                                 ErrorCode::kTempDriftTypeSetFailed, ErrorText::kTemperatureDriftTypeSetFailed);
    };
    if constexpr (!Adapter::kSendsSensorType) {
        if (!sendDrift()) return false;
    } else if constexpr (Adapter::kDriftBeforeSensorType) {
        if (!sendDrift() || !sendSensorType()) return false;
    } else {
        if (!sendSensorType() || !sendDrift()) return false;
    }

    // 6 frame rate
    return sendOrRaise<Core>(handle, mt_key::kFrameRate, 0, ErrorCode::kInvalidParameter,
                             ErrorText::kFrameRateSetFailed);
}

}  // namespace

namespace V1 {
bool createMeasureHandle(MemTabOwner& memTab, void*& handle, const mResolution& resolution)
{
    return createHandle<V1Adapter>(memTab, handle, resolution);
}
bool cloneMeasureHandle(MemTabOwner& memTab, void*& handle, const void* source, const mResolution& resolution)
{
    return cloneHandle<V1Adapter>(memTab, handle, source, resolution);
}
bool initMeasureCalibrationConfig(const TempInitParameters& parameters, void* handle)
{
    return initConfig<V1Adapter>(parameters, handle) == CalibrationSetup::Configured;
}
CalibrationSetup configureMeasureHandle(const TempInitParameters& parameters, void* handle)
{
    return initConfig<V1Adapter>(parameters, handle);
}
}  // namespace V1

namespace V2 {
bool createMeasureHandle(MemTabOwner& memTab, void*& handle, const mResolution& resolution)
{
    return createHandle<V2Adapter>(memTab, handle, resolution);
}
bool cloneMeasureHandle(MemTabOwner& memTab, void*& handle, const void* source, const mResolution& resolution)
{
    return cloneHandle<V2Adapter>(memTab, handle, source, resolution);
}
bool initMeasureCalibrationConfig(const TempInitParameters& parameters, void* handle)
{
    return initConfig<V2Adapter>(parameters, handle) == CalibrationSetup::Configured;
}
CalibrationSetup configureMeasureHandle(const TempInitParameters& parameters, void* handle)
{
    return initConfig<V2Adapter>(parameters, handle);
}
}  // namespace V2

namespace V3 {
bool createMeasureHandle(MemTabOwner& memTab, void*& handle, const mResolution& resolution)
{
    return createHandle<V3Adapter>(memTab, handle, resolution);
}
bool cloneMeasureHandle(MemTabOwner& memTab, void*& handle, const void* source, const mResolution& resolution)
{
    return cloneHandle<V3Adapter>(memTab, handle, source, resolution);
}
bool initMeasureCalibrationConfig(const TempInitParameters& parameters, void* handle)
{
    return initConfig<V3Adapter>(parameters, handle) == CalibrationSetup::Configured;
}
CalibrationSetup configureMeasureHandle(const TempInitParameters& parameters, void* handle)
{
    return initConfig<V3Adapter>(parameters, handle);
}
}  // namespace V3

}  // namespace TavixSDK
