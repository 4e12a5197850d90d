/*
 * Implements script functions for movement, collision queries, instance lifetime, activation, room
 * changes, saving and simple geometry. The BUILTIN handlers read arguments through the Arg_
 * getters, leave much of the work to the Command_ layer or to the instance, and write answers
 * through a few small result helpers. Activation changes set a flag on the instance and queue it
 * on the shared ActivationList, while ending or restarting the game only sets PendingRoomCode.
 * Scripts reach the handlers through the tables in Game_RegisterFunctions, so that must run first.
 * The functions after the anonymous namespace are direct entries with external linkage, and
 * several handlers are thin wrappers around them.
 */
#include "Function/Function_Game.h"

#include <cmath>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/ScriptValue.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Debug/DebugLink.h"
#include "Function/Function_Shorthand.h"
#include "Motion/Motion_Planning.h"
#include "Object/Event.h"
#include "Object/InstanceIterator.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/Random.h"
#include "Platform/Timing.h"
#include "Room/InstanceTree.h"
#include "Room/Room_Main.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"
#include "Run/SaveGame.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Sprite/Sprite_Vector.h"
#include "Variable/BuiltinVar.h"

namespace {

// The void casts only silence unused-parameter warnings. They don't consume anything, so a handler
// may still read args after this line, as room_goto does.
#define UNUSED_CONTEXT \
    (void)self;        \
    (void)other;       \
    (void)args;        \
    (void)argc;        \
    (void)result

void GameReal(ScriptValue* result, double d) { ScriptValue_SetReal(result, d); }
// Truth values go back as the reals 1 and 0, not as a boolean kind. position_meeting is the
// exception here: it answers with ScriptValue_SetBool.
void GameFlag(ScriptValue* result, bool b) { ScriptValue_SetReal(result, b ? 1 : 0); }
// -4 is the "no instance" answer, the same number Resolve gives for a missing self or other. This
// helper gives an id in script-object mode too; only InstanceOrId looks at that mode.
void IdOrNone(ScriptValue* result, const CInstance* inst) { GameReal(result, inst ? inst->id : -4); }
// What instance_find and the instance_create family give: in the
// script-object mode the instance itself (an Object value holding nothing
// when there is none), else its id or `none`.
void InstanceOrId(ScriptValue* result, CInstance* inst, double none) {
    // The id path goes through ScriptValue_SetReal. The object path below writes the fields
    // directly, so it has to release the old content of result itself before overwriting it.
    if (!GameData_State().scriptObjectMode) return GameReal(result, inst ? inst->id : none);
    ScriptValue_Free(result);
    result->obj = inst;
    result->flags = 0;
    result->kind = ValueKind::Object;
}
// Accepts null, so callers can hand over self, other or an iterator result without checking first.
// A deactivated instance counts as not live even though it still exists.
inline bool Live(const CInstance* inst) { return inst && !inst->destroyed && !inst->deactivated; }

// self and other become their ids; other targets stay.
int Resolve(int target, CInstance* self, CInstance* other) {
    // A missing self or other becomes -4 instead of staying -1 or -2, so the Command_ calls that
    // take no other instance still get a plain target. With self id 100012, target -1 becomes
    // 100012, while target 7 passes through untouched.
    if (target == -1) return self ? self->id : -4;
    if (target == -2) return other ? other->id : -4;
    return target;
}

// ---- Motion ------------------------------------------------------------------------------

BUILTIN(move_random) {
    (void)other;
    (void)result;
    // Gives up after 100 random positions; the instance then stays where it is.
    Instance_MoveRandom(self, Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1), 100);
}

BUILTIN(place_free) {
    (void)other;
    // The check on self comes first and short-circuits, so without a calling instance the answer
    // is 0 and the command isn't called.
    GameFlag(result, self && Command_PlaceFree(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1)));
}
BUILTIN(place_empty) {
    (void)other;
    GameFlag(result, self && Command_PlaceEmpty(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1)));
}
BUILTIN(place_meeting) {
    int target = Arg_GetInt32(argc, args, 2);
    // Target -4 names nobody, so the answer is settled before any collision work. The test reads
    // the raw argument, ahead of Resolve.
    if (target == -4 || !self) {
        GameFlag(result, false);
        return;
    }
    GameFlag(result, Command_PlaceMeeting(self, Resolve(target, self, other), Arg_GetFloat(argc, args, 0),
                                      Arg_GetFloat(argc, args, 1)));
}
BUILTIN(place_snapped) {
    (void)other;
    GameFlag(result, Instance_PlaceSnapped(self, Arg_GetReal(argc, args, 0), Arg_GetReal(argc, args, 1)));
}
BUILTIN(move_snap) {
    (void)other;
    (void)result;
    Command_MoveSnap(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1));
}
BUILTIN(move_towards_point) {
    (void)other;
    (void)result;
    Command_MoveTowardsPoint(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                             Arg_GetFloat(argc, args, 2));
}
BUILTIN(move_contact) {
    (void)other;
    (void)result;
    if (!self) return;
    float dir = Arg_GetFloat(argc, args, 0);
    // Chooses by the present position: a free one moves along dir up to contact, a blocked one
    // moves along dir until outside. The final false selects the same variant as the _solid
    // functions below, where the _all functions pass true.
    if (Command_PlaceFree(self, self->x, self->y))
        Command_MoveContact(self, dir, -1, false);
    else
        Command_MoveOutside(self, dir, -1, false);
}
BUILTIN(move_contact_solid) {
    (void)other;
    (void)result;
    Command_MoveContact(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1), false);
}
BUILTIN(move_contact_all) {
    (void)other;
    (void)result;
    Command_MoveContact(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1), true);
}
BUILTIN(move_outside_solid) {
    (void)other;
    (void)result;
    Command_MoveOutside(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1), false);
}
BUILTIN(move_outside_all) {
    (void)other;
    (void)result;
    Command_MoveOutside(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1), true);
}
BUILTIN(move_bounce) {
    (void)other;
    (void)result;
    Command_MoveBounce(self, Arg_GetBool(argc, args, 0), false);
}
BUILTIN(move_bounce_all) {
    (void)other;
    (void)result;
    Command_MoveBounce(self, Arg_GetBool(argc, args, 0), true);
}
BUILTIN(move_wrap) {
    (void)other;
    (void)result;
    // Wrapping is measured against the running room, so nothing happens without one.
    if (!self || !RunningRoom) return;
    bool hor = Arg_GetBool(argc, args, 0), vert = Arg_GetBool(argc, args, 1);
    float margin = Arg_GetFloat(argc, args, 2);
    float w = (float)RunningRoom->width, h = (float)RunningRoom->height;
    if (hor) {
        // The shift is the room width plus both margins, so the instance reappears inside the
        // opposite margin. With width 640 and margin 16, x = -20 becomes -20 + 640 + 32 = 652,
        // which isn't above 656, so the next test leaves it alone. Each call shifts by one span;
        // an instance several rooms away needs several calls.
        if (self->x < -margin) self->SetPosition(self->x + w + 2 * margin, self->y);
        if (self->x > w + margin) self->SetPosition(self->x - w - 2 * margin, self->y);
    }
    if (vert) {
        if (self->y < -margin) self->SetPosition(self->x, self->y + h + 2 * margin);
        if (self->y > h + margin) self->SetPosition(self->x, self->y - h - 2 * margin);
    }
}
BUILTIN(motion_set) {
    (void)other;
    (void)result;
    Instance_MotionSet(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1));
}
BUILTIN(motion_add) {
    (void)other;
    (void)result;
    if (self) self->AddMotion(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1));
}
BUILTIN(distance_to_point) {
    (void)other;
    // Without a calling instance, result is left exactly as it was handed in.
    if (!self) return;
    double x = Arg_GetReal(argc, args, 0), y = Arg_GetReal(argc, args, 1);
    IntRect b = self->GetBoundingBox();
    // Per axis this is the signed distance to the nearest box edge, or 0 between the edges. For a
    // box from 10 to 20, x = 25 gives 5 and x = 15 gives 0. The sign disappears when squared, and
    // a point inside the box is at distance 0.
    double dx = x < b.left ? x - b.left : (x > b.right ? x - b.right : 0);
    double dy = y < b.top ? y - b.top : (y > b.bottom ? y - b.bottom : 0);
    GameReal(result, std::sqrt(dx * dx + dy * dy));
}
BUILTIN(distance_to_object) {
    // This start value is also the answer when there is no self or no live instance matches, so
    // scripts get a large distance and not an error value. Gaps beyond it are never reported.
    double best = 1000000;
    if (self) {
        IntRect me = self->GetBoundingBox();
        CInstanceIterator it;
        for (it.Start(Arg_GetInt32(argc, args, 0), self, other, false); CInstance* inst = it.Current();
             it.Advance()) {
            // The caller is skipped because its distance to its own box would be 0 and would win
            // over every real candidate.
            if (!Live(inst) || inst == self) continue;
            IntRect a = inst->GetBoundingBox();
            // The gap between facing edges, or 0 where the boxes overlap on this axis. If this box
            // starts at 100 and the other ends at 90, dx is -10. Boxes overlapping on both axes
            // give a distance of 0.
            double dx = a.right < me.left ? a.right - me.left : (me.right < a.left ? a.left - me.right : 0);
            double dy = a.bottom < me.top ? a.bottom - me.top : (me.bottom < a.top ? a.top - me.bottom : 0);
            float gap = (float)std::sqrt(dx * dx + dy * dy);
            if (gap < best) best = gap;
        }
    }
    GameReal(result, best);
}
BUILTIN(path_start) {
    (void)other;
    (void)result;
    // The third script argument is the end action and the fourth the absolute flag;
    // Instance_PathStart reorders them for the instance method.
    Instance_PathStart(self, Arg_GetInt32(argc, args, 0), Arg_GetFloat(argc, args, 1), Arg_GetInt32(argc, args, 2),
                       Arg_GetBool(argc, args, 3));
}
BUILTIN(path_end) {
    UNUSED_CONTEXT;
    // Ending a path is done by starting path -1, so there is no separate stop call on the
    // instance.
    if (self) self->PathStart(-1, 0, 1, 0, false, 0);
}

// ---- Collision queries --------------------------------------------------------------------

BUILTIN(collision_point) {
    IdOrNone(result, Command_CollisionPoint(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                            Resolve(Arg_GetInt32(argc, args, 2), self, other),
                                            Arg_GetBool(argc, args, 3), Arg_GetBool(argc, args, 4)));
}
BUILTIN(collision_rectangle) {
    IdOrNone(result,
             Command_CollisionRectangle(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                        Arg_GetFloat(argc, args, 2), Arg_GetFloat(argc, args, 3),
                                        Resolve(Arg_GetInt32(argc, args, 4), self, other),
                                        Arg_GetBool(argc, args, 5), Arg_GetBool(argc, args, 6)));
}
BUILTIN(collision_circle) {
    float x = Arg_GetFloat(argc, args, 0), y = Arg_GetFloat(argc, args, 1), r = Arg_GetFloat(argc, args, 2);
    // A circle is passed on as the ellipse that fills its bounding square: centre (50, 40) with
    // radius 10 becomes the box 40, 30 to 60, 50.
    IdOrNone(result, Command_CollisionEllipse(self, x - r, y - r, x + r, y + r,
                                              Resolve(Arg_GetInt32(argc, args, 3), self, other),
                                              Arg_GetBool(argc, args, 4), Arg_GetBool(argc, args, 5)));
}
BUILTIN(collision_ellipse) {
    IdOrNone(result, Command_CollisionEllipse(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                              Arg_GetFloat(argc, args, 2), Arg_GetFloat(argc, args, 3),
                                              Resolve(Arg_GetInt32(argc, args, 4), self, other),
                                              Arg_GetBool(argc, args, 5), Arg_GetBool(argc, args, 6)));
}
BUILTIN(collision_line) {
    IdOrNone(result, Command_CollisionLine(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                           Arg_GetFloat(argc, args, 2), Arg_GetFloat(argc, args, 3),
                                           Resolve(Arg_GetInt32(argc, args, 4), self, other),
                                           Arg_GetBool(argc, args, 5), Arg_GetBool(argc, args, 6)));
}

// ---- Instances ------------------------------------------------------------------------------

BUILTIN(instance_find) {
    int n = Arg_GetInt32(argc, args, 1);
    CInstance* found = nullptr;
    // A negative index skips the search, leaving found null.
    if (n >= 0) {
        CInstanceIterator it;
        int k = 0;
        // k advances only for live instances, because the && short-circuits before k++. With
        // instances A, B and C where B is deactivated, n = 1 therefore finds C. An n past the last
        // live instance leaves found null.
        for (it.Start(Arg_GetInt32(argc, args, 0), self, other, false); CInstance* inst = it.Current();
             it.Advance())
            if (Live(inst) && k++ == n) {
                found = inst;
                break;
            }
    }
    InstanceOrId(result, found, -4);
}
BUILTIN(instance_exists) {
    GameFlag(result, Instance_Exists(self, other, Arg_GetInt32(argc, args, 0)));
}
BUILTIN(instance_number) {
    GameReal(result, Instance_Number(self, other, Arg_GetInt32(argc, args, 0)));
}
BUILTIN(instance_position) {
    IdOrNone(result, Command_InstancePosition(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                              Resolve(Arg_GetInt32(argc, args, 2), self, other)));
}
BUILTIN(instance_nearest) {
    (void)self;
    (void)other;
    IdOrNone(result, Command_InstanceNearest(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                             Arg_GetInt32(argc, args, 2)));
}
BUILTIN(instance_furthest) {
    (void)self;
    (void)other;
    IdOrNone(result, Command_InstanceFurthest(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                              Arg_GetInt32(argc, args, 2)));
}
BUILTIN(instance_place) {
    IdOrNone(result, Command_InstancePlace(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                           Resolve(Arg_GetInt32(argc, args, 2), self, other)));
}
BUILTIN(instance_create) {
    (void)self;
    (void)other;
    // Scripts give x, y and then the object, but the command takes the object first. A failed
    // creation reports -1 outside script-object mode, whereas instance_create_layer reports -4.
    InstanceOrId(result, Command_CreateInstance(Arg_GetInt32(argc, args, 2), Arg_GetFloat(argc, args, 0),
                                                Arg_GetFloat(argc, args, 1)),
                 -1);
}
BUILTIN(instance_create_depth) {
    (void)self;
    (void)other;
    CInstance* inst = Command_CreateInstanceDepth(Arg_GetInt32(argc, args, 3), Arg_GetFloat(argc, args, 0),
                                                  Arg_GetFloat(argc, args, 1), Arg_GetFloat(argc, args, 2));
    InstanceOrId(result, inst, -1);
}
BUILTIN(instance_create_layer) {
    (void)self;
    (void)other;
    CInstance* inst;
    // The layer argument may be a name or a number, and its kind decides which command runs. The
    // argc test comes first so that args[2] isn't read when it wasn't passed.
    if (argc > 2 && args[2].kind == ValueKind::String)
        inst = Command_CreateInstanceLayer(Arg_GetInt32(argc, args, 3), Arg_GetFloat(argc, args, 0),
                                           Arg_GetFloat(argc, args, 1), ScriptValue_GetText(&args[2]));
    else
        inst = Command_CreateInstanceLayerId(Arg_GetInt32(argc, args, 3), Arg_GetFloat(argc, args, 0),
                                             Arg_GetFloat(argc, args, 1), Arg_GetInt32(argc, args, 2));
    InstanceOrId(result, inst, -4);
}
BUILTIN(instance_copy) {
    (void)other;
    // With no caller or no running room nothing is created, and result is left untouched.
    if (!self || !RunningRoom) return;
    CInstance* copy = RunningRoom->CreateInstance(self->x, self->y, self->object_index);
    // The id has to be saved before CopyFrom overwrites it with the source's id. It is put back
    // straight after, so that the two instances don't go on sharing one id.
    int id = copy->id;
    copy->CopyFrom(self, true);
    copy->id = id;
    // The copy is in the id map under its own id, which CopyFrom replaced for a moment.
    copy->bbox_dirty = true;
    // CopyFrom also brought over state that the engine tracks in shared structures. The copy
    // therefore has its box recalculated, its box lists touched, its tree entry marked dirty and
    // its depth queued, all before any event can run on it.
    copy->TouchBoxLists();
    InstanceTree_SetDirty(copy);
    DepthChangedList.AddOnce(copy);
    // Events run on request only, pre-create before create, with the copy as both self and other.
    // create_done is set here only when they ran.
    if (Arg_GetBool(argc, args, 0)) {
        Event_Perform(copy, copy, EVENT_PRECREATE, 0);
        Event_Perform(copy, copy, EVENT_CREATE, 0);
        copy->create_done = true;
    }
    // Uses the saved local id, so the answer doesn't depend on what the events did to the copy. It
    // is a number in script-object mode too.
    GameReal(result, id);
}
BUILTIN(instance_change) {
    (void)other;
    (void)result;
    Command_ChangeInstance(self, Arg_GetInt32(argc, args, 0), Arg_GetBool(argc, args, 1));
}
BUILTIN(instance_destroy) {
    (void)result;
    Instance_DestroyBuiltin(self, other, argc, args);
}
BUILTIN(instance_sprite) {
    (void)other;
    (void)result;
    Command_SetSprite(self, Arg_GetInt32(argc, args, 0));
}
BUILTIN(position_empty) {
    (void)self;
    (void)other;
    // Passes -3, the number that instance_activate_object treats as matching everything, and
    // negates the answer: the position is empty when nothing at all is hit.
    GameFlag(result, !Command_PositionMeeting(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1), -3));
}
BUILTIN(position_meeting) {
    ScriptValue_SetBool(result,
                        Instance_PositionMeeting(self, other, Arg_GetFloat(argc, args, 0),
                                                 Arg_GetFloat(argc, args, 1), Arg_GetInt32(argc, args, 2)));
}
BUILTIN(position_destroy) {
    UNUSED_CONTEXT;
    Command_PositionDestroy(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1));
}
BUILTIN(position_change) {
    UNUSED_CONTEXT;
    Command_PositionChange(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                           Arg_GetInt32(argc, args, 2), Arg_GetBool(argc, args, 3));
}
BUILTIN(instance_id_get) {
    (void)other;
    // result is released and set to undefined first, so it holds a defined value even if the
    // variable lookup writes nothing into it.
    ScriptValue_Free(result);
    ScriptValue_InitUndefined(result);
    Variable_GetValue(self, BuiltinVar_Find("instance_id"), Arg_GetInt32(argc, args, 0), result);
}

// ---- Deactivation -------------------------------------------------------------------------

void Deactivate(CInstance* inst) {
    inst->SetDeactivated(true);
    // The flag takes effect at once, so Live is false from here on. The queue entry tells the
    // engine that this instance changed state.
    ActivationList.Add(inst);
}
void Activate(CInstance* inst) {
    inst->SetDeactivated(false);
    ActivationList.Add(inst);
}

// One reusable list of gathered instances.
std::vector<CInstance*>& Gathered() {
    // One static vector serves all the region and room walks, which keeps its capacity between
    // calls. The returned reference is good only until the next call, which clears it, so the body
    // of a loop over it must not lead to another CollectRoom.
    static std::vector<CInstance*> list;
    list.clear();
    return list;
}

// Gathers matching instances first and lets the caller change them afterwards, so activation work
// can't disturb the walk along the next pointers. Both room lists are read and keep decides, which
// makes the result depend on an instance's flags and not on the list that currently holds it.
template <class Keep>
std::vector<CInstance*>& CollectRoom(Keep keep) {
    std::vector<CInstance*>& list = Gathered();
    if (!RunningRoom) return list;
    for (InstanceList* l : {&RunningRoom->instances, &RunningRoom->deactivated_instances})
        for (CInstance* inst = l->head; inst; inst = inst->next)
            if (keep(inst)) list.push_back(inst);
    return list;
}

// An area with the choice of which side of it is affected. Callers test Outside(box) != inside:
// with inside true that picks boxes touching the area, with inside false those wholly clear of it.
struct Region {
    float left, top, right, bottom;
    bool inside;
    bool Outside(const IntRect& b) const {
        // Strict comparisons make a shared edge count as touching. For an area from 100 to 200, a
        // box starting at 200 is not outside, and one starting at 201 is.
        return left > b.right || b.left > right || top > b.bottom || b.top > bottom;
    }
};
Region ReadRegion(int argc, ScriptValue* args) {
    // Scripts give a corner and a size, while Region stores edges: left 100 with width 50 gives
    // right 150. The size must not be negative, or the edges end up reversed.
    float l = Arg_GetFloat(argc, args, 0), t = Arg_GetFloat(argc, args, 1);
    return Region{l, t, l + Arg_GetFloat(argc, args, 2), t + Arg_GetFloat(argc, args, 3),
                  Arg_GetBool(argc, args, 4)};
}

void KeepSelfActive(CInstance* self, bool notme) {
    // Acts only when the caller is actually deactivated, so an instance the region never touched
    // isn't queued for nothing. A destroyed caller is not brought back.
    if (notme && self && !self->destroyed && self->deactivated) Activate(self);
}

BUILTIN(instance_deactivate_all) {
    (void)other;
    (void)result;
    // Live is tested again in the loop body because the list is a snapshot, and an instance's
    // state may differ by the time its turn comes.
    for (CInstance* inst : CollectRoom([](CInstance* i) { return Live(i); }))
        if (Live(inst)) Deactivate(inst);
    // The caller goes down with the others and is then switched back on, so its flag ends as
    // active.
    if (Arg_GetBool(argc, args, 0) && self && !self->destroyed) Activate(self);
}
BUILTIN(instance_deactivate_object) {
    (void)result;
    // The flag is set during the walk, but queueing waits until the iterator has finished, so
    // ActivationList isn't changed under a running iteration. A local vector is used, leaving the
    // shared one alone.
    std::vector<CInstance*> done;
    CInstanceIterator it;
    for (it.Start(Arg_GetInt32(argc, args, 0), self, other, false); CInstance* inst = it.Current();
         it.Advance())
        if (Live(inst)) {
            inst->SetDeactivated(true);
            done.push_back(inst);
        }
    for (CInstance* inst : done) ActivationList.Add(inst);
}
BUILTIN(instance_deactivate_region) {
    (void)other;
    (void)result;
    Region r = ReadRegion(argc, args);
    // Example with inside false and an area from 0 to 100: a box at 150 to 180 is outside, true
    // differs from false, and it is deactivated. With inside true the same box is kept.
    for (CInstance* inst : CollectRoom([](CInstance* i) { return Live(i); }))
        if (Live(inst) && r.Outside(inst->GetBoundingBox()) != r.inside) Deactivate(inst);
    KeepSelfActive(self, Arg_GetBool(argc, args, 5));
}
bool Dormant(const CInstance* i) { return i->deactivated && !i->destroyed; }
BUILTIN(instance_activate_all) {
    UNUSED_CONTEXT;
    for (CInstance* inst : CollectRoom(Dormant))
        if (Dormant(inst)) Activate(inst);
}
BUILTIN(instance_activate_object) {
    (void)result;
    int target = Arg_GetInt32(argc, args, 0);
    // Self and other are handled directly, without a room walk. There is no test for being
    // dormant, so an already active instance is queued as well.
    if (target == -1 || target == -2) {
        CInstance* inst = target == -1 ? self : other;
        if (inst && !inst->destroyed) Activate(inst);
        return;
    }
    for (CInstance* inst : CollectRoom(Dormant)) {
        if (!Dormant(inst)) continue;
        // -3 matches every dormant instance. From 100000 upwards the number is an instance id, and
        // below that an object index, which also matches descendants: target 7 wakes instances of
        // object 7 and of any object that has 7 as an ancestor.
        bool match = target == -3 || (target >= 100000 && inst->id == target) ||
                     (target >= 0 && target < 100000 &&
                      (inst->object_index == target || (inst->object && inst->object->HasAncestor(target))));
        if (match) Activate(inst);
    }
}
BUILTIN(instance_activate_region) {
    UNUSED_CONTEXT;
    Region r = ReadRegion(argc, args);
    for (CInstance* inst : CollectRoom(Dormant)) {
        bool outside;
        // An instance with neither sprite nor mask is tested by its position, as a single point,
        // because there is no image to derive a box from.
        if (Sprite_Exists(inst->sprite_index) || Sprite_Exists(inst->mask_index))
            outside = r.Outside(inst->GetBoundingBox());
        else
            outside = r.left > inst->x || inst->x > r.right || r.top > inst->y || inst->y > r.bottom;
        if (outside != r.inside) Activate(inst);
    }
}

// A filter: the first row of an array argument, held for the walk.
struct Filter {
    ScriptValue held;
    explicit Filter(int argc, ScriptValue* args, int i) {
        ScriptValue_InitUndefined(&held);
        // The filter holds its own copy of the value until the destructor frees it, so the array
        // is held while instances are being changed. Any other kind, or a missing argument, leaves
        // it undefined, and Matches then returns false for everything.
        if (i < argc && args[i].kind == ValueKind::Array) ScriptValue_CopyNew(&held, &args[i]);
    }
    ~Filter() { ScriptValue_Free(&held); }
    bool Matches(const CInstance* inst) const {
        if (held.kind != ValueKind::Array || !held.arr || held.arr->rowCount < 1) return false;
        const ArrayRow& row = held.arr->rows[0];
        for (int k = 0; k < row.length; k++) {
            ScriptValue v = row.values[k];
            // Real entries are read directly; other kinds are converted first.
            double d = v.kind == ValueKind::Real ? v.real : ScriptValue_ToReal(&v);
            int n = (int)d;
            // An entry can name an object index or an instance id, and both are tried before the
            // costlier ancestor check.
            if (d == inst->object_index || d == inst->id) return true;
            // The round trip through int lets only whole numbers name a parent object: 5.5 becomes
            // 5, which differs from 5.5, so it doesn't match children of object 5.
            if ((double)n == d && Object_Exists(n) && inst->object && inst->object->HasAncestor(n)) return true;
        }
        return false;
    }
};

BUILTIN(instance_deactivate_region_special) {
    (void)other;
    (void)result;
    Region r = ReadRegion(argc, args);
    Filter keep(argc, args, 6), force(argc, args, 7);
    for (CInstance* inst : CollectRoom([](CInstance* i) { return Live(i); })) {
        if (!Live(inst)) continue;
        // The order sets the priority. An instance matched by force is deactivated wherever it
        // stands, even if keep lists it too; keep protects only against the region test.
        if (force.Matches(inst))
            Deactivate(inst);
        else if (!keep.Matches(inst) && r.Outside(inst->GetBoundingBox()) != r.inside)
            Deactivate(inst);
    }
    KeepSelfActive(self, Arg_GetBool(argc, args, 5));
}

// ---- Rooms and the game ---------------------------------------------------------------------

BUILTIN(room_goto) {
    UNUSED_CONTEXT;
    Command_GotoRoom(Arg_GetInt32(argc, args, 0));
}
BUILTIN(room_goto_previous) {
    UNUSED_CONTEXT;
    Command_GotoPreviousRoom();
}
BUILTIN(room_goto_next) {
    UNUSED_CONTEXT;
    Room_GotoNext();
}
BUILTIN(room_previous) {
    (void)self;
    (void)other;
    int room = Arg_GetInt32(argc, args, 0);
    // The first room has no predecessor and an unknown room has no place in the order, so both
    // give -1 without asking RoomOrder_Previous.
    GameReal(result, Room_Exists(room) && room != RoomOrder_First() ? RoomOrder_Previous(room) : -1);
}
BUILTIN(room_next) {
    (void)self;
    (void)other;
    int room = Arg_GetInt32(argc, args, 0);
    GameReal(result, Room_Exists(room) && room != RoomOrder_Last() ? RoomOrder_Next(room) : -1);
}
BUILTIN(room_restart) {
    UNUSED_CONTEXT;
    Command_RestartRoom();
}
BUILTIN(game_end) {
    UNUSED_CONTEXT;
    Game_RequestEnd();
}
BUILTIN(game_restart) {
    UNUSED_CONTEXT;
    Game_RequestRestart();
    Debug_AddFrameEvent(2, "Game restarted");
}
BUILTIN(game_load) {
    (void)self;
    (void)other;
    (void)result;
    SaveGame_LoadFile(Arg_GetString(argc, args, 0));
}
BUILTIN(game_save) {
    (void)self;
    (void)other;
    (void)result;
    SaveGame_SaveFile(Arg_GetString(argc, args, 0));
}
BUILTIN(game_save_buffer) {
    (void)self;
    (void)other;
    (void)result;
    SaveGame_WriteToBufferId(Arg_GetInt32(argc, args, 0));
}
BUILTIN(game_load_buffer) {
    (void)self;
    (void)other;
    (void)result;
    SaveGame_QueueLoadBuffer(Arg_GetInt32(argc, args, 0));
}
BUILTIN(transition_define) {
    (void)self;
    (void)other;
    (void)args;
    (void)argc;
    GameReal(result, -1);
}
BUILTIN(transition_exists) {
    (void)self;
    (void)other;
    (void)args;
    (void)argc;
    GameReal(result, -1);
}
BUILTIN(game_sleep) {
    UNUSED_CONTEXT;
    // Milliseconds are widened to 64 bits before the multiplication. 3,000,000 ms is 3,000,000,000
    // microseconds, which no longer fits in 32 bits.
    Timing_WaitMicros((int64_t)Arg_GetInt32(argc, args, 0) * 1000);
}

// ---- Geometry ------------------------------------------------------------------------------

BUILTIN(point_in_rectangle) {
    (void)self;
    (void)other;
    float px = Arg_GetFloat(argc, args, 0), py = Arg_GetFloat(argc, args, 1);
    // Points on the edge count as inside. The corners aren't sorted here, so the first one must be
    // the top left; rectangle_in_rectangle accepts its corners in either order.
    GameFlag(result, Arg_GetFloat(argc, args, 2) <= px && px <= Arg_GetFloat(argc, args, 4) &&
                     Arg_GetFloat(argc, args, 3) <= py && py <= Arg_GetFloat(argc, args, 5));
}
BUILTIN(point_in_triangle) {
    (void)self;
    (void)other;
    GameFlag(result, Geometry_PointInTriangle(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                          Arg_GetFloat(argc, args, 2), Arg_GetFloat(argc, args, 3),
                                          Arg_GetFloat(argc, args, 4), Arg_GetFloat(argc, args, 5),
                                          Arg_GetFloat(argc, args, 6), Arg_GetFloat(argc, args, 7)));
}
BUILTIN(point_in_circle) {
    (void)self;
    (void)other;
    float dx = Arg_GetFloat(argc, args, 0) - Arg_GetFloat(argc, args, 2),
          dy = Arg_GetFloat(argc, args, 1) - Arg_GetFloat(argc, args, 3);
    // A point exactly on the circle counts as inside.
    GameFlag(result, std::sqrt(dx * dx + dy * dy) <= Arg_GetFloat(argc, args, 4));
}

struct Box {
    float l, t, r, b;
};
Box Normalised(float x1, float y1, float x2, float y2) {
    // Sorts the corners, so that 10, 10, 0, 0 and 0, 0, 10, 10 describe the same box and
    // BoxContains can rely on l <= r and t <= b.
    return Box{std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2), std::fmax(y1, y2)};
}
bool BoxContains(const Box& b, float x, float y) { return b.l <= x && x <= b.r && b.t <= y && y <= b.b; }

BUILTIN(rectangle_in_rectangle) {
    (void)self;
    (void)other;
    Box s = Normalised(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1), Arg_GetFloat(argc, args, 2),
                       Arg_GetFloat(argc, args, 3));
    Box d = Normalised(Arg_GetFloat(argc, args, 4), Arg_GetFloat(argc, args, 5), Arg_GetFloat(argc, args, 6),
                       Arg_GetFloat(argc, args, 7));
    // Counts how many corners of the first box lie in the second. All four mean full containment,
    // since both are upright rectangles.
    int inside = BoxContains(d, s.l, s.t) + BoxContains(d, s.r, s.t) + BoxContains(d, s.l, s.b) + BoxContains(d, s.r, s.b);
    bool touch = s.l <= d.r && d.l <= s.r && s.t <= d.b && d.t <= s.b;
    // 1 is contained, 2 is partial overlap and 0 is apart. For 0, 0, 10, 10 against 5, 5, 20, 20
    // only corner (10, 10) is inside, but the boxes touch, giving 2. A first box that encloses the
    // second also gives 2.
    GameReal(result, inside == 4 ? 1 : (touch ? 2 : 0));
}
BUILTIN(rectangle_in_triangle) {
    (void)self;
    (void)other;
    float sx1 = Arg_GetFloat(argc, args, 0), sy1 = Arg_GetFloat(argc, args, 1),
          sx2 = Arg_GetFloat(argc, args, 2), sy2 = Arg_GetFloat(argc, args, 3);
    float t[6];
    for (int i = 0; i < 6; i++)
        t[i] = Arg_GetFloat(argc, args, 4 + i);
    int n = 0;
    // Box serves here as a plain point holder: only l and t are read, and the zeros are filler.
    // The four entries are the corners of the rectangle.
    for (auto c : {Box{sx1, sy1, 0, 0}, Box{sx2, sy1, 0, 0}, Box{sx2, sy2, 0, 0}, Box{sx1, sy2, 0, 0}})
        n += Geometry_PointInTriangle(c.l, c.t, t[0], t[1], t[2], t[3], t[4], t[5]);
    // The verdict rests on the corner count alone: four give 1, one to three give 2, none gives 0.
    GameReal(result, n == 4 ? 1 : (n > 0 ? 2 : 0));
}
BUILTIN(rectangle_in_circle) {
    (void)self;
    (void)other;
    float sx1 = Arg_GetFloat(argc, args, 0), sy1 = Arg_GetFloat(argc, args, 1),
          sx2 = Arg_GetFloat(argc, args, 2), sy2 = Arg_GetFloat(argc, args, 3);
    float cx = Arg_GetFloat(argc, args, 4), cy = Arg_GetFloat(argc, args, 5), r = Arg_GetFloat(argc, args, 6);
    // Clamps the circle's centre to the rectangle, which yields the rectangle's nearest point. For
    // x from 0 to 10 and cx = 15, nx is 10. The clamp needs sx1 <= sx2 and sy1 <= sy2.
    float nx = std::fmin(std::fmax(sx1, cx), sx2), ny = std::fmin(std::fmax(sy1, cy), sy2);
    float r2 = r * r;
    // If even the nearest point is beyond the radius, the shapes are apart. Squared distances are
    // compared, so no square root is needed.
    if ((nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) > r2) {
        GameReal(result, 0);
        return;
    }
    int inside = 0;
    for (float x : {sx1, sx2})
        for (float y : {sy1, sy2}) inside += (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r2;
    // The circle is known to reach the rectangle by now. A circle is convex, so four corners
    // inside mean the whole rectangle is inside; fewer mean partial overlap.
    GameReal(result, inside == 4 ? 1 : 2);
}

}  // namespace

// ---- Direct entries ------------------------------------------------------------------------------

bool Instance_Exists(CInstance* self, CInstance* other, int target) {
    CInstanceIterator it;
    // Stops at the first live match. Destroyed and deactivated instances don't count as existing.
    for (it.Start(target, self, other, false); CInstance* inst = it.Current(); it.Advance())
        if (Live(inst)) return true;
    return false;
}

int Instance_Number(CInstance* self, CInstance* other, int target) {
    // Self and other are answered here because Command_InstanceNumber receives only a number and
    // couldn't tell who they are. A null one counts as 0.
    if (target == -1 || target == -2) return Live(target == -1 ? self : other) ? 1 : 0;
    return Command_InstanceNumber(target);
}

int Instance_Create(float x, float y, int object) {
    CInstance* inst = Command_CreateInstance(object, x, y);
    return inst ? inst->id : -1;
}

// Destroy and Clean Up with perf; only Clean Up without.
static void DestroyMatching(CInstance* self, CInstance* other, int target, bool perform) {
    CInstanceIterator it;
    for (it.Start(target, self, other, false); CInstance* inst = it.Current(); it.Advance()) {
        if (!Live(inst)) continue;
        if (perform) {
            // This branch leaves the events and the marking to the command; the branch below does
            // its own marking.
            Command_DestroyInstance(inst);
        } else {
            // The event runs before the flag is set, so its code still sees an instance that isn't
            // marked as destroyed. DestroyedCount is kept in step with the flag.
            Event_Perform(inst, inst, EVENT_CLEANUP, 0);
            inst->destroyed = true;
            DestroyedCount++;
        }
    }
}

void Instance_DestroyBuiltin(CInstance* self, CInstance* other, int argc, ScriptValue* args) {
    // Both arguments are optional. A bare call destroys the caller with events, and a single
    // argument chooses the target and keeps the events.
    int target = argc >= 1 ? Arg_GetInt32(args, 0) : -1;
    bool perform = argc >= 2 ? Arg_GetBool(args, 1) : true;
    DestroyMatching(self, other, target, perform);
}

bool Instance_PositionMeeting(CInstance* self, CInstance* other, float x, float y, int target) {
    // Must come before the target is classified, since the classification gets no self or other to
    // work with.
    target = Resolve(target, self, other);
    CObjectClass* object = nullptr;
    int way = Command_ResolveCollisionTarget(target, &object);
    // A negative result means the target names nothing that can be hit. Kind 2 goes to the general
    // command, and the remaining kinds are looked up in the instance tree.
    if (way < 0) return false;
    if (way == 2) return Command_PositionMeeting(x, y, target);
    // Truncation goes toward zero, so 10.9 becomes 10 and -0.5 becomes 0. The query box is then
    // that single pixel.
    int px = (int)std::trunc(x), py = (int)std::trunc(y);
    struct Context {
        int target;
        int px, py;
        bool hit;
    } ctx{target, px, py, false};
    // The callback captures nothing, so its inputs and the hit flag travel through the void
    // pointer. It returns true on a miss to go on, and false once a hit is recorded, as one hit
    // settles the answer.
    InstanceTree_Query(IntRect{px, py, px, py}, [](CInstance* inst, void* c) {
        Context* k = static_cast<Context*>(c);
        if (!Command_InTarget(inst, k->target) || !inst->CollisionPoint((float)k->px, (float)k->py, true)) return true;
        k->hit = true;
        return false;
    }, &ctx);
    return ctx.hit;
}

void Room_GotoNext() { Command_GotoNextRoom(); }
// Only leaves a code behind and returns, so the calling script carries on. A later request
// overwrites this one, because there is a single pending slot.
void Game_RequestEnd() { PendingRoomCode = ROOM_CODE_END_GAME; }
void Game_RequestRestart() { PendingRoomCode = ROOM_CODE_RESTART; }

// Candidates are signed: a box that reaches left of or above the instance's
// position gives a negative lower bound, not a wrapped unsigned number.
void Instance_MoveRandom(CInstance* self, int hsnap, int vsnap, int tries) {
    if (!self || !RunningRoom) return;
    // Without a sprite or mask, the candidates for the position span the whole room.
    int64_t lowX = 0, highX = RunningRoom->width, lowY = 0, highY = RunningRoom->height;
    if (Sprite_Exists(self->sprite_index) || Sprite_Exists(self->mask_index)) {
        IntRect b = self->GetBoundingBox();
        // Shifts the range so that the box, not the origin, fits in the room. With x = 100, a box
        // from 92 to 107 and a room width of 640, lowX is 8 and highX is 640 + 100 - 107 = 633.
        lowX = (int64_t)std::nearbyint(self->x - b.left);
        highX = (int64_t)std::nearbyint(RunningRoom->width + self->x - b.right);
        lowY = (int64_t)std::nearbyint(self->y - b.top);
        highY = (int64_t)std::nearbyint(RunningRoom->height + self->y - b.bottom);
    }
    for (int i = 0; i < tries; i++) {
        double x = (double)(lowX + Random_Int((int32_t)(highX - lowX)));
        // Snaps down to a grid line; floor keeps that direction for negative values too, so -5 on
        // a grid of 16 becomes -16. A step of zero or less leaves the axis unsnapped.
        if (hsnap > 0) x = hsnap * std::floor(x / hsnap);
        double y = (double)(lowY + Random_Int((int32_t)(highY - lowY)));
        if (vsnap > 0) y = vsnap * std::floor(y / vsnap);
        // The test uses the snapped coordinates, the very ones that are then set. The first free
        // candidate wins.
        if (Command_PlaceFree(self, (float)x, (float)y)) {
            self->SetPosition((float)x, (float)y);
            return;
        }
    }
}

bool Instance_PlaceSnapped(CInstance* self, double hsnap, double vsnap) {
    bool snapped = self != nullptr;
    // Measures the distance to the nearest grid line with a small tolerance. On a grid of 16, x =
    // 47.9995 is 0.0005 from 48 and passes, while x = 40 is 8 away and fails. A step of zero or
    // less accepts any position on that axis.
    if (self && hsnap > 0 && std::fabs(self->x - hsnap * std::nearbyint(self->x / hsnap)) >= 0.001) snapped = false;
    if (self && vsnap > 0 && std::fabs(self->y - vsnap * std::nearbyint(self->y / vsnap)) >= 0.001) snapped = false;
    return snapped;
}

void Instance_PathStart(CInstance* self, int path, float speed, int endAction, bool absolute) {
    // The instance method takes the flag the other way round, so absolute is negated. The 1 and
    // the 0 after speed are the same values path_end passes.
    if (self) self->PathStart(path, speed, 1, 0, !absolute, endAction);
}

void Instance_MotionSet(CInstance* self, float direction, float speed) {
    if (!self) return;
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

void Game_RegisterFunctions() {
    // The last number in a row is the argument count given at registration. move_bounce appears
    // under two names that share one handler.
    static const BuiltinSpec motion[] = {
        {"move_random", move_random, 2},           {"place_free", place_free, 2},
        {"place_empty", place_empty, 2},           {"place_meeting", place_meeting, 3},
        {"place_snapped", place_snapped, 2},       {"move_snap", move_snap, 2},
        {"move_towards_point", move_towards_point, 3}, {"move_contact", move_contact, 1},
        {"move_contact_solid", move_contact_solid, 2}, {"move_contact_all", move_contact_all, 2},
        {"move_outside_solid", move_outside_solid, 2}, {"move_outside_all", move_outside_all, 2},
        {"move_bounce", move_bounce, 1},           {"move_bounce_solid", move_bounce, 1},
        {"move_bounce_all", move_bounce_all, 1},   {"move_wrap", move_wrap, 3},
        {"motion_set", motion_set, 2},             {"motion_add", motion_add, 2},
        {"distance_to_point", distance_to_point, 2}, {"distance_to_object", distance_to_object, 1},
        {"path_start", path_start, 4},             {"path_end", path_end, 0},
    };
    // instance_destroy is listed with -1 instead of a count, and its handler checks argc itself to
    // fill in defaults. The script name sleep maps to game_sleep.
    static const BuiltinSpec rest[] = {
        {"collision_point", collision_point, 5},
        {"collision_rectangle", collision_rectangle, 7},
        {"collision_circle", collision_circle, 6},
        {"collision_ellipse", collision_ellipse, 7},
        {"collision_line", collision_line, 7},
        {"instance_find", instance_find, 2},
        {"instance_exists", instance_exists, 1},
        {"instance_number", instance_number, 1},
        {"instance_position", instance_position, 3},
        {"instance_nearest", instance_nearest, 3},
        {"instance_furthest", instance_furthest, 3},
        {"instance_place", instance_place, 3},
        {"instance_create", instance_create, 3},
        {"instance_create_depth", instance_create_depth, 4},
        {"instance_create_layer", instance_create_layer, 4},
        {"instance_copy", instance_copy, 1},
        {"instance_change", instance_change, 2},
        {"instance_destroy", instance_destroy, -1},
        {"instance_sprite", instance_sprite, 1},
        {"position_empty", position_empty, 2},
        {"position_meeting", position_meeting, 3},
        {"position_destroy", position_destroy, 2},
        {"position_change", position_change, 4},
        {"instance_id_get", instance_id_get, 1},
        {"instance_deactivate_all", instance_deactivate_all, 1},
        {"instance_deactivate_object", instance_deactivate_object, 1},
        {"instance_deactivate_region", instance_deactivate_region, 6},
        {"instance_activate_all", instance_activate_all, 0},
        {"instance_activate_object", instance_activate_object, 1},
        {"instance_activate_region", instance_activate_region, 5},
        {"instance_deactivate_region_special", instance_deactivate_region_special, 5},
        {"room_goto", room_goto, 1},
        {"room_goto_previous", room_goto_previous, 0},
        {"room_goto_next", room_goto_next, 0},
        {"room_previous", room_previous, 1},
        {"room_next", room_next, 1},
        {"room_restart", room_restart, 0},
        {"game_end", game_end, 0},
        {"game_restart", game_restart, 0},
        {"game_load", game_load, 1},
        {"game_save", game_save, 1},
        {"game_save_buffer", game_save_buffer, 1},
        {"game_load_buffer", game_load_buffer, 1},
        {"transition_define", transition_define, 2},
        {"transition_exists", transition_exists, 1},
        {"sleep", game_sleep, 1},
        {"point_in_rectangle", point_in_rectangle, 6},
        {"point_in_triangle", point_in_triangle, 8},
        {"point_in_circle", point_in_circle, 5},
        {"rectangle_in_rectangle", rectangle_in_rectangle, 8},
        {"rectangle_in_triangle", rectangle_in_triangle, 10},
        {"rectangle_in_circle", rectangle_in_circle, 7},
    };
    // The 21 stands for the functions that MotionPlanning_RegisterFunctions adds: 22 + 21 + 52 =
    // 95. Adding or removing a row in either table breaks the build until this sum is adjusted. It
    // counts table rows, not what the loop below actually registers.
    static_assert(sizeof(motion) / sizeof(motion[0]) + 21 + sizeof(rest) / sizeof(rest[0]) == 95, "95 built-ins");
    Builtin_RegisterTable(motion);
    // Runs between the two tables, which is why they are separate: the motion planning functions
    // are registered after the motion ones and before the rest.
    MotionPlanning_RegisterFunctions();
    for (const BuiltinSpec& e : rest) {
        // In layer mode instance_create isn't registered at all, leaving scripts the depth and
        // layer versions. The row is recognised by its handler, not by its name.
        if (LayerMode && e.function == instance_create) continue;
        Builtin_Register(e.name, e.function, e.argc, 0);
    }
}
