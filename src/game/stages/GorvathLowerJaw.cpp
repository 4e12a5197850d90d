// GorvathLowerJaw: a part of the worm's face. The jaw eases toward a random
// angle just below closed, the short way, and creeps open while it waits.
#include "stages/GorvathLowerJaw.h"

#include <cmath>

#include "fencer/MotionUtilities.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"

using namespace ksl;

namespace {

constexpr double kJawArrived = 4;  // degrees
constexpr double kJawCreep = 0.01;

}  // namespace

double GorvathEaseAngle(CInstance* self) {
    // The difference is current minus target, hence the minus sign below: from 0 toward 350 it is
    // 10, and at speed 0.1 the angle goes to -1.
    const double diff = tween(Real(self, kslVar_currentAngle), Real(self, kslVar_targetAngle));
    Add(self, kslVar_currentAngle, -diff * Real(self, kslVar_angleSpeed));
    return diff;
}

void GorvathRetargetOrCreep(CInstance* self, CInstance* other, double low, double high, double creep) {
    if (True(prob(10))) {
        Set(self, kslVar_targetAngle, Mod(Call(kslFunc_random_range, self, other, low, high).Real(), 360));
        Set(self, kslVar_angleSpeed, Call(kslFunc_random_range, self, other, 0.025, 0.1));
    } else {
        // Easing still pulls back each step, so the creep settles at creep / angleSpeed below the
        // target: for the jaw at most 0.01 / 0.025 = 0.4 degrees, inside the arrival range.
        Add(self, kslVar_currentAngle, -creep);
    }
}

void ksl_Object_GorvathLowerJaw_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    // Current and target start equal, so the first unpaused step already counts as arrived and may
    // pick a target.
    Set(self, kslVar_currentAngle, 0);
    Set(self, kslVar_targetAngle, 0);
    Set(self, kslVar_angleSpeed, 0.1);
}

void ksl_Object_GorvathLowerJaw_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    const double diff = GorvathEaseAngle(self);
    if (Lt(std::fabs(diff), kJawArrived)) GorvathRetargetOrCreep(self, other, 350, 360, kJawCreep);
    // The inner mouth, lower lip and tongue read this image_angle, not currentAngle.
    Set(self, kslVar_image_angle, Get(self, kslVar_currentAngle));
}

void ksl_Object_GorvathLowerJaw_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
}
