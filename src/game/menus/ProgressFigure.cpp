/*
 * Animates a figure whose whole state lives in instance variables. Create leaves a request in
 * nextState; Step takes it up, advances a fractional frame count, and turns that into the image
 * and the mirrored scale, which DrawSword then reads to place the sword. The table passed in
 * supplies what differs between figures, so Create and Step need the same one.
 */
#include "menus/ProgressFigure.h"

#include "fencer/StatePredicatesAndStateRequests.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"

namespace ksl {

namespace {

constexpr double kCheer = 6, kGuard = 29, kFlourish = 34, kCrawl = 57;
constexpr double kNone = -1;
constexpr double kSlow = 0.3;  // images a step when cheering or flourishing

double Images(CInstance* self, CInstance* other) {
    return Call(kslFunc_sprite_get_number, self, other, Get(self, kslVar_sprite_index)).Real();
}

void Enter(CInstance* self, const ProgressFigure& figure, double state) {
    // -1 means keep the sprite: the flourish sets none here, nor does a crawl whose table entry is
    // -1.
    int32_t sprite = -1;
    if (Eq(state, kCheer)) sprite = spr::sManCheering;
    if (Eq(state, kGuard)) sprite = figure.guardSprite;
    if (Eq(state, kCrawl)) sprite = figure.crawlSprite;
    if (sprite >= 0) Set(self, kslVar_sprite_index, sprite);
}

// The frame moves on by `speed`; true once it has passed `end`.
bool Advance(CInstance* self, double speed, double end) {
    Add(self, kslVar_frame, speed);
    return Gt(Real(self, kslVar_frame), end);
}

}  // namespace

const ProgressFigure kProgressMan = {kCrawl, spr::sManSwordStandLo, spr::sManCrawl, 0.6, kGuard, -1};
const ProgressFigure kProgressPlayer = {kGuard, spr::sManSwordStandMed, -1, kSlow, kCheer, 1};

void ProgressFigure_Create(CInstance* self, const ProgressFigure& figure) {
    Set(self, kslVar_state, kNone);
    Set(self, kslVar_frame, 0);
    Set(self, kslVar_image_single, 0);
    Set(self, kslVar_nextState, figure.firstState);
}

void ProgressFigure_Step(CInstance* self, CInstance* other, const ProgressFigure& figure) {
    // A requested state is entered from its first image.
    const double next = Real(self, kslVar_nextState);
    // Requests are positive, so kNone never passes. Asking for the state already running clears
    // the request without restarting its animation.
    if (Gt(next, 0.5)) {
        if (!Eq(next, Real(self, kslVar_state))) {
            Set(self, kslVar_state, next);
            Set(self, kslVar_frame, 0);
            Enter(self, figure, next);
        }
        Set(self, kslVar_nextState, kNone);
    }

    const double state = Real(self, kslVar_state), n = Images(self, other);
    if (Eq(state, kCheer)) {
        // Each cheer played through gives way to another chosen at random.
        if (Advance(self, kSlow, n - 1)) {
            Set(self, kslVar_sprite_index, Call(kslFunc_choose, self, other, spr::sManCheering, spr::sManShouting,
                                                spr::sManHopping, spr::sManJammin));
            Set(self, kslVar_frame, 0);
        }
    } else if (Eq(state, kGuard)) {
        // Taking off n rather than zeroing keeps the fraction: with 4 images at 0.6 a step, 3.6
        // goes to 4.2 and wraps to 0.2.
        if (Advance(self, figure.guardSpeed, n)) Add(self, kslVar_frame, -n);
    } else if (Eq(state, kFlourish)) {
        if (Advance(self, kSlow, n)) set_nextState(self, other, figure.afterFlourish);
    }

    // The images are counted again because a cheer may just have changed the sprite; the clamp
    // also holds the last image while frame lies beyond it.
    Set(self, kslVar_image_single,
        Call(kslFunc_clamp, self, other, Get(self, kslVar_frame), 0, Images(self, other) - 1));
    scale(self, 0.5);
    // This relies on scale writing image_xscale afresh: were the product carried over, a facing of
    // -1 would flip the figure every step.
    Set(self, kslVar_image_xscale, Real(self, kslVar_image_xscale) * figure.facing);
}

// A negative x scale mirrors the hand offset: at scales -0.5 and 0.5 with lift 13, a held sword
// sits at x - 4.5, y - 6.5.
void ProgressFigure_DrawSword(CInstance* self, CInstance* other, int32_t sprite, double lift) {
    const double xs = Real(self, kslVar_image_xscale), ys = Real(self, kslVar_image_yscale);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const bool held = sprite == spr::sSword;
    Call(kslFunc_draw_sprite_ext, self, other, sprite, Get(self, kslVar_image_index), held ? x + 9 * xs : x,
         held ? y - lift * ys : y, xs, ys, 0, kWhite, 1);
}

}  // namespace ksl
