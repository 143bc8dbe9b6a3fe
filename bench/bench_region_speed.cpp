// Region statistics against plain memory traffic, in one run.
//
// A host measures a region of every frame, often the whole 640 x 512 frame,
// 30 to 60 times a second. With an installed table that already holds the
// scene's grays, the time of TempAnalyzer::regionStats is the calculators'
// per-pixel loop. What that loop cannot avoid is the traffic of a copy: read a
// position, read its gray, write a 12-byte record. The baselines do exactly
// that over the same point lists, so the ratio of each case to its baseline
// says how far the loop is from memory speed.
//
// Cases (vN: algorithm versions 1, 2 and 5):
//   baseline/SHAPE                  the copy loop over the shape's own list
//   regionStats/SHAPE/filled/vN     installed table, filled by a first call
//   regionStats/SHAPE/fresh/vN      no installed table: a table per call
//   .../full/random/...             the full frame of a scene whose grays are
//                                   drawn independently per pixel, next to
//                                   the smooth scene; its ratios are to the
//                                   smooth scene's copy (the copy does not
//                                   depend on the values, as its own row shows)
//   calculate/pixel/filled|none/vN  one pixel, with and without installed table
// SHAPE is the full frame, a ten-vertex polygon or an ellipse.
//
// A region case also times the copy loop right after each of its calls, and
// reports its time over the copy's as x_copy: the machine's load changes
// during a run, and this ratio of times taken side by side is steadier than
// the ratio of two medians taken minutes apart.
//
// The host's MeasurementStats is reused between calls, so after the first
// call no frame should allocate; the global operator new is counted around
// the measured calls and reported as allocs/call.
//
// Unless told otherwise, every case runs 5 repetitions and only the
// aggregates are reported; after the run a table gives each case's median,
// its ratio to the matching baseline, x_copy, the time per pixel and
// allocs/call.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <TavixSDK/TempAnalyzer.h>

#include "tests/support/Camera.h"
#include "tests/support/CameraInputs.h"
#include "tests/support/Scene.h"

// ---- allocation counting ----
//
// Every form of the global operator new counts one call; the deletes match
// the allocation functions used here.

namespace {
std::atomic<uint64_t> gAllocations{0};

uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }

void* countedAlloc(std::size_t n)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n != 0 ? n : 1);
}

void* countedAlignedAlloc(std::size_t n, std::align_val_t alignment)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    return posix_memalign(&p, a, n != 0 ? n : 1) == 0 ? p : nullptr;
}

// Out of line: inlined into a caller, the compiler would see a free() of
// what operator new returned and warn about a mismatch that is none.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t n)
{
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a)
{
    if (void* p = countedAlignedAlloc(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a)
{
    if (void* p = countedAlignedAlloc(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return countedAlignedAlloc(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return countedAlignedAlloc(n, a);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

using namespace TavixSDK;
namespace camera = tavix_test::camera;
namespace scene = tavix_test::scene;

namespace {

const char* const kAllocsCounter = "allocs/call";
// A region case's time over the copy loop's, both timed in the same
// iterations (runRegionStats).
const char* const kPairedCounter = "x_copy";

// ---- the scenes ----

enum class Scene { Smooth, Random };

// Every gray drawn on its own, uniform over 2000..8000: neighbours are
// unrelated, so the values the loop keeps per gray are met in no useful
// order. The mapping is ours (not a library distribution), so the
// frame is the same with every standard library.
std::vector<uint16_t> randomGrays()
{
    std::mt19937 engine(0x7A51C0DEu);
    std::vector<uint16_t> grays(size_t(scene::kWidth) * scene::kHeight);
    for (uint16_t& g : grays) g = static_cast<uint16_t>(2000 + ((uint64_t(engine()) * 6001u) >> 32));
    return grays;
}

const std::vector<uint16_t>& graysOf(Scene s)
{
    static const std::vector<uint16_t> smooth = scene::grays();
    static const std::vector<uint16_t> random = randomGrays();
    return s == Scene::Smooth ? smooth : random;
}

RawDataInfo frameOf(Scene s)
{
    RawDataInfo raw;
    raw.resolution = {scene::kWidth, scene::kHeight};
    raw.data = scene::block(graysOf(s));
    return raw;
}

// ---- the analyzer of the test camera (as bench_analyzer.cpp builds it) ----

TempInitParameters cameraParameters(int version)
{
    return tavix_test::inputs::cameraParameters(version,
                                                version == 5 ? camera::writeIntegerBlock() : camera::writeFloatBlock());
}

// The analyzer shares the frame's buffer.
std::unique_ptr<TempAnalyzer> analyzer(int version, const RawDataInfo& frame, bool installTable)
{
    std::unique_ptr<TempAnalyzer> a(new TempAnalyzer(cameraParameters(version), frame));
    a->setModelConfig(tavix_test::inputs::cameraState(tavix_test::inputs::additionalLines(scene::kWidth)));
    a->setExpertConfig(tavix_test::inputs::objectParameters());
    if (installTable) {
        SharedBlock table;
        a->createTemperatureTable(table);
        a->setTemperatureTable(table);
    }
    return a;
}

// ---- the shapes (the same as bench_analyzer.cpp's, so the figures compare) ----

enum class Shape { Full, Polygon10, Ellipse };

std::shared_ptr<Region> region(Shape shape)
{
    switch (shape) {
        case Shape::Polygon10: {
            // Ten points, slightly irregular, over most of the frame.
            std::vector<Coordinate2D> v;
            for (int i = 0; i < 10; ++i) {
                const double a = 2.0 * 3.14159265358979 * i / 10.0;
                const double r = (i % 2 ? 0.85 : 1.0);
                v.push_back({uint32_t(320 + std::lround(315 * r * std::cos(a))),
                             uint32_t(256 + std::lround(251 * r * std::sin(a)))});
            }
            return std::make_shared<PolygonRegion>(v);
        }
        case Shape::Ellipse:
            return std::make_shared<EllipseRegion>(Rectangle{{4, 4}, {635, 507}});
        case Shape::Full:
            break;
    }
    return std::make_shared<RectRegion>(Rectangle{{0, 0}, {scene::kWidth - 1, scene::kHeight - 1}});
}

// ---- the cases ----

// The memory traffic the measuring loop cannot avoid: per pixel a position
// read, a gray read and a record written. Out of line, so that nothing of it
// is folded into the benchmark loop.
[[gnu::noinline]] void copyGrays(const Coordinate2D* points, size_t count, const uint8_t* grays, uint64_t width,
                                 MeasurementPoint* out)
{
    for (size_t i = 0; i < count; ++i) {
        const Coordinate2D p = points[i];
        uint16_t g;
        std::memcpy(&g, grays + 2 * (uint64_t(p.y) * width + p.x), sizeof g);
        out[i].position = p;
        out[i].temperature = g;
    }
}

void finish(benchmark::State& state, uint64_t allocationsBefore, size_t pixels, bool ok, const char* what)
{
    const uint64_t calls = static_cast<uint64_t>(state.iterations());
    state.counters[kAllocsCounter] =
        calls != 0 ? static_cast<double>(allocations() - allocationsBefore) / static_cast<double>(calls) : 0.0;
    state.SetItemsProcessed(static_cast<int64_t>(calls * pixels));
    if (!ok) state.SkipWithError(what);
}

void runBaseline(benchmark::State& state, Scene s, Shape shape)
{
    const RawDataInfo frame = frameOf(s);
    const Region::PointListPtr list = region(shape)->pointsPtr();
    std::vector<MeasurementPoint> out(list->size());
    const uint64_t before = allocations();
    for (auto _ : state) {
        copyGrays(list->data(), list->size(), frame.data.data.get(), frame.resolution.width, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    finish(state, before, list->size(), true, "");
}

// Each call is followed by the copy loop over the same list and the same
// frame into the host's point array, which the next call overwrites in place:
// the copy then moves exactly the bytes that the call does. It is timed on
// its own, for x_copy; only the regionStats call counts as the case's time.
void runRegionStats(benchmark::State& state, Scene s, Shape shape, int version, bool installTable)
{
    using Clock = std::chrono::steady_clock;
    const RawDataInfo frame = frameOf(s);
    const std::unique_ptr<TempAnalyzer> a = analyzer(version, frame, installTable);
    const std::shared_ptr<Region> r = region(shape);
    MeasurementStats stats;
    // Makes the pixel list, fills an installed table and sizes the host's
    // point array, as the first frame of a stream does.
    if (!a->regionStats(stats, r)) {
        state.SkipWithError("the first regionStats failed");
        return;
    }
    const Region::PointListPtr list = r->pointsPtr();
    if (list->size() != stats.points.size()) {
        state.SkipWithError("regionStats measured another number of points than the region has");
        return;
    }
    bool ok = true;
    Clock::duration measured{}, copied{};
    const uint64_t before = allocations();
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        ok = a->regionStats(stats, r) && ok;
        benchmark::DoNotOptimize(stats.points.data());
        const Clock::time_point t1 = Clock::now();
        copyGrays(list->data(), list->size(), frame.data.data.get(), frame.resolution.width, stats.points.data());
        benchmark::DoNotOptimize(stats.points.data());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        measured += t1 - t0;
        copied += t2 - t1;
    }
    finish(state, before, list->size(), ok, "regionStats failed");
    if (copied.count() > 0) {
        state.counters[kPairedCounter] =
            std::chrono::duration<double>(measured).count() / std::chrono::duration<double>(copied).count();
    }
}

// A background pixel near the centre of the frame.
constexpr Coordinate2D kPixel{320, 256};

void runPixel(benchmark::State& state, int version, bool installTable)
{
    const std::unique_ptr<TempAnalyzer> a = analyzer(version, frameOf(Scene::Smooth), installTable);
    int32_t t = 0;
    // Fills the pixel's entry of an installed table and makes the thread's
    // own tables.
    if (!a->calculate(t, kPixel)) {
        state.SkipWithError("the first calculate failed");
        return;
    }
    bool ok = true;
    const uint64_t before = allocations();
    for (auto _ : state) {
        ok = a->calculate(t, kPixel) && ok;
        benchmark::DoNotOptimize(t);
    }
    finish(state, before, 1, ok, "calculate failed");
}

// ---- registration ----

struct Case {
    std::string name;
    std::string baseline;  // empty: none matches
    size_t pixels;
};

const char* shapeName(Shape shape)
{
    switch (shape) {
        case Shape::Polygon10: return "polygon10";
        case Shape::Ellipse: return "ellipse";
        case Shape::Full: break;
    }
    return "full";
}

std::vector<Case> registerCases()
{
    std::vector<Case> cases;
    const int versions[] = {1, 2, 5};
    auto add = [&](const std::string& name, const std::string& baseline, size_t pixels, benchmark::TimeUnit unit,
                   bool manualTime, std::function<void(benchmark::State&)> run) {
        benchmark::internal::Benchmark* b =
            benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& st) { run(st); });
        b->Unit(unit);
        if (manualTime) b->UseManualTime();
        cases.push_back({name, baseline, pixels});
    };
    auto addRegion = [&](Scene s, Shape shape) {
        const std::string where = std::string(shapeName(shape)) + (s == Scene::Random ? "/random" : "");
        const std::string baseline = std::string("baseline/") + shapeName(shape);
        const size_t pixels = region(shape)->pointsPtr()->size();
        add("baseline/" + where, baseline, pixels, benchmark::kMillisecond, false,
            [s, shape](benchmark::State& st) { runBaseline(st, s, shape); });
        for (const bool installed : {true, false}) {
            for (const int v : versions) {
                add("regionStats/" + where + (installed ? "/filled/v" : "/fresh/v") + std::to_string(v), baseline,
                    pixels, benchmark::kMillisecond, true,
                    [s, shape, v, installed](benchmark::State& st) { runRegionStats(st, s, shape, v, installed); });
            }
        }
    };
    addRegion(Scene::Smooth, Shape::Full);
    addRegion(Scene::Random, Shape::Full);
    addRegion(Scene::Smooth, Shape::Polygon10);
    addRegion(Scene::Smooth, Shape::Ellipse);
    for (const bool installed : {true, false}) {
        for (const int v : versions) {
            add(std::string("calculate/pixel") + (installed ? "/filled/v" : "/none/v") + std::to_string(v), "", 1,
                benchmark::kNanosecond, false, [v, installed](benchmark::State& st) { runPixel(st, v, installed); });
        }
    }
    return cases;
}

// ---- the summary ----

double medianOf(std::vector<double> v)
{
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

// Shows every run as the console reporter does and keeps, per case, the
// median aggregate or, where none was computed (a single repetition), the
// individual repetitions to take it from.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Result& r = results_[run.run_name.function_name];
            if (run.error_occurred) {
                r.error = run.error_message;
                continue;
            }
            const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double allocs = counter(run, kAllocsCounter);
            const double paired = counter(run, kPairedCounter);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    r.medianNs = ns;
                    r.medianAllocs = allocs;
                    r.medianPaired = paired;
                    r.repetitions = run.repetitions;
                }
            } else {
                r.times.push_back(ns);
                r.allocs.push_back(allocs);
                r.paired.push_back(paired);
            }
        }
    }

    void printSummary(const std::vector<Case>& cases) const
    {
        std::vector<const Case*> ran;
        size_t width = 4;
        for (const Case& c : cases) {
            if (results_.count(c.name) == 0) continue;
            ran.push_back(&c);
            width = std::max(width, c.name.size());
        }
        if (ran.empty()) return;
        int64_t reps = 0;
        for (const Case* c : ran) reps = std::max(reps, repetitionsOf(results_.at(c->name)));
        std::printf("\nmedian: wall-clock time per call, median over %lld repetitions;\n"
                    "ratio: to the median of the copy loop over the same point list (its baseline row);\n"
                    "x_copy: to the same copy timed right after each call, median over the repetitions.\n",
                    static_cast<long long>(reps));
        std::printf("Distinct grays: smooth scene %zu, random scene %zu.\n\n",
                    scene::distinctGrays(graysOf(Scene::Smooth)), scene::distinctGrays(graysOf(Scene::Random)));
        std::printf("%-*s | %12s | %8s | %8s | %7s | %10s | %11s\n", static_cast<int>(width), "case", "median",
                    "ratio", "x_copy", "pixels", "per pixel", "allocs/call");
        std::printf("%s\n", std::string(width + 75, '-').c_str());
        for (const Case* c : ran) {
            const Result& r = results_.at(c->name);
            if (!r.error.empty()) {
                std::printf("%-*s | failed: %s\n", static_cast<int>(width), c->name.c_str(), r.error.c_str());
                continue;
            }
            const double t = medianNs(r);
            std::string ratio = "-";
            if (!c->baseline.empty() && c->baseline != c->name) {
                const auto b = results_.find(c->baseline);
                if (b != results_.end() && b->second.error.empty()) ratio = fixed(t / medianNs(b->second), 2) + "x";
            } else if (c->baseline == c->name) {
                ratio = "1.00x";
            }
            const double p = medianPaired(r);
            const std::string paired = std::isnan(p) ? "-" : fixed(p, 2) + "x";
            std::printf("%-*s | %12s | %8s | %8s | %7zu | %10s | %11s\n", static_cast<int>(width), c->name.c_str(),
                        duration(t).c_str(), ratio.c_str(), paired.c_str(), c->pixels,
                        duration(t / static_cast<double>(c->pixels)).c_str(), fixed(medianAllocs(r), 2).c_str());
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double medianNs = NAN;  // from the median aggregate, when reported
        double medianAllocs = NAN;
        double medianPaired = NAN;
        int64_t repetitions = 0;
        std::vector<double> times;  // individual repetitions
        std::vector<double> allocs;
        std::vector<double> paired;
        std::string error;
    };

    static double medianNs(const Result& r) { return std::isnan(r.medianNs) ? medianOf(r.times) : r.medianNs; }
    static double medianAllocs(const Result& r)
    {
        return std::isnan(r.medianNs) ? medianOf(r.allocs) : r.medianAllocs;
    }
    static double medianPaired(const Result& r)
    {
        return std::isnan(r.medianNs) ? medianOf(r.paired) : r.medianPaired;
    }
    static double counter(const Run& run, const char* name)
    {
        const auto c = run.counters.find(name);
        return c != run.counters.end() ? c->second.value : NAN;
    }
    static int64_t repetitionsOf(const Result& r)
    {
        return std::isnan(r.medianNs) ? static_cast<int64_t>(r.times.size()) : r.repetitions;
    }

    static std::string fixed(double v, int digits)
    {
        if (std::isnan(v)) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        return text;
    }
    static std::string duration(double ns)
    {
        if (std::isnan(ns)) return "-";
        if (ns >= 1e6) return fixed(ns / 1e6, 3) + " ms";
        if (ns >= 1e3) return fixed(ns / 1e3, 2) + " us";
        return fixed(ns, 2) + " ns";
    }

    std::map<std::string, Result> results_;
};

bool given(int argc, char** argv, const char* flag)
{
    const size_t n = std::strlen(flag);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, n) == 0 && (argv[i][n] == '=' || argv[i][n] == '\0')) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults go first, so that the same flags given on the command line
    // win.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args(argv, argv + argc);
    if (!given(argc, argv, "--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
    if (!given(argc, argv, "--benchmark_report_aggregates_only") &&
        !given(argc, argv, "--benchmark_display_aggregates_only")) {
        args.insert(args.begin() + 1, aggregatesOnly);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    const std::vector<Case> cases = registerCases();
    MedianCollector collector(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                     : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::cout.flush();
    collector.printSummary(cases);
    benchmark::Shutdown();
    return 0;
}
