// Creates a floating-point and a fixed-point measurement handle in memory of
// its own, installs a calibration block in each and prints what they report.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "algorithm/CalibLayout.h"
#include "algorithm/MTLib.h"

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

}  // namespace

int main()
{
    const int a = runFloat();
    const int b = runFixed();
    return a | b;
}
