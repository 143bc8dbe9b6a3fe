#pragma once
// Byte offsets of the calibration block's fields and typed accessors over the
// byte image. The float and integer layouts overlap in places (the integer
// layout's marker at 11024 lies inside the float layout's lens records), so
// fields are read at offsets rather than through one struct.
//
// Indexes: l lens (0..4), r range (0..4), g gain (0..4);
// m = 25 l + 5 r + g, n = 5 r + g, p = 5 l + r.

#include <cstdint>
#include <cstring>

#include "algorithm/MTLib.h"

namespace mt_calib {

// ---- float layout ----
constexpr uint32_t kVersion = 0;
constexpr uint32_t kLength = 4;
constexpr uint32_t kSensorType = 8;
constexpr uint32_t kWord12 = 12;
constexpr uint32_t kModelText = 16;        // 64 bytes, zero-terminated
constexpr uint32_t kModelTextSize = 64;
constexpr uint32_t kMinTemp = 80;          // + 4 r
constexpr uint32_t kMaxTemp = 100;         // + 4 r
constexpr uint32_t kCalibSensorTemp1 = 120;  // + 4 m
constexpr uint32_t kCalibCavTemp = 620;      // + 4 m
constexpr uint32_t kCalibAtmTemp = 1120;     // + 4 m
constexpr uint32_t kRespnsRecord = 1620;     // + 68 n: R +0, B +4, O +8, F +12
constexpr uint32_t kRespnsRecordStride = 68;
constexpr uint32_t kPCalibCoeff = 3320;      // + 36 m: [0] offset, [1] gain, [2] alt. cavity temp
constexpr uint32_t kPCalibCoeffStride = 36;
constexpr uint32_t kBaseGrayRecord = 7820;   // + 32 n: MT_BASEGRAY_PARAM, eight values
constexpr uint32_t kBaseGrayRecordStride = 32;
constexpr uint32_t kLensRangeRecord = 8620;  // + 32 p
constexpr uint32_t kLensRangeRecordStride = 32;
// offsets inside a lens-range record
constexpr uint32_t kLrH2oCoeff = 0;
constexpr uint32_t kLrCo2Coeff = 4;
constexpr uint32_t kLrDistOffset = 8;
constexpr uint32_t kLrSseRatioCoeff = 12;
constexpr uint32_t kLrSseExpCoeff = 16;
constexpr uint32_t kLrTagDiameter = 20;
constexpr uint32_t kLrCalibObjDiameter = 24;
constexpr uint32_t kLrPSegThrd = 28;
constexpr uint32_t kRspnsRateCoeff = 9420;   // + 32 n: c0..c3
constexpr uint32_t kRspnsRateCoeffStride = 32;
constexpr uint32_t kSensorTempK = 10220;
constexpr uint32_t kSensorTempB = 10224;
constexpr uint32_t kCalibOptTrnsmit = 10228;
constexpr uint32_t kConvWords = 10392;       // 7 f32, written by the conversions only
constexpr uint32_t kCalibSensorTemp2 = 10420;  // + 4 m
constexpr uint32_t kVersionNumbers = 10920;  // 4 x u16
constexpr uint32_t kBuildYear = 10928;       // u16
constexpr uint32_t kBuildMonth = 10930;      // u8
constexpr uint32_t kBuildDay = 10931;        // u8
constexpr uint32_t kLensBaseGrayRecord = 10932;  // + 24 m
constexpr uint32_t kLensBaseGrayRecordStride = 24;
constexpr uint32_t kLensAutoCalibBlock = 10976;  // + 600 l, f32
constexpr uint32_t kLensCalibForm = 11556;       // f32
constexpr uint32_t kLensTempOffset = 13936;      // + 4 (l - 1), lenses 1..4
constexpr uint32_t kDistCoeff = 13952;           // + 16 r: short, long0, long1
constexpr uint32_t kDistCoeffStride = 16;
constexpr uint32_t kGainSwitchTemps = 14032;     // 4 x f32
constexpr uint32_t kGainSwitchMode = 14072;      // f32
constexpr uint32_t kSseFactorMin = 14156;        // u8, 1/128, 0 means 0.9
constexpr uint32_t kByte14157 = 14157;           // u8
constexpr uint32_t kLamda1 = 14196;              // f32
constexpr uint32_t kLamda2 = 14200;              // f32

// ---- integer layout (where it differs) ----
constexpr uint32_t kIntRspnsRateCoeff = 9424;    // + 64 n: 8 x i64, 2^32 as 1
constexpr uint32_t kIntRspnsRateCoeffStride = 64;
constexpr uint32_t kIntSensorTempK = 11024;      // i32, nonzero marks the layout
constexpr uint32_t kIntSensorTempB = 11028;
constexpr uint32_t kIntCalibOptTrnsmit = 11032;  // u32 per mille
constexpr uint32_t kIntConvWords = 11200;
constexpr uint32_t kIntCalibSensorTemp2 = 11228; // + 4 m
constexpr uint32_t kIntVersionNumbers = 11728;
constexpr uint32_t kIntBuildYear = 11736;
constexpr uint32_t kIntBuildMonth = 11738;
constexpr uint32_t kIntBuildDay = 11739;
constexpr uint32_t kIntDistTempComp = 11740;     // + 16 p: 4 x i32, 1024 as 1

// ---- legacy layouts (versions before 1026) ----
// Converted into the float layout on installation. Byte 1 of the word at
// kSensorType tells the form: 1 three ranges (of three lenses), 2 five gains.
constexpr uint32_t kFirstWorkingVersion = 1026;
constexpr uint32_t kLegacyFormThreeRange = 1;
constexpr uint32_t kLegacyFormFiveGain = 2;
constexpr uint32_t kLegacyMinTemp = 192;         // + 4 r, ranges 0..2
constexpr uint32_t kLegacyMaxTemp = 204;         // + 4 r
constexpr uint32_t kLegacyEntryTemp = 216;       // + 4 e: calibration sensor reading
constexpr uint32_t kLegacyAtmTemp = 576;         // + 4 e
constexpr uint32_t kLegacyResponse = 2676;       // + 128 e: R +0, B +4, O +8
constexpr uint32_t kLegacyResponseStride = 128;
constexpr uint32_t kLegacyGainRecord = 8436;     // + 64 s: G +0, then four words
constexpr uint32_t kLegacyGainRecordStride = 64;
constexpr uint32_t kLegacyLensRange = 11316;     // + 64 (3 l + r), 32 bytes as kLensRangeRecord
constexpr uint32_t kLegacyLensRangeStride = 64;
constexpr uint32_t kLegacyRateCoeff = 11892;     // + 32 e: two words
constexpr uint32_t kLegacyRateCoeffStride = 32;
constexpr uint32_t kLegacyModelText = 13332;     // 64 bytes
constexpr uint32_t kLegacyWord12 = 13396;        // u32, becomes kWord12
constexpr uint32_t kLegacyWord13400 = 13400;     // f32, becomes the first conversion word
constexpr uint32_t kLegacySensorTempK = 13404;   // f32
constexpr uint32_t kLegacySensorTempB = 13408;   // f32

// Typed reads and writes at a byte offset of a calibration image. The block is
// little-endian like every host this library runs on.
template <typename T>
inline T read(const void* block, uint32_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(block) + offset, sizeof(T));
    return v;
}

template <typename T>
inline void write(void* block, uint32_t offset, T v)
{
    std::memcpy(static_cast<uint8_t*>(block) + offset, &v, sizeof(T));
}

inline float f32(const void* block, uint32_t offset) { return read<float>(block, offset); }
inline int32_t i32(const void* block, uint32_t offset) { return read<int32_t>(block, offset); }
inline uint32_t u32(const void* block, uint32_t offset) { return read<uint32_t>(block, offset); }

inline uint32_t indexM(uint32_t l, uint32_t r, uint32_t g) { return 25 * l + 5 * r + g; }
inline uint32_t indexN(uint32_t r, uint32_t g) { return 5 * r + g; }
inline uint32_t indexP(uint32_t l, uint32_t r) { return 5 * l + r; }

// The block holds records for lenses, ranges and gains 0..4 only. A handle
// may carry a larger index (the set calls store keys 11, 12 and 13 unchecked);
// every record lookup reads record 0 for it, so that none reads past the block.
constexpr uint32_t kLastRecordIndex = 4;
inline uint32_t recordIndex(uint32_t index) { return index > kLastRecordIndex ? 0u : index; }

// Offset of the lens-range record of a lens and a range.
inline uint32_t lensRangeRecordOffset(uint32_t lens, uint32_t range)
{
    return kLensRangeRecord + kLensRangeRecordStride * indexP(recordIndex(lens), recordIndex(range));
}

// Blocks from version 1027 on give the response's F term; older ones mean 1.
inline bool hasResponseF(const void* block) { return u32(block, kVersion) >= 1027u; }

}  // namespace mt_calib
