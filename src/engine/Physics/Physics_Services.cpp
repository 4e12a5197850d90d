// What instances, rooms and the built-in variables ask of the physics
// module, answered here and installed at start-up.
#include <box2d/b2_world.h>

#include <string>

#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Main.h"
#include "Physics/PhysicsFixture_Class.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Variable/BuiltinVar_Instance.h"

namespace {

void* WorldOf(CRoomClass* room, float* scale) {
    CPhysicsWorldClass* world = room ? room->physics_world : Physics_RunningWorld();
    if (world && scale) *scale = world->PixelToMetreScale;
    return world;
}

// An object's physics settings as a temporary fixture definition, bound
// to the instance and deleted again.
void CreateBody(void* w, CInstance* inst, const PhysicsFixtureDef& d, float offsetX, float offsetY) {
    auto* world = static_cast<CPhysicsWorldClass*>(w);
    CPhysicsFixtureClass* f = PhysicsFixture_Create();
    if (d.shape == 0) {
        f->SetCircleShape(d.radius);
    } else {
        f->SetPolygonShape();
        for (int32_t i = 0; i < d.pointCount; i++) f->AddPoint(d.points[2 * i], d.points[2 * i + 1]);
    }
    f->linearDamping = d.linearDamping;
    f->angularDamping = d.angularDamping;
    f->definition.isSensor = d.sensor;
    f->definition.filter.groupIndex = static_cast<int16_t>(d.group);
    f->definition.density = d.density;
    f->definition.restitution = d.restitution;
    f->definition.friction = d.friction;
    f->awake = d.awake;
    if (d.kinematic) f->kinematic = true;
    // What the game data holds is refused on the console: the instance goes
    // on without a body.
    const char* name = Object_GetName(inst->object_index);
    const std::string caller = std::string("object ") + (name ? name : "") + "'s physics";
    world->CreateFixtureBody(f, inst, offsetX, offsetY, {caller.c_str(), true});
    PhysicsFixture_Delete(f->id);
}

// The body goes from the world it lives in, whichever world is named.
void DestroyBody(void*, CInstance* inst) {
    CPhysicsObject* object = inst->physics_body;
    if (!object) return;
    object->Destroy();
    delete object;
    inst->physics_body = nullptr;
}

CPhysicsWorldClass* CreateWorld(float scale, int32_t speed, float gx, float gy) {
    // Pixels and metres pass through the scale both ways: a room whose data
    // holds no usable one goes without a world.
    if (!Physics_Check({"room physics", true}, "pixels-to-metres scale", PHYSICS_SIZE, scale, scale)) return nullptr;
    auto* world = new CPhysicsWorldClass(scale, speed);
    world->SetGravity(gx, gy);
    return world;
}

}  // namespace

void Physics_InstallServices() {
    InstanceServices& sv = g_InstanceServices;
    sv.physicsWorld = WorldOf;
    sv.physicsCreateBody = CreateBody;
    sv.physicsDestroyBody = DestroyBody;
    g_RoomPhysics.create = CreateWorld;
    g_RoomPhysics.copy = [](const CPhysicsWorldClass* from) { return new CPhysicsWorldClass(*from); };
    g_RoomPhysics.destroy = [](CPhysicsWorldClass* world) { delete world; };
    g_PhysicsVariables.get = PhysicsObject_GetVariable;
    g_PhysicsVariables.set = PhysicsObject_SetVariable;
    g_PhysicsVariables.roomHasWorld = [] { return Physics_RunningWorld() != nullptr; };
}
