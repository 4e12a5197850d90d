// Brain: the computer player of one player index. It plays that player's
// fencer by holding and letting go of the six buttons of its own grid,
// which the match reads in place of a device; its tick feeds and drives the
// strategic and tactical machines once per simulation step.
#include <cmath>

#include "GameCode.h"
#include "ai/ActionMachineFrameAndDispatch.h"
#include "ai/BrainCore.h"
#include "ai/BrainQueries.h"
#include "ai/PersonalityWeightedActionChoice.h"
#include "ai/StrategicStateMachine.h"
#include "fencer/Camera.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/PlayerQueries.h"
#include "modes/ArcadeLadder.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

namespace {

using ai::stWaitForControl;
constexpr double kEnteringScreen = 23, kState28 = 28;
constexpr double kNoDistance = 10000;       // opponentDist without both fencers
constexpr double kTutorialNoUpDown = 12;    // the tutorial's move in which up and down stay released

// Whether the brain's fencer is out of its control: entering, collapsing,
// stabbed, in state 28, or the match won.
bool OutOfControl(CInstance* self, CInstance* other, double player) {
    return NumberIs(Of(player, kslVar_state), kEnteringScreen) ||
           AlreadyStabbedOrCollapsing(self, other, player) || NumberIs(Of(player, kslVar_state), kState28) ||
           Int(RealOf(obj::Match, kslVar_finished)) >= 1;
}

// The four lines of the debug display from x, in the player's colour.
void DrawLines(CInstance* self, CInstance* other, double x, double halign, double colour, double cY) {
    auto line = [&](double y, const Value& text) { Call(kslFunc_draw_text, self, other, x, y, text); };
    Call(kslFunc_draw_set_halign, self, other, halign);
    Call(kslFunc_draw_set_colour, self, other, colour);
    line(cY - 20, getPersonalityString(self, other, Real(self, kslVar_personality)));
    if (NumberIs(Get(self, kslVar_state), stWaitForControl)) Call(kslFunc_draw_set_colour, self, other, kRed);
    line(cY, getAIStateString(self, other));
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    if (Is(self, kslVar_actionCompleted)) Call(kslFunc_draw_set_colour, self, other, kRed);
    if (Is(self, kslVar_action)) line(cY + 20, getAIActionString(self, other));
    line(cY + 40, Call(kslFunc_string, self, other, Get(self, kslVar_difficulty)));
}

}  // namespace

// The personality is chosen before createBrainForPlayer gives the player.
void ksl_Object_Brain_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_playerIndex, -1);
    Set(self, kslVar_state, 102);
    Set(self, kslVar_nextState, -1);
    Set(self, kslVar_grid, Call(kslFunc_ds_grid_create, self, other, 6, 1));
    Set(self, kslVar_stateCounter, 0);
    Set(self, kslVar_beat, Call(kslFunc_choose, self, other, 10, 20, 30));
    Set(self, kslVar_alarm, Call(kslFunc_choose, self, other, 40, 50, 60), At(0));
    Set(self, kslVar_player, kNoone);
    Set(self, kslVar_opponent, kNoone);
    Set(self, kslVar_opponentDist, Get(self, kslVar_room_width));
    Set(self, kslVar_flyingSword, kNoone);
    clearAction(self, other);
    Set(self, kslVar_difficulty, 0.75);
    Value personalities = Call(kslFunc_ds_list_create, self, other);
    for (double p : {10, 6, 5, 11, 4, 2, 1, 8, 9}) Call(kslFunc_ds_list_add, self, other, personalities, p);
    Set(self, kslVar_personalities, personalities);
    pickPersonality(self, other);
}

void ksl_Object_Brain_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_grid_destroy, self, other, Get(self, kslVar_grid));
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_personalities));
}

// A harder brain has a shorter beat, never below 2 or 5.
void ksl_Object_Brain_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double floor = Call(kslFunc_choose, self, other, 2, 5).Real();
    double beat = Call(kslFunc_choose, self, other, 28, 30, 34, 38).Real() - Real(self, kslVar_difficulty) * 30;
    Set(self, kslVar_beat, std::fmax(floor, beat));
    Set(self, kslVar_alarm, Call(kslFunc_choose, self, other, 30, 60, 80, 90, 110), At(0));
}

// The arcade ladder sets the difficulty; on a rung of the shifting
// opponent the personality changes every 60 frames.
void ksl_Object_Brain_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Exists(self, other, obj::ArcadeMode)) return;
    Set(self, kslVar_difficulty, getArcadeModeDifficulty(self, other));
    if (levelContainsPersonality(self, other, RealOf(obj::ArcadeMode, kslVar_level), ai::aiCharShifting) &&
        Eq(Mod(RealOf(obj::System, kslVar_frame), 60), 0)) {
        Set(self, kslVar_personality, Call(kslFunc_choose, self, other, 5, 6, 1, 4, 2, 9, 8));
    }
}

void ksl_Object_Brain_Other_4(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    pickPersonality(self, other);
}

// The tick: the brain decides on the previous step's match; the buttons it
// leaves in its grid are the input of the next frame gathered.
void ksl_Object_Brain_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double playerIndex = Real(self, kslVar_playerIndex);
    if (!True(playerIndex)) {
        Value line("pindex=");
        line += Call(kslFunc_string, self, other, playerIndex);
        Call(kslFunc_show_debug_message, self, other, line);
        return;
    }
    const double player = findManByPlayerIndex(self, other, playerIndex);
    Set(self, kslVar_player, player);
    // A request made here is entered by processNextAiState in this tick.
    if (True(player) && !Exists(self, other, obj::ChallengeMode) && OutOfControl(self, other, player)) {
        set_nextAIState(self, other, stWaitForControl);
    }
    if (!True(player)) set_nextAIState(self, other, stWaitForControl);
    const double opponent = findManByPlayerIndex(self, other, findOppositeIndex(playerIndex));
    Set(self, kslVar_opponent, opponent);
    Set(self, kslVar_opponentDist, kNoDistance);
    Set(self, kslVar_flyingSword, kNoone);
    if (True(player)) Set(self, kslVar_flyingSword, dangerousFlyingSwordNearby(self, other, player));
    if (Int(player) > 0 && Int(opponent) > 0) {
        Set(self, kslVar_opponentDist, std::fabs(RealOf(player, kslVar_x) - RealOf(opponent, kslVar_x)));
    }
    processNextAiState(self, other);
    aiStateMachine(self, other);
    if (Eq(charBasedProbActionDefault(self, other, Real(self, kslVar_action), 100), 0)) clearAction(self, other);
    actionStateMachine(self, other);
    Add(self, kslVar_stateCounter, 1);
    Add(self, kslVar_actionCounter, 1);
    if (Exists(self, other, obj::Tutorial) && NumberIs(Of(obj::Tutorial, kslVar_currentMove), kTutorialNoUpDown)) {
        release(self, other, playerIndex, ai::kUp);
        release(self, other, playerIndex, ai::kDown);
    }
}

// The debug display: a dark band on the player's half of the view with the
// personality, AI state, action and difficulty; a line to a threatening
// flying sword. The brain stands at the view's centre.
void ksl_Object_Brain_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double cY = cameraTop(self, other) + 40;
    SetGlobal(kslVar_cY, cY);
    Call(kslFunc_draw_set_valign, self, other, 0);
    Call(kslFunc_draw_set_colour, self, other, 0);
    Call(kslFunc_draw_set_alpha, self, other, 0.5);
    const bool first = NumberIs(Get(self, kslVar_playerIndex), 1);
    const double left = first ? cameraLeft(self, other) : cameraCenterX(self, other);
    const double right = first ? cameraCenterX(self, other) : cameraRight(self, other);
    Call(kslFunc_draw_rectangle, self, other, left, cY, right, cY + 32, 0);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    if (first) DrawLines(self, other, cameraLeft(self, other), 0, kYellow, cY);
    if (NumberIs(Get(self, kslVar_playerIndex), 2)) DrawLines(self, other, cameraRight(self, other), 2, kOrange, cY);
    Set(self, kslVar_x, cameraCenterX(self, other));
    Set(self, kslVar_y, cameraCenterY(self, other));
    const double sword = Real(self, kslVar_flyingSword);
    if (!Eq(sword, kNoone) && Exists(self, other, sword)) {
        drawSetNormal(self, other);
        const double fencer = findManByPlayerIndex(self, other, Real(self, kslVar_playerIndex));
        if (True(fencer)) {
            Call(kslFunc_draw_line, self, other, RealOf(fencer, kslVar_x), RealOf(fencer, kslVar_y) - 13,
                 RealOf(sword, kslVar_x), RealOf(sword, kslVar_y));
        }
    }
}

// Key 0: the debug display from now on.
void ksl_Object_Brain_KeyPress_48(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_visible, 1);
}
