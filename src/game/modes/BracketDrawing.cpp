/*
 * Draws a tournament bracket by first collecting its connectors and icons in two temporary grids
 * and then painting them in layers. drawBracketsListXYWH walks the history, a list of round lists,
 * places each slot with Layout and compares an entrant with the slot above to find the connector's
 * outcome. DrawSegments paints the stored connectors, and the icons follow so that they lie on
 * top. Both grids live for one call and are destroyed before it returns.
 */
#include "modes/BracketDrawing.h"

#include <algorithm>
#include <cmath>

#include "match/ListAndGridUtilities.h"
#include "modes/DrawingScriptsAndPlayerIcons.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"

namespace ksl {

namespace {

// Each slot below the last round stores three segments: rounds of 32, 16, 8, 4, 2 and 1 need 62 *
// 3 = 186 rows, and 63 rows for icons. A larger bracket needs a larger value here.
constexpr double kRows = 200;  // room for a bracket of 32 first-round slots
enum SegmentColumn { kX1, kY1, kX2, kY2, kType, kSegmentColumns };
enum IconColumn { kIconX, kIconY, kEntrant, kFlash, kIconColumns };
// Any other type is itself the colour to draw, so a winner's colour must differ from 0 and -1 to
// be told apart from these.
constexpr double kUndecided = 0, kLost = -1;

double Cell(double grid, double column, double row) {
    // A cell that cannot be found reads as 0.
    const ScriptValue* v = Ds_GridCell(grid, column, row);
    return v ? Num(v) : 0;
}

// The centre of each slot: round i in a band of h / R from the bottom,
// slot j in an equal share of the width.
struct Layout {
    double x, y, w, h, rounds;
    // With x 0, w 320 and 4 slots, slot 1 is centred at 80 + 40 = 120.
    double X(double slot, double slots) const { return x + w * slot / slots + (w * 0.5) / slots; }
    // With y 0, h 200 and 4 rounds, round 0 lies at 200 - 0 - 25 = 175 and round 3 at 200 - 150 -
    // 25 = 25.
    double Y(double round) const { return y + h - h * round / rounds - (0.5 / rounds) * h; }
};

// The three passes over the segments, back to front: a black line under
// all, then the outcome's colour twice, the last thinner.
void DrawSegments(CInstance* self, CInstance* other, double grid, double count) {
    const double frame = RealOf(obj::System, kslVar_frame);
    // The pass is the outer loop because both connectors of a pair end in the same upright. The
    // loser's black one is painted in the first pass, so the winner's colour covers it whichever
    // row comes first.
    for (int pass = 2; pass >= 0; --pass) {
        for (double row = 0; row < count; ++row) {
            // The width pulses between 5 and 6.5 with the frame counter.
            double width = std::fabs(std::sin(frame / 30)) * 1.5 + 5;
            const double type = Cell(grid, kType, row);
            double colour = kBlack;
            if (pass == 1 && !Eq(type, kLost)) {
                // An undecided connector shimmers in a pale colour here and a darker, stronger one
                // in the last pass; a decided one has the same colour in both.
                colour = Eq(type, kUndecided)
                             ? Call(kslFunc_make_color_hsv, self, other, std::fabs(std::sin(frame * 75)) * 10 + 30, 50,
                                    255).Real()
                             : type;
            } else if (pass == 0 && !Eq(type, kLost)) {
                colour = Eq(type, kUndecided)
                             ? Call(kslFunc_make_color_hsv, self, other, std::fabs(std::sin(frame * 50)) * 10, 200, 150)
                                   .Real()
                             : type;
            }
            // The last pass is 3 to 4.5 wide, which leaves a rim of the previous pass's colour on
            // undecided connectors.
            if (pass == 0) width = std::max(1.0, width - 2);
            Call(kslFunc_draw_set_colour, self, other, colour);
            // A lost connector is only the black line.
            if (pass != 2 && Eq(type, kLost)) continue;
            const double x1 = Cell(grid, kX1, row), y1 = Cell(grid, kY1, row);
            const double x2 = Cell(grid, kX2, row), y2 = Cell(grid, kY2, row);
            // Only the horizontal piece has equal y values; the discs at its ends round the
            // corners where it meets the two uprights.
            if (Eq(y1, y2)) {
                Call(kslFunc_draw_circle, self, other, x1 + 1, y1 + 1, width / 2, 0);
                Call(kslFunc_draw_circle, self, other, x2 + 1, y2 + 1, width / 2, 0);
            }
            Call(kslFunc_draw_line_width, self, other, x1, y1, x2, y2, width);
        }
    }
}

}  // namespace

void storeLineInGridXYXYTYPEINDEX(CInstance* self, CInstance* other, double grid, double x1, double y1, double x2,
                                  double y2, double type, double index) {
    ScriptTraceScope trace("ksl_Script_storeLineInGridXYXYTYPEINDEX");
    Call(kslFunc_ds_grid_set, self, other, grid, kX1, index, x1);
    Call(kslFunc_ds_grid_set, self, other, grid, kY1, index, y1);
    Call(kslFunc_ds_grid_set, self, other, grid, kX2, index, x2);
    Call(kslFunc_ds_grid_set, self, other, grid, kY2, index, y2);
    Call(kslFunc_ds_grid_set, self, other, grid, kType, index, type);
}

void drawBracketsListXYWH(CInstance* self, CInstance* other, double history, double x, double y, double w, double h) {
    ScriptTraceScope trace("ksl_Script_drawBracketsListXYWH");
    const double segments = Call(kslFunc_ds_grid_create, self, other, kSegmentColumns, kRows).Real();
    const double icons = Call(kslFunc_ds_grid_create, self, other, kIconColumns, kRows).Real();
    double segmentCount = 0, iconCount = 0;

    const double rounds = listSize(self, other, history);
    const Layout at{x, y, w, h, rounds};
    const double firstRound = listValue(self, other, history, 0).Real();
    // The pair to play next flashes while the tournament is not over.
    const double current = Real(self, kslVar_currentBracket);
    const double ownHistory = Real(self, kslVar_bracketHistory);
    // A pair is still to be played while the current round has more than one slot and the first
    // slot of the newest round in the Tournament's own history is -1.
    const bool playing =
        Gt(listSize(self, other, current), 1) &&
        NumberIs(listValue(self, other, ds_list_last_value(self, other, ownHistory).Real(), 0), -1);
    const Value first = Get(self, kslVar_currentPlayer, At(1)), second = Get(self, kslVar_currentPlayer, At(2));

    for (double i = 0; Lt(i, rounds); ++i) {
        const double round = listValue(self, other, history, i).Real();
        const double slots = listSize(self, other, round);
        const double next = ds_list_next_value(self, other, history, round).Real();
        // The last round is known by its successor being the first round's list again, so this
        // relies on ds_list_next_value wrapping round at the end. A sole round is its own
        // successor and gets no connectors.
        const bool last = Eq(next, firstRound);
        const double nextSlots = last ? 0 : listSize(self, other, next);
        for (double j = 0; Lt(j, slots); ++j) {
            const Value entrant = listValue(self, other, round, j);
            const double px = at.X(j, slots), py = at.Y(i);
            if (!last) {
                // Neighbouring slots share a target: slots 4 and 5 both lead to slot 2 of the next
                // round.
                const double q = std::floor(j / 2);
                const double nx = at.X(q, nextSlots), ny = at.Y(i + 1);
                // The bend sits about two thirds of the way up: from y 175 to 125 it lies at 175 -
                // 33 = 142.
                const double elbowY = py - std::fabs(ny - py) * 0.66;
                const Value above = listValue(self, other, next, q);
                double type = kLost;
                // The test for -1 must come first: an entrant that is itself -1 would otherwise
                // equal the open slot above and be coloured as a winner.
                if (NumberIs(above, -1)) {
                    type = kUndecided;
                } else if (Same(above, entrant)) {
                    // Entrants count from 0 and player colours from 1, so entrant 0 takes the
                    // colour of player 1.
                    type = getPlayerColor(self, other, entrant.Real() + 1);
                }
                // The connector goes up to the bend, across to the target's x and up to the
                // target, one row each.
                storeLineInGridXYXYTYPEINDEX(self, other, segments, px, py, px, elbowY, type, segmentCount++);
                storeLineInGridXYXYTYPEINDEX(self, other, segments, px, elbowY, nx, elbowY, type, segmentCount++);
                storeLineInGridXYXYTYPEINDEX(self, other, segments, nx, elbowY, nx, ny, type, segmentCount++);
            }
            double flash = 0;
            if (playing && Eq(round, current) && (Same(entrant, first) || Same(entrant, second))) {
                // The left slot of the pair stores 1 and the right one 2; the drawing below only
                // asks whether the value is 0.
                flash = Mod(j, 2) + 1;
            }
            storePlayerIconInGridPlayerIndexAtINDEX(self, other, icons, entrant.Real(), px, py, iconCount++, flash);
        }
    }

    Call(kslFunc_draw_set_alpha, self, other, 1);
    DrawSegments(self, other, segments, segmentCount);
    Call(kslFunc_ds_grid_destroy, self, other, segments);
    // Icons wait until every connector is painted; drawn in the loop above, they would be crossed
    // by the lines of later slots.
    for (double row = 0; row < iconCount; ++row) {
        drawPlayerIconAtFlash(self, other, Cell(icons, kEntrant, row), Cell(icons, kIconX, row),
                              Cell(icons, kIconY, row), !Eq(Cell(icons, kFlash, row), 0));
    }
    Call(kslFunc_ds_grid_destroy, self, other, icons);
}

}  // namespace ksl

KSL_SCRIPT(drawBracketsListXYWH)
KSL_SCRIPT(storeLineInGridXYXYTYPEINDEX)
