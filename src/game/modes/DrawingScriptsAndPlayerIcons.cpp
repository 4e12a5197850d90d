/*
 * Draws the tournament's player icons, distorted sprites, relocated worm parts and a black fill,
 * and stores icon entries and lighting values for others to read. The icon drawing first settles
 * colour, text and size in IconLook from the tournament's state, then layers two white backs, a
 * coloured back and the text. System's frame counter is the clock for the blinking, pulsing and
 * circling, so these stay in step with each other. The drawing settings are global: the icon and
 * black screen scripts change them and don't restore the earlier ones.
 */
#include "modes/DrawingScriptsAndPlayerIcons.h"

#include <cmath>

#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"

namespace ksl {

namespace {

enum Align { kCentre = 1, kMiddle = 1 };

// The icon's colour and text by the tournament's state: an undecided
// slot, a bye and the flash's black and white frames.
struct Look {
    double colour;
    Value text;
    double scale = 1;
};

// The cases run from weakest to strongest, each overwriting the one before: the entrant's own
// look, the flash, the undecided slot, the bye. Entrants count from 0 while colours and printed
// numbers count from 1, so entrant 0 shows "1".
Look IconLook(CInstance* self, CInstance* other, double entrant, bool flash, double frame) {
    Look look{getPlayerColor(self, other, entrant + 1), Call(kslFunc_string, self, other, entrant + 1)};
    const bool tournament = Exists(self, other, obj::Tournament);
    // While the tournament's busyTimer runs, no icon flashes, whatever the caller asked for.
    if (tournament && Gt(RealOf(obj::Tournament, kslVar_busyTimer), 0)) flash = false;
    if (flash) {
        look.scale = 1.25;
        double phase = Mod(frame, 6);
        // The order of the two tests matters, since a phase below 1 passes both. In each 6 frames
        // the icon is black for frame 0, white for frame 1 and in its own colour for frames 2 to
        // 5.
        if (Lt(phase, 2)) look.colour = kWhite;
        if (Lt(phase, 1)) look.colour = kBlack;
    }
    if (Eq(entrant, -1)) {
        // Replaces the colour and number worked out above for index 0. The "?" shows for the first
        // 55 of every 80 frames. The scale is kept, so a flashing undecided slot is still
        // enlarged.
        look.colour = Call(kslFunc_make_color_hsv, self, other, 80, 20, 50).Real();
        look.text = Value(Lt(Mod(frame, 80), 55) ? "?" : "");
    }
    // The byes exist only in a tournament.
    if (tournament &&
        !Eq(Call(kslFunc_ds_list_find_index, self, other, Of(obj::Tournament, kslVar_byes), entrant).Real(), -1)) {
        // ds_list_find_index gives -1 for an entrant that isn't in the list, so only listed ones
        // get here. The byes are read after the tournament test has passed.
        look.colour = kBlack;
        look.text = Value("X");
    }
    return look;
}

}  // namespace

void drawPlayerIconAtFlash(CInstance* self, CInstance* other, double entrant, double x, double y, bool flash) {
    ScriptTraceScope trace("ksl_Script_drawPlayerIconAtFlash");
    const double frame = RealOf(obj::System, kslVar_frame);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    const Look look = IconLook(self, other, entrant, flash, frame);
    const double s = look.scale;
    // The backing sprite advances 0.6 images per frame: frame 10 shows image 6.
    const double image = Int(frame * 0.6);
    // Two jittered white copies behind: four numbers of the shared
    // generator per icon, the y offset drawn first.
    for (int copy = 0; copy < 2; ++copy) {
        // The two calls stay separate statements because C++ leaves the evaluation order of
        // function arguments open; inside the draw call the offsets could swap their random
        // numbers.
        double dy = Call(kslFunc_random_range, self, other, -1, 1).Real();
        double dx = Call(kslFunc_random_range, self, other, -1, 1).Real();
        Call(kslFunc_draw_sprite_ext, self, other, spr::sPlayerIconBack, image, x + dx, y + dy, s, s, 0, kWhite, 1);
    }
    // Width and height swell by up to 1% on different periods, about 31 and 44 frames, so the
    // shape keeps changing. The text below uses the plain scale and stays steady.
    Call(kslFunc_draw_sprite_ext, self, other, spr::sPlayerIconBack, image, x, y,
         s * (1 + 0.01 * std::sin(frame / 5)), s * (1 + 0.01 * std::cos(frame / 7)), 0, look.colour, 1);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Call(kslFunc_draw_set_halign, self, other, kCentre);
    Call(kslFunc_draw_set_valign, self, other, kMiddle);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    Call(kslFunc_draw_text_ext_transformed, self, other, x, y, look.text, -1, 96, s, s, 0);
}

void storePlayerIconInGridPlayerIndexAtINDEX(CInstance* self, CInstance* other, double grid, double entrant,
                                             double x, double y, double row, const Value& flash) {
    ScriptTraceScope trace("ksl_Script_storePlayerIconInGridPlayerIndexAtINDEX");
    // Cut to a whole number once, so all four cells land in the same row.
    const double r = Int(row);
    Call(kslFunc_ds_grid_set, self, other, grid, 0, r, x);
    Call(kslFunc_ds_grid_set, self, other, grid, 1, r, y);
    Call(kslFunc_ds_grid_set, self, other, grid, 2, r, entrant);
    Call(kslFunc_ds_grid_set, self, other, grid, 3, r, flash);
}

// Corners around the centre whatever the sprite's origin, each on a circle
// of radius 10, one turn every 36 frames, at phases 0, 10, 30 and 60.
void drawWobblySprite(CInstance* self, CInstance* other, double sprite, double image, double x, double y) {
    ScriptTraceScope trace("ksl_Script_drawWobblySprite");
    const double w = Call(kslFunc_sprite_get_width, self, other, sprite).Real() * 0.5;
    const double h = Call(kslFunc_sprite_get_height, self, other, sprite).Real() * 0.5;
    // Clockwise from the top left, the order draw_sprite_pos expects; another order would twist
    // the sprite.
    double corners[4][2] = {{x - w, y - h}, {x + w, y - h}, {x + w, y + h}, {x - w, y + h}};
    double angle = RealOf(obj::System, kslVar_frame) * 10;
    const double steps[4] = {0, 10, 20, 30};
    for (int i = 0; i < 4; ++i) {
        // The steps add up from corner to corner. At frame 9 the angles are 90, 100, 120 and 150,
        // and the first corner moves 10 pixels up.
        angle += steps[i];
        corners[i][0] += Call(kslFunc_lengthdir_x, self, other, 10, angle).Real();
        corners[i][1] += Call(kslFunc_lengthdir_y, self, other, 10, angle).Real();
    }
    Call(kslFunc_draw_sprite_pos, self, other, sprite, image, corners[0][0], corners[0][1], corners[1][0],
         corners[1][1], corners[2][0], corners[2][1], corners[3][0], corners[3][1], 1);
}

// The head's position maps to (40, 50) of the target the caller has set.
void drawHeadPart(CInstance* self, CInstance* other, double part) {
    ScriptTraceScope trace("ksl_Script_drawHeadPart");
    // Read once before the loop, so the offset stays the same for all parts, even while the head
    // itself is the part being moved.
    const double headX = RealOf(obj::GorvathHead, kslVar_x), headY = RealOf(obj::GorvathHead, kslVar_y);
    for (With w(self, other, part); w.Next();) {
        // The original values are kept and put back as they were; subtracting the offset again
        // could leave a rounding error that grows with each draw. With the head at (200, 100), a
        // part at (210, 90) runs its event at (50, 40).
        const Value x = Get(self, kslVar_x), y = Get(self, kslVar_y);
        Set(self, kslVar_x, x.Real() + 40 - headX);
        Set(self, kslVar_y, y.Real() + 50 - headY);
        Call(kslFunc_event_user, self, other, 0);
        Set(self, kslVar_x, x);
        Set(self, kslVar_y, y);
    }
}

void blackScreen(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_blackScreen");
    Call(kslFunc_draw_set_colour, self, other, kBlack);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    // Covers the room from its origin, not just the camera's view. The last 0 asks for a filled
    // rectangle rather than an outline.
    Call(kslFunc_draw_rectangle, self, other, 0, 0, Get(self, kslVar_room_width), Get(self, kslVar_room_height), 0);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
}

void setLightingLightDarkAlpha(CInstance*, CInstance*, double light, double dark, double alpha) {
    ScriptTraceScope trace("ksl_Script_setLightingLightDarkAlpha");
    SetOf(obj::System, kslVar_lightAmount, light);
    SetOf(obj::System, kslVar_darkAmount, dark);
    SetOf(obj::System, kslVar_darknessAlpha, alpha);
}

}  // namespace ksl

KSL_SCRIPT(drawPlayerIconAtFlash)
KSL_SCRIPT(storePlayerIconInGridPlayerIndexAtINDEX)
KSL_SCRIPT(drawWobblySprite)
KSL_SCRIPT(drawHeadPart)
KSL_SCRIPT(blackScreen)
KSL_SCRIPT(setLightingLightDarkAlpha)
