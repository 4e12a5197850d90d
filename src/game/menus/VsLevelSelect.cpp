// VsLevelSelect: the versus stage choice on the overview map. Up and down
// step through the stages while the view glides to the chosen one; confirm
// or start begins the match there, back returns to the main menu. Every
// way out destroys it, so the persistent screen never outlives its room.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "match/StepDriver.h"
#include "menus/LevelSelectCameraAndTitles.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "stages/Levels.h"

using namespace ksl;

namespace {

// The press that opened the screen may still be down for this many frames.
constexpr double kDeafFrames = 4;

}  // namespace

void ksl_Object_VsLevelSelect_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value menu = Call(kslFunc_ds_list_create, self, other);
    Set(self, kslVar_menu, menu);
    for (double level : {kSky, kCastle, kWilds, kMines}) Call(kslFunc_ds_list_add, self, other, menu, level);
    Set(self, kslVar_selection, Call(kslFunc_ds_list_find_value, self, other, menu, 1));
    Set(self, kslVar_waitCounter, 0);
    Set(self, kslVar_match, 0);
    Set(self, kslVar_goToRoom, -1);
}

void ksl_Object_VsLevelSelect_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    Add(self, kslVar_waitCounter, 1);
    const double menu = Real(self, kslVar_menu);
    if (pressedByAnyPlayer(self, other, {inputUp}))
        Set(self, kslVar_selection, ds_list_prev_value(self, other, menu, Get(self, kslVar_selection)));
    if (pressedByAnyPlayer(self, other, {inputDown}))
        Set(self, kslVar_selection, ds_list_next_value(self, other, menu, Get(self, kslVar_selection)));
    if (Gt(Real(self, kslVar_waitCounter), kDeafFrames) &&
        pressedByAnyPlayer(self, other, {inputAccept, inputStart})) {
        SetOf(obj::System, kslVar_level, Get(self, kslVar_selection));
        Set(self, kslVar_match, 1);
        kill(self, other, Id(self));
    }
    if (pressedByAnyPlayer(self, other, {inputBack})) {
        Set(self, kslVar_goToRoom, rm::rMainMenu);
        kill(self, other, Id(self));
    }
}

// The view glides toward the chosen stage, whose title stands on the map.
void ksl_Object_VsLevelSelect_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    Call(kslFunc_draw_set_halign, self, other, 1);
    Call(kslFunc_draw_set_valign, self, other, 1);
    const Value menu = Get(self, kslVar_menu);
    const Value selection = Get(self, kslVar_selection);
    const int entries = Call(kslFunc_ds_list_size, self, other, menu).Int();
    for (int i = 0; i < entries; ++i) {
        if (!Same(Call(kslFunc_ds_list_find_value, self, other, menu, i), selection)) continue;
        setCameraToSelectedLevel(self, other, selection.Real(), 0);
        drawLevelTitle(self, other, selection.Real());
    }
}

void ksl_Object_VsLevelSelect_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    make(self, other, obj::StripTransition);
    if (Is(self, kslVar_match)) {
        startMatch(self, other);
    } else if (!NumberIs(Get(self, kslVar_goToRoom), -1)) {
        Call(kslFunc_room_goto, self, other, Get(self, kslVar_goToRoom));
    }
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_menu));
}
