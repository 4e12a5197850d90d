/*
 * Creates, retargets, copies and tears down instances while keeping them in step with the object
 * lists, the object table and the engine services. SetObject binds an instance to an object at
 * once, whereas ChangeObject switches the visible properties now and leaves the list move to
 * ApplyObjectChange. Both take their defaults from the object and go through SetSpriteIndex, which
 * renews skeleton state and marks the bounding box for recomputing. Teardown runs through
 * Instance_ReleaseEngineParts, either early for a husk or from the destructor.
 */
#include "Object/Instance_Class.h"

#include <cmath>

#include "Variable/CVariableList.h"

#include "Core/GameData.h"
#include "Javascript/JS_Property.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Main.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Main.h"
#include "Object/Skeleton_Kit.h"
#include "Platform/ServiceTable.h"

// The constructor hands this to the base class, so it must hold the game's count before the first
// instance is made.
int CInstance::s_VariableCount = 0;

CInstance::CInstance(float nx, float ny, int newId, int objectIndex, bool join)
    : VXObjectBase(s_VariableCount, ValueKind::Unset) {
    creation_stamp = StepStampCounter;
    // The array has no initializer in the class, and -1 is also what GetAlarm gives for an index
    // out of range.
    for (int& a : alarm) a = -1;
    sprite_index = -1;
    mask_index = -1;
    // Runs before the position and id are set, so whatever it calls sees x, y and id still at 0.
    // The box is just marked dirty here, which lets it be computed later from the real position.
    SetObject(objectIndex, join);
    x = xstart = xprevious = nx;
    y = ystart = yprevious = ny;
    id = newId;
    table_index = ObjectTable_Add(this);
    if (GameData_State().scriptObjectMode) JS_AddInstanceAccessors(this);
    object_kind = 1;
}

// Each pointer is cleared once its part is released, so the destructor or a later reader can't
// follow it to something already gone. The services run while inst->object is still set.
void Instance_ReleaseEngineParts(CInstance* inst) {
    if (inst->physics_body) Service_Do(g_InstanceServices.physicsDestroyBody, nullptr, inst);
    inst->physics_body = nullptr;
    if (inst->skeleton_state) inst->skeleton_state->Release();
    inst->skeleton_state = nullptr;
    Service_Do(g_InstanceServices.treeRemove, inst);
    if (inst->object) Object_RemoveInstance(inst->object, inst);
    inst->object = nullptr;
}

CInstance::~CInstance() {
    // A husk let go of its parts when it was freed.
    if (object_kind != INSTANCE_HUSK_KIND) Instance_ReleaseEngineParts(this);
    // Done for husks as well: they keep their table slot until destruction.
    ObjectTable_Remove(table_index);
    table_index = -1;
}

void CInstance::SetObject(int objectIndex, bool join) {
    // Index -1 is stored as 0, but the lookup below still uses the original argument, so -1 isn't
    // turned into a request for object 0.
    object_index = objectIndex == -1 ? 0 : objectIndex;
    if (object) {
        Object_RemoveInstance(object, this);
        object = nullptr;
    }
    CObjectClass* obj = Object_Get(objectIndex);
    // With no such object the instance stays unbound, and its sprite, mask and flags keep their
    // previous values.
    if (!obj) return;
    object = obj;
    if (join) Object_AddInstance(obj, this);
    mask_index = obj->mask_index;
    depth = (float)obj->depth;
    solid = (obj->flags & OBJECT_FLAG_SOLID) != 0;
    visible = (obj->flags & OBJECT_FLAG_VISIBLE) != 0;
    persistent = (obj->flags & OBJECT_FLAG_PERSISTENT) != 0;
    SetSpriteIndex(obj->sprite_index);
    bbox_dirty = true;
    TouchBoxLists();
}

void CInstance::ChangeObject(int newIndex) {
    // Listed once: applying a change twice would file the instance twice
    // in its object's lists (and leave a node behind when it is freed).
    ChangedObjectList.AddOnce(this);
    object_index = newIndex;
    // Keeps the object whose list still holds the instance. After changes from A to B to C before
    // one apply, this is still A, so the removal later goes to the right list.
    if (!previous_object) previous_object = object;
    object = Object_Get(newIndex);
    if (!object) return;
    mask_index = object->mask_index;
    depth = (float)object->depth;
    solid = (object->flags & OBJECT_FLAG_SOLID) != 0;
    visible = (object->flags & OBJECT_FLAG_VISIBLE) != 0;
    persistent = (object->flags & OBJECT_FLAG_PERSISTENT) != 0;
    SetSpriteIndex(object->sprite_index);
    DepthChangedList.AddOnce(this);
    // Null: the running room.
    if (physics_body || object->physics_enabled) RebuildPhysicsBody(nullptr);
    bbox_dirty = true;
    TouchBoxLists();
}

// Second half of ChangeObject: leaves the old object's list, joins the new one's, then is relisted
// in the room.
void CInstance::ApplyObjectChange() {
    if (previous_object) {
        Object_RemoveInstance(previous_object, this);
        previous_object = nullptr;
    }
    if (object) Object_AddInstance(object, this);
    // A deactivated instance, or the lack of a running room, gives null here and skips the
    // relisting.
    InstanceList* live = deactivated ? nullptr : RunningRoomInstances();
    if (live) {
        InstanceList_Unlink(live, this);
        InstanceList_Insert(live, this);
    }
}

// Takes over the source's state, including its id, but not what ties this instance to its own
// place, such as table_index, physics_body and the next and prev links. With join false the object
// pointer is set without entering its list.
void CInstance::CopyFrom(const CInstance* s, bool join) {
    // Must come before object is overwritten below, or the old list would keep the instance.
    if (object) Object_RemoveInstance(object, this);
    carried = false;
    id = s->id;
    sprite_index = s->sprite_index;
    image_index = s->image_index;
    image_speed = s->image_speed;
    image_xscale = s->image_xscale;
    image_yscale = s->image_yscale;
    image_angle = s->image_angle;
    image_alpha = s->image_alpha;
    image_blend = s->image_blend;
    mask_index = s->mask_index;
    depth = s->depth;
    precise = s->precise;
    x = s->x;
    y = s->y;
    xstart = s->xstart;
    ystart = s->ystart;
    xprevious = s->xprevious;
    yprevious = s->yprevious;
    direction = s->direction;
    speed = s->speed;
    friction = s->friction;
    gravity_direction = s->gravity_direction;
    gravity = s->gravity;
    hspeed = s->hspeed;
    vspeed = s->vspeed;
    bbox_dirty = s->bbox_dirty;
    bbox_left = s->bbox_left;
    bbox_top = s->bbox_top;
    bbox_right = s->bbox_right;
    bbox_bottom = s->bbox_bottom;
    visible = s->visible;
    solid = s->solid;
    persistent = s->persistent;
    object_index = s->object_index;
    object = s->object;
    if (join && object) Object_AddInstance(object, this);
    for (int i = 0; i < 12; i++) alarm[i] = s->alarm[i];
    if (named_variables) {
        if (s->named_variables)
            named_variables->CopyFrom(*s->named_variables);
        else
            named_variables->Clear();
    }
    CopyHashedSlotsFrom(s);
    destroyed = s->destroyed;
    deactivated = s->deactivated;
    path_index = s->path_index;
    path_position = s->path_position;
    path_positionprevious = s->path_positionprevious;
    path_speed = s->path_speed;
    path_scale = s->path_scale;
    path_orientation = s->path_orientation;
    path_endaction = s->path_endaction;
    timeline_index = s->timeline_index;
    timeline_prevposition = s->timeline_prevposition;
    timeline_position = s->timeline_position;
    timeline_speed = s->timeline_speed;
    timeline_running = s->timeline_running;
    timeline_loop = s->timeline_loop;
    creation_code = s->creation_code;
    pre_creation_code = s->pre_creation_code;
    outside_room = s->outside_room;
    if (s->skeleton_state) {
        if (skeleton_state) skeleton_state->Release();
        // Each instance releases its own skeleton state, so it needs a copy rather than the
        // source's pointer.
        skeleton_state = s->skeleton_state->Copy();
    }
    layer_id = s->layer_id;
    TouchBoxLists();
}

void CInstance::SetDeactivated(bool flag) {
    // Set before the call because the service gets just the instance and has to find the new state
    // there.
    deactivated = flag;
    Service_Do(g_InstanceServices.layerResortInstance, this);
}

void CInstance::SetSpriteIndex(int sprite) {
    sprite_index = sprite;
    SpriteMaskInfo info;
    const bool exists = Instance_SpriteInfo(sprite, &info);
    if (exists) {
        // A fresh state for the sprite, even the same one.
        if (skeleton_state) skeleton_state->Release();
        skeleton_state = nullptr;
        GetSkeletonState();
    }
    // A missing sprite counts as 0 frames, and info is not read for it.
    const int frames = exists ? info.frames : 0;
    // The whole frame number, compared as a real: an index past any int
    // (or NaN) is past the frames too.
    if (!(std::trunc(image_index) < frames)) image_index = 0;
    bbox_dirty = true;
    TouchBoxLists();
    Service_Do(g_InstanceServices.treeSetDirty, this);
}

// Gives 0 for a missing sprite or when no skeleton state can be had. The const_cast is needed
// because the state may be created on this first use.
int CInstance::GetImageNumber() const {
    SpriteMaskInfo s;
    if (!Instance_SpriteInfo(sprite_index, &s)) return 0;
    if (!s.skeletal) return s.frames;
    // A skeleton's frames are those of the animation it plays.
    CSkeletonInstance* state = const_cast<CInstance*>(this)->GetSkeletonState();
    return state ? state->GetFrameCount(0) : 0;
}
