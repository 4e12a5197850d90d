#include "Path/Path_Class.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/Graphics_Draw.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kPrLineStrip = 3;
constexpr float kPi = 3.1415927f;
// A smooth path's corner closer than this (squared: 4 units) to the end of
// its piece is not subdivided further.
constexpr double kCornerDistanceSquared = 16;
// Scripts set precisions up to 8; game data may store any number, which
// would otherwise ask for up to 2^precision points per piece.
constexpr int32_t kMaxDepth = 8;

PathPoint Midpoint(const PathPoint& a, const PathPoint& b) {
    return {(float)(((double)a.x + b.x) * 0.5), (float)(((double)a.y + b.y) * 0.5),
            (float)(((double)a.speed + b.speed) * 0.5)};
}

// (a + 2b + c) / 4, summed as ((a + b) + b + c) in double.
float Quarter(float a, float b, float c) { return (float)((((double)a + b) + b + c) * 0.25); }

double DistanceSquared(const PathPoint& a, const PathPoint& b) {
    double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return dx * dx + dy * dy;
}

const PathPoint kNoPoint = {0, 0, 0};

static_assert(sizeof(PathPoint) == 12, "a PATH record's point: f32 x, y, speed");

}  // namespace

CPathClass::~CPathClass() { Clear(); }

void CPathClass::Clear() {
    MemFree(m_control);
    MemFree(m_computed);
    m_control = nullptr;
    m_computed = nullptr;
    m_controlCapacity = m_computedCapacity = 0;
    m_count = m_computedCount = 0;
    m_length = m_time = 0;
}

void CPathClass::ReserveControl(int32_t count) {
    if (count <= m_controlCapacity) return;
    // Half as much again: a path built a point at a time moves its points
    // a few times, not once per point.
    count = std::max(count, m_controlCapacity + m_controlCapacity / 2);
    m_control = (PathPoint*)MemRealloc(m_control, sizeof(PathPoint) * (size_t)count);
    m_controlCapacity = count;
}

void CPathClass::LoadFromChunk(uint32_t kind, bool closed, int32_t precision, int32_t count, const uint8_t* points) {
    Clear();
    m_kind = kind;
    m_closed = closed;
    m_precision = precision;
    if (count > 0) {
        ReserveControl(count);
        std::memcpy(m_control, points, sizeof(PathPoint) * (size_t)count);
        m_count = count;
    }
    Recompute();
}

void CPathClass::Assign(const CPathClass* other) {
    if (other == this) return;
    Clear();
    m_kind = other->m_kind;
    m_closed = other->m_closed;
    m_precision = other->m_precision;
    if (other->m_count > 0) {
        ReserveControl(other->m_count);
        std::memcpy(m_control, other->m_control, sizeof(PathPoint) * (size_t)other->m_count);
        m_count = other->m_count;
    }
    Recompute();
}

// ---- Control points ------------------------------------------------------------------------

int CPathClass::AddPoint(float x, float y, float speed) {
    // A straight open path grows by its last piece alone: the sums a whole
    // recompute makes, in the same order, so the length and time come out
    // the same (motion planning adds thousands of points one by one).
    if (m_kind != 1 && !m_closed && m_computedCount == m_count && m_count > 0) {
        ReserveControl(m_count + 1);
        m_control[m_count++] = {x, y, speed};
        AppendComputed(m_control[m_count - 1]);
        LengthStep(m_computedCount - 1);
        return m_count - 1;
    }
    InsertPoint(m_count, x, y, speed);
    return m_count - 1;
}

void CPathClass::InsertPoint(int index, float x, float y, float speed) {
    if (index < 0 || index > m_count) return;
    if (m_count + 1 > m_controlCapacity) ReserveControl(m_count + 1 + 5);
    std::memmove(m_control + index + 1, m_control + index, sizeof(PathPoint) * (size_t)(m_count - index));
    m_control[index] = {x, y, speed};
    m_count++;
    Recompute();
}

void CPathClass::ChangePoint(int index, float x, float y, float speed) {
    if (index < 0 || index >= m_count) return;
    m_control[index] = {x, y, speed};
    Recompute();
}

void CPathClass::DeletePoint(int index) {
    if (index < 0 || index >= m_count) return;
    std::memmove(m_control + index, m_control + index + 1, sizeof(PathPoint) * (size_t)(m_count - index - 1));
    m_count--;
    Recompute();
}

const PathPoint& CPathClass::GetPoint(int index) const {
    return index >= 0 && index < m_count ? m_control[index] : kNoPoint;
}

void CPathClass::SetKind(uint32_t kind) {
    m_kind = kind > 1 ? 0 : kind;
    Recompute();
}

void CPathClass::SetClosed(bool closed) {
    m_closed = closed;
    Recompute();
}

void CPathClass::SetPrecision(int32_t precision) {
    m_precision = precision < 0 ? 0 : (precision > 8 ? 8 : precision);
    Recompute();
}

// ---- The computed polyline -----------------------------------------------------------------

void CPathClass::Recompute() {
    m_computedCount = 0;
    if (m_kind == 1)
        ComputeSmooth();
    else
        ComputeStraight();
    ComputeLength();
}

void CPathClass::AppendComputed(const PathPoint& p) {
    if (m_computedCount + 1 > m_computedCapacity) {
        int32_t capacity = std::max(m_computedCount + 1 + 10, m_computedCapacity + m_computedCapacity / 2);
        m_computed = (PathComputedPoint*)MemRealloc(m_computed, sizeof(PathComputedPoint) * (size_t)capacity);
        m_computedCapacity = capacity;
    }
    m_computed[m_computedCount++] = {p.x, p.y, p.speed, 0};
}

void CPathClass::ComputeStraight() {
    if (m_count == 0) return;
    for (int i = 0; i < m_count; i++) AppendComputed(m_control[i]);
    if (m_closed) AppendComputed(m_control[0]);
}

void CPathClass::ComputeSmooth() {
    const int n = m_count;
    if (n == 0) return;
    if (!m_closed) AppendComputed(m_control[0]);
    const int last = m_closed ? n : n - 2;
    for (int i = 1; i <= last; i++) {
        const PathPoint& q0 = m_control[(i - 1) % n];
        const PathPoint& q1 = m_control[i % n];
        const PathPoint& q2 = m_control[(i + 1) % n];
        Subdivide(Midpoint(q0, q1), q1, Midpoint(q1, q2), m_precision < kMaxDepth ? m_precision : kMaxDepth);
    }
    if (!m_closed) {
        AppendComputed(m_control[n - 1]);
    } else if (m_computedCount == 0) {
        // Precision 0 gives no curve points: the loop shrinks to its first
        // control point rather than repeating a point that does not exist.
        AppendComputed(m_control[0]);
    } else {
        const PathComputedPoint& first = m_computed[0];
        AppendComputed({first.x, first.y, first.speed});
    }
}

// Points of the quadratic curve from p1 to p3 with p2 as its control point,
// never p1 or p3 themselves: at most 2^depth - 1 of them.
void CPathClass::Subdivide(const PathPoint& p1, const PathPoint& p2, const PathPoint& p3, int depth) {
    if (depth <= 0) return;
    const PathPoint m = {Quarter(p1.x, p2.x, p3.x), Quarter(p1.y, p2.y, p3.y), Quarter(p1.speed, p2.speed, p3.speed)};
    if (DistanceSquared(p2, p1) > kCornerDistanceSquared) Subdivide(p1, Midpoint(p1, p2), m, depth - 1);
    AppendComputed(m);
    if (DistanceSquared(p2, p3) > kCornerDistanceSquared) Subdivide(m, Midpoint(p2, p3), p3, depth - 1);
}

void CPathClass::ComputeLength() {
    m_length = 0;
    m_time = 0;
    if (m_computedCount == 0) return;
    m_computed[0].distance = 0;
    for (int k = 1; k < m_computedCount; k++) LengthStep(k);
}

void CPathClass::LengthStep(int k) {
    const PathComputedPoint& a = m_computed[k - 1];
    PathComputedPoint& b = m_computed[k];
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const float s = (float)std::sqrt((double)(float)(dx * dx + dy * dy));
    m_length += s;
    b.distance = m_length;
    // Both end speeds 0: the segment never ends, also when it has no length.
    const float divisor = (float)(((double)a.speed + b.speed) * 0.5 / 100);
    m_time = divisor == 0 ? INFINITY : m_time + s / divisor;
}

// ---- Position ------------------------------------------------------------------------------

void CPathClass::GetPosition(float fraction, float* x, float* y, float* speed) const {
    *x = 0;
    *y = 0;
    *speed = 100;
    const int c = m_computedCount;
    if (c == 0) return;
    const PathComputedPoint* p = m_computed;
    if (c == 1 || m_length == 0 || fraction <= 0) {
        *x = p[0].x, *y = p[0].y, *speed = p[0].speed;
        return;
    }
    if (fraction >= 1) {
        *x = p[c - 1].x, *y = p[c - 1].y, *speed = p[c - 1].speed;
        return;
    }
    const float distance = m_length * fraction;
    // The segment starts at the last point before the first one past the
    // distance (distances only grow along the path), the last segment at most.
    const PathComputedPoint* past = std::upper_bound(
        p + 1, p + c - 1, distance, [](float d, const PathComputedPoint& q) { return d < q.distance; });
    const int i = static_cast<int>(past - p) - 1;
    *x = p[i].x, *y = p[i].y, *speed = p[i].speed;
    const float segment = p[i + 1].distance - p[i].distance;
    if (segment == 0) return;
    const float t = (distance - p[i].distance) / segment;
    *x += (p[i + 1].x - p[i].x) * t;
    *y += (p[i + 1].y - p[i].y) * t;
    *speed += (p[i + 1].speed - p[i].speed) * t;
}

float CPathClass::GetX(float fraction) const {
    float x, y, s;
    GetPosition(fraction, &x, &y, &s);
    return x;
}

float CPathClass::GetY(float fraction) const {
    float x, y, s;
    GetPosition(fraction, &x, &y, &s);
    return y;
}

float CPathClass::GetSpeed(float fraction) const {
    float x, y, s;
    GetPosition(fraction, &x, &y, &s);
    return s;
}

// ---- Transforms ----------------------------------------------------------------------------

void CPathClass::Shift(float dx, float dy) {
    for (int i = 0; i < m_count; i++) {
        m_control[i].x += dx;
        m_control[i].y += dy;
    }
    Recompute();
}

void CPathClass::GetCenter(float* cx, float* cy) const {
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (int i = 0; i < m_count; i++) {
        minX = std::fmin(minX, m_control[i].x);
        maxX = std::fmax(maxX, m_control[i].x);
        minY = std::fmin(minY, m_control[i].y);
        maxY = std::fmax(maxY, m_control[i].y);
    }
    *cx = (minX + maxX) / 2;
    *cy = (minY + maxY) / 2;
}

template <typename Change>
void CPathClass::TransformAboutCenter(Change change) {
    float cx, cy;
    GetCenter(&cx, &cy);
    for (int i = 0; i < m_count; i++) {
        float x = m_control[i].x - cx, y = m_control[i].y - cy;
        change(&x, &y);
        m_control[i].x = x + cx;
        m_control[i].y = y + cy;
    }
    Recompute();
}

void CPathClass::Mirror() {
    TransformAboutCenter([](float* x, float*) { *x = -*x; });
}

void CPathClass::Flip() {
    TransformAboutCenter([](float*, float* y) { *y = -*y; });
}

void CPathClass::Rotate(float degrees) {
    const double r = (double)degrees * kPi / 180;
    const double c = std::cos(r), s = std::sin(r);
    TransformAboutCenter([c, s](float* x, float* y) {
        const double px = *x, py = *y;
        *x = (float)(c * px + s * py);
        *y = (float)(c * py - s * px);
    });
}

void CPathClass::Rescale(float sx, float sy) {
    TransformAboutCenter([sx, sy](float* x, float* y) {
        *x *= sx;
        *y *= sy;
    });
}

void CPathClass::Reverse() {
    for (int k = 0; k < m_count / 2; k++) {
        PathPoint t = m_control[k];
        m_control[k] = m_control[m_count - 1 - k];
        m_control[m_count - 1 - k] = t;
    }
    Recompute();
}

void CPathClass::Append(const CPathClass* other) {
    if (!other || other->m_count == 0) return;
    // Read the count first: appending a path to itself doubles its points.
    const int32_t added = other->m_count;
    ReserveControl(m_count + added);
    std::memcpy(m_control + m_count, other->m_control, sizeof(PathPoint) * (size_t)added);
    m_count += added;
    Recompute();
}

// ---- Drawing -------------------------------------------------------------------------------

void CPathClass::Draw(float x, float y, bool absolute) const {
    float ox = x, oy = y;
    if (!absolute) {
        float sx, sy, speed;
        GetPosition(0, &sx, &sy, &speed);
        ox -= sx;
        oy -= sy;
    }
    const double segments = std::nearbyint(m_length * 0.25);
    if (!(segments >= 1)) return;
    // The primitive list drops vertices past its capacity: those are not
    // worked out at all.
    const int last = segments < PrimitiveList_Capacity ? (int)segments : PrimitiveList_Capacity;
    Draw_PrimitiveBegin(kPrLineStrip, -1);
    for (int i = 0; i <= last; i++) {
        float px, py, speed;
        GetPosition((float)((double)i / segments), &px, &py, &speed);
        Draw_PrimitiveVertex(px + ox, py + oy);
    }
    Draw_PrimitiveEnd();
}
