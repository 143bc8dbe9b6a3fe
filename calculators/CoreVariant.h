#pragma once
// The two variants of the measurement core behind one set of names, so that
// calculator code that differs only in the variant it calls is written once.
// `Core::kFixed` is the one answer to "float or fixed core": every such
// choice in the calculators and adapters reads it.
//
// Writes into a handle's fields go through the helpers here: each bumps the
// handle's state epoch, so the core recomputes whatever it derived from the
// old values on its next use.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/ConfigKeys.h"
#include "algorithm/MTLib.h"

namespace TavixSDK {

using ConfigKey = mt_key::ConfigKey;

// Floating-point core (reductionism and decoupling calculators).
struct FloatCore {
    static constexpr bool kFixed = false;
    using Handle = MT_HANDLE;
    using Point = MT_POINT;
    using TableEntry = float;  // degC

    static int32_t checkConfig(void* handle, const MT_CONFIG_ITEM* item) { return MT_CheckConfig(handle, item); }
    static int32_t setConfig(void* handle, const MT_CONFIG_ITEM* item) { return MT_SetConfig(handle, item); }
    static int32_t getConfig(MT_CONFIG_ITEM* item, void* handle) { return MT_GetConfig(item, handle); }
    static int32_t getVersion(void* handle, char* text) { return MT_GetVersion(handle, text); }
    static int32_t setAdditionalLines(void* handle, const void* lines) { return MT_SetAdditionalLines(handle, lines); }
    // The frame width the handle was created with.
    static uint32_t frameWidth(const void* handle) { return static_cast<const MT_HANDLE*>(handle)->width; }

    // calibObjDiameter of the handle's current lens-range record; 0 without
    // a calibration.
    static float calibObjDiameter(const MT_HANDLE* h)
    {
        if (h == nullptr || h->calibParam == nullptr) return 0.0f;
        return mt_calib::f32(h->calibParam,
                             mt_calib::lensRangeRecordOffset(h->lensType, h->rangeIndex) + mt_calib::kLrCalibObjDiameter);
    }

    // The four words of the decoupling record, when the handle has one.
    static void writeDecoupling(void* handle, const int32_t (&words)[4])
    {
        auto* h = static_cast<MT_HANDLE*>(handle);
        if (h->interParam == nullptr) return;
        std::memcpy(h->interParam, words, sizeof words);
        touch(h);
    }
    // The frame record of the size-of-source-effect pass.
    static void writeSseFrame(void* handle, const MT_SSE_FRAME& record)
    {
        auto* h = static_cast<MT_HANDLE*>(handle);
        std::memcpy(&h->sseFrame, &record, sizeof record);
        touch(h);
    }
    // One entry of the factor map, when the handle has one.
    static void writeFactor(void* handle, size_t index, float factor)
    {
        auto* h = static_cast<MT_HANDLE*>(handle);
        if (h->fsMap == nullptr) return;
        h->fsMap[index] = factor;
        touch(h);
    }

private:
    static void touch(MT_HANDLE* h) { ++h->stateEpoch; }
};

// Fixed-point core (integer calculator). Its temperatures are 1/64 degC from
// gray to temperature and 1/256 degC from temperature to gray.
struct FixedCore {
    static constexpr bool kFixed = true;
    using Handle = MTI_HANDLE;
    using Point = MTI_POINT;
    using TableEntry = int32_t;  // 1/8192 degC, truncated to 0.1 degC

    static int32_t checkConfig(void* handle, const MT_CONFIG_ITEM* item) { return MTI_CheckConfig(handle, item); }
    static int32_t setConfig(void* handle, const MT_CONFIG_ITEM* item) { return MTI_SetConfig(handle, item); }
    static int32_t getConfig(MT_CONFIG_ITEM* item, void* handle) { return MTI_GetConfig(item, handle); }
    static int32_t getVersion(void* handle, char* text) { return MTI_GetVersion(handle, text); }
    static int32_t setAdditionalLines(void* handle, const void* lines) { return MTI_SetAdditionalLines(handle, lines); }
    static uint32_t frameWidth(const void* handle) { return static_cast<const MTI_HANDLE*>(handle)->width; }

    // Bytes into the handle's calibration area at offset; the caller keeps
    // offset + size within MT_CALIB_SIZE.
    static void writeCalibration(void* handle, uint32_t offset, const void* bytes, size_t size)
    {
        auto* h = static_cast<MTI_HANDLE*>(handle);
        std::memcpy(reinterpret_cast<uint8_t*>(h->calibParam) + offset, bytes, size);
        touch(h);
    }

private:
    static void touch(MTI_HANDLE* h) { ++h->stateEpoch; }
};

// One configuration key: the check call, then, when it passed, the set call.
// 0 or the first nonzero result.
template <class Core>
int32_t sendKey(void* handle, ConfigKey key, int32_t value)
{
    const MT_CONFIG_ITEM item{key, value};
    const int32_t rc = Core::checkConfig(handle, &item);
    return rc != MT_OK ? rc : Core::setConfig(handle, &item);
}

}  // namespace TavixSDK
