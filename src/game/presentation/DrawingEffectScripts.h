#pragma once
// Drawing-effect scripts: blood drops, dust and flames, the screen flash,
// the caller's sprite drawn elsewhere or with one property replaced, a
// surface drawn centred, chains, outlined text, the respawn runners, and
// the view-width, game-speed and tile utilities.

#include "GameCode.h"

namespace ksl {

// One blood drop at (x, y) in the colour, flying off at random: its id, or
// -1 while 76 or more drops exist.
double bleed_at_pos_color(CInstance* self, CInstance* other, double x, double y, double colour);
// One dust particle on a line 8 pixels wide centred on (x, y).
void makeDustAt(CInstance* self, CInstance* other, double x, double y);
// With a chance of 15 in 100, one flame particle around (x, y).
void flameAt(CInstance* self, CInstance* other, double x, double y);
// A new full-screen flash in place of any running one.
void flash_screen(CInstance* self, CInstance* other);

// The caller's sprite as draw_self draws it, at (x, y); the second and third
// forms replace its blend colour or its angle.
void draw_self_at(CInstance* self, CInstance* other, double x, double y);
void draw_self_at_blend(CInstance* self, CInstance* other, double x, double y, double colour);
void draw_self_at_xyangle(CInstance* self, CInstance* other, double x, double y, double angle);
// Another sprite with the caller's frame, scale, angle and alpha, in white.
void draw_other_at(CInstance* self, CInstance* other, double sprite, double x, double y);
// The surface centred on (x, y), scaled, turned by angle degrees.
void draw_surface_center_ext(CInstance* self, CInstance* other, double surface, double x, double y, double xscale,
                             double yscale, double angle, double colour, double alpha);
// Links of sChainLink (sMiniChain when mini) from (x1, y1) toward (x2, y2).
void drawChainXYXY(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2, bool mini);
// The text in the outline colour around the point, then in the colour on it.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance* self, CInstance* other, const Value& text, double x,
                                                   double y, double xscale, double yscale, double angle,
                                                   double colour, double outline);
// A runner crossing the bottom of the view for each fencer waiting to respawn.
void drawSpawnTimer(CInstance* self, CInstance* other);

// The current view 320 / scale wide.
void setCameraScale(CInstance* self, CInstance* other, double scale);
// Game speed 5 while an instance of the object exists, else 60.
void slow_down_for(CInstance* self, CInstance* other, double object);
void init_animatedTiles(CInstance* self, CInstance* other);
void place_tile_from_at(CInstance* self, CInstance* other);
void update_animatedTiles(CInstance* self, CInstance* other);
void tilesAtDepths(CInstance* self, CInstance* other);
void chandelierFlames(CInstance* self, CInstance* other);

}  // namespace ksl
