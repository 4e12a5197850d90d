#include "Physics/PhysicsFixture_Class.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <unordered_map>

#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Object/Instance_Class.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr float kShapeRadius = 0.01f;
constexpr int32_t kPolygonPoints = 8;

std::unordered_map<int32_t, CPhysicsFixtureClass*> g_Fixtures;
int32_t g_FixtureCounter = 0;

// Twice the signed area of the polygon; the library needs a clear area.
float DoubleArea(const PhysicsPointF* p, int32_t n) {
    float a = 0;
    for (int32_t i = 0; i < n; i++) {
        const PhysicsPointF& u = p[i];
        const PhysicsPointF& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

// Points the library welds together (closer than half its slop) or a
// polygon without area would make it assert; such a list is refused here.
bool PointsDistinct(const PhysicsPointF* p, int32_t n, bool loop) {
    const float weld = 0.5f * b2_linearSlop;
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            if (!loop && j != i + 1) continue;
            const float dx = p[i].x - p[j].x, dy = p[i].y - p[j].y;
            if (dx * dx + dy * dy < weld * weld) return false;
        }
    }
    return true;
}

// Every point on the inner side of every edge of the clockwise outline, or on it.
bool Convex(const PhysicsPointF* p, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        const int32_t k = (i + 1) % n;
        const float dx = p[k].x - p[i].x, dy = p[k].y - p[i].y;
        for (int32_t j = 0; j < n; j++)
            if (j != i && j != k && (p[j].y - p[i].y) * dx - (p[j].x - p[i].x) * dy <= -0.00001f) return false;
    }
    return true;
}

void ReportConcave(int32_t id) {
    Error_Runtime("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
}

const char* ObjectNameOf(const CInstance* inst) {
    const char* name = inst ? Object_GetName(inst->object_index) : nullptr;
    return name ? name : "";
}

}  // namespace

CPhysicsFixtureClass::CPhysicsFixtureClass(int32_t fixtureId) : id(fixtureId) {
    definition.shape = nullptr;
    definition.friction = 0.2f;
    definition.restitution = 0;
    definition.density = 0;
    definition.isSensor = false;
    definition.filter.categoryBits = 1;
    definition.filter.maskBits = 0xFFFF;
    definition.filter.groupIndex = 0;
}

CPhysicsFixtureClass::~CPhysicsFixtureClass() { ClearShape(); }

void CPhysicsFixtureClass::ClearShape() {
    delete shape;
    shape = nullptr;
    definition.shape = nullptr;
    MemFree(points);
    points = nullptr;
    pointCount = pointCapacity = 0;
    kind = PHYSICS_SHAPE_NONE;
}

void CPhysicsFixtureClass::Own(b2Shape* made) {
    shape = made;
    definition.shape = made;
}

void CPhysicsFixtureClass::ReservePoints(int32_t capacity) {
    points = static_cast<PhysicsPointF*>(MemRealloc(points, sizeof(PhysicsPointF) * capacity));
    pointCapacity = capacity;
}

void CPhysicsFixtureClass::SetCircleShape(float radius) {
    ClearShape();
    auto* made = new b2CircleShape();
    made->m_p.Set(0, 0);
    made->m_radius = radius;
    Own(made);
    kind = PHYSICS_SHAPE_CIRCLE;
}

void CPhysicsFixtureClass::SetBoxShape(float halfWidth, float halfHeight) {
    ClearShape();
    auto* made = new b2PolygonShape();
    // The library's box needs a size; a zero extent keeps the weld distance.
    const float minimum = b2_linearSlop;
    made->SetAsBox(std::fmax(std::fabs(halfWidth), minimum), std::fmax(std::fabs(halfHeight), minimum));
    Own(made);
    kind = PHYSICS_SHAPE_BOX;
}

void CPhysicsFixtureClass::SetEdgeShape(float x1, float y1, float x2, float y2) {
    ClearShape();
    auto* made = new b2EdgeShape();
    made->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    made->m_radius = kShapeRadius;
    Own(made);
    ReservePoints(2);
    points[0] = {x1, y1};
    points[1] = {x2, y2};
    pointCount = 2;
    kind = PHYSICS_SHAPE_EDGE;
}

void CPhysicsFixtureClass::SetPolygonShape() {
    ClearShape();
    auto* made = new b2PolygonShape();
    made->m_radius = kShapeRadius;
    Own(made);
    ReservePoints(kPolygonPoints);
    kind = PHYSICS_SHAPE_POLYGON;
}

void CPhysicsFixtureClass::SetChainShape(bool loop) {
    ClearShape();
    auto* made = new b2ChainShape();
    made->m_radius = kShapeRadius;
    Own(made);
    chainLoop = loop;
    ReservePoints(kPolygonPoints);
    kind = PHYSICS_SHAPE_CHAIN;
}

bool CPhysicsFixtureClass::AddPoint(float x, float y) {
    if (kind == PHYSICS_SHAPE_POLYGON) {
        if (pointCount >= kPolygonPoints) return false;
        points[pointCount++] = {x, y};
        return CheckConvex();
    }
    if (kind == PHYSICS_SHAPE_CHAIN) {
        if (pointCount >= pointCapacity) ReservePoints(pointCount * 3 / 2);
        points[pointCount++] = {x, y};
        return true;
    }
    return false;
}

bool CPhysicsFixtureClass::CheckConvex() {
    if (pointCount <= 2 || Convex(points, pointCount)) return true;
    ReportConcave(id);
    return false;
}

bool CPhysicsFixtureClass::FinaliseShape(CInstance* instance) {
    if (kind == PHYSICS_SHAPE_POLYGON) {
        // Checked again here: a failed point stays in the list, and the
        // library must never meet a list it cannot make a polygon of.
        const bool valid = pointCount > 2 && pointCount <= kPolygonPoints &&
                           PointsDistinct(points, pointCount, true) && DoubleArea(points, pointCount) > 4 * b2_epsilon &&
                           Convex(points, pointCount);
        if (!valid) {
            if (pointCount < 3) Error_Runtime("Too few vertices in polygon shape fixture for %s", ObjectNameOf(instance));
            else ReportConcave(id);
            return false;
        }
        b2Vec2 vertices[kPolygonPoints];
        for (int32_t i = 0; i < pointCount; i++) vertices[i].Set(points[i].x, points[i].y);
        static_cast<b2PolygonShape*>(shape)->Set(vertices, pointCount);
        return true;
    }
    if (kind == PHYSICS_SHAPE_CHAIN) {
        if (pointCount < (chainLoop ? 3 : 2) || !PointsDistinct(points, pointCount, false)) {
            Error_Runtime("Too few vertices in chain shape fixture for %s", ObjectNameOf(instance));
            return false;
        }
        // A chain is built once: a new one for every binding.
        auto* chain = new b2ChainShape();
        chain->m_radius = shape->m_radius;
        delete shape;
        Own(chain);
        b2Vec2* vertices = new b2Vec2[pointCount];
        for (int32_t i = 0; i < pointCount; i++) vertices[i].Set(points[i].x, points[i].y);
        if (chainLoop) {
            chain->CreateLoop(vertices, pointCount);
        } else {
            // Ghost vertices continue the first and last segments.
            const b2Vec2 prev = vertices[0] + (vertices[0] - vertices[1]);
            const b2Vec2 next = vertices[pointCount - 1] + (vertices[pointCount - 1] - vertices[pointCount - 2]);
            chain->CreateChain(vertices, pointCount, prev, next);
        }
        delete[] vertices;
    }
    return true;
}

// ---- The table ----------------------------------------------------------------------------

CPhysicsFixtureClass* PhysicsFixture_Create() {
    auto* f = new CPhysicsFixtureClass(++g_FixtureCounter);
    g_Fixtures[f->id] = f;
    return f;
}

CPhysicsFixtureClass* PhysicsFixture_Find(int32_t id) {
    auto it = g_Fixtures.find(id);
    return it == g_Fixtures.end() ? nullptr : it->second;
}

bool PhysicsFixture_Delete(int32_t id) {
    auto it = g_Fixtures.find(id);
    if (it == g_Fixtures.end()) return false;
    delete it->second;
    g_Fixtures.erase(it);
    return true;
}

void PhysicsFixture_FreeAll(bool restartIds) {
    for (auto& entry : g_Fixtures) delete entry.second;
    g_Fixtures.clear();
    if (restartIds) g_FixtureCounter = 0;
}
