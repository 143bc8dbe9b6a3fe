// Every entry point of both variants against the transcript recorded before
// the core was restructured: return codes, point records, reported keys,
// visible handle fields and prints must all stay as they were.
#include <gtest/gtest.h>

#include "tests/core_sweep/Sweep.h"
#include "tests/support/TranscriptCheck.h"

namespace {

TEST(CoreSweep, EveryObservationAsRecorded)
{
    tavix_test::expectAsRecorded(core_sweep::runSweep(), CORE_SWEEP_GOLDEN, "record_sweep");
}

}  // namespace
