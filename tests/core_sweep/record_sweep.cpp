// Writes the sweep's golden file (section, line count, digest per line) to
// the path given, or with --full every transcript line, for diffing a
// changed section against an earlier commit.
#include "tests/core_sweep/Sweep.h"

int main(int argc, char** argv) { return tavix_test::recordMain(argc, argv, "record_sweep", core_sweep::runSweep); }
