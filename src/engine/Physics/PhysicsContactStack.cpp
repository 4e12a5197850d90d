/*
 * Gathers the manifolds box2d reports during a world's steps into one record per fixture pair and
 * hands the records back from the top. The listener passes contacts to the world; Add then tries
 * the record at next_, then the hash index, and pushes a new record when neither names the pair.
 * Pop and Forget may leave old slots in the index, so Holds compares a slot with its record before
 * it counts. The filter at the end decides which fixtures may touch, from the category and mask
 * packed into their user data.
 */
#include "Physics/PhysicsContactStack.h"

#include <utility>

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Code/Console.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Platform/MemoryManager.h"

namespace {
constexpr int32_t kGrowth = 10;

std::pair<const b2Fixture*, const b2Fixture*> PairOf(const b2Fixture* a, const b2Fixture* b) {
    // Ordered by address, so that a contact reported as (a, b) or (b, a) leads to the same record.
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

uint32_t PairHash(const b2Fixture* low, const b2Fixture* high) {
    const uint64_t h = (reinterpret_cast<uintptr_t>(low) * 0x9E3779B97F4A7C15ull) ^ reinterpret_cast<uintptr_t>(high);
    // The upper half of the product is kept because aligned addresses have zero low bits, which
    // would crowd the index into few slots.
    return uint32_t((h * 0xBF58476D1CE4E5B9ull) >> 32);
}
}  // namespace

void PhysicsContactRecord::AddManifold(const b2Manifold& manifold, const PhysicsContactPlacement& placement) {
    if (manifoldCount >= kMaxManifolds) {
        g_DebugConsole.Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    manifolds[manifoldCount] = manifold;
    placements[manifoldCount] = placement;
    manifoldCount++;
}

b2WorldManifold PhysicsContactRecord::WorldManifold(int32_t i) const {
    const PhysicsContactPlacement& p = placements[i];
    b2WorldManifold world;
    world.Initialize(&manifolds[i], p.transformA, p.radiusA, p.transformB, p.radiusB);
    return world;
}

int32_t PhysicsContactRecord::PointCount() const {
    int32_t n = 0;
    for (int i = 0; i < manifoldCount; i++) n += manifolds[i].pointCount;
    return n;
}

PhysicsContactStack::PhysicsContactStack() {
    // Raw memory on which no constructor runs: Add sets the count and both fixtures itself, and
    // the record must stay a type that can be moved bytewise.
    records_ = static_cast<PhysicsContactRecord*>(MemAlloc(sizeof(PhysicsContactRecord) * kGrowth));
    capacity_ = kGrowth;
}

PhysicsContactStack::~PhysicsContactStack() { MemFree(records_); }

bool PhysicsContactStack::Holds(int32_t record, const b2Fixture* low, const b2Fixture* high) const {
    // The count is tested first, as a slot may outlive its popped record. A forgotten fixture is
    // null here and matches no live pair.
    return record < count_ && PairOf(records_[record].fixtureA, records_[record].fixtureB) == std::make_pair(low, high);
}

int32_t PhysicsContactStack::Find(const b2Fixture* low, const b2Fixture* high) const {
    if (index_.empty()) return -1;
    const uint32_t tag = PairHash(low, high);
    const size_t mask = index_.size() - 1;
    // The size is a power of two, so the mask wraps the probe, and a free slot is always left to
    // end it.
    for (size_t i = tag & mask; index_[i].record != -1; i = (i + 1) & mask)
        if (index_[i].tag == tag && Holds(index_[i].record, low, high)) return index_[i].record;
    return -1;
}

void PhysicsContactStack::Index(const b2Fixture* low, const b2Fixture* high, int32_t record) {
    // With 64 slots the 33rd entry rebuilds. If 32 records are on the stack the table doubles to
    // 128; with 16 or fewer it stays at 64 and just loses its old slots.
    if ((indexUsed_ + 1) * 2 > index_.size()) {
        // Grown (or only rid of slots that no longer count) so that half stays free.
        std::vector<IndexSlot> old;
        old.swap(index_);
        size_t size = old.empty() ? 64 : old.size();
        while (size_t(count_) * 4 > size) size *= 2;
        index_.assign(size, IndexSlot{-1, 0});
        indexUsed_ = 0;
        for (const IndexSlot& slot : old) {
            if (slot.record == -1 || slot.record >= count_) continue;
            const PhysicsContactRecord& r = records_[slot.record];
            if (!r.fixtureA || !r.fixtureB) continue;
            // Read from the record rather than trusted from the slot, since the number may have
            // been popped and reused for another pair.
            const auto [a, b] = PairOf(r.fixtureA, r.fixtureB);
            Index(a, b, slot.record);
        }
    }
    const uint32_t tag = PairHash(low, high);
    const size_t mask = index_.size() - 1;
    size_t i = tag & mask;
    while (index_[i].record != -1) i = (i + 1) & mask;
    index_[i] = IndexSlot{record, tag};
    indexUsed_++;
}

void PhysicsContactStack::ClearIndex() {
    if (indexUsed_ == 0) return;
    for (IndexSlot& slot : index_) slot.record = -1;
    indexUsed_ = 0;
}

void PhysicsContactStack::Add(b2Fixture* a, b2Fixture* b, const b2Manifold& manifold,
                              const PhysicsContactPlacement& placement) {
    const auto [low, high] = PairOf(a, b);
    const int32_t at = next_ < count_ && Holds(next_, low, high) ? next_ : Find(low, high);
    if (at >= 0) {
        records_[at].AddManifold(manifold, placement);
        next_ = at + 1;
        return;
    }
    if (count_ == capacity_) {
        capacity_ += kGrowth;
        records_ = static_cast<PhysicsContactRecord*>(MemRealloc(records_, sizeof(PhysicsContactRecord) * capacity_));
    }
    // Indexed while count_ still leaves the new record out, so that a rebuild cannot read its
    // unset fields through an old slot of the same number.
    Index(low, high, count_);
    PhysicsContactRecord& r = records_[count_++];
    r.manifoldCount = 0;
    r.fixtureA = a;
    r.fixtureB = b;
    r.AddManifold(manifold, placement);
    next_ = count_;
}

void PhysicsContactStack::Forget(const b2Fixture* fixture) {
    for (int32_t i = 0; i < count_; i++) {
        // The record keeps its place with a null fixture, because the index and next_ refer to
        // records by number.
        if (records_[i].fixtureA == fixture) records_[i].fixtureA = nullptr;
        if (records_[i].fixtureB == fixture) records_[i].fixtureB = nullptr;
    }
}

PhysicsContactRecord* PhysicsContactStack::Pop() {
    if (count_ == 0) return nullptr;
    PhysicsContactRecord* top = &records_[--count_];
    if (count_ == 0) ClearIndex();
    return top;
}

// ---- Listener and filter ------------------------------------------------------------------

void CRunnerContactListener::BeginContact(b2Contact* contact) {
    // The library never solves a sensor's contact, so PostSolve would not hear of it. Solid pairs
    // are left to PostSolve, or they would be recorded twice.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world_->AddContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) { world_->AddContact(contact); }

uintptr_t PhysicsFilter_Pack(uint32_t category, uint32_t mask) {
    // Needs a 64-bit uintptr_t. Category 2 and mask 5 pack to 0x0000000500000002.
    return static_cast<uintptr_t>(category) | (static_cast<uintptr_t>(mask) << 32);
}
uint32_t PhysicsFilter_Category(const b2Fixture* f) {
    return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer & 0xFFFFFFFFu);
}
uint32_t PhysicsFilter_Mask(const b2Fixture* f) {
    return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer >> 32);
}

bool CPhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    // A shared group other than 0 settles it alone: positive always collides, negative never.
    // Otherwise both sides must accept: category 1 with mask 2 against category 2 with mask 4
    // fails, because the second refuses the first.
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
    return (PhysicsFilter_Mask(a) & PhysicsFilter_Category(b)) != 0 &&
           (PhysicsFilter_Category(a) & PhysicsFilter_Mask(b)) != 0;
}
