/*
 * Implements the script functions for scripts, time lines, objects, rooms, sounds and asset
 * look-ups, and registers them together with the sprite, background, font and path families. A
 * call arrives as an argument count and an array of script values; the shorthand helpers convert
 * the arguments, an index is turned into an asset, and the answer goes into the result slot. A
 * missing asset usually gives -1, false or no action, and some functions raise a message as well.
 * Constant tables tie script names to functions, and registration walks them in order, leaving out
 * the rows that belong to the other game version. Changes to object inheritance or events end with
 * a rebuild of the shared object lists.
 */
#include "Function/Function_Resource.h"

#include <cstddef>
#include <cstdint>

#include "Background/Background_Main.h"
#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Code_Constant.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Core/RunFlags.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_Path.h"
#include "Function/Function_ResourceAssets.h"
#include "Function/Function_Shorthand.h"
#include "Object/Event.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Main.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Main.h"
#include "Timeline/Timeline_Class.h"
#include "Timeline/Timeline_Main.h"

namespace {

using namespace shorthand;

// ---- Scripts -----------------------------------------------------------------------------------

BUILTIN(script_exists) { Flag(result, Script_Exists(Int(argc, args, 0))); }
BUILTIN(script_get_name) { Text(result, Script_GetName(Int(argc, args, 0))); }
BUILTIN(script_get_text) {
    // The look-up may come back null, and the empty text is returned then, so the caller gets a
    // string either way.
    CScript* script = Script_Get(Int(argc, args, 0));
    Text(result, script ? script->GetSource() : "");
}

// At most 15 arguments after the script reach it.
constexpr int kScriptExecuteArguments = 15;

// The script-object runtime is not part of this engine (this game does not
// enable it), so an object value goes on to the script index like any other.
BUILTIN(script_execute) {
    const int index = Int(argc, args, 0);
    // The count is tested as well as the index: with no arguments the index is only the helper's
    // fallback, which might name a real script. On failure the result is left as it came in.
    if (argc < 1 || !Script_Exists(index)) {
        Error("Trying to execute non-existing script.");
        return;
    }
    // argc includes the script index, so a call with 4 values passes 3 on. With 20 values the
    // count of 19 is cut to 15 and the last four are dropped.
    int count = argc - 1;
    if (count > kScriptExecuteArguments) count = kScriptExecuteArguments;
    // Sized for the cap, so the clamp above must come before the copy loop or the loop could write
    // past the end.
    ScriptValue copies[kScriptExecuteArguments];
    // The shift by one skips the script index: copies[0] takes args[1]. The script works on these
    // slots and not on the caller's own.
    for (int i = 0; i < count; i++) ScriptValue_CopyNew(&copies[i], &args[i + 1]);
    // Script_Execute points the argument record at the copies, restores the
    // caller's record afterwards and releases the copies.
    ScriptArgumentBlock block{count, copies};
    ScriptValue local;
    // A script that returns nothing leaves this value alone, so its caller sees undefined.
    ScriptValue_InitUndefined(&local);
    Script_Execute(index, self, other, count, &local, &block);
    // The result slot is reset before local is assigned over it. Nothing here clears local
    // afterwards, because what it holds has been handed on to result.
    ScriptValue_SetUndefined(result);
    *result = local;
    // An array records the address of the value that owns it. After the assignment that is still
    // the stack slot local, which is gone on return, so the owner is moved on to result. An array
    // owned by some other value keeps its owner.
    if (result->kind == ValueKind::Array && result->arr && result->arr->owner == &local) result->arr->owner = result;
}

// ---- Time lines --------------------------------------------------------------------------------

CTimeLine* TimeLineArg(int argc, ScriptValue* args) { return TimeLine_Get(Int(argc, args, 0)); }

BUILTIN(timeline_exists) { Flag(result, TimeLine_Exists(Int(argc, args, 0))); }
BUILTIN(timeline_get_name) { Text(result, TimeLine_GetName(Int(argc, args, 0))); }
BUILTIN(timeline_add) { Real(result, TimeLine_Add()); }
BUILTIN(timeline_delete) {
    const int index = Int(argc, args, 0);
    // Missing returns true when the existence check failed; the call then ends with the message
    // and the given answer, 0, and the delete is not reached.
    if (Missing(TimeLine_Exists(index), result, "Trying to delete non-existing timeline.", 0)) return;
    Flag(result, TimeLine_Delete(index));
}
BUILTIN(timeline_moment_clear) {
    if (CTimeLine* t = TimeLineArg(argc, args)) t->DeleteMoment(Int(argc, args, 1));
}
BUILTIN(timeline_clear) {
    if (CTimeLine* t = TimeLineArg(argc, args)) t->Clear();
}
// The name stays callable, but the call only prints a notice; the time line and the result are
// left alone.
BUILTIN(timeline_moment_add) { g_DebugConsole.Output("timeline_moment_add :: deprecated function\n"); }
// Unlike its neighbours, this does not look the time line up first; the three numbers go on as
// they are, and judging them is left to the called function.
BUILTIN(timeline_moment_add_script) {
    TimeLine_MomentAddScript(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2));
}
BUILTIN(timeline_size) {
    CTimeLine* t = TimeLineArg(argc, args);
    // -1 tells a missing time line from an empty one, whose count is 0.
    Real(result, t ? t->GetCount() : -1);
}
BUILTIN(timeline_max_moment) {
    CTimeLine* t = TimeLineArg(argc, args);
    // Reads the step of the last entry: with 3 moments that is entry 2.
    Real(result, t ? t->GetMomentStep(t->GetCount() - 1) : -1);
}

// ---- Objects -----------------------------------------------------------------------------------

CObjectClass* ObjectArg(int argc, ScriptValue* args) { return Object_Get(Int(argc, args, 0)); }

// A missing object reads as false, just like an object with the bit clear; object_exists tells the
// two apart.
void ObjectFlag(ScriptValue* result, int argc, ScriptValue* args, uint32_t bit) {
    CObjectClass* o = ObjectArg(argc, args);
    Flag(result, o && (o->flags & bit) != 0);
}
// Changes one bit and keeps the others: with flags 0101 and bit 0100, false gives 0001 and true
// leaves 0101. Only the object's flags change here; no list is rebuilt and no instance is visited.
void SetObjectFlag(int argc, ScriptValue* args, uint32_t bit) {
    CObjectClass* o = ObjectArg(argc, args);
    if (!o) return;
    if (Bool(argc, args, 1)) o->flags |= bit;
    else o->flags &= ~bit;
}

// The ancestor is the object's parent, its parent's parent and so on; the
// chain ends at an index that names no object (-1 included), which counts
// as an ancestor itself. Bounded: a loop in the chain must not hang.
bool IsAncestor(const CObjectClass* o, int ancestor) {
    // Starting at the parent means that an object does not count as its own ancestor, unless a
    // loop leads back to it.
    int index = o->parent_index;
    // With 3 objects this allows 4 passes. The longest chain without a loop needs 3: two ancestors
    // and the index that ends it. So the bound cuts off loops only.
    for (int guard = Object_Count() + 1; guard-- > 0;) {
        // Compared before the look-up, so that the ending index can match too. Take object 5 with
        // parent 2, whose parent is -1: asking for 2 or -1 gives true, asking for 5 gives false.
        if (index == ancestor) return true;
        const CObjectClass* parent = Object_Get(index);
        if (!parent) return false;
        index = parent->parent_index;
    }
    return false;
}

BUILTIN(object_exists) { Flag(result, Object_Exists(Int(argc, args, 0))); }
BUILTIN(object_get_name) { Text(result, Object_GetName(Int(argc, args, 0))); }
BUILTIN(object_get_sprite) {
    CObjectClass* o = ObjectArg(argc, args);
    Real(result, o ? o->sprite_index : -1);
}
BUILTIN(object_get_solid) { ObjectFlag(result, argc, args, OBJECT_FLAG_SOLID); }
BUILTIN(object_get_visible) { ObjectFlag(result, argc, args, OBJECT_FLAG_VISIBLE); }
BUILTIN(object_get_depth) {
    CObjectClass* o = ObjectArg(argc, args);
    // -1 is a possible depth as well, so this answer alone does not prove that the object is
    // missing.
    Real(result, o ? o->depth : -1);
}
BUILTIN(object_get_persistent) { ObjectFlag(result, argc, args, OBJECT_FLAG_PERSISTENT); }
BUILTIN(object_get_mask) {
    CObjectClass* o = ObjectArg(argc, args);
    Real(result, o ? o->mask_index : -1);
}
BUILTIN(object_get_parent) {
    CObjectClass* o = ObjectArg(argc, args);
    // -1 stands for a missing object and also for one whose parent was removed, since
    // object_set_parent passes -1 for that.
    Real(result, o ? o->parent_index : -1);
}
BUILTIN(object_get_physics) {
    CObjectClass* o = ObjectArg(argc, args);
    Flag(result, o && o->physics_enabled);
}
BUILTIN(object_is_ancestor) {
    CObjectClass* o = ObjectArg(argc, args);
    // The second argument is only a number to match, so it need not name an existing object.
    Flag(result, o && IsAncestor(o, Int(argc, args, 1)));
}
BUILTIN(object_set_sprite) {
    if (CObjectClass* o = ObjectArg(argc, args)) o->sprite_index = Int(argc, args, 1);
}
BUILTIN(object_set_solid) { SetObjectFlag(argc, args, OBJECT_FLAG_SOLID); }
BUILTIN(object_set_visible) { SetObjectFlag(argc, args, OBJECT_FLAG_VISIBLE); }
BUILTIN(object_set_depth) {
    if (CObjectClass* o = ObjectArg(argc, args)) o->depth = Int(argc, args, 1);
}
BUILTIN(object_set_persistent) { SetObjectFlag(argc, args, OBJECT_FLAG_PERSISTENT); }
BUILTIN(object_set_mask) {
    if (CObjectClass* o = ObjectArg(argc, args)) o->mask_index = Int(argc, args, 1);
}
BUILTIN(object_set_collisions) { SetObjectFlag(argc, args, OBJECT_FLAG_COLLISIONS_ENABLED); }

BUILTIN(object_set_parent) {
    const int index = Int(argc, args, 0), parent = Int(argc, args, 1);
    CObjectClass* o = Object_Get(index);
    // Making an object its own parent is ignored without a message, and so is a missing object.
    if (index == parent || !o) return;
    // Any negative number means no parent; -7 is passed on as -1 too.
    if (parent < 0) {
        // Only the index goes: the event lists stay as they were.
        o->SetParent(-1);
        return;
    }
    CObjectClass* p = Object_Get(parent);
    if (!p) {
        Error("Setting a non-existing parent.");
        return;
    }
    // If 3 is already an ancestor of 7, making 7 the parent of 3 would close a loop. Object 7 is
    // asked whether it has ancestor 3, and the call stops before anything has changed.
    if (p->HasAncestor(index)) {
        Error("Creating a cycle in the parent relation.");
        return;
    }
    o->SetParent(parent);
    // The lists depend on the parent relation, so they are rebuilt once the new parent is in
    // place; the other way round they would reflect the old chain.
    ObjectLists_Rebuild();
}

BUILTIN(object_add) { Real(result, Object_Add()); }
BUILTIN(object_delete) {
    const int index = Int(argc, args, 0);
    if (Missing(Object_Exists(index), result, "Trying to delete non-existing object.", 0)) return;
    Object_Delete(index);
    // The answer comes from a second look at the table, so it is true only if the index no longer
    // names an object.
    Flag(result, !Object_Exists(index));
}

// Clearing keeps the event's code (its clear hook changes nothing); only
// the per-event lists are rebuilt. Bad event arguments are fatal.
BUILTIN(object_event_clear) {
    CObjectClass* o = ObjectArg(argc, args);
    if (!o) return;
    // A null event means that there is nothing to clear, and the rebuild is skipped with it.
    if (CEvent* event = o->GetEvent(Int(argc, args, 1), Int(argc, args, 2))) {
        event->ClearHook();
        ObjectLists_Rebuild();
    }
}
BUILTIN(object_event_add) { g_DebugConsole.Output("object_event_add :: deprecated function\n"); }

// ---- Rooms -------------------------------------------------------------------------------------

constexpr int kRoomSlots = 8;

CRoomClass* RoomArg(int argc, ScriptValue* args) { return Room_Get(Int(argc, args, 0)); }
// Slot argument 1 of a room's background or view slots; -1 when out of range.
int SlotArg(int argc, ScriptValue* args) {
    // Slots 0 to 7 pass; 8 and -3 both become -1, so callers need a single test.
    const int slot = Int(argc, args, 1);
    return slot >= 0 && slot < kRoomSlots ? slot : -1;
}
// Null covers a missing room as well as a bad slot. Otherwise the pointer leads to the room's own
// slot, so writing through it changes the room.
RoomView* ViewArg(int argc, ScriptValue* args) {
    CRoomClass* room = RoomArg(argc, args);
    const int slot = SlotArg(argc, args);
    return room && slot >= 0 ? &room->views[slot] : nullptr;
}

BUILTIN(room_exists) { Flag(result, Room_Exists(Int(argc, args, 0))); }
BUILTIN(room_get_name) { Text(result, Room_GetName(Int(argc, args, 0))); }
BUILTIN(room_set_width) {
    if (CRoomClass* r = RoomArg(argc, args)) r->width = Int(argc, args, 1);
}
BUILTIN(room_set_height) {
    if (CRoomClass* r = RoomArg(argc, args)) r->height = Int(argc, args, 1);
}
BUILTIN(room_set_caption) {
    if (CRoomClass* r = RoomArg(argc, args)) r->SetCaption(Text(argc, args, 1));
}
BUILTIN(room_set_persistent) {
    if (CRoomClass* r = RoomArg(argc, args)) r->persistent = Bool(argc, args, 1);
}
BUILTIN(room_set_code) {
    CRoomClass* r = RoomArg(argc, args);
    if (!r) return;
    // The room owns its code name, so it gets a copy and the old one is freed. Copying first keeps
    // the order valid even if the argument were the very text being released.
    char* copy = String_Duplicate(Text(argc, args, 1));
    MemFree(r->code_name);
    r->code_name = copy;
}
BUILTIN(room_set_background_color) {
    CRoomClass* r = RoomArg(argc, args);
    if (!r) return;
    // The cast keeps the bits of a negative number: -1 is stored as 0xFFFFFFFF.
    r->colour = (uint32_t)Int(argc, args, 1);
    r->show_colour = Bool(argc, args, 2);
}
BUILTIN(room_set_background) {
    CRoomClass* r = RoomArg(argc, args);
    const int slot = SlotArg(argc, args);
    // Room and slot are both checked before the first write, so a bad call leaves the room
    // untouched.
    if (!r || slot < 0) return;
    RoomBackground& b = r->backgrounds[slot];
    b.visible = Bool(argc, args, 2);
    b.foreground = Bool(argc, args, 3);
    b.index = Int(argc, args, 4);
    b.x = Float(argc, args, 5);
    b.y = Float(argc, args, 6);
    b.htiled = Bool(argc, args, 7);
    b.vtiled = Bool(argc, args, 8);
    b.hspeed = Float(argc, args, 9);
    b.vspeed = Float(argc, args, 10);
    b.alpha = Float(argc, args, 11);
    // No argument carries a scale, so a slot that was scaled before goes back to 1 on both axes.
    b.xscale = b.yscale = 1;
}
// Reads four arguments in a row starting at `from`: x, y, width and height of the port.
// room_set_view starts at 7, after its view rectangle, and room_set_viewport at 3.
void SetViewport(RoomView* v, int argc, ScriptValue* args, int from) {
    v->xport = Int(argc, args, from);
    v->yport = Int(argc, args, from + 1);
    v->wport = Int(argc, args, from + 2);
    v->hport = Int(argc, args, from + 3);
}
BUILTIN(room_set_view) {
    RoomView* v = ViewArg(argc, args);
    if (!v) return;
    v->visible = Bool(argc, args, 2);
    v->xview = Float(argc, args, 3);
    v->yview = Float(argc, args, 4);
    v->wview = Float(argc, args, 5);
    v->hview = Float(argc, args, 6);
    // Takes arguments 7 to 10, which is why the borders go on at 11.
    SetViewport(v, argc, args, 7);
    v->hborder = Int(argc, args, 11);
    v->vborder = Int(argc, args, 12);
    v->hspeed = Int(argc, args, 13);
    v->vspeed = Int(argc, args, 14);
    v->object = Int(argc, args, 15);
}
BUILTIN(room_set_viewport) {
    RoomView* v = ViewArg(argc, args);
    if (!v) return;
    v->visible = Bool(argc, args, 2);
    SetViewport(v, argc, args, 3);
}
BUILTIN(room_get_viewport) {
    // The zeros are the answer for a missing room or a bad slot, so a script can read five entries
    // in either case.
    double values[5] = {0, 0, 0, 0, 0};
    if (const RoomView* v = ViewArg(argc, args)) {
        values[0] = v->visible ? 1 : 0;
        values[1] = v->xport;
        values[2] = v->yport;
        values[3] = v->wport;
        values[4] = v->hport;
    }
    Graphics_ReturnRealArray(result, values, 5);
}
BUILTIN(room_set_view_enabled) {
    if (CRoomClass* r = RoomArg(argc, args)) r->views_enabled = Bool(argc, args, 1);
}
BUILTIN(room_get_camera) {
    const RoomView* v = ViewArg(argc, args);
    Real(result, v ? v->camera : -1);
}
BUILTIN(room_set_camera) {
    if (RoomView* v = ViewArg(argc, args)) v->camera = Int(argc, args, 2);
}
BUILTIN(room_add) { Real(result, Room_Add()); }
BUILTIN(room_duplicate) { Real(result, Room_Duplicate(Int(argc, args, 0))); }
BUILTIN(room_assign) {
    if (!Room_Assign(Int(argc, args, 0), Int(argc, args, 1))) Error("Error assigning a room.");
}
BUILTIN(room_instance_add) {
    CRoomClass* r = RoomArg(argc, args);
    Real(result, r ? r->AddInstance(Float(argc, args, 1), Float(argc, args, 2), Int(argc, args, 3)) : -1);
}
// Leaves the room's instance records as they are.
BUILTIN(room_instance_clear) {}

// room_tile_add and room_tile_add_ext: the tile id, -1 for a missing room
// or background.
void AddTile(ScriptValue* result, int argc, ScriptValue* args, float xscale, float yscale, uint32_t colour) {
    // The failure answer is stored first, so both early returns leave -1 behind. A missing room
    // ends quietly, while a missing background also raises an error.
    Real(result, -1);
    CRoomClass* r = RoomArg(argc, args);
    if (!r) return;
    const int background = Int(argc, args, 1);
    if (!Background_Exists(background)) {
        Error("Background does not exist.");
        return;
    }
    Real(result, r->AddTile(background, Int(argc, args, 2), Int(argc, args, 3), Int(argc, args, 4),
                            Int(argc, args, 5), (float)Int(argc, args, 6), (float)Int(argc, args, 7),
                            Int(argc, args, 8), xscale, yscale, colour));
}
// The plain form is the extended one at scale 1, with white at full alpha.
BUILTIN(room_tile_add) { AddTile(result, argc, args, 1, 1, 0xFFFFFFFFu); }
BUILTIN(room_tile_add_ext) {
    float alpha = Float(argc, args, 11);
    // The clamp keeps the product below within one byte; an alpha of 2 would give 510, whose top
    // bit the shift would lose.
    alpha = alpha > 1 ? 1 : alpha > 0 ? alpha : 0;  // NaN too becomes 0
    // Alpha goes into the top byte and is cut, not rounded: 0.5 gives 127.5, then 127, and so
    // 0x7FFFFFFF.
    const uint32_t colour = ((uint32_t)(alpha * 255) << 24) | 0xFFFFFFu;
    AddTile(result, argc, args, Float(argc, args, 9), Float(argc, args, 10), colour);
}
BUILTIN(room_tile_clear) {
    if (CRoomClass* r = RoomArg(argc, args)) r->ClearTiles();
}

// ---- Sounds ------------------------------------------------------------------------------------
// With the new audio system on (as in this game) the legacy table is not
// used: "legacy only" built-ins then do nothing at all, not even set their
// result.

BUILTIN(sound_exists) {
    const int id = Int(argc, args, 0);
    // The id is checked only against the system in use.
    Flag(result, Audio_NewSystem() ? Audio_Exists(id) : Sound_Exists(id));
}
BUILTIN(sound_get_name) {
    const int id = Int(argc, args, 0);
    Text(result, Audio_NewSystem() ? Audio_GetName(id) : Sound_GetName(id));
}
BUILTIN(sound_get_kind) {
    // There is no switch here: the legacy table is asked in either mode, and -1 is the answer if
    // it has no such sound.
    CSound* s = Sound_Get(Int(argc, args, 0));
    Real(result, s ? s->kind : -1);
}
BUILTIN(sound_get_preload) {
    CSound* s = Sound_Get(Int(argc, args, 0));
    Flag(result, s && s->preload);
}
BUILTIN(sound_discard) {
    if (Audio_NewSystem()) return;
    if (CSound* s = Sound_Get(Int(argc, args, 0))) s->Discard();
}
BUILTIN(sound_restore) {
    if (Audio_NewSystem()) return;
    if (CSound* s = Sound_Get(Int(argc, args, 0))) s->LoadIntoHardware();
}
BUILTIN(sound_add) {
    if (Audio_NewSystem()) return;
    Real(result, Sound_Add(Text(argc, args, 0), Int(argc, args, 1), Bool(argc, args, 2)));
}
BUILTIN(sound_replace) {
    if (Audio_NewSystem()) return;
    const int index = Int(argc, args, 0);
    // The existence test comes first, so a bad index gives false without a load and, unlike
    // sound_delete, without a message.
    Flag(result, Sound_Exists(index) &&
                     Sound_Replace(index, Text(argc, args, 1), Int(argc, args, 2), Bool(argc, args, 3)));
}
BUILTIN(sound_delete) {
    if (Audio_NewSystem()) return;
    const int index = Int(argc, args, 0);
    if (Missing(Sound_Exists(index), result, "Trying to delete non-existing sound.", 0)) return;
    Flag(result, Sound_Delete(index));
}

// ---- Asset look-ups ----------------------------------------------------------------------------

BUILTIN(asset_get_index) { Constant_ResolveName(Text(argc, args, 0), result); }

// The asset_* constants' numbers, in the order the kinds are tried.
BUILTIN(asset_get_type) {
    // Stored up front, -1 stands when there is no name or no kind knows it.
    Real(result, -1);
    const char* name = Text(argc, args, 0);
    if (!name) return;
    const ConstantAssetFinders& f = g_ConstantAssetFinders;
    // The order decides when two kinds share a name: an object and a sprite of the same name give
    // 0, the object's number. Both sound finders give 2.
    const struct {
        int (*find)(const char*);
        int kind;
    } kinds[] = {{f.object, 0}, {f.sprite, 1}, {f.sound, 2}, {f.audio, 2},    {f.background, 4}, {f.path, 5},
                 {f.font, 7},   {f.timeline, 8}, {f.script, 6}, {f.room, 3}, {f.shader, 10}};
    // A finder answers with an index, so 0 is a hit and only a negative number means not found. A
    // finder that is not set is skipped, and the first hit ends the search.
    for (const auto& k : kinds)
        if (k.find && k.find(name) >= 0) {
            Real(result, k.kind);
            return;
        }
}

// ---- Registration ------------------------------------------------------------------------------

// Which game data a row is registered for.
enum class Only : uint8_t { Any, Version1, Version2 };

// One row per script name, so second names are simply further rows with the same function. An argc
// of -1 goes with script_execute, which takes a varying number of arguments. A row that leaves out
// the last member is registered in both modes.
struct ResourceRow {
    const char* name;
    BuiltinFunction function;
    int32_t argc;
    uint8_t flag;
    Only only = Only::Any;
};

// The first operand becomes the script name as text, and the function is looked up in resasset,
// where the sprite, background and font functions live. The trailing comma is part of the macro
// because the lists expand straight into an initialiser.
#define RESOURCE_ROW(name, function, count, flag) {#name, resasset::function, count, flag},
#define RESOURCE_ROW_VERSION2(name, function, count, flag) {#name, resasset::function, count, flag, Only::Version2},

// Everything before the paths, in the fixed order; second names come first.
const ResourceRow kBeforePaths[] = {
    RESOURCE_SPRITE_BUILTINS(RESOURCE_ROW)
    RESOURCE_SPRITE_SPEED_BUILTINS(RESOURCE_ROW_VERSION2)
    RESOURCE_BACKGROUND_BUILTINS(RESOURCE_ROW)
    // Sounds.
    {"sound_name", sound_get_name, 1, 0},
    {"sound_exists", sound_exists, 1, 0},
    {"sound_get_name", sound_get_name, 1, 0},
    {"sound_get_kind", sound_get_kind, 1, 0},
    {"sound_get_preload", sound_get_preload, 1, 0},
    {"sound_discard", sound_discard, 1, 0},
    {"sound_restore", sound_restore, 1, 0},
    {"sound_add", sound_add, 3, 1},
    {"sound_replace", sound_replace, 4, 1},
    {"sound_delete", sound_delete, 1, 1},
    {"audio_delete", sound_delete, 1, 1},
    RESOURCE_FONT_BUILTINS(RESOURCE_ROW)
    // Scripts.
    {"script_name", script_get_name, 1, 0},
    {"script_exists", script_exists, 1, 0},
    {"script_get_name", script_get_name, 1, 0},
    {"script_get_text", script_get_text, 1, 0},
    {"script_execute", script_execute, -1, 0},
};

// Everything after the paths.
const ResourceRow kAfterPaths[] = {
    // Time lines.
    {"timeline_name", timeline_get_name, 1, 0},
    {"timeline_exists", timeline_exists, 1, 0},
    {"timeline_get_name", timeline_get_name, 1, 0},
    {"timeline_add", timeline_add, 0, 1},
    {"timeline_delete", timeline_delete, 1, 1},
    {"timeline_moment_clear", timeline_moment_clear, 2, 1},
    {"timeline_clear", timeline_clear, 1, 1},
    {"timeline_moment_add", timeline_moment_add, 3, 1},
    {"timeline_moment_add_script", timeline_moment_add_script, 3, 1},
    {"timeline_size", timeline_size, 1, 1},
    {"timeline_max_moment", timeline_max_moment, 1, 1},
    // Objects.
    {"object_name", object_get_name, 1, 0},
    {"object_exists", object_exists, 1, 0},
    {"object_get_name", object_get_name, 1, 0},
    {"object_get_sprite", object_get_sprite, 1, 0},
    {"object_get_solid", object_get_solid, 1, 0},
    {"object_get_visible", object_get_visible, 1, 0},
    {"object_get_depth", object_get_depth, 1, 0, Only::Version1},
    {"object_set_depth", object_set_depth, 2, 1, Only::Version1},
    {"object_get_persistent", object_get_persistent, 1, 0},
    {"object_get_mask", object_get_mask, 1, 0},
    {"object_get_parent", object_get_parent, 1, 0},
    {"object_get_physics", object_get_physics, 1, 0},
    {"object_is_ancestor", object_is_ancestor, 2, 0},
    {"object_set_sprite", object_set_sprite, 2, 1},
    {"object_set_solid", object_set_solid, 2, 1},
    {"object_set_visible", object_set_visible, 2, 1},
    {"object_set_persistent", object_set_persistent, 2, 1},
    {"object_set_mask", object_set_mask, 2, 1},
    {"object_set_parent", object_set_parent, 2, 1},
    {"object_set_collisions", object_set_collisions, 2, 1},
    {"object_add", object_add, 0, 1},
    {"object_delete", object_delete, 1, 1},
    {"object_event_clear", object_event_clear, 3, 1},
    {"object_event_add", object_event_add, 4, 1},
    // Rooms.
    {"room_name", room_get_name, 1, 0},
    {"room_exists", room_exists, 1, 0},
    {"room_get_name", room_get_name, 1, 0},
    {"room_set_width", room_set_width, 2, 1},
    {"room_set_height", room_set_height, 2, 1},
    {"room_set_caption", room_set_caption, 2, 1},
    {"room_set_persistent", room_set_persistent, 2, 1},
    {"room_set_code", room_set_code, 2, 1},
    {"room_set_background_color", room_set_background_color, 3, 1},
    {"room_set_background_colour", room_set_background_color, 3, 1},
    {"room_set_background", room_set_background, 12, 1},
    {"room_set_view", room_set_view, 16, 1, Only::Version1},
    {"room_set_viewport", room_set_viewport, 7, 1, Only::Version2},
    {"room_get_viewport", room_get_viewport, 2, 1, Only::Version2},
    {"room_set_view_enabled", room_set_view_enabled, 2, 1},
    {"room_add", room_add, 0, 1},
    {"room_duplicate", room_duplicate, 1, 1},
    {"room_assign", room_assign, 2, 1},
    {"room_instance_add", room_instance_add, 4, 1},
    {"room_instance_clear", room_instance_clear, 1, 1},
    {"room_tile_add", room_tile_add, 9, 1},
    {"room_tile_add_ext", room_tile_add_ext, 12, 1},
    {"room_tile_clear", room_tile_clear, 1, 1},
    {"room_get_camera", room_get_camera, 2, 1, Only::Version2},
    {"room_set_camera", room_set_camera, 3, 1, Only::Version2},
    // Asset look-ups.
    {"asset_get_index", asset_get_index, 1, 1},
    {"asset_get_type", asset_get_type, 1, 1},
};

// Taking the table by reference keeps its length in N, so no separate count has to be kept in step
// with the rows.
template <size_t N>
void RegisterRows(const ResourceRow (&rows)[N]) {
    // This is the version to leave out, not the one to keep. With LayerMode on, object_get_depth
    // is dropped and room_get_camera stays; rows marked Any differ from both values and pass in
    // either mode.
    const Only skipped = LayerMode ? Only::Version1 : Only::Version2;
    for (const ResourceRow& r : rows)
        if (r.only != skipped) Builtin_Register(r.name, r.function, r.argc, r.flag);
}

}  // namespace

// LayerMode is read while the tables are walked, so it must be settled before this runs.
void Resource_RegisterBuiltins() {
    RegisterRows(kBeforePaths);
    // The path functions sit between the two tables; moving this call would change the order of
    // registration.
    Path_RegisterBuiltins();
    RegisterRows(kAfterPaths);
}
