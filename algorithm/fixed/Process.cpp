// MTI_Process: one point of the fixed-point variant, gray to temperature
// (mode 0) or temperature to gray (mode 1), after bringing the derived state
// up to date.

#include "algorithm/fixed/Process.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/fixed/BaseGray.h"
#include "algorithm/fixed/Conversion.h"
#include "algorithm/fixed/Handle.h"
#include "algorithm/fixed/Radiance.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"

namespace mt_fixed {

namespace {

constexpr uint8_t kQuietLevel = 5;        // print levels at which the update prints nothing
constexpr int32_t kFailTemp = -17481;     // -273.14 degC in 1/64 degC
constexpr int32_t kMinEmissPerMille = 10;
constexpr int32_t kMaxEmissPerMille = 1000;
constexpr int32_t kMinRefTempMilli = -273150;

// Q13 interface value to thousandths: t = floor(x 10000 / 8192), then
// (t + 5) / 10 truncated toward zero. The sum is a 32-bit one; an input
// whose t + 5 does not fit in 32 signed bits (magnitude above about
// 1759218600) has no value here and gives false.
bool rewriteQ13(int64_t x, int32_t* out)
{
    const int64_t sum = mt_common::asr(x * 10000, 13) + 5;  // |x| < 2^32, so x 10000 fits
    if (sum > INT32_MAX || sum < INT32_MIN) return false;
    *out = static_cast<int32_t>(sum) / 10;
    return true;
}

// 64-bit FNV-1a over the given ranges of the handle.
uint64_t digest(const MTI_HANDLE* h)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(h);
    uint64_t d = 14695981039346656037ull;
    for (const ByteRange& r : kMemoOutputs) {
        for (size_t i = r.begin; i < r.end; ++i) {
            d = (d ^ p[i]) * 1099511628211ull;
        }
    }
    return d;
}

ProcessMemoHead readHead(const MTI_HANDLE* h)
{
    ProcessMemoHead head;
    std::memcpy(&head, h->processMemoHead, sizeof head);
    return head;
}

void writeHead(MTI_HANDLE* h, const ProcessMemoHead& head) { std::memcpy(h->processMemoHead, &head, sizeof head); }

// Drops both parts of the memo; `head` is the caller's copy, written back.
void invalidateMemo(MTI_HANDLE* h, ProcessMemoHead& head)
{
    head.valid = 0;
    head.pointValid = 0;
    writeHead(h, head);
}

inline uint64_t calibTag(const MTI_HANDLE* h) { return reinterpret_cast<uintptr_t>(h->calibParam); }

bool inputsMatch(const MTI_HANDLE* h)
{
    const uint8_t* now = reinterpret_cast<const uint8_t*>(h);
    const uint8_t* kept = h->processMemoState;
    for (const ByteRange& r : kMemoInputs) {
        if (std::memcmp(kept, now + r.begin, r.end - r.begin) != 0) return false;
        kept += r.end - r.begin;
    }
    return true;
}

void storeInputs(MTI_HANDLE* h)
{
    const uint8_t* now = reinterpret_cast<const uint8_t*>(h);
    uint8_t* kept = h->processMemoState;
    for (const ByteRange& r : kMemoInputs) {
        std::memcpy(kept, now + r.begin, r.end - r.begin);
        kept += r.end - r.begin;
    }
}

bool memoHolds(const MTI_HANDLE* h, const ProcessMemoHead& head)
{
    return head.valid != 0 && head.epoch == h->stateEpoch && head.calib == calibTag(h) && inputsMatch(h) &&
           head.derivedDigest == digest(h);
}

// Response coefficients, base gray and the transmittance of the handle's own
// distance. `memoOk` tells whether the memo may be used and stored.
int32_t updateDerivedState(MTI_HANDLE* h, bool memoOk)
{
    ProcessMemoHead head = readHead(h);
    if (memoOk && memoHolds(h, head)) {
        // The compensation fields are rewritten for the handle's distance,
        // as the update would; without the compensation nothing else changes.
        if (MT_DistTempCompActive(h)) {
            return MT_CalcAtmTrsmit(h, &h->envParam);
        }
        return MT_OK;
    }
    invalidateMemo(h, head);

    int32_t rc = MT_CalcRealRespnsCoeff(h);
    if (rc != MT_OK) return rc;
    if (h->baseGrayMode == 0) {
        rc = MT_CalcBaseGray(h);
    } else if (h->baseGrayMode == 1) {
        rc = MT_CalcBaseGrayByMode(h);
    }
    // Mode 2 keeps the base gray that the last additional-lines decoding computed.
    if (rc != MT_OK) return rc;
    rc = MT_CalcAtmTrsmit(h, &h->envParam);
    if (rc != MT_OK) return rc;

    if (memoOk) {
        storeInputs(h);
        head.valid = 1;
        head.epoch = h->stateEpoch;
        head.calib = calibTag(h);
        head.derivedDigest = digest(h);
        writeHead(h, head);
    }
    return MT_OK;
}

// A lens-range record with a calibrated object diameter takes its CO2
// factor as 1, in the handle's own copy. The diameter is tested as the
// signed 32-bit value of its 9-bit left shift, formed without a signed shift.
void applyCo2Rule(MTI_HANDLE* h)
{
    const uint32_t record = lensRangeRecordOffset(h);
    const uint32_t diameter = mt_calib::u32(h->calibParam, record + mt_calib::kLrCalibObjDiameter);
    const int32_t shifted = static_cast<int32_t>(diameter << 9);
    if (shifted > 1 && mt_calib::i32(h->calibParam, record + mt_calib::kLrCo2Coeff) != 1) {
        mt_calib::write<int32_t>(h->calibParam, record + mt_calib::kLrCo2Coeff, 1);
        // The transmittances computed so far used the old factor.
        ProcessMemoHead head = readHead(h);
        invalidateMemo(h, head);
    }
}

// The transmittance of the point's own path (Q14). The handle's
// envParam is not changed.
int32_t pointTransmittance(MTI_HANDLE* h, const MTI_POINT* point, bool memoOk, uint16_t* tau)
{
    const uint32_t cm = point->distance / 10;
    const bool compensated = MT_DistTempCompActive(h);
    ProcessMemoHead head = readHead(h);
    const bool useMemo = memoOk && head.valid != 0 && !compensated;
    if (useMemo && head.pointValid != 0 && head.pointDistance == cm) {
        *tau = head.pointTrsmit;
        return MT_OK;
    }
    MTI_ENV_PARAM env = h->envParam;
    env.distance = cm;
    const int32_t rc = MT_CalcAtmTrsmit(h, &env);
    if (rc != MT_OK) return rc;
    *tau = env.atmTrsmit;
    if (useMemo) {
        head.pointValid = 1;
        head.pointDistance = cm;
        head.pointTrsmit = env.atmTrsmit;
        writeHead(h, head);
    }
    return MT_OK;
}

inline bool converted(int32_t s) { return s == MT_OK || s == MT_ST_ABOVE_MAX || s == MT_ST_BELOW_MIN; }

int32_t process(void* handle, int32_t mode, MTI_POINT* point)
{
    if (handle == nullptr || point == nullptr) {
        return MT_ERR_NULL;
    }
    MTI_HANDLE* h = static_cast<MTI_HANDLE*>(handle);

    // The inputs are rewritten in place, each one that has a value; the
    // rewritten ones stay in the record whatever the outcome.
    int32_t emiss = 0;
    int32_t distance = 0;
    int32_t refTemp = 0;
    rewriteQ13(point->emiss, &emiss);  // at most 8000: always has a value
    point->emiss = static_cast<uint16_t>(emiss);
    const bool distanceOk = rewriteQ13(point->distance, &distance);
    if (distanceOk) point->distance = static_cast<uint32_t>(distance);
    const bool refTempOk = rewriteQ13(point->refTemp, &refTemp);
    if (refTempOk) point->refTemp = refTemp;
    if (!distanceOk || !refTempOk || emiss < kMinEmissPerMille || emiss > kMaxEmissPerMille ||
        refTemp < kMinRefTempMilli) {
        return MT_ERR_RANGE;
    }

    if ((mt_calib::u32(h->calibParam, mt_calib::kSensorType) & 0xFFu) != h->sensorType) {
        return MT_ERR_SENSOR_TYPE;
    }
    if (h->frameFlag1 == 1 || h->frameFlag2 == 1) {
        return MT_OK;
    }

    const bool memoOk = h->debugLevel >= kQuietLevel;
    int32_t rc = updateDerivedState(h, memoOk);
    if (rc != MT_OK) {
        return rc;
    }
    if (mode != 0 && mode != 1) {
        return MT_ERR_MODE;
    }
    applyCo2Rule(h);

    uint16_t tau = 0;
    rc = pointTransmittance(h, point, memoOk, &tau);
    if (rc != MT_OK) {
        return rc;
    }
    if (mode == 0) {
        MTI_CalcBBObjParam(h, point, tau);  // a failure leaves constants that make the conversion fail
        int32_t temperature = 0;
        const int32_t s = MT_Gray2Temp(&temperature, h, point);
        point->status = s;
        point->temperature = converted(s) ? temperature : kFailTemp;
    } else {
        uint32_t gray = 0;
        const int32_t s = MT_Temp2Gray(&gray, h, point, tau);
        point->status = s;
        point->gray = converted(s) ? gray : 0u;
    }
    return MT_OK;
}

}  // namespace

}  // namespace mt_fixed

extern "C" int32_t MTI_Process(void* handle, int32_t mode, MTI_POINT* point)
{
    return mt_fixed::process(handle, mode, point);
}
