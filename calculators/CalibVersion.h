#pragma once
// The calibration version text that the core reports ("V1.0.0.0 build191210"),
// read at its fixed character positions.

#include <cstddef>
#include <string>

#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// Room for the core's version text, terminator included.
constexpr size_t kCalibVersionTextSize = 256;

// False when a field holds no number (version then holds zeros there).
bool parseCalibVersion(const char* text, mVersion& version);
// The same, returning the version.
mVersion parseCalibVersion(const char* text);
mVersion parseCalibVersion(const std::string& text);

}  // namespace TavixSDK
