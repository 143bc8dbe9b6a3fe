/*
 * Builds the strings that recorded operations put in their headings and results. Small formatters
 * nest in larger ones: coord serves point, point serves stats and special, and block closes the
 * texts of model, init and raw. The functions only read their arguments and keep no state, so
 * equal values give equal text. Changing a separator, a field order or the list limit changes the
 * transcript, and with it the section digests.
 */
#pragma once
// The text of the interface's values in the transcript: integers exactly,
// floats as their bit patterns, buffers and long lists as size and digest.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/TavixSDKTypes.h>

#include "tests/support/Transcript.h"

namespace interface_sweep {

using namespace TavixSDK;
using tavix_test::format;

// What an out-parameter holds before the call, so that one the call leaves
// alone reads as such.
constexpr int32_t kFill32 = 0x5A5A5A5A;
// A gray the call leaves alone prints as 23130, a 32-bit value as 1515870810.
constexpr uint16_t kFill16 = 0x5A5A;
constexpr float kFillFloat = -7.75f;

inline std::string res(bool ok) { return ok ? "ok=1" : "ok=0"; }

inline std::string f32(float v)
{
    // Copies the bits instead of rounding to decimals, so 1.0f reads 3f800000 and 0.0f and -0.0f
    // stay apart; an untouched kFillFloat reads c0f80000.
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return format("%08x", u);
}

inline std::string coord(const Coordinate2D& c) { return format("(%u,%u)", c.x, c.y); }

inline std::string rect(const Rectangle& r) { return coord(r.topLeft) + "-" + coord(r.bottomRight); }

inline std::string point(const MeasurementPoint& p) { return coord(p.position) + "=" + std::to_string(p.temperature); }

// Chains one hash through the list by passing d back in as the start value, so the order of the
// points counts as well as their values. An empty list gives the plain FNV offset.
inline uint64_t pointsDigest(const std::vector<MeasurementPoint>& v)
{
    uint64_t d = tavix_test::kFnvOffset;
    for (const MeasurementPoint& p : v) {
        // Hashing an array of the three fields keeps any struct padding out of the digest.
        const uint32_t w[3] = {p.position.x, p.position.y, static_cast<uint32_t>(p.temperature)};
        d = tavix_test::fnv1a(w, sizeof w, d);
    }
    return d;
}

inline uint64_t coordsDigest(const std::vector<Coordinate2D>& v)
{
    uint64_t d = tavix_test::kFnvOffset;
    for (const Coordinate2D& c : v) {
        const uint32_t w[2] = {c.x, c.y};
        d = tavix_test::fnv1a(w, sizeof w, d);
    }
    return d;
}

// Short lists in full, long ones by count, ends and digest.
inline std::string points(const std::vector<MeasurementPoint>& v)
{
    std::string s = "n=" + std::to_string(v.size());
    if (v.size() <= 6) {
        for (const MeasurementPoint& p : v) s += " " + point(p);
    } else {
        // Reached with seven or more points, so front() and back() exist; the digest covers the
        // whole list, so a change in the middle still shows.
        s += " " + point(v.front()) + ".." + point(v.back()) + " d=" + tavix_test::hex64(pointsDigest(v));
    }
    return s;
}

inline std::string coords(const std::vector<Coordinate2D>& v)
{
    std::string s = "n=" + std::to_string(v.size());
    if (v.size() <= 6) {
        for (const Coordinate2D& c : v) s += " " + coord(c);
    } else {
        s += " " + coord(v.front()) + ".." + coord(v.back()) + " d=" + tavix_test::hex64(coordsDigest(v));
    }
    return s;
}

inline std::string block(const SharedBlock& b)
{
    // Without a buffer there is nothing to hash, but the size is still printed, so a size left
    // behind without data shows.
    if (!b.data) return "null/" + std::to_string(b.size);
    return std::to_string(b.size) + ":" + tavix_test::hex64(tavix_test::fnv1a(b.data.get(), b.size));
}

inline std::string version(const mVersion& v)
{
    return format("%u.%u.%u %u-%u-%u", v.major, v.minor, v.revision, v.year, v.month, v.day);
}

inline std::string stats(const MeasurementStats& s)
{
    // The c_str() pointers stay valid because the temporaries from point() live until the whole
    // return expression is done.
    return format("max=%u@%s min=%u@%s avg=%u/%d centre=%u@%s pts ", s.maxGray, point(s.maxPoint).c_str(), s.minGray,
                  point(s.minPoint).c_str(), s.avgGray, s.avgTemperature, s.centerGray,
                  point(s.centerPoint).c_str()) +
           points(s.points);
}

inline std::string special(const ITempCalculator::MeasureSpecialPoints& s)
{
    return format("min=%u@%s max=%u@%s avg=%u/%d", s.minGray, point(s.minPoint).c_str(), s.maxGray,
                  point(s.maxPoint).c_str(), s.avgGray, s.avgTemperature);
}

inline std::string model(const MeasureModelParameters& m)
{
    return format("amb=%d hum=%u trans=%d opt=%d base=%d rr=%d,%d lines=", m.ambientTemperature, m.humidity,
                  m.opticalTransmittance, m.opticalTemperature, m.baseGray, m.reviseRate1, m.reviseRate2) +
           block(m.additionalLines);
}

inline std::string expert(const MeasureExpertParameters& e)
{
    return format("ref=%d dist=%u emiss=%u", e.reflectedTemperature, e.distance, e.emissivity);
}

inline std::string init(const TempInitParameters& p)
{
    return format("algo=%d r=%u,%u sse=%u sensor=%u zoom=%d drift=%u lens=%u grays=%u,%u,%u,%u ratios=%d,%d,%d,%d "
                  "calib=",
                  static_cast<int32_t>(p.algoVersion), p.reserved1, p.reserved2, p.sseEnabled, p.sensorType,
                  p.opticalZoom, p.tempDriftType, p.lensCalibEnabled, p.lensGrays[0], p.lensGrays[1], p.lensGrays[2],
                  p.lensGrays[3], p.lensRatios[0], p.lensRatios[1], p.lensRatios[2], p.lensRatios[3]) +
           block(p.calibFile);
}

inline std::string raw(const RawDataInfo& f)
{
    return format("%ux%u res=%u data=", f.resolution.width, f.resolution.height, f.reserved) + block(f.data);
}

// Whether two blocks share one buffer.
inline std::string sharing(const SharedBlock& a, const SharedBlock& b)
{
    // Two blocks without buffers read as "own", because a.data is tested first.
    return a.data && a.data.get() == b.data.get() ? "shared" : "own";
}

}  // namespace interface_sweep
