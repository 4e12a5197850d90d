#include "Figure.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Expr.h"

namespace art {

namespace {

const char* const kNames[kJointCount] = {"head",  "neck",  "hip",   "elbowF", "handF", "elbowB",
                                         "handB", "kneeF", "footF", "kneeB",  "footB"};

Point Add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point Scale(Point a, double s) { return {a.x * s, a.y * s}; }
Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Draws one part of the body: its fill on a layer of its own, then a ring
// of ink around it over what lies beneath, then the fill. Parts drawn later
// keep an ink line between them and the parts behind.
void Layer(Canvas& canvas, const std::function<void(Canvas&)>& shape, Colour fill, Colour ink) {
    Canvas part(canvas.Width(), canvas.Height());
    shape(part);
    Canvas ring = part;
    ring.Outline(ink);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (ring.Opaque(x, y)) canvas.Set(x, y, part.Opaque(x, y) ? fill : ink);
}

}  // namespace

int JointByName(const std::string& name) {
    for (int j = 0; j < kJointCount; ++j)
        if (name == kNames[j]) return j;
    return -1;
}

const char* JointName(int joint) { return kNames[joint]; }

Point Shoulder(const Pose& pose) { return Lerp(pose.at[Neck], pose.at[Hip], 0.25); }

bool SolveElbow(Point shoulder, Point hand, Point hint, Point* elbow) {
    double dx = hand.x - shoulder.x, dy = hand.y - shoulder.y, d = std::sqrt(dx * dx + dy * dy);
    if (d > 2 * kArmSegment + 1e-9) return false;
    if (d < 1e-9) {
        *elbow = Add(shoulder, {0, kArmSegment});
        return true;
    }
    // The elbow stands over the middle of the shoulder-hand line, on the
    // side of the hint (below the line when the hint lies on it).
    double h = std::sqrt(std::max(0.0, kArmSegment * kArmSegment - d * d / 4));
    Point mid = Lerp(shoulder, hand, 0.5), normal{-dy / d, dx / d};
    double side = (hint.x - shoulder.x) * normal.x + (hint.y - shoulder.y) * normal.y;
    if (side < 0 || (side == 0 && normal.y < 0)) normal = Scale(normal, -1);
    *elbow = Add(mid, Scale(normal, h));
    return true;
}

void DrawFigure(Canvas& canvas, Point origin, const Pose& pose, Point forward, const FigureStyle& style,
                double dissolve, double pool) {
    auto at = [&](int j) { return Add(origin, pose.at[j]); };
    const double s = style.scale;
    const double limb = 0.9 * s, leg = 1.1 * s, torso = 2.1 * s, head = 2.6 * s;
    Point shoulder = Add(origin, Shoulder(pose));

    auto arm = [&](int elbow, int hand) {
        return [=, &at](Canvas& c) {
            c.Capsule(shoulder, at(elbow), limb, style.front);
            c.Capsule(at(elbow), at(hand), limb, style.front);
            c.Ellipse(at(hand), 1.1 * s, 1.1 * s, style.front);
        };
    };
    auto legPart = [&](int knee, int foot) {
        return [=, &at](Canvas& c) {
            c.Capsule(at(Hip), at(knee), leg, style.front);
            c.Capsule(at(knee), at(foot), leg, style.front);
            c.Capsule(at(foot), Add(at(foot), Scale(forward, 2 * s)), 0.8 * s, style.front);
        };
    };

    Canvas body(canvas.Width(), canvas.Height());
    Layer(body, arm(ElbowB, HandB), style.back, style.ink);
    Layer(body, legPart(KneeB, FootB), style.back, style.ink);
    Layer(body, [&](Canvas& c) {
        c.Capsule(at(Hip), Lerp(at(Neck), at(Hip), 0.15), torso, style.front);
        c.Capsule(at(Neck), at(Head), 0.8 * s, style.front);
        c.Ellipse(at(Head), head, head, style.front);
    }, style.front, style.ink);
    // The eye looks the way the figure faces.
    Point eye = Add(at(Head), Scale(forward, 1.2 * s));
    body.Set(static_cast<int>(std::floor(eye.x + 0.5)), static_cast<int>(std::floor(eye.y - 0.5 * s + 0.5)), style.ink);
    Layer(body, legPart(KneeF, FootF), style.front, style.ink);
    Layer(body, arm(ElbowF, HandF), style.front, style.ink);

    if (dissolve > 0) {
        for (int y = 0; y < body.Height(); ++y)
            for (int x = 0; x < body.Width(); ++x) {
                Random cell(HashName("dissolve") ^ (static_cast<uint64_t>(y) << 32 | static_cast<uint32_t>(x)));
                if (cell.Uniform(0, 1) < dissolve) body.Set(x, y, Colour{});
            }
    }
    if (pool > 0) {
        const Point centre{origin.x + pose.at[Hip].x, origin.y - 1};
        Layer(canvas, [&](Canvas& c) { c.Ellipse(centre, pool, std::max(1.0, pool * 0.12), style.front); }, style.front,
              style.ink);
    }
    canvas.Blit(body, 0, 0);
}

void DrawSword(Canvas& canvas, Point hilt, double angle) {
    const double rad = angle * 3.14159265358979323846 / 180;
    Point d{std::cos(rad), -std::sin(rad)}, n{-d.y, d.x};
    auto along = [&](double t, double across) { return Add(Add(hilt, Scale(d, t)), Scale(n, across)); };
    const Colour edge{52, 58, 72, 255}, steel{222, 230, 240, 255}, guard{196, 160, 72, 255}, grip{96, 60, 36, 255};
    Canvas sword(canvas.Width(), canvas.Height());
    // Pommel and tip come from the edge ring: 18 pixels in all.
    sword.Line(along(3, 0), along(16, 0), steel);
    sword.Line(along(1, 0), along(1, 0), grip);
    sword.Line(along(2, -1), along(2, 1), guard);
    // The blade's dark edges: every free neighbour of the blade line.
    Canvas edges = sword;
    edges.Outline(edge);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (edges.Opaque(x, y)) canvas.Set(x, y, edges.At(x, y));
}

}  // namespace art
