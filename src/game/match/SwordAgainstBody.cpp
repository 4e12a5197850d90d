#include "match/SwordAgainstBody.h"

#include <cmath>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StateTable.h"
#include "fencer/SwordImpacts.h"
#include "match/AttackOverlapTests.h"
#include "match/UnarmedBlows.h"
#include "modes/ChallengeMode.h"
#include "modes/PositionAndContactQueries.h"
#include "modes/StatisticsDatabase.h"

namespace ksl {

namespace {

constexpr double kRisingStab = 67, kCatching = 4, kCaught = 5;
constexpr double kThrustEvent = 4, kLungeEvent = 5;
constexpr double kThrustMove = 5, kLungeMove = 0;
constexpr double kStrikes = 1;       // the least impact speed that strikes
constexpr double kBendReach = 32;    // fencers this far apart bend no tip
constexpr double kPulledTo = 18;     // a stabbed victim ends this far in front

// The two fencers of one check, as ids.
struct Bout {
    double attacker, victim;
    double Sword() const { return RealOf(attacker, kslVar_weapon); }
    double Body() const { return RealOf(victim, kslVar_flesh); }
};

// Resolves one attack; the unarmed blows have this form too.
using Resolver = void (*)(CInstance* self, CInstance* other, double attacker, double victim);

// The blade reaches the body with force; a victim already stabbed keeps
// the blade in whatever its speed. Sets the victim's swordCollision.
bool BladeDrivesIn(CInstance* self, CInstance* other, const Bout& bout) {
    const double v = getImpactVelocitySwordFlesh(self, other, bout.Sword(), bout.Body());
    if (Lt(v, kStrikes) && !isAlreadyStabbed(self, other, bout.victim)) return false;
    SetOf(bout.victim, kslVar_swordCollision, 1);
    return true;
}

void ReportMove(CInstance* self, CInstance* other, double attacker, double move) {
    challengeMode_move_completed(self, other, RealOf(attacker, kslVar_playerIndex), move, RealOf(attacker, kslVar_x),
                                 RealOf(attacker, kslVar_y) - 32);
}

void CleanSwordLost(CInstance* self, double attacker) {
    if (Eq(RealOf(attacker, kslVar_playerIndex), 1)) Set(self, kslVar_cleanSword, 0);
}

// The splash at the victim, at the blade's height, in the victim's colour,
// facing the way the blade went.
double Blood(CInstance* self, CInstance* other, const Bout& bout) {
    const double blood = Call(kslFunc_instance_create, self, other, RealOf(bout.victim, kslVar_x),
                              RealOf(bout.Sword(), kslVar_y), obj::BloodEffect)
                             .Real();
    SetOf(blood, kslVar_image_blend, Of(bout.Body(), kslVar_image_blend));
    SetOf(blood, kslVar_image_xscale, Of(bout.attacker, kslVar_facingXScale));
    return blood;
}

// The thrust of the fencing stance or of the rising stab.
void Thrust(CInstance* self, CInstance* other, double attacker, double victim) {
    const Bout bout{attacker, victim};
    if (!check_HeldWeapon_overlap(self, other, bout.Sword(), bout.Body())) return;
    if (!BladeDrivesIn(self, other, bout)) return;

    // The tip bends most with the two at one x, not at all from 32 apart.
    const double apart = std::fabs(RealOf(bout.attacker, kslVar_x) - RealOf(bout.victim, kslVar_x));
    const double closeness = 1 - Call(kslFunc_clamp, self, other, apart, 0, kBendReach).Real() / kBendReach;
    SetOf(bout.Sword(), kslVar_tipY,
          RealOf(bout.Sword(), kslVar_y) + stanceStabOffset(RealOf(bout.attacker, kslVar_stance)) * 4 * closeness);
    if (AlreadyStabbedOrCollapsing(self, other, bout.victim)) return;

    CleanSwordLost(self, bout.attacker);
    database_add_event(self, other, kThrustEvent);
    ReportMove(self, other, bout.attacker, kThrustMove);
    SetOf(Blood(self, other, bout), kslVar_sprite_index, spr::sBloodSlow);
    tweenFromPlayerForPlayerMinDistPercent(self, other, bout.attacker, bout.victim, kPulledTo, 1);

    const bool rising = Eq(RealOf(bout.attacker, kslVar_state), kRisingStab);
    if (!IsOf(bout.victim, kslVar_onGround) && !rising) {
        set_nextStateOf(self, other, bout.victim, kCaught);
        set_nextStateOf(self, other, bout.attacker, kCatching);
    } else if (isDucking(self, other, bout.victim)) {
        set_nextStateOf(self, other, bout.victim, st::stabbedDucking);
    } else {
        if (IsOf(bout.attacker, kslVar_lastCrouched)) set_nextStateOf(self, other, bout.attacker, kRisingStab);
        set_nextStateOf(self, other, bout.victim, st::stabbedStanding);
    }
}

void Lunge(CInstance* self, CInstance* other, double attacker, double victim) {
    const Bout bout{attacker, victim};
    if (!check_HeldWeapon_overlap(self, other, bout.Sword(), bout.Body())) return;
    CleanSwordLost(self, bout.attacker);  // a lunge that only touches clears it too
    if (!BladeDrivesIn(self, other, bout)) return;
    if (AlreadyStabbedOrCollapsing(self, other, bout.victim)) return;

    ReportMove(self, other, bout.attacker, kLungeMove);
    tweenFromPlayerForPlayerMinDistPercent(self, other, bout.attacker, bout.victim, kPulledTo, 1);
    database_add_event(self, other, kLungeEvent);
    Blood(self, other, bout);
    double state = st::fallingDead;
    if (IsOf(bout.victim, kslVar_onGround)) {
        state = isDucking(self, other, bout.victim) ? st::stabbedDucking : st::stabbedStanding;
    }
    set_nextStateOf(self, other, bout.victim, state);
}

// Who resolves the attack, by the attacker's state.
constexpr StateTable<Resolver> kResolvers = ByState<Resolver>({
    {st::craneStanceKicking, craneKickBlow},
    {st::diveKick, diveKickBlow},
    {st::fencing, Thrust},
    {35, groundPoundBlow},
    {45, kickBlow},
    {st::lunging, Lunge},
    {st::punching, punchBlow},
    {st::secondPunching, secondPunchBlow},
    {kRisingStab, Thrust},
    {69, stompBlow},
    {st::sweepKick, sweepBlow},
});

}  // namespace

void check_HeldWeapon_to_FleshCollisionMask(CInstance* self, CInstance* other, double flesh) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_FleshCollisionMask");
    if (Eq(flesh, 0) || Eq(flesh, kNoone)) {
        Call(kslFunc_show_debug_message, self, other, "check weapon to flesh needs a priority instance");
        return;
    }
    const Value mother = Of(flesh, kslVar_mother);
    const double attacker = mother.IsNumber() ? mother.Real() : 0;
    double victim = kNoone;
    if (Eq(attacker, Real(self, kslVar_yellowInstance))) {
        victim = Real(self, kslVar_orangeInstance);
    } else if (Eq(attacker, Real(self, kslVar_orangeInstance))) {
        victim = Real(self, kslVar_yellowInstance);
    } else {
        Call(kslFunc_show_debug_message, self, other, "bad p1 in check weapon container to flesh collision mask");
        Call(kslFunc_show_debug_message, self, other, mother);
        return;
    }
    if (AlreadyStabbedOrCollapsing(self, other, attacker)) return;  // a fencer going down lands nothing

    SetOf(victim, kslVar_swordCollision, 0);
    const Value state = Of(attacker, kslVar_state);
    if (!state.IsNumber()) return;
    if (Resolver resolve = InState(kResolvers, state.Real())) resolve(self, other, attacker, victim);
}

}  // namespace ksl

KSL_SCRIPT(check_HeldWeapon_to_FleshCollisionMask)
