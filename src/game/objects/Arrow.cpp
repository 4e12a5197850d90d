// Arrow: the right-of-way arrow on the GUI layer, in the leader's colour
// near the edge the leader runs toward (right for player 1, left for
// player 2), shimmering in horizontal bands over a drifting black shadow.
// Each room has its own, made by the Match's room start.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kCentreX = 160, kReach = 124, kBaseY = 12;  // on the GUI layer
constexpr double kBand = 5;
constexpr double kArcadeOpponent = 123456;  // getPlayerColor's arcade opponent

double Leader() { return RealOf(obj::Match, kslVar_leadingPlayerIndex); }

// The leader's colour; a tournament's entrant on that side, or the arcade
// opponent when it leads.
double Colour(CInstance* self, CInstance* other, double leader) {
    double colour = getPlayerColor(self, other, leader);
    if (Exists(self, other, obj::Tournament)) {
        colour = getPlayerColor(self, other, Of(obj::Tournament, kslVar_currentPlayer, At(leader)).Real() + 1);
    }
    if (Exists(self, other, obj::ArcadeMode) && Eq(leader, 2)) colour = getPlayerColor(self, other, kArcadeOpponent);
    return colour;
}

void DrawPart(CInstance* self, CInstance* other, double frame, double top, double height, double x, double y,
              double colour) {
    Call(kslFunc_draw_sprite_part_ext, self, other, Get(self, kslVar_sprite_index), frame, 0, top,
         Get(self, kslVar_sprite_width), height, x, y, 1, 1, colour, 1);
}

}  // namespace

void ksl_Object_Arrow_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    const double leader = Leader();
    Set(self, kslVar_xPos, Eq(leader, 1) ? 1 : Eq(leader, 2) ? -1 : 0);
    Set(self, kslVar_yOffset, 0);
}

// The height comes from the x left by the previous end step, so the
// right-hand arrow settles lower than the left-hand one.
void ksl_Object_Arrow_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_xPos, std::clamp(Real(self, kslVar_xPos), -0.9, 0.9));
    if (!Exists(self, other, obj::Match)) return;
    const double leader = Leader();
    if (Eq(leader, 0)) {
        Set(self, kslVar_xPos, 0);
    } else if (Eq(leader, 1)) {
        Add(self, kslVar_xPos, (1 - Real(self, kslVar_xPos)) * 1);
    } else if (Eq(leader, 2)) {
        Add(self, kslVar_xPos, (-1 - Real(self, kslVar_xPos)) * 1);
    }
    Set(self, kslVar_yOffset, (screenWidth(self, other) * 0.5 - std::fabs(Real(self, kslVar_x) - kCentreX)) * 0.1);
    Set(self, kslVar_y, kBaseY + Real(self, kslVar_yOffset));
    Set(self, kslVar_x, kCentreX + Real(self, kslVar_xPos) * kReach - Real(self, kslVar_sprite_width) / 2);
}

// Parts are placed by their top-left corners at full opacity; frame 1
// for player 1, frame 2 for player 2.
void ksl_Object_Arrow_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Eq(RealOf(obj::System, kslVar_flow), kTitleFlow)) return;
    if (!Exists(self, other, obj::Match)) return;
    if (IsOf(obj::Match, kslVar_sudden_death) || IsOf(obj::Match, kslVar_finished)) return;
    // Without the GUI surface there is nothing to draw on.
    if (!Call(kslFunc_surface_set_target, self, other, Of(obj::System, kslVar_gui)).True()) return;
    const double leader = Leader();
    Set(self, kslVar_image_blend, Colour(self, other, leader));
    if (Eq(leader, 1) || Eq(leader, 2)) {
        const double f = RealOf(obj::System, kslVar_frame);
        const double wobble = Real(self, kslVar_xPos) * std::sin(f / 30) * 2, sway = std::cos(f / 50);
        const double h = Real(self, kslVar_sprite_height), frame = Eq(leader, 1) ? 1 : 2;
        const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
        DrawPart(self, other, frame, 0, h, x - 1 + wobble / 2, y - 1 + sway / 2, kBlack);

        const double phase = f / 4, base = Real(self, kslVar_image_blend);
        const Value dark = Call(kslFunc_merge_colour, self, other, base, kBlack, 0.05);
        for (double g = 0; Lt(g, h); g += kBand) {
            const Value colour =
                Call(kslFunc_merge_colour, self, other, base, dark, 0.5 + 0.5 * std::sin(g * g / 10 + phase));
            DrawPart(self, other, frame, g, std::min(kBand, h - g), x, y + g, colour.Real());
        }
    }
    Call(kslFunc_surface_reset_target, self, other);
}
