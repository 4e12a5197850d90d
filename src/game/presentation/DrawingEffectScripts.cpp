/*
 * Supplies visual effects to the game's objects: blood drops, particles, a flash, sprites,
 * surfaces, chains and outlined text drawn in special ways, the respawn runners, and the view's
 * width and the room's speed. The particle effects share Burst, which works on the Particles
 * instance, and the variants of drawing the caller share DrawSelfWith. The drawing functions act
 * at once on the current target, so they belong in a Draw event or between setting and resetting a
 * surface target. Some also leave the shared text colour or alignment changed.
 */
#include "presentation/Colours.h"
#include "presentation/DrawingEffectScripts.h"

#include <cmath>

#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

namespace ksl {

namespace {

constexpr double kMostDrops = 76;
constexpr double kEllipse = 1, kLinear = 0;  // emitter region shape and distribution
constexpr double kViewWidth = 320;

// The caller's sprite and frame at (x, y) with the given look.
void DrawSelfWith(CInstance* self, CInstance* other, double sprite, double x, double y, const Value& angle,
                  const Value& colour) {
    // Frame, scale and alpha are the caller's in every variant, so draw_other_at shows its sprite
    // at the caller's own frame number.
    Call(kslFunc_draw_sprite_ext, self, other, sprite, Get(self, kslVar_image_index), x, y,
         Get(self, kslVar_image_xscale), Get(self, kslVar_image_yscale), angle, colour, Get(self, kslVar_image_alpha));
}

// One particle of a Particles system from an emitter region around a point.
void Burst(CInstance* self, CInstance* other, const CompiledNameCell& system, const CompiledNameCell& emitter,
           const CompiledNameCell& type, double x1, double x2, double y1, double y2) {
    // Inside the loop self stands for the Particles instance, which is why system, emitter and
    // type are read through it. With no such instance nothing is emitted.
    for (With w(self, other, obj::Particles); w.Next();) {
        Value s = Get(self, system), e = Get(self, emitter);
        // Calls for the same effect share one emitter, so its region is moved before each burst;
        // in the other order the particle would appear at the previous call's place.
        Call(kslFunc_part_emitter_region, self, other, s, e, x1, x2, y1, y2, kEllipse, kLinear);
        Call(kslFunc_part_emitter_burst, self, other, s, e, Get(self, type), 1);
    }
}

}  // namespace

double bleed_at_pos_color(CInstance* self, CInstance* other, double x, double y, double colour) {
    ScriptTraceScope trace("ksl_Script_bleed_at_pos_color");
    // With 75 drops in the room one more is made; with 76 the call makes none, takes no random
    // numbers and returns -1, so the result has to be checked before it is used as an id.
    if (Ge(Call(kslFunc_instance_number, self, other, obj::o_blood).Real(), kMostDrops)) return -1;
    double drop = Call(kslFunc_instance_create, self, other, x, y, obj::o_blood).Real();
    // Horizontal first: both come from the shared generator in this order.
    SetOf(drop, kslVar_hspeed, (Call(kslFunc_random, self, other, 30).Real() / 10 - 1.5) * 2);
    // A draw of 0 gives -0.5, which is upwards, 7.5 gives 0, and the top of the range gives about
    // 0.17 downwards. Sideways the speed runs from -3 to 3.
    SetOf(drop, kslVar_vspeed, Call(kslFunc_random, self, other, 10).Real() / 15 - 0.5);
    SetOf(drop, kslVar_image_blend, colour);
    return drop;
}

void makeDustAt(CInstance* self, CInstance* other, double x, double y) {
    ScriptTraceScope trace("ksl_Script_makeDustAt");
    // Both y bounds are equal, so the region is a flat strip 8 pixels wide and the dust starts
    // exactly at height y.
    Burst(self, other, kslVar_dustSystem, kslVar_dustEmitter, kslVar_dustParticle, x - 4, x + 4, y, y);
}

void flameAt(CInstance* self, CInstance* other, double x, double y) {
    ScriptTraceScope trace("ksl_Script_flameAt");
    // One call emits at most one particle per Particles instance, so a steady flame needs a call
    // every step.
    if (!True(prob(15))) return;
    Burst(self, other, kslVar_torchSystem, kslVar_torchEmitter, kslVar_torchParticle, x - 1, x + 1, y - 1, y + 1);
}

void flash_screen(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_flash_screen");
    // Has to come before the create: afterwards it would be aimed at the new Flash too. Removing
    // the old one first keeps quick repeats from stacking.
    kill(self, other, obj::Flash);
    Call(kslFunc_instance_create, self, other, 0, 0, obj::Flash);
}

void draw_self_at(CInstance* self, CInstance* other, double x, double y) {
    ScriptTraceScope trace("ksl_Script_draw_self_at");
    DrawSelfWith(self, other, Real(self, kslVar_sprite_index), x, y, Get(self, kslVar_image_angle),
                 Get(self, kslVar_image_blend));
}

void draw_self_at_blend(CInstance* self, CInstance* other, double x, double y, double colour) {
    ScriptTraceScope trace("ksl_Script_draw_self_at_blend");
    // The colour replaces image_blend for this one draw; the instance's own variable is not
    // changed.
    DrawSelfWith(self, other, Real(self, kslVar_sprite_index), x, y, Get(self, kslVar_image_angle), colour);
}

void draw_self_at_xyangle(CInstance* self, CInstance* other, double x, double y, double angle) {
    ScriptTraceScope trace("ksl_Script_draw_self_at_xyangle");
    DrawSelfWith(self, other, Real(self, kslVar_sprite_index), x, y, angle, Get(self, kslVar_image_blend));
}

void draw_other_at(CInstance* self, CInstance* other, double sprite, double x, double y) {
    ScriptTraceScope trace("ksl_Script_draw_other_at");
    // White leaves the sprite's own colours as they are, so the caller's image_blend has no effect
    // here, though its angle, scale and alpha still do.
    DrawSelfWith(self, other, sprite, x, y, Get(self, kslVar_image_angle), kWhite);
}

// Through the world transform: moved so that its centre is at the origin,
// scaled (z by 0), turned, then moved to (x, y).
void draw_surface_center_ext(CInstance* self, CInstance* other, double surface, double x, double y, double xscale,
                             double yscale, double angle, double colour, double alpha) {
    ScriptTraceScope trace("ksl_Script_draw_surface_center_ext");
    // Half the width and, below, half the height: the distance from the surface's corner to its
    // centre.
    double w = Call(kslFunc_surface_get_width, self, other, surface).Real() / 2;
    double h = Call(kslFunc_surface_get_height, self, other, surface).Real() / 2;
    // Saves the transform in force, which the pop at the end brings back. Without that pair
    // everything drawn later would be moved and turned as well.
    Call(kslFunc_d3d_transform_stack_push, self, other);
    Call(kslFunc_d3d_transform_set_identity, self, other);
    // Each step applies after those before it. A 100 by 40 surface is first shifted by (-50, -20),
    // so scaling and turning pivot on its centre; if it were moved to (x, y) before the turn, it
    // would swing around the room's origin.
    Call(kslFunc_d3d_transform_add_translation, self, other, -w, -h, 0);
    Call(kslFunc_d3d_transform_add_scaling, self, other, xscale, yscale, 0);
    Call(kslFunc_d3d_transform_add_rotation_z, self, other, angle);
    Call(kslFunc_d3d_transform_add_translation, self, other, x, y, 0);
    // Drawn at the origin, unscaled and unturned, because the transform already carries all three;
    // passing them here too would apply them twice.
    Call(kslFunc_draw_surface_ext, self, other, surface, 0, 0, 1, 1, 0, colour, alpha);
    Call(kslFunc_d3d_transform_stack_pop, self, other);
}

// The last link starts before the end point; none when the points meet.
void drawChainXYXY(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2, bool mini) {
    ScriptTraceScope trace("ksl_Script_drawChainXYXY");
    double link = mini ? spr::sMiniChain : spr::sChainLink;
    double step = Call(kslFunc_sprite_get_height, self, other, link).Real();
    double length = Call(kslFunc_point_distance, self, other, x1, y1, x2, y2).Real();
    double direction = Call(kslFunc_point_direction, self, other, x1, y1, x2, y2).Real();
    // Runs even when no link follows, so the caller is left with white, opaque, top left drawing
    // either way.
    drawSetNormal(self, other);
    if (!Gt(step, 0)) return;  // a link without height would never advance
    // With links 8 high and points 20 apart, links start at 0, 8 and 16; at a distance of 16 they
    // start at 0 and 8 only.
    for (double d = 0; Lt(d, length); d += step) {
        Call(kslFunc_draw_sprite, self, other, link, 0, x1 + Call(kslFunc_lengthdir_x, self, other, d, direction).Real(),
             y1 + Call(kslFunc_lengthdir_y, self, other, d, direction).Real());
    }
}

// Four copies in the outline colour one pixel right, up, left and down,
// then the text in its colour over them. Font, alignment and alpha are the
// caller's.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance* self, CInstance* other, const Value& text, double x,
                                                   double y, double xscale, double yscale, double angle,
                                                   double colour, double outline) {
    ScriptTraceScope trace("ksl_Script_drawTextXYXScaleYScaleAngleColorOutlinecolor");
    // Passes 0 to 3 draw the outline at 0, 90, 180 and 270 degrees. Pass 4 must come last, since
    // it covers the middle of the outline and leaves the text colour set.
    for (int i = 0; i <= 4; ++i) {
        double dx = 0, dy = 0;
        if (i < 4) {
            Call(kslFunc_draw_set_colour, self, other, outline);
            dx = Call(kslFunc_lengthdir_x, self, other, 1, 90 * i).Real();
            dy = Call(kslFunc_lengthdir_y, self, other, 1, 90 * i).Real();
        } else {
            Call(kslFunc_draw_set_colour, self, other, colour);
        }
        // All five passes wrap at the same width, so their line breaks match. The offset is added
        // to the position, so the outline stays one pixel out whatever the scale.
        Call(kslFunc_draw_text_ext_transformed, self, other, x + dx, y + dy, text, -1, 320, xscale, yscale, angle);
    }
}

// The yellow runner goes right to left, the orange one left to right, as
// the countdown runs.
void drawSpawnTimer(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_drawSpawnTimer");
    // Falls from 1 to 0, and spawnDelay must not be 0. With 24 of 120 steps left, t is 0.2: the
    // frame is 56, and in a view 320 wide yellow stands 64 and orange 256 pixels from the left
    // edge.
    double t = RealOf(obj::Match, kslVar_spawnTimer) / RealOf(obj::Match, kslVar_spawnDelay);
    Value frame = Call(kslFunc_round, self, other, (1 - t) * 70);
    double left = cameraLeft(self, other), width = screenWidth(self, other), bottom = cameraBottom(self, other);
    // Each runner shows only while its player is absent, so both can be on screen at once and
    // cross in the middle. The xscale of -1 mirrors the yellow one to face the way it runs.
    if (!Exists(self, other, obj::YellowPlayer)) {
        Call(kslFunc_draw_sprite_ext, self, other, spr::sManRun, frame, left + width * t, bottom, -1, 1, 0, kYellow, 1);
    }
    if (!Exists(self, other, obj::OrangePlayer)) {
        Call(kslFunc_draw_sprite_ext, self, other, spr::sManRun, frame, left + width * (1 - t), bottom, 1, 1, 0,
             kOrange, 1);
    }
}

// A scale of 0, below 0 or not finite leaves the view as it is.
void setCameraScale(CInstance* self, CInstance*, double scale) {
    ScriptTraceScope trace("ksl_Script_setCameraScale");
    if (!std::isfinite(scale) || !(scale > 0)) return;
    // A larger scale shows less of the room: 2 gives a width of 160, and 0.5 gives 640.
    Set(self, kslVar_view_wview, kViewWidth / scale, Get(self, kslVar_view_current).Int());
}

void slow_down_for(CInstance* self, CInstance* other, double object) {
    ScriptTraceScope trace("ksl_Script_slow_down_for");
    Set(self, kslVar_trackObj, object);
    bool present = Exists(self, other, object);
    // Decided only at the moment of the call: after the object is gone, another call is needed to
    // return to 60. That speed is fixed, not the one in force before.
    Set(self, kslVar_room_speed, present ? 5 : 60);
}

void init_animatedTiles(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_init_animatedTiles");
    // The list is not freed with the instance, and animatedTiles holds its id, so a second call
    // would lose hold of the first list.
    Set(self, kslVar_animatedTiles, Call(kslFunc_ds_list_create, self, other));
}

// Places no tile.
void place_tile_from_at(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_place_tile_from_at");
    Set(self, kslVar_tileDepth, Get(self, kslVar_depth));
}

void update_animatedTiles(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_update_animatedTiles"); }
void tilesAtDepths(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_tilesAtDepths"); }
void chandelierFlames(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_chandelierFlames"); }

}  // namespace ksl

KSL_SCRIPT(bleed_at_pos_color)
KSL_SCRIPT(makeDustAt)
KSL_SCRIPT(flameAt)
KSL_SCRIPT(flash_screen)
KSL_SCRIPT(draw_self_at)
KSL_SCRIPT(draw_self_at_blend)
KSL_SCRIPT(draw_self_at_xyangle)
KSL_SCRIPT(draw_other_at)
KSL_SCRIPT(draw_surface_center_ext)
KSL_SCRIPT(drawChainXYXY)
KSL_SCRIPT(drawTextXYXScaleYScaleAngleColorOutlinecolor)
KSL_SCRIPT(drawSpawnTimer)
KSL_SCRIPT(setCameraScale)
KSL_SCRIPT(slow_down_for)
KSL_SCRIPT(init_animatedTiles)
KSL_SCRIPT(place_tile_from_at)
KSL_SCRIPT(update_animatedTiles)
KSL_SCRIPT(tilesAtDepths)
KSL_SCRIPT(chandelierFlames)
