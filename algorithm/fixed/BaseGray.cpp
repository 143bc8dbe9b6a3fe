#include "algorithm/fixed/BaseGray.h"

#include <cstdio>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/fixed/Compensation.h"
#include "algorithm/fixed/Handle.h"
#include "algorithm/fixed/Kernels.h"
#include "algorithm/fixed/Radiance.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"

namespace mt_fixed {

namespace {

constexpr uint32_t kLastRiseVersion = 1028;  // later versions compensate HEP
using mt_common::kMaxGray;
constexpr int32_t kOptTempMin = -2000;  // -40 degC in 1/50 degC
constexpr int32_t kOptTempMax = 4000;   // 80 degC

// Wrapping arithmetic and arithmetic shifts of the fixed-point variant.
using mt_common::add32;
using mt_common::add64;
using mt_common::asr;
using mt_common::low32;
using mt_common::mul32;
using mt_common::mul64;
using mt_common::sub32;

}  // namespace

int32_t MT_CalcBaseGray(MTI_HANDLE* h)
{
    using namespace mt_calib;
    if (h == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    if (!mt_common::selectorsInBlock(h)) {
        return MT_ERR_RANGE;
    }
    const MT_CALIB_PARAM* cal = h->calibParam;
    const bool trace = h->debugLevel <= 1;
    const uint8_t useF = mt_calib::hasResponseF(cal) ? 1 : 0;
    const uint32_t m = indexM(lensIndex(h), h->rangeIndex, h->gain);
    const uint32_t n = indexN(h->rangeIndex, h->gain);
    const int32_t calibCav = i32(cal, kCalibCavTemp + 4 * m);  // 1/50 degC
    const int32_t deltaT = sub32(h->curCavTemp, calibCav);
    int32_t calibRise = sub32(calibCav, i32(cal, kCalibAtmTemp + 4 * m));
    const MT_BASEGRAY_PARAM rec = MT_ReadBaseGrayParam(cal, kBaseGrayRecord + kBaseGrayRecordStride * n);
    const int32_t coeff[4] = {h->R, h->B, h->O, h->F};

    // Cavity gray change through the rates, weighted by the record.
    int32_t cavGray = 0;
    if (MT_ResponseEXP(&cavGray, coeff, add32(mul32(h->curCavTemp, 20), 273150), useF) != MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    const int32_t deltaCavGray = ratedLinear(h, cavGray);
    const int32_t weight = add32(mul32(rec.cavGrayTempCoeff, deltaT) / 50, rec.pHEPCoeff[0]);
    const int32_t base0 = sub32(static_cast<int32_t>(h->calibBaseGray), asr(mul32(weight, deltaCavGray), 14));
    if (trace) {
        std::printf("MT_CalcBaseGray: deltaCavGray = %d,\t\tbaseGray = %d\n", deltaCavGray, base0);
        std::printf("MT_CalcBaseGray: curCavTemp = %d,\t\tdeltaTemp = %d\n", h->curCavTemp, deltaT);
    }

    // Rise compensation up to 1028, HEP compensation after.
    int32_t hep = 0;
    int32_t current = 0;
    int32_t rc;
    if (u32(cal, kVersion) <= kLastRiseVersion) {
        current = h->cavAtmDiff;
        rc = MT_CompensateRise(&hep, current, calibRise, &rec);
        if (rc != MT_OK) {
            return rc;
        }
    } else {
        calibRise = sub32(calibCav, i32(cal, kIntCalibSensorTemp2 + 4 * m));
        current = sub32(h->curCavTemp, h->sensorTemp2);
        int32_t v = 0;
        rc = MT_CompensateHEP_QOR(&v, current, calibRise, &rec, h);
        if (rc != MT_OK) {
            return rc;
        }
        hep = low32(asr(add64(mul64(mul64(v, v), h->rspnsRate2), mul64(v, h->rspnsRate1)), 32));
    }
    if (trace) {
        std::printf("MT_CalcBaseGray: calibRiseTemp = %d,\t\tcurRiseTemp = %d\n", calibRise, current);
    }

    h->zeroSetCoeff = rec.zeroSetCoeff;
    int32_t zs = 0;
    rc = MT_CompensateZeroSet(&zs, h);
    if (rc != MT_OK) {
        return rc;
    }
    if (trace) {
        std::printf("MT_CalcBaseGray: hepDiffGray = %d\t\tzeroSetDiffGray = %d\n", hep, zs);
    }

    // Optics temperatures in 1/50 degC; the handle keeps milli-degrees.
    const int32_t calibOptTemp = sub32(calibCav, calibRise / 2);
    int32_t curOptTemp = h->curOptTemp / 20;
    if (h->cavOptTempFlag != 0) {
        curOptTemp = sub32(h->curCavTemp, h->cavOptTempOffset / 20);
        if (curOptTemp < kOptTempMin || curOptTemp > kOptTempMax) {
            return MT_ERR_BASE_GRAY;
        }
    }
    const auto calibOptTrnsmit = static_cast<uint16_t>(u32(cal, kIntCalibOptTrnsmit));
    // The compensation clamps to 1000 per mille; clamp before narrowing too.
    const auto curOptTrnsmit = static_cast<uint16_t>(h->curOptTrnsmit > 1000u ? 1000u : h->curOptTrnsmit);
    if (trace) {
        std::printf("MT_CalcBaseGray: calibOptTemp = %d\t\tcalibOptTrnsmit = %d\n", calibOptTemp,
                    static_cast<int>(calibOptTrnsmit));
        std::printf("MT_CalcBaseGray: curOptTemp = %d\t\tcurOptTrnsmit = %d\n", curOptTemp,
                    static_cast<int>(h->curOptTrnsmit));
    }
    int32_t o = 0;
    if (MT_CompensateOptics(calibOptTemp, calibOptTrnsmit, curOptTemp, curOptTrnsmit, calibCav, coeff, useF, &o) !=
        MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    if (trace) {
        std::printf("MT_CalcBaseGray: optDiffGray = %d\n", o);
    }
    const int32_t opt = ratedLinear(h, o);
    if (trace) {
        std::printf("MT_CalcBaseGray: optDiffGray = %d\n", opt);
    }

    const int32_t base = add32(base0, sub32(sub32(opt, zs), hep));
    if (trace) {
        std::printf("MT_CalcBaseGray: baseGray = %d\n", base);
    }
    if (base < 0 || base > kMaxGray) {
        return MT_ERR_BASE_GRAY;
    }
    if (trace) {
        std::printf("MT_CalcBaseGray: R = %d,\tB = %d,\tO = %d\tF = %d \n", h->R, h->B, h->O, h->F);
    }
    h->curBaseGray = base;
    h->hepDiffGray = hep;
    h->zeroSetDiffGray = zs;
    h->optDiffGray = opt;
    return MT_OK;
}

int32_t MT_CalcRefTargetBaseTemp(MTI_HANDLE* h)
{
    using namespace mt_calib;
    if (h == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    if (h->rangeIndex > 4) {
        return MT_ERR_RANGE;
    }
    MTI_ENV_PARAM env = h->envParam;
    env.distance = h->refTargetDistance / 10;  // mm to cm
    const uint8_t* record = reinterpret_cast<const uint8_t*>(h->calibParam) + lensRangeRecordOffset(h);
    uint16_t tau = 0;
    int32_t rc = MT_AtmTrsmitModel(&tau, &env, record);
    if (rc != MT_OK) {
        return rc;
    }
    MTI_POINT target{};
    target.temperature = mul32(static_cast<int32_t>(h->refTargetTemp), 4);  // 1/64 to 1/256 degC
    target.emiss = h->refTargetEmiss;
    target.refTemp = mul32(h->envParam.atmTemp, 20);  // 1/50 degC to milli-degC
    target.distance = h->refTargetDistance;
    int32_t bbTemp = 0;
    rc = MT_Objtemp2BBtemp(&bbTemp, h, &target, tau);
    if (rc != MT_OK) {
        return rc;
    }
    h->baseTemp = asr(mul32(bbTemp, 50), 8);  // 1/256 to 1/50 degC
    return MT_OK;
}

int32_t MT_CalcBaseGrayByMode(MTI_HANDLE* h)
{
    if (h == nullptr) {
        return MT_ERR_NULL;
    }
    switch (h->baseGrayMode) {
        case 0:
            return MT_CalcBaseGray(h);
        case 1: {
            int32_t rc = MT_CalcRefTargetBaseTemp(h);
            if (rc != MT_OK) {
                return rc;
            }
            rc = MT_CalcRealRespnsCoeff(h);
            if (rc != MT_OK) {
                return rc;
            }
            h->curBaseGray = h->refTargetGray;
            return MT_OK;
        }
        default:
            // The base gray stays as the last computation left it.
            return MT_OK;
    }
}

}  // namespace mt_fixed
