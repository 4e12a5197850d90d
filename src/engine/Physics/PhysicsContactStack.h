#pragma once
// The contacts a world's library steps report, gathered per fixture pair
// until the collision events of the game step are raised from them.

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

class b2Contact;
class b2Fixture;
class CPhysicsWorldClass;

// Where a contact's two bodies stood when its manifold was taken, in the
// contact's own order of fixtures: enough to make its world manifold.
struct PhysicsContactPlacement {
    b2Transform transformA, transformB;
    float radiusA, radiusB;
};

// One fixture pair: one manifold per library step it touched in, at most 8.
// A world manifold is made only when a collision event asks for its points:
// most contacts are never asked, and every one is recorded each step.
struct PhysicsContactRecord {
    static constexpr int kMaxManifolds = 8;
    int32_t manifoldCount = 0;
    b2Fixture* fixtureA = nullptr;  // null once the fixture is gone
    b2Fixture* fixtureB = nullptr;
    b2Manifold manifolds[kMaxManifolds];
    PhysicsContactPlacement placements[kMaxManifolds];

    void AddManifold(const b2Manifold& manifold, const PhysicsContactPlacement& placement);
    int32_t PointCount() const;
    // The world manifold of manifold i, as the library made it when the
    // manifold was taken.
    b2WorldManifold WorldManifold(int32_t i) const;
};

// Records pushed and popped at the top; the block grows by 10 records. Each
// pair's record is found through an index, since every contact of every
// library step looks its pair up.
class PhysicsContactStack {
public:
    PhysicsContactStack();
    ~PhysicsContactStack();
    PhysicsContactStack(const PhysicsContactStack&) = delete;
    PhysicsContactStack& operator=(const PhysicsContactStack&) = delete;

    // Appends to the pair's record, or pushes a new one.
    void Add(b2Fixture* a, b2Fixture* b, const b2Manifold& manifold, const PhysicsContactPlacement& placement);
    // Clears the fixture from the records on the stack (not from a popped one).
    void Forget(const b2Fixture* fixture);
    // Pops the top record, null when empty. It stays where it was, valid
    // until the next Add, so its events run without a copy.
    PhysicsContactRecord* Pop();
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    const PhysicsContactRecord& At(int32_t i) const { return records_[i]; }

private:
    // The index: open-addressed slots of record numbers (-1 free) hashed by
    // their fixture pairs, emptied whenever the stack is. A slot counts only
    // while its record is on the stack and still names the pair, so popping
    // and forgetting leave the index alone. The tag (the pair's hash) spares
    // reading the records of most slots that cannot be the one sought.
    struct IndexSlot {
        int32_t record;
        uint32_t tag;
    };
    bool Holds(int32_t record, const b2Fixture* low, const b2Fixture* high) const;
    int32_t Find(const b2Fixture* low, const b2Fixture* high) const;
    void Index(const b2Fixture* low, const b2Fixture* high, int32_t record);
    void ClearIndex();

    // Each library step reports a game step's contacts in much the same
    // order as the one before: the record after the last one added to is
    // tried before the index.
    int32_t next_ = 0;
    std::vector<IndexSlot> index_;
    size_t indexUsed_ = 0;  // slots not free
    PhysicsContactRecord* records_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// Hears the library's contacts: sensors when they begin to overlap, solid
// pairs after each solve.
class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(CPhysicsWorldClass* world) : world_(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    CPhysicsWorldClass* world_;
};

// The library's filter holds 16 bits; a fixture's 32-bit category and mask
// ride in its user data (category low, mask high) and are tested here, with
// the group index as the library tests it.
class CPhysicsContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

uintptr_t PhysicsFilter_Pack(uint32_t category, uint32_t mask);
uint32_t PhysicsFilter_Category(const b2Fixture* fixture);
uint32_t PhysicsFilter_Mask(const b2Fixture* fixture);
