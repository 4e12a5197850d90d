// Grass: a tuft of tall grass that sways, rustles where a fencer runs or
// attacks through it or a sword passes, and lies flat under a fencer who
// slides, falls or goes down on it. Its step is user event 2, which the
// match frame sends once a match frame (and the title screen once a step).
// It is scenery: nothing reads it, and its step draws no random number.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "fencer/StatePredicatesAndStateRequests.h"

using namespace ksl;

namespace {

constexpr double kReach = 200;  // blades farther across from the view's centre stand still
constexpr double kRustle = 20, kDown = 30, kBrush = 10;  // disturbance timers: passing, knocked down, held sword
constexpr double kSwordType = 2;
constexpr double kSlide = 58, kSlideB = 59, kSlideC = 61;

// The fencers, flying swords and moving held swords within the blade's
// reach set its timer or press it flat; looked at only every third frame.
void Disturb(CInstance* blade, CInstance* other) {
    const double bx = Real(blade, kslVar_x), by = Real(blade, kslVar_y);
    const double width = Real(blade, kslVar_sprite_width), height = Real(blade, kslVar_sprite_height);
    auto flatAbove = [&](double timer) { return Is(blade, kslVar_flattened) && Ge(Real(blade, kslVar_touchTimer), timer); };
    CInstance* self = blade;
    for (With w(self, other, obj::Man); w.Next();) {
        if (flatAbove(kDown)) continue;
        if (!Lt(std::fabs(by - Real(self, kslVar_y)), Real(self, kslVar_sprite_height)) ||
            !Lt(std::fabs(bx + 8 - Real(self, kslVar_x)), 12)) {
            continue;
        }
        const double man = Id(self);
        if (Gt(std::fabs(Real(self, kslVar_hspd)), 1) || isAttacking(self, other, man)) {
            Set(blade, kslVar_touchTimer, kRustle);
        }
        if (isAlreadyCollapsing(self, other, man) || isAlreadyStabbed(self, other, man) ||
            isKnockedDown(self, other, man)) {
            Set(blade, kslVar_flattened, 1);
            Set(blade, kslVar_touchTimer, kDown);
        }
        const double state = Real(self, kslVar_state);
        if (Eq(state, kSlide) || Eq(state, kSlideB) || Eq(state, kSlideC) || Gt(Real(self, kslVar_vspd), 0)) {
            Set(blade, kslVar_flattened, 1);
        }
    }
    for (With w(self, other, obj::FlyingWeapon); w.Next();) {
        if (flatAbove(kRustle)) continue;
        if (Lt(std::fabs(Real(self, kslVar_y) - by), height) &&
            Lt(std::fabs(bx + 8 - Real(self, kslVar_x)), width / 2 + 10)) {
            Set(blade, kslVar_touchTimer, kRustle);
        }
    }
    for (With w(self, other, obj::HeldWeapon); w.Next();) {
        if (flatAbove(kBrush)) continue;
        if (!Eq(Real(self, kslVar_type), kSwordType) || !Is(self, kslVar_visible)) continue;
        const double sx = Real(self, kslVar_x), sy = Real(self, kslVar_y);
        if (Eq(sx, Real(self, kslVar_xprevious)) && Eq(sy, Real(self, kslVar_yprevious))) continue;
        // The point 9 px ahead of the sword, against a window centred 8 px
        // left of the blade.
        const double ahead = sx + 9 * RealOf(Real(self, kslVar_mother), kslVar_facingXScale);
        if (Lt(std::fabs(sy - by), height) && Lt(std::fabs(ahead - bx + 8), width / 2 + 5)) {
            Set(blade, kslVar_touchTimer, kBrush);
        }
    }
}

// The still sprite plays its flattening forward or back; the rustle loop
// plays while the timer runs and wraps onto its first frame.
void Animate(CInstance* self) {
    const bool flat = Is(self, kslVar_flattened);
    const bool touched = Gt(Real(self, kslVar_touchTimer), 0);
    double frame = Real(self, kslVar_frame);
    const double sprite = Real(self, kslVar_sprite_index);
    if (Eq(sprite, spr::sGrassFlatten)) {
        if (flat) {
            frame += 0.3;
        } else if (touched) {
            Set(self, kslVar_sprite_index, spr::sGrassOccupied);
            frame = 0;
        } else {
            frame -= 0.15;
        }
        frame = std::clamp(frame, 0.0, Real(self, kslVar_image_number) - 1);
    } else if (Eq(sprite, spr::sGrassOccupied)) {
        if (flat) {
            Set(self, kslVar_sprite_index, spr::sGrassFlatten);
            frame = 1;
        } else if (touched) {
            frame += 0.6;
        } else {
            Set(self, kslVar_sprite_index, spr::sGrassFlatten);
            frame = 0;
        }
        const double last = Real(self, kslVar_image_number) - 1;
        if (Gt(frame, last)) frame -= last;
        frame = std::max(frame, 0.0);
    }
    Set(self, kslVar_frame, frame);
}

}  // namespace

void ksl_Object_Grass_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_touchTimer, 0);
    Set(self, kslVar_flattened, 0);
    Set(self, kslVar_frame, 0);
    Set(self, kslVar_startYScale, Real(self, kslVar_image_yscale));
    const double x = Real(self, kslVar_x);
    const double cell = Call(kslFunc_round, self, other, x / Real(self, kslVar_sprite_width)).Real();
    Set(self, kslVar_checkTimer, Mod(cell, 7));
    Set(self, kslVar_y, Real(self, kslVar_y) + 2);
}

// The blade's step, once a match frame.
void ksl_Object_Grass_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double f = RealOf(obj::System, kslVar_frame);
    const double x = Real(self, kslVar_x);
    if (Gt(std::fabs(x - cameraCenterX(self, other)), kReach)) return;
    if (Eq(Mod(f + Real(self, kslVar_checkTimer), 3), 0)) Disturb(self, other);
    Animate(self);
    Set(self, kslVar_image_speed, 0);
    Set(self, kslVar_image_index, Real(self, kslVar_frame));
    const double timer = Real(self, kslVar_touchTimer) - 1;
    Set(self, kslVar_touchTimer, timer);
    if (Le(timer, 0)) Set(self, kslVar_flattened, 0);
    Set(self, kslVar_image_xscale, 1 + 0.2 * std::fabs(std::sin((f + x) / 50)));
    Set(self, kslVar_image_yscale,
        Real(self, kslVar_startYScale) * (0.9 + 0.1 * std::fabs(std::sin((f + 100 * x) / 200))));
}
