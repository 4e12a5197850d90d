#pragma once
// The world's particle system: liquid and soft-body particles stepped with
// the library world, in metres and radians. Particles live in the world's
// store (one record each, in buffer order); a group's particles stay
// contiguous in it. Each step applies gravity, then pressure, damping and
// viscosity between neighbours found through a uniform grid, keeps the
// particles out of the world's fixtures, and moves rigid groups as one body.
// Destroyed particles keep their index until the next step.

#include <box2d/b2_math.h>

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
class b2World;
struct PhysicsParticle;

// The particle flags this system gives a meaning to (the others pass through).
constexpr uint32_t kParticleZombie = 1u << 1;  // leaves the arrays at the next step
// Group flags likewise.
constexpr uint32_t kParticleGroupRigid = 1u << 1;

// What a new group is made of; the world keeps one pending.
struct ParticleGroupDef {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    uint8_t colour[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    float strength = 1;
    b2Shape* shape = nullptr;  // a circle or a polygon; owned by whoever keeps the definition
    bool destroyAutomatically = true;
    int32_t userData = 0;  // the category
};

struct ParticleGroup {
    int32_t firstIndex = 0;
    int32_t count = 0;
    uint32_t groupFlags = 0;
    float strength = 1;
    int32_t userData = 0;
    bool destroyAutomatically = true;
    bool doomed = false;  // its particles are destroyed; it goes at the next step
    b2Transform transform;  // as made; rigid groups move it
};

class ParticleSolver {
public:
    explicit ParticleSolver(std::vector<PhysicsParticle>& store) : particles_(store) {}
    ~ParticleSolver();
    ParticleSolver(const ParticleSolver&) = delete;
    ParticleSolver& operator=(const ParticleSolver&) = delete;

    int32_t Count() const;

    // The new particle's index; -1 at the maximum count.
    int32_t CreateParticle(const PhysicsParticle& p);
    void DestroyParticle(int32_t index);
    void DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf);

    // Fills the definition's shape on a grid 0.75 of a diameter apart; null
    // (nothing made) without a shape or when the particles would pass the
    // maximum count.
    ParticleGroup* CreateGroup(const ParticleGroupDef& def);
    // Moves b's particles right after a's; b is gone afterwards.
    void JoinGroups(ParticleGroup* a, ParticleGroup* b);
    void DestroyGroup(ParticleGroup* g);

    float ParticleMass() const;
    float GroupMass(const ParticleGroup& g) const;
    float GroupInertia(const ParticleGroup& g) const;
    b2Vec2 GroupCentre(const ParticleGroup& g) const;
    b2Vec2 GroupLinearVelocity(const ParticleGroup& g) const;
    float GroupAngularVelocity(const ParticleGroup& g) const;

    // Settings, as the library keeps them (0 as the maximum: no limit).
    int32_t maxCount = 0;
    float density = 1;
    float damping = 1;
    float gravityScale = 1;
    float Radius() const { return radius_; }
    void SetRadius(float r);  // a radius that is not above 0 is not taken
    void SetMaxCount(int32_t n) { maxCount = n > 0 ? n : 0; }

    // One library step of dt seconds, after the world's own.
    void Step(b2World* world, float dt);

private:
    struct Pair {
        int32_t a, b;
        float w;   // 1 touching at the centres, 0 a diameter apart
        b2Vec2 n;  // from a to b
    };
    struct Motion {
        b2Vec2 centre, velocity;
        float angularVelocity;
    };

    void RemoveDoomed();
    void Regroup();
    void BuildGrid();
    void FindPairs();
    void SolvePairs(float dt);
    void LimitVelocity(float dt);
    void SolveCollisions(b2World* world, float dt);
    void CollideFixture(b2Fixture* fixture, int32_t child, float dt);
    void SolveRigid(float dt);
    Motion GroupMotion(const ParticleGroup& g) const;
    bool Full(int32_t more) const;

    std::vector<PhysicsParticle>& particles_;
    std::vector<ParticleGroup*> groups_;  // in buffer order of their particles
    std::vector<b2Vec2> next_;            // positions at the end of the step
    std::vector<Pair> pairs_;
    std::vector<float> weight_;
    // Uniform grid of cells a diameter wide, found by a hash of the cell.
    std::vector<int32_t> cellX_, cellY_, bucketStart_, bucketEntries_;
    std::vector<uint32_t> hashes_;
    uint32_t bucketMask_ = 0;
    float radius_ = 1;
};

// Whether the points make a polygon the library can set up (3 to 8
// points, 3 of them distinct and not in a line).
bool ParticleSolver_PolygonUsable(const b2Vec2* points, int32_t count);
