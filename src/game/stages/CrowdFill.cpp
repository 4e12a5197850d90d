// CrowdFill: an invisible rectangle over the stands at a stage's end. At
// room start it snaps its width to whole 16-pixel tiles, seats a grid of
// crowd members in it, puts the cheer's controller in its middle and
// removes itself. (The stands' tiles around the crowd wait for the game's
// stand backgrounds.)
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr double kTile = 16;   // the stands' tiles, and the width's snap
constexpr double kSeat = 14;   // a crowd member's cell
constexpr double kJitter = 4;  // a member sits up to this far off its column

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

}  // namespace

void ksl_Object_CrowdFill_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double spriteWidth = Call(kslFunc_sprite_get_width, self, other, Get(self, kslVar_sprite_index)).Real();
    const double tiles = Call(kslFunc_round, self, other, Real(self, kslVar_sprite_width) / kTile).Real();
    Set(self, kslVar_image_xscale, tiles * kTile / spriteWidth);

    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double w = Real(self, kslVar_sprite_width), h = Real(self, kslVar_sprite_height);
    SeatTheCrowd(self, other, x, y, w, h);
    Call(kslFunc_instance_create, self, other, x + w / 2, y + h / 2, obj::CheerControl);
    kill(self, other, Id(self));
}
