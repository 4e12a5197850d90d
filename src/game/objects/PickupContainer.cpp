// PickupContainer: a sword lying on the ground for a fencer to pick up.
// While it lies on a belt it rides it, and when its ground is gone it
// falls again as a DroppedWeapon; once on plain ground it stays for good.
#include "GameCode.h"
#include "fencer/PhysicsStep.h"
#include "fencer/PushingOut.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/GeneralUtilities.h"
#include "objects/Match.h"
#include "presentation/Colours.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kBelt = 0.5, kSlopeReach = 4, kContainerPitch = 2;

bool Covers(CInstance* self, CInstance* other, double x, double y, int32_t object) {
    return Call(kslFunc_position_meeting, self, other, x, y, object).True();
}

}  // namespace

void ksl_Object_PickupContainer_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_type, swordWeapon);
    const double sound = Call(kslFunc_choose, self, other, snd::sfxSwordHitGround1, snd::sfxSwordHitGround2,
                              snd::sfxSwordHitGround3, snd::sfxSwordHitGround4)
                             .Real();
    playSoundAtLoopEffect(self, other, sound, Real(self, kslVar_x), Real(self, kslVar_y), 0, kContainerPitch);
    // Out of the level with a wide mask, then down onto a block (one-way
    // platforms do not hold it) or the room's bottom.
    const Value mask = Get(self, kslVar_mask_index);
    Set(self, kslVar_mask_index, spr::sWidePickup);
    force_out(self, other);
    Set(self, kslVar_mask_index, mask);
    while (!PlaceMeeting(self, other, Real(self, kslVar_x), Real(self, kslVar_y) + 2, obj::Block) &&
           Lt(Real(self, kslVar_y), Real(self, kslVar_room_height))) {
        Add(self, kslVar_y, 1);
    }
    Set(self, kslVar_counter, 0);
    Set(self, kslVar_canGroundMove, 1);
}

// The ground watch, sent by the match frame once per step.
void ksl_Object_PickupContainer_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_counter, 1);
    if (!Is(self, kslVar_canGroundMove)) return;
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    if (!Covers(self, other, x, y + 1, obj::Block)) {
        if (!PlaceMeeting(self, other, x, y + kSlopeReach, obj::Slope)) {
            Call(kslFunc_instance_create, self, other, x, y, obj::DroppedWeapon);
            kill(self, other, Id(self));
        }
    } else if (Covers(self, other, x, y + 1, obj::ConveyorLeft)) {
        Set(self, kslVar_x, x - kBelt);
    } else if (Covers(self, other, x, y + 1, obj::ConveyorRight)) {
        Set(self, kslVar_x, x + kBelt);
    } else if (!Covers(self, other, x, y + 1, obj::NewCloudBlock) &&
               !Covers(self, other, x, y + 1, obj::DefensiveBlock)) {
        Set(self, kslVar_canGroundMove, 0);
    }
}

void ksl_Object_PickupContainer_Other_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

void ksl_Object_PickupContainer_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Match_Unlist(self, other, kslVar_pickupContainers, Id(self));
}

// In debug mode a container that moved shows where it came from.
void ksl_Object_PickupContainer_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
    if (!Is(self, kslVar_debug_mode)) return;
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double x0 = Real(self, kslVar_xstart), y0 = Real(self, kslVar_ystart);
    if (Eq(x, x0) && Eq(y, y0)) return;
    Call(kslFunc_draw_set_colour, self, other, kGreen);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    Call(kslFunc_draw_circle, self, other, x, y, 2, 0);
    Call(kslFunc_draw_set_colour, self, other, kRed);
    Call(kslFunc_draw_line, self, other, x, y, x0, y0);
}
