// Object-to-blackbody and blackbody-to-object conversions of both variants,
// and the radiance inverse with and without its cached fits.

#include <benchmark/benchmark.h>

#include "algorithm/CalibLayout.h"
#include "algorithm/fixed/Radiance.h"
#include "algorithm/float/Radiance.h"
#include "tests/support/Handles.h"

namespace {

// lamda1 / lamda2 of 0 select the fourth-power model, nonzero the radiance model.
void prepareFloat(tavix_test::FloatHandle& h, float lamda1, float lamda2)
{
    void* calib = h.get()->calibParam;
    // Both values are written even when they are 0, so the model chosen does not depend on what
    // the handle's block held before.
    mt_calib::write<float>(calib, mt_calib::kLamda1, lamda1);
    mt_calib::write<float>(calib, mt_calib::kLamda2, lamda2);
    h.get()->envParam.atmTemp = 20.0f;
}

// Fields not set here are zero. Emissivity and reflected temperature stay fixed, so that only the
// temperature varies between calls.
MT_POINT floatPoint(float t)
{
    MT_POINT p{};
    p.temperature = t;
    p.emiss = 0.95f;
    p.refTemp = 25.0f;
    return p;
}

void BM_FloatObjToBB(benchmark::State& state)
{
    tavix_test::FloatHandle h;
    const bool radiance = state.range(0) != 0;
    prepareFloat(h, radiance ? 1.0f : 0.0f, radiance ? 10.0f : 0.0f);
    // The input sweeps from -40 to just above 650 in steps of 0.37, about 1865 values a pass, so
    // the timing covers the whole range and not one repeated input.
    float t = -40.0f;
    for (auto _ : state) {
        MT_POINT p = floatPoint(t);
        float out = 0.0f;
        // Passing both the status and the result on keeps the compiler from dropping the call as
        // unused.
        benchmark::DoNotOptimize(mt_float::MT_Objtemp2BBtemp(&out, h.raw(), &p, 0.9f));
        benchmark::DoNotOptimize(out);
        t = t > 650.0f ? -40.0f : t + 0.37f;
    }
}
BENCHMARK(BM_FloatObjToBB)->ArgName("radiance")->Arg(0)->Arg(1);

void BM_FloatBBToObj(benchmark::State& state)
{
    tavix_test::FloatHandle h;
    const bool radiance = state.range(0) != 0;
    prepareFloat(h, radiance ? 1.0f : 0.0f, radiance ? 10.0f : 0.0f);
    // One point serves the whole loop, because the varying temperature is passed as its own
    // argument.
    const MT_POINT p = floatPoint(0.0f);
    float t = -40.0f;
    for (auto _ : state) {
        float out = 0.0f;
        benchmark::DoNotOptimize(mt_float::MT_BBtemp2Objtemp(&out, h.raw(), &p, t, 0.9f));
        benchmark::DoNotOptimize(out);
        t = t > 650.0f ? -40.0f : t + 0.37f;
    }
}
BENCHMARK(BM_FloatBBToObj)->ArgName("radiance")->Arg(0)->Arg(1);

// The inverse alone: cached in the handle versus fitted on every call.
void BM_Radiance2Temp(benchmark::State& state)
{
    tavix_test::FloatHandle h;
    prepareFloat(h, 1.0f, 10.0f);
    const bool cached = state.range(0) != 0;
    float lo = 0.0f;
    float hi = 0.0f;
    // The bounds are the radiances at -40 and 650 degC, given in kelvin as 233.15 and 923.15.
    mt_float::MT_PlanckRadiance(&lo, 233.15f, 1.0f, 10.0f);
    mt_float::MT_PlanckRadiance(&hi, 923.15f, 1.0f, 10.0f);
    float l = lo;
    for (auto _ : state) {
        float out = 0.0f;
        if (cached) {
            benchmark::DoNotOptimize(mt_float::MT_Radiance2Temp(&out, l, h.raw(), 1.0f, 10.0f));
        } else {
            benchmark::DoNotOptimize(mt_float::MT_Radiance2TempUncached(&out, l, 22, 1.0f, 10.0f));
        }
        benchmark::DoNotOptimize(out);
        // Growing by 0.1 % a step, and not by a fixed amount, keeps the steps fine at the low end,
        // where radiance is small.
        l = l > hi ? lo : l * 1.001f;
    }
}
BENCHMARK(BM_Radiance2Temp)->ArgName("cached")->Arg(0)->Arg(1);

// Temperature is in 1/256 degC, so -40 degC is -10240. Emissivity 950 and reflected temperature
// 25000 are the float point's 0.95 and 25 in thousandths.
MTI_POINT fixedPoint(int32_t t256)
{
    MTI_POINT p{};
    p.temperature = t256;
    p.emiss = 950;
    p.refTemp = 25000;
    return p;
}

void BM_FixedObjToBB(benchmark::State& state)
{
    tavix_test::FixedHandle h;
    int32_t t = -40 * 256;
    for (auto _ : state) {
        MTI_POINT p = fixedPoint(t);
        int32_t out = 0;
        benchmark::DoNotOptimize(mt_fixed::MT_Objtemp2BBtemp(&out, h.raw(), &p, 14745));
        benchmark::DoNotOptimize(out);
        // A step of 97/256 is about 0.38 degC, close to the float sweep's 0.37.
        t = t > 650 * 256 ? -40 * 256 : t + 97;
    }
}
BENCHMARK(BM_FixedObjToBB);

// Per point: the constants, then the conversion.
void BM_FixedBBToObj(benchmark::State& state)
{
    tavix_test::FixedHandle h;
    const MTI_POINT p = fixedPoint(0);
    int32_t t = -40 * 4096;
    for (auto _ : state) {
        int32_t out = 0;
        // This must run first: the conversion below takes no point, so the point's influence can
        // reach it only through the handle.
        benchmark::DoNotOptimize(mt_fixed::MTI_CalcBBObjParam(h.raw(), &p, 14745));
        benchmark::DoNotOptimize(mt_fixed::MT_BBtemp2Objtemp(&out, h.raw(), t));
        benchmark::DoNotOptimize(out);
        // This sweep counts in 1/4096 degC, where 1553 is again about 0.38 degC.
        t = t > 650 * 4096 ? -40 * 4096 : t + 1553;
    }
}
BENCHMARK(BM_FixedBBToObj);

}  // namespace
