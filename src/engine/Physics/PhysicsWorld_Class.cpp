/*
 * Runs a Box2D world in step with the game and carries state between its bodies and the instances
 * that own them. Update moves instances along their paths, steps the library, copies body
 * positions back to the instances, and only then performs the collision events for contacts queued
 * on the way. A body's user data points to its instance and the instance points to its
 * CPhysicsObject, so every lookup starts from the body. The library works in metres and radians
 * with angles opposite in sign to image_angle, while instances use pixels and degrees. Collision
 * filtering rests on 32 slots shared by all bodies of the world, whose bits are packed into each
 * fixture's user data.
 */
#include "Physics/PhysicsWorld_Class.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstdio>

#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Core/ProfileSections.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Physics/ParticleSolver.h"
#include "Physics/PhysicsDebugRender.h"
#include "Physics/PhysicsFixture_Class.h"
#include "Physics/PhysicsJoint.h"
#include "Physics/PhysicsObject.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"

CPhysicsWorldClass* Physics_RunningWorld() { return RunningRoom ? RunningRoom->physics_world : nullptr; }

// Falls back to 1 when no room runs or the room has no physics world, so a caller can multiply or
// divide by it without asking first.
float Physics_RunningScale() {
    const CPhysicsWorldClass* world = Physics_RunningWorld();
    return world ? world->PixelToMetreScale : 1.0f;
}

namespace {

CInstance* InstanceOf(const b2Body* body) {
    return body ? reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

// Goes through the body because a fixture's own user data holds packed filter bits (see
// UpdateFixtureFilters), not an instance pointer.
CInstance* InstanceOf(const b2Fixture* fixture) {
    return fixture ? InstanceOf(const_cast<b2Fixture*>(fixture)->GetBody()) : nullptr;
}

CPhysicsObject* ObjectOf(const CInstance* inst) { return inst ? inst->physics_body : nullptr; }

}  // namespace

// ---- Creation and destruction -------------------------------------------------------------

CPhysicsWorldClass::CPhysicsWorldClass(float scale, int32_t speed) : updateSpeed(speed), PixelToMetreScale(scale) {
    world = new b2World(b2Vec2(0, 10));
    Init();
}

// Takes over the settings and the gravity only: the new world starts without bodies, joints or
// contacts, and Init gives it its own listener, filter and empty slots.
CPhysicsWorldClass::CPhysicsWorldClass(const CPhysicsWorldClass& from)
    : updateSpeed(from.updateSpeed), iterations(from.iterations), PixelToMetreScale(from.PixelToMetreScale) {
    world = new b2World(from.world->GetGravity());
    Init();
}

void CPhysicsWorldClass::Init() {
    paused = false;
    currentRecord = nullptr;
    listener = new CRunnerContactListener(this);
    world->SetContactListener(listener);
    filter = new CPhysicsContactFilter();
    world->SetContactFilter(filter);
    for (CollisionCategorySlot& s : slots) s = CollisionCategorySlot{};
    debugRender = new CPhysicsDebugRender(this);
    world->SetDebugDraw(debugRender);
    particleSystem = new ParticleSolver(particles);
    particleGroupDef = new ParticleGroupDef;
}

// The listener is unhooked before it is deleted because destroying a touching body makes the
// library report the end of its contacts. The filter and the debug renderer are registered with
// the library world, so they are deleted after it.
CPhysicsWorldClass::~CPhysicsWorldClass() {
    FreeParticles();
    world->SetContactListener(nullptr);
    delete listener;
    // Bodies of the running room are taken down one by one through their instances. The other
    // branch cannot use the room's instance lists, so it finds the instances from the body list
    // instead.
    if (RunningRoom && RunningRoom->physics_world == this) {
        DetachRoomBodies();
        DestroyAllJoints();
    } else {
        // Bodies of rooms that are not running go with the library world;
        // their instances must not keep them.
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
            if (CInstance* inst = InstanceOf(b)) {
                delete inst->physics_body;
                inst->physics_body = nullptr;
            }
        }
        PhysicsJoint_ForgetWorld(this);
    }
    delete world;
    delete filter;
    delete debugRender;
}

// Walks the deactivated instances too, since they keep their bodies. An instance whose body lives
// in another world is passed over.
void CPhysicsWorldClass::DetachRoomBodies() {
    for (InstanceList* list : {&RunningRoom->instances, &RunningRoom->deactivated_instances}) {
        for (CInstance* inst = list->head; inst; inst = inst->next) {
            CPhysicsObject* object = inst->physics_body;
            if (!object || object->body->GetWorld() != world) continue;
            object->Destroy();
            delete object;
            inst->physics_body = nullptr;
        }
    }
}

void CPhysicsWorldClass::SetGravity(float x, float y) { world->SetGravity(b2Vec2(x, y)); }

// Fixtures are forgotten before the library frees them, as queued contacts and the record being
// dispatched still point to them. Clearing the body pointer makes a second call return at once.
void CPhysicsWorldClass::DestroyBody(CPhysicsObject* object) {
    if (!object || !object->body) return;
    for (b2Fixture* f = object->body->GetFixtureList(); f; f = f->GetNext()) ForgetFixture(f);
    world->DestroyBody(object->body);
    object->body = nullptr;
}

// ---- Update -------------------------------------------------------------------------------

std::vector<float> PhysicsWorld_StepLengths(int32_t updateSpeed, int32_t gameSpeed) {
    std::vector<float> steps;
    if (gameSpeed <= 0 || updateSpeed <= 0) return steps;
    const float dt = static_cast<float>(1.0 / updateSpeed);
    float r = static_cast<float>(static_cast<double>(updateSpeed) / gameSpeed);
    while (r > 0) {
        steps.push_back(r > 1 ? dt : r * dt);
        r -= 1;
    }
    return steps;
}

void CPhysicsWorldClass::Update(int32_t gameSpeed, bool anyPaths) {
    if (gameSpeed <= 0) return;
    const ProfileScope section(PROFILE_KIND_PHASE, PROFILE_PHASE_PHYSICS_WORLD_UPDATE);
    // Comes before the pause test, so instances go on along their paths while the physics is
    // paused.
    if (anyPaths) MoveNonDynamicBodies();
    if (paused) return;
    // Taken once per game step and not once per library step, so KeepBodiesFinite goes back to the
    // start of the game step whichever library step overflowed.
    StorePreviousPositions();
    for (float dt : PhysicsWorld_StepLengths(updateSpeed, gameSpeed)) {
        world->Step(dt, iterations, iterations);
        KeepBodiesFinite();
        filtersTouched = false;
        particleSystem->Step(world, dt);
    }
    world->ClearForces();
    // Instances get their new places first, so collision events see them where the bodies now are.
    // The events wait until stepping is over because the library does not allow bodies to be made
    // or destroyed during a step.
    CopyBodiesToInstances();
    DispatchCollisionEvents();
}

void CPhysicsWorldClass::MoveNonDynamicBodies() {
    if (!RunningRoom) return;
    for (CInstance* inst = RunningRoom->instances.head, *next; inst; inst = next) {
        // Read before the end of path event, whose code may change the instance list.
        next = inst->next;
        if (inst->path_index < 0) continue;
        if (inst->StepPath()) Event_Perform(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
        // Fetched after the event, which may have given the instance a body or taken it away.
        CPhysicsObject* object = inst->physics_body;
        const b2Vec2 place(inst->x * PixelToMetreScale, inst->y * PixelToMetreScale);
        // A dynamic body is left to the simulation, and CopyBodiesToInstances then overwrites the
        // place its instance got from the path. A place that is not finite is dropped and the body
        // stays where it is.
        if (object && object->body && object->body->GetType() != b2_dynamicBody && place.IsValid())
            object->SetPosition(place.x, place.y);
    }
}

void CPhysicsWorldClass::StorePreviousPositions() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CPhysicsObject* object = ObjectOf(InstanceOf(b));
        if (!object) continue;
        object->previousX = b->GetPosition().x;
        object->previousY = b->GetPosition().y;
    }
}

namespace {

// Checks position, angle and both velocities, since an infinite velocity would spoil the position
// in the next step.
bool FiniteBody(const b2Body* b) {
    const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(b->GetAngle()) && std::isfinite(v.x) &&
           std::isfinite(v.y) && std::isfinite(b->GetAngularVelocity());
}

}  // namespace

// What goes to the library is checked, but its arithmetic can still
// overflow (a force or a gravity too large for a body's mass). A body it
// took past the finite numbers goes back to where it stood before this
// game step, at rest, before the NaN spreads to everything it touches.
void CPhysicsWorldClass::KeepBodiesFinite() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (FiniteBody(b)) continue;
        CInstance* inst = InstanceOf(b);
        CPhysicsObject* object = ObjectOf(inst);
        // The world origin serves when the body has no CPhysicsObject or its stored position is
        // not finite either.
        b2Vec2 back(0, 0);
        if (object && std::isfinite(object->previousX) && std::isfinite(object->previousY))
            back.Set(object->previousX, object->previousY);
        // image_angle still holds the angle from before this game step, because
        // CopyBodiesToInstances has not run yet.
        const float angle = inst ? -inst->image_angle * kPhysicsRadians : 0;
        // Putting a body to sleep makes the library zero its velocities, force and torque. It is
        // woken again so that it goes on being simulated from the restored place.
        b->SetAwake(false);  // no speed, no force
        b->SetAwake(true);
        b->SetTransform(back, std::isfinite(angle) ? angle : 0);
        // The message appears once per object, or a body that overflows in every step would flood
        // the console. A non-null object implies a non-null inst, so inst->id can be read below.
        if (object && !object->keptFinite) {
            object->keptFinite = true;
            const char* name = inst ? Object_GetName(inst->object_index) : nullptr;
            g_OutputConsole.Output("physics: the body of %s (instance %d) went past the finite numbers; it is put back "
                                   "where it stood\n",
                                   name ? name : "", inst->id);
        }
    }
}

// Turns the offset by the body's angle and adds it to the body's place in pixels. At scale 0.1, a
// body at (5, 5) with angle pi/2 and offset (10, 0) has a turned offset of (0, 10), so the
// instance lands at (50, 60) with image_angle -90. CreateFixtureBody does the reverse.
void CPhysicsWorldClass::CopyBodiesToInstances() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = InstanceOf(b);
        CPhysicsObject* object = ObjectOf(inst);
        if (!object) continue;
        const float a = b->GetAngle();
        float ox = object->offsetX, oy = object->offsetY;
        if (ox != 0 || oy != 0) {
            const float c = std::cos(a), s = std::sin(a);
            const float rx = ox * c - oy * s, ry = ox * s + oy * c;
            ox = rx;
            oy = ry;
        }
        inst->x = b->GetPosition().x / PixelToMetreScale + ox;
        inst->y = b->GetPosition().y / PixelToMetreScale + oy;
        inst->SetImageAngle(-a * 180.0f / kPhysicsPi);
        inst->bbox_dirty = true;
        Instance_MarkBoxChanged(inst);
    }
}

// ---- Collision categories -----------------------------------------------------------------

namespace {

// The objects a pair list names opposite the object, in list order.
std::vector<int32_t> PartnersOf(int32_t objectIndex) {
    std::vector<int32_t> partners;
    for (int i = 0; i < CollisionObjectPairs_Count(); i++) {
        const CollisionPair* p = CollisionObjectPairs_Get(i);
        if (p->a == objectIndex && p->b != -1) partners.push_back(p->b);
        else if (p->b == objectIndex && p->a != -1) partners.push_back(p->a);
    }
    return partners;
}

}  // namespace

// Climbs to the furthest ancestor reached while each parent has the same number of partners, so
// that a family shares one slot. If objects 7, 3 and 1 are child, parent and grandparent with 2, 2
// and 5 partners, the owner for 7 is 3. Only the counts are compared.
int32_t CPhysicsWorldClass::FindCategoryOwner(int32_t objectIndex, int32_t partnerCount) const {
    int32_t owner = objectIndex;
    for (;;) {
        const CObjectClass* o = Object_Get(owner);
        if (!o || o->parent_index < 0 || !Object_Get(o->parent_index)) return owner;
        if (static_cast<int32_t>(PartnersOf(o->parent_index).size()) != partnerCount) return owner;
        owner = o->parent_index;
    }
}

int32_t CPhysicsWorldClass::AssignCategorySlot(int32_t owner) {
    // All slots are searched for the owner before a free one is taken, so an owner never holds
    // two.
    for (int i = 0; i < 32; i++)
        if (slots[i].owner == owner) return i;
    for (int i = 0; i < 32; i++) {
        if (slots[i].owner != -1) continue;
        slots[i].owner = owner;
        // Each slot owns one bit of a 32-bit word, which is why there are 32: slot 0 has category
        // 1, slot 5 has 32.
        slots[i].category = 1u << i;
        slots[i].mask = 0;
        return i;
    }
    char message[1024];
    const char* name = Object_GetName(owner);
    snprintf(message, sizeof message,
             "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
             "overheads where possible.",
             name ? name : "");
    Error_ReportRuntime(message, false);
    return -1;
}

// Returns -1 for an object without partners or when the slots have run out; CreateFixtureBody then
// gives the fixture zero bits.
int32_t CPhysicsWorldClass::GetCollisionCategory(int32_t objectIndex) {
    const std::vector<int32_t> partners = PartnersOf(objectIndex);
    if (partners.empty()) return -1;
    const int32_t slot = AssignCategorySlot(FindCategoryOwner(objectIndex, static_cast<int32_t>(partners.size())));
    if (slot < 0) return -1;
    for (int32_t partner : partners) {
        for (CollisionCategorySlot& s : slots) {
            if (s.owner != partner) continue;
            // Both sides are set together, so it does not matter which object got its slot first.
            // With slots 0 and 2, the masks gain 4 and 1. A partner without a slot yet is linked
            // when its own turn comes, and an object paired with itself gets its own bit.
            slots[slot].mask |= s.category;
            s.mask |= slots[slot].category;
        }
    }
    return slot;
}

// A room making its bodies one by one called this for each: touching every
// proxy again each time filled the move buffer with the square of their
// number, and the next step queried the tree for every entry.
void CPhysicsWorldClass::UpdateFixtureFilters() {
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CPhysicsObject* object = ObjectOf(InstanceOf(b));
        if (!object || object->categorySlot < 0) continue;
        const CollisionCategorySlot& s = slots[object->categorySlot];
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            // Written on every call, even when the proxies are left alone, because a new partner
            // may have added bits to the slot's mask since the last one.
            f->GetUserData().pointer = PhysicsFilter_Pack(s.category, s.mask);
            if (!filtersTouched) f->Refilter();  // re-examines its contacts
        }
    }
    // Stays set until Update has run a library step, which empties the move buffer; the next call
    // after that touches the proxies again.
    filtersTouched = true;
}

// ---- Contacts and collision events --------------------------------------------------------

void CPhysicsWorldClass::AddContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const PhysicsContactPlacement placement{a->GetBody()->GetTransform(), b->GetBody()->GetTransform(),
                                            a->GetShape()->m_radius, b->GetShape()->m_radius};
    contacts.Add(a, b, *contact->GetManifold(), placement);
}

void CPhysicsWorldClass::ForgetFixture(const b2Fixture* fixture) {
    contacts.Forget(fixture);
    // The record being dispatched has already been popped, so clearing the queue does not reach it
    // and its pointers are cleared here.
    if (!dispatching) return;
    if (dispatching->fixtureA == fixture) dispatching->fixtureA = nullptr;
    if (dispatching->fixtureB == fixture) dispatching->fixtureB = nullptr;
}

void CPhysicsWorldClass::DispatchCollisionEvents() {
    // Pop gives null once the queue is empty, which also leaves dispatching null when the loop
    // ends.
    while ((dispatching = contacts.Pop())) {
        PhysicsContactRecord& r = *dispatching;
        if (!r.fixtureA || !r.fixtureB) continue;
        CInstance* a = InstanceOf(r.fixtureA);
        CInstance* b = InstanceOf(r.fixtureB);
        // Set only around the two events, so the collision point and normal queries answer nothing
        // at other times.
        currentRecord = &r;
        if (a && b) {
            Event_Perform(a, b, EVENT_COLLISION, b->object_index);
            // The first event may have taken a fixture away (a body
            // destroyed, an instance changing object).
            if (r.fixtureA && r.fixtureB) Event_Perform(b, a, EVENT_COLLISION, a->object_index);
        }
        currentRecord = nullptr;
    }
}

// Also turns false in the middle of an event once either fixture has been destroyed, which keeps
// InstanceOf from following a dead fixture.
bool CPhysicsWorldClass::TakesPart(const CInstance* inst) const {
    if (!currentRecord || !currentRecord->fixtureA || !currentRecord->fixtureB) return false;
    return InstanceOf(currentRecord->fixtureA) == inst || InstanceOf(currentRecord->fixtureB) == inst;
}

int32_t CPhysicsWorldClass::GetCollisionPointCount(const CInstance* inst) const {
    return TakesPart(inst) ? currentRecord->PointCount() : 0;
}

namespace {

// The manifold holding point n of the record, and the point's place in it.
bool LocatePoint(const PhysicsContactRecord& r, int32_t n, int32_t* manifold, int32_t* point) {
    if (n < 0) return false;
    for (int32_t i = 0; i < r.manifoldCount; i++) {
        if (n < r.manifolds[i].pointCount) {
            *manifold = i;
            *point = n;
            return true;
        }
        n -= r.manifolds[i].pointCount;
    }
    return false;
}

}  // namespace

bool CPhysicsWorldClass::GetCollisionPoint(const CInstance* inst, int32_t n, float* x, float* y) const {
    int32_t m, p;
    if (!TakesPart(inst) || !LocatePoint(*currentRecord, n, &m, &p)) return false;
    const b2WorldManifold world = currentRecord->WorldManifold(m);
    *x = world.points[p].x / PixelToMetreScale;
    *y = world.points[p].y / PixelToMetreScale;
    return true;
}

// The normal is a direction and is not scaled to pixels. Both instances get the same one: inst
// only decides whether there is an answer.
bool CPhysicsWorldClass::GetCollisionNormal(const CInstance* inst, int32_t n, float* x, float* y) const {
    int32_t m, p;
    if (!TakesPart(inst) || !LocatePoint(*currentRecord, n, &m, &p)) return false;
    const b2WorldManifold world = currentRecord->WorldManifold(m);
    *x = world.normal.x;
    *y = world.normal.y;
    return true;
}

// ---- Bodies -------------------------------------------------------------------------------

int32_t CPhysicsWorldClass::CreateFixtureBody(CPhysicsFixtureClass* fixture, CInstance* inst, float offsetX,
                                              float offsetY, const PhysicsCaller& caller) {
    if (!fixture->definition.shape) {
        char message[1024];
        const char* name = Object_GetName(inst->object_index);
        snprintf(message, sizeof message, "No fixture shape data present for %s\n", name ? name : "");
        Error_Show(message, true);
        return -1;
    }
    // From here to the slot lookup each refusal returns -1 before any body or fixture is made and
    // before a category slot is taken.
    if (!fixture->WithinLibraryRange(caller, PixelToMetreScale) || !fixture->FinaliseShape(inst)) return -1;

    CPhysicsObject* existing = inst->physics_body;
    b2BodyDef bd;
    // The density decides first: the kinematic flag counts only when the density is not above
    // zero.
    if (fixture->definition.density > 0) bd.type = b2_dynamicBody;
    else if (fixture->kinematic) bd.type = b2_kinematicBody;
    else bd.type = b2_staticBody;
    // A body that already exists keeps its type whatever the new density, and its present fixtures
    // count towards the mass tested below.
    const bool dynamic = existing ? existing->body->GetType() == b2_dynamicBody : bd.type == b2_dynamicBody;
    if (dynamic) {
        PhysicsMassSum mass;
        if (existing) mass.AddBody(*existing->body);
        mass.Add(*fixture->definition.shape, fixture->definition.density);
        if (!mass.Acceptable()) {
            Physics_Refuse(caller, "a fixture of density %g and this size gives a mass the physics library cannot hold",
                           fixture->definition.density);
            return -1;
        }
    }
    // The place is where the body origin must lie for the turned offset to end at the instance. An
    // instance at (50, 60) with image_angle -90, offset (10, 0) and scale 0.1 gives (5, 5).
    const float a = -inst->image_angle * kPhysicsPi / 180.0f;
    float rx = offsetX, ry = offsetY;
    if (offsetX != 0 || offsetY != 0) {
        const float c = std::cos(a), s = std::sin(a);
        rx = offsetX * c - offsetY * s;
        ry = offsetX * s + offsetY * c;
    }
    const b2Vec2 place((inst->x - rx) * PixelToMetreScale, (inst->y - ry) * PixelToMetreScale);
    if (!existing && (!Physics_Check(caller, "image_angle", PHYSICS_NUMBER, inst->image_angle, a) ||
                      !Physics_CheckPoint(caller, "place", PHYSICS_NUMBER, inst->x, inst->y, place)))
        return -1;

    const int32_t slot = GetCollisionCategory(inst->object_index);
    fixture->categoryBits = slot >= 0 ? slots[slot].category : 0;
    fixture->maskBits = slot >= 0 ? slots[slot].mask : 0;
    // Works on a copy, so the packed bits of this instance's object do not end up in the
    // definition, which can be bound again.
    b2FixtureDef def = fixture->definition;
    def.userData.pointer = PhysicsFilter_Pack(fixture->categoryBits, fixture->maskBits);

    // A further fixture joins the body as it stands: the offsets, damping and awake flag of this
    // call are not used.
    if (existing) return existing->AddFixture(existing->body->CreateFixture(&def));

    bd.position = place;
    bd.angle = a;
    bd.linearDamping = fixture->linearDamping;
    bd.angularDamping = fixture->angularDamping;
    bd.allowSleep = true;
    bd.awake = fixture->awake;
    bd.fixedRotation = false;
    bd.bullet = false;
    bd.enabled = true;
    bd.gravityScale = 1;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(inst);
    b2Body* body = world->CreateBody(&bd);
    b2Fixture* made = body->CreateFixture(&def);
    auto* object = new CPhysicsObject(this, body, slot, offsetX, offsetY);
    inst->physics_body = object;
    const int32_t id = object->AddFixture(made);
    // Needed for the bodies made earlier, as taking this slot may have added its bit to the masks
    // of their slots.
    UpdateFixtureFilters();
    return id;
}

// Asks whether inst's body would overlap other's if it stood at x, y (metres) and angle (radians),
// without moving anything. Every fixture pair is tried until one overlaps, and the collision
// categories are not consulted.
bool CPhysicsWorldClass::TestOverlap(CInstance* inst, CInstance* other, float x, float y, float angle) {
    CPhysicsObject* a = ObjectOf(inst);
    CPhysicsObject* b = ObjectOf(other);
    if (!a || !b || !a->body || !b->body) return false;
    b2Transform xf;
    xf.Set(b2Vec2(x, y), angle);
    for (b2Fixture* fa = a->body->GetFixtureList(); fa; fa = fa->GetNext())
        for (b2Fixture* fb = b->body->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xf, b->body->GetTransform())) return true;
    return false;
}
