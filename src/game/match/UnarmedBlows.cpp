#include "match/UnarmedBlows.h"

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"
#include "match/AttackOverlapTests.h"
#include "modes/ChallengeMode.h"
#include "modes/StatisticsDatabase.h"

namespace ksl {

namespace {

constexpr double kSentSpinning = 40, kStomped = 68;
constexpr double kFistReach = 14, kKickReach = 17, kPoundReach = 4;
constexpr double kTouch = 0.2;       // each frame the fist or foot only touches
constexpr double kPound = 0.7;
constexpr double kPunchEvent = 7, kSweepEvent = 9, kDiveKickEvent = 16;
constexpr double kPunchMove = 3, kSweepMove = 4, kDiveKickMove = 2;
constexpr double kPunchFrame = 3, kSecondPunchFrame = 5, kKickFrame = 3, kSweepFrame = 5;
constexpr double kPunchesLikeAKick = 5;  // the RELEASE_MODE whose kick is a punch

// The two fencers of one blow, as ids.
struct UnarmedBout {
    double attacker, victim;
    double Body() const { return RealOf(victim, kslVar_flesh); }
    double Mask() const { return RealOf(attacker, kslVar_flesh); }
};

// The victim moved that fraction of the way to `reach` pixels in front of
// the attacker (the attacker back, when the victim is stuck).
void KnockBack(CInstance* self, CInstance* other, const UnarmedBout& bout, double reach, double fraction) {
    tweenFromPlayerForPlayerDistPercent(self, other, bout.attacker, bout.victim, reach, fraction);
}

bool OnFrame(CInstance* self, CInstance* other, double attacker, double frame) {
    return Eq(Call(kslFunc_round, self, other, RealOf(attacker, kslVar_frame)).Real(), frame);
}

// Scored for the attacker where it stands, a little above its feet.
void Move(CInstance* self, CInstance* other, const UnarmedBout& bout, double move) {
    challengeMode_move_completed(self, other, RealOf(bout.attacker, kslVar_playerIndex), move,
                                 RealOf(bout.attacker, kslVar_x), RealOf(bout.attacker, kslVar_y) - 32);
}

void CleanLost(CInstance* self, const UnarmedBout& bout, const CompiledNameCell& flag) {
    if (Eq(RealOf(bout.attacker, kslVar_playerIndex), 1)) Set(self, flag, 0);
}

// The victim goes down: the state it asks for counts as a knock-down.
void Floored(CInstance* self, CInstance* other, double victim, double state) {
    set_nextStateOf(self, other, victim, state);
    SetOf(victim, kslVar_hitFlag, 1);
}

// A fist in the face: a second one in a row trips the victim over.
void Punched(CInstance* self, CInstance* other, double victim) {
    if (Eq(RealOf(victim, kslVar_state), st::hitInFace)) {
        Floored(self, other, victim, st::trippingBackward);
    } else {
        set_nextStateOf(self, other, victim, st::hitInFace);
    }
}

// The punch and the second punch, which differ in the frame that strikes.
void Fist(CInstance* self, CInstance* other, const UnarmedBout& bout, double striking) {
    if (AlreadyStabbedOrCollapsing(self, other, bout.victim)) return;
    if (!check_punch_overlap(self, other, bout.attacker, bout.Body())) return;
    KnockBack(self, other, bout, kFistReach, kTouch);
    if (!OnFrame(self, other, bout.attacker, striking)) return;
    CleanLost(self, bout, kslVar_cleanHands);
    database_add_event(self, other, kPunchEvent);
    KnockBack(self, other, bout, kFistReach, 1);
    Move(self, other, bout, kPunchMove);
    Punched(self, other, bout.victim);
}

}  // namespace

void punchBlow(CInstance* self, CInstance* other, double attacker, double victim) {
    Fist(self, other, {attacker, victim}, kPunchFrame);
}

void secondPunchBlow(CInstance* self, CInstance* other, double attacker, double victim) {
    Fist(self, other, {attacker, victim}, kSecondPunchFrame);
}

void kickBlow(CInstance* self, CInstance* other, double attacker, double victim) {
    const UnarmedBout bout{attacker, victim};
    if (AlreadyStabbedOrCollapsing(self, other, victim)) return;
    if (!check_kick_overlap(self, other, attacker, bout.Body())) return;
    KnockBack(self, other, bout, kKickReach, kTouch);
    if (!OnFrame(self, other, attacker, kKickFrame)) return;
    KnockBack(self, other, bout, kKickReach, 1);
    const Value mode = Global(kslVar_RELEASE_MODE);
    if (mode.IsNumber() && Eq(mode.Real(), kPunchesLikeAKick)) {
        Punched(self, other, victim);
    } else {
        Floored(self, other, victim, kSentSpinning);
    }
}

// Every frame of contact lands; a victim already thrown up is thrown again
// from where it is.
void craneKickBlow(CInstance* self, CInstance* other, double attacker, double victim) {
    const UnarmedBout bout{attacker, victim};
    if (AlreadyStabbedOrCollapsing(self, other, victim)) return;
    if (!check_punch_overlap(self, other, attacker, bout.Body())) return;
    if (!Eq(RealOf(victim, kslVar_state), st::hitUpwards)) KnockBack(self, other, bout, kFistReach, 1);
    Floored(self, other, victim, st::hitUpwards);
}

void sweepBlow(CInstance* self, CInstance* other, double attacker, double victim) {
    const UnarmedBout bout{attacker, victim};
    if (isKnockedDown(self, other, victim) || AlreadyStabbedOrCollapsing(self, other, victim)) return;
    if (Eq(RealOf(victim, kslVar_state), st::gettingUp)) return;
    if (!check_sweep_overlap(self, other, attacker, bout.Body())) return;
    KnockBack(self, other, bout, kFistReach, kTouch);
    if (!OnFrame(self, other, attacker, kSweepFrame)) return;
    database_add_event(self, other, kSweepEvent);
    KnockBack(self, other, bout, kFistReach, 1);
    Move(self, other, bout, kSweepMove);
    Floored(self, other, victim, st::trippingBackward);
}

void diveKickBlow(CInstance* self, CInstance* other, double attacker, double victim) {
    const UnarmedBout bout{attacker, victim};
    if (AlreadyStabbedOrCollapsing(self, other, victim) || isKnockedDown(self, other, victim)) return;
    if (!check_divekick_overlap(self, other, bout.Mask(), bout.Body())) return;
    KnockBack(self, other, bout, kFistReach, 1);
    CleanLost(self, bout, kslVar_cleanFeet);
    database_add_event(self, other, kDiveKickEvent);
    Move(self, other, bout, kDiveKickMove);
    Floored(self, other, victim, st::hitUpwards);
    set_nextStateOf(self, other, attacker, st::diveKickOver);
}

// A fencer already lying is stomped flat; the attacker rebounds either way.
void groundPoundBlow(CInstance* self, CInstance* other, double attacker, double victim) {
    const UnarmedBout bout{attacker, victim};
    if (AlreadyStabbedOrCollapsing(self, other, victim)) return;
    if (!checkGroundPoundOverlap(self, other, bout.Mask(), bout.Body())) return;
    KnockBack(self, other, bout, kPoundReach, kPound);
    Floored(self, other, victim, isKnockedDown(self, other, victim) ? kStomped : st::hitUpwards);
    set_nextStateOf(self, other, attacker, st::diveKickOver);
}

// The one blow that lands on a body already going down.
void stompBlow(CInstance* self, CInstance* other, double, double victim) {
    if (isKnockedDown(self, other, victim) && closeEnoughToStomp(self, other)) {
        set_nextStateOf(self, other, victim, kStomped);
    }
}

}  // namespace ksl
