// GorvathTongue: a part of the worm's face. It wags toward random angles,
// the short way, and never sinks below the lower jaw.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "match/StepDriver.h"
#include "stages/GorvathLowerJaw.h"

using namespace ksl;

namespace {

constexpr double kTongueArrived = 4;  // degrees
constexpr double kTongueCreep = 0.03;
constexpr double kDrawnBelow = 15;  // degrees between its angle and its picture's

}  // namespace

void ksl_Object_GorvathTongue_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_currentAngle, 0);
    Set(self, kslVar_targetAngle, 0);
    Set(self, kslVar_angleSpeed, 0.1);
    Set(self, kslVar_image_speed, 0.1);
}

void ksl_Object_GorvathTongue_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    const double jaw = RealOf(obj::GorvathLowerJaw, kslVar_image_angle);
    const double diff = GorvathEaseAngle(self);
    if (Lt(std::fabs(diff), kTongueArrived) || Gt(jaw, Real(self, kslVar_currentAngle))) {
        GorvathRetargetOrCreep(self, other, 315, 380, kTongueCreep);
    }
    Set(self, kslVar_currentAngle, std::max(Real(self, kslVar_currentAngle), jaw));
    Set(self, kslVar_image_angle, Real(self, kslVar_currentAngle) - kDrawnBelow);
}

void ksl_Object_GorvathTongue_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
}
