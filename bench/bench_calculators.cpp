// The calculators' measuring road on the test camera (tests/support/Camera.h)
// with a 640 x 512 scene (tests/support/Scene.h: background, warm objects,
// about 4500 distinct grays), per calculator:
// - FullFrame/Filled: measureWithSpecialPt over the whole frame with an
//   installed table that already holds every gray of the scene;
// - FullFrame/FilledNewOutput: the same into a new output array each call;
// - FullFrame/Fresh: the same without a table (each call makes and fills its own);
// - FullFrame/Corrected: filled table, size-of-source-effect correction applying;
// - FillAll: one call that fills all 16384 entries of a fresh table;
// - Pixel/Installed and Pixel/NoTable: the single-pixel query, and beside it
//   one bare library call on a handle of the same state.
// Counters: ns_per_pixel (or ns_per_entry) next to the time per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <TavixSDK/CalculatorFactroy.h>

#include "algorithm/CalibLayout.h"
#include "calculators/Calculators.h"
#include "frame/Limits.h"
#include "tests/support/Camera.h"
#include "tests/support/CameraInputs.h"
#include "tests/support/Scene.h"

namespace {

using namespace TavixSDK;
namespace camera = tavix_test::camera;
namespace scene = tavix_test::scene;

// The values are passed on unchanged as the algorithm version in cameraParameters, so they must
// stay the numbers that CalculatorFactroy::create expects and cannot be renumbered as a plain 0,
// 1, 2 sequence.
enum class Calc { Reductionism = 1, Decoupling = 2, Integer = 5 };

// Builds a configured calculator that has only a resolution and no frame yet: a caller that
// measures pixels must call changeSrc first. Gives nullptr when either configuration is refused,
// which the callers turn into a skipped benchmark. `correcting` has no effect for Calc::Integer,
// since that branch never reads it.
std::unique_ptr<ITempCalculator> cameraCalculator(Calc which, bool correcting = false)
{
    const int32_t version = static_cast<int32_t>(which);
    TempInitParameters p;
    if (which == Calc::Integer) {
        p = tavix_test::inputs::cameraParameters(version, camera::writeIntegerBlock());
    } else {
        camera::BlockWriter w(true, camera::kFloatVersion);
        camera::describe(w, true);
        // Correcting takes two changes that belong together: this extra lens range in the
        // calibration block and the sseEnabled switch below. The range has to be written before
        // w.bytes() hands the block over.
        if (correcting) w.lensRange(0, 0, mt_calib::kLrCalibObjDiameter, 10.0f);
        p = tavix_test::inputs::cameraParameters(version, w.bytes());
        p.sseEnabled = correcting ? 1 : 0;
    }
    std::unique_ptr<ITempCalculator> c(CalculatorFactroy::create(p, mResolution{camera::kWidth, camera::kHeight}));
    const MeasureModelParameters m = tavix_test::inputs::cameraState(tavix_test::inputs::gainTwoLines());
    if (!c->setModelConfig(m) || !c->setExpertConfig(tavix_test::inputs::objectParameters())) return nullptr;
    return c;
}

void perPixel(benchmark::State& state, size_t pixels, const char* name = "ns_per_pixel")
{
    state.counters[name] = benchmark::Counter(static_cast<double>(pixels),
                                              benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

// Filled installs a table in the calculator before the timed loop; Fresh installs none, which is
// also how the single-pixel query gets its NoTable case.
enum class Table { Filled, Fresh };
// Reused hands the same vector to each call; New constructs and destroys one inside the timed
// loop, so its allocation and release count towards the result.
enum class Output { Reused, New };

// Times the measurement of the whole scene. Everything before the loop is set-up outside the
// timing; table, correction and output choice are independent, so two runs that differ in one of
// them show the cost of that one.
void fullFrame(benchmark::State& state, Calc which, Table table, bool correcting, Output output = Output::Reused)
{
    auto c = cameraCalculator(which, correcting);
    if (!c) {
        state.SkipWithError("camera set-up failed");
        return;
    }
    c->changeSrc(scene::frame());
    const ITempCalculator::PointList points = scene::fullFrame();
    std::vector<MeasurementPoint> out;
    ITempCalculator::MeasureSpecialPoints special;
    if (table == Table::Filled) {
        c->setTemperatureTable(c->createTemperatureTable());
        // This untimed call puts the scene's grays into the installed table. Without it the first
        // timed iteration would also pay for computing them.
        c->measureWithSpecialPt(out, special, points);
    }
    for (auto _ : state) {
        if (output == Output::New) {
            // As a host's region statistics: a new array every frame.
            std::vector<MeasurementPoint> fresh;
            if (!c->measureWithSpecialPt(fresh, special, points)) state.SkipWithError("measuring failed");
            benchmark::DoNotOptimize(fresh.data());
        } else {
            if (!c->measureWithSpecialPt(out, special, points)) state.SkipWithError("measuring failed");
            benchmark::DoNotOptimize(out.data());
        }
        // Makes the compiler assume that memory is read here, so the points written through the
        // pointer given to DoNotOptimize cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    perPixel(state, points.size());
}

// Times the computing of table entries rather than their lookup: no table is installed, so each
// call starts afresh, and no gray occurs twice among the points, so no entry can be reused within
// a call.
void fillAll(benchmark::State& state, Calc which)
{
    auto c = cameraCalculator(which);
    if (!c) {
        state.SkipWithError("camera set-up failed");
        return;
    }
    // Every gray once, in the frame's first pixels.
    RawDataInfo f;
    f.resolution = {camera::kWidth, camera::kHeight};
    // The array has to cover the full resolution set above. Pixels after the first kGrayLevels
    // keep the filler 3200 and are never measured, because the point list leaves them out.
    std::vector<uint16_t> grays(static_cast<size_t>(camera::kWidth) * camera::kHeight, 3200);
    for (uint32_t g = 0; g < limits::kGrayLevels; ++g) grays[g] = static_cast<uint16_t>(g);
    f.data = scene::block(grays);
    c->changeSrc(f);
    ITempCalculator::PointList points;
    // Turns the array index back into column and row, matching the row-by-row order in which the
    // grays were stored. At a width of 640, gray 700 lies at column 60 of row 1.
    for (uint32_t g = 0; g < limits::kGrayLevels; ++g) points.push_back({g % camera::kWidth, g / camera::kWidth});
    std::vector<MeasurementPoint> out;
    for (auto _ : state) {
        if (!c->measure(out, points)) state.SkipWithError("measuring failed");
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, points.size(), "ns_per_entry");
}

// Queries one fixed pixel over and over, so the gray is the same in each iteration.
void pixelQuery(benchmark::State& state, Calc which, Table table)
{
    auto c = cameraCalculator(which);
    if (!c) {
        state.SkipWithError("camera set-up failed");
        return;
    }
    c->changeSrc(scene::frame());
    const Coordinate2D where{150, 300};  // on the warm person
    if (table == Table::Filled) c->setTemperatureTable(c->createTemperatureTable());
    int32_t t = 0;
    // Keeps the first query after set-up out of the timing; with an installed table, the timed
    // queries then meet a gray that has been asked for before.
    c->calculate(t, where);
    for (auto _ : state) {
        if (!c->calculate(t, where)) state.SkipWithError("measuring failed");
        benchmark::DoNotOptimize(t);
    }
}

// One bare library call of the kind the query makes, for comparison.
void libraryCall(benchmark::State& state, Calc which)
{
    auto c = cameraCalculator(which);
    if (!c) {
        state.SkipWithError("camera set-up failed");
        return;
    }
    void* h = nullptr;
    // The handle is reached through the concrete class, so a further calculator type would need
    // its own cast here. It is borrowed from the calculator, and c therefore has to outlive the
    // loop.
    if (auto* r = dynamic_cast<ReductionismCalculator*>(c.get())) h = r->libraryHandle();
    if (auto* d = dynamic_cast<DecouplingCalculator*>(c.get())) h = d->libraryHandle();
    if (auto* i = dynamic_cast<IntegerCalculator*>(c.get())) h = i->libraryHandle();
    for (auto _ : state) {
        if (which == Calc::Integer) {
            // The point is made anew in each iteration because the call writes its result into it;
            // this small cost is part of the measured time.
            MTI_POINT p = camera::fixedPoint(3800);
            benchmark::DoNotOptimize(MTI_Process(h, 0, &p));
            benchmark::DoNotOptimize(p.temperature);
        } else {
            MT_POINT p = camera::floatPoint(3800);
            // Decoupling goes through MT_Process_OL and reductionism through MT_Process. Both take
            // the same arguments, so one call expression serves for the two.
            benchmark::DoNotOptimize((which == Calc::Decoupling ? MT_Process_OL : MT_Process)(h, 0, &p));
            benchmark::DoNotOptimize(p.temperature);
        }
    }
}

// On a shared machine the fastest of several repetitions is the steadiest
// figure: run with --benchmark_repetitions=N to get it beside the mean.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Defines and registers seven benchmarks for one calculator. NAME is pasted into the function
// names, which become the reported names, such as BM_Integer_Pixel_NoTable, and so decide what a
// benchmark filter matches. The single-pixel and library runs keep the default nanosecond unit, as
// they are far shorter than a frame.
#define TAVIX_CALCULATOR_BENCHES(NAME, CALC)                                                                   \
    void BM_##NAME##_FullFrame_Filled(benchmark::State& s) { fullFrame(s, CALC, Table::Filled, false); }       \
    void BM_##NAME##_FullFrame_Fresh(benchmark::State& s) { fullFrame(s, CALC, Table::Fresh, false); }         \
    void BM_##NAME##_FullFrame_FilledNewOutput(benchmark::State& s)                                            \
    {                                                                                                          \
        fullFrame(s, CALC, Table::Filled, false, Output::New);                                                 \
    }                                                                                                          \
    void BM_##NAME##_FillAll(benchmark::State& s) { fillAll(s, CALC); }                                        \
    void BM_##NAME##_Pixel_Installed(benchmark::State& s) { pixelQuery(s, CALC, Table::Filled); }              \
    void BM_##NAME##_Pixel_NoTable(benchmark::State& s) { pixelQuery(s, CALC, Table::Fresh); }                 \
    void BM_##NAME##_LibraryCall(benchmark::State& s) { libraryCall(s, CALC); }                                \
    BENCHMARK(BM_##NAME##_FullFrame_Filled)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);                                    \
    BENCHMARK(BM_##NAME##_FullFrame_Fresh)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);                                     \
    BENCHMARK(BM_##NAME##_FullFrame_FilledNewOutput)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest); \
    BENCHMARK(BM_##NAME##_FillAll)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);                                             \
    BENCHMARK(BM_##NAME##_Pixel_Installed)->ComputeStatistics("min", fastest);                                                                    \
    BENCHMARK(BM_##NAME##_Pixel_NoTable)->ComputeStatistics("min", fastest);                                                                      \
    BENCHMARK(BM_##NAME##_LibraryCall)->ComputeStatistics("min", fastest);

// The macro's last line already ends in a semicolon, so the uses carry none.
TAVIX_CALCULATOR_BENCHES(Reductionism, Calc::Reductionism)
TAVIX_CALCULATOR_BENCHES(Decoupling, Calc::Decoupling)
TAVIX_CALCULATOR_BENCHES(Integer, Calc::Integer)

void BM_Reductionism_FullFrame_Corrected(benchmark::State& s) { fullFrame(s, Calc::Reductionism, Table::Filled, true); }
// There is no integer counterpart, since cameraCalculator ignores the correction for that
// calculator and the run would merely repeat FullFrame_Filled.
void BM_Decoupling_FullFrame_Corrected(benchmark::State& s) { fullFrame(s, Calc::Decoupling, Table::Filled, true); }
// Registered by hand because the macro covers only the uncorrected runs. Unit and "min" statistic
// match FullFrame_Filled, so the figures can be compared directly.
BENCHMARK(BM_Reductionism_FullFrame_Corrected)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_Decoupling_FullFrame_Corrected)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

}  // namespace
