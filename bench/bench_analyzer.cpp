// The analyzer as a host uses it on every frame: region statistics over the
// test camera's 640 x 512 scene with an installed table (filled by a first
// call) and with a fresh table per call, for a full-frame rectangle, a
// ten-vertex polygon and an ellipse; regionStatsETC with one gray lookup; and
// the temperature matrix built from a 640 x 512 image and measured whole.
//
// Arguments: the algorithm version (1 reductionism, 2 decoupling, 5 integer).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/TempAnalyzer.h>
#include <TavixSDK/TempMatrix.h>

#include "tests/support/Camera.h"
#include "tests/support/CameraInputs.h"
#include "tests/support/Scene.h"

using namespace TavixSDK;
namespace camera = tavix_test::camera;
namespace scene = tavix_test::scene;

namespace {

using tavix_test::inputs::blockOf;
using tavix_test::inputs::objectParameters;

TempInitParameters cameraParameters(int version)
{
    return tavix_test::inputs::cameraParameters(version,
                                                version == 5 ? camera::writeIntegerBlock() : camera::writeFloatBlock());
}

// The camera's state: sensors in counts of 1/50 degC in the first additional
// line, 23 degC air at 50 %, optics at 28 degC.
MeasureModelParameters cameraState()
{
    return tavix_test::inputs::cameraState(tavix_test::inputs::additionalLines(scene::kWidth));
}

std::unique_ptr<TempAnalyzer> analyzer(int version, bool installTable)
{
    std::unique_ptr<TempAnalyzer> a(new TempAnalyzer(cameraParameters(version), scene::frame()));
    a->setModelConfig(cameraState());
    a->setExpertConfig(objectParameters());
    if (installTable) {
        SharedBlock table;
        a->createTemperatureTable(table);
        a->setTemperatureTable(table);
    }
    return a;
}

std::shared_ptr<Region> fullFrame()
{
    return std::make_shared<RectRegion>(Rectangle{{0, 0}, {scene::kWidth - 1, scene::kHeight - 1}});
}

// A ten-pointed, slightly irregular outline over most of the frame.
std::shared_ptr<Region> polygon10()
{
    std::vector<Coordinate2D> v;
    for (int i = 0; i < 10; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / 10.0;
        const double r = (i % 2 ? 0.85 : 1.0);
        v.push_back({uint32_t(320 + std::lround(315 * r * std::cos(a))), uint32_t(256 + std::lround(251 * r * std::sin(a)))});
    }
    return std::make_shared<PolygonRegion>(v);
}

std::shared_ptr<Region> ellipse()
{
    return std::make_shared<EllipseRegion>(Rectangle{{4, 4}, {635, 507}});
}

void runRegionStats(benchmark::State& state, std::shared_ptr<Region> region, bool installTable)
{
    auto a = analyzer(static_cast<int>(state.range(0)), installTable);
    MeasurementStats s;
    if (!a->regionStats(s, region)) {  // makes the pixel list and fills an installed table
        state.SkipWithError("regionStats failed");
        return;
    }
    for (auto _ : state) {
        a->regionStats(s, region);
        benchmark::DoNotOptimize(s.points.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.points.size()));
}

void BM_RegionStatsFullFrameInstalledTable(benchmark::State& state)
{
    runRegionStats(state, fullFrame(), true);
}
BENCHMARK(BM_RegionStatsFullFrameInstalledTable)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

// The calculator's own share of the above: the same measurement of the same
// cached list, called directly.
void BM_CalculatorFullFrameInstalledTable(benchmark::State& state)
{
    std::unique_ptr<ITempCalculator> c(
        CalculatorFactroy::create(cameraParameters(static_cast<int>(state.range(0))), scene::frame()));
    c->setModelConfig(cameraState());
    c->setExpertConfig(objectParameters());
    c->setTemperatureTable(c->createTemperatureTable());
    auto region = fullFrame();
    const Region::PointListPtr list = region->pointsPtr();
    std::vector<MeasurementPoint> out;
    ITempCalculator::MeasureSpecialPoints special{};
    if (!c->measureWithSpecialPt(out, special, list)) {
        state.SkipWithError("measureWithSpecialPt failed");
        return;
    }
    for (auto _ : state) {
        out.clear();
        c->measureWithSpecialPt(out, special, list);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_CalculatorFullFrameInstalledTable)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_RegionStatsFullFrameFreshTable(benchmark::State& state)
{
    runRegionStats(state, fullFrame(), false);
}
BENCHMARK(BM_RegionStatsFullFrameFreshTable)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_RegionStatsPolygon10InstalledTable(benchmark::State& state)
{
    runRegionStats(state, polygon10(), true);
}
BENCHMARK(BM_RegionStatsPolygon10InstalledTable)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_RegionStatsEllipseInstalledTable(benchmark::State& state)
{
    runRegionStats(state, ellipse(), true);
}
BENCHMARK(BM_RegionStatsEllipseInstalledTable)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// regionStatsETC over the hot spot's surroundings, then one gray value: the
// copy of the calculator is made on every call.
void BM_RegionStatsETCAndGray(benchmark::State& state)
{
    auto a = analyzer(static_cast<int>(state.range(0)), true);
    auto region = std::make_shared<RectRegion>(Rectangle{{280, 430}, {320, 470}});
    MeasurementStats s;
    a->regionStats(s, region);
    for (auto _ : state) {
        GrayCalculator g = a->regionStatsETC(s, region);
        uint16_t gray = 0;
        g.gray(gray, 100 * 8192);
        benchmark::DoNotOptimize(gray);
    }
}
BENCHMARK(BM_RegionStatsETCAndGray)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

// A float image of the scene's temperature range.
IRDataInfo temperatureImage()
{
    std::vector<float> values(size_t(scene::kWidth) * scene::kHeight);
    const std::vector<uint16_t> grays = scene::grays();
    for (size_t i = 0; i < values.size(); ++i) values[i] = -20.0f + grays[i] * 0.01f;
    IRDataInfo image;
    image.width = scene::kWidth;
    image.height = scene::kHeight;
    image.data = blockOf(values.data(), values.size() * sizeof(float));
    return image;
}

void BM_TempMatrixBuild(benchmark::State& state)
{
    const IRDataInfo image = temperatureImage();
    for (auto _ : state) {
        TempMatrix m(image);
        benchmark::DoNotOptimize(&m);
    }
    state.SetItemsProcessed(state.iterations() * scene::kWidth * scene::kHeight);
}
BENCHMARK(BM_TempMatrixBuild)->Unit(benchmark::kMillisecond);

void BM_TempMatrixFullFrameStats(benchmark::State& state)
{
    TempMatrix m(temperatureImage());
    auto region = fullFrame();
    MeasurementStats s;
    for (auto _ : state) {
        m.regionStats(s, region);
        benchmark::DoNotOptimize(s.points.data());
    }
    state.SetItemsProcessed(state.iterations() * scene::kWidth * scene::kHeight);
}
BENCHMARK(BM_TempMatrixFullFrameStats)->Unit(benchmark::kMillisecond);

}  // namespace
