/*
 * Draws shapes into a grid of RGBA pixels in memory and saves the grid as a PNG. Integer
 * coordinates are pixel centres and y grows downwards. The shapes and blits end in Put, which
 * clips to the canvas and blends, so a translucent shape must reach each pixel once. Outline and
 * Tint change the stored pixels directly and work on what is there already, so they belong after
 * the drawing they are meant to affect.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace art {

void Canvas::Put(int x, int y, Colour c) {
    if (!Inside(x, y) || c.a == 0) return;
    Colour& d = px_[static_cast<size_t>(y) * w_ + x];
    // Nothing needs mixing when the new colour is opaque or the pixel is still empty.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    // Integer source-over: exact and the same on every machine.
    int a = c.a, da = d.a * (255 - a) / 255, oa = a + da;
    // Adding oa / 2 rounds to nearest. Red 255 at alpha 128 over opaque black: da = 127, oa = 255,
    // red = (255 * 128 + 127) / 255 = 128. oa cannot be 0, since alpha 0 returned at the top.
    auto mix = [&](uint8_t s, uint8_t t) { return static_cast<uint8_t>((s * a + t * da + oa / 2) / oa); };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<uint8_t>(oa)};
}

void Canvas::Polygon(const std::vector<Point>& points, Colour c) {
    if (points.size() < 3) return;
    // Every covered pixel once: blending one twice would darken it.
    Canvas cover(w_, h_);
    const Colour mark{0, 0, 0, 255};
    double top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    // Rows are clipped to the canvas here, so a shape reaching far outside costs no extra passes.
    int y0 = std::max(0, static_cast<int>(std::ceil(top))), y1 = std::min(h_ - 1, static_cast<int>(std::floor(bottom)));
    for (int y = y0; y <= y1; ++y) {
        // Even-odd crossings of the row through the pixel centres.
        std::vector<double> xs;
        for (size_t i = 0; i < points.size(); ++i) {
            Point a = points[i], b = points[(i + 1) % points.size()];
            // One end counts and the other does not, so a corner where the outline passes through
            // a row gives one crossing, not two, and crossings come in pairs. Level edges never
            // match, which avoids dividing by zero. The edge (0,0) to (4,8) crosses row 2 at x =
            // 1. The lowest row of a box gets no crossings and is left to the edge lines.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(xs[i])); x <= static_cast<int>(std::floor(xs[i + 1])); ++x) cover.Set(x, y, mark);
    }
    // The edges too, so that thin shapes keep their pixels.
    for (size_t i = 0; i < points.size(); ++i) cover.Line(points[i], points[(i + 1) % points.size()], mark);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (cover.Opaque(x, y)) Put(x, y, c);
}

void Canvas::Capsule(Point a, Point b, double radius, Colour c) {
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius)), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius));
    int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius)), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius));
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
            // t is the nearest point of the segment as a fraction of its length, held to its ends
            // to give round caps. From (0,0) to (10,0), pixel (12,1) has t = 1.2, held to 1, and
            // squared distance 5: inside radius 3, outside radius 2. When both ends coincide, t =
            // 0 gives a disc.
            double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0;
            double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
            // The small allowance keeps pixels exactly on the rim from being lost to rounding.
            if (ex * ex + ey * ey <= radius * radius + 1e-9) Put(x, y, c);
        }
}

void Canvas::Ellipse(Point centre, double rx, double ry, Colour c) {
    // Also keeps the divisions below from dividing by zero. The loops are not clipped; Put drops
    // what falls outside.
    if (rx <= 0 || ry <= 0) return;
    for (int y = static_cast<int>(std::floor(centre.y - ry)); y <= static_cast<int>(std::ceil(centre.y + ry)); ++y)
        for (int x = static_cast<int>(std::floor(centre.x - rx)); x <= static_cast<int>(std::ceil(centre.x + rx)); ++x) {
            double ex = (x - centre.x) / rx, ey = (y - centre.y) / ry;
            if (ex * ex + ey * ey <= 1 + 1e-9) Put(x, y, c);
        }
}

void Canvas::Line(Point a, Point b, Colour c) {
    double dx = b.x - a.x, dy = b.y - a.y;
    // The longer side sets the count, so neither coordinate moves more than one pixel per step and
    // the line has no gaps. From (0,0) to (4,1) there are 4 steps, with y = 0, 0, 1, 1, 1. A line
    // of no length still draws one pixel.
    int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    int lastX = 1 << 30, lastY = 1 << 30;
    for (int i = 0; i <= steps; ++i) {
        double t = steps == 0 ? 0 : static_cast<double>(i) / steps;
        int x = static_cast<int>(std::floor(a.x + dx * t + 0.5)), y = static_cast<int>(std::floor(a.y + dy * t + 0.5));
        if (x == lastX && y == lastY) continue;  // blending twice would darken
        Put(x, y, c);
        lastX = x, lastY = y;
    }
}

void Canvas::Outline(Colour c) {
    // Collected first and painted afterwards: painting during the scan could make a new outline
    // pixel count as part of the shape and spread the outline. Just the four direct neighbours
    // count, so diagonal corners stay open.
    std::vector<size_t> ring;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (!Opaque(x, y) && (Opaque(x - 1, y) || Opaque(x + 1, y) || Opaque(x, y - 1) || Opaque(x, y + 1)))
                ring.push_back(static_cast<size_t>(y) * w_ + x);
    for (size_t i : ring) px_[i] = c;
}

void Canvas::Blit(const Canvas& from, int x, int y) {
    for (int j = 0; j < from.h_; ++j)
        for (int i = 0; i < from.w_; ++i) Put(x + i, y + j, from.At(i, j));
}

void Canvas::BlitScaled(const Canvas& from, int x, int y, int factor) {
    // Whole-number division repeats each source pixel: with factor 3, columns 0 to 2 read source
    // column 0.
    for (int j = 0; j < from.h_ * factor; ++j)
        for (int i = 0; i < from.w_ * factor; ++i) Put(x + i, y + j, from.At(i / factor, j / factor));
}

// Multiplies channel by channel: 255 leaves a channel alone, and 200 tinted by 128 becomes 100.
// Alpha is kept.
void Canvas::Tint(Colour c) {
    for (Colour& p : px_) {
        p.r = static_cast<uint8_t>(p.r * c.r / 255);
        p.g = static_cast<uint8_t>(p.g * c.g / 255);
        p.b = static_cast<uint8_t>(p.b * c.b / 255);
    }
}

void WritePng(const Canvas& canvas, const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error(path + ": cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers failure of either call, as info stays null when png is null; the destroy call accepts
    // a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error(path + ": out of memory");
    }
    // Built before setjmp, because a jump back from libpng runs no destructors for objects made
    // after it.
    std::vector<png_bytep> rows(static_cast<size_t>(canvas.Height()));
    // libpng reports errors by jumping back here, where the result is then nonzero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(path + ": cannot be written");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.Width()), static_cast<png_uint_32>(canvas.Height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng takes non-const row pointers but just reads them when writing. The cast needs Colour
    // to be exactly four bytes in the order r, g, b, a.
    auto* base = const_cast<Colour*>(canvas.Pixels().data());
    for (int y = 0; y < canvas.Height(); ++y) rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(base + static_cast<size_t>(y) * canvas.Width());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may first fail here, for instance on a full disk, and the result of the
    // closing fclose is not looked at.
    if (std::fflush(file.get()) != 0) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace art
