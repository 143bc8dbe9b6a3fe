#include "algorithm/fixed/Response.h"

#include <cstdio>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/fixed/Handle.h"
#include "algorithm/fixed/Kernels.h"

namespace mt_fixed {

namespace {

constexpr int64_t kOneQ32 = int64_t{1} << 32;
constexpr int64_t kRateMin = 42949673;     // 0.01 in Q32, rounded up
constexpr int64_t kRateMax = 21474836481;  // 5.0 in Q32, plus one unit

// Products and sums of the rate polynomial wrap in 64 bits (two's complement).
using mt_common::add64;
using mt_common::asr;
using mt_common::low32;
using mt_common::mul64;

}  // namespace

int32_t MT_CalcRealRespnsCoeff(MTI_HANDLE* h)
{
    using namespace mt_calib;
    if (h == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const void* cal = h->calibParam;
    const bool trace = h->debugLevel <= 1;
    const uint32_t l = lensIndex(h);
    const uint32_t r = rangeIndex(h);
    const uint32_t g = gainIndex(h);
    const uint32_t m = indexM(l, r, g);
    const uint32_t n = indexN(r, g);
    const int32_t calibCav = i32(cal, kCalibCavTemp + 4 * m);

    // Response rates; only sensor types 80..87 drift.
    int64_t r1 = kOneQ32;
    int64_t r2 = 0;
    const uint32_t sensorType = u32(cal, kSensorType);
    if (sensorType >= 80 && sensorType <= 87) {
        const uint32_t rc = kIntRspnsRateCoeff + kIntRspnsRateCoeffStride * n;
        const int64_t c0 = read<int64_t>(cal, rc + 0);
        const int64_t c1 = read<int64_t>(cal, rc + 8);
        const int64_t c2 = read<int64_t>(cal, rc + 16);
        const int64_t c3 = read<int64_t>(cal, rc + 24);
        const int64_t delta = static_cast<int64_t>(h->curCavTemp) - calibCav;  // 1/50 degC
        // x in 1/100 degC near the calibration, else in 1/5 degC so that x^2
        // stays within 64 bits; d is the matching divisor of the x terms.
        const bool near = delta >= -750 && delta <= 750;
        const int64_t x = near ? 2 * delta : delta / 10;
        const int64_t d = near ? 1000000 : 50000;
        const int64_t x2 = x * x;
        r1 = add64(add64(kOneQ32, mul64(c0, x) / d), mul64(c1, x2) / (d * d));
        r2 = add64(mul64(c2, x) / d, mul64(c3, x2) / (d * d));
        if (r1 < kRateMin || r1 > kRateMax) {
            return MT_ERR_RESPONSE;
        }
    }
    if (r2 > -512 && r2 < 512) {
        r2 = 0;
    }
    h->rspnsRate1 = r1;
    h->rspnsRate2 = r2;
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: rspnsRate1 = %lld\n", static_cast<long long>(r1));
        std::printf("MT_CalcRealRespnsCoeff: rspnsRate2 = %lld\n", static_cast<long long>(r2));
    }

    // Lens gain k (Q20) and offset b (Q16) applied to the range record.
    const uint32_t pc = kPCalibCoeff + kPCalibCoeffStride * m;
    const int64_t b = i32(cal, pc + 0);
    const int64_t k = i32(cal, pc + 4);
    const uint32_t rr = kRespnsRecord + kRespnsRecordStride * n;
    const int64_t R0 = i32(cal, rr + 0);
    const int32_t B = i32(cal, rr + 4);
    const int64_t O0 = i32(cal, rr + 8);
    const int32_t F = i32(cal, rr + 12);
    const int32_t R = low32(asr(R0 * k, 20));
    const int32_t O = low32(asr(O0 * k + b * 4096, 20));

    // Base temperature (1/50 degC).
    if (h->baseGrayMode == 0) {
        h->baseTemp = calibCav;
    }

    // Gray of the response at the base temperature (passed in milli-kelvin).
    const int32_t coeff[4] = {R, B, O, F};
    const int32_t milliKelvin = low32(static_cast<int64_t>(h->baseTemp) * 20 + 273150);
    const uint8_t useF = mt_calib::hasResponseF(cal) ? 1 : 0;
    int32_t g0 = 0;
    if (MT_ResponseEXP(&g0, coeff, milliKelvin, useF) != 0) {
        return MT_ERR_RESPONSE;
    }
    if (static_cast<uint32_t>(g0) > static_cast<uint32_t>(mt_common::kMaxGray)) {
        return MT_ERR_RESPONSE;
    }
    h->calibBaseGray = static_cast<uint32_t>(g0);

    // Optics transmittance in per mille, relative to the calibration's.
    const uint32_t calibOpt = u32(cal, kIntCalibOptTrnsmit);
    const uint32_t f = (h->curOptTrnsmit * 1000u) / (calibOpt > 10u ? calibOpt : 10u);
    h->R = low32(static_cast<int64_t>(R) * f / 1000);
    h->B = B;
    h->O = low32((static_cast<int64_t>(O) - static_cast<int64_t>(g0) * 256) * f / 1000);
    h->F = F;

    // The stored offset in whole grays, rounded down, plus one.
    h->minimumGray = low32(asr(static_cast<int64_t>(h->O) + 256, 8));
    return MT_OK;
}

}  // namespace mt_fixed
