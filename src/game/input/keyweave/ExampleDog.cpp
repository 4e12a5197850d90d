// ExampleDog: a dog of the keyweave example room, driven by its player's
// "up", "down", "left" and "right", with a small stick display under it.
// A dog whose player has no manager stands still and draws only itself.
#include <cmath>

#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kScale = 3;                         // drawn three times its size
constexpr double kSpeed = 3;                         // pixels per step at full deflection
constexpr double kRadius = 16, kDot = 3;             // the stick display's circle and dot
constexpr double kDisplayDx = -48, kDisplayDy = 48;  // its centre from the dog

double Manager(CInstance* self, CInstance* other) {
    return keyweave_find_inputmanager_child_by_player(self, other, Get(self, kslVar_playerSlot));
}

double Analog(CInstance* self, CInstance* other, const char* name) {
    return keyweave_analog(self, other, name, Get(self, kslVar_playerSlot)).Real();
}

}  // namespace

void ksl_Object_ExampleDog_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_playerSlot, 1);
}

void ksl_Object_ExampleDog_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_xscale, kScale);
    Set(self, kslVar_image_yscale, kScale);
    if (Lt(Manager(self, other), 0)) {
        Set(self, kslVar_speed, 0);
        return;
    }
    double direction =
        keyweave_direction(self, other, "up", "down", "left", "right", Get(self, kslVar_playerSlot));
    if (Eq(direction, -1)) {
        Set(self, kslVar_speed, 0);
        return;
    }
    double h = Analog(self, other, "right") - Analog(self, other, "left");
    double v = Analog(self, other, "down") - Analog(self, other, "up");
    // Both as single-precision values, as the motion is kept.
    Call(kslFunc_motion_set, self, other, static_cast<float>(direction),
         static_cast<float>(kSpeed * std::sqrt(h * h + v * v)));
}

// The dog; its player's inputs as a stick: the outer circle, the dead zones
// and a dot where the four inputs put the stick.
void ksl_Object_ExampleDog_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
    double manager = Manager(self, other);
    if (Lt(manager, 0)) return;
    Call(kslFunc_draw_set_colour, self, other, kBlack);
    double cx = Real(self, kslVar_x) + kDisplayDx, cy = Real(self, kslVar_y) + kDisplayDy;
    for (double r : {kRadius, kRadius * RealOf(manager, kslVar_analogDeadzone),
                     kRadius * RealOf(manager, kslVar_analogDownDeadzone)}) {
        Call(kslFunc_draw_circle, self, other, cx, cy, r, true);
    }
    double dotX = cx - kRadius * Analog(self, other, "left") + kRadius * Analog(self, other, "right");
    double dotY = cy - kRadius * Analog(self, other, "up") + kRadius * Analog(self, other, "down");
    Call(kslFunc_draw_circle, self, other, dotX, dotY, kDot, false);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
}
