// The shape images, drawn from distances: each shape gives every pixel an
// opacity from where its centre lies, with a soft pixel-wide edge so that
// scaled particles stay smooth. The irregular shapes (explosion, cloud,
// spark's specks) take their grain from a fixed hash, never from the game's
// random generator.
#include "Particle/Particle_Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "Particle/Particle_Main.h"

namespace {

constexpr float kCentre = ParticleShape_Side / 2.0f;
constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay;
    const float len2 = ex * ex + ey * ey;
    const float t = len2 > 0 ? Clamp01(((px - ax) * ex + (py - ay) * ey) / len2) : 0;
    return std::hypot(px - (ax + t * ex), py - (ay + t * ey));
}

// Opacity of a thin stroke of half-width w along the segment.
float Stroke(float x, float y, float ax, float ay, float bx, float by, float w) {
    return Clamp01(w + 0.5f - SegmentDistance(x, y, ax, ay, bx, by));
}

// A fixed hash of a lattice point to [0, 1).
float Hash(int x, int y, int salt) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0f;
}

// Smooth value noise over a lattice of the given cell size, then summed
// over three octaves: soft irregular grain in [0, 1).
float Noise(float x, float y, float cell, int salt) {
    float total = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 3; ++octave) {
        const float fx = x / cell, fy = y / cell;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        float tx = fx - ix, ty = fy - iy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const float top = Hash(ix, iy, salt) * (1 - tx) + Hash(ix + 1, iy, salt) * tx;
        const float bottom = Hash(ix, iy + 1, salt) * (1 - tx) + Hash(ix + 1, iy + 1, salt) * tx;
        total += amplitude * (top * (1 - ty) + bottom * ty);
        weight += amplitude;
        amplitude *= 0.5f;
        cell *= 0.5f;
        salt += 17;
    }
    return total / weight;
}

// The shapes' fixed geometry (a star's corners, a snowflake's strokes, a
// spark's rays and specks) is worked out once, not again for each pixel.
struct Point {
    float x, y;
};
struct Segment {
    float ax, ay, bx, by, halfWidth;
};

// A five-pointed star of outer radius 30: its ten corners.
const std::array<Point, 10>& StarCorners() {
    static const std::array<Point, 10> corners = [] {
        std::array<Point, 10> c{};
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 == 0 ? 30.0f : 12.0f, a = -kPi / 2 + i * kPi / 5;
            c[i] = {r * std::cos(a), r * std::sin(a)};
        }
        return c;
    }();
    return corners;
}

// Inside the star: the even-odd rule over its corners, softened by the
// distance to the nearest edge.
float Star(float dx, float dy) {
    const std::array<Point, 10>& c = StarCorners();
    bool inside = false;
    float nearest = 1e9f;
    for (int i = 0, j = 9; i < 10; j = i++) {
        if ((c[i].y > dy) != (c[j].y > dy) && dx < (c[j].x - c[i].x) * (dy - c[i].y) / (c[j].y - c[i].y) + c[i].x)
            inside = !inside;
        nearest = std::min(nearest, SegmentDistance(dx, dy, c[i].x, c[i].y, c[j].x, c[j].y));
    }
    return Clamp01(0.5f + (inside ? nearest : -nearest));
}

// A spark: four short rays and four shorter diagonal ones (their ends
// and lengths), and specks thrown about the centre.
struct SparkGeometry {
    std::array<Point, 8> rayEnds;
    std::array<float, 8> rayLengths;
    std::array<Point, 12> specks;
};

const SparkGeometry& SparkShape() {
    static const SparkGeometry spark = [] {
        SparkGeometry g{};
        for (int i = 0; i < 8; ++i) {
            const float angle = i * kPi / 4, length = i % 2 == 0 ? 22.0f : 13.0f;
            g.rayEnds[i] = {length * std::cos(angle), length * std::sin(angle)};
            g.rayLengths[i] = length;
        }
        for (int i = 0; i < 12; ++i) {
            const float angle = Hash(i, 1, 7) * 2 * kPi, distance = 8 + Hash(i, 2, 7) * 18;
            g.specks[i] = {distance * std::cos(angle), distance * std::sin(angle)};
        }
        return g;
    }();
    return spark;
}

float Spark(float dx, float dy, float r) {
    const SparkGeometry& g = SparkShape();
    float a = std::exp(-r * r / 10.0f);
    for (int i = 0; i < 8; ++i) {
        const float ray = Stroke(dx, dy, 0, 0, g.rayEnds[i].x, g.rayEnds[i].y, 0.4f);
        a = std::max(a, ray * Clamp01(1 - r / g.rayLengths[i]));
    }
    for (const Point& speck : g.specks) a = std::max(a, Clamp01(1.3f - std::hypot(dx - speck.x, dy - speck.y)) * 0.9f);
    return a;
}

float Explosion(float dx, float dy, float r) {
    // A ragged rim: the radius wanders with the angle.
    const float angle = std::atan2(dy, dx);
    const float rim = 22 + 8 * Noise(std::cos(angle) * 20 + 40, std::sin(angle) * 20 + 40, 10, 3);
    const float body = Clamp01((rim - r) / 5);
    return body * (0.55f + 0.45f * Noise(dx + 32, dy + 32, 12, 5));
}

float Cloud(float dx, float dy, float r) {
    const float wisps = Noise(dx + 32, dy * 1.6f + 32, 16, 11);
    return 0.45f * Clamp01(1 - r / 31) * Clamp01((wisps - 0.35f) * 2.2f);
}

// A snowflake's strokes: six arms, each with two twigs on either side.
const std::array<Segment, 30>& SnowflakeStrokes() {
    static const std::array<Segment, 30> strokes = [] {
        std::array<Segment, 30> list{};
        size_t n = 0;
        for (int i = 0; i < 6; ++i) {
            const float angle = i * kPi / 3, c = std::cos(angle), s = std::sin(angle);
            list[n++] = {0, 0, 28 * c, 28 * s, 1.0f};
            // Two twigs on each arm, at half and three quarters of its length.
            for (float at : {14.0f, 21.0f}) {
                const float bx = at * c, by = at * s, twig = 28 - at;
                for (float side : {-1.0f, 1.0f}) {
                    const float ta = angle + side * kPi / 4;
                    list[n++] = {bx, by, bx + twig * 0.5f * std::cos(ta), by + twig * 0.5f * std::sin(ta), 0.8f};
                }
            }
        }
        return list;
    }();
    return strokes;
}

float Snowflake(float dx, float dy) {
    float a = 0;
    for (const Segment& stroke : SnowflakeStrokes())
        a = std::max(a, Stroke(dx, dy, stroke.ax, stroke.ay, stroke.bx, stroke.by, stroke.halfWidth));
    return a;
}

float Opacity(int shape, float dx, float dy) {
    const float r = std::hypot(dx, dy);
    switch (shape) {
        case PT_SHAPE_PIXEL: return Clamp01(2.5f - r);
        case PT_SHAPE_DISK: return Clamp01((30.5f - r) / 1.5f);
        case PT_SHAPE_SQUARE: return Clamp01(30.5f - std::max(std::fabs(dx), std::fabs(dy)));
        case PT_SHAPE_LINE: return Clamp01(2.5f - std::fabs(dy)) * Clamp01(32 - std::fabs(dx));
        case PT_SHAPE_STAR: return Star(dx, dy);
        case PT_SHAPE_CIRCLE: return Clamp01(1.5f - std::fabs(r - 29));
        case PT_SHAPE_RING: {
            const float inward = Clamp01((r - 10) / 20);
            return Clamp01(30.5f - r) * inward * inward;
        }
        case PT_SHAPE_SPHERE: {
            const float f = Clamp01(1 - r / 31);
            return f * (2 - f);
        }
        case PT_SHAPE_FLARE:
            return Clamp01(std::exp(-r * r / 18.0f) + 0.55f * std::exp(-r / 9.0f)) * Clamp01(31 - r);
        case PT_SHAPE_SPARK: return Spark(dx, dy, r);
        case PT_SHAPE_EXPLOSION: return Explosion(dx, dy, r);
        case PT_SHAPE_CLOUD: return Cloud(dx, dy, r);
        case PT_SHAPE_SMOKE: return std::exp(-r * r / 288.0f) * Clamp01(31 - r);
        case PT_SHAPE_SNOW: return Snowflake(dx, dy);
        default: return 0;
    }
}

}  // namespace

void ParticleShape_Draw(int shape, uint8_t* rgba) {
    for (int y = 0; y < ParticleShape_Side; ++y) {
        for (int x = 0; x < ParticleShape_Side; ++x) {
            const float a = Opacity(shape, x + 0.5f - kCentre, y + 0.5f - kCentre);
            uint8_t* p = rgba + (y * ParticleShape_Side + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(Clamp01(a) * 255));
        }
    }
}

const char* ParticleShape_Name(int shape) {
    static const char* const kNames[PT_SHAPE_COUNT] = {
        "pt_shape_pixel", "pt_shape_disk",   "pt_shape_square", "pt_shape_line",      "pt_shape_star",
        "pt_shape_circle", "pt_shape_ring",  "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
        "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};
    return shape >= 0 && shape < PT_SHAPE_COUNT ? kNames[shape] : "";
}
