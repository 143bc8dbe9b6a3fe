#pragma once
// 8-connected two-pass labelling of the target mask, one byte per label.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Labels the handle's targetMask in place (0 background, 1..N regions in the
// order of their first pixel in raster order) and fills the region tables:
// sseTable1[0] = N, sseTable1[j] = pixel count of region j. Labelling stops
// when a 255th provisional label would be needed; the pixels not yet visited
// then join region 1.
// With fsMapMemFlag 1 the factor map is rewritten: with fsMapFlag 1 every
// pixel gets its region's factor, otherwise 1.0. Without the factor map and in
// the point mode (tagDiameter <= 1.0), sseTable2 receives each region's box
// (row min, row max, column min, column max) and sseTable3 its row and column
// index sums (32-bit, wrapping).
// The frame record is not read. Returns 0 or MT_ERR_NULL (-21).
int32_t MT_GetConnectedRegion(MT_HANDLE* handle, const MT_SSE_FRAME* frame);

}  // namespace mt_float
