#pragma once

#include <cstddef>
#include <cstdint>

namespace TavixSDK {

// What the print plug-in receives, by address, from TempPrinter::outoutMTLog.
// The plug-in's entry is
//
//   extern "C" int32_t QuenfoldQuery(TavixSDK::QuenfoldRequest* request);
//
// and returns 0 on success with textBuffer holding the report, ending at its
// first zero byte or filling all textBufferSize bytes. Every pointer is valid
// only during the call. Little-endian, no padding: the offsets below are the
// plug-in's contract and are checked at compile time.
struct QuenfoldRequest {
    uint8_t* frameData = nullptr;        //   0: the frame's gray values, then the additional lines
    const uint8_t* calibData = nullptr;  //   8: the calibration block
    uint32_t frameDataSize = 0;          //  16: frame bytes + additional-lines bytes
    uint32_t calibDataSize = 0;          //  20
    char* textBuffer = nullptr;          //  24: the output text
    uint32_t textBufferSize = 0;         //  32: 5000
    uint32_t sensorType = 0;             //  36
    uint32_t width = 0;                  //  40: of the frame
    uint32_t height = 0;                 //  44
    uint16_t sseFlag = 0;                //  48
    uint16_t dtcFlag = 0;                //  50
    float opticalTransmittance = 0.0f;   //  52
    float opticalTemperature = 0.0f;     //  56
    float reflectedTemperature = 0.0f;   //  60
    float distance = 0.0f;               //  64
    float emissivity = 0.0f;             //  68
    float ambientTemperature = 0.0f;     //  72
    float humidity = 0.0f;               //  76
    uint16_t lensType = 0;               //  80
    uint16_t integerAlgorithm = 0;       //  82
    int32_t baseGray = 0;                //  84
    int32_t lensRatios[4] = {0, 0, 0, 0};   //  88
    uint32_t lensGrays[4] = {0, 0, 0, 0};   // 104
};

// The layout is that of 64-bit platforms, where pointers take 8 bytes.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(QuenfoldRequest) == 120, "plug-in request must be 120 bytes");
static_assert(offsetof(QuenfoldRequest, frameData) == 0, "request layout");
static_assert(offsetof(QuenfoldRequest, calibData) == 8, "request layout");
static_assert(offsetof(QuenfoldRequest, frameDataSize) == 16, "request layout");
static_assert(offsetof(QuenfoldRequest, calibDataSize) == 20, "request layout");
static_assert(offsetof(QuenfoldRequest, textBuffer) == 24, "request layout");
static_assert(offsetof(QuenfoldRequest, textBufferSize) == 32, "request layout");
static_assert(offsetof(QuenfoldRequest, sensorType) == 36, "request layout");
static_assert(offsetof(QuenfoldRequest, width) == 40, "request layout");
static_assert(offsetof(QuenfoldRequest, height) == 44, "request layout");
static_assert(offsetof(QuenfoldRequest, sseFlag) == 48, "request layout");
static_assert(offsetof(QuenfoldRequest, dtcFlag) == 50, "request layout");
static_assert(offsetof(QuenfoldRequest, opticalTransmittance) == 52, "request layout");
static_assert(offsetof(QuenfoldRequest, opticalTemperature) == 56, "request layout");
static_assert(offsetof(QuenfoldRequest, reflectedTemperature) == 60, "request layout");
static_assert(offsetof(QuenfoldRequest, distance) == 64, "request layout");
static_assert(offsetof(QuenfoldRequest, emissivity) == 68, "request layout");
static_assert(offsetof(QuenfoldRequest, ambientTemperature) == 72, "request layout");
static_assert(offsetof(QuenfoldRequest, humidity) == 76, "request layout");
static_assert(offsetof(QuenfoldRequest, lensType) == 80, "request layout");
static_assert(offsetof(QuenfoldRequest, integerAlgorithm) == 82, "request layout");
static_assert(offsetof(QuenfoldRequest, baseGray) == 84, "request layout");
static_assert(offsetof(QuenfoldRequest, lensRatios) == 88, "request layout");
static_assert(offsetof(QuenfoldRequest, lensGrays) == 104, "request layout");
#endif

}  // namespace TavixSDK
