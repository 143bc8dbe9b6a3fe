#pragma once
// Calculators of the test camera, and the log records they write.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TavixTA.h"
#include "calculators/CalculatorFactroy.h"
#include "calculators/Calculators.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "tests/support/CalibBuilder.h"
#include "tests/support/Camera.h"

namespace tavix_calc_test {

using namespace TavixSDK;
namespace camera = tavix_test::camera;

inline SharedBlock blockOf(const std::vector<uint8_t>& bytes)
{
    SharedBlock b;
    b.allocate(bytes.size());
    if (!bytes.empty()) std::memcpy(b.data.get(), bytes.data(), bytes.size());
    return b;
}

inline bool isFixed(int32_t algoVersion) { return algoVersion == 5; }

// The camera's description for an algorithm version: its float-layout block
// for the floating-point calculators, its integer-layout block for version 5.
inline TempInitParameters cameraParameters(int32_t algoVersion)
{
    TempInitParameters p;
    p.algoVersion = static_cast<TempVersion::TempMeasureAlgoVer>(algoVersion);
    p.sensorType = camera::kSensorType;
    p.opticalZoom = 512;
    p.calibFile = blockOf(isFixed(algoVersion) ? camera::integerBlock() : camera::floatBlock());
    return p;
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

// The camera's additional lines (4 x width bytes unless `bytes` says
// otherwise): sensors at 30 degC (1500 counts of 1/50 degC), gain 2, range 0,
// sensor 5 at 28 degC, sensor 2 at 28.5 degC; row 1 (from 4 x (width / 2)
// bytes) with the given thermal-shock words.
inline SharedBlock cameraLines(uint32_t width = camera::kWidth, uint64_t bytes = 0, uint32_t shockFlag = 0,
                               int32_t shockGray = 0)
{
    std::vector<uint8_t> block(bytes != 0 ? bytes : 4ull * width, 0);
    uint16_t row0[28] = {};
    row0[0] = 1500;
    row0[1] = 1500;
    row0[2] = 1500;
    row0[5] = 2;
    row0[20] = 1400;
    row0[27] = 1425;
    std::memcpy(block.data(), row0, std::min(sizeof row0, block.size()));
    const size_t row1 = 4u * (width / 2);
    if (row1 + 76 <= block.size()) {
        std::memcpy(block.data() + row1 + 4 * 17, &shockFlag, 4);
        std::memcpy(block.data() + row1 + 4 * 18, &shockGray, 4);
    }
    return blockOf(block);
}

// The camera's state in the interface's units.
inline MeasureModelParameters cameraState(uint32_t width = camera::kWidth)
{
    MeasureModelParameters m;
    m.ambientTemperature = 23 * 8192;
    m.humidity = 50;
    m.opticalTransmittance = 8192;
    m.opticalTemperature = 28 * 8192;
    m.additionalLines = cameraLines(width);
    return m;
}

inline MeasureExpertParameters cameraObject()
{
    MeasureExpertParameters e;
    e.reflectedTemperature = camera::kRefTempQ13;
    e.distance = camera::kDistanceQ13;
    e.emissivity = 62259;  // 0.95
    return e;
}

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

inline void resetLastError()
{
    LastError::code = 0;
    LastError::message.clear();
}

// One parsed log record.
struct LogRecord {
    std::string level;    // "ERROR", "WARN", ...
    std::string file;     // base name of the source file the record names
    std::string message;  // the text after the function signature
};

// Sends every record to one file per test process and reads back those
// written since construction (or the last take()).
class LogCapture {
public:
    LogCapture()
    {
        static const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("tavix_calc_" + std::to_string(::getpid()) + ".log");
        path_ = path;
        TavixTA::setLogLevel(static_cast<VerboseLevel>(0x1F));
        TavixTA::setOutputFilePath(path_.string());
        seen_ = lines().size();
    }
    ~LogCapture() { TavixTA::setLogLevel(static_cast<VerboseLevel>(0)); }

    // Records written since the previous take().
    std::vector<LogRecord> take()
    {
        std::vector<LogRecord> out;
        const std::vector<std::string> all = lines();
        for (size_t i = seen_; i < all.size(); ++i) out.push_back(parse(all[i]));
        seen_ = all.size();
        return out;
    }

private:
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // "<time> <LEVEL> TavixSDK [<thread>] [<file>:<line>/<signature>] <message>";
    // a template's signature holds brackets of its own.
    static LogRecord parse(const std::string& line)
    {
        LogRecord r;
        const size_t levelStart = line.find(' ') + 1;
        r.level = line.substr(levelStart, line.find(' ', levelStart) - levelStart);
        const size_t site = line.find("] [") + 3;
        r.file = line.substr(site, line.find(':', site) - site);
        int depth = 1;
        size_t i = site;
        for (; i < line.size() && depth > 0; ++i) {
            if (line[i] == '[') ++depth;
            if (line[i] == ']') --depth;
        }
        r.message = i + 1 <= line.size() ? line.substr(i + 1) : std::string();
        return r;
    }

    std::filesystem::path path_;
    size_t seen_ = 0;
};

// The one Error record a failing site writes: "[0x...] text" in Calculators.cpp.
inline void expectOneError(LogCapture& log, const std::string& message, const std::string& file = "Calculators.cpp")
{
    const std::vector<LogRecord> records = log.take();
    ASSERT_EQ(records.size(), 1u) << message;
    EXPECT_EQ(records[0].level, "ERROR");
    EXPECT_EQ(records[0].file, file);
    EXPECT_EQ(records[0].message, message);
}

inline void expectNoRecord(LogCapture& log)
{
    const std::vector<LogRecord> records = log.take();
    EXPECT_TRUE(records.empty()) << (records.empty() ? "" : records[0].message);
}

}  // namespace tavix_calc_test
