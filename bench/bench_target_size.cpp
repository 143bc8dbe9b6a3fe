// Target sizing per frame: background mode with the factor map, and point
// (live-body) mode with the factor under one point.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"

namespace {

// A synthetic frame together with a core handle that reads it. The constructor leaves the handle
// pointing at the frame; coeffs and the mode fields of the handle must be set before the first
// sizing call.
class Scene {
public:
    Scene(uint32_t w, uint32_t h, uint32_t mapFlag) : w_(w), h_(h)
    {
        // The same parameters serve the size query and the creation, so the blocks fit the handle
        // made in them.
        MT_CREATE_PARAM param{w, h, mapFlag};
        _MEM_TAB table[2] = {};
        if (MT_GetMemSize(&param, table) != MT_OK) throw std::runtime_error("size");
        for (int i = 0; i < 2; ++i) {
            blocks_[i] = std::aligned_alloc(128, table[i].size);
            // The blocks are zeroed before creation, so fields that creation does not set start at
            // zero.
            std::memset(blocks_[i], 0, table[i].size);
            table[i].base = blocks_[i];
        }
        void* handle = nullptr;
        if (MT_Create(&param, table, &handle) != MT_OK) throw std::runtime_error("create");
        h_ptr = static_cast<MT_HANDLE*>(handle);

        // Warm background with sensor noise, a few hot objects of different sizes.
        frame.resize(static_cast<size_t>(w) * h);
        // The fixed seed gives the same frame for the same size on every run with one standard
        // library, so both benchmarks size the same picture.
        std::mt19937 rng(7);
        std::normal_distribution<float> noise(0.0f, 12.0f);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                // A slow gradient: at 640 x 512 it runs from 7600 to about 7958, well under the
                // weakest object at 9000, with noise of deviation 12 on top.
                const float base = 7600.0f + 0.4f * static_cast<float>(x) + 0.2f * static_cast<float>(y);
                frame[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(base + noise(rng));
            }
        }
        struct Blob {
            float cx, cy, r;
            uint16_t gray;
        };
        // Object positions are given for 640 x 512 and scaled to the real size; 384 x 288 gives
        // 0.6 and 0.5625.
        const float sx = static_cast<float>(w) / 640.0f;
        const float sy = static_cast<float>(h) / 512.0f;
        for (const Blob b : {Blob{100, 100, 3, 9800}, Blob{300, 120, 8, 10400}, Blob{500, 350, 30, 9900},
                             Blob{200, 400, 60, 9000}, Blob{560, 60, 1.5f, 11000}, Blob{420, 220, 15, 9500}}) {
            // The radius follows the horizontal scale alone, so objects stay round when the two
            // scales differ. The smallest one shrinks from 9 pixels at 640 x 512 to 2 at 384 x
            // 288.
            const float cx = b.cx * sx, cy = b.cy * sy, r = b.r * sx;
            for (uint32_t y = 0; y < h; ++y) {
                for (uint32_t x = 0; x < w; ++x) {
                    const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
                    if (dx * dx + dy * dy <= r * r) {
                        frame[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(b.gray + noise(rng));
                    }
                }
            }
        }
        // The centre of the object with gray 9900, cut to whole pixels: (500, 350) becomes (300,
        // 196) at 384 x 288, still well inside its radius of 18.
        pointX = static_cast<uint16_t>(500 * sx);
        pointY = static_cast<uint16_t>(350 * sy);
        // The handle keeps a bare pointer into the vector, so the frame must not be resized or
        // replaced afterwards.
        h_ptr->sseFrame.frame = frame.data();
    }
    ~Scene()
    {
        std::free(blocks_[0]);
        std::free(blocks_[1]);
    }

    // Writes the sizing coefficients straight into the handle's calibration area, at the offsets
    // of a lens range record. The two arguments are what the benchmarks vary; the rest is shared.
    void coeffs(float tagDiameter, float segThrd)
    {
        const uint32_t rec = mt_calib::kLensRangeRecord;
        void* cal = h_ptr->calibParam;
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseRatioCoeff, 0.8f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrSseExpCoeff, 1.5f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrTagDiameter, tagDiameter);
        mt_calib::write<float>(cal, rec + mt_calib::kLrCalibObjDiameter, 20.0f);
        mt_calib::write<float>(cal, rec + mt_calib::kLrPSegThrd, segThrd);
    }

    MT_HANDLE* h_ptr = nullptr;
    std::vector<uint16_t> frame;
    uint16_t pointX = 0;
    uint16_t pointY = 0;

private:
    uint32_t w_, h_;
    void* blocks_[2] = {nullptr, nullptr};
};

void BM_TargetSizeBackgroundMap(benchmark::State& state)
{
    Scene s(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)), 1);
    s.coeffs(3.0f, 400.0f);
    // The factor map is switched on here as well as at creation, where the Scene got map flag 1;
    // the loop reads its first element.
    s.h_ptr->fsMapFlag = 1;
    for (auto _ : state) {
        if (MT_TargetSizeCal(s.h_ptr) != MT_OK) state.SkipWithError("sizing failed");
        benchmark::DoNotOptimize(s.h_ptr->fsMap[0]);
    }
    // Read once after the loop, as a plain value from the last call.
    state.counters["regions"] = s.h_ptr->sseTable1[0];
}

void BM_TargetSizePointMode(benchmark::State& state)
{
    Scene s(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)), 0);
    s.coeffs(1.0f, 300.0f);
    s.h_ptr->livBodyFlag = 1;
    // This gray and the point below belong to the same object; the pixel itself may differ
    // slightly through noise.
    s.h_ptr->sseFrame.targetGray = 9900;
    s.h_ptr->sseFrame.mtPointX = s.pointX;
    s.h_ptr->sseFrame.mtPointY = s.pointY;
    float k = 0.0f;
    for (auto _ : state) {
        // Sizing runs first, and the factor for the point is computed only if it succeeded.
        if (MT_TargetSizeCal(s.h_ptr) != MT_OK || MT_SSECompParamCal(s.h_ptr, 0, &k) != MT_OK) {
            state.SkipWithError("sizing failed");
        }
        benchmark::DoNotOptimize(k);
    }
    state.counters["regions"] = s.h_ptr->sseTable1[0];
    state.counters["k"] = k;
}

}  // namespace

// The two arguments arrive as range(0) for the width and range(1) for the height.
BENCHMARK(BM_TargetSizeBackgroundMap)->Args({640, 512})->Args({384, 288})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetSizePointMode)->Args({640, 512})->Args({384, 288})->Unit(benchmark::kMicrosecond);
