// Rasterising large regions of a 640 x 512 frame, as a host does when it
// measures a big region on every frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <TavixSDK/Region.h>

using namespace TavixSDK;

namespace {

void BM_RectFullFrame(benchmark::State& state)
{
    const RectRegion rect({{0, 0}, {639, 511}});
    for (auto _ : state) {
        auto list = rect.points();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 512);
}
BENCHMARK(BM_RectFullFrame);

void BM_Polygon10(benchmark::State& state)
{
    // A ten-pointed, slightly irregular outline spanning most of the frame.
    std::vector<Coordinate2D> v;
    for (int i = 0; i < 10; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / 10.0;
        const double r = (i % 2 ? 0.85 : 1.0);
        v.push_back({uint32_t(320 + std::lround(315 * r * std::cos(a))), uint32_t(256 + std::lround(251 * r * std::sin(a)))});
    }
    const PolygonRegion poly(v);
    for (auto _ : state) {
        auto list = poly.points();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 512);
}
BENCHMARK(BM_Polygon10);

void BM_EllipseNearlyFullFrame(benchmark::State& state)
{
    const EllipseRegion ellipse({{4, 4}, {635, 507}});
    for (auto _ : state) {
        auto list = ellipse.points();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * 632 * 504);
}
BENCHMARK(BM_EllipseNearlyFullFrame);

}  // namespace
