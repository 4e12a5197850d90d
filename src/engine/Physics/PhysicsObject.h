#pragma once
// An instance's part in its room's physics world: its library body, where
// the instance's origin lies from the body origin, the body's position
// before the last update, its collision category slot, and the numbering
// of the fixtures bound to it.

#include <cstdint>
#include <map>

#include "Code/ScriptValue.h"

class b2Body;
class b2Fixture;
class CInstance;
class CPhysicsWorldClass;

class CPhysicsObject {
public:
    CPhysicsWorldClass* owner;  // the world the body lives in
    b2Body* body;
    float offsetX, offsetY;      // pixels, in the body's unrotated frame
    float previousX, previousY;  // metres
    int32_t categorySlot;
    int32_t nextFixtureId = 0;
    std::map<int32_t, b2Fixture*> fixtures;  // body fixture id -> library fixture
    bool keptFinite = false;                 // once put back from past the finite numbers (said once)

    CPhysicsObject(CPhysicsWorldClass* owner, b2Body* body, int32_t slot, float offsetX, float offsetY);

    int32_t AddFixture(b2Fixture* fixture);
    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degreesPerSecond);
    void ApplyForce(float x, float y, float fx, float fy);
    void ApplyImpulse(float x, float y, float ix, float iy);
    void ApplyLocalForce(float x, float y, float fx, float fy);
    void ApplyLocalImpulse(float x, float y, float ix, float iy);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    void SetMassProperties(float mass, float centreX, float centreY, float inertia);
    float GetFixtureFriction(int32_t id);
    float GetFixtureDensity(int32_t id);
    float GetFixtureRestitution(int32_t id);
    void SetFixtureFriction(int32_t id, float value);
    void SetFixtureDensity(int32_t id, float value);
    void SetFixtureRestitution(int32_t id, float value);
    bool RemoveFixture(int32_t id);
    // Whether the library keeps a mass it can hold for the body when the
    // fixture takes this density, or when it goes (see PhysicsLimits.h).
    bool MassAcceptableWithDensity(int32_t id, float density);
    bool MassAcceptableWithout(int32_t id);
    void DrawDebug(float inverseScale);
    // Destroys the body with its joints in its world.
    void Destroy();

private:
    b2Fixture* Fixture(int32_t id);
    void Wake();
    void DrawFixtures(float k);
    void DrawJoints(float k);
};

// The phy_* variables (the name without its prefix).
bool PhysicsObject_GetVariable(CInstance* inst, const char* variable, int32_t index, ScriptValue* out);
void PhysicsObject_SetVariable(CInstance* inst, const char* variable, double value);
