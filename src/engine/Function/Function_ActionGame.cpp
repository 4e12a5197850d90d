// The actions of rooms, alarms, waiting, time lines, messages and
// questions, the game's end, restart, saving and loading, replaced
// resources, scripts and inheritance, the caption, the cursor, web pages,
// full screen, snapshots and CD music.
#include <cmath>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Core/ErrorSink.h"
#include "Debug/InputQuery.h"
#include "Function/Function_Action.h"
#include "Function/Function_ActionBuiltins.h"
#include "Function/Function_Game.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_Interaction.h"
#include "Function/Function_Shell.h"
#include "Graphics/AssetImage.h"
#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/Random.h"
#include "Platform/Timing.h"
#include "Room/Room_Main.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"
#include "Run/SaveGame.h"
#include "Script/Script_Main.h"
#include "Sound/CD_Audio.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Variable/BuiltinVar_Global.h"

void Action_NextRoom() { Command_GotoNextRoom(); }

// Relative only adds to an alarm that runs: a stopped one (-1) gets the steps.
void Action_SetAlarm(CInstance* self, int steps, int alarm) {
    if (!self) return;
    int current = self->GetAlarm(alarm);
    if (ActionRelative && current >= 0) steps += current;
    self->SetAlarm(alarm, steps);
}

void Action_EndGame() { Game_RequestEnd(); }

namespace {

// The replace actions' checks; true when the replacement may go ahead. The
// file is looked for as the loaders resolve it: the save area first, then
// the program folder.
bool MayReplace(bool exists, const char* file) {
    if (!exists) {
        Error_Show("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!AssetImage_FileExists(file)) {
        Error_Show("File does not exist.", false);
        return false;
    }
    return true;
}

}  // namespace

namespace act {

// ---- Rooms -------------------------------------------------------------------------------

ACTION_BUILTIN(action_another_room) { Command_GotoRoom(I(argc, args, 0)); }
ACTION_BUILTIN(action_current_room) { Command_RestartRoom(); }
ACTION_BUILTIN(action_previous_room) { Command_GotoPreviousRoom(); }
ACTION_BUILTIN(action_next_room) { Action_NextRoom(); }
ACTION_BUILTIN(action_if_previous_room) { Truth(result, CurrentRoomIndex != RoomOrder_First()); }
ACTION_BUILTIN(action_if_next_room) { Truth(result, CurrentRoomIndex != RoomOrder_Last()); }

// ---- Alarms, waiting and time lines ----------------------------------------------------------

ACTION_BUILTIN(action_set_alarm) { Action_SetAlarm(self, I(argc, args, 0), I(argc, args, 1)); }

// With redraw the frame is drawn and shown first; the wait keeps the
// window's messages flowing.
ACTION_BUILTIN(action_sleep) {
    if (B(argc, args, 1)) {
        if (g_FrameHooks.draw_frame) g_FrameHooks.draw_frame();
        if (g_FrameHooks.end_frame) g_FrameHooks.end_frame(true);
        if (g_FrameHooks.start_frame) g_FrameHooks.start_frame();
    }
    Timing_WaitMicros(Real_TruncateInt64(std::nearbyint(R(argc, args, 0) * 1000)));
}

ACTION_BUILTIN(action_set_timeline) {
    if (!self) return;
    self->timeline_index = I(argc, args, 0);
    self->timeline_position = F(argc, args, 1);
    self->timeline_running = true;
}
ACTION_BUILTIN(action_set_timeline_position) {
    if (self) self->timeline_position = static_cast<float>(RelValue(self->timeline_position, R(argc, args, 0)));
}
ACTION_BUILTIN(action_set_timeline_speed) {
    if (self) self->timeline_speed = static_cast<float>(RelValue(self->timeline_speed, R(argc, args, 0)));
}
// The start choice 0 is "start at once"; the loop choice 1 is "loop".
ACTION_BUILTIN(action_timeline_set) {
    if (!self) return;
    self->timeline_index = I(argc, args, 0);
    self->timeline_position = F(argc, args, 1);
    self->timeline_running = I(argc, args, 2) == 0;
    self->timeline_loop = I(argc, args, 3) == 1;
}
ACTION_BUILTIN(action_timeline_start) {
    if (self) self->timeline_running = true;
}
ACTION_BUILTIN(action_timeline_pause) {
    if (self) self->timeline_running = false;
}
ACTION_BUILTIN(action_timeline_stop) {
    if (!self) return;
    self->timeline_position = 0;
    self->timeline_running = false;
}

// ---- Messages, questions and the game --------------------------------------------------------

// Every box leaves no key or button held that was held before it.
ACTION_BUILTIN(action_message) {
    ActionText text(argc, args, 0);
    Win32_ShowMessageBox(text.text());
    IO_Clear();
}
ACTION_BUILTIN(action_show_info) { IO_Clear(); }
// The video display shows nothing here, and that counts as shown.
ACTION_BUILTIN(action_show_video) {
    if (!Interaction_ShowVideo(Str(argc, args, 0), !B(argc, args, 1), B(argc, args, 2)))
        Error_Show("Video file not found (or name too long).", false);
    IO_Clear();
}
ACTION_BUILTIN(action_if_question) {
    ActionText text(argc, args, 0);
    bool yes = Dialog_ShowQuestion("", text.text());
    IO_Clear();
    Truth(result, yes);
}
ACTION_BUILTIN(action_end_game) { Action_EndGame(); }
ACTION_BUILTIN(action_restart_game) { Game_RequestRestart(); }
ACTION_BUILTIN(action_save_game) { SaveGame_SaveFile(Arg_GetString(argc, args, 0)); }
ACTION_BUILTIN(action_load_game) { SaveGame_LoadFile(Arg_GetString(argc, args, 0)); }

// ---- Replaced resources: their loading settings kept -----------------------------------------

ACTION_BUILTIN(action_replace_sprite) {
    int index = I(argc, args, 0);
    const char* file = Str(argc, args, 1);
    if (!MayReplace(Sprite_Exists(index), file)) return;
    const CSprite* s = Sprite_Get(index);
    Sprite_Replace(index, file, I(argc, args, 2), s->precise, s->transparent, s->smooth, s->preload, s->xorigin,
                   s->yorigin);
}
ACTION_BUILTIN(action_replace_sound) {
    int index = I(argc, args, 0);
    const char* file = Str(argc, args, 1);
    if (!MayReplace(Sound_Exists(index), file)) return;
    const CSound* s = Sound_Get(index);
    Sound_Replace(index, file, s->kind, s->preload);
}
ACTION_BUILTIN(action_replace_background) {
    int index = I(argc, args, 0);
    const char* file = Str(argc, args, 1);
    if (!MayReplace(Background_Exists(index), file)) return;
    const CBackgroundClass* b = Background_Get(index);
    Background_Replace(index, file, b->transparent, b->smooth, b->preload);
}

// ---- Questions -------------------------------------------------------------------------------

ACTION_BUILTIN(action_if) {
    if (argc > 0) ScriptValue_Assign(result, &args[0]);
}
// objects 0: no solid instance there; anything else: no instance at all.
ACTION_BUILTIN(action_if_empty) {
    float x = RelX(self, F(argc, args, 0)), y = RelY(self, F(argc, args, 1));
    bool empty = self && (I(argc, args, 2) == 0 ? Command_PlaceFree(self, x, y) : Command_PlaceEmpty(self, x, y));
    Truth(result, empty);
}
ACTION_BUILTIN(action_if_collision) {
    action_if_empty(result, self, other, argc, args);
    Truth(result, result->real == 0);
}
ACTION_BUILTIN(action_if_number) {
    Truth(result, Compare(Command_InstanceNumber(I(argc, args, 0)), R(argc, args, 1), I(argc, args, 2)));
}
ACTION_BUILTIN(action_if_object) {
    Truth(result, self && Command_PlaceMeeting(self, I(argc, args, 0), RelX(self, F(argc, args, 1)),
                                               RelY(self, F(argc, args, 2))));
}
// A chance of 1001 in (sides x 1000): a little over one in `sides`.
ACTION_BUILTIN(action_if_dice) {
    double sides = R(argc, args, 0);
    Truth(result, sides <= 1 || Random_Int(Real_TruncateInt32(std::nearbyint(sides * 1000))) < 1001);
}
// Buttons 1 to 3 (left, right, middle) held or released in this step;
// any other value: no button held.
ACTION_BUILTIN(action_if_mouse) {
    int button = I(argc, args, 0);
    if (button >= 1 && button <= 3) {
        Truth(result, IO_DeviceMouseButtonDown(button, 0) || IO_DeviceMouseButtonReleased(button, 0));
        return;
    }
    bool held = false;
    for (int b = 1; b <= IO_BUTTON_COUNT; b++) held = held || IO_DeviceMouseButtonDown(b, 0);
    Truth(result, !held);
}
ACTION_BUILTIN(action_if_aligned) { Truth(result, Instance_PlaceSnapped(self, R(argc, args, 0), R(argc, args, 1))); }
// 1 less, 2 greater, 3 less or equal, 4 greater or equal, anything else equal.
ACTION_BUILTIN(action_if_variable) {
    ScriptValue undefined;
    ScriptValue_InitUndefined(&undefined);
    int order = ScriptValue_Compare(argc > 0 ? &args[0] : &undefined, argc > 1 ? &args[1] : &undefined, MathEpsilon);
    switch (I(argc, args, 2)) {
    case 1: Truth(result, order < 0); break;
    case 2: Truth(result, order > 0); break;
    case 3: Truth(result, order <= 0); break;
    case 4: Truth(result, order >= 0); break;
    default: Truth(result, order == 0); break;
    }
}

// ---- Code ----------------------------------------------------------------------------------

// The script gets copies of the five values (strings and arrays shared);
// its result is the action's.
ACTION_BUILTIN(action_execute_script) {
    ScriptValue values[5];
    for (int i = 0; i < 5; i++) {
        if (i + 1 < argc) {
            ScriptValue_CopyNew(&values[i], &args[i + 1]);
        } else {
            ScriptValue_InitUndefined(&values[i]);
        }
    }
    ScriptArgumentBlock block{5, values};
    Script_Execute(I(argc, args, 0), self, other, 5, result, &block);
    for (ScriptValue& v : values) ScriptValue_Free(&v);
}
ACTION_BUILTIN(action_inherited) { Event_PerformInherited(self, other); }

// ---- The caption, the cursor, the desktop and the window ---------------------------------------

ACTION_BUILTIN(action_set_caption) {
    SharedString** captions[3] = {&CaptionScore, &CaptionLives, &CaptionHealth};
    bool* shows[3] = {&ShowScore, &ShowLives, &ShowHealth};
    for (int i = 0; i < 3; i++) {
        *shows[i] = B(argc, args, 2 * i);
        char* text = 2 * i + 1 < argc ? Graphics_ValueToText(&args[2 * i + 1]) : nullptr;
        RunState_SetCaption(captions[i], text != nullptr ? text : "");
        if (text != nullptr) MemFree(text);
    }
    CaptionSet = true;
}
// The window shows the default cursor (0) or none (-1).
ACTION_BUILTIN(action_set_cursor) {
    CursorSprite = I(argc, args, 0);
    Window_SetCursor(R(argc, args, 1) > 0 ? 0 : -1);
}
// Only web addresses are opened, by the desktop's opener: never a file or
// a program named by the game.
ACTION_BUILTIN(action_webpage) {
    const char* url = Str(argc, args, 0);
    if (url == nullptr || !AssetImage_IsUrl(url) || !File_ExecuteShell(url, nullptr))
        Error_Show("Failed to open the webpage.", false);
}
// 1 windowed, 2 full screen, anything else the other of the two.
ACTION_BUILTIN(action_fullscreen) {
    int mode = I(argc, args, 0);
    Window_SetFullscreen(mode == 1 ? false : mode == 2 ? true : !Window_GetFullscreen());
}
ACTION_BUILTIN(action_snapshot) { Command_SaveScreen(Str(argc, args, 0)); }

// ---- CD music --------------------------------------------------------------------------------

ACTION_BUILTIN(action_cd_play) { CD_Play(I(argc, args, 0), I(argc, args, 1)); }
ACTION_BUILTIN(action_cd_stop) { CD_Stop(); }
ACTION_BUILTIN(action_cd_pause) { CD_Pause(); }
ACTION_BUILTIN(action_cd_resume) { CD_Resume(); }
ACTION_BUILTIN(action_cd_present) { Truth(result, CD_IsPresent()); }
ACTION_BUILTIN(action_cd_playing) { Truth(result, CD_IsPlaying()); }

}  // namespace act
