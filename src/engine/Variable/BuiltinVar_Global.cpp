/*
 * Implements the built-in variables that belong to the game as a whole rather than to one
 * instance, and registers them by name. Many are pairs of small functions generated by macros,
 * which read or write the script arguments, the running room with its backgrounds and views, the
 * captions, the clock or the error state. Getters put their result in out and return true; setters
 * return false only when they refuse the assignment. BuiltinVar_RegisterGlobalVariables hands the
 * functions to BuiltinVar_Add, and the order of those calls decides the ids.
 */
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Variable/BuiltinVar_Global.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Date.h"
#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Core/GameData.h"
#include "Graphics/Graphics_Surface.h"
#include "IO/IO_Builtins.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"
#include "Room/Room_Main.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"
#include "Script/Script_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Support.h"

// Stays null unless it is set elsewhere; to have an effect it must be set before
// BuiltinVar_RegisterGlobalVariables runs.
void (*BuiltinVar_RegisterOsVariablesHook)() = nullptr;

namespace {

using namespace builtinvar;

// The name is joined to Get_ here and to Set_ below, and the RW and RO macros at the end rely on
// those prefixes. The parameters self, index, out and value are in scope for the bodies and for
// expressions passed to the macros that follow.
#define GETTER(name) bool Get_##name(CInstance* self, int32_t index, ScriptValue* out)
#define SETTER(name) bool Set_##name(CInstance* self, int32_t index, const ScriptValue* value)
#define UNUSED_SELF_INDEX \
    (void)self;           \
    (void)index

// expr is evaluated again at each read, so the variable follows its global as it changes. The
// conversion to double means that integers above 2^53 can lose their lowest digits.
#define VALUE_GETTER(name, expr) \
    GETTER(name) {               \
        UNUSED_SELF_INDEX;       \
        PutReal(out, (double)(expr)); \
        return true;             \
    }

// A null text becomes the empty string, so callers can pass an optional name straight from the
// game data.
void PutString(ScriptValue* out, const char* text) { ScriptValue_SetString(out, text ? text : ""); }

// ---- Arguments of the running script -----------------------------------------

// Reads never go outside the argument values: a bad index reports the
// error and gives undefined.
GETTER(argument) {
    (void)self;
    ScriptValue_Free(out);
    out->flags = 0;
    // Unlike argument0 to argument15, which read as undefined without a message, a bad index here
    // is reported. The getter still returns true, because out then holds undefined.
    if (index < 0 || index >= ScriptArgumentCount || !ScriptArgumentValues) {
        Error_ReportRuntime("illegal access of argument, argument is not provided to script", true);
        ScriptValue_InitUndefined(out);
        return true;
    }
    ScriptValue_CopyNew(out, &ScriptArgumentValues[index]);
    out->flags = 0;
    return true;
}

// Only arguments the script was given can be assigned.
SETTER(argument) {
    (void)self;
    // An index outside 0 to 15 falls back to argument 0: with 3 arguments given, index 20 writes
    // argument 0, while index 5 fails below.
    int n = index < 0 || index > 15 ? 0 : index;
    if (n >= ScriptArgumentCount || !ScriptArgumentValues) return false;
    // index has already chosen the argument, so the value replaces the argument as a whole and no
    // array index is passed on.
    ScriptValue_SetIndexed(&ScriptArgumentValues[n], value, ARRAY_INDEX_NONE);
    return true;
}

// Here n picks the argument and index an element within it, so argument2[4] reads element 4 of the
// third argument. An argument that was not given reads as undefined.
bool GetArgumentN(int n, int32_t index, ScriptValue* out) {
    ScriptValue_Free(out);
    out->flags = 0;
    if (ScriptArgumentCount > n && ScriptArgumentValues) {
        ScriptValue_InitUndefined(out);
        ScriptValue_GetIndexed(out, &ScriptArgumentValues[n], index);
    } else {
        ScriptValue_InitUndefined(out);
    }
    return true;
}

bool SetArgumentN(int n, int32_t index, const ScriptValue* value) {
    if (n >= ScriptArgumentCount || !ScriptArgumentValues) return false;
    ScriptValue_SetIndexed(&ScriptArgumentValues[n], value, index);
    return true;
}

// Builds a pair of functions for one number: ARGUMENT_N(3) defines Get_argument3 and
// Set_argument3, both passing n as 3. The number has to be written as a literal, because it is
// pasted into the names.
#define ARGUMENT_N(n)                                                              \
    GETTER(argument##n) {                                                          \
        (void)self;                                                                \
        return GetArgumentN(n, index, out);                                        \
    }                                                                              \
    SETTER(argument##n) {                                                          \
        (void)self;                                                                \
        return SetArgumentN(n, index, value);                                      \
    }
ARGUMENT_N(0)
ARGUMENT_N(1)
ARGUMENT_N(2)
ARGUMENT_N(3)
ARGUMENT_N(4)
ARGUMENT_N(5)
ARGUMENT_N(6)
ARGUMENT_N(7)
ARGUMENT_N(8)
ARGUMENT_N(9)
ARGUMENT_N(10)
ARGUMENT_N(11)
ARGUMENT_N(12)
ARGUMENT_N(13)
ARGUMENT_N(14)
ARGUMENT_N(15)

GETTER(argument_relative) {
    UNUSED_SELF_INDEX;
    PutReal(out, ActionRelative ? 1 : 0);
    return true;
}
GETTER(argument_count) {
    UNUSED_SELF_INDEX;
    ScriptValue_Free(out);
    ScriptValue_InitReal(out, ScriptArgumentCount);
    return true;
}

// ---- Constants of the program -------------------------------------------------

GETTER(debug_mode) {
    UNUSED_SELF_INDEX;
    ScriptValue_Free(out);
    ScriptValue_InitReal(out, GameData_Header().debuggerOff ? 0 : 1);
    return true;
}
GETTER(pointer_invalid) {
    UNUSED_SELF_INDEX;
    ScriptValue_Free(out);
    // An address with every bit set, which keeps it distinct from the null address of
    // pointer_null.
    ScriptValue_InitPointer(out, (void*)(intptr_t)-1);
    return true;
}
GETTER(pointer_null) {
    UNUSED_SELF_INDEX;
    ScriptValue_Free(out);
    ScriptValue_InitPointer(out, nullptr);
    return true;
}
GETTER(undefined) {
    UNUSED_SELF_INDEX;
    ScriptValue_Free(out);
    ScriptValue_InitUndefined(out);
    return true;
}
VALUE_GETTER(secure_mode, 0)
VALUE_GETTER(application_surface, g_ApplicationSurface)
GETTER(font_texture_page_size) {
    UNUSED_SELF_INDEX;
    ScriptValue_InitInt64(out, FontTexturePageSize);
    return true;
}
SETTER(font_texture_page_size) {
    UNUSED_SELF_INDEX;
    // ScriptValue_ToInt64 is given a local copy, since the caller's value is const. The 64-bit
    // result is cut to 32 bits.
    ScriptValue copy = *value;
    FontTexturePageSize = (int32_t)ScriptValue_ToInt64(&copy);
    return true;
}

// ---- Room, transition, score, lives, health --------------------------------

VALUE_GETTER(room, CurrentRoomIndex)
SETTER(room) {
    // CurrentRoomIndex, which the getter reads, is not written here; the change goes through
    // Command_GotoRoom.
    UNUSED_SELF_INDEX;
    // By the value's number: an integer kind's bits are no double.
    Command_GotoRoom(RoundInt32(Number(value)));
    return true;
}
VALUE_GETTER(room_first, RoomOrder_First())
VALUE_GETTER(room_last, RoomOrder_Last())
VALUE_GETTER(transition_kind, TransitionKind)
SETTER(transition_kind) {
    UNUSED_SELF_INDEX;
    TransitionKind = RoundInt32(Number(value));
    g_OutputConsole.Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    // Whatever was assigned, the stored kind ends as 0, so a read after the assignment gives 0.
    TransitionKind = 0;
    return true;
}
VALUE_GETTER(transition_steps, 0)
SETTER(transition_steps) {
    UNUSED_SELF_INDEX;
    (void)value;
    // The value is accepted and dropped, as the getter gives a constant 0. Returning true keeps
    // the assignment from counting as a failure.
    return true;
}
VALUE_GETTER(score, Score)
SETTER(score) {
    // Score, lives and health are read straight from their globals, but their setters go through
    // the RunState functions instead of writing the globals here.
    UNUSED_SELF_INDEX;
    RunState_SetScore(Number(value));
    return true;
}
VALUE_GETTER(lives, Lives)
SETTER(lives) {
    UNUSED_SELF_INDEX;
    RunState_SetLives(Number(value));
    return true;
}
VALUE_GETTER(health, Health)
SETTER(health) {
    UNUSED_SELF_INDEX;
    RunState_SetHealth(Number(value));
    return true;
}

// The running room's fields; a game without a room reads zeros and ignores writes.
#define ROOM_GETTER(name, expr)                    \
    GETTER(name) {                                 \
        UNUSED_SELF_INDEX;                         \
        CRoomClass* room = RunningRoom;            \
        PutReal(out, room ? (double)(expr) : 0.0); \
        return true;                               \
    }
// statement is pasted after the null test, so it can use room freely, and value is not even
// converted when there is no room. That case returns true as well, so to the caller the assignment
// has succeeded.
#define ROOM_SETTER(name, statement)   \
    SETTER(name) {                     \
        UNUSED_SELF_INDEX;             \
        CRoomClass* room = RunningRoom; \
        if (!room) return true;        \
        statement;                     \
        return true;                   \
    }

ROOM_GETTER(room_width, room->width)
ROOM_SETTER(room_width, room->width = RoundInt32(Number(value)))
ROOM_GETTER(room_height, room->height)
ROOM_SETTER(room_height, room->height = RoundInt32(Number(value)))
GETTER(room_caption) {
    UNUSED_SELF_INDEX;
    PutString(out, RunningRoom ? RunningRoom->caption : "");
    return true;
}
// A value of another kind passes null to SetCaption, so a number is not turned into caption text.
ROOM_SETTER(room_caption, room->SetCaption(value->kind == ValueKind::String ? ScriptValue_GetText(value) : nullptr))
ROOM_GETTER(room_speed, room->speed)
SETTER(room_speed) {
    UNUSED_SELF_INDEX;
    double v = Number(value);
    if (RoundHalfEven(v) < 1) {
        Error_ReportRuntime("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    if (RunningRoom) RunningRoom->speed = (int32_t)std::trunc(v);
    return true;
}
ROOM_GETTER(room_persistent, room->persistent ? 1 : 0)
ROOM_SETTER(room_persistent, room->persistent = AtLeastOne(value))
ROOM_GETTER(instance_count, room->instances.count)
GETTER(instance_id) {
    (void)self;
    CInstance* found = nullptr;
    // The instances form a linked list, so index n takes n steps from the head: reading all of 100
    // ids this way follows 4950 links. A negative index, one at or past the count, or a missing
    // room gives -4.
    if (RunningRoom && index >= 0 && index < RunningRoom->instances.count) {
        found = RunningRoom->instances.head;
        for (int i = 0; i < index && found; i++) found = found->next;
    }
    PutReal(out, found ? found->id : -4);
    return true;
}

// ---- Backgrounds ----------------------------------------------------------------

RoomBackground* Background(int32_t index) {
    // The index goes through ClampIndex with 8 before it reaches the array, so a null result means
    // only that no room is running.
    return RunningRoom ? &RunningRoom->backgrounds[ClampIndex(index, 8)] : nullptr;
}
// expr has to use the name bg for the layer. It is not evaluated when bg is null, and the variable
// then reads 0.
#define BG_GETTER(name, expr)                      \
    GETTER(name) {                                 \
        (void)self;                                \
        RoomBackground* bg = Background(index);    \
        PutReal(out, bg ? (double)(expr) : 0.0);   \
        return true;                               \
    }
// Without a room the assignment does nothing and still returns true. statement becomes the body of
// an if without braces, so it has to be a single expression.
#define BG_SETTER(name, statement)                 \
    SETTER(name) {                                 \
        (void)self;                                \
        RoomBackground* bg = Background(index);    \
        if (bg) statement;                         \
        return true;                               \
    }
// Colours pass through a 64-bit integer before the cast to uint32_t, so values above 2147483647
// keep their bits, and -1 becomes 4294967295.
ROOM_GETTER(background_color, room->colour)
ROOM_SETTER(background_color, room->colour = (uint32_t)Real_TruncateInt64(RoundHalfEven(Number(value))))
ROOM_GETTER(background_showcolor, room->show_colour ? 1 : 0)
ROOM_SETTER(background_showcolor, room->show_colour = AtLeastOne(value))
BG_GETTER(background_visible, bg->visible ? 1 : 0)
BG_SETTER(background_visible, bg->visible = AtLeastOne(value))
BG_GETTER(background_foreground, bg->foreground ? 1 : 0)
BG_SETTER(background_foreground, bg->foreground = AtLeastOne(value))
BG_GETTER(background_index, bg->index)
BG_SETTER(background_index, bg->index = RoundInt32(Number(value)))
BG_GETTER(background_x, bg->x)
BG_SETTER(background_x, bg->x = Single(value))
BG_GETTER(background_y, bg->y)
BG_SETTER(background_y, bg->y = Single(value))
BG_GETTER(background_htiled, bg->htiled ? 1 : 0)
BG_SETTER(background_htiled, bg->htiled = AtLeastOne(value))
BG_GETTER(background_vtiled, bg->vtiled ? 1 : 0)
BG_SETTER(background_vtiled, bg->vtiled = AtLeastOne(value))
BG_GETTER(background_xscale, bg->xscale)
BG_SETTER(background_xscale, bg->xscale = Single(value))
BG_GETTER(background_yscale, bg->yscale)
BG_SETTER(background_yscale, bg->yscale = Single(value))
BG_GETTER(background_hspeed, bg->hspeed)
BG_SETTER(background_hspeed, bg->hspeed = Single(value))
BG_GETTER(background_vspeed, bg->vspeed)
BG_SETTER(background_vspeed, bg->vspeed = Single(value))
BG_GETTER(background_blend, bg->blend)
BG_SETTER(background_blend, bg->blend = (uint32_t)Real_TruncateInt64(RoundHalfEven(Number(value))))
BG_GETTER(background_alpha, bg->alpha)
BG_SETTER(background_alpha, bg->alpha = Single(value))

bool BackgroundSize(int32_t index, ScriptValue* out, bool width) {
    RoomBackground* bg = Background(index);
    // Two lookups lead to the size: the room's layer gives a background index, and that index
    // gives the background itself. If either is missing the size reads as 0. The layer's xscale
    // and yscale are not applied.
    const CBackgroundClass* background = bg ? Background_Get(bg->index) : nullptr;
    PutReal(out, !background ? 0 : width ? background->width : background->height);
    return true;
}
GETTER(background_width) {
    (void)self;
    return BackgroundSize(index, out, true);
}
GETTER(background_height) {
    (void)self;
    return BackgroundSize(index, out, false);
}

// ---- Views ----------------------------------------------------------------------------

RoomView* View(int32_t index) { return RunningRoom ? &RunningRoom->views[ClampIndex(index, 8)] : nullptr; }
// field is pasted as a member name for both directions, while conv is an expression over the
// setter's value that runs only when there is a view. VIEW_VAR(view_angle, angle, Single(value))
// therefore stores v->angle = Single(value) and reads the field back as a double.
#define VIEW_VAR(name, field, conv)                      \
    GETTER(name) {                                       \
        (void)self;                                      \
        RoomView* v = View(index);                       \
        PutReal(out, v ? (double)v->field : 0.0);        \
        return true;                                     \
    }                                                    \
    SETTER(name) {                                       \
        (void)self;                                      \
        RoomView* v = View(index);                       \
        if (v) v->field = conv;                          \
        return true;                                     \
    }
#define ROUNDED RoundInt32(Number(value))
// The conversion follows the field: AtLeastOne for the visible flag, Single for xview to hview and
// the angle, and ROUNDED for the ports, borders, speeds, object, surface and camera.
VIEW_VAR(view_visible, visible, AtLeastOne(value))
VIEW_VAR(view_xview, xview, Single(value))
VIEW_VAR(view_yview, yview, Single(value))
VIEW_VAR(view_wview, wview, Single(value))
VIEW_VAR(view_hview, hview, Single(value))
VIEW_VAR(view_xport, xport, ROUNDED)
VIEW_VAR(view_yport, yport, ROUNDED)
VIEW_VAR(view_wport, wport, ROUNDED)
VIEW_VAR(view_hport, hport, ROUNDED)
VIEW_VAR(view_angle, angle, Single(value))
VIEW_VAR(view_hborder, hborder, ROUNDED)
VIEW_VAR(view_vborder, vborder, ROUNDED)
VIEW_VAR(view_hspeed, hspeed, ROUNDED)
VIEW_VAR(view_vspeed, vspeed, ROUNDED)
VIEW_VAR(view_object, object, ROUNDED)
VIEW_VAR(view_surface_id, surface_id, ROUNDED)
VIEW_VAR(view_camera, camera, ROUNDED)
ROOM_GETTER(view_enabled, room->views_enabled ? 1 : 0)
ROOM_SETTER(view_enabled, room->views_enabled = AtLeastOne(value))
VALUE_GETTER(view_current, ViewCurrent)

// ---- Caption and cursor ------------------------------------------------------------

VALUE_GETTER(cursor_sprite, CursorSprite)
SETTER(cursor_sprite) {
    UNUSED_SELF_INDEX;
    CursorSprite = RoundInt32(Number(value));
    return true;
}
VALUE_GETTER(show_score, ShowScore ? 1 : 0)
SETTER(show_score) {
    UNUSED_SELF_INDEX;
    ShowScore = AtLeastOne(value);
    CaptionSet = true;
    return true;
}
VALUE_GETTER(show_lives, ShowLives ? 1 : 0)
SETTER(show_lives) {
    UNUSED_SELF_INDEX;
    ShowLives = AtLeastOne(value);
    return true;
}
VALUE_GETTER(show_health, ShowHealth ? 1 : 0)
SETTER(show_health) {
    UNUSED_SELF_INDEX;
    ShowHealth = AtLeastOne(value);
    return true;
}

// A string shares its text holder with the caption; other kinds are ignored.
bool AssignCaption(SharedString** caption, const ScriptValue* value) {
    if (value->kind != ValueKind::String || !value->str) return true;
    // The new reference is added before the old holder is released, so assigning the holder that
    // the caption already has never lowers its count in between: 2 goes to 3 and back to 2.
    value->str->refCount++;
    SharedString_SafeRelease(*caption);
    *caption = value->str;
    return true;
}
bool ReadCaption(const SharedString* caption, ScriptValue* out) {
    PutString(out, caption ? caption->text : "");
    return true;
}
// holder names the global pointer itself, because the setter needs its address to replace it:
// CAPTION(caption_lives, CaptionLives) passes &CaptionLives to AssignCaption.
#define CAPTION(name, holder)           \
    GETTER(name) {                      \
        UNUSED_SELF_INDEX;              \
        return ReadCaption(holder, out); \
    }                                   \
    SETTER(name) {                      \
        UNUSED_SELF_INDEX;              \
        return AssignCaption(&holder, value); \
    }
CAPTION(caption_score, CaptionScore)
CAPTION(caption_lives, CaptionLives)
CAPTION(caption_health, CaptionHealth)

// ---- Timing and the clock -------------------------------------------------------------

VALUE_GETTER(fps, Fps)
// Under a microsecond of work still counts as one, never as a division by 0.
VALUE_GETTER(fps_real, (float)(1000000.0 / (double)(FrameWorkTime > 0 ? FrameWorkTime : 1)))
VALUE_GETTER(current_time, Timing_NowMicros() / 1000)

template <class Pick>
bool CurrentPart(ScriptValue* out, Pick pick) {
    // The clock is read again for each variable, so parts read one after another can belong to
    // different times: current_hour at 10:59:59 followed by current_minute at 11:00:00 gives 10
    // and 0. When Date_GetCurrentTime fails, the variable reads 0.
    DateFields now{};
    PutReal(out, Date_GetCurrentTime(&now) ? (double)pick(now) : 0.0);
    return true;
}
#define CURRENT(name, field)                                                     \
    GETTER(name) {                                                               \
        UNUSED_SELF_INDEX;                                                       \
        return CurrentPart(out, [](const DateFields& f) { return f.field; });   \
    }
CURRENT(current_year, year)
CURRENT(current_month, month)
CURRENT(current_day, day)
CURRENT(current_weekday, weekday)
CURRENT(current_hour, hour)
CURRENT(current_minute, minute)
CURRENT(current_second, second)

// ---- Event and errors ---------------------------------------------------------------------

VALUE_GETTER(event_type, CurrentEventType)
VALUE_GETTER(event_number, CurrentEventNumber)
VALUE_GETTER(event_object, CurrentEventObject)
VALUE_GETTER(event_action, 0)
VALUE_GETTER(error_occurred, g_ErrorOccurred ? 1 : 0)
SETTER(error_occurred) {
    UNUSED_SELF_INDEX;
    // The threshold is 0.5, so 0.5 and 1 set the flag, while 0.4, 0 and negative numbers clear it.
    g_ErrorOccurred = Number(value) >= 0.5;
    return true;
}
// The assigned text holds until another error is reported.
GETTER(error_last) {
    UNUSED_SELF_INDEX;
    PutString(out, RunState_ErrorLast());
    return true;
}
SETTER(error_last) {
    UNUSED_SELF_INDEX;
    // A value that is not a string leaves the stored text as it was, and the assignment still
    // returns true.
    if (value->kind != ValueKind::String || !value->str) return true;
    RunState_SetErrorLast(value->str);
    return true;
}

// ---- The game and its folders --------------------------------------------------------

VALUE_GETTER(game_id, GameData_Header().gameId)
GETTER(game_guid) {
    UNUSED_SELF_INDEX;
    PutString(out, "");
    return true;
}
GETTER(game_display_name) {
    UNUSED_SELF_INDEX;
    // Only a null name falls back to the fixed title; a name that is present but empty is given as
    // it is.
    const char* name = GameData_Header().displayName;
    PutString(out, name ? name : "Made with Kestrune: Quelva");
    return true;
}
GETTER(game_project_name) {
    UNUSED_SELF_INDEX;
    PutString(out, GameData_Header().gameName);
    return true;
}
// Folders end with the platform's separator.
GETTER(game_save_id) {
    UNUSED_SELF_INDEX;
    PutString(out, LoadSave_GetSaveDirectory().c_str());
    return true;
}
GETTER(working_directory) {
    UNUSED_SELF_INDEX;
    PutString(out, Variable_WorkingDirectory());
    return true;
}
GETTER(temp_directory) {
    UNUSED_SELF_INDEX;
    PutString(out, File_GetTempDirectory());
    return true;
}
GETTER(program_directory) {
    UNUSED_SELF_INDEX;
    std::string dir = LoadSave_GetProgramDirectory();
    // One trailing separator of either kind is removed, so "games/" reads as "games". The empty
    // test has to come first, because back() on an empty string is undefined behaviour.
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    PutString(out, dir.c_str());
    return true;
}

}  // namespace

// Reached through BuiltinVar_RegisterGlobalHook. An id is the number of variables added before it,
// so a line inserted, removed or moved here shifts the ids of the variables after it.
void BuiltinVar_RegisterGlobalVariables() {
// RW(room) becomes BuiltinVar_Add("room", Get_room, Set_room). The script's name and both function
// names come from one token, so a misspelt name fails to compile instead of registering the wrong
// variable.
#define RW(name) BuiltinVar_Add(#name, Get_##name, Set_##name)
// The null setter makes BuiltinVar_Add clear canSet, and Variable_SetValue then refuses the
// assignment.
#define RO(name) BuiltinVar_Add(#name, Get_##name, nullptr)
    RO(argument_relative);
    RW(argument);
    RW(argument0);
    RW(argument1);
    RW(argument2);
    RW(argument3);
    RW(argument4);
    RW(argument5);
    RW(argument6);
    RW(argument7);
    RW(argument8);
    RW(argument9);
    RW(argument10);
    RW(argument11);
    RW(argument12);
    RW(argument13);
    RW(argument14);
    RW(argument15);
    RO(argument_count);
    RO(debug_mode);
    RO(pointer_invalid);
    RO(pointer_null);
    RO(undefined);
    RW(room);
    RO(room_first);
    RO(room_last);
    RW(transition_kind);
    RW(transition_steps);
    RW(score);
    RW(lives);
    RW(health);
    RO(game_id);
    RO(game_guid);
    RO(game_display_name);
    RO(game_project_name);
    RO(game_save_id);
    RO(working_directory);
    RO(temp_directory);
    RO(program_directory);
    RO(instance_count);
    RO(instance_id);
    RW(room_width);
    RW(room_height);
    RW(room_caption);
    RW(room_speed);
    RW(room_persistent);
    RW(background_color);
    RW(background_showcolor);
    // The second spelling gets an id of its own but shares the functions, so both names read and
    // write the same room field.
    BuiltinVar_Add("background_colour", Get_background_color, Set_background_color);
    BuiltinVar_Add("background_showcolour", Get_background_showcolor, Set_background_showcolor);
    RW(background_visible);
    RW(background_foreground);
    RW(background_index);
    RW(background_x);
    RW(background_y);
    RO(background_width);
    RO(background_height);
    RW(background_htiled);
    RW(background_vtiled);
    RW(background_xscale);
    RW(background_yscale);
    RW(background_hspeed);
    RW(background_vspeed);
    RW(background_blend);
    RW(background_alpha);
    RW(view_enabled);
    RO(view_current);
    RW(view_visible);
    RW(view_xview);
    RW(view_yview);
    RW(view_wview);
    RW(view_hview);
    RW(view_xport);
    RW(view_yport);
    RW(view_wport);
    RW(view_hport);
    RW(view_angle);
    RW(view_hborder);
    RW(view_vborder);
    RW(view_hspeed);
    RW(view_vspeed);
    RW(view_object);
    RW(view_surface_id);
    RW(view_camera);
    // The input module keeps mouse_x .. keyboard_string.
    Input_RegisterVariables();
    // The ids from here on also depend on how many variables Input_RegisterVariables has just
    // added.
    RW(cursor_sprite);
    RW(show_score);
    RW(show_lives);
    RW(show_health);
    RW(caption_score);
    RW(caption_lives);
    RW(caption_health);
    RO(fps);
    RO(fps_real);
    RO(current_time);
    RO(current_year);
    RO(current_month);
    RO(current_day);
    RO(current_weekday);
    RO(current_hour);
    RO(current_minute);
    RO(current_second);
    RO(event_type);
    RO(event_number);
    RO(event_object);
    RO(event_action);
    RO(secure_mode);
    RW(error_occurred);
    RW(error_last);
    RO(application_surface);
    RW(font_texture_page_size);
    // The hook comes after the fixed variables, so whether it is set, and how many variables it
    // adds, leaves their ids unchanged.
    if (BuiltinVar_RegisterOsVariablesHook) BuiltinVar_RegisterOsVariablesHook();
#undef RW
#undef RO
}

#undef GETTER
#undef SETTER
#undef UNUSED_SELF_INDEX
