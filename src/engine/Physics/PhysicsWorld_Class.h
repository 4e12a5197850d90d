#pragma once
// A room's physics world around a library world: pixels to metres, the
// library steps of each game step, copying bodies back into instances,
// the 32 collision categories, the contact stack the collision events come
// from, the debug view, and the store of physics particles drawn with
// sprites.

#include <cstdint>
#include <vector>

#include "Physics/PhysicsContactStack.h"
#include "Physics/PhysicsLimits.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;
class CInstance;
class CPhysicsDebugRender;
class CPhysicsFixtureClass;
class CPhysicsObject;
class IBuffer;
class ParticleSolver;
struct ParticleGroup;
struct ParticleGroupDef;

constexpr float kPhysicsPi = 3.1415927410125732f;
constexpr float kPhysicsRadians = kPhysicsPi / 180.0f;  // one degree
constexpr float kPhysicsDegrees = 180.0f / kPhysicsPi;  // one radian

struct CollisionCategorySlot {
    int32_t owner = -1;  // object index, -1 free
    uint32_t category = 0;
    uint32_t mask = 0;
};

// A physics particle in the world's store, in buffer order.
struct PhysicsParticle {
    uint32_t flags = 0;
    float x = 0, y = 0;    // metres
    float vx = 0, vy = 0;  // metres per second
    uint8_t r = 255, g = 255, b = 255, a = 255;
    int32_t category = 0;
    ParticleGroup* group = nullptr;  // null outside any group
};

class CPhysicsWorldClass {
public:
    PhysicsContactStack contacts;
    PhysicsContactRecord* currentRecord = nullptr;
    PhysicsContactRecord* dispatching = nullptr;  // the popped record whose events run
    b2World* world = nullptr;
    std::vector<PhysicsParticle> particles;
    ParticleSolver* particleSystem = nullptr;       // steps the particles
    ParticleGroupDef* particleGroupDef = nullptr;   // the pending group definition
    std::vector<ParticleGroup*> particleGroups;     // slot = group id, null free; size = capacity
    CPhysicsDebugRender* debugRender = nullptr;
    CRunnerContactListener* listener = nullptr;
    CPhysicsContactFilter* filter = nullptr;
    int32_t updateSpeed = 0;
    int32_t iterations = 10;
    float PixelToMetreScale = 0.1f;
    bool paused = false;
    CollisionCategorySlot slots[32];
    // Every fixture's broad-phase proxy has been touched since the last
    // step: it waits in the move buffer, and touching it again until the
    // step finds no pair the first touch does not.
    bool filtersTouched = false;

    CPhysicsWorldClass(float scale, int32_t updateSpeed);
    // A new world with the template's speed, iterations, scale and gravity.
    explicit CPhysicsWorldClass(const CPhysicsWorldClass& from);
    ~CPhysicsWorldClass();
    CPhysicsWorldClass& operator=(const CPhysicsWorldClass&) = delete;

    void Update(int32_t gameSpeed, bool anyPaths);
    void SetGravity(float x, float y);
    void DestroyBody(CPhysicsObject* object);

    int32_t GetCollisionPointCount(const CInstance* inst) const;
    bool GetCollisionPoint(const CInstance* inst, int32_t n, float* x, float* y) const;
    bool GetCollisionNormal(const CInstance* inst, int32_t n, float* x, float* y) const;

    int32_t GetCollisionCategory(int32_t objectIndex);
    // Writes every fixture's category and mask; the first time since the
    // last step it also re-examines their contacts and pairs.
    void UpdateFixtureFilters();

    void AddContact(b2Contact* contact);
    void ForgetFixture(const b2Fixture* fixture);
    void DispatchCollisionEvents();

    void DrawDebug(uint32_t scriptFlags);
    void DrawParticles(uint32_t typeMask, int32_t key, int32_t sprite, int32_t subimage);
    void DrawParticlesExt(uint32_t typeMask, int32_t key, int32_t sprite, int32_t subimage, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha);

    // -1, with the refusal reported for the caller, when the definition or
    // the instance's place holds what the library cannot take.
    int32_t CreateFixtureBody(CPhysicsFixtureClass* fixture, CInstance* inst, float offsetX, float offsetY,
                              const PhysicsCaller& caller = {"physics_fixture_bind"});
    bool TestOverlap(CInstance* inst, CInstance* other, float x, float y, float angle);

    void DestroyAllJoints();
    bool DestroyJoint(int32_t id);

    // The joint builders (PhysicsJoint.cpp): the new joint's id, or -1.
    // Points are in pixels, angles in degrees, as scripts give them.
    int32_t CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2, float y2,
                                bool connect);
    int32_t CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2, float y2,
                            float maxLength, bool connect);
    int32_t CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower, float upper,
                                bool limit, float maxTorque, float speed, bool motor, bool connect);
    int32_t CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                                 float lower, float upper, bool limit, float maxForce, float speed, bool motor,
                                 bool connect);
    int32_t CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float g1x, float g1y, float g2x, float g2y,
                              float l1x, float l1y, float l2x, float l2y, float ratio, bool connect);
    int32_t CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                             bool motor, float maxTorque, float speed, float frequency, float dampingRatio,
                             bool connect);
    int32_t CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                            float frequency, float dampingRatio, bool connect);
    int32_t CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                float maxTorque, bool connect);
    int32_t CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, int32_t joint1, int32_t joint2, float ratio);

    // ---- Physics particles (PhysicsWorld_Particles.cpp): pixels and
    // degrees as scripts give them; group ids are slots of particleGroups.
    int32_t ParticleCount() const;
    int32_t CreateParticle(uint32_t flags, float x, float y, float xspeed, float yspeed, int32_t colour,
                           float alpha, int32_t category);
    void DeleteParticle(int32_t index);
    void DeleteParticlesInCircle(float x, float y, float radius);
    void DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
    void DeleteParticlesInPolygon(const float* points, int32_t count);  // x1, y1, x2, y2, ...
    void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xspeed,
                            float yspeed, float angularSpeed, int32_t colour, float alpha, float strength,
                            int32_t category);
    void SetParticleGroupCircle(float radius);
    void SetParticleGroupBox(float halfWidth, float halfHeight);
    void SetParticleGroupPolygon();
    void AddParticleGroupPoint(float x, float y);
    int32_t EndParticleGroup();
    int32_t FreeParticleGroupSlot();
    void JoinParticleGroups(int32_t to, int32_t from);
    void DeleteParticleGroup(int32_t group);
    void SetParticleFlags(int32_t index, uint32_t flags);
    void SetParticleCategoryFlags(int32_t category, uint32_t flags);
    void SetParticleGroupFlags(int32_t group, uint32_t flags);
    uint32_t GetParticleGroupFlags(int32_t group) const;
    void WriteParticleData(IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t end) const;
    void GetParticleData(IBuffer* buffer, uint32_t dataFlags) const;
    void GetParticleDataParticle(IBuffer* buffer, uint32_t dataFlags, int32_t index) const;
    void GetParticleGroupData(IBuffer* buffer, uint32_t dataFlags, int32_t group) const;
    int32_t GetParticleGroupCount(int32_t group) const;
    float GetParticleGroupMass(int32_t group) const;
    float GetParticleGroupInertia(int32_t group) const;
    float GetParticleGroupCentreX(int32_t group) const;
    float GetParticleGroupCentreY(int32_t group) const;
    float GetParticleGroupVelX(int32_t group) const;
    float GetParticleGroupVelY(int32_t group) const;
    float GetParticleGroupAngVel(int32_t group) const;
    float GetParticleGroupX(int32_t group) const;
    float GetParticleGroupY(int32_t group) const;
    float GetParticleGroupAngle(int32_t group) const;
    int32_t GetParticleMaxCount() const;
    float GetParticleRadius() const;  // pixels
    float GetParticleDensity() const;
    float GetParticleDamping() const;
    float GetParticleGravityScale() const;
    void SetParticleMaxCount(int32_t count);
    void SetParticleRadius(float radius);  // pixels
    void SetParticleDensity(float density);
    void SetParticleDamping(float damping);
    void SetParticleGravityScale(float scale);

private:
    void Init();
    void FreeParticles();
    ParticleGroup* ParticleGroupAt(int32_t id) const;
    void MoveNonDynamicBodies();
    void StorePreviousPositions();
    void CopyBodiesToInstances();
    void KeepBodiesFinite();
    void DetachRoomBodies();
    bool TakesPart(const CInstance* inst) const;
    int32_t FindCategoryOwner(int32_t objectIndex, int32_t partnerCount) const;
    int32_t AssignCategorySlot(int32_t owner);
};

// The lengths of the library steps one game step runs: they add up to
// 1 / game speed, none longer than 1 / update speed.
std::vector<float> PhysicsWorld_StepLengths(int32_t updateSpeed, int32_t gameSpeed);

// The running room's world, null without one.
CPhysicsWorldClass* Physics_RunningWorld();
// Its pixels-to-metres scale; 1 without a world.
float Physics_RunningScale();
// Fills the instance, room and variable entries the world answers.
void Physics_InstallServices();
