// ArcadeMode: one run of the arcade ladder, through the progress screen,
// the rung's match, its statistics and, after the last rung, the completion
// screen with the run's play time. It lives through all those rooms; the
// room decides what its step and draw do.
#include "GameCode.h"
#include "ai/BrainCore.h"
#include "fencer/Camera.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonQueries.h"
#include "match/PlayerQueries.h"
#include "match/StepDriver.h"
#include "modes/ArcadeLadder.h"
#include "modes/Flows.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "stages/Levels.h"

using namespace ksl;

namespace {

constexpr double kShifting = 5646466;  // no personality of its own: one at random every second

// The ladder: the stage and the computer personality of each rung.
const double kRungs[][2] = {
    {kMines, 5}, {kSky, 6}, {kWilds, 2}, {kCastle, 9}, {kMines, 1}, {kSky, 4}, {kWilds, 8}, {kCastle, 5},
    {kMines, 6}, {kSky, 2}, {kWilds, 9}, {kCastle, 1}, {kMines, kShifting}, {kSky, kShifting},
    {kWilds, kShifting}, {kCastle, kShifting},
};

bool Confirmed(CInstance* self, CInstance* other) {
    return pressedByAnyPlayer(self, other, {inputAccept, inputStart});
}

void Debug(CInstance* self, CInstance* other, const Value& line) {
    Call(kslFunc_show_debug_message, self, other, line);
}

// The statistics screen's confirm: a win by player 1 climbs a rung, or ends
// the run after the last; anything else fights the rung again.
void AfterTheMatch(CInstance* self, CInstance* other) {
    const Value winner = Of(obj::MatchStats, kslVar_winningPlayerIndex);
    if (!NumberIs(winner, 1)) {
        Debug(self, other, "yellow player did not win match, level no increase");
        Call(kslFunc_room_goto, self, other, rm::rArcadeProgress);
        return;
    }
    if (Lt(Real(self, kslVar_level), Call(kslFunc_ds_map_size, self, other, Get(self, kslVar_personalityMap)).Real())) {
        Add(self, kslVar_level, 1);
        Value line("new level (");
        line += Call(kslFunc_string, self, other, Get(self, kslVar_level));
        line += Value(")");
        Debug(self, other, line);
        Call(kslFunc_room_goto, self, other, rm::rArcadeProgress);
    } else {
        Call(kslFunc_room_goto, self, other, rm::rBeatGameStats);
    }
}

}  // namespace

void ksl_Object_ArcadeMode_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_level, 1);
    Set(self, kslVar_framesElapsed, 0);
    Set(self, kslVar_personalityMap, Call(kslFunc_ds_map_create, self, other));
    Set(self, kslVar_locationMap, Call(kslFunc_ds_map_create, self, other));
    Set(self, kslVar_totalLevels, 0);
    for (const auto& rung : kRungs) addArcadeModeLevel(self, other, rung[0], rung[1]);
    SetOf(obj::System, kslVar_flow, kArcadeFlow);
    for (const CompiledNameCell* flag : {&kslVar_perfect, &kslVar_cleanHands, &kslVar_cleanFeet, &kslVar_cleanSword})
        Set(self, *flag, 1);
    Call(kslFunc_room_goto, self, other, rm::rArcadeProgress);
    Set(self, kslVar_playerAttacked, 0);
}

void ksl_Object_ArcadeMode_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_personalityMap));
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_locationMap));
}

void ksl_Object_ArcadeMode_Other_4(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_playerAttacked, 0);
}

void ksl_Object_ArcadeMode_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    const int32_t room = Get(self, kslVar_room).Int();
    if (room == rm::rBeatGameStats && Confirmed(self, other)) Call(kslFunc_room_goto, self, other, rm::rMainMenu);
    if (room == rm::rMatchStats && Confirmed(self, other)) AfterTheMatch(self, other);
    // The run's play time counts the matches' unfinished steps alone.
    if (Exists(self, other, obj::Match) && !IsOf(obj::Match, kslVar_finished))
        Add(self, kslVar_framesElapsed, 1);
    if (!Is(self, kslVar_playerAttacked)) {
        const double opponent = findManByPlayerIndex(self, other, findOppositeIndex(1));
        if (Exists(self, other, opponent) && isAttacking(self, other, opponent))
            Set(self, kslVar_playerAttacked, 1);
    }
}

// The current rung's match.
void ksl_Object_ArcadeMode_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetOf(obj::System, kslVar_level,
          Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_locationMap), Get(self, kslVar_level)));
    startMatch(self, other);
}

// The completion screen: "GAME COMPLETE", an empty line, "TIME" and the time.
void ksl_Object_ArcadeMode_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Get(self, kslVar_room).Int() != rm::rBeatGameStats) return;
    drawSetNormal(self, other);
    drawSetHV(self, other, 1, 1);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    Value text("GAME COMPLETE##TIME#");
    text += getTime(self, other, Real(self, kslVar_framesElapsed), false);
    Call(kslFunc_draw_text, self, other, cameraCenterX(self, other), cameraCenterY(self, other) - 32, text);
}
