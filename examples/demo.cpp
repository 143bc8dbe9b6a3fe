// Creates a floating-point and a fixed-point measurement handle in memory of
// its own, installs a calibration block in each and prints what they report.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"
#include "tests/support/Camera.h"  // the test camera's description (header only)

namespace {

void* allocBlock(uint32_t size)
{
    const size_t n = size == 0 ? 128 : (static_cast<size_t>(size) + 127) / 128 * 128;
    void* p = std::aligned_alloc(128, n);
    if (p != nullptr) std::memset(p, 0, n);
    return p;
}

// A small calibration block in the float or the integer layout.
std::vector<uint8_t> demoCalibration(bool integerLayout)
{
    std::vector<uint8_t> b(MT_CALIB_SIZE, 0);
    mt_calib::write<uint32_t>(b.data(), mt_calib::kVersion, 1030u);
    mt_calib::write<uint32_t>(b.data(), mt_calib::kLength, MT_CALIB_SIZE);
    mt_calib::write<uint32_t>(b.data(), mt_calib::kSensorType, 32u);
    std::strcpy(reinterpret_cast<char*>(b.data()) + mt_calib::kModelText, "DemoCam");
    const uint32_t numbers = integerLayout ? mt_calib::kIntVersionNumbers : mt_calib::kVersionNumbers;
    const uint16_t version[4] = {2, 1, 0, 7};
    std::memcpy(b.data() + numbers, version, sizeof(version));
    mt_calib::write<uint16_t>(b.data(), numbers + 8, 24);
    mt_calib::write<uint8_t>(b.data(), numbers + 10, 5);
    mt_calib::write<uint8_t>(b.data(), numbers + 11, 9);
    if (integerLayout) {
        mt_calib::write<int32_t>(b.data(), mt_calib::kIntSensorTempK, 1);       // 0.02 per count
        mt_calib::write<int32_t>(b.data(), mt_calib::kIntSensorTempB, -250);    // -5 degC
        mt_calib::write<int32_t>(b.data(), mt_calib::kMaxTemp, 46080);          // 180 degC
    } else {
        mt_calib::write<float>(b.data(), mt_calib::kSensorTempK, 0.02f);
        mt_calib::write<float>(b.data(), mt_calib::kSensorTempB, -5.0f);
        mt_calib::write<float>(b.data(), mt_calib::kMaxTemp, 180.0f);
    }
    return b;
}

int runFloat()
{
    MT_CREATE_PARAM param{640, 512, 1};
    _MEM_TAB table[2] = {};
    int32_t rc = MT_GetMemSize(&param, table);
    if (rc != 0) return std::printf("MT_GetMemSize failed: %d\n", rc), 1;
    table[0].base = allocBlock(table[0].size);
    table[1].base = allocBlock(table[1].size);
    void* handle = nullptr;
    rc = MT_Create(&param, table, &handle);
    if (rc == 0) rc = MT_SetCalibParam(handle, demoCalibration(false).data());
    const MT_CONFIG_ITEM keys[] = {{5, 23500}, {6, 45000}, {7, 3000}, {19, 950}, {1, 1500}};
    for (const auto& k : keys) {
        if (rc == 0) rc = MT_CheckConfig(handle, &k);
        if (rc == 0) rc = MT_SetConfig(handle, &k);
    }
    if (rc == 0) {
        char version[256];
        MT_GetVersion(handle, version);
        std::printf("floating point: block 0 %u bytes, block 1 %u bytes, calibration %s\n", table[0].size,
                    table[1].size, version);
        const struct {
            uint32_t key;
            const char* name;
        } report[] = {{46, "width"}, {47, "height"}, {5, "atmosphere milli-degC"}, {6, "humidity 1/1000 %"},
                      {7, "distance mm"}, {19, "emissivity per mille"}, {1, "sensor 1 counts"}, {35, "print level"}};
        for (const auto& r : report) {
            MT_CONFIG_ITEM item{r.key, 0};
            MT_GetConfig(&item, handle);
            std::printf("  key %2u %-22s %d\n", r.key, r.name, item.value);
        }
    } else {
        std::printf("floating-point handle failed: %d\n", rc);
    }
    std::free(table[0].base);
    std::free(table[1].base);
    return rc == 0 ? 0 : 1;
}

int runFixed()
{
    MTI_CREATE_PARAM param{384, 288};
    _MEM_TAB table[2] = {{allocBlock(14848), 14848, 128, 0, 1}, {allocBlock(0), 0, 128, 0, 0}};
    void* handle = nullptr;
    int32_t rc = MTI_Create(&param, table, &handle);
    if (rc == 0) {
        // The fixed-point core has no installation call: the block is copied in.
        const std::vector<uint8_t> calib = demoCalibration(true);
        std::memcpy(static_cast<MTI_HANDLE*>(handle)->calibParam, calib.data(), MT_CALIB_SIZE);
    }
    const MT_CONFIG_ITEM keys[] = {{5, 163840}, {19, 7782}, {16, 1500}};  // 20 degC, 0.95 in Q13
    for (const auto& k : keys) {
        if (rc == 0) rc = MTI_CheckConfig(handle, &k);
        if (rc == 0) rc = MTI_SetConfig(handle, &k);
    }
    if (rc == 0) {
        char version[256];
        MTI_GetVersion(handle, version);
        std::printf("fixed point: block 0 %u bytes, calibration %s\n", table[0].size, version);
        const struct {
            uint32_t key;
            const char* name;
        } report[] = {{46, "width"}, {47, "height"}, {5, "atmosphere 1/50000 degC"}, {19, "emissivity 1/1000000"},
                      {16, "sensor 5 counts"}, {35, "print level"}};
        for (const auto& r : report) {
            MT_CONFIG_ITEM item{r.key, 0};
            MTI_GetConfig(&item, handle);
            std::printf("  key %2u %-22s %d\n", r.key, r.name, item.value);
        }
    } else {
        std::printf("fixed-point handle failed: %d\n", rc);
    }
    std::free(table[0].base);
    std::free(table[1].base);
    return rc == 0 ? 0 : 1;
}

// Temperatures of a few gray values of the test camera (range 0, -20 to
// 150 degC, and range 1, 100 to 650 degC) in each of the three paths.
int runCamera()
{
    using namespace tavix_test;
    MT_CREATE_PARAM fparam{camera::kWidth, camera::kHeight, 0};
    _MEM_TAB ftable[2] = {};
    if (MT_GetMemSize(&fparam, ftable) != 0) return 1;
    ftable[0].base = allocBlock(ftable[0].size);
    ftable[1].base = allocBlock(ftable[1].size);
    MTI_CREATE_PARAM qparam{camera::kWidth, camera::kHeight};
    _MEM_TAB qtable[2] = {{allocBlock(14848), 14848, 128, 0, 1}, {allocBlock(0), 0, 128, 0, 0}};
    void* f = nullptr;
    void* q = nullptr;
    int32_t rc = MT_Create(&fparam, ftable, &f);
    if (rc == 0) rc = MTI_Create(&qparam, qtable, &q);
    const std::vector<uint8_t> floatBlock = camera::writeFloatBlock();
    const std::vector<uint8_t> integerBlock = camera::writeIntegerBlock();
    const char* status[] = {"", " (below range)", " (above range)"};
    auto statusText = [&](int32_t s) { return s == MT_ST_BELOW_MIN ? status[1] : s == MT_ST_ABOVE_MAX ? status[2] : status[0]; };
    std::printf("test camera %s, emissivity %.2f, reflected %.1f degC, distance %.1f m:\n", camera::kModel,
                static_cast<double>(camera::kEmiss), static_cast<double>(camera::kRefTemp),
                static_cast<double>(camera::kDistance));
    for (uint32_t range = 0; rc == 0 && range < camera::kRangeCount; ++range) {
        rc = camera::installFloat(f, floatBlock.data(), range);
        if (rc == 0) rc = camera::installFixed(q, integerBlock.data(), range);
        if (rc != 0) break;
        static_cast<MT_HANDLE*>(f)->interParam[0] = camera::kSentBaseGray[range];
        std::printf("  range %u, %.0f to %.0f degC:\n     gray  reductionism  decoupling  fixed point\n", range,
                    static_cast<double>(camera::kRanges[range].minTemp),
                    static_cast<double>(camera::kRanges[range].maxTemp));
        for (uint32_t gray : {500u, 2000u, 4000u, 8000u, 12000u, 16000u}) {
            MT_POINT a = camera::floatPoint(gray);
            MT_POINT b = camera::floatPoint(gray);
            MTI_POINT c = camera::fixedPoint(gray);
            if (MT_Process(f, 0, &a) != 0 || MT_Process_OL(f, 0, &b) != 0 || MTI_Process(q, 0, &c) != 0) {
                rc = 1;
                break;
            }
            std::printf("    %5u     %9.2f    %9.2f    %9.2f%s\n", gray,
                        static_cast<double>(a.temperature), static_cast<double>(b.temperature), c.temperature / 64.0,
                        statusText(a.status));
        }
    }
    if (rc != 0) std::printf("test camera failed: %d\n", rc);
    std::free(ftable[0].base);
    std::free(ftable[1].base);
    std::free(qtable[0].base);
    std::free(qtable[1].base);
    return rc == 0 ? 0 : 1;
}

}  // namespace

int main()
{
    const int a = runFloat();
    const int b = runFixed();
    const int c = runCamera();
    return a | b | c;
}
