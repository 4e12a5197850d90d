/*
 * Ties a fencer to its Match and held weapon by instance id on create, and takes it out of the
 * Match on destroy, with the colour row supplying what differs.
 */
#include "objects/PlayerFencer.h"

using namespace ksl;

const PlayerFencerColour kYellowFencer = {1, 65535, false, &kslVar_yellowInstance, obj::YellowHeldWeapon};
// 4235519 is 0x40A0FF: blue 0x40, green 0xA0, red 0xFF.
const PlayerFencerColour kOrangeFencer = {2, 4235519, true, &kslVar_orangeInstance, obj::OrangeHeldWeapon};

// Man's create, then the colour. Writing the Match's variable is an error
// when no Match exists: fencers live in matches.
void PlayerFencer_Create(CInstance* self, CInstance* other, const PlayerFencerColour& colour) {
    // Must come first: flesh, read below, is not set here.
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_playerIndex, colour.playerIndex);
    SetOf(Real(self, kslVar_flesh), kslVar_image_blend, colour.blend);
    if (colour.facesLeft) Set(self, kslVar_facingXScale, -1);
    SetOf(obj::Match, *colour.matchVariable, Id(self));
    double weapon =
        Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Get(self, kslVar_y), colour.heldWeapon).Real();
    Set(self, kslVar_weapon, weapon);
    // Fencer and weapon now hold each other's ids.
    SetOf(weapon, kslVar_mother, Id(self));
    SetOf(weapon, kslVar_visible, 0);
}

void PlayerFencer_Destroy(CInstance* self, CInstance* other, const PlayerFencerColour& colour) {
    // Cleared first, so the Match no longer names this fencer while the inherited event runs.
    SetOf(obj::Match, *colour.matchVariable, kNoone);
    Call(kslFunc_event_inherited, self, other);
}
