// DefensiveBlock: a block of cloud in one player's half of the sky stage,
// in the way of the other. While its home player (the one whose half it
// stands in) does not have the right of way it is on: a solid block fills
// its 96 x 32 rectangle with a ledge at each upper corner, twelve puffs
// show it, the respawn points inside it stand on its top and a sword
// container inside it becomes a loose sword on top. While the home player
// leads it is off and nothing of it is there. It switches only out of view
// (20 pixels beyond the view's edges) and only during a match. It steps on
// the engine's own step: the right of way and the view it follows change
// only in the match frame.
#include "GameCode.h"
#include "Object/Event.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "modes/PositionAndContactQueries.h"

using namespace ksl;

namespace {

constexpr double kOffViewMargin = 20;
constexpr double kRaised = 100;  // how far above the block a gathered point is put while gathering
constexpr int kColumns = 6, kRows = 2;
constexpr double kPuffPitch = 16, kPuffTop = 8, kJitter = 2;
constexpr double kFrameHold = 5;  // steps

double MaskWidth(CInstance* self, CInstance* other) {
    return Call(kslFunc_sprite_get_width, self, other, Get(self, kslVar_mask_index)).Real();
}
double MaskHeight(CInstance* self, CInstance* other) {
    return Call(kslFunc_sprite_get_height, self, other, Get(self, kslVar_mask_index)).Real();
}

// Every gathered respawn point at the height y.
void PutSpawns(CInstance* self, CInstance* other, double y) {
    const double spawns = Real(self, kslVar_spawns);
    const double n = listSize(self, other, spawns);
    for (double i = 0; i < n; ++i) SetOf(listValue(self, other, spawns, i).Real(), kslVar_y, y);
}

// The instance of the object overlapping the block's rectangle, or noone.
double Inside(CInstance* self, CInstance* other, double object) {
    return Call(kslFunc_instance_place, self, other, Get(self, kslVar_x), Get(self, kslVar_y), object).Real();
}

// The player whose half of the stage the block stands in: by the room's
// place on the stage, or in the centre room by the half the camera shows.
double HomePlayer(CInstance* self, CInstance* other) {
    const int code = Int(getRoomCode());
    if (code >= 5 && code <= 7) return 2;
    if (code >= 2 && code <= 4) return 1;
    return Lt(cameraCenterX(self, other), Real(self, kslVar_room_width) / 2) ? 1 : 2;
}

}  // namespace

void ksl_Object_DefensiveBlock_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_on, 0);
    Set(self, kslVar_block, kNoone);
    Set(self, kslVar_ledgeLeft, kNoone);
    Set(self, kslVar_ledgeRight, kNoone);
    Set(self, kslVar_spawns, Call(kslFunc_ds_list_create, self, other));
    Set(self, kslVar_clouds, Call(kslFunc_ds_list_create, self, other));
    Call(kslFunc_event_user, self, other, 2);
    // Points made after the block (a spawn area later in the room) are
    // gathered two steps on.
    Set(self, kslVar_alarm, 2, At(2));
    Call(kslFunc_event_perform, self, other, EVENT_ALARM, 0);
}

void ksl_Object_DefensiveBlock_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_spawns));
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_clouds));
}

// A random frame of the cloud, held for a few steps.
void ksl_Object_DefensiveBlock_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, kFrameHold, At(0));
    Set(self, kslVar_image_single, Call(kslFunc_irandom, self, other, Get(self, kslVar_image_number)));
}

void ksl_Object_DefensiveBlock_Alarm_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 2);
}

void ksl_Object_DefensiveBlock_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Exists(self, other, obj::Match)) {
        const bool homeLeads = Eq(RealOf(obj::Match, kslVar_leadingPlayerIndex), HomePlayer(self, other));
        if (Is(self, kslVar_on) == homeLeads && objectOffCameraBuffer(self, other, Id(self), kOffViewMargin)) {
            Call(kslFunc_event_user, self, other, homeLeads ? 1 : 0);
        }
    }
    Set(self, kslVar_visible, Get(self, kslVar_on));
}

// Switch on.
void ksl_Object_DefensiveBlock_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double block = Call(kslFunc_instance_create, self, other, x, y, obj::Block).Real();
    const double sprite = RealOf(block, kslVar_sprite_index);
    SetOf(block, kslVar_image_xscale,
          MaskWidth(self, other) / Call(kslFunc_sprite_get_width, self, other, sprite).Real());
    SetOf(block, kslVar_image_yscale,
          MaskHeight(self, other) / Call(kslFunc_sprite_get_height, self, other, sprite).Real());
    Set(self, kslVar_block, block);
    Set(self, kslVar_ledgeLeft, Call(kslFunc_instance_create, self, other, x, y, obj::Ledge));
    Set(self, kslVar_ledgeRight, Call(kslFunc_instance_create, self, other, x + MaskWidth(self, other), y, obj::Ledge));
    PutSpawns(self, other, y);
    for (double p = Inside(self, other, obj::PickupContainer); !Eq(p, kNoone);
         p = Inside(self, other, obj::PickupContainer)) {
        Call(kslFunc_instance_create, self, other, RealOf(p, kslVar_x), y - 16, obj::DroppedWeapon);
        kill(self, other, p);
    }
    // The cloud: a puff every 16 pixels, column by column, each jittered by
    // up to 2 pixels, the vertical jitter drawn first.
    const double clouds = Real(self, kslVar_clouds);
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            const double dy = Call(kslFunc_random_range, self, other, -kJitter, kJitter).Real();
            const double dx = Call(kslFunc_random_range, self, other, -kJitter, kJitter).Real();
            const double puff = Call(kslFunc_instance_create, self, other, x + kPuffPitch * i + dx,
                                     y + kPuffTop + kPuffPitch * j + dy, obj::CloudPoof)
                                    .Real();
            Call(kslFunc_ds_list_add, self, other, clouds, puff);
        }
    }
    Set(self, kslVar_on, 1);
}

// Switch off: the block, its ledges and its puffs go, the points come down.
void ksl_Object_DefensiveBlock_Other_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (const CompiledNameCell* part : {&kslVar_block, &kslVar_ledgeLeft, &kslVar_ledgeRight}) {
        kill(self, other, Real(self, *part));
        Set(self, *part, kNoone);
    }
    // BLOCK_Y is set with the first point gathered: with none, none moves.
    if (Gt(listSize(self, other, Real(self, kslVar_spawns)), 0)) {
        PutSpawns(self, other, Real(self, kslVar_BLOCK_Y));
    }
    const double clouds = Real(self, kslVar_clouds);
    while (Gt(listSize(self, other, clouds), 0)) {
        kill(self, other, listValue(self, other, clouds, 0).Real());
        Call(kslFunc_ds_list_delete, self, other, clouds, 0);
    }
    Set(self, kslVar_on, 0);
}

// Gather the respawn points inside the rectangle: each found is lifted out
// of it so that the next search finds another, then all are put at its
// bottom edge. A point gathered before and still inside is listed again.
void ksl_Object_DefensiveBlock_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double y = Real(self, kslVar_y), spawns = Real(self, kslVar_spawns);
    for (double p = Inside(self, other, obj::RespawnPoint); !Eq(p, kNoone);
         p = Inside(self, other, obj::RespawnPoint)) {
        Set(self, kslVar_BLOCK_Y, RealOf(p, kslVar_y));
        Call(kslFunc_ds_list_add, self, other, spawns, p);
        SetOf(p, kslVar_y, y - kRaised);
    }
    PutSpawns(self, other, y + MaskHeight(self, other));
}
