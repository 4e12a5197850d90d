// Tutorial: teaches player 1 the moves one lesson at a time against the
// computer's orange fencer. It starts the match and the music, shows the
// lesson's instruction, keeps both fencers on the first screen, runs the
// lesson's test each end step, moves on five steps after a lesson is
// passed, and after the last lesson (or at the finish line) goes back to
// the main menu.
#include <algorithm>

#include "ai/BrainCore.h"
#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "modes/Flows.h"
#include "modes/TutorialLessons.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

namespace {

constexpr double kMaxDelay = 5;           // end steps from a passed lesson to the next
constexpr double kButtonAfter = 180;      // the controls button is offered this late
constexpr double kButtonLessons = 3;      // ... while the player is in one of the first lessons
constexpr double kNoButtonFrom = 4;       // positions past this take the button away
constexpr double kScreenMargin = 8;       // fencers stay this far inside the view
constexpr double kWalkInEvery = 60;       // a missing opponent walks in on these frames
constexpr double kEndlessSpawn = 100, kTutorialClock = 36000;
constexpr double kSword = 2, kEmptyHand = 1;

double Position(CInstance* self, CInstance* other) {
    return Call(kslFunc_ds_list_find_index, self, other, Get(self, kslVar_moves), Get(self, kslVar_currentMove)).Real();
}

bool CurrentIs(CInstance* self, double move) { return Eq(Real(self, kslVar_currentMove), move); }

void ClearChecks(CInstance* self) {
    for (int i = 0; i < 3; ++i) Set(self, kslVar_check, 0, At(i));
}

void SetWeaponType(CInstance* fencer, double type) { SetOf(RealOf(Id(fencer), kslVar_weapon), kslVar_type, type); }

// The yellow fencer again at its match entry point, with a sword.
void BringBackThePlayer(CInstance* self, CInstance* other) {
    const double entry = Call(kslFunc_instance_find, self, other, obj::YellowPlayerMatchEntryPoint, 0).Real();
    const double player = Call(kslFunc_instance_create, self, other, RealOf(entry, kslVar_x), RealOf(entry, kslVar_y),
                               obj::YellowPlayer).Real();
    SetOf(RealOf(player, kslVar_weapon), kslVar_type, kSword);
}

// The orange fencer walks in from its room entry point off the screen,
// armed only for the lessons that need its sword.
void BringInTheOpponent(CInstance* self, CInstance* other) {
    const double entry = Call(kslFunc_instance_find, self, other, obj::OrangePlayerRoomEntryPoint, 0).Real();
    const double opponent = Call(kslFunc_instance_create, self, other, RealOf(entry, kslVar_x),
                                 RealOf(entry, kslVar_y), obj::OrangePlayer).Real();
    for (With w(self, other, opponent); w.Next();) {
        SetWeaponType(self, kEmptyHand);
        const double move = RealOf(obj::Tutorial, kslVar_currentMove);
        if (Eq(move, 12) || Eq(move, 2)) SetWeaponType(self, kSword);
        set_nextState(self, other, st::enteringScreen);
    }
}

void NextLesson(CInstance* self, CInstance* other) {
    Set(self, kslVar_COMPLETED_MOVE, 0);
    Set(self, kslVar_delay, Real(self, kslVar_maxDelay));
    ClearChecks(self);
    killEvery(self, other, obj::DialogBox);
    const double moves = Real(self, kslVar_moves);
    Set(self, kslVar_currentMove, ds_list_next_value(self, other, moves, Get(self, kslVar_currentMove)));
    if (Same(Get(self, kslVar_currentMove), Call(kslFunc_ds_list_find_value, self, other, moves, 0))) {
        Call(kslFunc_event_user, self, other, 0);
    }
    tutorialEnterLesson(self, other, Real(self, kslVar_currentMove));
}

void RunLesson(CInstance* self, CInstance* other) {
    const double player = Call(kslFunc_instance_find, self, other, obj::YellowPlayer, 0).Real();
    const double opponent = Call(kslFunc_instance_find, self, other, obj::OrangePlayer, 0).Real();
    SetEach(self, other, obj::Brain, kslVar_difficulty, 0);
    tutorialTestLesson(self, other, Real(self, kslVar_currentMove), player, opponent);
    if (Is(self, kslVar_COMPLETED_MOVE)) {
        Set(self, kslVar_moveCounter, 0);
        Set(self, kslVar_delay, std::max(0.0, Real(self, kslVar_delay) - 1));
        if (Eq(Real(self, kslVar_delay), 0)) NextLesson(self, other);
    } else {
        Add(self, kslVar_moveCounter, 1);
    }
}

constexpr double kList = 2, kMap = 1;  // data-structure kinds

// Frees the structure the variable holds, once.
void Free(CInstance* self, CInstance* other, const CompiledNameCell& var, double kind) {
    if (!Call(kslFunc_ds_exists, self, other, Get(self, var), kind).True()) return;
    Call(Eq(kind, kList) ? kslFunc_ds_list_destroy : kslFunc_ds_map_destroy, self, other, Get(self, var));
    Set(self, var, -1);
}

void Release(CInstance* self, CInstance* other) {
    Call(kslFunc_audio_stop_sound, self, other, Get(self, kslVar_sound));
    Free(self, other, kslVar_moves, kList);
    Free(self, other, kslVar_moveStrings, kMap);
}

}  // namespace

void ksl_Object_Tutorial_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double moves = Call(kslFunc_ds_list_create, self, other).Real();
    for (double move : kTutorialLessons) Call(kslFunc_ds_list_add, self, other, moves, move);
    Set(self, kslVar_moves, moves);
    Set(self, kslVar_currentMove, Call(kslFunc_ds_list_find_value, self, other, moves, 0));
    Set(self, kslVar_moveCounter, 0);
    ClearChecks(self);
    Set(self, kslVar_maxDelay, kMaxDelay);
    Set(self, kslVar_delay, Real(self, kslVar_maxDelay));
    Set(self, kslVar_COMPLETED_MOVE, 0);
    const double strings = Call(kslFunc_ds_map_create, self, other).Real();
    Set(self, kslVar_moveStrings, strings);
    tutorialAddMoveStrings(self, other, strings);
    SetOf(obj::System, kslVar_flow, kTutorialFlow);
    make(self, other, obj::Match);
    SetOf(createBrainForPlayer(self, other, 2), kslVar_personality, ai::aiCharTutorialGetPunched);
    Set(self, kslVar_sound, Call(kslFunc_audio_play_sound, self, other, snd::music_Castle_Drms1, 1, true));
    Set(self, kslVar_alarm, kButtonAfter, At(0));
}

void ksl_Object_Tutorial_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Gt(Position(self, other), kNoButtonFrom)) {
        kill(self, other, obj::ConfigureControlsButton);
        kill(self, other, obj::Cursor);
    }
    if (Gt(Real(self, kslVar_currentMove), 0.5) && !Exists(self, other, obj::DialogBox)) {
        showDialog(self, other,
                   Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_moveStrings), Get(self, kslVar_currentMove)));
    }
    if (!CurrentIs(self, kFinalRun)) {
        for (With w(self, other, obj::Match); w.Next();) {
            Set(self, kslVar_leadingPlayerIndex, 0);
            setCameraLeftX(self, other, 0);
            Set(self, kslVar_x, 0);
        }
    }
    if (!Exists(self, other, obj::YellowPlayer) && !CurrentIs(self, kFinalRun)) BringBackThePlayer(self, other);
    if (Exists(self, other, obj::YellowPlayer)) RunLesson(self, other);
    if (!CurrentIs(self, kFinalRun)) kill(self, other, obj::CheerControl);
    Call(kslFunc_audio_sound_gain, self, other, Get(self, kslVar_sound), RealOf(obj::System, kslVar_musicVol), 0);
    if (!CurrentIs(self, kFinalRun)) {
        const double left = cameraLeft(self, other) + kScreenMargin, right = cameraRight(self, other) - kScreenMargin;
        for (With w(self, other, obj::Man); w.Next();) Set(self, kslVar_x, std::clamp(Real(self, kslVar_x), left, right));
    }
    for (With w(self, other, obj::Match); w.Next();) {
        Set(self, kslVar_spawnTimer, kEndlessSpawn);
        Set(self, kslVar_countDownTimer, kTutorialClock);
    }
    if (!CurrentIs(self, kFirstLesson) && !CurrentIs(self, kFinalRun) &&
        Eq(Mod(RealOf(obj::System, kslVar_frame), kWalkInEvery), 0) && !Exists(self, other, obj::OrangePlayer)) {
        BringInTheOpponent(self, other);
    }
}

// The end of the tutorial: back to the main menu, which the match's end
// takes the game to in this flow.
void ksl_Object_Tutorial_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetOf(obj::System, kslVar_flow, kTitleFlow);
    kill(self, other, obj::Match);
}

// The controls screen is offered to a player still in the first lessons.
void ksl_Object_Tutorial_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Lt(Position(self, other), kButtonLessons)) make(self, other, obj::ConfigureControlsButton);
}

// Never run while the Tutorial stays invisible: the instruction on a black
// panel at the top of the view, and a line from the view's centre to each
// fencer.
void ksl_Object_Tutorial_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Gt(Real(self, kslVar_currentMove), 0.5)) {
        drawSetNormal(self, other);
        Call(kslFunc_draw_set_colour, self, other, kBlack);
        Call(kslFunc_draw_rectangle, self, other, cameraLeft(self, other) + 26, cameraTop(self, other) + 6,
             cameraRight(self, other) - 26, cameraTop(self, other) + 70, false);
        drawSetHV(self, other, 1, 0);
        Call(kslFunc_draw_set_colour, self, other, kWhite);
        Call(kslFunc_draw_text_ext, self, other, cameraCenterX(self, other), cameraTop(self, other) + 12,
             Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_moveStrings), Get(self, kslVar_currentMove)),
             14, screenWidth(self, other) - 64);
    }
    const double x = cameraCenterX(self, other), y = cameraCenterY(self, other);
    for (With w(self, other, obj::Man); w.Next();) {
        Call(kslFunc_draw_line, self, other, x, y, Get(self, kslVar_x), Get(self, kslVar_y));
    }
}

// The music, the lesson list and the instructions go with the Tutorial,
// destroyed or left behind with its room (a room change destroys it
// without its Destroy event).
void ksl_Object_Tutorial_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}

void ksl_Object_Tutorial_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}
