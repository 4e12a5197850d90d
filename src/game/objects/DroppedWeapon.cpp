// DroppedWeapon: a loose sword tumbling through the air. It falls, spins
// with its speed, bounces off walls and, the moment it lands, becomes a
// PickupContainer lying where it fell.
#include <algorithm>

#include "GameCode.h"
#include "fencer/MotionUtilities.h"
#include "fencer/PhysicsStep.h"
#include "fencer/PickingUpSwords.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/GeneralUtilities.h"
#include "match/RespawnsAndSpawning.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kTerminalFall = 8, kGravity = 0.33;
constexpr double kBounceBack = 3, kBounceKeep = -0.7;

}  // namespace

void ksl_Object_DroppedWeapon_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_type, swordWeapon);
    Set(self, kslVar_previousAngle, -1);
    pick_droppedWeapon_graphic(self, other);
}

// The fall, sent by the match frame once per step.
void ksl_Object_DroppedWeapon_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    grandmaPhysicsBeginStep(self, other);
    Set(self, kslVar_vspd, approach(Real(self, kslVar_vspd), kTerminalFall, kGravity));
    pick_droppedWeapon_graphic(self, other);
    Set(self, kslVar_previousAngle, Get(self, kslVar_image_angle));
    Set(self, kslVar_image_angle, Real(self, kslVar_image_angle) - Real(self, kslVar_hspd) * 20);
    grandmaPhysicsEndStep(self, other);
    if (Gt(Real(self, kslVar_y), Real(self, kslVar_room_height))) kill(self, other, Id(self));
}

// A wall: three pixels back from it, and back the other way at 70 %.
void ksl_Object_DroppedWeapon_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    const double hspd = Real(self, kslVar_hspd);
    const double direction = std::clamp(hspd * 100000, -1.0, 1.0);
    Add(self, kslVar_x, -direction * kBounceBack);
    Set(self, kslVar_hspd, hspd * kBounceKeep);
}

// A ceiling turns the rise into a fall; a floor lays the sword down,
// facing the way its blade came to rest.
void ksl_Object_DroppedWeapon_Other_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Lt(Real(self, kslVar_vspd), 0)) {
        Set(self, kslVar_vspd, 1);
        return;
    }
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    makeDustAt(self, other, x, y);
    double facing = Lt(Mod(Real(self, kslVar_image_angle), 360), 180) ? 1 : -1;
    facing *= Real(self, kslVar_image_xscale);
    spawn_PickupContainer(self, other, x, y, facing);
    kill(self, other, Id(self));
}

void ksl_Object_DroppedWeapon_Other_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

void ksl_Object_DroppedWeapon_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
    if (Is(self, kslVar_debug_mode)) {
        Call(kslFunc_draw_sprite, self, other, spr::s_PickupMask, 0, Get(self, kslVar_x), Get(self, kslVar_y));
    }
}
