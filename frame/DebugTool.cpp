// Debug dumps of the camera state into "./TempDebugInfo".

#include "frame/DebugTool.h"
#include "frame/FixedText.h"
#include "frame/Units.h"

#include <sys/stat.h>

#include <cstdio>

namespace TavixSDK {

DebugTool::DebugTool() : directory_(kDirectory)
{
    // One level; an existing directory is fine, a failure only means that
    // nothing gets written.
    ::mkdir(directory_.c_str(), 0755);
}

void DebugTool::appendText(const std::string& line, const std::string& fileName)
{
    const std::string text = line + "\n";
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string path = directory_ + "/" + (fileName.empty() ? std::string(kDefaultFile) : fileName);
    if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

void DebugTool::writeBinary(const uint8_t* data, uint64_t size, const std::string& fileName)
{
    if (data == nullptr || size == 0 || fileName.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string path = directory_ + "/" + fileName;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, static_cast<size_t>(size), file);
        std::fclose(file);
    }
}

// Written as "%f" writes it in the C locale; the host's locale (a decimal
// comma, say) never reaches the dump.
std::string DebugTool::fixedText(int32_t value)
{
    return TavixSDK::fixedText(static_cast<double>(static_cast<float>(value) * units::kDegreesPerUnit));
}

void DebugTool::dumpEnvironment(const MeasureModelParameters& m, const std::string& fileName)
{
    appendText("Env temp: " + fixedText(m.ambientTemperature), fileName);
    appendText("Humidity: " + std::to_string(static_cast<unsigned>(m.humidity)), fileName);
    appendText("Optical temp: " + fixedText(m.opticalTemperature), fileName);
    appendText("Optical transmittance: " + fixedText(m.opticalTransmittance), fileName);
}

void DebugTool::dumpModelConfig(const MeasureModelParameters& m)
{
    dumpEnvironment(m, kParamFile);
    appendText("Base Gray: " + std::to_string(m.baseGray), kParamFile);
    appendText("ReviseRate1: " + std::to_string(m.reviseRate1), kParamFile);
    appendText("ReviseRate2: " + std::to_string(m.reviseRate2), kParamFile);
    writeBinary(m.additionalLines.data.get(), m.additionalLines.size, kAddLinesFile);
}

}  // namespace TavixSDK
