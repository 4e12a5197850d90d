#include "fencer/PhysicsStep.h"

#include <cmath>

#include "Object/Event.h"
#include "presentation/DrawingEffectScripts.h"

namespace ksl {

namespace {

double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The runtime's round: ties to even, as a 32-bit integer.
double Round(CInstance* self, CInstance* other, double v) { return Call(kslFunc_round, self, other, v).Real(); }

// A body standing on a one-way platform: one below it, none at its height.
bool OnPlatform(CInstance* self, CInstance* other, double x, double y, double below) {
    return PlaceMeeting(self, other, x, y + below, obj::PassThroughBlock) &&
           !PlaceMeeting(self, other, x, y, obj::PassThroughBlock);
}

}  // namespace

bool PlaceMeeting(CInstance* self, CInstance* other, double x, double y, int32_t object) {
    return Call(kslFunc_place_meeting, self, other, x, y, object).True();
}

void PerformUserEvent(CInstance* self, CInstance* other, int n) {
    Call(kslFunc_event_perform, self, other, EVENT_OTHER, OTHER_USER0 + n);
}

bool checkBelow(CInstance* self, CInstance* other, double dx, double dy) {
    ScriptTraceScope trace("ksl_Script_checkBelow");
    double x = Real(self, kslVar_x) + dx, y = Real(self, kslVar_y);
    return PlaceMeeting(self, other, x, y + 1 + dy, obj::Block) || OnPlatform(self, other, x, y, 1 + dy);
}

// A moving platform answers for a one-way platform below; a still one is
// no ground that moves.
double checkMoving(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_checkMoving");
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    int32_t ground = OnPlatform(self, other, x, y, 1) ? obj::o_block_moving : obj::Block;
    return Call(kslFunc_instance_place, self, other, x, y + 1, ground).Real();
}

void grandmaPhysicsBeginStep(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_grandmaPhysicsBeginStep");
    double hspd = Real(self, kslVar_hspd);
    Set(self, kslVar_XACCEL, hspd - Real(self, kslVar_pHSPD));
    Set(self, kslVar_pHSPD, hspd);
    Set(self, kslVar_onGround, checkBelow(self, other) ? 1 : 0);
    for (const CompiledNameCell* var : {&kslVar_ground_moving, &kslVar_add_hspd, &kslVar_add_vspd}) Set(self, *var, 0);
    if (!Is(self, kslVar_onGround)) return;

    if (Gt(std::fabs(Real(self, kslVar_XACCEL)), 0.1))
        makeDustAt(self, other, Real(self, kslVar_x), Real(self, kslVar_y));
    double ground = checkMoving(self, other);
    Set(self, kslVar_ground_moving, ground);
    if (Eq(ground, kNoone)) return;
    Set(self, kslVar_add_hspd, RealOf(ground, kslVar_hspd) + RealOf(ground, kslVar_conveyor));
    Set(self, kslVar_add_vspd, RealOf(ground, kslVar_vspd));
}

bool HorizontalPass(CInstance* self, CInstance* other, double steps) {
    const double s = Sign(steps);
    for (int i = 0, n = static_cast<int>(std::fabs(steps)); i < n; ++i) {
        double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
        if (PlaceMeeting(self, other, x + s, y, obj::Block)) {
            if (PlaceMeeting(self, other, x + s, y - 1, obj::Block)) return true;
            Set(self, kslVar_y, y - 1);  // a rise of one pixel: climb it
        } else if (Is(self, kslVar_onGround) && !PlaceMeeting(self, other, x + s, y + 1, obj::Block) &&
                   PlaceMeeting(self, other, x + s, y + 2, obj::Block)) {
            Set(self, kslVar_y, y + 1);  // a descent of one pixel: follow it
        }
        Set(self, kslVar_x, x + s);
    }
    return false;
}

void grandmaPhysicsEndStep(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_grandmaPhysicsEndStep");
    // The ground's motion, with no collision test.
    Set(self, kslVar_x, Real(self, kslVar_x) + Real(self, kslVar_add_hspd));
    Set(self, kslVar_y, Real(self, kslVar_y) + Real(self, kslVar_add_vspd));

    // Whole pixels now, the remainder for later steps.
    double hCounter = Real(self, kslVar_h_counter) + Real(self, kslVar_hspd);
    double vCounter = Real(self, kslVar_v_counter) + Real(self, kslVar_vspd);
    double hsteps = Round(self, other, hCounter), vsteps = Round(self, other, vCounter);
    Set(self, kslVar_h_counter, hCounter - hsteps);
    Set(self, kslVar_v_counter, vCounter - vsteps);

    if (HorizontalPass(self, other, hsteps)) PerformUserEvent(self, other, 0);

    // Falling stops on any ground, one-way platforms included; rising stops
    // only at a block. vspd is read at each pixel: user event 0 may have
    // changed it.
    bool blocked = false;
    const double s = Sign(vsteps);
    for (int i = 0, n = static_cast<int>(std::fabs(vsteps)); i < n; ++i) {
        double y = Real(self, kslVar_y);
        blocked = Gt(Real(self, kslVar_vspd), 0) ? checkBelow(self, other)
                                                 : PlaceMeeting(self, other, Real(self, kslVar_x), y + s, obj::Block);
        if (blocked) break;
        Set(self, kslVar_y, y + s);
    }
    if (blocked) PerformUserEvent(self, other, 1);

    Set(self, kslVar_previousX, Real(self, kslVar_x));
    Set(self, kslVar_previousY, Real(self, kslVar_y));
}

void snap_to_floor(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_snap_to_floor");
    Set(self, kslVar_y, Round(self, other, Real(self, kslVar_y) + 1));
    while (checkBelow(self, other)) Set(self, kslVar_y, Real(self, kslVar_y) - 1);
}

}  // namespace ksl

KSL_SCRIPT(grandmaPhysicsBeginStep)
KSL_SCRIPT(grandmaPhysicsEndStep)
KSL_SCRIPT(checkMoving)
KSL_SCRIPT(snap_to_floor)
KSL_SCRIPT(checkBelow)  // a missing offset reads as 0
