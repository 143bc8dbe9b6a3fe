#pragma once
// The 640 x 512 scene of the test camera, shared with the other test folders
// and the benchmarks.
#include "tests/support/Scene.h"
