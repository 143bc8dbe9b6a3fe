#pragma once
// The two variants of the measurement core behind one set of names, so that
// calculator code that differs only in the variant it calls is written once.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace TavixSDK {

// The configuration keys the calculators send.
namespace ConfigKey {
constexpr uint32_t kAmbientTemperature = 5;
constexpr uint32_t kHumidity = 6;
constexpr uint32_t kDistance = 7;
constexpr uint32_t kLensIndex = 13;
constexpr uint32_t kKey14 = 14;
constexpr uint32_t kSensorType = 15;
constexpr uint32_t kEmissivity = 19;
constexpr uint32_t kOpticalTransmittance = 20;
constexpr uint32_t kOpticalTemperature = 21;
constexpr uint32_t kFrameRate = 29;
constexpr uint32_t kReflectedTemperature = 34;
constexpr uint32_t kPrintLevel = 35;
constexpr uint32_t kTempDriftType = 45;
constexpr uint32_t kSseEnabled = 55;
constexpr uint32_t kFsMapFlag = 57;
constexpr uint32_t kKey62 = 62;
}  // namespace ConfigKey

// Floating-point core (reductionism and decoupling calculators).
struct FloatCore {
    using Handle = MT_HANDLE;
    using Point = MT_POINT;

    static int32_t checkConfig(void* handle, const MT_CONFIG_ITEM* item) { return MT_CheckConfig(handle, item); }
    static int32_t setConfig(void* handle, const MT_CONFIG_ITEM* item) { return MT_SetConfig(handle, item); }
    static int32_t getConfig(MT_CONFIG_ITEM* item, void* handle) { return MT_GetConfig(item, handle); }
    static int32_t getVersion(void* handle, char* text) { return MT_GetVersion(handle, text); }
    static int32_t setAdditionalLines(void* handle, const void* lines) { return MT_SetAdditionalLines(handle, lines); }
    // The frame width the handle was created with.
    static uint32_t frameWidth(const void* handle) { return static_cast<const MT_HANDLE*>(handle)->width; }
    // After any direct write into the handle: the core's memoised state is
    // recomputed on its next use.
    static void touch(void* handle) { ++static_cast<MT_HANDLE*>(handle)->stateEpoch; }
};

// Fixed-point core (integer calculator).
struct FixedCore {
    using Handle = MTI_HANDLE;
    using Point = MTI_POINT;

    static int32_t checkConfig(void* handle, const MT_CONFIG_ITEM* item) { return MTI_CheckConfig(handle, item); }
    static int32_t setConfig(void* handle, const MT_CONFIG_ITEM* item) { return MTI_SetConfig(handle, item); }
    static int32_t getConfig(MT_CONFIG_ITEM* item, void* handle) { return MTI_GetConfig(item, handle); }
    static int32_t getVersion(void* handle, char* text) { return MTI_GetVersion(handle, text); }
    static int32_t setAdditionalLines(void* handle, const void* lines) { return MTI_SetAdditionalLines(handle, lines); }
    static uint32_t frameWidth(const void* handle) { return static_cast<const MTI_HANDLE*>(handle)->width; }
    static void touch(void* handle) { ++static_cast<MTI_HANDLE*>(handle)->stateEpoch; }
};

// One configuration key: the check call, then, when it passed, the set call.
// 0 or the first nonzero result.
template <class Core>
int32_t sendKey(void* handle, uint32_t key, int32_t value)
{
    const MT_CONFIG_ITEM item{key, value};
    const int32_t rc = Core::checkConfig(handle, &item);
    return rc != MT_OK ? rc : Core::setConfig(handle, &item);
}

}  // namespace TavixSDK
