#pragma once
// The configuration keys of both variants, by name: the one vocabulary of the
// core, the calculators, the report writer and the tests.
//
// A key's number is its identity on the interface; the names follow the
// handle field each key writes (or reports). Keys 31 to 68 that only one
// variant knows are marked.

#include <cstdint>

namespace mt_key {

enum ConfigKey : uint32_t {
    kSensorTemp1 = 1,
    kSensorTemp2 = 2,
    kCavityTemp = 3,
    kSensorTemp4 = 4,
    kAtmTemp = 5,
    kHumidity = 6,
    kDistance = 7,
    kAltitude = 8,
    kVisibility = 9,
    kZeroSetDiffGray = 10,   // float: checked and reported, set has no effect
    kGain = 11,
    kRange = 12,
    kLensType = 13,
    kTempParamPrimary = 14,  // stored and reported only; every camera state sends 0 first
    kSensorType = 15,
    kSensorTemp5 = 16,
    kFrameFlag1 = 17,
    kFrameFlag2 = 18,
    kEmiss = 19,
    kOptTrnsmit = 20,
    kOptTemp = 21,
    kBaseGrayMode = 22,
    kPointX = 23,
    kPointY = 24,
    kRefTargetTemp = 25,
    kRefTargetEmiss = 26,
    kRefTargetDistance = 27,
    kRefTargetGray = 28,
    kFrameRate = 29,
    kCfgParam30 = 30,
    kUnused31 = 31,          // no variant knows it
    kGainLevel = 32,         // reported only
    kCfgParam33 = 33,        // float only
    kRefTemp = 34,
    kDebugLevel = 35,
    kCavOptTempFlag = 36,
    kCavOptTempOffset = 37,
    kCfgParam38 = 38,
    kCfgParam39 = 39,        // float only, and so are 40 to 44
    kCfgParam40 = 40,
    kCfgParam41 = 41,
    kCfgParam42 = 42,
    kCfgParam43 = 43,
    kCfgParam44 = 44,
    kPDtCompFlag = 45,
    kWidth = 46,
    kHeight = 47,
    kCfgParam48 = 48,
    kCfgParam49 = 49,
    kCfgParam50 = 50,
    kCfgParam51 = 51,
    kCfgParam52 = 52,
    kCfgParam53 = 53,        // float only, and so are 54 to 66
    kCfgParam54 = 54,
    kSseCompFlag = 55,
    kIveCCLFlag = 56,
    kFsMapFlag = 57,
    kLivBodyFlag = 58,
    kSseApplies = 59,        // reported: the lens-range record's object diameter is usable
    kHighTempCalibFlag = 60,
    kIntTempInputFlag = 61,
    kTempParamSecondary = 62,  // float only; stored and reported only; camera states send 1 after key 14
    kThermalShockStartFlag = 64,  // reported only
    kThermalShockDiffGray = 65,   // reported only
    kCalibByte14157 = 66,         // reported only
    kDistTempCompFlag = 67,       // fixed only
    kDistTempCompAvailable = 68,  // fixed only; reported: the record has coefficients
};

// The largest key number of each call.
constexpr uint32_t kLastFloatSetKey = kTempParamSecondary;
constexpr uint32_t kLastFloatGetKey = kCalibByte14157;
constexpr uint32_t kLastFixedKey = kDistTempCompAvailable;

}  // namespace mt_key
