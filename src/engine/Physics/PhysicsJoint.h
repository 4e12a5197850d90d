#pragma once
// Joints between the bodies of two instances, filed by id in one table for
// every world: their kinds, the numbered value fields scripts read and
// write, and the motor switch.

#include <cstdint>

class b2Body;
class b2Joint;
struct b2JointDef;
class CPhysicsWorldClass;

enum PhysicsJointKind { PJ_DISTANCE, PJ_ROPE, PJ_REVOLUTE, PJ_PRISMATIC, PJ_PULLEY, PJ_WHEEL, PJ_WELD,
                        PJ_FRICTION, PJ_GEAR };

class CPhysicsJoint {
public:
    CPhysicsWorldClass* world;
    b2Joint* joint;
    int32_t id;
    PhysicsJointKind kind;
    // Distance, wheel and weld springs as the script gave them; the library
    // gets stiffness and damping derived from them and the bodies' masses.
    float frequency = 0;
    float dampingRatio = 0;

    void EnableMotor(bool on);
    float GetValue(int32_t field) const;
    void SetValue(int32_t field, float value);
    // Derives the library's stiffness and damping again.
    void ApplySpring();
};

// Creates the library joint and files it under the next id; null when the
// library cannot join the bodies (a body joined to itself).
CPhysicsJoint* PhysicsJoint_Register(CPhysicsWorldClass* world, const b2JointDef& def, PhysicsJointKind kind);
CPhysicsJoint* PhysicsJoint_Find(int32_t id);
bool PhysicsJoint_Delete(CPhysicsWorldClass* world, int32_t id);
CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint);
// Destroys a library joint of the world, with its record and the gears
// built on it when it has one.
void PhysicsJoint_Destroy(CPhysicsWorldClass* world, b2Joint* joint);
// A body's mass changed: its springs are derived again.
void PhysicsJoint_BodyMassChanged(b2Body* body);
// Drops the records of a world whose library world goes away whole.
void PhysicsJoint_ForgetWorld(const CPhysicsWorldClass* world);
// Frees every record (program exit) and, for tests, restarts the ids.
void PhysicsJoint_FreeAll(bool restartIds);
