#include "match/ThrownSwords.h"

#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonQueries.h"
#include "match/AttackOverlapTests.h"
#include "match/GeneralUtilities.h"
#include "match/RespawnsAndSpawning.h"
#include "modes/ChallengeMode.h"
#include "modes/StatisticsDatabase.h"
#include "presentation/DrawingEffectScripts.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kStoppedEvent = 13, kKillEvent = 2;
constexpr double kStoppedMove = 8, kKillMove = 7;
constexpr double kRise = -3, kThrownRumble = 0.3, kVariedPitch = 2;

// An entry past the end of the list reads undefined, and names nobody.
bool Present(CInstance* self, CInstance* other, const Value& id) {
    return !id.IsUndefined() && Exists(self, other, id);
}

// The stopped sword falls from where it was at a quarter of its speed,
// back the way it came (share −0.25) or on (0.25).
void KnockDown(CInstance* self, CInstance* other, double sword, double share) {
    spawn_DroppedWeapon(self, other, RealOf(sword, kslVar_x), RealOf(sword, kslVar_y),
                        RealOf(sword, kslVar_hspd) * share, kRise, RealOf(sword, kslVar_image_xscale));
}

}  // namespace

// Only neighbours in the list meet, each with the one thrown before it;
// the first pair that no longer holds two swords ends the check.
void check_FlyingWeapons_to_FlyingWeapons(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_check_FlyingWeapons_to_FlyingWeapons");
    const Value list = Get(self, kslVar_flyingWeapons);
    const int n = Call(kslFunc_ds_list_size, self, other, list).Int();
    for (int i = 1; i < n; ++i) {
        const Value a = Call(kslFunc_ds_list_find_value, self, other, list, i);
        const Value b = Call(kslFunc_ds_list_find_value, self, other, list, i - 1);
        if (!Present(self, other, a) || !Present(self, other, b)) return;
        const double first = a.Real(), second = b.Real();
        if (!check_FlyingWeapon_overlap(self, other, first, second)) continue;
        const double credited = Lt(RealOf(first, kslVar_counter), RealOf(second, kslVar_counter)) ? first : second;
        database_add_event(self, other, kStoppedEvent);
        challengeMode_move_completed(self, other, RealOf(credited, kslVar_playerIndex), kStoppedMove,
                                     RealOf(credited, kslVar_x), RealOf(credited, kslVar_y) - 32);
        KnockDown(self, other, first, -0.25);
        KnockDown(self, other, second, -0.25);
        clashXY(self, other, RealOf(first, kslVar_x), RealOf(first, kslVar_y));
        kill(self, other, first);
        kill(self, other, second);
    }
}

// The parry. The swords in flight are read once at the start: each kill
// takes its sword out of the live list at once, so walking that list by
// position would skip the sword after every one parried.
void check_HeldWeapon_to_FlyingWeapons(CInstance* self, CInstance* other, double weapon) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_FlyingWeapons");
    if (!Present(self, other, weapon) || NumberIs(Of(weapon, kslVar_type), fistWeapon) ||
        !IsOf(weapon, kslVar_visible)) {
        return;
    }
    const Value list = Of(obj::Match, kslVar_flyingWeapons);
    std::vector<double> flying;
    for (int i = 0, n = Call(kslFunc_ds_list_size, self, other, list).Int(); i < n; ++i) {
        flying.push_back(Call(kslFunc_ds_list_find_value, self, other, list, i).Real());
    }
    const double player = RealOf(RealOf(weapon, kslVar_mother), kslVar_playerIndex);
    for (double sword : flying) {
        if (!Present(self, other, sword)) continue;
        // Only the two thrown kinds, never the parent itself; the thrower's
        // own sword too.
        if (!Call(kslFunc_object_is_ancestor, self, other, Of(sword, kslVar_object_index), obj::FlyingWeapon)
                 .True()) {
            continue;
        }
        if (!check_HeldWeapon_overlap(self, other, weapon, sword)) continue;
        const double x = RealOf(weapon, kslVar_x), y = RealOf(weapon, kslVar_y);
        setRumble(player, kThrownRumble);
        challengeMode_move_completed(self, other, player, kStoppedMove, x, y - 32);
        SetOf(weapon, kslVar_tipY, y + 5);
        Call(kslFunc_show_debug_message, self, other, "blocked a flying sword!");
        database_add_event(self, other, kStoppedEvent);
        flash_screen(self, other);
        clashXY(self, other, RealOf(sword, kslVar_x), RealOf(sword, kslVar_y));
        KnockDown(self, other, sword, 0.25);
        kill(self, other, sword);
    }
}

// Run as a fencer: a thrown sword of another player that reaches the body
// sticks in it and is gone.
bool check_FlyingWeapon_to_FleshCollisionMask(CInstance* self, CInstance* other, double flesh) {
    ScriptTraceScope trace("ksl_Script_check_FlyingWeapon_to_FleshCollisionMask");
    SetGlobal(kslVar_wasHit, 0);
    if (!Present(self, other, flesh)) return false;
    const double fencer = RealOf(flesh, kslVar_mother);
    if (Eq(RealOf(fencer, kslVar_state), st::enteringScreen) ||
        AlreadyStabbedOrCollapsing(self, other, fencer)) {
        return false;
    }
    const double player = RealOf(fencer, kslVar_playerIndex);
    for (With w(self, other, obj::FlyingWeapon); w.Next();) {
        const double thrower = Real(self, kslVar_playerIndex);
        if (Eq(thrower, player) || !check_FlyingWeapon_overlap(self, other, Id(self), flesh)) continue;
        if (Eq(thrower, 1)) SetEach(self, other, obj::Match, kslVar_cleanSword, 0);
        database_add_event(self, other, kKillEvent);
        const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
        challengeMode_move_completed(self, other, thrower, kKillMove, x, y - 32);
        SetGlobal(kslVar_nextSoundVolume, 0.8);
        playSoundAtLoopEffect(self, other, snd::sfxStab1, x, y, 0, kVariedPitch);
        SetGlobal(kslVar_wasHit, 1);
        kill(self, other, Id(self));
    }
    return IsGlobal(kslVar_wasHit);
}

}  // namespace ksl

KSL_SCRIPT(check_FlyingWeapons_to_FlyingWeapons)
KSL_SCRIPT(check_HeldWeapon_to_FlyingWeapons)
KSL_SCRIPT(check_FlyingWeapon_to_FleshCollisionMask)
