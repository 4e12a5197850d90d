// GorvathEyeball: the worm's eye, a part of its face. The pupil eases
// toward a random look; once it arrives and the lid has risen, it picks a
// new look within 90 degrees of straight ahead, and now and then lets the
// lid sink (resting a while fully open first) until the next arrival
// raises it again.
#include "stages/GorvathEyeball.h"

#include <algorithm>
#include <cmath>

#include "fencer/MotionUtilities.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"

using namespace ksl;

namespace {

constexpr double kLookEase = 0.1;     // of the way to the look per step
constexpr double kLookArrived = 0.2;  // in distance and in degrees
constexpr double kNewLookAway = 0.4;
constexpr double kLidStep = 0.1;

void PickALook(CInstance* self, CInstance* other) {
    do {
        Set(self, kslVar_targetDist, Call(kslFunc_random, self, other, 1));
        const double angle = Call(kslFunc_random_range, self, other, 0, 180).Real() + 270;
        Set(self, kslVar_targetAngle, Mod(angle, 360));
        if (True(prob(30))) {
            Set(self, kslVar_lidCleared, 0);
            Set(self, kslVar_lidOpening, 1);
        }
    } while (Lt(std::fabs(Real(self, kslVar_currentDist) - Real(self, kslVar_targetDist)), kNewLookAway));
}

// Sinking, it rests fully open for a random while first; rising, it clears
// the eye to look elsewhere once fully open.
void MoveTheLid(CInstance* self) {
    if (Is(self, kslVar_lidOpening)) {
        if (!Eq(Real(self, kslVar_lidPos), 1) || True(prob(10))) Add(self, kslVar_lidPos, -kLidStep);
    } else {
        Add(self, kslVar_lidPos, kLidStep);
        if (Ge(Real(self, kslVar_lidPos), 1)) Set(self, kslVar_lidCleared, 1);
    }
    Set(self, kslVar_lidPos, std::clamp(Real(self, kslVar_lidPos), 0.0, 1.0));
}

}  // namespace

double GorvathEyelidFrame(CInstance* self, CInstance* other, double eyeball) {
    return std::floor(RealOf(eyeball, kslVar_lidPos) *
                      Call(kslFunc_sprite_get_number, self, other, spr::sprEyelid).Real());
}

// The first look may point anywhere.
void ksl_Object_GorvathEyeball_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_single, 0);
    Set(self, kslVar_currentDist, 0);
    Set(self, kslVar_targetDist, Call(kslFunc_random, self, other, 1));
    Set(self, kslVar_currentAngle, 0);
    Set(self, kslVar_targetAngle, Call(kslFunc_random, self, other, 360));
    Set(self, kslVar_lidPos, 0);
    Set(self, kslVar_lidOpening, 0);
    Set(self, kslVar_lidCleared, 0);
}

void ksl_Object_GorvathEyeball_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    const double diff = tween(Real(self, kslVar_currentAngle), Real(self, kslVar_targetAngle));
    Add(self, kslVar_currentDist, (Real(self, kslVar_targetDist) - Real(self, kslVar_currentDist)) * kLookEase);
    Add(self, kslVar_currentAngle, -diff * kLookEase);
    if (Lt(std::fabs(Real(self, kslVar_currentDist) - Real(self, kslVar_targetDist)), kLookArrived) &&
        Lt(std::fabs(diff), kLookArrived)) {
        if (Is(self, kslVar_lidCleared)) {
            PickALook(self, other);
        } else {
            Set(self, kslVar_lidOpening, 0);
        }
    }
    // The frame shows how far the pupil is from the eye's centre.
    Set(self, kslVar_image_single, Real(self, kslVar_currentDist) * Real(self, kslVar_image_number));
    Set(self, kslVar_image_angle, Get(self, kslVar_currentAngle));
    MoveTheLid(self);
}

// The eye, then its lid 2 pixels to the right.
void ksl_Object_GorvathEyeball_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
    Call(kslFunc_draw_sprite, self, other, spr::sprEyelid, GorvathEyelidFrame(self, other, Id(self)),
         Real(self, kslVar_x) + 2, Get(self, kslVar_y));
}
