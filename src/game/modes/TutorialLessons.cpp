// The tutorial's sixteen lessons. Each lesson's test reads the player's
// (yellow) and the opponent's (orange) fencer every end step, raises the
// Tutorial's check flags as the parts of the move are seen and completes
// the lesson (COMPLETED_MOVE) once they all are; it also keeps the computer
// opponent in the manner the lesson needs.
#include "modes/TutorialLessons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/BrainCore.h"
#include "ai/BrainQueries.h"
#include "fencer/Camera.h"
#include "fencer/DroppingThrowingAndDisarming.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonChecks.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"

namespace ksl {

namespace {

constexpr double kSword = 2, kEmptyHand = 1;
constexpr double kFinishingMove = 69, kKnockedDown = 47;
constexpr double kRunSpeed = 2;          // faster than this counts as running
constexpr double kFinalRunFrames = 240;  // the final run's lesson ends after this many counted steps
constexpr double kSwordDropSide = 120;   // the new sword falls this far from the view's centre

// The lesson's progress flags, on the Tutorial (self).
bool Flag(CInstance* self, int i) { return True(Get(self, kslVar_check, At(i)).Real()); }
void Raise(CInstance* self, int i) { Set(self, kslVar_check, 1, At(i)); }
void Lower(CInstance* self, int i) { Set(self, kslVar_check, 0, At(i)); }
void CompleteWhen(CInstance* self, bool done) {
    if (done) Set(self, kslVar_COMPLETED_MOVE, 1);
}
bool Flags(CInstance* self, int count) {
    for (int i = 0; i < count; ++i) {
        if (!Flag(self, i)) return false;
    }
    return true;
}

bool Present(double fencer) { return !Eq(fencer, kNoone); }
bool InState(double fencer, double state) { return Eq(RealOf(fencer, kslVar_state), state); }
double WeaponType(double fencer) { return RealOf(RealOf(fencer, kslVar_weapon), kslVar_type); }

// A sword falls from the top of the view on its side away from the player,
// 120 pixels from its centre.
void DropSwordAwayFromPlayer(CInstance* self, CInstance* other) {
    const double centre = cameraCenterX(self, other);
    const double side =
        std::clamp((RealOf(obj::YellowPlayer, kslVar_x) - centre) * 1000, -kSwordDropSide, kSwordDropSide);
    Call(kslFunc_instance_create, self, other, centre - side, 0, obj::DroppedWeapon);
}

// The fencers a test looks at, and the Tutorial it writes to.
struct Lesson {
    CInstance* self;
    CInstance* other;
    double player, opponent;
};

void Run(const Lesson& l) {
    if (InState(l.player, st::run) && Gt(std::fabs(RealOf(l.player, kslVar_hspd)), kRunSpeed)) {
        const double hspd = RealOf(l.player, kslVar_hspd);
        if (Lt(hspd, 0)) Raise(l.self, 0);
        if (Gt(hspd, 0)) Raise(l.self, 1);
    }
    CompleteWhen(l.self, Flags(l.self, 2));
}

void Punch(const Lesson& l) {
    if (InState(l.player, st::punching)) Raise(l.self, 0);
    if (Present(l.opponent)) {
        if (InState(l.opponent, st::hitInFace)) Raise(l.self, 1);
        if (InState(l.opponent, kKnockedDown)) Raise(l.self, 2);
    }
    CompleteWhen(l.self, Flags(l.self, 3));
}

void FinishHim(const Lesson& l) { CompleteWhen(l.self, InState(l.player, kFinishingMove)); }
void Jump(const Lesson& l) { CompleteWhen(l.self, InState(l.player, st::dropDown)); }

void DiveKick(const Lesson& l) {
    if (InState(l.player, st::diveKick)) Raise(l.self, 0);
    if (InState(l.player, st::diveKickOver)) Raise(l.self, 1);
    CompleteWhen(l.self, Flags(l.self, 2));
}

void Duck(const Lesson& l) { CompleteWhen(l.self, InState(l.player, st::crawl)); }

void SweepKick(const Lesson& l) {
    if (InState(l.player, st::sweepKick)) Raise(l.self, 0);
    if (Present(l.opponent) && InState(l.opponent, st::trippingBackward)) Raise(l.self, 1);
    CompleteWhen(l.self, Flags(l.self, 2));
}

// Seen empty-handed, then with a sword; walking in again starts over. The
// opponent never keeps a sword here.
void PickUp(const Lesson& l) {
    if (InState(l.player, st::enteringScreen)) {
        Lower(l.self, 0);
        Lower(l.self, 1);
    }
    if (Eq(WeaponType(l.player), kEmptyHand)) {
        Raise(l.self, 0);
        Lower(l.self, 1);
    }
    if (Eq(WeaponType(l.player), kSword)) Raise(l.self, 1);
    CompleteWhen(l.self, Flags(l.self, 2));
    if (Present(l.opponent)) drop_weapon(l.self, l.other, l.opponent);
}

// A tap left and a tap right within one stretch of fencing.
void Fence(const Lesson& l) {
    if (isOnGroundFencingInSomeWay(l.self, l.other, l.player)) {
        const double playerIndex = RealOf(l.player, kslVar_playerIndex);
        if (checkPlayerIndexButtonPressed(l.self, l.other, playerIndex, 0)) Raise(l.self, 0);
        if (checkPlayerIndexButtonPressed(l.self, l.other, playerIndex, 1)) Raise(l.self, 1);
    } else {
        Lower(l.self, 0);
        Lower(l.self, 1);
    }
    CompleteWhen(l.self, Flags(l.self, 2));
}

void SwordHeight(const Lesson& l) {
    const double stance = RealOf(l.player, kslVar_stance);
    if (Eq(stance, st::hiStance)) Raise(l.self, 0);
    if (Eq(stance, st::medStance)) Raise(l.self, 1);
    if (Eq(stance, st::loStance)) Raise(l.self, 2);
    CompleteWhen(l.self, Flags(l.self, 3));
}

void Lunge(const Lesson& l) {
    CompleteWhen(l.self, Present(l.opponent) && InState(l.player, st::lunging) &&
                             InState(l.opponent, st::stabbedStanding));
}

void Disarm(const Lesson& l) { CompleteWhen(l.self, Present(l.opponent) && InState(l.opponent, st::disarmed)); }

void Throw(const Lesson& l) {
    CompleteWhen(l.self, InState(l.player, st::throwingWeapon) || InState(l.player, st::throwingWeaponMidAir));
}

// The computer throws; a thrown sword blocked, ducked or jumped (reported
// into check by the challenge scripts) ends the lesson and the computer's
// control of the orange fencer. A throw that missed (fell short, or struck
// the player) leaves the computer empty-handed, and nothing else would end
// the lesson: until it is passed the computer takes up a sword and throws
// again. When no sword lies where it can reach one without passing the
// player, none is in the air and none is about to fall from a stricken
// player, a new one falls on its side of the view.
void ThrownSwords(const Lesson& l) {
    CInstance* self = l.self;
    CInstance* other = l.other;
    const bool emptyHanded = Present(l.opponent) && Eq(WeaponType(l.opponent), kEmptyHand) &&
                             !True(Real(self, kslVar_COMPLETED_MOVE));
    for (With w(self, other, obj::Brain); w.Next();) {
        Set(self, kslVar_personality, ai::aiCharTutorialJustThrow);
        if (!Present(l.opponent)) continue;
        if (Eq(WeaponType(l.opponent), kSword)) setAction(self, other, ai::acThrowSword);
        if (emptyHanded) setAction(self, other, ai::acFindWeapon);
    }
    if (emptyHanded && !Exists(self, other, obj::FlyingWeapon) && !Exists(self, other, obj::DroppedWeapon) &&
        !AlreadyStabbedOrCollapsing(self, other, l.player) &&
        Eq(playerFindClosestWeaponSafeFrom(self, other, l.opponent, l.player), kNoone)) {
        DropSwordAwayFromPlayer(self, other);
    }
    if (True(Get(self, kslVar_check, At(RealOf(l.player, kslVar_playerIndex))).Real())) {
        Set(self, kslVar_COMPLETED_MOVE, 1);
        killEvery(self, other, obj::Brain);
    }
}

void RightOfWay(const Lesson& l) {
    if (Exists(l.self, l.other, obj::OrangePlayer)) return;
    SetEach(l.self, l.other, obj::Match, kslVar_leadingPlayerIndex, 1);
    Set(l.self, kslVar_COMPLETED_MOVE, 1);
}

void FinalRun(const Lesson& l) { CompleteWhen(l.self, Gt(Real(l.self, kslVar_moveCounter), kFinalRunFrames)); }

struct LessonTest {
    double move;
    bool punchable;  // the computer backs off and leaves the attacking to the player
    void (*test)(const Lesson&);
};

const LessonTest kTests[] = {
    {7, true, Run},         {14, true, Punch},        {15, true, FinishHim},    {8, true, Jump},
    {3, true, DiveKick},    {4, true, Duck},          {16, true, SweepKick},    {13, true, PickUp},
    {17, true, Fence},      {11, true, SwordHeight},  {10, true, Lunge},        {12, true, Disarm},
    {18, true, Throw},      {2, false, ThrownSwords}, {1, false, RightOfWay},   {6, false, FinalRun},
};

std::string Text(std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts) text += part;
    return text;
}

}  // namespace

void tutorialAddMoveStrings(CInstance* self, CInstance* other, double map) {
    const char* const left = input_constant_to_string(0);
    const char* const right = input_constant_to_string(1);
    const char* const up = input_constant_to_string(2);
    const char* const down = input_constant_to_string(3);
    const char* const jump = input_constant_to_string(4);
    const char* const attack = input_constant_to_string(5);
    const std::pair<double, std::string> texts[] = {
        {17, Text({"TAP ", left, " OR ", right, " TO FENCE"})},
        {7, Text({"HOLD ", left, " OR ", right, " TO RUN"})},
        {11, Text({"PRESS ", up, " AND ", down, " TO CHANGE YOUR SWORD HEIGHT"})},
        {4, Text({"HOLD ", down, " TO DUCK"})},
        {8, Text({"PRESS ", jump, " TO JUMP"})},
        {10, Text({"PRESS ", attack, " WITH A SWORD TO LUNGE"})},
        {12, "IN CLOSE QUARTERS MOVING UP OR DOWN INTO A SWORD WILL DISARM"},
        {13, Text({"PRESS ", down, " TO PICK UP SWORDS"})},
        {18, Text({"PRESS UP AND ", attack, " TO THROW YOUR SWORD"})},
        {2, "BLOCK THROWN SWORDS WITH YOUR SWORD, DUCK UNDER THEM, OR JUMP OVER THEM"},
        {3, Text({"PRESS ", attack, " IN THE AIR TO DIVEKICK"})},
        {15, Text({"PRESS ", attack, " NEAR A KNOCKED DOWN OPPONENT TO REMOVE HEART"})},
        {16, Text({"PRESS ", attack, " WHILE DUCKING TO SWEEP THE LEG"})},
        {14, Text({"PRESS ", attack, " WHILE UNARMED TO PUNCH"})},
        {1, "THE ARROW SHOWS THE RIGHT OF WAY. TO GET IT, KILL YOUR OPPONENT. IF YOU HAVE IT, RUN!"},
        {6, "THAT'S IT! follow that arrow!"},
    };
    for (const auto& [move, text] : texts) Call(kslFunc_ds_map_add, self, other, map, move, Value(text.c_str()));
}

void tutorialTestLesson(CInstance* self, CInstance* other, double move, double player, double opponent) {
    for (const LessonTest& t : kTests) {
        if (!Eq(t.move, move)) continue;
        if (t.punchable) SetEach(self, other, obj::Brain, kslVar_personality, ai::aiCharTutorialGetPunched);
        t.test({self, other, player, opponent});
        return;
    }
}

void tutorialEnterLesson(CInstance* self, CInstance* other, double move) {
    if (Eq(move, 13)) {
        // A sword falls on the side of the view away from the player, and
        // an armed player loses his.
        DropSwordAwayFromPlayer(self, other);
        for (With w(self, other, obj::YellowPlayer); w.Next();) {
            if (!Eq(WeaponType(Id(self)), kSword)) continue;
            set_nextState(self, other, st::disarmed);
            drop_weapon(self, other, Id(self));
        }
    } else if (Eq(move, kFinalRun)) {
        kill(self, other, obj::TutorialBlock);
        Call(kslFunc_instance_create, self, other, 672, 92, obj::CheerControl);
    } else if (Eq(move, 1)) {
        SetEach(self, other, obj::Match, kslVar_leadingPlayerIndex, 0);
    }
}

}  // namespace ksl
