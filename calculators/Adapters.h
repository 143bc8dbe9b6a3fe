#pragma once
// The adapters between the calculators and the measurement core: V1 for the
// reductionism calculator and V2 for the decoupling calculator (both on the
// floating-point core), V3 for the integer calculator (fixed-point core).
// Each turns a core failure into a last-error code and one log record.

#include <cstdint>

#include <TavixSDK/TavixSDKTypes.h>

#include "frame/Buffers.h"

namespace TavixSDK {

// The core's code for configuration key 15 from the interface's sensor type;
// codes without a mapping pass unchanged.
int32_t convertSensorType(int32_t code);

// Lens index (configuration key 13) from TempInitParameters::opticalZoom
// (1/512 units). The index is not range-checked here.
int32_t lensIndexFromZoom(int32_t opticalZoom);

// How far a handle's calibration set-up got. A refused calibration block
// leaves a handle that cannot measure; a later refused key leaves the block
// in place and the handle configured up to that key.
enum class CalibrationSetup {
    Configured,          // every step passed
    CalibrationRefused,  // step 1: the block was not installed
    StoppedAfterBlock,   // a later step failed
};

// Size-of-source-effect state: the work block (width x height x 2 bytes of
// the calculator's resolution), handed to the core by address only.
// init sends the compensation keys and allocates the block; prepare hands a
// new frame to the core's target sizing. Both record and log their failure.

namespace V1 {
bool createMeasureHandle(MemTabOwner& memTab, void*& handle, const mResolution& resolution);
bool cloneMeasureHandle(MemTabOwner& memTab, void*& handle, const void* source, const mResolution& resolution);
bool initMeasureCalibrationConfig(const TempInitParameters& parameters, void* handle);
// The same steps, telling where they stopped.
CalibrationSetup configureMeasureHandle(const TempInitParameters& parameters, void* handle);
using TavixSDK::convertSensorType;

struct SSECompensate {
    SharedBlock workBlock;
    bool init(const TempInitParameters& parameters, const mResolution& resolution, void* handle);
    bool prepare(const RawDataInfo& frame, void* handle);
};
}  // namespace V1

namespace V2 {
bool createMeasureHandle(MemTabOwner& memTab, void*& handle, const mResolution& resolution);
bool cloneMeasureHandle(MemTabOwner& memTab, void*& handle, const void* source, const mResolution& resolution);
bool initMeasureCalibrationConfig(const TempInitParameters& parameters, void* handle);
// The same steps, telling where they stopped.
CalibrationSetup configureMeasureHandle(const TempInitParameters& parameters, void* handle);

struct SSECompensate {
    SharedBlock workBlock;
    bool init(const TempInitParameters& parameters, const mResolution& resolution, void* handle);
    bool prepare(const RawDataInfo& frame, void* handle);
};
}  // namespace V2

namespace V3 {
// Sizes of the fixed-point handle's two blocks.
constexpr uint32_t kHandleBlockSize = 14848;
constexpr uint32_t kWorkBlockSize = 0;

bool createMeasureHandle(MemTabOwner& memTab, void*& handle, const mResolution& resolution);
bool cloneMeasureHandle(MemTabOwner& memTab, void*& handle, const void* source, const mResolution& resolution);
bool initMeasureCalibrationConfig(const TempInitParameters& parameters, void* handle);
// The same steps, telling where they stopped.
CalibrationSetup configureMeasureHandle(const TempInitParameters& parameters, void* handle);
using TavixSDK::convertSensorType;

// The fixed-point core has no size-of-source-effect support: init and
// prepare always fail.
struct SSECompensate {
    SharedBlock workBlock;
    bool init(const TempInitParameters& parameters, const mResolution& resolution, void* handle);
    bool prepare(const RawDataInfo& frame, void* handle);
};
}  // namespace V3

}  // namespace TavixSDK
