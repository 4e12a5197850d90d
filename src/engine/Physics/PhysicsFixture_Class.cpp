/*
 * Keeps a table of fixture definitions by number and builds the box2d shape of each in stages.
 * Setting a shape discards the one before; circles, boxes and edges are then complete, while
 * polygons and chains collect points through AddPoint and have no geometry until FinaliseShape
 * copies the points in. WithinLibraryRange tests the settings and sizes against the library's
 * limits and changes nothing. The object owns its shape, and the pointer in its definition has to
 * follow it, so Own and ClearShape change both together.
 */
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
#include "Physics/PhysicsLimits.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr float kShapeRadius = 0.01f;
// The most vertices the library's polygon takes in its default build. For a chain it is just the
// first reservation, which AddPoint enlarges.
constexpr int32_t kPolygonPoints = 8;

std::unordered_map<int32_t, CPhysicsFixtureClass*> g_Fixtures;
int32_t g_FixtureCounter = 0;

// Twice the signed area of the polygon, measured from its first point as
// the library measures it; the library needs a clear area.
float DoubleArea(const PhysicsPointF* p, int32_t n) {
    // Sums the cross products of a fan of triangles around the first point. (0,0), (4,0), (4,3)
    // gives 12, twice its area of 6; the same points in reverse give -12, so the sign tells the
    // winding.
    float a = 0;
    for (int32_t i = 1; i + 1 < n; i++) {
        const float ux = p[i].x - p[0].x, uy = p[i].y - p[0].y;
        const float vx = p[i + 1].x - p[0].x, vy = p[i + 1].y - p[0].y;
        a += ux * vy - vx * uy;
    }
    return a;
}

// Points the library welds together (closer than half its slop) would
// make its polygon builder assert; such a list is refused here.
bool PointsDistinct(const PhysicsPointF* p, int32_t n) {
    const float weld = 0.5f * b2_linearSlop;
    // Compares all pairs, not just neighbours, since the library welds any two points that are
    // close. Squared distances spare the root.
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            const float dx = p[i].x - p[j].x, dy = p[i].y - p[j].y;
            if (dx * dx + dy * dy < weld * weld) return false;
        }
    }
    return true;
}

b2Vec2 Vec(const PhysicsPointF& p) { return b2Vec2(p.x, p.y); }

// Every point on the inner side of every edge of the clockwise outline, or on it.
bool Convex(const PhysicsPointF* p, int32_t n) {
    // The cross product of an edge with a point tells the side. For the edge (0,0) to (4,0), the
    // point (4,3) gives 12 and passes, while (2,-1) gives -4 and fails. Points on the line give 0
    // and pass, so a list lying all in one line counts as convex here.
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
    // Never null, as the result is printed through %s.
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

// Takes the points along with the shape, so a change of kind starts from an empty list. Fixtures
// already made on a body are not touched, since the library clones the shape when it creates them.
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
    // ClearShape leaves points null, so the first call has to act as a plain allocation; later
    // ones must keep the points already added.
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
    // The sign of a half size is dropped, as a negative one would turn the box's winding round:
    // (-2, 0) makes a box of half sizes 2 and b2_linearSlop.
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
    // The library shape already has both ends; this copy lets WithinLibraryRange check an edge
    // with the same loops as a chain.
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
    // Still without vertices: FinaliseShape must succeed before the library can use this shape.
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
        // False means that the point was not taken when the polygon is full or the kind has no
        // point list, but a point that makes the outline concave is reported and stays in the
        // list.
        if (pointCount >= kPolygonPoints) return false;
        points[pointCount++] = {x, y};
        return CheckConvex();
    }
    if (kind == PHYSICS_SHAPE_CHAIN) {
        // Grows by half, from 8 to 12, 18 and 27, so long chains are not reallocated at each
        // point.
        if (pointCount >= pointCapacity) ReservePoints(pointCount * 3 / 2);
        points[pointCount++] = {x, y};
        return true;
    }
    return false;
}

bool CPhysicsFixtureClass::CheckConvex() {
    // One or two points cannot be concave yet, so a polygon can be judged from its third point on.
    if (pointCount <= 2 || Convex(points, pointCount)) return true;
    ReportConcave(id);
    return false;
}

bool CPhysicsFixtureClass::WithinLibraryRange(const PhysicsCaller& caller, float scale) const {
    // Turns stored metres back into pixels for the checks: at 0.1 metres per pixel a radius of 2
    // becomes 20. A scale of 0 falls back to 1 rather than dividing by it.
    const float pixels = scale != 0 ? 1.0f / scale : 1.0f;
    const struct {
        const char* what;
        PhysicsValueKind kind;
        float value;
    } settings[] = {
        {"linear damping", PHYSICS_NON_NEGATIVE, linearDamping},
        {"angular damping", PHYSICS_NON_NEGATIVE, angularDamping},
        {"density", PHYSICS_NON_NEGATIVE, definition.density},
        {"friction", PHYSICS_NON_NEGATIVE, definition.friction},
        {"restitution", PHYSICS_NUMBER, definition.restitution},
    };
    for (const auto& s : settings)
        if (!Physics_Check(caller, s.what, s.kind, s.value, s.value)) return false;
    if (kind == PHYSICS_SHAPE_CIRCLE)
        return Physics_Check(caller, "radius in pixels", PHYSICS_SIZE, shape->m_radius * pixels, shape->m_radius);
    if (kind == PHYSICS_SHAPE_BOX) {
        // SetAsBox puts the corner (half width, half height) at index 2, so this reads back both
        // half sizes; a box has no point list to check.
        const b2Vec2 corner = static_cast<const b2PolygonShape*>(shape)->m_vertices[2];
        return Physics_CheckPoint(caller, "half size in pixels", PHYSICS_COORDINATE, corner.x * pixels,
                                  corner.y * pixels, corner);
    }
    for (int32_t i = 0; i < pointCount; i++)
        if (!Physics_CheckPoint(caller, "point in pixels", PHYSICS_COORDINATE, points[i].x * pixels,
                                points[i].y * pixels, Vec(points[i])))
            return false;
    // Polygons end here, their outline being left to FinaliseShape, and so does a fixture with no
    // shape, whose point list is empty.
    if (kind != PHYSICS_SHAPE_EDGE && kind != PHYSICS_SHAPE_CHAIN) return true;
    // The library's chains and edges need every segment longer than its slop.
    const bool closed = kind == PHYSICS_SHAPE_CHAIN && chainLoop && pointCount > 2;
    // Four points in an open chain make the segments 0-1, 1-2 and 2-3, and a loop adds 3-0. A loop
    // of two points is not treated as closed, since that would measure the same segment again.
    for (int32_t i = 0; i + 1 < pointCount || (closed && i < pointCount); i++) {
        const int32_t k = (i + 1) % pointCount;
        if (Physics_SegmentLongEnough(Vec(points[i]), Vec(points[k]))) continue;
        Physics_Refuse(caller, "the points %d and %d of the %s are %g pixels apart: the physics library needs more than %g",
                       i, k, kind == PHYSICS_SHAPE_EDGE ? "edge" : "chain",
                       b2Distance(Vec(points[i]), Vec(points[k])) * pixels, b2_linearSlop * pixels);
        return false;
    }
    return true;
}

bool CPhysicsFixtureClass::FinaliseShape(CInstance* instance) {
    if (kind == PHYSICS_SHAPE_POLYGON) {
        // Checked again here: a failed point stays in the list, and the
        // library must never meet a list it cannot make a polygon of.
        const bool valid = pointCount > 2 && pointCount <= kPolygonPoints && PointsDistinct(points, pointCount) &&
                           DoubleArea(points, pointCount) > 4 * b2_epsilon && Convex(points, pointCount);
        // The count is tested first, which keeps the fixed array below from overflowing. The area
        // test is needed beside Convex because points in one line, such as (0,0), (1,0), (2,0),
        // pass as convex but enclose nothing.
        if (!valid) {
            if (pointCount < 3) Error_Runtime("Too few vertices in polygon shape fixture for %s", ObjectNameOf(instance));
            else ReportConcave(id);
            return false;
        }
        b2Vec2 vertices[kPolygonPoints];
        for (int32_t i = 0; i < pointCount; i++) vertices[i].Set(points[i].x, points[i].y);
        // Set replaces whatever the polygon held, so the same shape object can be finalised again
        // for another binding, unlike a chain.
        static_cast<b2PolygonShape*>(shape)->Set(vertices, pointCount);
        return true;
    }
    if (kind == PHYSICS_SHAPE_CHAIN) {
        if (pointCount < (chainLoop ? 3 : 2)) {
            Error_Runtime("Too few vertices in chain shape fixture for %s", ObjectNameOf(instance));
            return false;
        }
        // A chain is built once: a new one for every binding.
        auto* chain = new b2ChainShape();
        chain->m_radius = shape->m_radius;
        // The radius has been copied by now, and Own then points both the object and its
        // definition at the new chain, so neither is left with the deleted one.
        delete shape;
        Own(chain);
        b2Vec2* vertices = new b2Vec2[pointCount];
        for (int32_t i = 0; i < pointCount; i++) vertices[i].Set(points[i].x, points[i].y);
        if (chainLoop) {
            // The library adds the closing segment itself, so the first point is not repeated at
            // the end of the list.
            chain->CreateLoop(vertices, pointCount);
        } else {
            // Ghost vertices continue the first and last segments.
            const b2Vec2 prev = vertices[0] + (vertices[0] - vertices[1]);
            // For (0,0), (2,0), (2,3) the ghosts are (-2,0) and (2,6). Both lines read two
            // neighbouring points, which the minimum of 2 above guarantees.
            const b2Vec2 next = vertices[pointCount - 1] + (vertices[pointCount - 1] - vertices[pointCount - 2]);
            chain->CreateChain(vertices, pointCount, prev, next);
        }
        // The chain keeps its own copy of the vertices, so the temporary array can go.
        delete[] vertices;
    }
    return true;
}

// ---- The table ----------------------------------------------------------------------------

CPhysicsFixtureClass* PhysicsFixture_Create() {
    // Counted up before use, so numbering starts at 1. The number of a deleted fixture is not
    // handed out again unless the counter is restarted.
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
    // The table holds plain pointers, so the object is deleted before its entry goes. A pointer
    // got earlier from PhysicsFixture_Find dangles from here on.
    delete it->second;
    g_Fixtures.erase(it);
    return true;
}

void PhysicsFixture_FreeAll(bool restartIds) {
    for (auto& entry : g_Fixtures) delete entry.second;
    g_Fixtures.clear();
    // Without a restart the count goes on, so an id kept from before finds nothing rather than a
    // newer fixture.
    if (restartIds) g_FixtureCounter = 0;
}
