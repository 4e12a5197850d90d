/*
 * Draws each Match's input map as rows of coloured cells beside the camera's centre, and turns one
 * stored grid into text. drawInputMap takes the layout from the camera and the current frame,
 * paints backgrounds, state bar and labels, then has each player's map drawn over them with a
 * shared table of tints. The order matters, as later fills cover earlier ones. The clock comes
 * last, once, outside the Match loop. The input maps are only read.
 */
#include "input/InputMapDisplay.h"

#include "fencer/Camera.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

namespace ksl {

namespace {

constexpr double kCell = 4, kRow = 1;  // pixels
constexpr int kPast = 120, kFuture = 60;
constexpr int kColumns = 6;
// Red sits in the low byte and blue in the high one: kNavy is 128 * 65536, kOlive is 128 * 256 +
// 128.
constexpr double kDarkRed = 128, kNavy = 8388608, kOlive = 32896, kLime = 65280;
constexpr double kCyan = 16776960;
constexpr double kClockRadius = 10;
constexpr double ds_type_grid = 5;

void Fill(CInstance* self, CInstance* other, double colour, double x1, double y1, double x2, double y2) {
    Call(kslFunc_draw_set_colour, self, other, colour);
    Call(kslFunc_draw_rectangle, self, other, x1, y1, x2, y2, false);
}

bool Stored(CInstance* self, CInstance* other, const Value& map, double frame) {
    return Call(kslFunc_ds_map_exists, self, other, map, frame).True();
}

// One player's six columns from x0: the furthest future entry, then the
// rows, each carrying the latest grid at or before it.
void DrawPlayer(CInstance* self, CInstance* other, const Value& map, double tints, double now, double x0,
                double y0) {
    // Finds the grid that the oldest row may have to carry. At frame 200 it searches 80 down to 1;
    // up to frame 120 the loop does not run and grid stays -1.
    double grid = -1;
    for (double f = now - kPast; f >= 1; --f) {
        if (!Stored(self, other, map, f)) continue;
        grid = Call(kslFunc_ds_map_find_value, self, other, map, f).Real();
        break;
    }
    // Searching from the far end means the first hit is the furthest entry. At frame 200 with
    // entries at 201 and 203, the line is drawn for 203, three rows above y0.
    for (double f = now + kFuture; f >= now + 1; --f) {
        if (!Stored(self, other, map, f)) continue;
        Fill(self, other, kLime, x0, y0 + (now - f), x0 + kColumns * kCell, y0 + (now - f) + kRow);
        break;
    }
    // Runs from the oldest row at the bottom to the newest at the top, because each row without an
    // entry reuses the grid of the row before. k is the distance below y0: 120 is frame now - 120,
    // -59 is now + 59.
    for (int k = kPast; k >= 1 - kFuture; --k) {
        double f = now - k;
        bool carried = true;
        if (Stored(self, other, map, f)) {
            grid = Call(kslFunc_ds_map_find_value, self, other, map, f).Real();
            carried = false;
        }
        // Nothing is stored at or before this frame, so there is no grid to read.
        if (Eq(grid, -1)) continue;
        for (int c = 0; c < kColumns; ++c) {
            if (!Eq(Call(kslFunc_ds_grid_get, self, other, grid, c, 0).Real(), 1)) continue;
            Value tint = Call(kslFunc_ds_map_find_value, self, other, tints, c % kColumns);
            // The tint is mixed a third of the way into yellow; a carried row then goes three
            // quarters of the way to black.
            Value colour = Call(kslFunc_merge_color, self, other, kYellow, tint, 0.33);
            if (carried) colour = Call(kslFunc_merge_color, self, other, colour, kBlack, 0.75);
            double x = x0 + kCell * c, y = y0 + k * kRow;
            Fill(self, other, colour.Real(), x, y, x + kCell, y + kRow);
        }
    }
}

// The frame clock: a circle with four spokes and a lime hand that points
// right at every 60th frame and turns clockwise on the screen.
void DrawClock(CInstance* self, CInstance* other, double now) {
    double cx = cameraLeft(self, other) + 260, cy = cameraTop(self, other) + 100;
    // Direction angles grow anticlockwise, hence the minus sign: frame 15 gives -90, which points
    // down, a quarter turn clockwise from the right.
    double hand = -360 * (Mod(now, 60) / 60);
    drawSetNormal(self, other);
    Call(kslFunc_draw_circle, self, other, cx, cy, kClockRadius, true);
    auto spoke = [&](double degrees) {
        Call(kslFunc_draw_line, self, other, cx, cy,
             cx + Call(kslFunc_lengthdir_x, self, other, kClockRadius, degrees).Real(),
             cy + Call(kslFunc_lengthdir_y, self, other, kClockRadius, degrees).Real());
    };
    for (double degrees : {0, 90, 180, 270}) spoke(degrees);
    // Set only after the circle and the four spokes, so the hand alone is lime.
    Call(kslFunc_draw_set_colour, self, other, kLime);
    spoke(hand);
}

}  // namespace

void drawInputMap(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_drawInputMap");
    const double now = RealOf(obj::System, kslVar_frame);
    for (With w(self, other, obj::Match); w.Next();) {
        drawSetNormal(self, other);
        double x0 = cameraCenterX(self, other) - 64;
        // y0 is the current frame's row. The 60 future rows fit above it, 16 pixels below the
        // camera's top edge.
        const double y0 = cameraTop(self, other) + kFuture * kRow + 16;
        const double right = x0 + 2 * kColumns * kCell;
        Call(kslFunc_draw_set_alpha, self, other, 0.6);
        Fill(self, other, kDarkRed, x0, y0 - kFuture * kRow, right, y0);
        Fill(self, other, kNavy, x0, y0, right, y0 + kPast * kRow);
        double states = Call(kslFunc_ds_list_size, self, other, Get(self, kslVar_stateBuffer)).Real();
        // One row per saved state over the navy area: 10 states reach 10 pixels below y0.
        Fill(self, other, kOlive, x0, y0, right, y0 + states * kRow);
        // Full opacity returns before the current frame's line, the labels and the cells are
        // drawn.
        Call(kslFunc_draw_set_alpha, self, other, 1);
        Fill(self, other, kBlack, x0, y0, right, y0 + kRow);

        consoleStyle(self, other);
        drawSetHV(self, other, 0, 1);
        Call(kslFunc_draw_text, self, other, x0 + 52, y0 - kFuture,
             Call(kslFunc_string, self, other, now + kFuture));
        Call(kslFunc_draw_text, self, other, x0 + 52, y0 + kPast,
             Call(kslFunc_string, self, other, now - kPast));

        // Even columns are tinted white, odd ones cyan. The map is made anew for each Match and
        // must be destroyed after both players are drawn, since the runtime does not free it by
        // itself.
        double tints = Call(kslFunc_ds_map_create, self, other).Real();
        for (int c = 0; c < kColumns; ++c)
            Call(kslFunc_ds_map_add, self, other, tints, c, c % 2 ? kCyan : kWhite);
        for (int player : {1, 2}) {
            // Player 2's strip starts 24 pixels further right. The labels above had to use x0
            // before this shift.
            if (player == 2) x0 += kColumns * kCell;
            DrawPlayer(self, other, Get(self, kslVar_inputMap, At(player)), tints, now, x0, y0);
        }
        Call(kslFunc_ds_map_destroy, self, other, tints);
    }
    DrawClock(self, other, now);
}

Value printInputMap(CInstance* self, CInstance* other, double playerIndex, double frame) {
    ScriptTraceScope trace("ksl_Script_printInputMap");
    Value grid =
        Call(kslFunc_ds_map_find_value, self, other, Of(obj::Match, kslVar_inputMap, At(playerIndex)), frame);
    if (grid.IsUndefined()) return Value("(none)");
    // The map holds only the grid's id, which can outlive the grid, so existence is checked before
    // the width is read.
    if (!Call(kslFunc_ds_exists, self, other, grid, ds_type_grid).True()) return Value("(removed?)");
    Value text("");
    int width = Call(kslFunc_ds_grid_width, self, other, grid).Int();
    for (int c = 0; c < width; ++c) {
        // The separator goes before every cell but the first, so cells 1, 0, 1 give "1 0 1" with
        // no trailing space.
        if (c > 0) text += Value(" ");
        text += Call(kslFunc_string, self, other, Call(kslFunc_ds_grid_get, self, other, grid, c, 0));
    }
    return text;
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(drawInputMap)
KSL_SCRIPT(printInputMap)
