// The per-point process over a whole gray-to-temperature table (16384
// grays) for the test camera, in each path. "Recompute" bumps the state
// epoch before every call, which is what each call cost before the derived
// state was memoised; the plain runs are the memoised road. Time per point:
// the reported time divided by 16384 (also given as the "per_point" counter,
// in ns).
//
// BM_Fill_* is the table fill as a host sees it frame after frame: each
// iteration first sends a new camera state (the cavity temperature of the
// frame, alternating between two values), so the first call of the fill
// recomputes the derived state and the other 16383 take the memo. The
// reported time is that of one fill of 16384 entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "algorithm/float/Handle.h"
#include "algorithm/ConfigKeys.h"
#include "algorithm/fixed/Handle.h"
#include "tests/support/Camera.h"

namespace {

using namespace tavix_test;

constexpr uint32_t kGrays = 16384;

struct Blocks {
    explicit Blocks(uint32_t size0, uint32_t size1)
    {
        table[0] = _MEM_TAB{alloc(size0), size0, 128, 0, 1};
        table[1] = _MEM_TAB{alloc(size1), size1, 128, 0, 0};
    }
    ~Blocks()
    {
        std::free(table[0].base);
        std::free(table[1].base);
    }
    static void* alloc(uint32_t size)
    {
        const size_t n = size == 0 ? 128 : (static_cast<size_t>(size) + 127) / 128 * 128;
        void* p = std::aligned_alloc(128, n);
        std::memset(p, 0, n);
        return p;
    }
    _MEM_TAB table[2];
    void* handle = nullptr;
};

Blocks* floatCamera(camera::Model model)
{
    MT_CREATE_PARAM param{camera::kWidth, camera::kHeight, 0};
    _MEM_TAB sizes[2] = {};
    MT_GetMemSize(&param, sizes);
    auto* b = new Blocks(sizes[0].size, sizes[1].size);
    MT_Create(&param, b->table, &b->handle);
    camera::installFloat(b->handle, camera::writeFloatBlock(model).data(), 0);
    static_cast<MT_HANDLE*>(b->handle)->interParam[0] = camera::kSentBaseGray[0];
    return b;
}

Blocks* fixedCamera()
{
    MTI_CREATE_PARAM param{camera::kWidth, camera::kHeight};
    auto* b = new Blocks(14848, 0);
    MTI_Create(&param, b->table, &b->handle);
    camera::installFixed(b->handle, camera::writeIntegerBlock().data(), 0);
    return b;
}

// One pass over the whole gray table per iteration; `point(g)` measures gray
// g and gives its temperature. Frees the camera's blocks at the end.
template <class Value, class Point>
void timeTable(benchmark::State& state, Blocks* b, Point point)
{
    std::vector<Value> table(kGrays);
    for (auto _ : state) {
        for (uint32_t g = 0; g < kGrays; ++g) {
            table[g] = point(g);
        }
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(kGrays), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    delete b;
}

template <bool Recompute>
void floatTable(benchmark::State& state, int32_t (*run)(void*, int32_t, MT_POINT*), camera::Model model)
{
    Blocks* b = floatCamera(model);
    MT_HANDLE* h = static_cast<MT_HANDLE*>(b->handle);
    timeTable<float>(state, b, [h, run](uint32_t g) {
        if (Recompute) mt_float::bumpStateEpoch(h);
        MT_POINT p = camera::floatPoint(g);
        run(h, 0, &p);
        return p.temperature;
    });
}

template <bool Recompute>
void fixedTable(benchmark::State& state)
{
    Blocks* b = fixedCamera();
    MTI_HANDLE* h = static_cast<MTI_HANDLE*>(b->handle);
    timeTable<int32_t>(state, b, [h](uint32_t g) {
        if (Recompute) mt_fixed::bumpStateEpoch(h);
        MTI_POINT p = camera::fixedPoint(g);
        MTI_Process(h, 0, &p);
        return p.temperature;
    });
}

void BM_Process_FourthPower(benchmark::State& s) { floatTable<false>(s, MT_Process, camera::Model::FourthPower); }
void BM_Process_FourthPower_Recompute(benchmark::State& s) { floatTable<true>(s, MT_Process, camera::Model::FourthPower); }
void BM_Process_Planck(benchmark::State& s) { floatTable<false>(s, MT_Process, camera::Model::Planck); }
void BM_Process_Planck_Recompute(benchmark::State& s) { floatTable<true>(s, MT_Process, camera::Model::Planck); }
void BM_ProcessOL_FourthPower(benchmark::State& s) { floatTable<false>(s, MT_Process_OL, camera::Model::FourthPower); }
void BM_ProcessOL_FourthPower_Recompute(benchmark::State& s) { floatTable<true>(s, MT_Process_OL, camera::Model::FourthPower); }
void BM_ProcessOL_Planck(benchmark::State& s) { floatTable<false>(s, MT_Process_OL, camera::Model::Planck); }
void BM_ProcessOL_Planck_Recompute(benchmark::State& s) { floatTable<true>(s, MT_Process_OL, camera::Model::Planck); }
void BM_ProcessFixed(benchmark::State& s) { fixedTable<false>(s); }
void BM_ProcessFixed_Recompute(benchmark::State& s) { fixedTable<true>(s); }

// One fill per iteration after a change of the camera state.
template <class Value, class Point, class NewFrame>
void timeFill(benchmark::State& state, Blocks* b, NewFrame newFrame, Point point)
{
    std::vector<Value> table(kGrays);
    int32_t frame = 0;
    for (auto _ : state) {
        newFrame(frame++ % 2 == 0 ? 1500 : 1510);
        for (uint32_t g = 0; g < kGrays; ++g) {
            table[g] = point(g);
        }
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(kGrays), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    delete b;
}

void floatFill(benchmark::State& state, int32_t (*run)(void*, int32_t, MT_POINT*), camera::Model model)
{
    Blocks* b = floatCamera(model);
    MT_HANDLE* h = static_cast<MT_HANDLE*>(b->handle);
    timeFill<float>(
        state, b, [h](int32_t cavity) { camera::setFloatKey(h, mt_key::kCavityTemp, cavity); },
        [h, run](uint32_t g) {
            MT_POINT p = camera::floatPoint(g);
            run(h, 0, &p);
            return p.temperature;
        });
}

void fixedFill(benchmark::State& state)
{
    Blocks* b = fixedCamera();
    MTI_HANDLE* h = static_cast<MTI_HANDLE*>(b->handle);
    timeFill<int32_t>(
        state, b, [h](int32_t cavity) { camera::setFixedKey(h, mt_key::kCavityTemp, cavity); },
        [h](uint32_t g) {
            MTI_POINT p = camera::fixedPoint(g);
            MTI_Process(h, 0, &p);
            return p.temperature;
        });
}

void BM_Fill_MT_Process_FourthPower(benchmark::State& s) { floatFill(s, MT_Process, camera::Model::FourthPower); }
void BM_Fill_MT_Process_Planck(benchmark::State& s) { floatFill(s, MT_Process, camera::Model::Planck); }
void BM_Fill_MT_Process_OL_FourthPower(benchmark::State& s) { floatFill(s, MT_Process_OL, camera::Model::FourthPower); }
void BM_Fill_MT_Process_OL_Planck(benchmark::State& s) { floatFill(s, MT_Process_OL, camera::Model::Planck); }
void BM_Fill_MTI_Process(benchmark::State& s) { fixedFill(s); }

BENCHMARK(BM_Fill_MT_Process_FourthPower)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_MT_Process_Planck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_MT_Process_OL_FourthPower)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_MT_Process_OL_Planck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_MTI_Process)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Process_FourthPower)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Process_FourthPower_Recompute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Process_Planck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Process_Planck_Recompute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessOL_FourthPower)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessOL_FourthPower_Recompute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessOL_Planck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessOL_Planck_Recompute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessFixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessFixed_Recompute)->Unit(benchmark::kMicrosecond);

}  // namespace
