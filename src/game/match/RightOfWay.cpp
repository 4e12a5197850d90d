/*
 * Applies the Match's choice of leader to the fencers and answers questions about their state and
 * speed. manageRightOfWay compares the leader with the one from the previous call, stores it, and
 * passes it to holdToRightOfWay for each fencer. getPriority and getManVelocity only read, while
 * collapsePlayerByFlying changes the fencers it is given.
 */
#include "match/RightOfWay.h"

#include <cmath>

#include "fencer/DroppingThrowingAndDisarming.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/BarriersKillZoneAndScreenAdvance.h"
#include "modes/Flows.h"

namespace ksl {

namespace {

constexpr double kNoPriority = 99999999;
constexpr double kStruckOnGround = 39, kStruckInAir = 37;

}  // namespace

double getPriority(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_getPriority");
    for (With w(self, other, fencer); w.Next();) {
        const double list = RealOf(obj::System, kslVar_priorityList), state = Real(self, kslVar_state);
        const double size = Call(kslFunc_ds_list_size, self, other, list).Real();
        for (double place = 0; Lt(place, size); ++place) {
            // A state listed twice takes its earlier place. If the list held 45, 67 and 4, state
            // 67 would give 1.
            const ScriptValue* entry = Ds_ListValue(list, place);
            if (entry && Eq(Num(entry), state)) return place;
        }
        return kNoPriority;
    }
    return kNoPriority;
}

void collapsePlayerByFlying(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_collapsePlayerByFlying");
    for (With w(self, other, fencer); w.Next();) {
        drop_weapon(self, other, Id(self));
        Set(self, kslVar_frame, 0);
        set_nextState(self, other, Is(self, kslVar_onGround) ? kStruckOnGround : kStruckInAir);
    }
}

// The change of leader is announced through the legacy sound call, which
// this game's audio settings leave silent.
void manageRightOfWay(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_manageRightOfWay");
    if (!Eq(Real(self, kslVar_previouslyLeadingPlayerIndex), Real(self, kslVar_leadingPlayerIndex))) {
        Call(kslFunc_sound_play, self, other, snd::sndChangeDir);
    }
    // Stored after the comparison, so a change of leader is noticed in one call only.
    Set(self, kslVar_previouslyLeadingPlayerIndex, Real(self, kslVar_leadingPlayerIndex));
    for (With w(self, other, obj::Man); w.Next();) {
        // Here self is a fencer, so the leader has to be read through the Match object and not
        // from self.
        holdToRightOfWay(self, other, Real(self, kslVar_playerIndex), RealOf(obj::Match, kslVar_leadingPlayerIndex));
    }
}

double getManVelocity(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getManVelocity");
    const bool arcade = Eq(RealOf(obj::System, kslVar_flow), kArcadeFlow);
    double sum = 0;
    for (With w(self, other, obj::Man); w.Next();) {
        if (arcade && !Eq(Real(self, kslVar_playerIndex), 1)) continue;
        // Speeds are summed without their sign so that opposite movements do not cancel: an hspd
        // of -3 and a vspd of 4 add 7.
        sum += std::fabs(Real(self, kslVar_hspd)) + std::fabs(Real(self, kslVar_vspd));
    }
    return sum;
}

// Nothing calls it or reads Match.leading.
void set_leading_to_other(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_set_leading_to_other");
    SetEach(self, other, obj::Match, kslVar_leading, Eq(Real(self, kslVar_playerIndex), 1) ? 2 : 1);
}

// Declared by the game and never called: they do nothing.
double playerIndexToPlayerInstance() { return 0; }
double addTallyToOfType() { return 0; }
double clearTallyOf() { return 0; }

}  // namespace ksl

KSL_SCRIPT(getPriority)
KSL_SCRIPT(collapsePlayerByFlying)
KSL_SCRIPT(manageRightOfWay)
KSL_SCRIPT(getManVelocity)
KSL_SCRIPT(set_leading_to_other)
KSL_SCRIPT(playerIndexToPlayerInstance)
KSL_SCRIPT(addTallyToOfType)
KSL_SCRIPT(clearTallyOf)
