// MTI_Process: one point of the fixed-point variant, gray to temperature
// (mode 0) or temperature to gray (mode 1), after bringing the derived state
// up to date.

#include "algorithm/fixed/Process.h"

#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/ConversionSteps.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/common/ProcessFlow.h"
#include "algorithm/fixed/BaseGray.h"
#include "algorithm/fixed/Conversion.h"
#include "algorithm/fixed/Handle.h"
#include "algorithm/fixed/Radiance.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"

namespace mt_fixed {

namespace {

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
        ProcessMemo::invalidate(h);
    }
}

struct FixedProcess {
    using Handle = MTI_HANDLE;
    using Point = MTI_POINT;

    // The inputs are rewritten in place, each one that has a value; the
    // rewritten ones stay in the record whatever the outcome.
    static int32_t checkPoint(MTI_HANDLE*, MTI_POINT* point)
    {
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
        return MT_OK;
    }

    // Only the low byte of the block's word is compared (the floating-point
    // variant compares all of it, and only on its reductionism path).
    static bool sensorTypeMatches(const MTI_HANDLE* h, uint32_t /*path*/)
    {
        return (mt_calib::u32(h->calibParam, mt_calib::kSensorType) & 0xFFu) == h->sensorType;
    }

    static void traceStart(const MTI_HANDLE*, uint32_t) {}
    static void traceUpdated(const MTI_HANDLE*) {}

    // Response coefficients, base gray and the transmittance of the handle's
    // own distance.
    static int32_t updateDerivedState(MTI_HANDLE* h, uint32_t path, bool memoAllowed)
    {
        return mt_common::updateDerivedState<ProcessMemo>(
            h, path, memoAllowed,
            [](MTI_HANDLE* q) {
                int32_t rc = MT_CalcRealRespnsCoeff(q);
                if (rc != MT_OK) return rc;
                if (q->baseGrayMode == 0) {
                    rc = MT_CalcBaseGray(q);
                } else if (q->baseGrayMode == 1) {
                    rc = MT_CalcBaseGrayByMode(q);
                }
                // Mode 2 keeps the base gray that the last additional-lines decoding computed.
                if (rc != MT_OK) return rc;
                return MT_CalcAtmTrsmit(q, &q->envParam);
            },
            [](MTI_HANDLE* q) {
                // The compensation fields are rewritten for the handle's distance,
                // as the update would; without the compensation nothing else changes.
                return MT_DistTempCompActive(q) ? MT_CalcAtmTrsmit(q, &q->envParam) : static_cast<int32_t>(MT_OK);
            });
    }

    // The transmittance of the point's own path (Q14). The handle's envParam
    // is not changed. With the distance-temperature compensation every call
    // computes it, since it rewrites the compensation fields for the point.
    static int32_t pointTransmittance(MTI_HANDLE* h, const MTI_POINT* point, uint32_t path, bool memoAllowed,
                                      uint16_t* tau)
    {
        const uint32_t cm = point->distance / 10;
        const bool useMemo = memoAllowed && ProcessMemo::pointUsable(h, path) && !MT_DistTempCompActive(h);
        uint32_t kept = 0;
        if (useMemo && ProcessMemo::pointLookup(h, cm, &kept)) {
            *tau = static_cast<uint16_t>(kept);
            return MT_OK;
        }
        MTI_ENV_PARAM env = h->envParam;
        env.distance = cm;
        const int32_t rc = MT_CalcAtmTrsmit(h, &env);
        if (rc != MT_OK) return rc;
        *tau = env.atmTrsmit;
        if (useMemo) {
            ProcessMemo::pointStore(h, cm, env.atmTrsmit);
        }
        return MT_OK;
    }

    // What both modes do first: the CO2 rule, then the point's transmittance.
    static int32_t pointPath(MTI_HANDLE* h, const MTI_POINT* point, uint32_t path, bool memoAllowed, uint16_t* tau)
    {
        applyCo2Rule(h);
        return pointTransmittance(h, point, path, memoAllowed, tau);
    }

    static int32_t grayToTemp(MTI_HANDLE* h, MTI_POINT* point, uint32_t path, bool memoAllowed)
    {
        uint16_t tau = 0;
        const int32_t rc = pointPath(h, point, path, memoAllowed, &tau);
        if (rc != MT_OK) {
            return rc;
        }
        MTI_CalcBBObjParam(h, point, tau);  // a failure leaves constants that make the conversion fail
        int32_t temperature = 0;
        const int32_t s = MT_Gray2Temp(&temperature, h, point);
        point->status = s;
        point->temperature = mt_common::converted(s) ? temperature : kFailTemp;
        return MT_OK;
    }

    static int32_t tempToGray(MTI_HANDLE* h, MTI_POINT* point, uint32_t path, bool memoAllowed)
    {
        uint16_t tau = 0;
        const int32_t rc = pointPath(h, point, path, memoAllowed, &tau);
        if (rc != MT_OK) {
            return rc;
        }
        uint32_t gray = 0;
        const int32_t s = MT_Temp2Gray(&gray, h, point, tau);
        return mt_common::storeGray(point, s, gray);
    }
};

}  // namespace

}  // namespace mt_fixed

extern "C" int32_t MTI_Process(void* handle, int32_t mode, MTI_POINT* point)
{
    return mt_common::runProcess<mt_fixed::FixedProcess>(handle, mode, point, mt_fixed::kProcessPath);
}
