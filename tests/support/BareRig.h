#pragma once
// A handle of either variant over plain zeroed storage with its own
// calibration block, so stage routines can be driven without the create path.
// The folders' rigs add the fields their stages read.

#include "algorithm/MTLib.h"

namespace tavix_test {

template <class Handle>
struct BareRig {
    Handle h{};
    MT_CALIB_PARAM calib{};

    BareRig()
    {
        h.calibParam = &calib;
        h.width = 64;
        h.height = 48;
        h.sensorType = 32;
        h.gain = 2;
        h.debugLevel = 6;
    }
};

}  // namespace tavix_test
