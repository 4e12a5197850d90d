/*
 * Script built-ins over the physics world, fixture definitions, bodies and joints. A call usually
 * checks that the room, world, fixture, body or joint it needs is there, then that its numbers are
 * acceptable to the physics library, and only then acts; a failed check reports an error and
 * leaves the state alone. Lengths and points are multiplied by the world's scale on the way in,
 * some of them here and others in the classes called. Fixture definitions are filled in first and
 * then bound to instances, which gives those instances bodies that forces and joints can use.
 * Physics_RegisterFunctions enters the table at the end.
 */
#include "Function/Function_Physics.h"

#include <box2d/b2_body.h>

#include <cstdio>

#include "Code/BuiltinTable.h"
#include "Function/Function_Shorthand.h"
#include "Object/InstanceIterator.h"
#include "Object/Instance_Class.h"
#include "Physics/PhysicsFixture_Class.h"
#include "Physics/PhysicsJoint.h"
#include "Physics/PhysicsLimits.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Main.h"

namespace {

using namespace shorthand;

constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoWorldToBind = "Cannot bind a fixture if no physics world exists for the current room";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kBadPoint =
    "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points";
constexpr const char* kNoJoint = "A joint does not exist";

// Fetched anew at each use and null when there is no running world, so a caller tests it with
// Lacks before using the pointer.
CPhysicsWorldClass* World() { return Physics_RunningWorld(); }

// Reports a missing thing; true when missing, so the built-in returns.
bool Lacks(bool present, const char* message) {
    // The argument is whether the thing is present while the return value is whether it is
    // missing. In a chain such as Lacks(a) || Lacks(b) the first missing thing stops the chain, so
    // one message is shown.
    if (present) return false;
    Error(message);
    return true;
}

// A null pointer counts as not live, so the test can be made on a pointer straight from a lookup.
bool PhysicsLive(const CInstance* inst) { return inst && !inst->destroyed && !inst->deactivated; }

// Each live instance the target names, as the fixture and overlap
// built-ins walk them.
template <typename Fn>
void ForEachTarget(int target, CInstance* self, CInstance* other, Fn fn) {
    CInstanceIterator it;
    // Advance runs after fn has returned, so fn works on the iterator's current instance. A return
    // inside fn ends the work for that instance only and the walk goes on.
    it.Start(target, self, other, false);
    for (CInstance* inst; (inst = it.Current()) != nullptr; it.Advance())
        if (PhysicsLive(inst)) fn(inst);
}

// ---- What the library takes --------------------------------------------------------------

// A real argument times `factor`, as the library is to get it; false, with
// the refusal reported under the built-in's name, when the library does not
// take it.
bool Takes(const char* builtin, const char* what, PhysicsValueKind kind, int argc, ScriptValue* args, int i,
           float factor, float* out) {
    *out = Float(argc, args, i) * factor;
    // The check gets both the argument as the script gave it and the float after scaling. The
    // output is written even when the answer is false, so callers may use it only after true.
    return Physics_Check({builtin}, what, kind, Arg_GetReal(argc, args, i), *out);
}

// The real arguments first..last are finite numbers, as they are given and
// times the world's scale (points and lengths go to the library so).
bool FiniteArgs(const char* builtin, int argc, ScriptValue* args, int first, int last) {
    // Both ends of the range are included, and an empty range, with last below first, passes
    // without a check.
    const float s = Physics_RunningScale();
    for (int i = first; i <= last; i++) {
        char what[32];
        snprintf(what, sizeof what, "argument %d", i);
        float v;
        // Each argument is tested twice, because a number can fit a float and still overflow once
        // scaled: 3e38 is finite, but at a scale of 2 it would be 6e38, beyond the float limit of
        // about 3.4e38.
        if (!Takes(builtin, what, PHYSICS_NUMBER, argc, args, i, 1, &v) ||
            !Takes(builtin, what, PHYSICS_NUMBER, argc, args, i, s, &v))
            return false;
    }
    return true;
}

// ---- World --------------------------------------------------------------------------------

bool RoomAndWorld() { return !Lacks(RunningRoom != nullptr, kNoRoom) && !Lacks(World() != nullptr, kNoWorld); }

BUILTIN(physics_world_create) {
    // Only the room is required, since the world is what this call is going to make.
    if (Lacks(RunningRoom != nullptr, kNoRoom)) return;
    // Pixels and metres pass through the scale both ways.
    float scale;
    if (!Takes("physics_world_create", "scale", PHYSICS_SIZE, argc, args, 0, 1, &scale)) return;
    const int32_t speed = Room_GameSpeed(0);
    // A world that already exists is adjusted and not replaced, so what it contains stays in
    // place. Values converted with the earlier scale are not converted again here.
    if (CPhysicsWorldClass* w = RunningRoom->physics_world) {
        w->PixelToMetreScale = scale;
        w->updateSpeed = speed;
    } else {
        RunningRoom->physics_world = new CPhysicsWorldClass(scale, speed);
    }
}
BUILTIN(physics_world_gravity) {
    // The world is checked first because FiniteArgs also tests the numbers at that world's scale.
    // The gravity itself is passed on unscaled.
    if (RoomAndWorld() && FiniteArgs("physics_world_gravity", argc, args, 0, 1))
        World()->SetGravity(Float(argc, args, 0), Float(argc, args, 1));
}
BUILTIN(physics_world_update_speed) {
    // Replaces the speed that physics_world_create took from the room's game speed; creating the
    // world again would set it back to that.
    if (RoomAndWorld()) World()->updateSpeed = Int(argc, args, 0);
}
BUILTIN(physics_world_update_iterations) {
    if (RoomAndWorld()) World()->iterations = Int(argc, args, 0);
}
BUILTIN(physics_world_draw_debug) {
    if (!Lacks(World() != nullptr, kNoWorld)) World()->DrawDebug(UInt(argc, args, 0));
}
BUILTIN(physics_pause_enable) {
    // The message is written out because it carries the built-in's name, which the shared kNoWorld
    // text does not.
    if (!Lacks(World() != nullptr, "physics_pause_enable() The current room does not have a physics world representation"))
        World()->paused = Bool(argc, args, 0);
}

// ---- Fixture definitions ------------------------------------------------------------------

CPhysicsFixtureClass* FixtureArg(int argc, ScriptValue* args) {
    // Reports the error itself, so callers only skip their work on null and must not report again.
    CPhysicsFixtureClass* f = PhysicsFixture_Find(Int(argc, args, 0));
    if (!f) Error(kNoFixture);
    return f;
}

// The shape built-ins that take lengths need the world's scale as well.
CPhysicsFixtureClass* ScaledFixtureArg(int argc, ScriptValue* args) {
    // The fixture is checked before the world, and a missing fixture ends the checks, so a call
    // wrong in both ways shows one message.
    CPhysicsFixtureClass* f = FixtureArg(argc, args);
    if (f && Lacks(World() != nullptr, kNoWorld)) return nullptr;
    return f;
}

// The script gets the definition's id, which the other fixture built-ins turn back into the
// definition through PhysicsFixture_Find.
BUILTIN(physics_fixture_create) { Real(result, PhysicsFixture_Create()->id); }
BUILTIN(physics_fixture_set_kinematic) {
    // The call can only switch the setting on; it takes no value and no built-in here switches it
    // off again.
    if (auto* f = FixtureArg(argc, args)) f->kinematic = true;
}
BUILTIN(physics_fixture_set_awake) {
    if (auto* f = FixtureArg(argc, args)) f->awake = Bool(argc, args, 1);
}
// A setting of the definition (`field` of it), stored when the library takes it.
template <typename Field>
void SetSetting(const char* builtin, const char* what, PhysicsValueKind kind, int argc, ScriptValue* args, Field field) {
    // The field is returned by reference and assigned only after the value was accepted, so a
    // refused value leaves the previous setting. The factor is 1, as these settings are not
    // lengths.
    CPhysicsFixtureClass* f = FixtureArg(argc, args);
    float v;
    if (f && Takes(builtin, what, kind, argc, args, 1, 1, &v)) field(*f) = v;
}
BUILTIN(physics_fixture_set_density) {
    SetSetting("physics_fixture_set_density", "density", PHYSICS_NON_NEGATIVE, argc, args,
               [](CPhysicsFixtureClass& f) -> float& { return f.definition.density; });
}
BUILTIN(physics_fixture_set_restitution) {
    // Restitution is checked as PHYSICS_NUMBER, while density and friction are held to
    // PHYSICS_NON_NEGATIVE.
    SetSetting("physics_fixture_set_restitution", "restitution", PHYSICS_NUMBER, argc, args,
               [](CPhysicsFixtureClass& f) -> float& { return f.definition.restitution; });
}
BUILTIN(physics_fixture_set_friction) {
    SetSetting("physics_fixture_set_friction", "friction", PHYSICS_NON_NEGATIVE, argc, args,
               [](CPhysicsFixtureClass& f) -> float& { return f.definition.friction; });
}
BUILTIN(physics_fixture_set_collision_group) {
    // The library keeps the group in 16 bits, so larger numbers wrap: 70000 becomes 70000 - 65536
    // = 4464. In Box2D fixtures sharing a positive group always collide, those sharing a negative
    // group never do, and 0 means no group.
    if (auto* f = FixtureArg(argc, args)) f->definition.filter.groupIndex = static_cast<int16_t>(Int(argc, args, 1));
}
BUILTIN(physics_fixture_set_sensor) {
    // In Box2D a sensor notices contacts but does not push other bodies away.
    if (auto* f = FixtureArg(argc, args)) f->definition.isSensor = Bool(argc, args, 1);
}
// Both damping values are stored beside the Box2D fixture definition and not in it, because the
// library keeps damping on the body.
BUILTIN(physics_fixture_set_linear_damping) {
    SetSetting("physics_fixture_set_linear_damping", "damping", PHYSICS_NON_NEGATIVE, argc, args,
               [](CPhysicsFixtureClass& f) -> float& { return f.linearDamping; });
}
BUILTIN(physics_fixture_set_angular_damping) {
    SetSetting("physics_fixture_set_angular_damping", "damping", PHYSICS_NON_NEGATIVE, argc, args,
               [](CPhysicsFixtureClass& f) -> float& { return f.angularDamping; });
}

// Lengths in pixels, as the library gets them in metres: false (reported)
// when one of the arguments first.. is not of the kind.
bool ScaledArgs(const char* builtin, const char* what, PhysicsValueKind kind, int argc, ScriptValue* args, int first,
                int count, float* out) {
    // Stops at the first refused argument, which leaves the rest of out unwritten, so the values
    // count only after true. At a scale of 0.1, an argument of 32 pixels is checked and stored as
    // 3.2 metres.
    for (int i = 0; i < count; i++)
        if (!Takes(builtin, what, kind, argc, args, first + i, Physics_RunningScale(), &out[i])) return false;
    return true;
}
BUILTIN(physics_fixture_set_circle_shape) {
    auto* f = ScaledFixtureArg(argc, args);
    float radius;
    if (f && ScaledArgs("physics_fixture_set_circle_shape", "radius", PHYSICS_SIZE, argc, args, 1, 1, &radius))
        f->SetCircleShape(radius);
}
// The arguments are half sizes, so a box of 32 by 16 pixels is given as 16 and 8.
BUILTIN(physics_fixture_set_box_shape) {
    auto* f = ScaledFixtureArg(argc, args);
    float half[2];
    if (f && ScaledArgs("physics_fixture_set_box_shape", "half size", PHYSICS_COORDINATE, argc, args, 1, 2, half))
        f->SetBoxShape(half[0], half[1]);
}
// The four numbers are the two end points in the order x1, y1, x2, y2, and all must be accepted
// before the shape is changed.
BUILTIN(physics_fixture_set_edge_shape) {
    auto* f = ScaledFixtureArg(argc, args);
    float p[4];
    if (f && ScaledArgs("physics_fixture_set_edge_shape", "coordinate", PHYSICS_COORDINATE, argc, args, 1, 4, p))
        f->SetEdgeShape(p[0], p[1], p[2], p[3]);
}
// No lengths are passed here, so no world is needed. The points follow through
// physics_fixture_add_point, which does need the world's scale.
BUILTIN(physics_fixture_set_polygon_shape) {
    if (auto* f = FixtureArg(argc, args)) f->SetPolygonShape();
}
BUILTIN(physics_fixture_set_chain_shape) {
    if (auto* f = FixtureArg(argc, args)) f->SetChainShape(Bool(argc, args, 1));
}
BUILTIN(physics_fixture_add_point) {
    auto* f = ScaledFixtureArg(argc, args);
    float p[2];
    if (!f || !ScaledArgs("physics_fixture_add_point", "coordinate", PHYSICS_COORDINATE, argc, args, 1, 2, p)) return;
    // The numbers were already accepted, so a false from AddPoint means that the point does not
    // suit the fixture's shape.
    if (!f->AddPoint(p[0], p[1])) Error(kBadPoint);
}

void Bind(ScriptValue* result, CInstance* self, CInstance* other, int fixtureId, int target, float ox, float oy) {
    // This answer stands for both failures below and for a target that matches no live instance.
    Real(result, -1);
    CPhysicsFixtureClass* f = PhysicsFixture_Find(fixtureId);
    if (Lacks(f != nullptr, kNoFixture)) return;
    if (Lacks(RunningRoom && World(), kNoWorldToBind)) return;
    int32_t last = -1;
    // The one definition is used for every live instance the target names, but the script gets
    // only the last id: if three instances give 4, 5 and 6, the result is 6. The offsets go on
    // without being scaled here.
    ForEachTarget(target, self, other, [&](CInstance* inst) { last = World()->CreateFixtureBody(f, inst, ox, oy); });
    Real(result, last);
}
// The same as the extended form with both offsets at 0.
BUILTIN(physics_fixture_bind) { Bind(result, self, other, Int(argc, args, 0), Int(argc, args, 1), 0, 0); }
BUILTIN(physics_fixture_bind_ext) {
    Bind(result, self, other, Int(argc, args, 0), Int(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(physics_fixture_delete) { PhysicsFixture_Delete(Int(argc, args, 0)); }

// ---- Bodies of the calling instance -------------------------------------------------------

CPhysicsObject* Body(CInstance* self) {
    // A call without a calling instance is reported in the same way as an instance that has no
    // body.
    CPhysicsObject* o = self ? self->physics_body : nullptr;
    if (!o) Error(kNoBody);
    return o;
}
// The body, and then the world.
CPhysicsObject* BodyInWorld(CInstance* self) {
    // For built-ins that also need the world or its scale. A missing body is reported first and
    // the world is then not looked at.
    CPhysicsObject* o = Body(self);
    if (o && Lacks(World() != nullptr, kNoWorld)) return nullptr;
    return o;
}

using PointVector = void (CPhysicsObject::*)(float, float, float, float);
// The first two arguments are a point and are scaled; the last two are the force or impulse and go
// through unchanged. At a scale of 0.1, the arguments 320, 200, 5, 0 apply (5, 0) at (32, 20). The
// method pointer selects force or impulse, and the plain or local form.
void ApplyAt(const char* builtin, CInstance* self, int argc, ScriptValue* args, PointVector apply) {
    CPhysicsObject* o = BodyInWorld(self);
    if (!o || !FiniteArgs(builtin, argc, args, 0, 3)) return;
    const float s = Physics_RunningScale();
    (o->*apply)(Float(argc, args, 0) * s, Float(argc, args, 1) * s, Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(physics_apply_force) { ApplyAt("physics_apply_force", self, argc, args, &CPhysicsObject::ApplyForce); }
BUILTIN(physics_apply_impulse) { ApplyAt("physics_apply_impulse", self, argc, args, &CPhysicsObject::ApplyImpulse); }
BUILTIN(physics_apply_local_force) {
    ApplyAt("physics_apply_local_force", self, argc, args, &CPhysicsObject::ApplyLocalForce);
}
BUILTIN(physics_apply_local_impulse) {
    ApplyAt("physics_apply_local_impulse", self, argc, args, &CPhysicsObject::ApplyLocalImpulse);
}
BUILTIN(physics_apply_torque) {
    CPhysicsObject* o = Body(self);
    if (o && FiniteArgs("physics_apply_torque", argc, args, 0, 0)) o->ApplyTorque(Float(argc, args, 0));
}
BUILTIN(physics_apply_angular_impulse) {
    CPhysicsObject* o = BodyInWorld(self);
    if (o && FiniteArgs("physics_apply_angular_impulse", argc, args, 0, 0)) o->ApplyAngularImpulse(Float(argc, args, 0));
}
BUILTIN(physics_mass_properties) {
    CPhysicsObject* o = BodyInWorld(self);
    if (!o || !FiniteArgs("physics_mass_properties", argc, args, 0, 3)) return;
    const float s = Physics_RunningScale();
    // Only the two middle arguments are lengths and get scaled; the first and last are passed as
    // given.
    o->SetMassProperties(Float(argc, args, 0), Float(argc, args, 1) * s, Float(argc, args, 2) * s, Float(argc, args, 3));
}
BUILTIN(physics_draw_debug) {
    if (Lacks(World() != nullptr, kNoWorld)) return;
    // Drawing goes back from metres to pixels, so the inverse scale is used: at 0.1 one metre
    // covers 10 pixels. An instance without a body draws nothing and no error is reported.
    if (self && self->physics_body) self->physics_body->DrawDebug(1.0f / Physics_RunningScale());
}
BUILTIN(physics_test_overlap) {
    Real(result, 0);
    // After this line self is known to be non-null, because BodyInWorld returns null without an
    // instance; the use of self->id below depends on it.
    if (!BodyInWorld(self) || !FiniteArgs("physics_test_overlap", argc, args, 0, 2)) return;
    const float s = Physics_RunningScale();
    const float x = Float(argc, args, 0) * s, y = Float(argc, args, 1) * s;
    const float angle = Float(argc, args, 2) * kPhysicsRadians;
    int target = Int(argc, args, 3);
    // A target of -1 means the calling instance and is replaced by its own id before the walk
    // begins.
    if (target == -1) target = self->id;
    bool hit = false;
    ForEachTarget(target, self, other, [&](CInstance* inst) {
        // The walk cannot be left early, so once something is hit the remaining instances are
        // passed over without a test.
        if (!hit) hit = World()->TestOverlap(self, inst, x, y, angle);
    });
    Real(result, hit ? 1 : 0);
}
BUILTIN(physics_remove_fixture) {
    // Stays at -1 when the world is missing or none of the targeted instances has a body.
    Real(result, -1);
    if (Lacks(World() != nullptr, kNoWorldToBind)) return;
    const int32_t id = Int(argc, args, 1);
    ForEachTarget(Int(argc, args, 0), self, other, [&](CInstance* inst) {
        CPhysicsObject* o = inst->physics_body;
        if (!o) return;
        // Taking a fixture away changes the body's mass, so the result is tested before anything
        // is removed. After a refusal the body keeps the fixture and the walk goes on to the next
        // instance.
        if (!o->MassAcceptableWithout(id)) {
            Physics_Refuse({"physics_remove_fixture"}, "without its fixture %d the body's mass is one the physics "
                           "library cannot hold; the fixture stays", id);
            Real(result, 0);
            return;
        }
        // Each instance with a body overwrites the result, so the last one decides: if the first
        // gives 1 and the second 0, the script gets 0.
        Real(result, o->RemoveFixture(id) ? 1 : 0);
    });
}

using FixtureGetter = float (CPhysicsObject::*)(int32_t);
using FixtureSetter = void (CPhysicsObject::*)(int32_t, float);
void GetFixtureValue(ScriptValue* result, CInstance* self, int argc, ScriptValue* args, FixtureGetter get) {
    // Reading without a body reports the error and answers -1.
    Real(result, -1);
    if (CPhysicsObject* o = Body(self)) Real(result, (o->*get)(Int(argc, args, 0)));
}
void SetFixtureValue(const char* builtin, const char* what, PhysicsValueKind kind, ScriptValue* result,
                     CInstance* self, int argc, ScriptValue* args, FixtureSetter set) {
    // The setters answer 0 whether or not the value was stored, so a script learns of a refusal
    // only through the reported error.
    Real(result, 0);
    CPhysicsObject* o = Body(self);
    float v;
    if (o && Takes(builtin, what, kind, argc, args, 1, 1, &v)) (o->*set)(Int(argc, args, 0), v);
}
BUILTIN(physics_get_friction) { GetFixtureValue(result, self, argc, args, &CPhysicsObject::GetFixtureFriction); }
BUILTIN(physics_get_density) { GetFixtureValue(result, self, argc, args, &CPhysicsObject::GetFixtureDensity); }
BUILTIN(physics_get_restitution) { GetFixtureValue(result, self, argc, args, &CPhysicsObject::GetFixtureRestitution); }
BUILTIN(physics_set_friction) {
    SetFixtureValue("physics_set_friction", "friction", PHYSICS_NON_NEGATIVE, result, self, argc, args,
                    &CPhysicsObject::SetFixtureFriction);
}
// Written out and not passed through SetFixtureValue because a density needs a second test: a
// value that is acceptable alone may still give the whole body a mass that is not.
BUILTIN(physics_set_density) {
    Real(result, 0);
    CPhysicsObject* o = Body(self);
    float v;
    if (!o || !Takes("physics_set_density", "density", PHYSICS_NON_NEGATIVE, argc, args, 1, 1, &v)) return;
    if (!o->MassAcceptableWithDensity(Int(argc, args, 0), v)) {
        Physics_Refuse({"physics_set_density"}, "the density %g gives the body a mass the physics library cannot hold", v);
        return;
    }
    o->SetFixtureDensity(Int(argc, args, 0), v);
}
BUILTIN(physics_set_restitution) {
    SetFixtureValue("physics_set_restitution", "restitution", PHYSICS_NUMBER, result, self, argc, args,
                    &CPhysicsObject::SetFixtureRestitution);
}

// ---- Joints -------------------------------------------------------------------------------

// -1 the calling instance, -2 the other, an object index its first
// instance, 100000 and above an instance id.
CInstance* JointInstance(int target, CInstance* self, CInstance* other) {
    // The two special targets are returned as they are, even when null, so the caller has to test
    // the result.
    if (target == -1) return self;
    if (target == -2) return other;
    CInstanceIterator it;
    it.Start(target, self, other, false);
    // Only destroyed instances are passed over, whereas PhysicsLive also rejects deactivated ones.
    // The first match is taken because a joint needs exactly one instance on each side.
    for (CInstance* inst; (inst = it.Current()) != nullptr; it.Advance())
        if (!inst->destroyed) return inst;
    return nullptr;
}

// The checks every builder makes, in order; true with both bodies.
bool JointBodies(const char* name, CInstance* self, CInstance* other, int argc, ScriptValue* args,
                 CPhysicsObject** a, CPhysicsObject** b) {
    char message[256];
    CInstance* ia = JointInstance(Int(argc, args, 0), self, other);
    if (!ia) {
        snprintf(message, sizeof message, "Unable to find instance: %d", Int(argc, args, 0));
        Error(message);
        return false;
    }
    CInstance* ib = JointInstance(Int(argc, args, 1), self, other);
    if (!ib) {
        snprintf(message, sizeof message, "Unable to find instance: %d", Int(argc, args, 1));
        Error(message);
        return false;
    }
    // Both instances exist but at least one has no body. If there is no world either, that is the
    // more useful message, as it explains why bodies are missing.
    if (!ia->physics_body || !ib->physics_body) {
        if (World()) {
            snprintf(message, sizeof message, "%s: An instance does not have an associated physics representation", name);
            Error(message);
        } else {
            Error(kNoWorld);
        }
        return false;
    }
    *a = ia->physics_body;
    *b = ib->physics_body;
    // The two outputs are written only on this path, so a builder must return on false before it
    // uses them.
    return true;
}

// Every real argument after the two instances is a finite number.
#define JOINT_BUILDER(builtin, label, call)                                          \
    BUILTIN(builtin) {                                                               \
        Real(result, -1);                                                            \
        CPhysicsObject *a, *b;                                                       \
        if (!JointBodies(label, self, other, argc, args, &a, &b)) return;           \
        if (Lacks(World() != nullptr, kNoWorld)) return;                             \
        if (!FiniteArgs(#builtin, argc, args, 2, argc - 1)) return;                  \
        auto F = [&](int i) { return Float(argc, args, i); };                        \
        auto B = [&](int i) { return Bool(argc, args, i); };                         \
        (void)F;                                                                     \
        (void)B;                                                                     \
        Real(result, World()->call);                                                 \
    }

// In these builders the third macro argument is a method call made on World(), and it can use a, b
// and the readers F and B. Arguments 0 and 1 are the instances, so the rest start at 2; the
// distance joint reads 2 to 6, which agrees with the count of 7 in kRows. A change to a call's
// argument list needs its row changed too. The result stays -1 when a check fails.
JOINT_BUILDER(physics_joint_distance_create, "physics_joint_distance_create",
              CreateDistanceJoint(a, b, F(2), F(3), F(4), F(5), B(6)))
JOINT_BUILDER(physics_joint_rope_create, "physics_rope_distance_create",
              CreateRopeJoint(a, b, F(2), F(3), F(4), F(5), F(6), B(7)))
JOINT_BUILDER(physics_joint_revolute_create, "physics_joint_revolute_create",
              CreateRevoluteJoint(a, b, F(2), F(3), F(4), F(5), B(6), F(7), F(8), B(9), B(10)))
JOINT_BUILDER(physics_joint_prismatic_create, "physics_joint_prismatic_create",
              CreatePrismaticJoint(a, b, F(2), F(3), F(4), F(5), F(6), F(7), B(8), F(9), F(10), B(11), B(12)))
JOINT_BUILDER(physics_joint_pulley_create, "physics_joint_pulley_create",
              CreatePulleyJoint(a, b, F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), B(11)))
JOINT_BUILDER(physics_joint_wheel_create, "physics_joint_wheel_create",
              CreateWheelJoint(a, b, F(2), F(3), F(4), F(5), B(6), F(7), F(8), F(9), F(10), B(11)))
JOINT_BUILDER(physics_joint_weld_create, "physics_joint_weld_create",
              CreateWeldJoint(a, b, F(2), F(3), F(4), F(5), F(6), B(7)))
JOINT_BUILDER(physics_joint_friction_create, "physics_joint_friction_create",
              CreateFrictionJoint(a, b, F(2), F(3), F(4), F(5), B(6)))

BUILTIN(physics_joint_gear_create) {
    Real(result, -1);
    CPhysicsObject *a, *b;
    if (!JointBodies("physics_joint_gear_create", self, other, argc, args, &a, &b)) return;
    // Arguments 2 and 3 are ids of existing joints and not reals, which is why this builder is
    // written out. Both joints must be found before the gear is made, and only argument 4 goes
    // through the number check.
    const int32_t j1 = Int(argc, args, 2), j2 = Int(argc, args, 3);
    if (Lacks(PhysicsJoint_Find(j1) && PhysicsJoint_Find(j2), kNoJoint)) return;
    if (Lacks(World() != nullptr, kNoWorld) || !FiniteArgs("physics_joint_gear_create", argc, args, 4, 4)) return;
    Real(result, World()->CreateGearJoint(a, b, j1, j2, Float(argc, args, 4)));
}

CPhysicsJoint* JointArg(int argc, ScriptValue* args) {
    CPhysicsJoint* j = PhysicsJoint_Find(Int(argc, args, 0));
    // Reports the unknown id itself, so the joint built-ins simply do nothing on null.
    if (!j) Error(kNoJoint);
    return j;
}
BUILTIN(physics_joint_enable_motor) {
    if (CPhysicsJoint* j = JointArg(argc, args)) j->EnableMotor(Bool(argc, args, 1));
}
BUILTIN(physics_joint_get_value) {
    // For an unknown joint the result is left as it was on entry.
    if (CPhysicsJoint* j = JointArg(argc, args)) Real(result, j->GetValue(Int(argc, args, 1)));
}
BUILTIN(physics_joint_set_value) {
    CPhysicsJoint* j = JointArg(argc, args);
    // The new value is checked before SetValue but not scaled here. The middle argument selects
    // which value is set, in the same position as for physics_joint_get_value.
    if (j && FiniteArgs("physics_joint_set_value", argc, args, 2, 2)) j->SetValue(Int(argc, args, 1), Float(argc, args, 2));
}
BUILTIN(physics_joint_delete) {
    // The joint is destroyed through the world, so the world is what gets checked; the id is
    // passed on as given.
    if (!Lacks(World() != nullptr, kNoWorld)) World()->DestroyJoint(Int(argc, args, 0));
}

// The flag is kept per row and not per table, because one row differs from the others.
struct Row {
    const char* name;
    BuiltinFunction function;
    int argc;
    uint8_t flag;
};

// The script name is made from the function's own name, so the two cannot drift apart. The flag is
// fixed at 1; the friction joint has 0 and is therefore written out in full.
#define ROW(name, argc) {#name, name, argc, 1}
// The rows are registered from top to bottom. Each count covers the built-in's full argument list,
// including the fixture, target or joint that comes first.
const Row kRows[] = {
    ROW(physics_world_create, 1),
    ROW(physics_world_gravity, 2),
    ROW(physics_world_update_speed, 1),
    ROW(physics_world_update_iterations, 1),
    ROW(physics_world_draw_debug, 1),
    ROW(physics_pause_enable, 1),
    ROW(physics_fixture_create, 0),
    ROW(physics_fixture_set_kinematic, 1),
    ROW(physics_fixture_set_awake, 2),
    ROW(physics_fixture_set_density, 2),
    ROW(physics_fixture_set_restitution, 2),
    ROW(physics_fixture_set_friction, 2),
    ROW(physics_fixture_set_collision_group, 2),
    ROW(physics_fixture_set_sensor, 2),
    ROW(physics_fixture_set_linear_damping, 2),
    ROW(physics_fixture_set_angular_damping, 2),
    ROW(physics_fixture_set_circle_shape, 2),
    ROW(physics_fixture_set_box_shape, 3),
    ROW(physics_fixture_set_edge_shape, 5),
    ROW(physics_fixture_set_polygon_shape, 1),
    ROW(physics_fixture_set_chain_shape, 2),
    ROW(physics_fixture_add_point, 3),
    ROW(physics_fixture_bind, 2),
    ROW(physics_fixture_bind_ext, 4),
    ROW(physics_fixture_delete, 1),
    ROW(physics_apply_force, 4),
    ROW(physics_apply_impulse, 4),
    ROW(physics_apply_angular_impulse, 1),
    ROW(physics_apply_local_force, 4),
    ROW(physics_apply_local_impulse, 4),
    ROW(physics_apply_torque, 1),
    ROW(physics_mass_properties, 4),
    ROW(physics_draw_debug, 0),
    ROW(physics_test_overlap, 4),
    ROW(physics_remove_fixture, 2),
    ROW(physics_get_friction, 1),
    ROW(physics_get_density, 1),
    ROW(physics_get_restitution, 1),
    ROW(physics_set_friction, 2),
    ROW(physics_set_density, 2),
    ROW(physics_set_restitution, 2),
    ROW(physics_joint_distance_create, 7),
    ROW(physics_joint_rope_create, 8),
    ROW(physics_joint_revolute_create, 11),
    ROW(physics_joint_prismatic_create, 13),
    ROW(physics_joint_pulley_create, 12),
    ROW(physics_joint_wheel_create, 12),
    ROW(physics_joint_gear_create, 5),
    ROW(physics_joint_weld_create, 8),
    {"physics_joint_friction_create", physics_joint_friction_create, 7, 0},
    ROW(physics_joint_enable_motor, 2),
    ROW(physics_joint_get_value, 2),
    ROW(physics_joint_set_value, 3),
    ROW(physics_joint_delete, 1),
};
#undef ROW

}  // namespace

void Physics_RegisterFunctions() {
    // The particle built-ins follow after the whole table, so a row added above also moves their
    // places.
    for (const Row& r : kRows) Builtin_Register(r.name, r.function, r.argc, r.flag);
    PhysicsParticle_RegisterFunctions();
}
