// The physics_particle_* built-ins: single particles, particle groups,
// particle data in buffers, the particle system's settings and sprite
// drawing of the particles, all in the current room's physics world.
#include <cstdio>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Code/BuiltinTable.h"
#include "Function/Function_Physics.h"
#include "Function/Function_Shorthand.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/DS_Registry.h"

namespace {

using namespace shorthand;

// The running room's world. Without one the error names the built-in (or
// the name it reports under) and a built-in with a result gives -1.
CPhysicsWorldClass* WorldFor(const char* name, ScriptValue* result, bool hasResult) {
    // Looked up afresh on each call, so no built-in here keeps a world pointer from one call to
    // the next.
    CPhysicsWorldClass* world = Physics_RunningWorld();
    if (world) return world;
    // snprintf cuts the text to fit the 256 bytes and still ends it with a null, so a long name
    // shortens the message instead of overrunning the array.
    char message[256];
    snprintf(message, sizeof message, "%s() The current room does not have a physics world representation", name);
    Error(message);
    // Built-ins without a result pass false, and their result slot is then left exactly as the
    // caller set it up.
    if (hasResult) Real(result, -1);
    return nullptr;
}

// Expands to two statements: it declares world in the surrounding scope, then returns from the
// enclosing function when there is none. It therefore has to stand directly in the body of a void
// function, not as the unbraced branch of an if, and the final semicolon comes from the place of
// use. It also relies on a parameter called result being in scope, even where hasResult is false.
#define WORLD_OR_RETURN(name, hasResult)                                             \
    CPhysicsWorldClass* world = WorldFor(name, result, hasResult);                   \
    if (!world) return

// The buffer named by the argument; "Illegal Buffer Index" and -1 without one.
IBuffer* BufferArg(ScriptValue* result, int argc, ScriptValue* args, int i) {
    // The index is only looked up here. Callers test the pointer and skip the world call when it
    // is null, since the error has already been raised and the result set.
    IBuffer* buffer = Buffer_Get(Int(argc, args, i));
    if (!buffer) {
        Error("Illegal Buffer Index");
        Real(result, -1);
    }
    return buffer;
}

// ---- Single particles ---------------------------------------------------------------------

BUILTIN(physics_particle_create) {
    // Comes before any argument is read, so without a world the arguments are never converted. The
    // other built-ins keep the same order.
    WORLD_OR_RETURN("physics_particle_create", true);
    // Eight arguments, matching the count in this built-in's table row. Argument 0 is read as
    // unsigned, 5 and 7 as integers and the rest as floats; the script gets back whatever
    // CreateParticle returns.
    Real(result, world->CreateParticle(UInt(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2),
                                       Float(argc, args, 3), Float(argc, args, 4), Int(argc, args, 5),
                                       Float(argc, args, 6), Int(argc, args, 7)));
}
BUILTIN(physics_particle_delete) {
    WORLD_OR_RETURN("physics_particle_delete", false);
    world->DeleteParticle(Int(argc, args, 0));
}
BUILTIN(physics_particle_delete_region_circle) {
    WORLD_OR_RETURN("physics_particle_delete_region_circle", false);
    world->DeleteParticlesInCircle(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2));
}
BUILTIN(physics_particle_delete_region_box) {
    WORLD_OR_RETURN("physics_particle_delete_region_box", false);
    world->DeleteParticlesInBox(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2),
                                Float(argc, args, 3));
}
BUILTIN(physics_particle_delete_region_poly) {
    WORLD_OR_RETURN("physics_particle_delete_region_poly", false);
    // Declared outside the locked block because the copy has to outlive the lock: the list is read
    // while it is held, and the world works on the copy after it is released.
    std::vector<float> points;
    {
        // Held from the lookup to the last read, so the list pointer is used only under the lock.
        // The early return for a bad id releases it too, through the scope's destructor.
        DsMutexScope lock;
        CDS_List* list = g_DsLists.Get(Int(argc, args, 0));
        if (!list) return Ds_ReportBadId();
        // The list is flat, with two entries to a point. Integer division drops an unpaired last
        // entry: with 7 entries pointCount is 3, the loop copies entries 0 to 5, and entry 6 is
        // ignored.
        const int32_t pointCount = list->GetCount() / 2;
        for (int32_t i = 0; i < 2 * pointCount; i++)
            points.push_back(static_cast<float>(ScriptValue_ToReal(list->GetValue(i))));
    }
    // An empty list or one with a single entry yields no points, and the world is not called.
    // Otherwise the size is halved again because the world takes a count of points, not of floats:
    // 6 floats are passed as 3.
    if (!points.empty()) world->DeleteParticlesInPolygon(points.data(), static_cast<int32_t>(points.size() / 2));
}
BUILTIN(physics_particle_set_flags) {
    WORLD_OR_RETURN("physics_particle_set_flags", false);
    world->SetParticleFlags(Int(argc, args, 0), UInt(argc, args, 1));
}
BUILTIN(physics_particle_set_category_flags) {
    WORLD_OR_RETURN("physics_particle_set_category_flags", false);
    world->SetParticleCategoryFlags(Int(argc, args, 0), UInt(argc, args, 1));
}
BUILTIN(physics_particle_draw) {
    // The message for a missing world uses this name for both draw built-ins, so the text alone
    // does not tell which of the two was called.
    WORLD_OR_RETURN("physics_particles_draw", false);
    // Argument 2 is the sprite. If it does not exist the call draws nothing and raises no error
    // here.
    if (Sprite_Exists(Int(argc, args, 2)))
        world->DrawParticles(UInt(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3));
}
BUILTIN(physics_particle_draw_ext) {
    WORLD_OR_RETURN("physics_particles_draw", false);
    // The same sprite check as in physics_particle_draw. Argument 6 is multiplied by
    // kPhysicsRadians before it reaches the world, while the other floats pass unscaled. Argument
    // 7 is read as a signed integer and then cast, which keeps its bit pattern: -1 arrives as
    // 0xFFFFFFFF.
    if (Sprite_Exists(Int(argc, args, 2)))
        world->DrawParticlesExt(UInt(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3),
                                Float(argc, args, 4), Float(argc, args, 5), Float(argc, args, 6) * kPhysicsRadians,
                                static_cast<uint32_t>(Int(argc, args, 7)), Float(argc, args, 8));
}
BUILTIN(physics_particle_count) {
    WORLD_OR_RETURN("physics_particle_count", true);
    Real(result, world->ParticleCount());
}
BUILTIN(physics_particle_get_data) {
    WORLD_OR_RETURN("physics_particle_data", true);
    // Set before the buffer is looked up and not changed afterwards, so the script reads -1 on
    // success as well. The data itself goes into the buffer.
    Real(result, -1);
    if (IBuffer* buffer = BufferArg(result, argc, args, 0)) world->GetParticleData(buffer, UInt(argc, args, 1));
}
BUILTIN(physics_particle_get_data_particle) {
    WORLD_OR_RETURN("physics_particle_get_data_particle", true);
    Real(result, -1);
    // The script passes particle, buffer, flags, but the world method takes buffer, flags,
    // particle, hence the indices 1, 2, 0.
    if (IBuffer* buffer = BufferArg(result, argc, args, 1))
        world->GetParticleDataParticle(buffer, UInt(argc, args, 2), Int(argc, args, 0));
}

// ---- Groups -------------------------------------------------------------------------------

BUILTIN(physics_particle_group_begin) {
    // Starts a group that later calls complete. The shape built-ins and physics_particle_group_end
    // pass no group number, so what is given here has to be held by the world between calls.
    WORLD_OR_RETURN("physics_particle_group_begin", false);
    // Shortens the float reads below. It captures by reference, which is fine because it is used
    // only within this call.
    auto F = [&](int i) { return Float(argc, args, i); };
    world->BeginParticleGroup(UInt(argc, args, 0), UInt(argc, args, 1), F(2), F(3), F(4), F(5), F(6), F(7),
                              Int(argc, args, 8), F(9), F(10), Int(argc, args, 11));
}
BUILTIN(physics_particle_group_circle) {
    WORLD_OR_RETURN("physics_particle_group_circle", false);
    world->SetParticleGroupCircle(Float(argc, args, 0));
}
BUILTIN(physics_particle_group_box) {
    WORLD_OR_RETURN("physics_particle_group_box", false);
    world->SetParticleGroupBox(Float(argc, args, 0), Float(argc, args, 1));
}
BUILTIN(physics_particle_group_polygon) {
    WORLD_OR_RETURN("physics_particle_group_polygon", false);
    // Passes no coordinates; the vertices come one at a time through
    // physics_particle_group_add_point.
    world->SetParticleGroupPolygon();
}
BUILTIN(physics_particle_group_add_point) {
    WORLD_OR_RETURN("physics_particle_group_add_point", false);
    world->AddParticleGroupPoint(Float(argc, args, 0), Float(argc, args, 1));
}
BUILTIN(physics_particle_group_end) {
    WORLD_OR_RETURN("physics_particle_group_end", true);
    // The value from EndParticleGroup is the only thing the group-building calls hand back to the
    // script.
    Real(result, world->EndParticleGroup());
}
BUILTIN(physics_particle_group_join) {
    WORLD_OR_RETURN("physics_particle_group_join", false);
    world->JoinParticleGroups(Int(argc, args, 0), Int(argc, args, 1));
}
BUILTIN(physics_particle_group_delete) {
    WORLD_OR_RETURN("physics_particle_group_delete", false);
    world->DeleteParticleGroup(Int(argc, args, 0));
}
BUILTIN(physics_particle_group_count) {
    WORLD_OR_RETURN("physics_particle_group_count", true);
    Real(result, world->GetParticleGroupCount(Int(argc, args, 0)));
}
BUILTIN(physics_particle_group_get_data) {
    WORLD_OR_RETURN("physics_particle_group_get_data", true);
    Real(result, -1);
    // Group, buffer, flags in the script become buffer, flags, group for the world, the same
    // reordering as for a single particle's data.
    if (IBuffer* buffer = BufferArg(result, argc, args, 1))
        world->GetParticleGroupData(buffer, UInt(argc, args, 2), Int(argc, args, 0));
}
BUILTIN(physics_particle_set_group_flags) {
    WORLD_OR_RETURN("physics_particle_set_group_flags", false);
    world->SetParticleGroupFlags(Int(argc, args, 0), UInt(argc, args, 1));
}
BUILTIN(physics_particle_get_group_flags) {
    WORLD_OR_RETURN("physics_particle_get_group_flags", true);
    Real(result, world->GetParticleGroupFlags(Int(argc, args, 0)));
}

// The ten group queries: one value of the group named by the argument.
#define GROUP_QUERY(builtin, method)                                                 \
    BUILTIN(builtin) {                                                               \
        WORLD_OR_RETURN(#builtin, true);                                             \
        Real(result, world->method(Int(argc, args, 0)));                             \
    }
// Each line defines a complete built-in. This one reads argument 0 as an integer, calls
// GetParticleGroupMass with it and returns the value as a real. The reported name is made from the
// first macro argument, so it always equals the function's name. A new query needs a line here and
// a row in kParticleRows.
GROUP_QUERY(physics_particle_group_get_mass, GetParticleGroupMass)
GROUP_QUERY(physics_particle_group_get_inertia, GetParticleGroupInertia)
GROUP_QUERY(physics_particle_group_get_centre_x, GetParticleGroupCentreX)
GROUP_QUERY(physics_particle_group_get_centre_y, GetParticleGroupCentreY)
GROUP_QUERY(physics_particle_group_get_vel_x, GetParticleGroupVelX)
GROUP_QUERY(physics_particle_group_get_vel_y, GetParticleGroupVelY)
GROUP_QUERY(physics_particle_group_get_ang_vel, GetParticleGroupAngVel)
GROUP_QUERY(physics_particle_group_get_x, GetParticleGroupX)
GROUP_QUERY(physics_particle_group_get_y, GetParticleGroupY)
GROUP_QUERY(physics_particle_group_get_angle, GetParticleGroupAngle)
#undef GROUP_QUERY

// ---- Settings of the particle system ------------------------------------------------------

#define SETTING(getter, setter, reported, get, set, arg)                             \
    BUILTIN(getter) {                                                                \
        WORLD_OR_RETURN(reported, true);                                             \
        Real(result, world->get());                                                  \
    }                                                                                \
    BUILTIN(setter) {                                                                \
        WORLD_OR_RETURN(#setter, false);                                             \
        world->set(arg(argc, args, 0));                                              \
    }
SETTING(physics_particle_get_max_count, physics_particle_set_max_count, "physics_particle_max_count",
        GetParticleMaxCount, SetParticleMaxCount, Int)
SETTING(physics_particle_get_radius, physics_particle_set_radius, "physics_particle_radius", GetParticleRadius,
        SetParticleRadius, Float)
SETTING(physics_particle_get_density, physics_particle_set_density, "physics_particle_density",
        GetParticleDensity, SetParticleDensity, Float)
SETTING(physics_particle_get_damping, physics_particle_set_damping, "physics_particle_damping",
        GetParticleDamping, SetParticleDamping, Float)
SETTING(physics_particle_get_gravity_scale, physics_particle_set_gravity_scale, "physics_particle_gravity_scale",
        GetParticleGravityScale, SetParticleGravityScale, Float)
#undef SETTING

struct ParticleRow {
    // Points to a string literal made by ROW, so it stays valid for the whole run.
    const char* name;
    BuiltinFunction function;
    // The argument count given to Builtin_Register along with the function.
    int argc;
    // Handed to Builtin_Register unchanged; nothing in this table's code interprets it.
    uint8_t flag;
};

// In registration order; flag 0 for the region deletes, the flag setters,
// the group queries and flags, and the system's settings.
#define ROW(name, argc, flag) {#name, name, argc, flag}
// ROW uses one identifier for both the script name and the function, so the two cannot drift apart
// and a misspelt name fails to compile. ROW(physics_particle_delete, 1, 1) becomes the name as a
// string, the function, 1 and 1. A built-in defined above is unreachable through this table until
// it has a row. The settings are listed as five getters and then five setters, although SETTING
// defines them in pairs, so the order of definition is no guide to the order here.
const ParticleRow kParticleRows[] = {
    ROW(physics_particle_create, 8, 1),
    ROW(physics_particle_delete, 1, 1),
    ROW(physics_particle_delete_region_circle, 3, 0),
    ROW(physics_particle_delete_region_box, 4, 0),
    ROW(physics_particle_delete_region_poly, 1, 0),
    ROW(physics_particle_set_flags, 2, 0),
    ROW(physics_particle_set_category_flags, 2, 0),
    ROW(physics_particle_draw, 4, 1),
    ROW(physics_particle_draw_ext, 9, 1),
    ROW(physics_particle_count, 0, 1),
    ROW(physics_particle_get_data, 2, 1),
    ROW(physics_particle_get_data_particle, 3, 1),
    ROW(physics_particle_group_begin, 12, 1),
    ROW(physics_particle_group_circle, 2, 1),
    ROW(physics_particle_group_box, 3, 1),
    ROW(physics_particle_group_polygon, 1, 1),
    ROW(physics_particle_group_add_point, 3, 1),
    ROW(physics_particle_group_end, 0, 1),
    ROW(physics_particle_group_join, 2, 1),
    ROW(physics_particle_group_delete, 1, 1),
    ROW(physics_particle_group_count, 1, 1),
    ROW(physics_particle_group_get_data, 3, 1),
    ROW(physics_particle_group_get_mass, 1, 0),
    ROW(physics_particle_group_get_inertia, 1, 0),
    ROW(physics_particle_group_get_centre_x, 1, 0),
    ROW(physics_particle_group_get_centre_y, 1, 0),
    ROW(physics_particle_group_get_vel_x, 1, 0),
    ROW(physics_particle_group_get_vel_y, 1, 0),
    ROW(physics_particle_group_get_ang_vel, 1, 0),
    ROW(physics_particle_group_get_x, 1, 0),
    ROW(physics_particle_group_get_y, 1, 0),
    ROW(physics_particle_group_get_angle, 1, 0),
    ROW(physics_particle_set_group_flags, 2, 0),
    ROW(physics_particle_get_group_flags, 1, 0),
    ROW(physics_particle_get_max_count, 0, 0),
    ROW(physics_particle_get_radius, 0, 0),
    ROW(physics_particle_get_density, 0, 0),
    ROW(physics_particle_get_damping, 0, 0),
    ROW(physics_particle_get_gravity_scale, 0, 0),
    ROW(physics_particle_set_max_count, 1, 0),
    ROW(physics_particle_set_radius, 1, 0),
    ROW(physics_particle_set_density, 1, 0),
    ROW(physics_particle_set_damping, 1, 0),
    ROW(physics_particle_set_gravity_scale, 1, 0),
};
#undef ROW

}  // namespace

// Stands outside the unnamed namespace because it is the one function here that other code links
// to; the built-ins are reached through the pointers it registers.
void PhysicsParticle_RegisterFunctions() {
    // Walks the array from first to last, so moving a row changes the order of registration. The
    // length comes from the array itself, and added rows need no change here.
    for (const ParticleRow& r : kParticleRows) Builtin_Register(r.name, r.function, r.argc, r.flag);
}
