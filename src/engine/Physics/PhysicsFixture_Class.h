#pragma once
// A fixture definition: a script's recipe for one piece of a body (shape,
// points, material, group, sensor, and what a body it creates starts with),
// kept by id until deleted. Binding copies it into library fixtures.

#include <box2d/b2_fixture.h>

#include <cstdint>

class CInstance;
struct PhysicsCaller;

enum PhysicsShapeKind { PHYSICS_SHAPE_NONE, PHYSICS_SHAPE_CIRCLE, PHYSICS_SHAPE_BOX, PHYSICS_SHAPE_EDGE,
                        PHYSICS_SHAPE_POLYGON, PHYSICS_SHAPE_CHAIN };

struct PhysicsPointF {
    float x, y;  // metres
};

class CPhysicsFixtureClass {
public:
    float linearDamping = 0;
    float angularDamping = 0;
    bool awake = true;
    int32_t pointCount = 0;
    int32_t pointCapacity = 0;
    PhysicsPointF* points = nullptr;
    bool kinematic = false;
    bool chainLoop = false;
    int32_t id = 0;
    // What library fixtures are made from; its filter's category and mask
    // are 32 bits wide here (the world packs them into the user data).
    b2FixtureDef definition;
    b2Shape* shape = nullptr;  // owned; the definition points at it
    uint32_t categoryBits = 1;
    uint32_t maskBits = 0xFFFF;
    PhysicsShapeKind kind = PHYSICS_SHAPE_NONE;

    explicit CPhysicsFixtureClass(int32_t id);
    ~CPhysicsFixtureClass();
    CPhysicsFixtureClass(const CPhysicsFixtureClass&) = delete;
    CPhysicsFixtureClass& operator=(const CPhysicsFixtureClass&) = delete;

    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool loop);
    bool AddPoint(float x, float y);
    bool CheckConvex();
    // Whether the settings and the shape are what the library takes (see
    // PhysicsLimits.h); a refusal is reported for the caller, with lengths
    // in pixels of this scale.
    bool WithinLibraryRange(const PhysicsCaller& caller, float scale) const;
    // Gives the library shape its points before a binding; false (with the
    // error shown) when the points make no valid shape.
    bool FinaliseShape(CInstance* instance);
    void ReservePoints(int32_t capacity);

private:
    void ClearShape();
    void Own(b2Shape* made);
};

// The fixture table: ids from 1, never reused.
CPhysicsFixtureClass* PhysicsFixture_Create();
CPhysicsFixtureClass* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
// Frees every definition (program exit) and, for tests, restarts the ids.
void PhysicsFixture_FreeAll(bool restartIds);
