#pragma once
// A transcript of the interface's observable behaviour: every public
// operation of the calculators, the analyzer, the gray calculator, the
// temperature matrix, the regions, the report writer and the library
// functions, driven over the realistic test camera and over seeded random
// configurations. Each call is recorded with its result, its out-parameters,
// the thread's last error, the log records it wrote (level, source file,
// message), what it printed and the debug dumps it wrote.
//
// The checked-in golden file interface_sweep_golden.txt holds each section's
// line count and digest (tests/support/Transcript.h); record_interface_sweep
// writes it, or with --full every line, to diff against an earlier commit.
// The extremes sections (SweepExtremes.cpp) were recorded at commit 2889622,
// with the measuring loop that took one point at a time: the hottest and the
// coldest point of every list as that loop found them.

#include <vector>

#include "tests/support/Transcript.h"

namespace interface_sweep {

// Runs every family in a fixed order, in a scratch directory of its own
// (the debug dumps go to the working directory), with the library's log
// sent to a file there; returns the sections in that order.
std::vector<tavix_test::Section> runInterfaceSweep();

}  // namespace interface_sweep
