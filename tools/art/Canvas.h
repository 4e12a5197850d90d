#pragma once
// An RGBA picture and the shapes the recipes draw on it. Coordinates are
// pixel indices: the pixel (x, y) has its centre at (x, y), so a disc of
// radius 1 at (5, 5) covers that pixel and its four neighbours.

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Colour&) const = default;
};

struct Point {
    double x = 0, y = 0;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height) {}

    int Width() const { return w_; }
    int Height() const { return h_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Colour At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    // Source-over blending; outside pixels are ignored.
    void Put(int x, int y, Colour c);
    void Set(int x, int y, Colour c) {
        if (Inside(x, y)) px_[static_cast<size_t>(y) * w_ + x] = c;
    }
    bool Opaque(int x, int y) const { return Inside(x, y) && At(x, y).a > 0; }

    // Filled shapes.
    void Polygon(const std::vector<Point>& points, Colour c);
    void Capsule(Point a, Point b, double radius, Colour c);
    void Ellipse(Point centre, double rx, double ry, Colour c);
    // A one-pixel line, every step touching the last (no gaps).
    void Line(Point a, Point b, Colour c);
    // A one-pixel ring around everything opaque that is not yet covered.
    void Outline(Colour c);
    // Copies `from` with its pixel (0, 0) at (x, y), blending.
    void Blit(const Canvas& from, int x, int y);
    // `from` scaled up by a whole factor.
    void BlitScaled(const Canvas& from, int x, int y, int factor);
    // Multiplies every pixel by the colour, as the engine's blend does.
    void Tint(Colour c);

    const std::vector<Colour>& Pixels() const { return px_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<Colour> px_;
};

// Writes an 8-bit RGBA PNG; the same pixels always give the same bytes.
// Throws std::runtime_error naming the file.
void WritePng(const Canvas& canvas, const std::string& path);

}  // namespace art
