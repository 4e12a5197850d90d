#pragma once
// The camera: the current view read and moved by its edges and centre in
// room pixels; fencers that fall out of the room; and the two tweens that
// pull two fencers toward a distance from each other.

#include "GameCode.h"

namespace ksl {

double cameraLeft(CInstance* self, CInstance* other);
double cameraTop(CInstance* self, CInstance* other);
double cameraRight(CInstance* self, CInstance* other);
double cameraBottom(CInstance* self, CInstance* other);
// The size of the current view in room pixels.
double screenWidth(CInstance* self, CInstance* other);
double screenHeight(CInstance* self, CInstance* other);
// The centre of the current view (x: of the room without views).
double cameraCenterX(CInstance* self, CInstance* other);
double cameraCenterY(CInstance* self, CInstance* other);

void setCameraLeftX(CInstance* self, CInstance* other, double x);
void setCameraRightX(CInstance* self, CInstance* other, double x);
void setCameraCenterX(CInstance* self, CInstance* other, double x);
// Clamped so that the view stays inside the room's height.
void setCameraCenterY(CInstance* self, CInstance* other, double y);
void setCameraAngle(CInstance* self, CInstance* other, double angle);
// Shifts every tile of the layer at that depth by dx pixels.
void parallaxTiles(CInstance* self, CInstance* other, double depth, double dx);

// Run as a fencer, once per match frame: destroys it once it is 32 pixels
// below the room.
void checkFellOffCamera(CInstance* self, CInstance* other);
// Pushes fencer `to` toward the spot dist pixels in front of fencer `from`
// by that fraction of the way; when `to` is blocked, `from` moves instead.
void tweenFromPlayerForPlayerDistPercent(CInstance* self, CInstance* other, double from, double to, double dist,
                                         double percent);
// The same with minDist, only while the two stand no farther apart.
void tweenFromPlayerForPlayerMinDistPercent(CInstance* self, CInstance* other, double from, double to,
                                            double minDist, double percent);

}  // namespace ksl
