/*
 * Turns a temperature grid into an RGB picture held in memory and saves it as a PNG. Pixels,
 * region borders, labels and the scale bar all go through one canvas, whose clipped pixel write
 * lets the drawing code run past the edges. The order of drawing matters: temperatures first, then
 * outlines over them, then the legend panel, which covers whatever the outlines left to the right
 * of the frame. Pixels and scale bar share one palette function, so a colour means the same in
 * both.
 */
#include "FalseColour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <stb_easy_font.h>
#include <stb_image_write.h>

namespace demo {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kPanel{24, 24, 28};
constexpr Rgb kText{235, 235, 235};
constexpr Rgb kOutlineColours[] = {{255, 255, 255}, {0, 230, 255}, {120, 255, 120}, {255, 120, 255}};
constexpr int kLegendWidth = 110;
constexpr int kTextScale = 2;

// The "iron" palette: black, violet, red, orange, yellow, white.
Rgb iron(float f)
{
    struct Stop {
        float at;
        Rgb c;
    };
    static constexpr Stop stops[] = {{0.00f, {0, 0, 0}},       {0.15f, {30, 8, 110}},   {0.35f, {130, 20, 150}},
                                     {0.55f, {215, 60, 60}},   {0.72f, {245, 130, 20}}, {0.88f, {252, 215, 60}},
                                     {1.00f, {255, 255, 245}}};
    f = std::clamp(f, 0.0f, 1.0f);
    // Finds the first stop not below f, ending at the last one. For f = 0.25 that is the stop at
    // 0.35, so t = (0.25 - 0.15) / 0.20 = 0.5 and the colour is (80, 14, 130).
    size_t i = 1;
    while (i + 1 < std::size(stops) && f > stops[i].at) ++i;
    const Stop& a = stops[i - 1];
    const Stop& b = stops[i];
    const float t = (f - a.at) / (b.at - a.at);
    auto mix = [t](uint8_t u, uint8_t v) { return static_cast<uint8_t>(std::lround(u + t * (v - u))); };
    return {mix(a.c.r, b.c.r), mix(a.c.g, b.c.g), mix(a.c.b, b.c.b)};
}

class Canvas {
public:
    Canvas(int width, int height) : w_(width), h_(height), rgb_(static_cast<size_t>(3) * width * height, 0) {}

    void set(int x, int y, Rgb c)
    {
        // Clipping happens here for all drawing, so callers may pass coordinates outside the
        // canvas, as the cross of a hottest point near the edge does.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        uint8_t* p = &rgb_[3 * (static_cast<size_t>(y) * w_ + x)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    // x1 and y1 are exclusive: a fill from y to y + 1 is one row, and an empty or reversed range
    // draws nothing.
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }

    // Text in stb's small vector font, scaled, with a dark shadow.
    void text(int x, int y, const std::string& s, Rgb c)
    {
        std::vector<char> chars(s.begin(), s.end());
        chars.push_back('\0');
        // The buffer is shared by all calls, so text must be drawn by one thread at a time. At 64
        // bytes a quad it holds 1024 quads; stb stops there and longer text is cut.
        static char quads[64 * 1024];
        const int n = stb_easy_font_print(0, 0, chars.data(), nullptr, quads, sizeof(quads));
        struct Pass {
            int offset;
            Rgb colour;
        };
        // The black pass, one pixel down and right, comes first so that the coloured glyphs cover
        // it where the two overlap.
        for (const Pass pass : {Pass{1, kBlack}, Pass{0, c}}) {
            const int ox = x + pass.offset;
            const int oy = y + pass.offset;
            for (int q = 0; q < n; ++q) {
                // four vertices of 16 bytes each: x, y, z (floats), colour
                const float* v0 = reinterpret_cast<const float*>(quads + q * 64);
                const float* v2 = reinterpret_cast<const float*>(quads + q * 64 + 32);
                // Vertices 0 and 2 are opposite corners of the quad. Scaling after the cast to int
                // turns each font unit into a whole 2 x 2 block.
                fill(ox + static_cast<int>(v0[0]) * kTextScale, oy + static_cast<int>(v0[1]) * kTextScale,
                     ox + static_cast<int>(v2[0]) * kTextScale, oy + static_cast<int>(v2[1]) * kTextScale, pass.colour);
            }
        }
    }

    static int textWidth(const std::string& s)
    {
        std::vector<char> chars(s.begin(), s.end());
        chars.push_back('\0');
        return stb_easy_font_width(chars.data()) * kTextScale;
    }

    bool save(const std::string& path) const { return stbi_write_png(path.c_str(), w_, h_, 3, rgb_.data(), 3 * w_) != 0; }

private:
    int w_, h_;
    std::vector<uint8_t> rgb_;
};

std::string degrees(float c)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.1f C", static_cast<double>(c));
    return buf;
}

// The region's border: its pixels with a 4-neighbour outside it, drawn in the
// region's colour over a dark line just outside; its name above it.
void outline(Canvas& canvas, int w, int h, const Outline& o, Rgb colour)
{
    // The mask makes each neighbour test a single lookup and lets repeated pixels in the list do
    // no harm.
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
    // Starting at w marks "no pixel seen": a region without a pixel inside the frame keeps it and
    // gets no label.
    int minX = w, minY = h;
    for (const auto& p : o.pixels) {
        if (p.x >= static_cast<uint32_t>(w) || p.y >= static_cast<uint32_t>(h)) continue;
        mask[static_cast<size_t>(p.y) * w + p.x] = 1;
        minX = std::min(minX, static_cast<int>(p.x));
        minY = std::min(minY, static_cast<int>(p.y));
    }
    // Positions beyond the frame count as outside the region, so a region touching the frame's
    // edge still gets its border there.
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[static_cast<size_t>(y) * w + x]; };
    const int dx[] = {1, -1, 0, 0};
    const int dy[] = {0, 0, 1, -1};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!in(x, y)) continue;
            for (int k = 0; k < 4; ++k) {
                if (in(x + dx[k], y + dy[k])) continue;
                canvas.set(x, y, colour);
                canvas.set(x + dx[k], y + dy[k], kBlack);
            }
        }
    }
    const int cx = static_cast<int>(o.hottest.x);
    const int cy = static_cast<int>(o.hottest.y);
    // The arms start 3 pixels out, which leaves the hottest pixel and its surroundings visible.
    for (int d = 3; d <= 7; ++d) {
        canvas.set(cx - d, cy, colour);
        canvas.set(cx + d, cy, colour);
        canvas.set(cx, cy - d, colour);
        canvas.set(cx, cy + d, colour);
    }
    if (minX < w) {
        // The name goes above the region if there is room, otherwise just inside its top: minY =
        // 48 gives 30, minY = 0 gives 6.
        const int ty = minY >= 20 ? minY - 18 : minY + 6;
        canvas.text(std::clamp(minX + 4, 4, w - Canvas::textWidth(o.name) - 4), ty, o.name, colour);
    }
}

}  // namespace

bool writeFalseColour(const std::string& path, uint32_t width, uint32_t height, const std::vector<float>& celsius,
                      const std::vector<Outline>& outlines)
{
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // The empty check also protects the dereference of the minimum and maximum below.
    if (celsius.size() != static_cast<size_t>(width) * height || celsius.empty()) return false;
    const auto [lo, hi] = std::minmax_element(celsius.begin(), celsius.end());
    // The floor of 0.1 keeps a uniform frame from dividing by zero; such a frame comes out black.
    const float span = std::max(*hi - *lo, 0.1f);

    // The palette runs over the square root of the temperature's place in the
    // range, so that the few degrees between room and body stay visible next
    // to a hot spot; the scale bar is labelled to match.
    auto shade = [&](float c) { return iron(std::sqrt(std::max(c - *lo, 0.0f) / span)); };
    // Inverse of the square root in shade: with a range of 20 to 90, the middle of the bar is
    // labelled 20 + 70 * 0.25 = 37.5.
    auto temperatureAt = [&](float place) { return *lo + span * place * place; };

    Canvas canvas(w + kLegendWidth, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) canvas.set(x, y, shade(celsius[static_cast<size_t>(y) * w + x]));
    for (size_t i = 0; i < outlines.size(); ++i)
        outline(canvas, w, h, outlines[i], kOutlineColours[i % std::size(kOutlineColours)]);

    // The scale: hottest at the top, coldest at the bottom.
    canvas.fill(w, 0, w + kLegendWidth, h, kPanel);
    const int top = 30, bottom = h - 30, barX = w + 10;
    for (int y = top; y <= bottom; ++y)
        canvas.fill(barX, y, barX + 18, y + 1, iron(static_cast<float>(bottom - y) / (bottom - top)));
    for (int k = 0; k <= 4; ++k) {
        // For h = 512 the bar runs from row 482 up to row 30, so the ticks are 113 rows apart.
        const int y = bottom - k * (bottom - top) / 4;
        canvas.fill(barX + 18, y, barX + 22, y + 1, kText);
        canvas.text(barX + 30, y - 6, degrees(temperatureAt(static_cast<float>(k) / 4.0f)), kText);
    }
    return canvas.save(path);
}

}  // namespace demo
