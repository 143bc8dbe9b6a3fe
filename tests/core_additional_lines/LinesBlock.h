#pragma once
// The additional lines as a block of exactly the bytes a variant's decoder
// reads, on the heap, so that any read past it is caught by the address
// sanitizer; and the two variants as traits for the typed tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "algorithm/fixed/AdditionalLines.h"
#include "algorithm/float/AdditionalLines.h"
#include "tests/support/StageRigs.h"

namespace lines_test {

class Block {
public:
    Block(uint32_t width, size_t bytes) : width_(width), bytes_(bytes, 0) {}
    size_t size() const { return bytes_.size(); }
    // A 16-bit word of row 0, and a 32-bit word of row 1 (from 4 x (width / 2)).
    void word(uint32_t i, uint16_t v) { std::memcpy(bytes_.data() + 2 * i, &v, 2); }
    void word1(uint32_t i, uint32_t v) { std::memcpy(bytes_.data() + 4 * (width_ / 2) + 4 * i, &v, 4); }
    void word1s(uint32_t i, int32_t v) { word1(i, static_cast<uint32_t>(v)); }
    const void* data() const { return bytes_.data(); }

private:
    uint32_t width_;
    std::vector<uint8_t> bytes_;
};

// A sensor slope of 1: a count is one unit of the variant's temperature.
struct FloatVariant {
    using Rig = tavix_test::SensorFloatRig;
    // Row 1's nineteen words end 76 bytes past its start, beyond 4 x width
    // for narrow frames.
    static Block block(uint32_t width) { return Block(width, std::max(4u * width, 4u * (width / 2u) + 76u)); }
    static int32_t decode(Rig& r, const Block& b) { return MT_SetAdditionalLines(&r.h, b.data()); }
    static int32_t decode(MT_HANDLE* h, const void* lines) { return MT_SetAdditionalLines(h, lines); }
    static constexpr double kAirTemp = 20.0;  // the rig's air temperature
};

struct FixedVariant {
    using Rig = tavix_test::SensorFixedRig;
    static Block block(uint32_t width) { return Block(width, 4u * width); }
    static int32_t decode(Rig& r, const Block& b) { return mt_fixed::MT_DecodeAdditionalLines(&r.h, b.data()); }
    static int32_t decode(MTI_HANDLE* h, const void* lines) { return mt_fixed::MT_DecodeAdditionalLines(h, lines); }
    static constexpr double kAirTemp = 1000.0;  // 20 degC in 1/50 degC
};

}  // namespace lines_test
