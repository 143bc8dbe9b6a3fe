// Connected-region labelling of the target mask, checked against an
// independent flood fill.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "algorithm/float/ConnectedRegion.h"
#include "tests/support/SseHandle.h"

namespace {

using tavix_test::SseHandle;

// Expected result, worked out without the code under test. Regions number counts.size() - 1, and
// openings is never below that, since a region's first raster pixel is itself an opening.
struct Reference {
    std::vector<uint8_t> labels;   // 0 background, 1.. in raster order of the first pixel
    std::vector<uint32_t> counts;  // counts[j] pixels of region j, counts[0] unused
    uint32_t openings = 0;         // pixels without a visited target neighbour
};

// Breadth-first flood fill over the 8 neighbours.
Reference floodFill(const std::vector<uint8_t>& mask, uint32_t w, uint32_t h)
{
    Reference ref;
    ref.labels.assign(mask.size(), 0);
    ref.counts.assign(1, 0);
    std::vector<size_t> queue;
    for (size_t start = 0; start < mask.size(); ++start) {
        if (mask[start] == 0 || ref.labels[start] != 0) {
            continue;
        }
        // Ids are bytes, so a mask may hold at most 255 regions: a 256th would get 0, the
        // background value that also marks a pixel as unlabelled.
        const auto id = static_cast<uint8_t>(ref.counts.size());
        ref.counts.push_back(0);
        queue.assign(1, start);
        // Labelled when queued, not when taken out, so a pixel enters the queue once and is
        // counted once. The order of visits doesn't affect the result: the id is fixed by the
        // start pixel.
        ref.labels[start] = id;
        while (!queue.empty()) {
            const size_t p = queue.back();
            queue.pop_back();
            ++ref.counts[id];
            const int px = static_cast<int>(p % w);
            const int py = static_cast<int>(p / w);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = px + dx;
                    const int ny = py + dy;
                    // Signed coordinates make -1 detectable. Without the column check, a pixel on
                    // the right edge would join the first pixel of the next row.
                    if (nx < 0 || ny < 0 || nx >= static_cast<int>(w) || ny >= static_cast<int>(h)) {
                        continue;
                    }
                    const size_t q = static_cast<size_t>(ny) * w + static_cast<size_t>(nx);
                    if (mask[q] != 0 && ref.labels[q] == 0) {
                        ref.labels[q] = id;
                        queue.push_back(q);
                    }
                }
            }
        }
    }
    // Pixels outside the frame read as background. There is no check against h because only the
    // current row and the one above are asked for.
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < static_cast<int>(w) && mask[static_cast<size_t>(y) * w + x] != 0;
    };
    for (int y = 0; y < static_cast<int>(h); ++y) {
        for (int x = 0; x < static_cast<int>(w); ++x) {
            // Tests the left pixel and the three above, the neighbours a raster scan has already
            // passed. UShape has two openings, the tops of its arms, but is one region.
            if (at(x, y) && !at(x - 1, y) && !at(x - 1, y - 1) && !at(x, y - 1) && !at(x + 1, y - 1)) {
                ++ref.openings;
            }
        }
    }
    return ref;
}

// Labels targetMask in place. The tests read the region count from sseTable1[0] and the pixels of
// region j from sseTable1[j].
int32_t label(SseHandle& s) { return mt_float::MT_GetConnectedRegion(s.h, &s.h->sseFrame); }

// In rows, '#' is target and any other character background. The pattern is placed at column 3,
// row 2 of a 32x32 frame, so it must fit in 29 columns and 30 rows.
struct PatternCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<uint32_t> counts;  // per region, in raster order of the first pixel
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// case.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, RegionsAndCounts)
{
    const PatternCase& pc = GetParam();
    SseHandle s(32, 32, 0);
    s.maskPattern(pc.rows, 3, 2);
    ASSERT_EQ(label(s), MT_OK);
    ASSERT_EQ(s.h->sseTable1[0], pc.counts.size());
    for (size_t j = 0; j < pc.counts.size(); ++j) {
        EXPECT_EQ(s.h->sseTable1[j + 1], pc.counts[j]) << "region " << j + 1;
    }
    // Entries past the last region must be zero, so a label merged into another may not leave its
    // own count behind.
    for (size_t j = pc.counts.size() + 1; j < 256; ++j) {
        ASSERT_EQ(s.h->sseTable1[j], 0u);
    }
    // Rebuilds the input at the same offset, because labelling has overwritten the one in the
    // handle.
    std::vector<uint8_t> mask(32 * 32, 0);
    for (size_t r = 0; r < pc.rows.size(); ++r) {
        for (size_t c = 0; c < pc.rows[r].size(); ++c) {
            mask[(2 + r) * 32 + 3 + c] = pc.rows[r][c] == '#';
        }
    }
    const Reference ref = floodFill(mask, 32, 32);
    for (size_t i = 0; i < mask.size(); ++i) {
        ASSERT_EQ(s.h->targetMask[i], ref.labels[i]) << "pixel " << i;
    }
}

// The names become test name suffixes, so they must be unique and made of letters and digits.
// NestedRing expects 16 and 1: the ring and its centre are a full background pixel apart, so not
// even a diagonal joins them.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PatternTest,
    ::testing::Values(
        PatternCase{"Empty", {"....", "...."}, {}},
        // Both arms open labels of their own; they meet only on the last row.
        PatternCase{"UShape", {"#...#", "#...#", "#...#", "#####"}, {11}},
        PatternCase{"UShapeDiagonalJoin", {"#...#", "#...#", ".#.#.", "..#.."}, {7}},
        // The neighbour's entry already points elsewhere when the last pixel
        // joins two sets; merging entries instead of roots splits this object.
        PatternCase{"LinkOverwrite", {".......#", "#...#.#.", "#.##.#..", ".#......"}, {9}},
        PatternCase{"Comb", {"#.#.#.#", "#.#.#.#", "#######"}, {15}},
        PatternCase{"Spiral", {"#######", "......#", "#####.#", "#...#.#", "#.#.#.#", "#.###.#", "#.....#",
                               "#######"},
                    {35}},
        PatternCase{"DiagonalTouchIsConnected", {"#..", ".#.", "..#"}, {3}},
        PatternCase{"AntiDiagonal", {"..#", ".#.", "#.."}, {3}},
        PatternCase{"GapSeparates", {"##.##", "##.##"}, {4, 4}},
        PatternCase{"NestedRing", {"#####", "#...#", "#.#.#", "#...#", "#####"}, {16, 1}},
        PatternCase{"LateJoinOfThree", {"#.#.#", "#.#.#", "#.#.#", ".#.#."}, {11}}),
    [](const ::testing::TestParamInfo<PatternCase>& i) { return std::string(i.param.name); });

TEST(ConnectedRegion, MatchesFloodFillOnRandomMasks)
{
    // The fixed seed repeats the frame sizes everywhere, but the mask bits only with the same
    // standard library, as the distribution's algorithm is not standardised.
    std::mt19937 rng(12345);
    int checked = 0;
    for (int iter = 0; iter < 400; ++iter) {
        // Widths run from 32 to 64 and heights from 32 to 48; the density cycles from 0.05 to 0.70
        // in 14 steps.
        const uint32_t w = 32 + rng() % 33;
        const uint32_t h = 32 + rng() % 17;
        const double density = 0.05 + 0.05 * (iter % 14);
        std::bernoulli_distribution bit(density);
        SseHandle s(w, h, 0);
        std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
        for (auto& m : mask) {
            m = bit(rng) ? 1 : 0;
        }
        const Reference ref = floodFill(mask, w, h);
        // Openings are compared, not regions, because a shape can use up several labels before its
        // parts meet.
        if (ref.openings >= 255) {
            continue;  // labelling stops early by design; covered separately
        }
        std::copy(mask.begin(), mask.end(), s.h->targetMask);
        ASSERT_EQ(label(s), MT_OK);
        const uint32_t n = static_cast<uint32_t>(ref.counts.size() - 1);
        ASSERT_EQ(s.h->sseTable1[0], n) << "iteration " << iter;
        for (uint32_t j = 1; j <= n; ++j) {
            ASSERT_EQ(s.h->sseTable1[j], ref.counts[j]) << "iteration " << iter << " region " << j;
        }
        for (size_t i = 0; i < mask.size(); ++i) {
            ASSERT_EQ(s.h->targetMask[i], ref.labels[i]) << "iteration " << iter << " pixel " << i;
        }
        ++checked;
    }
    // Keeps the test from passing with most masks skipped.
    EXPECT_GE(checked, 200);
}

TEST(ConnectedRegion, StopsAtThe255thLabelAndTheRestJoinsRegionOne)
{
    SseHandle s(64, 64, 0);
    // Isolated pixels on even rows and columns: 1024 regions of one pixel.
    for (uint32_t y = 0; y < 64; y += 2) {
        for (uint32_t x = 0; x < 64; x += 2) {
            s.h->targetMask[y * 64 + x] = 1;
        }
    }
    ASSERT_EQ(label(s), MT_OK);
    EXPECT_EQ(s.h->sseTable1[0], 254u);
    uint32_t order = 0;
    for (uint32_t y = 0; y < 64; y += 2) {
        for (uint32_t x = 0; x < 64; x += 2) {
            ++order;
            // Pixel 254 is at x 58, y 14. From x 60 on that row, pixels keep the mask value 1 they
            // were given, which reads as region one.
            const uint32_t expected = order <= 254 ? order : 1;  // 255th onwards: never visited
            ASSERT_EQ(s.label(x, y), expected) << "x " << x << " y " << y;
        }
    }
    // Counts come from the visited pixels only.
    for (uint32_t j = 1; j <= 254; ++j) {
        EXPECT_EQ(s.h->sseTable1[j], 1u) << j;
    }
    // Region one also still counts 1 above, although 770 unvisited pixels carry its number.
    EXPECT_EQ(s.h->sseTable1[255], 0u);
}

TEST(ConnectedRegion, FullFrameIsOneRegion)
{
    // The total of 1320 is more than a byte could hold, and only the top left pixel is an opening.
    SseHandle s(40, 33, 0);
    std::fill_n(s.h->targetMask, s.pixels(), 1);
    ASSERT_EQ(label(s), MT_OK);
    EXPECT_EQ(s.h->sseTable1[0], 1u);
    EXPECT_EQ(s.h->sseTable1[1], 40u * 33u);
}

TEST(ConnectedRegion, NullArgumentsAreRefused)
{
    SseHandle s(32, 32, 0);
    EXPECT_EQ(mt_float::MT_GetConnectedRegion(nullptr, &s.h->sseFrame), MT_ERR_NULL);
    EXPECT_EQ(mt_float::MT_GetConnectedRegion(s.h, nullptr), MT_ERR_NULL);
    // Done last, since the handle has no mask to label afterwards. Each call has just one null, so
    // each check is exercised alone.
    s.h->targetMask = nullptr;
    EXPECT_EQ(mt_float::MT_GetConnectedRegion(s.h, &s.h->sseFrame), MT_ERR_NULL);
}

}  // namespace
