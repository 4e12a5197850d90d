/*
 * Wraps one library body for an instance: it moves and pushes the body, looks after its fixtures
 * by id, draws it for debugging and serves the phy_ variables. The methods work in metres, with
 * angles in degrees, while the variable functions at the end convert from and to pixels using the
 * running world's scale. Changes of mass are passed on to PhysicsJoint_BodyMassChanged so that
 * springs keep their frequency. Destroy takes the joints down before the body and leaves the
 * object empty, which the variable functions check for.
 */
#include "Physics/PhysicsObject.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_pulley_joint.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Graphics/Graphics_Draw.h"
#include "Object/Instance_Class.h"
#include "Physics/PhysicsJoint.h"
#include "Physics/PhysicsLimits.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Main.h"

CPhysicsObject::CPhysicsObject(CPhysicsWorldClass* world, b2Body* b, int32_t slot, float ox, float oy)
    : owner(world), body(b), offsetX(ox), offsetY(oy), categorySlot(slot) {
    // Starts at the present place, so that the previous position reads sensibly before it is first
    // updated.
    previousX = b->GetPosition().x;
    previousY = b->GetPosition().y;
}

// Gives out an id in every case but files the fixture only when it is null or found on this body.
// For a foreign fixture the id leads nowhere, and the lookups treat it as unknown.
int32_t CPhysicsObject::AddFixture(b2Fixture* fixture) {
    const int32_t id = nextFixtureId++;
    bool onBody = fixture == nullptr;
    // Compares addresses and never looks inside the fixture passed in, so a pointer that has gone
    // stale does no harm here.
    for (b2Fixture* f = body->GetFixtureList(); f && !onBody; f = f->GetNext()) onBody = f == fixture;
    if (onBody) fixtures[id] = fixture;
    return id;
}

// Null both for an unknown id and for one filed with a null fixture; callers handle the two alike.
b2Fixture* CPhysicsObject::Fixture(int32_t id) {
    auto it = fixtures.find(id);
    return it == fixtures.end() ? nullptr : it->second;
}

void CPhysicsObject::Wake() {
    // A body already awake is left alone, so its sleep time goes on counting. Setting it
    // regardless would restart that time on every call.
    if (!body->IsAwake()) body->SetAwake(true);  // also zeroes its sleep time
}

// ---- Placing and moving -------------------------------------------------------------------

void CPhysicsObject::SetPosition(float x, float y) {
    // The library moves position and angle together, so the angle is passed back unchanged. It
    // asserts when a body is moved in the middle of a world step.
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    Wake();
}

void CPhysicsObject::SetRotation(float degrees) {
    body->SetTransform(body->GetPosition(), degrees * kPhysicsRadians);
    Wake();
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
    const bool moving = vx * vx + vy * vy > 0;
    // A static body cannot move, so a speed other than 0 turns it kinematic first, and it stays so
    // even when the speed is later set to 0. A zero speed leaves a static body static.
    if (moving && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody) {
        if (moving) Wake();
        body->SetLinearVelocity(b2Vec2(vx, vy));
    }
    Wake();
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
    // Degrees to radians: 90 degrees a second becomes about 1.571. Unlike a linear speed, a turn
    // does not make a static body kinematic and has no effect on it.
    const float w = degreesPerSecond * kPhysicsRadians;
    if (body->GetType() != b2_staticBody) {
        if (w * w > 0) Wake();
        body->SetAngularVelocity(w);
    }
    Wake();
}

// ---- Forces -------------------------------------------------------------------------------

void CPhysicsObject::ApplyForce(float x, float y, float fx, float fy) {
    // The point is in world metres, and a force away from the centre of mass also turns the body.
    // It acts over the next step, whereas an impulse changes the velocity at once.
    if (body->GetType() == b2_dynamicBody) body->ApplyForce(b2Vec2(fx, fy), b2Vec2(x, y), true);
}

void CPhysicsObject::ApplyImpulse(float x, float y, float ix, float iy) {
    if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(x, y), true);
}

void CPhysicsObject::ApplyLocalForce(float x, float y, float fx, float fy) {
    if (body->GetType() != b2_dynamicBody) return;
    // The force is only rotated with the body, while the point is rotated and moved. On a body
    // turned by 90 degrees a force of (1, 0) becomes (0, 1) in the world, wherever the body is.
    body->ApplyForce(body->GetWorldVector(b2Vec2(fx, fy)), body->GetWorldPoint(b2Vec2(x, y)), true);
}

void CPhysicsObject::ApplyLocalImpulse(float x, float y, float ix, float iy) {
    if (body->GetType() != b2_dynamicBody) return;
    body->ApplyLinearImpulse(body->GetWorldVector(b2Vec2(ix, iy)), body->GetWorldPoint(b2Vec2(x, y)), true);
}

void CPhysicsObject::ApplyTorque(float torque) {
    if (body->GetType() == b2_dynamicBody) body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse) {
    if (body->GetType() == b2_dynamicBody) body->ApplyAngularImpulse(impulse, true);
}

// Overrides the mass that the library worked out from the fixtures. It holds until the library
// next recomputes it, for instance in SetFixtureDensity.
void CPhysicsObject::SetMassProperties(float mass, float centreX, float centreY, float inertia) {
    b2MassData data;
    data.mass = mass;
    data.center.Set(centreX, centreY);
    data.I = inertia;
    // The library takes the inertia about the body origin and fails when it
    // is not above the centre's share (mass x distance squared); such a
    // value leaves the body without rotational inertia instead.
    const float m = mass > 0 ? mass : 1.0f;
    // Mass 2 with its centre at (1, 0) has a share of 2: inertia 3 is kept, and 1.5 becomes 0. A
    // mass of 0 or less counts as 1 in this test because the library replaces it with 1.
    if (inertia > 0 && inertia - m * (centreX * centreX + centreY * centreY) <= 0) data.I = 0;
    body->SetMassData(&data);
    // Has to come after the new mass is in place, as the springs are derived from what the body
    // reports.
    PhysicsJoint_BodyMassChanged(body);
}

// ---- Fixtures by id -----------------------------------------------------------------------

float CPhysicsObject::GetFixtureFriction(int32_t id) {
    // An unknown id reads as 0, which cannot be told from a real value of 0.
    b2Fixture* f = Fixture(id);
    return f ? f->GetFriction() : 0;
}
float CPhysicsObject::GetFixtureDensity(int32_t id) {
    b2Fixture* f = Fixture(id);
    return f ? f->GetDensity() : 0;
}
float CPhysicsObject::GetFixtureRestitution(int32_t id) {
    b2Fixture* f = Fixture(id);
    return f ? f->GetRestitution() : 0;
}
void CPhysicsObject::SetFixtureFriction(int32_t id, float value) {
    // The library mixes friction when a contact begins, so bodies already touching keep the old
    // value until they part. Restitution behaves the same way.
    if (b2Fixture* f = Fixture(id)) f->SetFriction(value);
}
void CPhysicsObject::SetFixtureDensity(int32_t id, float value) {
    b2Fixture* f = Fixture(id);
    if (!f) return;
    f->SetDensity(value);
    // Setting a density does not alter the mass by itself. This sums the fixtures again, which
    // also discards anything given through SetMassProperties.
    body->ResetMassData();
    PhysicsJoint_BodyMassChanged(body);
}
void CPhysicsObject::SetFixtureRestitution(int32_t id, float value) {
    if (b2Fixture* f = Fixture(id)) f->SetRestitution(value);
}

// Tries the density out without setting it. SetFixtureDensity makes no such check, so this is to
// be asked first. Bodies that are not dynamic carry no mass in the library and pass. For an
// unknown id the sum is that of the body as it stands.
bool CPhysicsObject::MassAcceptableWithDensity(int32_t id, float density) {
    if (body->GetType() != b2_dynamicBody) return true;
    PhysicsMassSum mass;
    mass.AddBody(*body, Fixture(id), density);
    return mass.Acceptable();
}

// The same trial for taking a fixture away, to be asked before RemoveFixture, since the library
// recomputes the mass when a fixture goes.
bool CPhysicsObject::MassAcceptableWithout(int32_t id) {
    if (body->GetType() != b2_dynamicBody) return true;
    PhysicsMassSum mass;
    mass.AddBody(*body, nullptr, 0, Fixture(id));
    return mass.Acceptable();
}

bool CPhysicsObject::RemoveFixture(int32_t id) {
    auto it = fixtures.find(id);
    if (it == fixtures.end() || !it->second) return false;
    // The world is told while the pointer is still valid, as DestroyFixture frees the fixture. The
    // table entry goes last because both calls read the pointer from it.
    owner->ForgetFixture(it->second);
    body->DestroyFixture(it->second);
    fixtures.erase(it);
    return true;
}

// ---- Debug drawing ------------------------------------------------------------------------

void CPhysicsObject::DrawDebug(float k) {
    // k is pixels per metre, by which positions in metres are multiplied.
    DrawFixtures(k);
    DrawJoints(k);
}

void CPhysicsObject::DrawFixtures(float k) {
    const b2Vec2 p = body->GetPosition();
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const float r = shape->m_radius;
            Draw_Ellipse((p.x - r) * k, (p.y - r) * k, (p.x + r) * k, (p.y + r) * k, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* poly = static_cast<const b2PolygonShape*>(shape);
            // The remainder closes the outline: in a triangle, i = 2 joins vertex 2 to vertex 0.
            // Vertices are stored in the body's frame and need its transform before drawing.
            for (int i = 0; i < poly->m_count; i++) {
                const b2Vec2 u = b2Mul(xf, poly->m_vertices[i]);
                const b2Vec2 v = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
                Draw_Line(u.x * k, u.y * k, v.x * k, v.y * k);
            }
        }
    }
}

// A joint is listed by both of its bodies, so it is drawn once for each of them that is drawn.
// Wheel, weld, friction and gear joints draw nothing.
void CPhysicsObject::DrawJoints(float k) {
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        const b2Vec2 a = j->GetAnchorA(), b = j->GetAnchorB();
        switch (j->GetType()) {
        case e_revoluteJoint: {
            const float x = a.x * k, y = a.y * k;
            // A cross 4 pixels wide, added after scaling so that its size does not depend on k.
            Draw_Line(x - 2, y - 2, x + 2, y + 2);
            Draw_Line(x - 2, y + 2, x + 2, y - 2);
            break;
        }
        case e_prismaticJoint:
            Draw_Line(a.x * k, a.y * k, body->GetPosition().x * k, body->GetPosition().y * k);
            break;
        // Ropes are drawn here as well, being distance joints in the library.
        case e_distanceJoint:
            Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
            break;
        case e_pulleyJoint: {
            auto* pulley = static_cast<b2PulleyJoint*>(j);
            const b2Vec2 ga = pulley->GetGroundAnchorA(), gb = pulley->GetGroundAnchorB();
            // Each body draws its own side of the rope, and both draw the line between the ground
            // anchors.
            if (j->GetBodyA() == body) Draw_Line(a.x * k, a.y * k, ga.x * k, ga.y * k);
            else Draw_Line(b.x * k, b.y * k, gb.x * k, gb.y * k);
            Draw_Line(ga.x * k, ga.y * k, gb.x * k, gb.y * k);
            break;
        }
        default:
            break;
        }
    }
}

// ---- Destruction --------------------------------------------------------------------------

void CPhysicsObject::Destroy() {
    if (owner && body) {
        // From the head each time: deleting a joint may take a gear with it.
        while (b2JointEdge* e = body->GetJointList()) PhysicsJoint_Destroy(owner, e->joint);
        owner->DestroyBody(this);
    }
    body = nullptr;
    fixtures.clear();
}

// ---- The phy_* variables ------------------------------------------------------------------

namespace {

enum VarNeeds { BODY, BODY_AND_WORLD, WORLD };

// One readable variable. The read function gets the scale s in metres per pixel and the game speed
// g in steps per second, and ignores what it does not use.
struct Reader {
    const char* name;
    VarNeeds needs;
    double (*read)(const b2Body* b, const CPhysicsObject* o, float s, float g);
};

// Pixels per step rather than per second: 6 metres a second at a scale of 0.1 and 60 steps is 60
// pixels a second, so 1. A game speed of 0 would divide by zero and reads as 0.
double SpeedX(const b2Body* b, float s, float g) { return g != 0 ? b->GetLinearVelocity().x / s / g : 0; }
double SpeedY(const b2Body* b, float s, float g) { return g != 0 ? b->GetLinearVelocity().y / s / g : 0; }

// Names stand without their phy_ prefix and are searched in order. An entry that uses the scale or
// speed must be marked BODY_AND_WORLD, or it would be read with no world running.
const Reader kReaders[] = {
    {"rotation", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetAngle() * kPhysicsDegrees; }},
    {"position_x", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float) -> double { return b->GetPosition().x / s; }},
    {"position_y", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float) -> double { return b->GetPosition().y / s; }},
    {"position_xprevious", BODY_AND_WORLD, [](const b2Body*, const CPhysicsObject* o, float s, float) -> double { return o->previousX / s; }},
    {"position_yprevious", BODY_AND_WORLD, [](const b2Body*, const CPhysicsObject* o, float s, float) -> double { return o->previousY / s; }},
    {"angular_velocity", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetAngularVelocity() * kPhysicsDegrees; }},
    {"linear_velocity_x", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float) -> double { return b->GetLinearVelocity().x / s; }},
    {"linear_velocity_y", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float) -> double { return b->GetLinearVelocity().y / s; }},
    {"speed_x", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float g) -> double { return SpeedX(b, s, g); }},
    {"speed_y", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float g) -> double { return SpeedY(b, s, g); }},
    {"speed", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float g) -> double {
         const double x = SpeedX(b, s, g), y = SpeedY(b, s, g);
         // The length of the velocity in pixels per step, so it is never negative.
         return std::sqrt(x * x + y * y);
     }},
    {"linear_damping", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetLinearDamping(); }},
    {"angular_damping", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetAngularDamping(); }},
    {"bullet", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->IsBullet() ? 1 : 0; }},
    {"fixed_rotation", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->IsFixedRotation() ? 1 : 0; }},
    {"active", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->IsEnabled() ? 1 : 0; }},
    {"mass", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetMass(); }},
    // The library's inertia is already about the body origin.
    {"inertia", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetInertia(); }},
    {"com_x", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float) -> double { return b->GetWorldCenter().x / s; }},
    {"com_y", BODY_AND_WORLD, [](const b2Body* b, const CPhysicsObject*, float s, float) -> double { return b->GetWorldCenter().y / s; }},
    {"dynamic", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetType() == b2_dynamicBody ? 1 : 0; }},
    {"kinematic", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->GetType() == b2_kinematicBody ? 1 : 0; }},
    {"sleeping", BODY, [](const b2Body* b, const CPhysicsObject*, float, float) -> double { return b->IsAwake() ? 0 : 1; }},
};

}  // namespace

// Writes to out only when it returns true. False covers an unknown name, an instance without a
// body, a missing world and a collision index that finds nothing.
bool PhysicsObject_GetVariable(CInstance* inst, const char* variable, int32_t index, ScriptValue* out) {
    CPhysicsWorldClass* world = Physics_RunningWorld();
    // The collision variables need only the world.
    const bool count = strcmp(variable, "collision_points") == 0;
    const bool px = strcmp(variable, "collision_x") == 0, py = strcmp(variable, "collision_y") == 0;
    const bool nx = strcmp(variable, "col_normal_x") == 0, ny = strcmp(variable, "col_normal_y") == 0;
    if (count || px || py || nx || ny) {
        if (!world) return false;
        if (count) {
            ScriptValue_SetReal(out, world->GetCollisionPointCount(inst));
            return true;
        }
        float x = 0, y = 0;
        // One call fetches both coordinates, and the name then picks which one is returned. The
        // index chooses the contact.
        const bool found = px || py ? world->GetCollisionPoint(inst, index, &x, &y)
                                    : world->GetCollisionNormal(inst, index, &x, &y);
        if (!found) return false;
        ScriptValue_SetReal(out, px || nx ? x : y);
        return true;
    }
    CPhysicsObject* object = inst ? inst->physics_body : nullptr;
    if (!object || !object->body) return false;
    for (const Reader& r : kReaders) {
        if (strcmp(r.name, variable) != 0) continue;
        if (r.needs == BODY_AND_WORLD && !world) return false;
        const float s = Physics_RunningScale();
        ScriptValue_SetReal(out, r.read(object->body, object, s, static_cast<float>(Room_GameSpeed(0))));
        return true;
    }
    return false;
}

void PhysicsObject_SetVariable(CInstance* inst, const char* variable, double value) {
    CPhysicsObject* object = inst ? inst->physics_body : nullptr;
    if (!object || !object->body) return;
    b2Body* b = object->body;
    const float s = Physics_RunningScale();
    // A real too large for single precision turns into an infinity, which the check below refuses
    // for the variables that hand it on.
    const float v = Physics_Narrow(value);
    const float g = static_cast<float>(Room_GameSpeed(0));
    const std::string name = variable;
    // What the write hands the library, checked before it goes there.
    float library = v;
    // The chain below works out the number in the library's units, so that the check sees what
    // will really be stored. At a scale of 0.1 and 60 steps a second, a speed_x of 5 is checked as
    // 30 metres a second.
    PhysicsValueKind kind = PHYSICS_NUMBER;
    if (name == "position_x" || name == "position_y" || name == "linear_velocity_x" || name == "linear_velocity_y")
        library = v * s;
    else if (name == "speed_x" || name == "speed_y") library = v * s * g;
    else if (name == "rotation" || name == "angular_velocity") library = v * kPhysicsRadians;
    else if (name == "linear_damping" || name == "angular_damping") kind = PHYSICS_NON_NEGATIVE;
    else library = 0;  // the flags take any number
    // The message quotes the script's own number and the full variable name. A damping of -1 is
    // refused here, and the body keeps its old value.
    if (!Physics_Check({("phy_" + name).c_str()}, "value", kind, value, library)) return;
    // Variables with two coordinates are written one at a time, so the other is read back from the
    // body. Names missing from this chain, such as mass or dynamic, are silently ignored. Flags
    // count as on above 0.5. Changing fixed_rotation makes the library recompute the mass from the
    // fixtures, which drops values set by SetMassProperties.
    if (name == "rotation") object->SetRotation(v);
    else if (name == "position_x") object->SetPosition(v * s, b->GetPosition().y);
    else if (name == "position_y") object->SetPosition(b->GetPosition().x, v * s);
    else if (name == "angular_velocity") object->SetAngularVelocity(v);
    else if (name == "linear_velocity_x") object->SetLinearVelocity(v * s, b->GetLinearVelocity().y);
    else if (name == "linear_velocity_y") object->SetLinearVelocity(b->GetLinearVelocity().x, v * s);
    else if (name == "speed_x") object->SetLinearVelocity(v * s * g, b->GetLinearVelocity().y);
    else if (name == "speed_y") object->SetLinearVelocity(b->GetLinearVelocity().x, v * s * g);
    else if (name == "linear_damping") b->SetLinearDamping(v);
    else if (name == "angular_damping") b->SetAngularDamping(v);
    else if (name == "bullet") b->SetBullet(value > 0.5);
    else if (name == "fixed_rotation") b->SetFixedRotation(value > 0.5);
    else if (name == "active") b->SetEnabled(value > 0.5);
}
