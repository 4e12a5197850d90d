#pragma once
// Camera management: each match frame the fencers are held to the right of
// way once more, the view moves toward its target by at most 8 pixels (the
// midpoint of two fencers when one leads, a point ahead of a lone one),
// stays inside the room, and the parallax scenery follows by its depth.

#include "GameCode.h"

namespace ksl {

// Run as the Match, once per match frame.
void manageCamera(CInstance* self, CInstance* other);
// Run as a fencer: the right of way's hold, unless it is entering the screen.
void stayInView(CInstance* self, CInstance* other);
void setCameraTopY(CInstance* self, CInstance* other, double y);
// The view at the room's left for player 1, at its right for player 2.
void snap_camera_to_playerIndex(CInstance* self, CInstance* other, double playerIndex);
// The view's centre a tenth of the way toward the point, kept 160 by 100
// pixels inside the room.
void tweenCameraTo(CInstance* self, CInstance* other, double x, double y);
double tryToFitBothPlayersInCamera(CInstance* self, CInstance* other);

}  // namespace ksl
