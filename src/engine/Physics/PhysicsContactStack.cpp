#include "Physics/PhysicsContactStack.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Code/Console.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Platform/MemoryManager.h"

namespace {
constexpr int32_t kGrowth = 10;

std::pair<const b2Fixture*, const b2Fixture*> PairOf(const b2Fixture* a, const b2Fixture* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}
}  // namespace

void PhysicsContactRecord::AddManifold(const b2Manifold& manifold, const b2WorldManifold& world) {
    if (manifoldCount >= kMaxManifolds) {
        g_DebugConsole.Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    manifolds[manifoldCount] = manifold;
    worldManifolds[manifoldCount] = world;
    manifoldCount++;
}

int32_t PhysicsContactRecord::PointCount() const {
    int32_t n = 0;
    for (int i = 0; i < manifoldCount; i++) n += manifolds[i].pointCount;
    return n;
}

PhysicsContactStack::PhysicsContactStack() {
    records_ = static_cast<PhysicsContactRecord*>(MemAlloc(sizeof(PhysicsContactRecord) * kGrowth));
    capacity_ = kGrowth;
}

PhysicsContactStack::~PhysicsContactStack() { MemFree(records_); }

void PhysicsContactStack::Add(b2Fixture* a, b2Fixture* b, const b2Manifold& manifold, const b2WorldManifold& world) {
    auto found = index_.find(PairOf(a, b));
    if (found != index_.end()) {
        records_[found->second].AddManifold(manifold, world);
        return;
    }
    if (count_ == capacity_) {
        capacity_ += kGrowth;
        records_ = static_cast<PhysicsContactRecord*>(MemRealloc(records_, sizeof(PhysicsContactRecord) * capacity_));
    }
    index_[PairOf(a, b)] = count_;
    PhysicsContactRecord& r = records_[count_++];
    r.manifoldCount = 0;
    r.fixtureA = a;
    r.fixtureB = b;
    r.AddManifold(manifold, world);
}

void PhysicsContactStack::Forget(const b2Fixture* fixture) {
    for (auto it = index_.begin(); it != index_.end();) {
        if (it->first.first == fixture || it->first.second == fixture) it = index_.erase(it);
        else ++it;
    }
    for (int32_t i = 0; i < count_; i++) {
        if (records_[i].fixtureA == fixture) records_[i].fixtureA = nullptr;
        if (records_[i].fixtureB == fixture) records_[i].fixtureB = nullptr;
    }
}

bool PhysicsContactStack::Pop(PhysicsContactRecord* out) {
    if (count_ == 0) return false;
    *out = records_[--count_];
    if (out->fixtureA && out->fixtureB) index_.erase(PairOf(out->fixtureA, out->fixtureB));
    return true;
}

// ---- Listener and filter ------------------------------------------------------------------

void CRunnerContactListener::BeginContact(b2Contact* contact) {
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world_->AddContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) { world_->AddContact(contact); }

uintptr_t PhysicsFilter_Pack(uint32_t category, uint32_t mask) {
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
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
    return (PhysicsFilter_Mask(a) & PhysicsFilter_Category(b)) != 0 &&
           (PhysicsFilter_Category(a) & PhysicsFilter_Mask(b)) != 0;
}
