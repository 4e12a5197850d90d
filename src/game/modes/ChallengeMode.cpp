// ChallengeMode: a score attack for player 1 against the computer. Every
// move that lands scores its current value, which halves with each use and
// recovers one point every 20 frames; each death of the computer's fencer
// makes the computer stronger and recolours it; the player's death ends the
// run, keeps the best score and starts again.
#include "modes/ChallengeMode.h"

#include <algorithm>
#include <cmath>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "match/GeneralUtilities.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr int kValues = 10;  // entries 0 to 8 are moves; 9 is adjusted but never scored
constexpr double kFullValue = 100, kLeastValue = 1;
constexpr double kRecoveryFrames = 20;
constexpr double kSilver = 12632256, kAqua = 16776960;
constexpr double kDifficultyPerKill = 0.1;
constexpr double kRoomMargin = 35;             // fencers stay this far inside the room's sides
constexpr double kEndlessClock = 36000;
constexpr double kPickupLifetime = 360;        // match frames a sword pickup lies before it goes
constexpr double kTweenUp = 3, kTweenDown = 9;
constexpr double kVariedPitch = 2;

// The order must follow ChallengeMove in the header, since waitingRoomGetPointString uses the
// move's number as the index. The same number also picks the entry in pointValues, so a new move
// needs its label and its value at the same position.
const char* const kLabels[] = {"LUNGE", "SNAP", "KICK", "PUNCH", "SWEEP", "GUARD", "PARRY", "THROW", "DODGE"};

// Clamped to 1..100 and rounded to the nearest, a half to the even.
double Bounded(double value) { return std::nearbyint(std::clamp(value, kLeastValue, kFullValue)); }

double ValueAt(CInstance* self, CInstance* other, double list, int i) {
    return Call(kslFunc_ds_list_find_value, self, other, list, i).Real();
}
void SetValueAt(CInstance* self, CInstance* other, double list, int i, double value) {
    Call(kslFunc_ds_list_replace, self, other, list, i, value);
}

void PlayAtEar(CInstance* self, CInstance* other, double sound) {
    playSoundAtLoopEffect(self, other, sound, RealOf(obj::Ear, kslVar_x), RealOf(obj::Ear, kslVar_y), 0,
                          kVariedPitch);
}

void Popup(CInstance* self, CInstance* other, double x, double y, double colour, const Value& text,
           const Value& text2) {
    // instance_create runs the popup's Create event before it returns, so these three assignments
    // come later and win over anything Create put there.
    const double popup = Call(kslFunc_instance_create, self, other, x, y, obj::ScorePopup).Real();
    SetOf(popup, kslVar_image_blend, colour);
    SetOf(popup, kslVar_text, text);
    SetOf(popup, kslVar_text2, text2);
}

}  // namespace

void challengeMode_move_completed(CInstance* self, CInstance* other, double playerIndex, double move, double x,
                                  double y) {
    ScriptTraceScope trace("ksl_Script_challengeMode_move_completed");
    // The tests and the simulation runner watch the reported moves here.
    StandIn_Note("challengeMode_move_completed", playerIndex);
    StandIn_Note("challengeMode_move_completed move", move);
    if (Eq(move, kMoveDodge)) {
        // Inside a With loop self is the instance being visited, so currentMove and check belong
        // to the Tutorial. A dodge ticks the player's entry only while move 2 is the current one.
        for (With w(self, other, obj::Tutorial); w.Next();) {
            if (NumberIs(Get(self, kslVar_currentMove), 2)) Set(self, kslVar_check, 1, At(playerIndex));
        }
    }
    for (With w(self, other, obj::ChallengeMode); w.Next();) {
        // Create gives the ChallengeMode playerIndex 1, so a move reported for the computer's
        // player 2 matches nothing and scores nothing.
        if (!Eq(Real(self, kslVar_playerIndex), playerIndex)) continue;
        const double values = Real(self, kslVar_pointValues);
        // Read before the loop below halves it: the player gets the value the move had when it
        // landed. A first lunge pays 100 and leaves 50, the second pays 50 and leaves 25, the
        // third pays 25 and leaves 12 (12.5 rounds to the even).
        const double award = ValueAt(self, other, values, Int(move));
        for (int i = 0; i < kValues; ++i) {
            // The other moves gain a tenth, so varied play pays. Rounding swallows the gain for
            // values 1 to 4 (4 * 1.1 = 4.4, back to 4); these climb only by the timed recovery in
            // Step. From 5 on it counts: 5.5 becomes 6.
            const double factor = Eq(i, move) ? 0.5 : 1.1;
            SetValueAt(self, other, values, i, Bounded(ValueAt(self, other, values, i) * factor));
        }
        Add(self, kslVar_points, award);
        Popup(self, other, x, y, getPlayerColor(self, other, Real(self, kslVar_playerIndex)),
              waitingRoomGetPointString(self, other, move), Call(kslFunc_string, self, other, award));
        challengeModePlaySoundForAction(self, other, move);
    }
}

// The move is left unnamed because each one gets the same sound.
void challengeModePlaySoundForAction(CInstance* self, CInstance* other, double) {
    ScriptTraceScope trace("ksl_Script_challengeModePlaySoundForAction");
    PlayAtEar(self, other, snd::sfx8bitGood);
}

void challengeModeResetPointsForPlayer(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_challengeModeResetPointsForPlayer");
    for (With w(self, other, obj::ChallengeMode); w.Next();) {
        // The dead fencer decides the branch: the player's own death closes the run, any other
        // index counts as a kill of the computer.
        if (Eq(Real(self, kslVar_playerIndex), playerIndex)) {
            const double points = Real(self, kslVar_points), best = Real(self, kslVar_best);
            // Strictly greater: equalling the best, or dying with 0 points when the best is 0,
            // gives the plain reset sound and no popup.
            if (Gt(points, best)) {
                Popup(self, other, cameraCenterX(self, other), 96, kAqua, "NEW HIGHSCORE", "");
                PlayAtEar(self, other, snd::sfx8bitNewHighscore);
            } else {
                PlayAtEar(self, other, snd::sfx8bitReset);
            }
            // The best must be stored before the points are cleared on the next line.
            // tweenedPoints is left alone, so the displayed score runs down to 0 in Step instead
            // of jumping.
            Set(self, kslVar_best, std::max(points, best));
            Set(self, kslVar_points, 0);
            const double values = Real(self, kslVar_pointValues);
            for (int i = 0; i < kValues; ++i) SetValueAt(self, other, values, i, kFullValue);
            SetEach(self, other, obj::Brain, kslVar_difficulty, 0);
        } else {
            // Carries the new difficulty out of the loop, where self is the Brain, to the colour
            // below, where self is the ChallengeMode again.
            double difficulty = 0;
            for (With b(self, other, obj::Brain); b.Next();) {
                Add(self, kslVar_difficulty, kDifficultyPerKill);
                difficulty = Real(self, kslVar_difficulty);
            }
            // The hue moves 42.5 per whole point of difficulty, about 4 per kill: the first kill
            // after Create takes difficulty from 1 to 1.1 and the hue to 46.75.
            Set(self, kslVar_opponentColor,
                Call(kslFunc_make_color_hsv, self, other, difficulty * 255 / 6, 220, 255));
        }
    }
}

Value waitingRoomGetPointString(CInstance*, CInstance*, double move) {
    ScriptTraceScope trace("ksl_Script_waitingRoomGetPointString");
    const double whole = std::trunc(move);
    // Tested before the cast, as converting an out-of-range double to int is undefined. The
    // negated form also sends NaN to "?". Fractions are cut first, so 3.7 still reads "PUNCH".
    if (!(whole >= 0 && whole < std::size(kLabels))) return Value("?");
    return Value(kLabels[static_cast<int>(whole)]);
}

}  // namespace ksl

KSL_SCRIPT(challengeModeResetPointsForPlayer)
KSL_SCRIPT(challengeMode_move_completed)
KSL_SCRIPT(challengeModePlaySoundForAction)
KSL_SCRIPT(waitingRoomGetPointString)

using namespace ksl;

void ksl_Object_ChallengeMode_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double brain = make(self, other, obj::Brain);
    SetOf(brain, kslVar_playerIndex, 2);
    SetOf(brain, kslVar_difficulty, 1);
    Set(self, kslVar_playerIndex, 1);
    Set(self, kslVar_points, 0);
    Set(self, kslVar_best, 0);
    Set(self, kslVar_tweenedPoints, 0);
    Set(self, kslVar_opponentColor, kSilver);
    // A ds_list is known only by its number and isn't freed with the instance that holds it; the
    // Destroy event below has to do that.
    const double values = Call(kslFunc_ds_list_create, self, other).Real();
    for (int i = 0; i < kValues; ++i) Call(kslFunc_ds_list_add, self, other, values, kFullValue);
    Set(self, kslVar_pointValues, values);
    make(self, other, obj::ShowChallengeScore);
}

void ksl_Object_ChallengeMode_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_pointValues));
}

void ksl_Object_ChallengeMode_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Both are fetched before the loop, because in there self is a fencer and playerIndex would be
    // the fencer's own.
    const double player = Real(self, kslVar_playerIndex), colour = Real(self, kslVar_opponentColor);
    const double right = Real(self, kslVar_room_width) - kRoomMargin;
    for (With w(self, other, obj::Man); w.Next();) {
        // A fencer still entering may stand beyond the margin; clamping it would snap it to the
        // edge at once.
        if (!Eq(Real(self, kslVar_state), st::enteringScreen)) {
            Set(self, kslVar_x, std::clamp(Real(self, kslVar_x), kRoomMargin, right));
        }
        // The tint is applied again at every step, so a fencer created after the last kill gets
        // the current colour too.
        if (!Eq(Real(self, kslVar_playerIndex), player)) SetOf(Real(self, kslVar_flesh), kslVar_image_blend, colour);
    }
    SetEach(self, other, obj::Match, kslVar_leadingPlayerIndex, 0);
    // Written back at every step, so whatever the match takes off its countdown doesn't add up.
    SetEach(self, other, obj::Match, kslVar_countDownTimer, kEndlessClock);
    for (With w(self, other, obj::PickupContainer); w.Next();) {
        if (!Gt(Real(self, kslVar_counter), kPickupLifetime)) continue;
        // The dust needs the pickup's position, so it comes before the kill.
        makeDustAt(self, other, Real(self, kslVar_x), Real(self, kslVar_y));
        kill(self, other, Id(self));
    }
    // The beat comes from System's frame counter, not from the last use of a move, so the first
    // point can return after anything from 1 to 20 frames. A move at 1 needs 99 beats, or 1980
    // frames, to reach 100 again.
    if (Eq(Mod(RealOf(obj::System, kslVar_frame), kRecoveryFrames), 0)) {
        const double values = Real(self, kslVar_pointValues);
        for (int i = 0; i < kValues; ++i) SetValueAt(self, other, values, i, Bounded(ValueAt(self, other, values, i) + 1));
    }
    const double points = Real(self, kslVar_points), shown = Real(self, kslVar_tweenedPoints);
    // The min lands exactly on the score: from 0 to 100 takes 33 steps of 3 and a last one of 1.
    if (Gt(points, shown)) Set(self, kslVar_tweenedPoints, std::min(shown + kTweenUp, points));
    // The fall stops at 0, not at the new score. If the next run already has points, the display
    // can dip below them and then climb back by the line above.
    if (Lt(points, shown)) Set(self, kslVar_tweenedPoints, std::max(shown - kTweenDown, 0.0));
}

void ksl_Object_ChallengeMode_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Centred horizontally and bottom-aligned, so the text sits above its point, 2 pixels over the
    // camera's lower edge. Colour and alpha are set as well because draw settings carry over from
    // whatever was drawn before.
    drawSetHV(self, other, 1, 2);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    Value text("BEST: ");
    text += Call(kslFunc_string, self, other, Get(self, kslVar_best));
    Call(kslFunc_draw_text, self, other, cameraCenterX(self, other), cameraBottom(self, other) - 2, text);
}
