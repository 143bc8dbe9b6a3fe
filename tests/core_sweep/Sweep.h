#pragma once
// A transcript of the measurement core's observable behaviour: every entry
// point of both variants driven over the realistic test camera and over
// seeded random configurations, with return codes, point records, reported
// keys, the handle fields the calculators read, and what the core prints.
//
// The transcript is kept as one line per observation, grouped in sections;
// the checked-in golden file holds each section's line count and 64-bit
// digest. The recorder program (record_sweep) writes either those digests or,
// with --full, every line, so that a changed section can be diffed against a
// transcript of an earlier commit.

#include <vector>

#include "tests/support/Transcript.h"

namespace core_sweep {

using tavix_test::Section;

// Runs every scenario and returns the sections in a fixed order.
std::vector<Section> runSweep();

}  // namespace core_sweep
