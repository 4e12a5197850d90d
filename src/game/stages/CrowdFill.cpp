// CrowdFill: an invisible rectangle over the stands at a stage's end. At
// room start it snaps its width to whole 16-pixel tiles, seats a grid of
// crowd members in it, lays the stands' tiles around them, puts the cheer's
// controller in its middle and removes itself.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr double kTile = 16;   // the stands' tiles, and the width's snap
constexpr double kSeat = 14;   // a crowd member's cell
constexpr double kJitter = 4;  // a member sits up to this far off its column
constexpr double kSide = 8;    // the side posts' tiles

void Tile(CInstance* self, CInstance* other, int32_t background, double width, double height, double x, double y,
          double depth) {
    Call(kslFunc_tile_add, self, other, background, 0, 0, width, height, x, y, depth);
}

// Bottom row first; rows and columns keep their fractions.
void SeatTheCrowd(CInstance* self, CInstance* other, double x, double y, double w, double h) {
    for (double row = h / kSeat - 1; Gt(row, -1); row -= 1) {
        for (double col = 0.25; Lt(col, w / kSeat - 1); col += 1) {
            const double jitter = Call(kslFunc_random_range, self, other, -kJitter, kJitter).Real();
            Call(kslFunc_instance_create, self, other, x + 5 + col * kSeat + jitter, y + 8 + row * kSeat,
                 obj::o_crowd);
        }
    }
}

// The stands behind the crowd, the rail in front of it with the awning
// above, and posts down both sides.
void LayTheStands(CInstance* self, CInstance* other, double x, double y, double w, double h, double depth) {
    for (double row = 0; Lt(row, h / kTile); ++row) {
        for (double col = 0; Lt(col, w / kTile); ++col) {
            Tile(self, other, bg::bgStands, kTile, kTile, x + kTile * col, y + kTile * row, depth + 1);
        }
    }
    for (double col = -0.5; Le(col, w / kTile); ++col) {
        Tile(self, other, bg::fgStands, kTile, 2 * kTile, x + kTile * col, y + h - 8, depth - 1);
        Tile(self, other, bg::bgBackStands, kTile, kTile, x + kTile * col, y - kTile, depth + 2);
    }
    for (double row = -1; Lt(row, h / kSide); ++row) {
        Tile(self, other, bg::bgSideStands, kSide, kSide, x - kSide, y + kSide * row, depth + 1);
        Tile(self, other, bg::bgSideStands, kSide, kSide, x + w, y + kSide * row, depth + 1);
    }
}

}  // namespace

void ksl_Object_CrowdFill_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double spriteWidth = Call(kslFunc_sprite_get_width, self, other, Get(self, kslVar_sprite_index)).Real();
    const double tiles = Call(kslFunc_round, self, other, Real(self, kslVar_sprite_width) / kTile).Real();
    Set(self, kslVar_image_xscale, tiles * kTile / spriteWidth);

    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double w = Real(self, kslVar_sprite_width), h = Real(self, kslVar_sprite_height);
    SeatTheCrowd(self, other, x, y, w, h);
    LayTheStands(self, other, x, y, w, h, RealOf(obj::o_crowd, kslVar_depth));
    Call(kslFunc_instance_create, self, other, x + w / 2, y + h / 2, obj::CheerControl);
    kill(self, other, Id(self));
}
