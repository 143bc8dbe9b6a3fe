// Every public operation against the transcript recorded before the
// interface was restructured: results, out-parameters, last errors, log
// records, prints and debug dumps must all stay as they were.
#include <gtest/gtest.h>

#include "tests/interface_sweep/InterfaceSweep.h"
#include "tests/support/TranscriptCheck.h"

namespace {

TEST(InterfaceSweep, EveryObservationAsRecorded)
{
    tavix_test::expectAsRecorded(interface_sweep::runInterfaceSweep(), INTERFACE_SWEEP_GOLDEN,
                                 "record_interface_sweep");
}

}  // namespace
