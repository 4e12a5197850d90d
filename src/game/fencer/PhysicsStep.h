#pragma once
// The physics step shared by the game's bodies (fencers, swords, stage
// creatures): the ground test and ground carry before a body's behaviour,
// and the pixel-by-pixel move through the level after it.

#include "GameCode.h"

namespace ksl {

// Body variables: hspd, vspd, h_counter, v_counter, onGround, ground_moving,
// add_hspd, add_vspd, pHSPD, XACCEL, previousX, previousY.
void grandmaPhysicsBeginStep(CInstance* self, CInstance* other);
// Raises the body's user event 0 when blocked along x, then user event 1
// when blocked along y, each at most once and at once.
void grandmaPhysicsEndStep(CInstance* self, CInstance* other);
// Ground directly below the body shifted by (dx, dy); the one-way platform
// overlap is tested at the body's own height, shifted by dx only.
bool checkBelow(CInstance* self, CInstance* other, double dx = 0, double dy = 0);
// The ground instance directly below, or noone.
double checkMoving(CInstance* self, CInstance* other);
void snap_to_floor(CInstance* self, CInstance* other);

// Moves the body `steps` whole pixels along x as the end step does:
// climbing rises of one pixel, following one-pixel descents while on the
// ground, stopping at walls. True when a wall stopped it.
bool HorizontalPass(CInstance* self, CInstance* other, double steps);
// place_meeting(x, y, object) of the calling instance.
bool PlaceMeeting(CInstance* self, CInstance* other, double x, double y, int32_t object);
// The body's user event n, performed at once.
void PerformUserEvent(CInstance* self, CInstance* other, int n);

}  // namespace ksl
