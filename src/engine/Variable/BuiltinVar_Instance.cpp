/*
 * Lets scripts read and assign an instance's fields through plain functions of one signature,
 * generated by macros where a field is simply copied and written out where an assignment has to do
 * more than store. A getter writes a number into the out value, a setter takes the assigned value
 * through the shared number conversions, and the result tells whether it worked. The registration
 * function at the end hands each getter, with its setter if it has one, to the variable table
 * under the script's name for it. Physics variables pass through a set of function pointers
 * instead, with the checks for an assignment made here first.
 */
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Variable/BuiltinVar_Instance.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Code/Error.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Support.h"

int32_t AsyncLoadMapId = -1;
int32_t EventDataMapId = -1;
int32_t DisplayAntiAliasing = 0;
// The pointers are null until the physics module fills them in, so each use below tests its
// pointer first.
PhysicsVariableServices g_PhysicsVariables;

namespace {

using namespace builtinvar;

// Both macros fix the signature that BuiltinVar_Add takes. Only the getter's parameters are marked
// as possibly unused, which is why the setters that take no array index cast it to void.
#define GETTER(name) bool Get_##name([[maybe_unused]] CInstance* self, [[maybe_unused]] int32_t index, ScriptValue* out)
#define SETTER(name) bool Set_##name(CInstance* self, int32_t index, const ScriptValue* value)

// Fields read back as numbers.
#define FIELD_GETTER(name, expr) \
    GETTER(name) {               \
        (void)index;             \
        PutReal(out, (double)(expr)); \
        return true;             \
    }

// Getters widen to double while most setters cut to single precision first, so image_alpha
// assigned 0.1 reads back as about 0.100000001. Flags read as exactly 1 or 0. A few entries at the
// end read globals or a constant and never touch self.
FIELD_GETTER(x, self->x)
FIELD_GETTER(y, self->y)
FIELD_GETTER(xprevious, self->xprevious)
FIELD_GETTER(yprevious, self->yprevious)
FIELD_GETTER(xstart, self->xstart)
FIELD_GETTER(ystart, self->ystart)
FIELD_GETTER(hspeed, self->hspeed)
FIELD_GETTER(vspeed, self->vspeed)
FIELD_GETTER(direction, self->direction)
FIELD_GETTER(speed, self->speed)
FIELD_GETTER(friction, self->friction)
FIELD_GETTER(gravity, self->gravity)
FIELD_GETTER(gravity_direction, self->gravity_direction)
FIELD_GETTER(object_index, self->object_index)
FIELD_GETTER(id, self->id)
FIELD_GETTER(solid, self->solid ? 1 : 0)
FIELD_GETTER(visible, self->visible ? 1 : 0)
FIELD_GETTER(persistent, self->persistent ? 1 : 0)
FIELD_GETTER(depth, self->depth)
FIELD_GETTER(sprite_index, self->sprite_index)
FIELD_GETTER(image_index, self->image_index)
FIELD_GETTER(image_number, self->GetImageNumber())
FIELD_GETTER(image_xscale, self->image_xscale)
FIELD_GETTER(image_yscale, self->image_yscale)
FIELD_GETTER(image_angle, self->image_angle)
FIELD_GETTER(image_alpha, self->image_alpha)
FIELD_GETTER(image_blend, self->image_blend)
FIELD_GETTER(image_speed, self->image_speed)
FIELD_GETTER(mask_index, self->mask_index)
FIELD_GETTER(path_index, self->path_index)
FIELD_GETTER(path_position, self->path_position)
FIELD_GETTER(path_positionprevious, self->path_positionprevious)
FIELD_GETTER(path_speed, self->path_speed)
FIELD_GETTER(path_scale, self->path_scale)
FIELD_GETTER(path_orientation, self->path_orientation)
FIELD_GETTER(path_endaction, self->path_endaction)
FIELD_GETTER(timeline_index, self->timeline_index)
FIELD_GETTER(timeline_position, self->timeline_position)
FIELD_GETTER(timeline_speed, self->timeline_speed)
FIELD_GETTER(timeline_running, self->timeline_running ? 1 : 0)
FIELD_GETTER(timeline_loop, self->timeline_loop ? 1 : 0)
FIELD_GETTER(async_load, AsyncLoadMapId)
FIELD_GETTER(event_data, EventDataMapId)
FIELD_GETTER(display_aa, DisplayAntiAliasing)
FIELD_GETTER(delta_time, DeltaTime)
FIELD_GETTER(webgl_enabled, 1)
FIELD_GETTER(image_single, self->image_speed != 0 ? -1.0 : (double)self->image_index)

// Fields that are only stored, as single-precision numbers.
#define FLOAT_SETTER(name, field)              \
    SETTER(name) {                             \
        (void)index;                           \
        self->field = Single(value);           \
        return true;                           \
    }
FLOAT_SETTER(xprevious, xprevious)
FLOAT_SETTER(yprevious, yprevious)
FLOAT_SETTER(xstart, xstart)
FLOAT_SETTER(ystart, ystart)
FLOAT_SETTER(friction, friction)
FLOAT_SETTER(gravity, gravity)
FLOAT_SETTER(gravity_direction, gravity_direction)
FLOAT_SETTER(image_index, image_index)
FLOAT_SETTER(image_alpha, image_alpha)
FLOAT_SETTER(image_speed, image_speed)
FLOAT_SETTER(path_scale, path_scale)
FLOAT_SETTER(path_orientation, path_orientation)
FLOAT_SETTER(timeline_position, timeline_position)
FLOAT_SETTER(timeline_speed, timeline_speed)

// Flags by the "non-zero" rule of the instance flags.
#define FLAG_SETTER(name, field)                          \
    SETTER(name) {                                        \
        (void)index;                                      \
        self->field = RoundHalfEven(Single(value)) != 0;  \
        return true;                                      \
    }
FLAG_SETTER(solid, solid)
FLAG_SETTER(visible, visible)
FLAG_SETTER(persistent, persistent)

// Time-line flags by the "at least one" rule.
#define AT_LEAST_ONE_SETTER(name, field)      \
    SETTER(name) {                            \
        (void)index;                          \
        self->field = AtLeastOne(value);      \
        return true;                          \
    }
AT_LEAST_ONE_SETTER(timeline_running, timeline_running)
AT_LEAST_ONE_SETTER(timeline_loop, timeline_loop)

SETTER(x) {
    (void)index;
    // Goes through the instance's method, where xprevious and xstart are bare stores. The current
    // y is passed along, so only x changes.
    self->SetPosition(Single(value), self->y);
    return true;
}
SETTER(y) {
    (void)index;
    self->SetPosition(self->x, Single(value));
    return true;
}
// hspeed with vspeed and speed with direction describe the same motion in two ways. Each of the
// four goes through a method of the instance, because a bare store would leave the other pair at
// its old values.
SETTER(hspeed) {
    (void)index;
    self->SetHSpeed(Single(value));
    return true;
}
SETTER(vspeed) {
    (void)index;
    self->SetVSpeed(Single(value));
    return true;
}
SETTER(direction) {
    (void)index;
    self->SetDirection(Single(value));
    return true;
}
SETTER(speed) {
    (void)index;
    self->SetSpeed(Single(value));
    return true;
}

// There are twelve alarms, 0 to 11, and any other index means alarm 0: both alarm[12] and
// alarm[-1] reach alarm[0].
int AlarmIndex(int32_t index) { return index < 0 || index > 11 ? 0 : index; }
GETTER(alarm) {
    PutReal(out, self->GetAlarm(AlarmIndex(index)));
    return true;
}
SETTER(alarm) {
    // Halves round to even, so 2.5 sets the alarm to 2 and 3.5 sets it to 4.
    self->SetAlarm(AlarmIndex(index), RoundInt32(Single(value)));
    return true;
}

SETTER(depth) {
    (void)index;
    float d = Single(value);
    // Compared after the cut to single precision, the form in which it would be stored. An
    // unchanged depth ends here, so the layers are left alone and the instance is not listed as
    // changed.
    if (d == self->depth) return true;
    // The store has to come before the layer call, which is handed only the room and the instance
    // and so can learn the new depth from nowhere else.
    self->depth = d;
    Layer_UpdateInstanceDepth(RunningRoom, self);
    DepthChangedList.AddOnce(self);
    return true;
}

// A dynamic layer (made for a depth) reads as none.
GETTER(layer) {
    (void)index;
    // Three cases read as -1: the instance is on no layer, its layer id is not found in the
    // running room, or the layer is a dynamic one.
    const CRoomLayer* layer = self->on_layer ? Layer_FindById(RunningRoom, self->layer_id) : nullptr;
    PutReal(out, layer && !layer->dynamic ? self->layer_id : -1);
    return true;
}
SETTER(layer) {
    (void)index;
    // The removal must come before layer_id changes, since the call gets no layer and the
    // instance's own id is what still names the old one.
    Layer_RemoveInstance(RunningRoom, self);
    // Cut toward zero rather than rounded as most integer fields here are: 3.9 selects layer 3.
    self->layer_id = (int32_t)std::trunc(Number(value));
    Layer_AddInstance(RunningRoom, Layer_FindById(RunningRoom, self->layer_id), self);
    return true;
}

// The four edges ask the instance for its box at each read instead of keeping a copy here. They
// follow from other fields, so they have no setters.
GETTER(bbox_left) {
    (void)index;
    PutReal(out, self->GetBoundingBox().left);
    return true;
}
GETTER(bbox_right) {
    (void)index;
    PutReal(out, self->GetBoundingBox().right);
    return true;
}
GETTER(bbox_top) {
    (void)index;
    PutReal(out, self->GetBoundingBox().top);
    return true;
}
GETTER(bbox_bottom) {
    (void)index;
    PutReal(out, self->GetBoundingBox().bottom);
    return true;
}

SETTER(sprite_index) {
    (void)index;
    // The conversion works on a copy, which leaves the assigned value itself as it was. This is
    // the value's own integer conversion, not the half-to-even rounding used for mask_index.
    ScriptValue copy = *value;
    self->SetSpriteIndex(ScriptValue_ToInt32(&copy));
    return true;
}
// One number stands for both frame and animation. Assigning 3 sets image_index to 3 and
// image_speed to 0, and the variable then reads 3. Assigning -1 sets image_speed to 1, leaves
// image_index where it is, and the variable then reads -1.
SETTER(image_single) {
    (void)index;
    double v = Number(value);
    if (v < 0) {
        self->image_speed = 1;
    } else {
        self->image_index = (float)v;
        self->image_speed = 0;
    }
    return true;
}

// Sprite measures times the instance's scale; 0 without a sprite.
template <class Pick>
bool SpriteMeasure(CInstance* self, ScriptValue* out, Pick pick) {
    // The pick function runs only when a sprite was found, so it may use its reference freely. The
    // scale keeps its sign: a sprite 32 wide at image_xscale -2 measures -64.
    const CSprite* s = Sprite_Get(self->sprite_index);
    PutReal(out, s ? pick(*s) : 0.0);
    return true;
}
GETTER(sprite_width) {
    (void)index;
    return SpriteMeasure(self, out, [self](const CSprite& s) { return (double)s.width * self->image_xscale; });
}
GETTER(sprite_height) {
    (void)index;
    return SpriteMeasure(self, out, [self](const CSprite& s) { return (double)s.height * self->image_yscale; });
}
GETTER(sprite_xoffset) {
    (void)index;
    return SpriteMeasure(self, out, [self](const CSprite& s) { return (double)s.xorigin * self->image_xscale; });
}
GETTER(sprite_yoffset) {
    (void)index;
    return SpriteMeasure(self, out, [self](const CSprite& s) { return (double)s.yorigin * self->image_yscale; });
}

// Both scales, the angle and the mask are handed to methods of the instance, unlike image_alpha
// and image_blend, which are stored directly.
SETTER(image_xscale) {
    (void)index;
    self->SetImageXScale(Single(value));
    return true;
}
SETTER(image_yscale) {
    (void)index;
    self->SetImageYScale(Single(value));
    return true;
}
SETTER(image_angle) {
    (void)index;
    self->SetImageAngle(Single(value));
    return true;
}
SETTER(image_blend) {
    (void)index;
    // The detour through 64 bits keeps colours that an int32 cannot hold: 4278190080 is exact in
    // single precision and arrives unchanged. A negative number wraps, so -1 becomes 4294967295.
    self->image_blend = (uint32_t)Real_TruncateInt64(RoundHalfEven(Single(value)));
    return true;
}
SETTER(mask_index) {
    (void)index;
    self->SetMaskIndex(RoundInt32(Single(value)));
    return true;
}
SETTER(path_position) {
    (void)index;
    // Position, previous position and speed on the path go through methods, while path_scale,
    // path_orientation and path_endaction are stored as they come.
    self->SetPathPosition(Single(value));
    return true;
}
SETTER(path_positionprevious) {
    (void)index;
    self->SetPathPositionPrevious(Single(value));
    return true;
}
SETTER(path_speed) {
    (void)index;
    self->SetPathSpeed(Single(value));
    return true;
}
SETTER(path_endaction) {
    (void)index;
    self->path_endaction = RoundInt32(Single(value));
    return true;
}
SETTER(timeline_index) {
    (void)index;
    // Only the index changes. Position, speed and the running flag of the time line keep their
    // values.
    self->timeline_index = RoundInt32(Single(value));
    return true;
}

// ---- Physics: the checks here, the body's state in the physics module ----

struct PhysicsVariable {
    const char* name;
    bool settable;
    bool needsWorldToSet;
};

// Without a registered function the answer is false and the out value is not written. No body is
// required here, so the physics module has to cope with an instance that has none.
bool PhysicsGet(const char* name, CInstance* self, int32_t index, ScriptValue* out) {
    return g_PhysicsVariables.get && g_PhysicsVariables.get(self, name, index, out);
}

bool PhysicsSet(const char* name, bool needsWorld, CInstance* self, const ScriptValue* value) {
    // The world is checked before the body, so an instance that lacks both reports the missing
    // world. If nothing can tell whether the room has a world, it counts as having none.
    if (needsWorld && !(g_PhysicsVariables.roomHasWorld && g_PhysicsVariables.roomHasWorld())) {
        Error_Runtime("Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    if (!self->physics_body) {
        Error_Runtime("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
                      Object_GetName(self->object_index));
        return false;
    }
    // Reached only with a body present. The value goes on as a full double, without the cut to
    // single precision made for the ordinary fields.
    if (g_PhysicsVariables.set) g_PhysicsVariables.set(self, name, Number(value));
    return true;
}

// The bare name is both pasted into the function's name and turned into text: position_x makes
// Get_phy_position_x, which passes "position_x". Renaming an entry therefore also changes the key
// the physics module receives.
#define PHYSICS_GETTER(name) \
    GETTER(phy_##name) { return PhysicsGet(#name, self, index, out); }
// The second argument says whether the room must have a physics world. It is true for positions,
// linear velocities and the speeds along each axis, and false for the others.
#define PHYSICS_SETTER(name, world) \
    SETTER(phy_##name) {            \
        (void)index;                \
        return PhysicsSet(#name, world, self, value); \
    }
PHYSICS_GETTER(rotation)
PHYSICS_GETTER(position_x)
PHYSICS_GETTER(position_y)
PHYSICS_GETTER(angular_velocity)
PHYSICS_GETTER(linear_velocity_x)
PHYSICS_GETTER(linear_velocity_y)
PHYSICS_GETTER(speed_x)
PHYSICS_GETTER(speed_y)
PHYSICS_GETTER(angular_damping)
PHYSICS_GETTER(linear_damping)
PHYSICS_GETTER(bullet)
PHYSICS_GETTER(fixed_rotation)
PHYSICS_GETTER(active)
PHYSICS_GETTER(mass)
PHYSICS_GETTER(inertia)
PHYSICS_GETTER(com_x)
PHYSICS_GETTER(com_y)
PHYSICS_GETTER(speed)
PHYSICS_GETTER(dynamic)
PHYSICS_GETTER(kinematic)
PHYSICS_GETTER(sleeping)
PHYSICS_GETTER(position_xprevious)
PHYSICS_GETTER(position_yprevious)
PHYSICS_GETTER(collision_points)
PHYSICS_GETTER(collision_x)
PHYSICS_GETTER(collision_y)
PHYSICS_GETTER(col_normal_x)
PHYSICS_GETTER(col_normal_y)
PHYSICS_SETTER(rotation, false)
PHYSICS_SETTER(position_x, true)
PHYSICS_SETTER(position_y, true)
PHYSICS_SETTER(angular_velocity, false)
PHYSICS_SETTER(linear_velocity_x, true)
PHYSICS_SETTER(linear_velocity_y, true)
PHYSICS_SETTER(speed_x, true)
PHYSICS_SETTER(speed_y, true)
PHYSICS_SETTER(angular_damping, false)
PHYSICS_SETTER(linear_damping, false)
PHYSICS_SETTER(bullet, false)
PHYSICS_SETTER(fixed_rotation, false)
PHYSICS_SETTER(active, false)

}  // namespace

// No id is passed with the calls, although the header speaks of ids 0 to 84. Treat the order as
// part of the interface: x comes first and layer last.
void BuiltinVar_RegisterInstanceVariables() {
#define RW(name) BuiltinVar_Add(#name, Get_##name, Set_##name)
// A null setter marks the variable as read-only. These names have no Set_ function at all, so
// changing one to RW without writing its setter does not compile.
#define RO(name) BuiltinVar_Add(#name, Get_##name, nullptr)
    RW(x);
    RW(y);
    RW(xprevious);
    RW(yprevious);
    RW(xstart);
    RW(ystart);
    RW(hspeed);
    RW(vspeed);
    RW(direction);
    RW(speed);
    RW(friction);
    RW(gravity);
    RW(gravity_direction);
    RO(object_index);
    RO(id);
    RW(alarm);
    RW(solid);
    RW(visible);
    RW(persistent);
    RW(depth);
    RO(bbox_left);
    RO(bbox_right);
    RO(bbox_top);
    RO(bbox_bottom);
    RW(sprite_index);
    RW(image_index);
    RW(image_single);
    RO(image_number);
    RO(sprite_width);
    RO(sprite_height);
    RO(sprite_xoffset);
    RO(sprite_yoffset);
    RW(image_xscale);
    RW(image_yscale);
    RW(image_angle);
    RW(image_alpha);
    RW(image_blend);
    RW(image_speed);
    RW(mask_index);
    RO(path_index);
    RW(path_position);
    RW(path_positionprevious);
    RW(path_speed);
    RW(path_scale);
    RW(path_orientation);
    RW(path_endaction);
    RW(timeline_index);
    RW(timeline_position);
    RW(timeline_speed);
    RW(timeline_running);
    RW(timeline_loop);
    // This value and event_data belong to the event being dispatched, not to the instance, so
    // every instance reads the same number.
    RO(async_load);
    RO(event_data);
    RW(phy_rotation);
    RW(phy_position_x);
    RW(phy_position_y);
    RW(phy_angular_velocity);
    RW(phy_linear_velocity_x);
    RW(phy_linear_velocity_y);
    RW(phy_speed_x);
    RW(phy_speed_y);
    RW(phy_angular_damping);
    RW(phy_linear_damping);
    RW(phy_bullet);
    RW(phy_fixed_rotation);
    RW(phy_active);
    RO(phy_mass);
    RO(phy_inertia);
    RO(phy_com_x);
    RO(phy_com_y);
    RO(phy_speed);
    RO(phy_dynamic);
    RO(phy_kinematic);
    RO(phy_sleeping);
    RO(phy_position_xprevious);
    RO(phy_position_yprevious);
    RO(phy_collision_points);
    RO(phy_collision_x);
    RO(phy_collision_y);
    RO(phy_col_normal_x);
    RO(phy_col_normal_y);
    RO(display_aa);
    RO(delta_time);
    RO(webgl_enabled);
    RW(layer);
#undef RW
#undef RO
}
