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
// The optics temperature derived from the cavity must lie in -40..80 degC
// here; the floating-point variant accepts up to 250 degC (its key 21
// range). Each keeps the bound of its own camera line.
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

// The steps carry the floating-point base gray's names: prepare, riseOrHep,
// optics and storeBaseGray. The fixed-point camera has neither the sensor
// types with a base gray of their own nor the lens offset and thermal shock
// of the floating-point tail.

// Everything the steps share.
struct Context {
    const MT_CALIB_PARAM* cal;
    bool trace;
    uint8_t useF;
    uint32_t m, n;
    int32_t calibCav;   // 1/50 degC
    int32_t deltaT;
    int32_t calibRise;
    MT_BASEGRAY_PARAM rec;  // (range, gain) record
    int32_t coeff[4];       // R, B, O, F
};

int32_t prepare(MTI_HANDLE* h, Context* c)
{
    using namespace mt_calib;
    if (h == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    if (!mt_common::selectorsInBlock(h)) {
        return MT_ERR_RANGE;
    }
    c->cal = h->calibParam;
    c->trace = h->debugLevel <= 1;
    c->useF = mt_calib::hasResponseF(c->cal) ? 1 : 0;
    c->m = indexM(lensIndex(h), h->rangeIndex, h->gain);
    c->n = indexN(h->rangeIndex, h->gain);
    c->calibCav = i32(c->cal, kCalibCavTemp + 4 * c->m);
    c->deltaT = sub32(h->curCavTemp, c->calibCav);
    c->calibRise = sub32(c->calibCav, i32(c->cal, kCalibAtmTemp + 4 * c->m));
    c->rec = MT_ReadBaseGrayParam(c->cal, kBaseGrayRecord + kBaseGrayRecordStride * c->n);
    c->coeff[0] = h->R;
    c->coeff[1] = h->B;
    c->coeff[2] = h->O;
    c->coeff[3] = h->F;
    return MT_OK;
}

// Rise compensation up to 1028, HEP compensation after; updates c->calibRise
// for the HEP form.
int32_t riseOrHep(MTI_HANDLE* h, Context* c, int32_t* hep)
{
    using namespace mt_calib;
    int32_t current = 0;
    int32_t rc;
    if (u32(c->cal, kVersion) <= kLastRiseVersion) {
        current = h->cavAtmDiff;
        rc = MT_CompensateRise(hep, current, c->calibRise, &c->rec);
        if (rc != MT_OK) {
            return rc;
        }
    } else {
        c->calibRise = sub32(c->calibCav, i32(c->cal, kIntCalibSensorTemp2 + 4 * c->m));
        current = sub32(h->curCavTemp, h->sensorTemp2);
        int32_t v = 0;
        rc = MT_CompensateHEP_QOR(&v, current, c->calibRise, &c->rec, h);
        if (rc != MT_OK) {
            return rc;
        }
        *hep = low32(asr(add64(mul64(mul64(v, v), h->rspnsRate2), mul64(v, h->rspnsRate1)), 32));
    }
    if (c->trace) {
        std::printf("MT_CalcBaseGray: calibRiseTemp = %d,\t\tcurRiseTemp = %d\n", c->calibRise, current);
    }
    return MT_OK;
}

// Optics temperatures in 1/50 degC (the handle keeps milli-degrees) and the
// optics compensation through the rates.
int32_t optics(const MTI_HANDLE* h, const Context& c, int32_t* opt)
{
    using namespace mt_calib;
    const int32_t calibOptTemp = sub32(c.calibCav, c.calibRise / 2);
    int32_t curOptTemp = h->curOptTemp / 20;
    if (h->cavOptTempFlag != 0) {
        curOptTemp = sub32(h->curCavTemp, h->cavOptTempOffset / 20);
        if (curOptTemp < kOptTempMin || curOptTemp > kOptTempMax) {
            return MT_ERR_BASE_GRAY;
        }
    }
    const auto calibOptTrnsmit = static_cast<uint16_t>(u32(c.cal, kIntCalibOptTrnsmit));
    // The compensation clamps to 1000 per mille; clamp before narrowing too.
    const auto curOptTrnsmit = static_cast<uint16_t>(h->curOptTrnsmit > 1000u ? 1000u : h->curOptTrnsmit);
    if (c.trace) {
        std::printf("MT_CalcBaseGray: calibOptTemp = %d\t\tcalibOptTrnsmit = %d\n", calibOptTemp,
                    static_cast<int>(calibOptTrnsmit));
        std::printf("MT_CalcBaseGray: curOptTemp = %d\t\tcurOptTrnsmit = %d\n", curOptTemp,
                    static_cast<int>(h->curOptTrnsmit));
    }
    int32_t o = 0;
    if (MT_CompensateOptics(calibOptTemp, calibOptTrnsmit, curOptTemp, curOptTrnsmit, c.calibCav, c.coeff, c.useF,
                            &o) != MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    if (c.trace) {
        std::printf("MT_CalcBaseGray: optDiffGray = %d\n", o);
    }
    *opt = ratedLinear(h, o);
    if (c.trace) {
        std::printf("MT_CalcBaseGray: optDiffGray = %d\n", *opt);
    }
    return MT_OK;
}

// A base gray inside the gray scale is stored with its parts; one outside it
// is refused and none of them is stored.
int32_t storeBaseGray(MTI_HANDLE* h, const Context& c, int32_t base, int32_t hep, int32_t zs, int32_t opt)
{
    if (base < 0 || base > kMaxGray) {
        return MT_ERR_BASE_GRAY;
    }
    if (c.trace) {
        std::printf("MT_CalcBaseGray: R = %d,\tB = %d,\tO = %d\tF = %d \n", h->R, h->B, h->O, h->F);
    }
    h->curBaseGray = base;
    h->hepDiffGray = hep;
    h->zeroSetDiffGray = zs;
    h->optDiffGray = opt;
    return MT_OK;
}

}  // namespace

int32_t MT_CalcBaseGray(MTI_HANDLE* h)
{
    Context c{};
    int32_t rc = prepare(h, &c);
    if (rc != MT_OK) {
        return rc;
    }

    // Cavity gray change through the rates, weighted by the record.
    int32_t cavGray = 0;
    if (MT_ResponseEXP(&cavGray, c.coeff, add32(mul32(h->curCavTemp, 20), 273150), c.useF) != MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    const int32_t deltaCavGray = ratedLinear(h, cavGray);
    const int32_t weight = add32(mul32(c.rec.cavGrayTempCoeff, c.deltaT) / 50, c.rec.pHEPCoeff[0]);
    const int32_t base0 = sub32(static_cast<int32_t>(h->calibBaseGray), asr(mul32(weight, deltaCavGray), 14));
    if (c.trace) {
        std::printf("MT_CalcBaseGray: deltaCavGray = %d,\t\tbaseGray = %d\n", deltaCavGray, base0);
        std::printf("MT_CalcBaseGray: curCavTemp = %d,\t\tdeltaTemp = %d\n", h->curCavTemp, c.deltaT);
    }

    int32_t hep = 0;
    rc = riseOrHep(h, &c, &hep);
    if (rc != MT_OK) {
        return rc;
    }

    h->zeroSetCoeff = c.rec.zeroSetCoeff;
    int32_t zs = 0;
    rc = MT_CompensateZeroSet(&zs, h);
    if (rc != MT_OK) {
        return rc;
    }
    if (c.trace) {
        std::printf("MT_CalcBaseGray: hepDiffGray = %d\t\tzeroSetDiffGray = %d\n", hep, zs);
    }

    int32_t opt = 0;
    rc = optics(h, c, &opt);
    if (rc != MT_OK) {
        return rc;
    }
    const int32_t base = add32(base0, sub32(sub32(opt, zs), hep));
    if (c.trace) {
        std::printf("MT_CalcBaseGray: baseGray = %d\n", base);
    }
    return storeBaseGray(h, c, base, hep, zs, opt);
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
