// Tournament: one knock-out tournament from its start to the champion. It
// lives through every room of the tournament (it is persistent), owns the
// bracket, shows it on the ladder screen, sends each pair to the pre-match
// warm-up, takes in each match's winner once the ladder's busy time is
// over, and shows the champion at the end.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "match/StepDriver.h"
#include "modes/AchievementsAndLeaderboard.h"
#include "modes/BracketDrawing.h"
#include "modes/DrawingScriptsAndPlayerIcons.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "modes/TournamentBracket.h"
#include "presentation/Colours.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kNoWinner = -9;  // nextWinner while no match's winner waits
constexpr double kBusyFrames = 60;
constexpr double kLadderWidth = 320;  // the bracket takes the left half of the ladder room
constexpr double kViewCentre = 160;
constexpr int kEscape = 27, kControl = 17, kLeft = 37, kRight = 39;

bool KeyPressed(CInstance* self, CInstance* other, int key) {
    return Call(kslFunc_keyboard_check_pressed, self, other, key).True();
}
bool KeyHeld(CInstance* self, CInstance* other, int key) {
    return Call(kslFunc_keyboard_check, self, other, key).True();
}

// The champion's slot: the only one of the last round.
Value Champion(CInstance* self, CInstance* other) {
    const double last = ds_list_last_value(self, other, Real(self, kslVar_bracketHistory)).Real();
    return listValue(self, other, last, 0);
}

// The ladder once its busy time is over: the waiting winner moves up, then
// the next pair is chosen (or decided at once with Control and an arrow),
// or, with the champion known, the champion's screen follows.
void Ladder(CInstance* self, CInstance* other) {
    if (!Eq(Real(self, kslVar_nextWinner), kNoWinner)) {
        tournament_match_winner(self, other, Get(self, kslVar_nextWinner));
        Set(self, kslVar_nextWinner, kNoWinner);
    }
    const bool pressed = pressedByAnyPlayer(self, other, {inputStart, inputAccept});
    if (NumberIs(Champion(self, other), -1)) {
        if (KeyHeld(self, other, kControl)) {
            if (KeyPressed(self, other, kLeft)) tournament_match_winner(self, other, Get(self, kslVar_currentPlayer, At(1)));
            if (KeyPressed(self, other, kRight))
                tournament_match_winner(self, other, Get(self, kslVar_currentPlayer, At(2)));
        }
        if (pressed) Call(kslFunc_room_goto, self, other, rm::rPreMatch);
        const double centre = cameraCenterX(self, other);
        setCameraCenterX(self, other, centre + (kViewCentre - centre) * 0.1);
    } else if (pressed) {
        if (Eq(Real(self, kslVar_playerCount), 8)) achieve(self, other, Value("finishTournament"));
        Call(kslFunc_room_goto, self, other, rm::rShowChampion);
    }
}

}  // namespace

void ksl_Object_Tournament_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_playerCount, Global(kslVar_players));
    tournamentInitPlayers(self, other, Real(self, kslVar_playerCount));
    Set(self, kslVar_nextWinner, kNoWinner);
    Set(self, kslVar_busyTimer, kBusyFrames);
    Call(kslFunc_show_debug_message, self, other, "tournament start");
}

void ksl_Object_Tournament_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    tournamentFree(self, other);
    Call(kslFunc_show_debug_message, self, other, "tournament end");
}

// Every room start: the busy time again, the ladder's sound a second
// later, and the strip transition outside a match.
void ksl_Object_Tournament_Other_4(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_busyTimer, kBusyFrames);
    if (Eq(Real(self, kslVar_room), rm::rShowLadder)) Set(self, kslVar_alarm, kBusyFrames, At(0));
    if (!Exists(self, other, obj::Match)) make(self, other, obj::StripTransition);
}

void ksl_Object_Tournament_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    playSoundAtLoopEffect(self, other, snd::sfxChangeLevel2, RealOf(obj::Ear, kslVar_x), RealOf(obj::Ear, kslVar_y), 0,
                          2);
}

void ksl_Object_Tournament_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    if (Eq(Real(self, kslVar_room), rm::rShowLadder)) {
        if (KeyPressed(self, other, kEscape)) pause(self, other);
        if (Le(Real(self, kslVar_busyTimer), 0)) Ladder(self, other);
    }
    Add(self, kslVar_busyTimer, -1);
}

void ksl_Object_Tournament_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double room = Real(self, kslVar_room);
    if (Eq(room, rm::rShowLadder)) {
        drawBracketsListXYWH(self, other, Real(self, kslVar_bracketHistory), Real(self, kslVar_x), Real(self, kslVar_y),
                             kLadderWidth, Real(self, kslVar_room_height));
    } else if (Eq(room, rm::rShowChampion)) {
        const double champion = Champion(self, other).Real();
        Call(kslFunc_draw_set_colour, self, other, kWhite);
        Call(kslFunc_draw_set_halign, self, other, 1);
        Call(kslFunc_draw_set_valign, self, other, 1);
        Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
        drawPlayerIconAtFlash(self, other, champion, cameraCenterX(self, other), cameraBottom(self, other) - 20, true);
        Call(kslFunc_draw_sprite_ext, self, other, spr::sWinner, 0, cameraCenterX(self, other),
             cameraCenterY(self, other) + 24, 1, 1, 0, getPlayerColor(self, other, champion + 1), 1);
    }
}

// Control + R: a new, newly shuffled tournament in place of this one.
void ksl_Object_Tournament_KeyPress_82(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!KeyHeld(self, other, kControl)) return;
    Call(kslFunc_instance_create, self, other, 0, 0, obj::Tournament);
    Call(kslFunc_instance_destroy, self, other);
}
