#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// Writes the camera state a host passed in into "./TempDebugInfo", so that a
// measurement can be reproduced from its inputs. Each single line or block is
// written under the tool's mutex; no file stays open between writes. Nothing
// here fails visibly: a file that cannot be opened is simply not written.
class DebugTool {
public:
    static constexpr const char* kDirectory = "./TempDebugInfo";
    static constexpr const char* kParamFile = "TempParam.txt";
    static constexpr const char* kAddLinesFile = "AddLines.bin";
    static constexpr const char* kDefaultFile = "param.txt";

    // Sets the directory and creates it (one level; an existing one is fine).
    DebugTool();
    DebugTool(const DebugTool&) = delete;
    DebugTool& operator=(const DebugTool&) = delete;

    const std::string& directory() const { return directory_; }

    // Appends line + "\n" to the file ("param.txt" for an empty name).
    void appendText(const std::string& line, const std::string& fileName);
    // Replaces the file by the bytes; nothing happens for null data, a count
    // of 0 or an empty name.
    void writeBinary(const uint8_t* data, uint64_t size, const std::string& fileName);
    // Ambient, humidity, optics temperature and transmittance, one line each.
    void dumpEnvironment(const MeasureModelParameters& parameters, const std::string& fileName);
    // The environment and the three decoupling values to "TempParam.txt",
    // the additional lines to "AddLines.bin".
    void dumpModelConfig(const MeasureModelParameters& parameters);

    // A value in 1/8192 units as "%f" writes it in the C locale, whatever
    // locale the host has set ("25.000000", "-0.000122").
    static std::string fixedText(int32_t value);

private:
    std::string directory_;
    std::mutex mutex_;
};

}  // namespace TavixSDK
