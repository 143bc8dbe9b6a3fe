#pragma once
// Calculators of the test camera, and the log records they write.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <TavixSDK/CalculatorFactroy.h>
#include <TavixSDK/TavixTA.h>

#include "algorithm/ConfigKeys.h"
#include "calculators/CalibVersion.h"
#include "calculators/Calculators.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Camera.h"
#include "tests/support/CameraInputs.h"
#include "tests/support/LogCapture.h"

namespace tavix_calc_test {

using namespace TavixSDK;
namespace camera = tavix_test::camera;

using tavix_test::inputs::blockOf;

inline bool isFixed(int32_t algoVersion) { return algoVersion == 5; }

// The camera's description for an algorithm version: its float-layout block
// for the floating-point calculators, its integer-layout block for version 5.
inline TempInitParameters cameraParameters(int32_t algoVersion)
{
    return tavix_test::inputs::cameraParameters(algoVersion,
                                                isFixed(algoVersion) ? camera::integerBlock() : camera::floatBlock());
}

inline const mResolution kCameraSize{camera::kWidth, camera::kHeight};

// A frame of the camera's size, every pixel at `gray`.
inline RawDataInfo uniformFrame(uint16_t gray, mResolution size = kCameraSize, uint64_t bytes = 0)
{
    RawDataInfo f;
    f.resolution = size;
    const uint64_t n = bytes != 0 ? bytes : static_cast<uint64_t>(size.width) * size.height * 2;
    f.data.allocate(n);
    for (uint64_t i = 0; i + 1 < n; i += 2) {
        f.data.data.get()[i] = static_cast<uint8_t>(gray & 0xFF);
        f.data.data.get()[i + 1] = static_cast<uint8_t>(gray >> 8);
    }
    return f;
}

inline void setPixel(RawDataInfo& f, uint32_t x, uint32_t y, uint16_t gray)
{
    const uint64_t i = (static_cast<uint64_t>(y) * f.resolution.width + x) * 2;
    f.data.data.get()[i] = static_cast<uint8_t>(gray & 0xFF);
    f.data.data.get()[i + 1] = static_cast<uint8_t>(gray >> 8);
}

// The camera's additional lines: gain 2, with the given thermal-shock words.
inline SharedBlock cameraLines(uint32_t width = camera::kWidth, uint64_t bytes = 0, uint32_t shockFlag = 0,
                               int32_t shockGray = 0)
{
    return tavix_test::inputs::gainTwoLines(width, bytes, shockFlag, shockGray);
}

// The camera's state in the interface's units; no base gray sent.
inline MeasureModelParameters cameraState(uint32_t width = camera::kWidth)
{
    return tavix_test::inputs::cameraState(cameraLines(width), 0);
}

inline MeasureExpertParameters cameraObject() { return tavix_test::inputs::objectParameters(); }

inline std::unique_ptr<ITempCalculator> make(const TempInitParameters& p, const mResolution& size = kCameraSize)
{
    return std::unique_ptr<ITempCalculator>(CalculatorFactroy::create(p, size));
}

// The library handle of any calculator (null when it has none).
inline void* handleOf(ITempCalculator* c)
{
    if (auto* r = dynamic_cast<ReductionismCalculator*>(c)) return r->libraryHandle();
    if (auto* d = dynamic_cast<DecouplingCalculator*>(c)) return d->libraryHandle();
    if (auto* i = dynamic_cast<IntegerCalculator*>(c)) return i->libraryHandle();
    return nullptr;
}

inline MT_HANDLE* floatHandleOf(ITempCalculator* c) { return static_cast<MT_HANDLE*>(handleOf(c)); }
inline MTI_HANDLE* fixedHandleOf(ITempCalculator* c) { return static_cast<MTI_HANDLE*>(handleOf(c)); }

inline int32_t configOf(ITempCalculator* c, int32_t key)
{
    int32_t v = INT32_MIN;
    EXPECT_TRUE(c->getConfig(v, key)) << "key " << key;
    return v;
}

// A key and the value a calculator's handle must report for it.
struct KeyValue {
    mt_key::ConfigKey key;
    int32_t value;
};

inline void expectKeys(ITempCalculator* c, std::initializer_list<KeyValue> expected)
{
    for (const KeyValue& kv : expected) {
        EXPECT_EQ(configOf(c, kv.key), kv.value) << "key " << kv.key;
    }
}

inline void resetLastError()
{
    LastError::code = 0;
    LastError::message.clear();
}

using tavix_test::LogRecord;

// Sends every record to one file per test process and reads back those
// written since construction (or the last take()).
class LogCapture : public tavix_test::LogCapture {
public:
    LogCapture() : tavix_test::LogCapture(processFile(), 0x1F) {}

private:
    // Removed when the process ends, so that test runs leave no files behind.
    struct ProcessFile {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("tavix_calc_" + std::to_string(::getpid()) + ".log");
        ~ProcessFile()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    };
    static const std::filesystem::path& processFile()
    {
        static const ProcessFile file;
        return file.path;
    }
};

// The one Error record a failing site writes: "[0x...] text" in Calculators.cpp.
inline void expectOneError(LogCapture& log, const std::string& message, const std::string& file = "Calculators.cpp")
{
    tavix_test::expectOneRecord(log.take(), "ERROR", file, message);
}

// A calculator whose creation is refused: the last error holds code and
// message, and the one Error record is `record`.
inline std::unique_ptr<ITempCalculator> makeRefused(const TempInitParameters& p, const mResolution& size,
                                                    uint64_t code, const std::string& message,
                                                    const std::string& record)
{
    LogCapture log;
    resetLastError();
    std::unique_ptr<ITempCalculator> calc = make(p, size);
    EXPECT_EQ(LastError::code, code);
    EXPECT_EQ(LastError::message, message);
    expectOneError(log, record);
    return calc;
}

inline void expectNoRecord(LogCapture& log)
{
    const std::vector<LogRecord> records = log.take();
    EXPECT_TRUE(records.empty()) << (records.empty() ? "" : records[0].message);
}

}  // namespace tavix_calc_test
