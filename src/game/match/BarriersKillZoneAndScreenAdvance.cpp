#include "match/BarriersKillZoneAndScreenAdvance.h"

#include <algorithm>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/RespawnsAndSpawning.h"
#include "modes/StatisticsDatabase.h"
#include "presentation/ScreenTransition.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kInset = 8;            // barriers stand this far inside the view
constexpr double kOpen = 1000;          // a side the fencer may leave is this far out
constexpr double kKillMargin = 16;      // how far behind view 0 a fencer may drop and live
constexpr double kAfterKill = 40;       // frames to the next spawn check after a kill-zone death
constexpr double kAfterAdvance = 60;    // ... and after a room change
constexpr double kKillZoneEvent = 14;   // the statistics event of a kill-zone death

// The leader as the scripts match it against 1 and 2: truncated.
int Leader(double leader) { return Int(leader); }

bool Alone(CInstance* self, CInstance* other) {
    return Call(kslFunc_instance_number, self, other, obj::Man).Int() == 1;
}

double View0(CInstance* self, const CompiledNameCell& var) { return Get(self, var, 0).Real(); }

}  // namespace

void holdToRightOfWay(CInstance* self, CInstance* other, double playerIndex, double leader) {
    activateScreenAdvance(self, other, playerIndex, leader);
    activateKillzone(self, other, whichSideMeansDeath(self, other, playerIndex, leader));
    activateLeftBarrier(self, other, whereIsMyLeftBarrier(self, other, playerIndex, leader));
    activateRightBarrier(self, other, whereIsMyRightBarrier(self, other, playerIndex, leader));
}

// The room change itself waits for the end of the engine step.
double activateScreenAdvance(CInstance* self, CInstance* other, double playerIndex, double leader) {
    ScriptTraceScope trace("ksl_Script_activateScreenAdvance");
    const double id = Id(self);
    if (AlreadyStabbedOrCollapsing(self, other, id)) return 0;
    const double width = Real(self, kslVar_room_width);
    if (IsOf(obj::Match, kslVar_sudden_death)) {
        if (Gt(Real(self, kslVar_x), width)) Set(self, kslVar_x, width);
        if (Lt(Real(self, kslVar_x), 0)) Set(self, kslVar_x, 0);
        return 0;
    }
    const CompiledNameCell* go = nullptr;
    if (Leader(leader) == 2 && Eq(playerIndex, leader) && Lt(Real(self, kslVar_x), 0)) go = &kslFunc_room_goto_previous;
    if (Leader(leader) == 1 && Eq(playerIndex, leader) && Gt(Real(self, kslVar_x), width)) go = &kslFunc_room_goto_next;
    if (go) {
        reset_spawn_timer(self, other, kAfterAdvance);
        SetEach(self, other, obj::Match, kslVar_leadingPlayerIndex, playerIndex);
        roomAdvanceTransition(self, other);
        Call(*go, self, other);
    }
    return 1;
}

Value whichSideMeansDeath(CInstance*, CInstance*, double playerIndex, double leader) {
    ScriptTraceScope trace("ksl_Script_whichSideMeansDeath");
    switch (Leader(leader)) {
    case 0: return Value("neither");
    case 1: return Value(Eq(playerIndex, 1) ? "neither" : "left");
    case 2: return Value(Eq(playerIndex, 2) ? "neither" : "right");
    default: return Value(0);
    }
}

// Strictly beyond the margin; measured on view 0 whichever view is current.
void activateKillzone(CInstance* self, CInstance* other, const Value& side) {
    ScriptTraceScope trace("ksl_Script_activateKillzone");
    if (Eq(Real(self, kslVar_state), st::enteringScreen)) return;
    const double x = Real(self, kslVar_x), left = View0(self, kslVar_view_xview);
    const bool dies = (Same(side, Value("right")) && Gt(x, left + View0(self, kslVar_view_wview) + kKillMargin)) ||
                      (Same(side, Value("left")) && Lt(x, left - kKillMargin));
    if (!dies) return;
    database_add_event(self, other, kKillZoneEvent);
    playSoundAtLoopEffect(self, other, snd::sndDie, x, Real(self, kslVar_y), 0);
    reset_spawn_timer(self, other, kAfterKill);
    Call(kslFunc_instance_destroy, self, other);
}

// The leader's back opens once it is the only fencer; the other player's
// far side is held only by the room's edge.
double whereIsMyLeftBarrier(CInstance* self, CInstance* other, double playerIndex, double leader) {
    ScriptTraceScope trace("ksl_Script_whereIsMyLeftBarrier");
    const double left = cameraLeft(self, other);
    switch (Leader(leader)) {
    case 1:
        if (Eq(playerIndex, 1)) return Alone(self, other) ? left - kOpen : left + kInset;
        return std::max(kInset, left - kOpen);
    case 2: return Eq(playerIndex, 2) ? left - kOpen : left + kInset;
    default: return left + kInset;
    }
}

double whereIsMyRightBarrier(CInstance* self, CInstance* other, double playerIndex, double leader) {
    ScriptTraceScope trace("ksl_Script_whereIsMyRightBarrier");
    const double right = cameraRight(self, other);
    switch (Leader(leader)) {
    case 1: return Eq(playerIndex, 1) ? right + kOpen : right - kInset;
    case 2:
        if (Eq(playerIndex, 2)) return Alone(self, other) ? right + kOpen : right - kInset;
        return std::min(Real(self, kslVar_room_width) - kInset, right + kOpen);
    default: return right - kInset;
    }
}

void activateLeftBarrier(CInstance* self, CInstance*, double barrier) {
    ScriptTraceScope trace("ksl_Script_activateLeftBarrier");
    if (!Lt(Real(self, kslVar_x), barrier)) return;
    Set(self, kslVar_x, barrier);
    Set(self, kslVar_hspd, 0);
}

void activateRightBarrier(CInstance* self, CInstance*, double barrier) {
    ScriptTraceScope trace("ksl_Script_activateRightBarrier");
    if (!Gt(Real(self, kslVar_x), barrier)) return;
    Set(self, kslVar_x, barrier);
    Set(self, kslVar_hspd, 0);
}

}  // namespace ksl

KSL_SCRIPT(activateScreenAdvance)
KSL_SCRIPT(whichSideMeansDeath)
KSL_SCRIPT(activateKillzone)
KSL_SCRIPT(whereIsMyLeftBarrier)
KSL_SCRIPT(activateLeftBarrier)
KSL_SCRIPT(whereIsMyRightBarrier)
KSL_SCRIPT(activateRightBarrier)
