#pragma once
// The automatic gain of sensor type 178: a hysteresis on the raw detector
// reading, so the level does not toggle between the two thresholds.

#include <cstdint>

#include "algorithm/common/Constants.h"

namespace mt_common {

// What becomes of a state between the thresholds' transitions.
enum class BetweenThresholds {
    Keep,     // the configuration key keeps the state it had
    LowGain,  // the additional lines fall back to gain 1
};

// The next state from the current one and the reading (an integer count or
// the float the floating-point handle keeps it in).
template <class Reading>
uint8_t nextAutoGain(uint8_t state, Reading reading, BetweenThresholds between)
{
    if (state == 2) {
        return reading <= static_cast<Reading>(kAutoGainLow) ? 1 : 2;
    }
    if (reading > static_cast<Reading>(kAutoGainHigh)) {
        return 2;
    }
    return between == BetweenThresholds::Keep ? state : 1;
}

// Key 11 with value 0: the state follows sensorTemp1, and the gain the state.
template <class Handle>
void autoSelectGain(Handle* h)
{
    h->autoGainState = nextAutoGain(h->autoGainState, h->sensorTemp1, BetweenThresholds::Keep);
    h->gain = h->autoGainState;
}

}  // namespace mt_common
