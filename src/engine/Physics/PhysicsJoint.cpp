/*
 * Builds joints between bodies and keeps a record of each under the number scripts use. The Create
 * functions wake both bodies, fill a library definition and hand it to PhysicsJoint_Register,
 * which makes the joint and files its record in g_Joints. After that a joint is reached by id, and
 * the record's kind decides which library type its pointer is cast to. Removal has to go through
 * PhysicsJoint_Delete or PhysicsJoint_Destroy, since a joint destroyed straight in the library
 * would leave a record pointing at freed memory. Springs are kept as frequency and ratio and
 * derived again whenever a mass changes.
 */
#include "Physics/PhysicsJoint.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_friction_joint.h>
#include <box2d/b2_gear_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_pulley_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Code/ErrorReport.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsWorld_Class.h"

namespace {

// The table owns its records, while the joints they point at belong to their library world. Its
// entries are never null, as only joints that were really made are filed.
std::map<int32_t, CPhysicsJoint*> g_Joints;
// The last id given out. It is raised before use, so the first joint gets 1, and a refused joint
// uses up no number.
int32_t g_JointCounter = 0;

// A distance joint is rigid at its length without a spring, and a spring
// without limits with one; a rope only limits the length from above.
void SetDistanceLimits(b2DistanceJoint* d, bool spring) {
    const float length = d->GetLength();
    // The library clamps the minimum to the maximum and keeps the maximum at or above the minimum,
    // so the minimum is dropped first. Going from 5 to 2 without this step, the maximum would stay
    // at 5; raising the minimum first when going from 2 to 5 would leave it at 2.
    d->SetMinLength(0);
    d->SetMaxLength(spring ? b2_maxFloat : length);
    d->SetMinLength(spring ? 0 : length);
}

// The library skips sleeping bodies when it solves, so a changed joint between two of them would
// show no effect until something else woke them.
void WakeBoth(b2Joint* j) {
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

}  // namespace

// ---- The table ----------------------------------------------------------------------------

CPhysicsJoint* PhysicsJoint_Register(CPhysicsWorldClass* world, const b2JointDef& def, PhysicsJointKind kind) {
    // Tested before the call because the library asserts on two equal bodies rather than returning
    // an error.
    if (def.bodyA == def.bodyB) {
        Error_ReportRuntime("A physics joint cannot join a body to itself", false);
        return nullptr;
    }
    b2Joint* j = world->world->CreateJoint(&def);
    if (!j) return nullptr;
    // The cast of the joint everywhere else relies on kind matching the type of the definition
    // passed in here.
    auto* record = new CPhysicsJoint{world, j, ++g_JointCounter, kind};
    g_Joints[record->id] = record;
    return record;
}

// Null for an id that was never given out or whose joint is gone, so a script may hold on to an
// old id.
CPhysicsJoint* PhysicsJoint_Find(int32_t id) {
    auto it = g_Joints.find(id);
    return it == g_Joints.end() ? nullptr : it->second;
}

// Removes the record and the joint together, and false means the id was unknown. A null world
// stands for the record's own. Pointers to the record are dead afterwards, and so may be those to
// gears.
bool PhysicsJoint_Delete(CPhysicsWorldClass* world, int32_t id) {
    auto it = g_Joints.find(id);
    if (it == g_Joints.end() || !it->second) return false;
    CPhysicsJoint* record = it->second;
    // Taken out before the gear loop, which erases entries of the same map while it walks it.
    g_Joints.erase(it);
    // A joint built on this one goes with it in the library; its record too.
    if (record->kind == PJ_REVOLUTE || record->kind == PJ_PRISMATIC) {
        // A gear keeps pointers to the two joints it couples, so it has to be destroyed before
        // either of them. Only revolute and prismatic joints can carry gears, which is why other
        // kinds skip this search.
        for (auto g = g_Joints.begin(); g != g_Joints.end();) {
            auto* gear = g->second->kind == PJ_GEAR ? static_cast<b2GearJoint*>(g->second->joint) : nullptr;
            if (gear && (gear->GetJoint1() == record->joint || gear->GetJoint2() == record->joint)) {
                record->world->world->DestroyJoint(gear);
                delete g->second;
                // Erasing gives back the next entry, so the loop advances here without touching
                // the removed one.
                g = g_Joints.erase(g);
            } else {
                ++g;
            }
        }
    }
    (world ? world : record->world)->world->DestroyJoint(record->joint);
    delete record;
    return true;
}

// Walks the whole table, as it is ordered by id and not by joint. Null means that the joint was
// made without a record.
CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint) {
    for (auto& entry : g_Joints)
        if (entry.second->joint == joint) return entry.second;
    return nullptr;
}

// Takes the route through the table when there is a record, so that the record and dependent gears
// go too; a joint without one is simply handed to the library.
void PhysicsJoint_Destroy(CPhysicsWorldClass* world, b2Joint* joint) {
    if (CPhysicsJoint* record = PhysicsJoint_FindByLibraryJoint(joint)) PhysicsJoint_Delete(world, record->id);
    else world->world->DestroyJoint(joint);
}

// Stiffness and damping contain the masses of both bodies, so a new mass would change how a spring
// swings if they were left alone. Joints of kinds without a spring pass through ApplySpring
// unchanged.
void PhysicsJoint_BodyMassChanged(b2Body* body) {
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
        if (CPhysicsJoint* record = PhysicsJoint_FindByLibraryJoint(e->joint)) record->ApplySpring();
}

// Leaves the library joints alone and frees just the records, because the joints are freed along
// with their world. Records of other worlds stay.
void PhysicsJoint_ForgetWorld(const CPhysicsWorldClass* world) {
    for (auto it = g_Joints.begin(); it != g_Joints.end();) {
        if (it->second->world == world) {
            delete it->second;
            it = g_Joints.erase(it);
        } else {
            ++it;
        }
    }
}

// Like PhysicsJoint_ForgetWorld this touches no library joint, but it covers all worlds. Without
// restartIds the numbering goes on, so old ids are not given out again.
void PhysicsJoint_FreeAll(bool restartIds) {
    for (auto& entry : g_Joints) delete entry.second;
    g_Joints.clear();
    if (restartIds) g_JointCounter = 0;
}

void CPhysicsWorldClass::DestroyAllJoints() {
    // From the head each time: deleting a joint may take a gear with it.
    while (b2Joint* j = world->GetJointList()) PhysicsJoint_Destroy(this, j);
}

bool CPhysicsWorldClass::DestroyJoint(int32_t id) { return PhysicsJoint_Delete(this, id); }

// ---- Builders -----------------------------------------------------------------------------

namespace {

// Positions in pixels to the library's metres: at a scale of 0.1, (50, 20) becomes (5, 2).
b2Vec2 Metres(const CPhysicsWorldClass* w, float x, float y) {
    return b2Vec2(x * w->PixelToMetreScale, y * w->PixelToMetreScale);
}

// Real ids start at 1, so -1 cannot be mistaken for a joint.
int32_t IdOf(const CPhysicsJoint* record) { return record ? record->id : -1; }

// A joint with a spring: its frequency and ratio kept, the library's
// stiffness and damping derived from them.
int32_t RegisterSpring(CPhysicsWorldClass* world, const b2JointDef& def, PhysicsJointKind kind, float frequency,
                       float dampingRatio) {
    // The joint has to exist first, since ApplySpring reads the masses from its bodies and writes
    // the result into it.
    CPhysicsJoint* record = PhysicsJoint_Register(world, def, kind);
    if (!record) return -1;
    record->frequency = frequency;
    record->dampingRatio = dampingRatio;
    record->ApplySpring();
    return record->id;
}

void Wake(CPhysicsObject* a, CPhysicsObject* b) {
    a->body->SetAwake(true);
    b->body->SetAwake(true);
}

}  // namespace

int32_t CPhysicsWorldClass::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2,
                                                float y2, bool connect) {
    Wake(a, b);
    b2DistanceJointDef def;
    // Initialize measures the length between the two anchors as the bodies stand now and sets both
    // limits to it. With no stiffness the joint is therefore a rigid rod, until a frequency is
    // written through field 18.
    def.Initialize(a->body, b->body, Metres(this, x1, y1), Metres(this, x2, y2));
    def.collideConnected = connect;
    def.stiffness = 0;
    def.damping = 0;
    return IdOf(PhysicsJoint_Register(this, def, PJ_DISTANCE));
}

int32_t CPhysicsWorldClass::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2,
                                            float y2, float maxLength, bool connect) {
    Wake(a, b);
    b2DistanceJointDef def;
    def.bodyA = a->body;
    def.bodyB = b->body;
    // The definition is filled by hand because Initialize would take the length from the distance
    // between the anchors, whereas a rope's length is given. The anchors have to be turned into
    // each body's own frame here for the same reason.
    def.localAnchorA = a->body->GetLocalPoint(Metres(this, x1, y1));
    def.localAnchorB = b->body->GetLocalPoint(Metres(this, x2, y2));
    def.length = maxLength * PixelToMetreScale;
    // With a minimum of 0 the bodies may come as close as they like; the joint pulls only once
    // they are maxLength apart.
    def.minLength = 0;
    def.maxLength = def.length;
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = connect;
    return IdOf(PhysicsJoint_Register(this, def, PJ_ROPE));
}

int32_t CPhysicsWorldClass::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower,
                                                float upper, bool limit, float maxTorque, float speed, bool motor,
                                                bool connect) {
    Wake(a, b);
    b2RevoluteJointDef def;
    // Initialize also records the current angle between the bodies as the joint's zero, so the
    // limits count from the pose at creation. With lower 30 and upper -30 the joint may turn 30
    // degrees either way from there.
    def.Initialize(a->body, b->body, Metres(this, x, y));
    // The library requires lower <= upper; the range is the same either way.
    def.lowerAngle = std::min(lower, upper) * kPhysicsRadians;
    def.upperAngle = std::max(lower, upper) * kPhysicsRadians;
    def.enableLimit = limit;
    def.maxMotorTorque = maxTorque;
    def.motorSpeed = speed;
    def.enableMotor = motor;
    def.collideConnected = connect;
    return IdOf(PhysicsJoint_Register(this, def, PJ_REVOLUTE));
}

int32_t CPhysicsWorldClass::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                                 float axisY, float lower, float upper, bool limit, float maxForce,
                                                 float speed, bool motor, bool connect) {
    Wake(a, b);
    b2PrismaticJointDef def;
    // The axis is a direction, which the library normalises, so it is not scaled as the anchor is.
    // Both bodies share one anchor, which makes the translation 0 at creation and the limits
    // offsets from that place.
    def.Initialize(a->body, b->body, Metres(this, x, y), b2Vec2(axisX, axisY));
    def.lowerTranslation = std::min(lower, upper) * PixelToMetreScale;
    def.upperTranslation = std::max(lower, upper) * PixelToMetreScale;
    def.enableLimit = limit;
    def.maxMotorForce = maxForce;
    def.motorSpeed = speed;
    def.enableMotor = motor;
    def.collideConnected = connect;
    return IdOf(PhysicsJoint_Register(this, def, PJ_PRISMATIC));
}

int32_t CPhysicsWorldClass::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float g1x, float g1y, float g2x,
                                              float g2y, float l1x, float l1y, float l2x, float l2y, float ratio,
                                              bool connect) {
    Wake(a, b);
    // The library divides by the ratio.
    if (!(std::fabs(ratio) > b2_epsilon)) {
        Error_ReportRuntime("physics_joint_pulley_create: the ratio must not be 0", false);
        return -1;
    }
    b2PulleyJointDef def;
    // These anchors come in each body's own frame, but Initialize expects world points, so they go
    // through the body's transform first.
    const b2Vec2 anchorA = b2Mul(a->body->GetTransform(), b2Vec2(l1x, l1y));
    const b2Vec2 anchorB = b2Mul(b->body->GetTransform(), b2Vec2(l2x, l2y));
    def.Initialize(a->body, b->body, Metres(this, g1x, g1y), Metres(this, g2x, g2y), anchorA, anchorB, ratio);
    def.collideConnected = connect;
    return IdOf(PhysicsJoint_Register(this, def, PJ_PULLEY));
}

int32_t CPhysicsWorldClass::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                             float axisY, bool motor, float maxTorque, float speed, float frequency,
                                             float dampingRatio, bool connect) {
    Wake(a, b);
    b2WheelJointDef def;
    def.Initialize(a->body, b->body, Metres(this, x, y), b2Vec2(axisX, axisY));
    def.enableMotor = motor;
    def.maxMotorTorque = maxTorque;
    def.motorSpeed = speed;
    def.collideConnected = connect;
    // The definition carries no spring. RegisterSpring adds it once the joint exists.
    return RegisterSpring(this, def, PJ_WHEEL, frequency, dampingRatio);
}

int32_t CPhysicsWorldClass::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y,
                                            float referenceAngle, float frequency, float dampingRatio, bool connect) {
    Wake(a, b);
    b2WeldJointDef def;
    def.Initialize(a->body, b->body, Metres(this, x, y));
    // Has to follow Initialize, which fills in the present angle between the bodies and would
    // overwrite this one. The sign is turned round: 90 degrees becomes about -1.571 radians.
    def.referenceAngle = -referenceAngle * kPhysicsRadians;
    def.collideConnected = connect;
    return RegisterSpring(this, def, PJ_WELD, frequency, dampingRatio);
}

int32_t CPhysicsWorldClass::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                                float maxTorque, bool connect) {
    Wake(a, b);
    b2FrictionJointDef def;
    def.Initialize(a->body, b->body, Metres(this, x, y));
    // The library requires both to be 0 or more.
    def.maxForce = std::max(maxForce, 0.0f);
    def.maxTorque = std::max(maxTorque, 0.0f);
    def.collideConnected = connect;
    return IdOf(PhysicsJoint_Register(this, def, PJ_FRICTION));
}

// Couples two existing joints, which must each be revolute or prismatic. An unknown id or another
// kind gives -1 without a message. The gear then depends on both joints, and deleting either one
// deletes it.
int32_t CPhysicsWorldClass::CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, int32_t joint1, int32_t joint2,
                                            float ratio) {
    Wake(a, b);
    CPhysicsJoint* j1 = PhysicsJoint_Find(joint1);
    CPhysicsJoint* j2 = PhysicsJoint_Find(joint2);
    auto gearable = [](const CPhysicsJoint* j) { return j && (j->kind == PJ_REVOLUTE || j->kind == PJ_PRISMATIC); };
    if (!gearable(j1) || !gearable(j2)) return -1;
    b2GearJointDef def;
    def.bodyA = a->body;
    def.bodyB = b->body;
    def.joint1 = j1->joint;
    def.joint2 = j2->joint;
    def.ratio = ratio;
    def.collideConnected = false;
    return IdOf(PhysicsJoint_Register(this, def, PJ_GEAR));
}

// ---- Values -------------------------------------------------------------------------------

void CPhysicsJoint::ApplySpring() {
    // Both stay 0 for a frequency of 0 or less, which means no spring. For a linear spring the
    // library uses the reduced mass: two bodies of 2 kg count as 1 kg, so 1 Hz with a ratio of 0.5
    // gives a stiffness of about 39.5 and a damping of about 6.28. A weld uses rotational inertia
    // in place of mass.
    float stiffness = 0, damping = 0;
    b2Body* a = joint->GetBodyA();
    b2Body* b = joint->GetBodyB();
    if (frequency > 0 && kind == PJ_WELD) b2AngularStiffness(stiffness, damping, frequency, dampingRatio, a, b);
    else if (frequency > 0) b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
    // A spring past single precision (a frequency too high for the bodies'
    // masses) would turn the solver's numbers into NaN: no spring then.
    if (!std::isfinite(stiffness) || !std::isfinite(damping)) stiffness = damping = 0;
    switch (kind) {
    case PJ_DISTANCE: {
        auto* d = static_cast<b2DistanceJoint*>(joint);
        d->SetStiffness(stiffness);
        d->SetDamping(damping);
        // Decided by the resulting stiffness and not by the frequency, so that a spring dropped
        // above leaves a rigid joint. Going by the frequency would give one with neither spring
        // nor limits.
        SetDistanceLimits(d, stiffness > 0);
        break;
    }
    case PJ_WHEEL:
        static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
        break;
    case PJ_WELD:
        static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
        break;
    // Ropes end up here too, which keeps their maximum length untouched.
    default:
        break;
    }
}

// Kinds without a motor ignore the call, so callers need not check the kind.
void CPhysicsJoint::EnableMotor(bool on) {
    switch (kind) {
    case PJ_REVOLUTE: static_cast<b2RevoluteJoint*>(joint)->EnableMotor(on); break;
    case PJ_PRISMATIC: static_cast<b2PrismaticJoint*>(joint)->EnableMotor(on); break;
    case PJ_WHEEL: static_cast<b2WheelJoint*>(joint)->EnableMotor(on); break;
    default: break;
    }
}

float CPhysicsJoint::GetValue(int32_t field) const {
    const float s = Physics_RunningScale();
    // The library's reaction and motor getters take the time step here.
    const float h = world->updateSpeed != 0 ? static_cast<float>(1.0 / world->updateSpeed) : 0.0f;
    // At most one of these is set, according to kind, and the fields below test them to see
    // whether they apply. A field that does not belong to the joint's kind reads as 0.
    auto* rev = kind == PJ_REVOLUTE ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
    auto* pri = kind == PJ_PRISMATIC ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
    auto* whe = kind == PJ_WHEEL ? static_cast<b2WheelJoint*>(joint) : nullptr;
    auto* dis = kind == PJ_DISTANCE || kind == PJ_ROPE ? static_cast<b2DistanceJoint*>(joint) : nullptr;
    auto* pul = kind == PJ_PULLEY ? static_cast<b2PulleyJoint*>(joint) : nullptr;
    auto* wel = kind == PJ_WELD ? static_cast<b2WeldJoint*>(joint) : nullptr;
    auto* fri = kind == PJ_FRICTION ? static_cast<b2FrictionJoint*>(joint) : nullptr;
    switch (field) {
    case 0: return joint->GetAnchorA().x / s;
    case 1: return joint->GetAnchorA().y / s;
    case 2: return joint->GetAnchorB().x / s;
    case 3: return joint->GetAnchorB().y / s;
    case 4: return joint->GetReactionForce(h).x;
    case 5: return joint->GetReactionForce(h).y;
    case 6: return joint->GetReactionTorque(h);
    case 7: return rev ? rev->GetMotorSpeed() : pri ? pri->GetMotorSpeed() : whe ? whe->GetMotorSpeed() : 0;
    case 8: return rev ? rev->GetJointAngle() : wel ? wel->GetReferenceAngle() : 0;
    case 9: return rev ? rev->GetMotorTorque(h) : whe ? whe->GetMotorTorque(h) : 0;
    case 10: return rev ? rev->GetMaxMotorTorque() : whe ? whe->GetMaxMotorTorque() : 0;
    case 11: return pri ? pri->GetJointTranslation() / s : whe ? whe->GetJointTranslation() / s : 0;
    case 12: return pri ? pri->GetJointSpeed() : whe ? whe->GetJointAngularSpeed() : 0;
    case 13: return pri ? pri->GetMotorForce(h) : 0;
    case 14: return pri ? pri->GetMaxMotorForce() : 0;
    // A rope is a distance joint in the library as well, so dis alone does not tell them apart and
    // kind is tested.
    case 15: return kind == PJ_DISTANCE ? dis->GetLength() / s : pul ? pul->GetLengthA() / s : 0;
    case 16: return pul ? pul->GetLengthB() / s : 0;
    // Read from the record, as the library holds just the derived numbers. A script gets back what
    // it wrote even when ApplySpring dropped the spring.
    case 17: return kind == PJ_DISTANCE || whe || wel ? dampingRatio : 0;
    case 18: return kind == PJ_DISTANCE || whe || wel ? frequency : 0;
    case 19: return rev ? rev->GetLowerLimit() * kPhysicsDegrees : 0;
    case 20: return rev ? rev->GetUpperLimit() * kPhysicsDegrees : 0;
    case 21: return rev ? (rev->IsLimitEnabled() ? 1.0f : 0.0f) : 0;
    case 22: return kind == PJ_ROPE ? dis->GetMaxLength() / s : 0;
    case 23: return fri ? fri->GetMaxTorque() : 0;
    case 24: return fri ? fri->GetMaxForce() : 0;
    default: return 0;
    }
}

// Accepts fewer fields than GetValue reads. Measured ones such as anchors and reactions fall to
// the default and the write is ignored, as is a field of another kind.
void CPhysicsJoint::SetValue(int32_t field, float value) {
    auto* rev = kind == PJ_REVOLUTE ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
    auto* pri = kind == PJ_PRISMATIC ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
    auto* whe = kind == PJ_WHEEL ? static_cast<b2WheelJoint*>(joint) : nullptr;
    auto* fri = kind == PJ_FRICTION ? static_cast<b2FrictionJoint*>(joint) : nullptr;
    switch (field) {
    case 7:
        if (rev || pri || whe) WakeBoth(joint);
        if (rev) rev->SetMotorSpeed(value);
        if (pri) pri->SetMotorSpeed(value);
        if (whe) whe->SetMotorSpeed(value);
        break;
    case 10:
        if (rev) rev->SetMaxMotorTorque(value);
        if (whe) whe->SetMaxMotorTorque(value);
        break;
    case 14:
        if (pri) pri->SetMaxMotorForce(value);
        break;
    case 15:
        if (kind == PJ_DISTANCE) {
            auto* d = static_cast<b2DistanceJoint*>(joint);
            d->SetLength(value);
            // A rigid joint is held by its equal limits rather than by its length, so they have to
            // move along with it.
            SetDistanceLimits(d, d->GetStiffness() > 0);
        }
        break;
    case 17:
    case 18:
        // Each write derives the spring from both stored values, so the two may be set in either
        // order. A ratio written while the frequency is 0 waits on the record until a frequency
        // arrives.
        if (kind == PJ_DISTANCE || whe || kind == PJ_WELD) {
            (field == 17 ? dampingRatio : frequency) = value;
            ApplySpring();
        }
        break;
    case 19:
    case 20:
        // A range whose lower end passes its upper one is not taken (the
        // library requires lower <= upper).
        if (rev) {
            // The end that is not written keeps its present value, so the order of two writes
            // matters. To move a range of 0 to 10 up to 20 to 30, write the upper end first; a
            // lower end of 20 would pass 10 and be ignored.
            const float lower = field == 19 ? value * kPhysicsRadians : rev->GetLowerLimit();
            const float upper = field == 20 ? value * kPhysicsRadians : rev->GetUpperLimit();
            if (lower <= upper) rev->SetLimits(lower, upper);
        }
        break;
    case 21:
        if (rev) rev->EnableLimit(value > 0.5f);
        break;
    case 22:
        if (kind == PJ_ROPE) {
            auto* d = static_cast<b2DistanceJoint*>(joint);
            d->SetLength(value);
            d->SetMaxLength(value);
        }
        break;
    case 23:
        // Clamped as in CreateFrictionJoint, since the library asserts on a negative maximum.
        if (fri) fri->SetMaxTorque(std::max(value, 0.0f));
        break;
    case 24:
        if (fri) fri->SetMaxForce(std::max(value, 0.0f));
        break;
    default:
        break;
    }
}
