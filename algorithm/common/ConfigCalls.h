#pragma once
// The control flow of the three configuration calls, shared by both handle
// types. Each variant passes in what is its own: which keys it knows, their
// ranges, and the unit conversions of set and get.

#include <cstdint>
#include <type_traits>

#include "algorithm/CalibLayout.h"
#include "algorithm/ConfigKeys.h"
#include "algorithm/MTLib.h"
#include "algorithm/common/AutoGain.h"
#include "algorithm/common/CalibRecord.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/HandleSetup.h"

namespace mt_common {

// The work regions keep their create-time size: a frame may shrink but not grow.
template <class Handle>
bool fitsCreateFrame(const Handle* h, uint32_t width, uint32_t height)
{
    return static_cast<uint64_t>(width) * height <= static_cast<uint64_t>(h->createWidth) * h->createHeight;
}

// The key checks that read the handle and are the same for both handle
// types: the measuring point and the frame size. For those keys it stores in
// *ok whether `v` is acceptable and returns true; for every other key it
// returns false and leaves *ok.
template <class Handle>
bool checkFrameKey(const Handle* h, uint32_t key, int32_t v, bool* ok)
{
    switch (key) {
        case mt_key::kPointX: *ok = v >= 0 && static_cast<int64_t>(v) <= static_cast<int64_t>(h->width) - 1; return true;
        case mt_key::kPointY: *ok = v >= 0 && static_cast<int64_t>(v) <= static_cast<int64_t>(h->height) - 1; return true;
        case mt_key::kWidth: *ok = v >= mt_common::kMinFrameSide && fitsCreateFrame(h, static_cast<uint32_t>(v), h->height); return true;
        case mt_key::kHeight: *ok = v >= mt_common::kMinFrameSide && fitsCreateFrame(h, h->width, static_cast<uint32_t>(v)); return true;
        default: return false;
    }
}

// Check: -21 for a null argument, -18 for a key the variant does not know,
// else 0 or -19 from the frame-key rule or the variant's range.
// known(key) -> bool, inRange(handle, key, value) -> bool.
template <class Handle, class Known, class InRange>
int32_t checkConfig(void* handle, const MT_CONFIG_ITEM* item, Known known, InRange inRange)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const Handle*>(handle);
    if (!known(item->key)) return MT_ERR_KEY;
    bool ok = false;
    if (!checkFrameKey(h, item->key, item->value, &ok)) ok = inRange(h, item->key, item->value);
    return ok ? MT_OK : MT_ERR_RANGE;
}

// Set: apply(handle, key, value) -> false for a key without a set. Every
// applied key invalidates the memoised derived state.
template <class Handle, class Apply>
int32_t setConfig(void* handle, const MT_CONFIG_ITEM* item, Apply apply)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    auto* h = static_cast<Handle*>(handle);
    if (!apply(h, item->key, item->value)) return MT_ERR_KEY;
    bumpStateEpoch(h);
    return MT_OK;
}

// Get: report(handle, key, &value) -> false for a key without a get; the
// item is written only for a reported key.
template <class Handle, class Report>
int32_t getConfig(MT_CONFIG_ITEM* item, void* handle, Report report)
{
    if (handle == nullptr || item == nullptr) return MT_ERR_NULL;
    const auto* h = static_cast<const Handle*>(handle);
    int32_t out = 0;
    if (!report(h, item->key, &out)) return MT_ERR_KEY;
    item->value = out;
    return MT_OK;
}

// The sensor type the keys follow is the installed calibration's (the
// additional lines follow the handle's own, key 15).
template <class Handle>
uint32_t calibSensorType(const Handle* h)
{
    return mt_calib::u32(h->calibParam, mt_calib::kSensorType);
}

// Key 1: sensor type 178 sends the raw reading, kept unconverted for the
// automatic gain; every other type a count that convert(v) turns into degrees.
template <class Handle, class Convert>
void setSensorTemp1(Handle* h, int32_t v, Convert convert)
{
    using T = decltype(h->sensorTemp1);
    h->sensorTemp1 = calibSensorType(h) == kSensorType178 ? static_cast<T>(v) : convert(v);
}

// Key 3: the cavity temperature, from sensor 1 where the model has no cavity
// sensor. The key asks the installed calibration's sensor type, the
// additional lines the handle's (key 15).
template <class Handle, class Convert>
void setCavityTemp(Handle* h, int32_t v, Convert convert)
{
    h->curCavTemp = cavityFromSensor1(calibSensorType(h), h->calibParam) ? h->sensorTemp1 : convert(v);
}

// Key 11: a fixed gain, except on sensor type 178, where 0 asks for the
// automatic gain and any other value changes nothing.
template <class Handle>
void setGain(Handle* h, int32_t v)
{
    if (calibSensorType(h) != kSensorType178) {
        h->gain = static_cast<uint8_t>(v);
    } else if (v == 0) {
        autoSelectGain(h);
    }
}

// The keys whose set stores the value as it is, and whose get reports the
// field as it is, in both variants (each handle keeps the field in its own
// width). False for every other key.
template <class Handle>
bool applyStoredKey(Handle* h, uint32_t key, int32_t v)
{
    auto store = [v](auto& field) { field = static_cast<std::remove_reference_t<decltype(field)>>(v); };
    switch (key) {
        case mt_key::kRange: store(h->rangeIndex); return true;
        case mt_key::kLensType: store(h->lensType); return true;
        case mt_key::kTempParamPrimary: store(h->cfgParam14); return true;
        case mt_key::kSensorType: store(h->sensorType); return true;
        case mt_key::kFrameFlag1: store(h->frameFlag1); return true;
        case mt_key::kFrameFlag2: store(h->frameFlag2); return true;
        case mt_key::kBaseGrayMode: store(h->baseGrayMode); return true;
        case mt_key::kPointX: store(h->pointX); return true;
        case mt_key::kPointY: store(h->pointY); return true;
        case mt_key::kRefTargetGray: store(h->refTargetGray); return true;
        case mt_key::kFrameRate: store(h->frameRate); return true;
        case mt_key::kCfgParam30: store(h->cfgParam30); return true;
        case mt_key::kDebugLevel: store(h->debugLevel); return true;
        case mt_key::kCavOptTempFlag: store(h->cavOptTempFlag); return true;
        case mt_key::kCfgParam38: store(h->cfgParam38); return true;
        case mt_key::kPDtCompFlag: store(h->pDtCompFlag); return true;
        case mt_key::kWidth: store(h->width); return true;
        case mt_key::kHeight: store(h->height); return true;
        case mt_key::kCfgParam48: store(h->cfgParam48); return true;
        case mt_key::kCfgParam52: store(h->cfgParam52); return true;
        default: return false;
    }
}

template <class Handle>
bool reportStoredKey(const Handle* h, uint32_t key, int32_t* out)
{
    auto report = [out](auto field) { *out = static_cast<int32_t>(field); };
    switch (key) {
        case mt_key::kGain: report(h->gain); return true;
        case mt_key::kRange: report(h->rangeIndex); return true;
        case mt_key::kLensType: report(h->lensType); return true;
        case mt_key::kTempParamPrimary: report(h->cfgParam14); return true;
        case mt_key::kSensorType: report(h->sensorType); return true;
        case mt_key::kFrameFlag1: report(h->frameFlag1); return true;
        case mt_key::kFrameFlag2: report(h->frameFlag2); return true;
        case mt_key::kBaseGrayMode: report(h->baseGrayMode); return true;
        case mt_key::kPointX: report(h->pointX); return true;
        case mt_key::kPointY: report(h->pointY); return true;
        case mt_key::kRefTargetGray: report(h->refTargetGray); return true;
        case mt_key::kFrameRate: report(h->frameRate); return true;
        case mt_key::kCfgParam30: report(h->cfgParam30); return true;
        case mt_key::kGainLevel: report(h->nGainLevel); return true;
        case mt_key::kDebugLevel: report(h->debugLevel); return true;
        case mt_key::kCavOptTempFlag: report(h->cavOptTempFlag); return true;
        case mt_key::kCfgParam38: report(h->cfgParam38); return true;
        case mt_key::kPDtCompFlag: report(h->pDtCompFlag); return true;
        case mt_key::kWidth: report(h->width); return true;
        case mt_key::kHeight: report(h->height); return true;
        case mt_key::kCfgParam48: report(h->cfgParam48); return true;
        case mt_key::kCfgParam52: report(h->cfgParam52); return true;
        default: return false;
    }
}

}  // namespace mt_common
