#pragma once
// A handle of either variant over a calibration block of its own, made by
// CalibBuilder, so stage routines can be driven without the create path.
// The folders' rigs add the fields their stages read.

#include <stdexcept>
#include <utility>

#include "algorithm/MTLib.h"
#include "tests/support/CalibBuilder.h"

namespace tavix_test {

template <class Handle>
struct BareRig {
    // The block: write it through cal; calib is the same bytes as the
    // handle sees them.
    CalibBuilder cal;
    MT_CALIB_PARAM& calib;
    Handle h{};

    explicit BareRig(CalibBuilder block)
        : cal(std::move(block)), calib(*reinterpret_cast<MT_CALIB_PARAM*>(cal.mutableData()))
    {
        if (cal.bytes().size() < sizeof(MT_CALIB_PARAM)) throw std::logic_error("BareRig: block too small");
        h.calibParam = &calib;
        h.width = 64;
        h.height = 48;
        h.sensorType = 32;
        h.gain = 2;
        h.debugLevel = 6;
    }
    // The handle points into this rig's own block.
    BareRig(const BareRig&) = delete;
    BareRig& operator=(const BareRig&) = delete;
};

}  // namespace tavix_test
