#pragma once
// Writes a measured frame as a false-colour PNG (an "iron" palette from the
// coldest to the hottest pixel, with a scale bar), with the measured regions
// outlined and named, so that a person sees at a glance what was measured.
#include <cstdint>
#include <string>
#include <vector>

#include <TavixSDK/TavixSDKTypes.h>

namespace demo {

struct Outline {
    std::string name;
    std::vector<TavixSDK::Coordinate2D> pixels;  // the region's pixel list
    TavixSDK::Coordinate2D hottest;              // marked with a small cross
};

// celsius: width x height temperatures, row-major. False when the file
// cannot be written.
bool writeFalseColour(const std::string& path, uint32_t width, uint32_t height, const std::vector<float>& celsius,
                      const std::vector<Outline>& outlines);

}  // namespace demo
