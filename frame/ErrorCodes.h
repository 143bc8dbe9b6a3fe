/*
 * Holds the numbers and texts that failure sites combine when they raise an error or write a note.
 * A code is stored in the calling thread's LastError and shown in hex in the log prefix, while a
 * text serves as stored message, log line or both. Codes and texts are not paired one to one, so a
 * site picks each on its own. Some names, such as kUnrecoverable, exist in both namespaces, so
 * keep the ErrorCode:: or ErrorText:: qualifier: with using-directives for both, such a name is
 * ambiguous.
 */
#pragma once

#include <cstdint>

namespace TavixSDK {

// Last-error codes. Several failure sites share one code and differ only in
// their message; the messages below are the record messages of those sites.
namespace ErrorCode {
// The type matches LastError::code. formatErrorCode pads to seven hex digits, so this one is
// logged as "[0x000000E]".
constexpr uint64_t kOutOfMemory = 0x000E;                  // 14
constexpr uint64_t kInvalidParameter = 0x0057;             // 87
constexpr uint64_t kUnrecoverable = 0x0210;                // 528: an exception escaped the calculator
// The codes from here on count up from 0x5000 (20480) in three blocks, starting at offset 1,
// offset 101 (0x65) and offset 201 (0xC9).
constexpr uint64_t kMeasureFailed = 0x5001;                // 20481
constexpr uint64_t kRawInvalid = 0x5002;                   // 20482
constexpr uint64_t kLibNotInitialized = 0x5003;            // 20483
constexpr uint64_t kCloneLibFailed = 0x5004;               // 20484
constexpr uint64_t kCalibFileSetFailed = 0x5065;           // 20581
constexpr uint64_t kAdditionalLinesSetFailed = 0x5066;     // 20582
constexpr uint64_t kAmbientTemperatureSetFailed = 0x5067;  // 20583
constexpr uint64_t kHumiditySetFailed = 0x5068;            // 20584
constexpr uint64_t kOpticalTransmittanceSetFailed = 0x5069;  // 20585
constexpr uint64_t kOpticalTemperatureSetFailed = 0x506A;  // 20586
constexpr uint64_t kSensorTypeSetFailed = 0x506B;          // 20587
// 0x506C and 0x506D are not assigned.
constexpr uint64_t kOpticalZoomSetFailed = 0x506E;         // 20590
// The drift type text below is spelled kTemperatureDriftTypeSetFailed, so a search for this name
// does not find it.
constexpr uint64_t kTempDriftTypeSetFailed = 0x506F;       // 20591
constexpr uint64_t kLensCalibSetFailed = 0x5070;           // 20592
constexpr uint64_t kSseFailed = 0x5071;                    // 20593
// Stored through setLastError, the code comes with an empty message, so the host has only the
// number to go by.
constexpr uint64_t kRegionInvalid = 0x50C9;                // 20681: set without a log record
constexpr uint64_t kEmissivitySetFailed = 0x50CA;          // 20682
constexpr uint64_t kDistanceSetFailed = 0x50CB;            // 20683
constexpr uint64_t kReflectTemperatureSetFailed = 0x50CC;  // 20684
}  // namespace ErrorCode

// Record messages, exactly as the host may see them in the log.
namespace ErrorText {
// These are plain pointers to literals. Append a number as std::to_string(n): adding a bare
// integer would move the pointer instead of extending the text.
constexpr const char* kCreateLibMemoryFailed = "Create lib memory failed.";
constexpr const char* kInputResolutionInvalid = "Input resolution is invalid.";
constexpr const char* kFrameRateSetFailed = "Frame rate set failed.";
constexpr const char* kInputRawDataSizeInvalid = "Input raw data size is invalid.";
constexpr const char* kTempParamSetFailed = "Temp param set failed.";  // log text only, message empty
constexpr const char* kCalibFileVersionGetFailed = "Calib file version get failed.";
constexpr const char* kInputPointsEmpty = "Input points is empty.";
constexpr const char* kInputRegionInvalid = "Input region is invalid.";
constexpr const char* kInputPosOutside = "Input pos is outside.";
constexpr const char* kInputTemperatureTableInvalid = "Input temperature table is invalid.";
constexpr const char* kUnrecoverable = "Unrecoverable error, please check raw and coordinate.";  // log text only
constexpr const char* kTemperatureMeasureFailed = "Temperature measure failed.";
// Nothing follows the colon, so result 5 reads "MT code:5".
constexpr const char* kTemperatureMeasureFailedLog = "Temperature measure failed. MT code:";  // + result
constexpr const char* kInputRawDataEmpty = "Input raw data is empty.";
constexpr const char* kRawEmpty = "Raw is empty.";
constexpr const char* kRawInvalid = "Raw is invalid.";
constexpr const char* kLibNotInitialized = "Lib is not initialized.";
// Message and log text differ by one blank: key 7 gives "Get config failed. Index: 7" in the
// record but "Get config failed.Index: 7" in the log. Merging the two constants would change one
// of them.
constexpr const char* kGetConfigFailed = "Get config failed. Index: ";     // + key
constexpr const char* kGetConfigFailedLog = "Get config failed.Index: ";   // + key
constexpr const char* kCreateLibHandleFailed = "Create lib handle failed.";
constexpr const char* kCloneLibFailed = "Clone lib failed.";
constexpr const char* kCalibrationFileSetFailed = "Calibration file set failed.";
constexpr const char* kAdditionalLinesSetFailed = "Additional lines set failed.";
constexpr const char* kAmbientTemperatureSetFailed = "Ambient temperature set failed.";
constexpr const char* kHumiditySetFailed = "Humidity set failed.";
constexpr const char* kOpticalTransmittanceSetFailed = "Optical transmittance set failed.";
constexpr const char* kOpticalTemperatureSetFailed = "Optical temperature set failed.";
constexpr const char* kSensorTypeSetFailed = "Sensor type set failed.";
constexpr const char* kOpticalZoomSetFailed = "Optical zoom set failed.";
constexpr const char* kTemperatureDriftTypeSetFailed = "Temperature drift type set failed.";
constexpr const char* kLensCalibrationParamsSetFailed = "Lens calibration params set failed.";
constexpr const char* kSseFlagSetFailed = "SSE flag set failed.";
constexpr const char* kSsePrepareFailed = "SSE prepare failed.";
constexpr const char* kEmissivitySetFailed = "Emissivity set failed.";
constexpr const char* kDistanceSetFailed = "Distance set failed.";
constexpr const char* kReflectTemperatureSetFailed = "Reflect temperature set failed.";
// Notes that record nothing.
constexpr const char* kResultNotReliable = "Temperature measure result is not reliable. MT status:";  // + status
// Logged with a WITH_CODE macro, a note shows the code of the thread's previous failure, or
// "[0x0000000]" if there was none.
constexpr const char* kCalculateAvgFailed = "Calculate avg temperature failed.";
constexpr const char* kCalculateAvgSseFailed = "Calculate avg temperature sse failed.";
constexpr const char* kMeasureFailedNote = "Measure failed.";
constexpr const char* kGetMTConfigFailed = "Get MT config failed.";
}  // namespace ErrorText

}  // namespace TavixSDK
