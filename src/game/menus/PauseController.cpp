// PauseController: the pause menu. While it exists the game counts as
// paused. Both local players work it through the netplay library's
// asynchronous buttons, which keep answering while the match is frozen; it
// draws on the System's GUI surface and ends 20 frames after a choice, at
// the next room start, or at once in rooms where no match can be paused.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "menus/DebugTraceLine.h"
#include "modes/Flows.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "zq/core/PlayerQueries.h"
#include "zq/inputs/NamedInputQueries.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"

using namespace ksl;

namespace {

// Each number is at once a list entry, a key of menuStrings and the case Choose tests, so the
// three must stay distinct.
constexpr double kUnpause = 51, kChangeLevel = 21, kPauseQuit = 5;
// A flow the Match's destroy event has no next room for.
constexpr double kClosingFrames = 20;
constexpr int kSlots[] = {0, 1};  // slot 0 is asked first and wins a tie

// The start-up, logo, online-menu and controls rooms never keep a menu.
void EndInRoomsWithoutMenu(CInstance* self, CInstance* other) { Call(kslFunc_event_user, self, other, 0); }

bool Pressed(CInstance* self, CInstance* other, int slot, double input) {
    return True(zq_button_pressed_async(self, other, slot, input));
}

// Neither held nor released this frame: the press that opened the menu is over.
bool ClearOf(CInstance* self, CInstance* other, int slot, double input) {
    // The release frame counts as busy too: the button is no longer held then, yet the same press
    // is still ending.
    return !True(zq_button_check_async(self, other, slot, input)) &&
           !True(zq_button_released_async(self, other, slot, input));
}

// Acts on the highlighted entry and starts the closing countdown. Unpause matches neither branch,
// so for it the countdown is all that happens.
void Choose(CInstance* self, CInstance* other) {
    const Value current = Get(self, kslVar_current);
    Value words[] = {Value("press"), Of(obj::System, kslVar_frame),
                     Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_menuStrings), current), current};
    // These point into words, which must stay alive until trace returns; the 4 passed there is
    // their count.
    ScriptValue* pointers[] = {words[0].Raw(), words[1].Raw(), words[2].Raw(), words[3].Raw()};
    trace(self, other, 4, pointers);
    if (NumberIs(current, kChangeLevel)) {
        const Value flow = Of(obj::System, kslVar_flow);
        // The swap lasts only for the kill; the saved value goes back before the room change is
        // asked for, so the level select begins under the flow the match had.
        SetOf(obj::System, kslVar_flow, kNoNextRoomFlow);
        kill(self, other, obj::Match);
        SetOf(obj::System, kslVar_flow, flow);
        Call(kslFunc_room_goto, self, other, rm::rLevelSelect);
    } else if (NumberIs(current, kPauseQuit)) {
        // Here the new flow stays, so nothing is restored; it is set first so that both kills
        // already run under it.
        SetOf(obj::System, kslVar_flow, kTitleFlow);
        kill(self, other, obj::Match);
        kill(self, other, obj::Tournament);
        zq_reset(self, other);
        Call(kslFunc_room_goto, self, other, rm::rMainMenu);
    }
    // Step_1 subtracts before it tests, so 20 becomes 1 after 19 steps and the twentieth ends the
    // menu.
    Set(self, kslVar_selfDestruct, kClosingFrames);
}

}  // namespace

void ksl_Object_PauseController_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value menu = Call(kslFunc_ds_list_create, self, other);
    Set(self, kslVar_menu, menu);
    Call(kslFunc_ds_list_add, self, other, menu, kUnpause);
    // Changing level is offered only in the local flow with no remote player: the list is then 51,
    // 21, 5, otherwise 51, 5. List order is row order on screen.
    if (NumberIs(Of(obj::System, kslVar_flow), kLocalFlow) && Le(zq_player_count_remote(self, other), 0)) {
        Call(kslFunc_ds_list_add, self, other, menu, kChangeLevel);
    }
    Call(kslFunc_ds_list_add, self, other, menu, kPauseQuit);
    // current holds the entry's value, not its row, so it starts at 51 and serves directly as a
    // key into menuStrings.
    Set(self, kslVar_current, Call(kslFunc_ds_list_find_value, self, other, menu, 0));
    const Value strings = Call(kslFunc_ds_map_create, self, other);
    Set(self, kslVar_menuStrings, strings);
    Call(kslFunc_ds_map_add, self, other, strings, kUnpause, "UNPAUSE GAME");
    Call(kslFunc_ds_map_add, self, other, strings, kPauseQuit, "QUIT TO TITLE SCREEN");
    Call(kslFunc_ds_map_add, self, other, strings, kChangeLevel, "CHANGE LEVEL");
    Set(self, kslVar_canTrigger, 0);
    Set(self, kslVar_selfDestruct, 0);
}

void ksl_Object_PauseController_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const int32_t room = Get(self, kslVar_room).Int();
    for (int32_t without : {rm::__Setup, rm::rLogos, rm::rMultiMenu, rm::rControlsRoom}) {
        if (room != without) continue;
        // In GameMaker instance_destroy does not stop the event that called it; clearing visible
        // makes Step_1 and Draw_0 return before they use the list, which the Destroy event frees.
        Set(self, kslVar_visible, 0);
        Call(kslFunc_instance_destroy, self, other);
        return;
    }
}

void ksl_Object_PauseController_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    EndInRoomsWithoutMenu(self, other);
    if (!Is(self, kslVar_visible)) return;
    if (Gt(Real(self, kslVar_selfDestruct), 0)) {
        Add(self, kslVar_selfDestruct, -1);
        if (Le(Real(self, kslVar_selfDestruct), 0)) Call(kslFunc_instance_destroy, self, other);
        return;
    }
    if (NumberIs(Get(self, kslVar_canTrigger), 0)) {
        for (int slot : kSlots) {
            if (ClearOf(self, other, slot, inputAccept) && ClearOf(self, other, slot, inputStart)) {
                Set(self, kslVar_canTrigger, 1);
                // Arming uses up the step, so presses are first read on the next one.
                return;
            }
        }
        return;
    }
    const double menu = Real(self, kslVar_menu);
    for (int slot : kSlots) {
        // One action a step at most, accept or start before up before down. If slot 0 presses up
        // as slot 1 presses accept, the selection moves and slot 1 is not asked.
        if (Pressed(self, other, slot, inputAccept) || Pressed(self, other, slot, inputStart)) {
            Choose(self, other);
            return;
        }
        if (Pressed(self, other, slot, inputUp)) {
            Set(self, kslVar_current, ds_list_prev_value(self, other, menu, Get(self, kslVar_current)));
            return;
        }
        if (Pressed(self, other, slot, inputDown)) {
            Set(self, kslVar_current, ds_list_next_value(self, other, menu, Get(self, kslVar_current)));
            return;
        }
    }
}

// A dark panel over the whole GUI layer, the title, and one row per entry
// with the highlighted one boxed.
void ksl_Object_PauseController_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    EndInRoomsWithoutMenu(self, other);
    if (!Is(self, kslVar_visible)) return;
    // Drawing goes to this surface until the reset at the end, so no return may come between the
    // two.
    Call(kslFunc_surface_set_target, self, other, Of(obj::System, kslVar_gui));
    Call(kslFunc_draw_set_alpha, self, other, 0.9);
    // Zero saturation gives a grey whatever the hue; at alpha 0.9 a tenth of what lies beneath
    // still shows.
    const Value grey = Call(kslFunc_make_color_hsv, self, other, 0, 0, 30);
    Call(kslFunc_draw_rectangle_colour, self, other, -1, -1, 321, 201, grey, grey, grey, grey, false);
    drawSetNormal(self, other);
    Call(kslFunc_draw_sprite, self, other, spr::sPaused, 0, 160, 70);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    const Value menu = Get(self, kslVar_menu);
    const Value current = Get(self, kslVar_current);
    const int rows = Call(kslFunc_ds_list_size, self, other, menu).Int();
    for (int i = 0; i < rows; ++i) {
        const Value entry = Call(kslFunc_ds_list_find_value, self, other, menu, i);
        Call(kslFunc_draw_set_colour, self, other, kWhite);
        if (Same(entry, current)) {
            Call(kslFunc_draw_set_alpha, self, other, 0.1);
            // Rows are 10 apart and the box is centred on the text's x of 160: for row 1 it spans
            // y 111 to 119, with the text placed at 107.
            Call(kslFunc_draw_rectangle, self, other, 90, 101 + 10 * i, 230, 109 + 10 * i, false);
            Call(kslFunc_draw_set_alpha, self, other, 1);
        }
        drawSetHV(self, other, 1, 0);
        const Value text = Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_menuStrings), entry);
        Call(kslFunc_draw_text, self, other, 160, 97 + 10 * i, Call(kslFunc_string_lower, self, other, text));
    }
    drawSetNormal(self, other);
    Call(kslFunc_surface_reset_target, self, other);
}

// Every room change ends the menu.
void ksl_Object_PauseController_Other_4(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

// GameMaker does not free lists and maps with the instance that made them, so both go here,
// whichever path destroyed the menu.
void ksl_Object_PauseController_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_menu));
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_menuStrings));
}
