// DarkenClouds: the sky's light. Each unpaused step it mixes a cycling
// violet with the background colour into two tints: one for every cloud
// (cloud blocks, puffs real and fake, defensive blocks) and the room's
// cloud tiles, the other for the swirling wind and the two background
// layers. The cloud tiles (the tile layer at depth 100) are found once,
// at creation.
#include <cmath>

#include "GameCode.h"
#include "match/ListAndGridUtilities.h"
#include "match/StepDriver.h"

using namespace ksl;

namespace {

constexpr double kCloudTiles = 100;  // the depth of the cloud tiles' layer
constexpr double kSample = 4;        // pixels between the points the room is searched at

Value Hsv(CInstance* self, CInstance* other, double h, double s, double v) {
    return Call(kslFunc_make_color_hsv, self, other, h, s, v);
}

}  // namespace

void ksl_Object_DarkenClouds_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double tiles = Call(kslFunc_ds_list_create, self, other).Real();
    Set(self, kslVar_tiles, tiles);
    const double w = Real(self, kslVar_room_width), h = Real(self, kslVar_room_height);
    for (double i = kSample; i < w; i += kSample) {
        for (double j = kSample; j < h; j += kSample) {
            const Value tile = Call(kslFunc_tile_layer_find, self, other, kCloudTiles, i, j);
            if (Eq(tile.Real(), -1)) continue;
            if (Eq(listIndex(self, other, tiles, tile), -1)) {
                Call(kslFunc_ds_list_add, self, other, tiles, tile);
            }
        }
    }
}

void ksl_Object_DarkenClouds_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_tiles));
}

void ksl_Object_DarkenClouds_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    const double t = RealOf(obj::System, kslVar_frame);
    const double k = 0.4 + 0.25 * std::sin(t / 60);
    const Value base = Hsv(self, other, 200 + 20 * std::cos(t / 80), 100, 255);
    const Value background = Get(self, kslVar_background_color);
    const Value clouds = Call(kslFunc_merge_color, self, other, base, background, k);
    const Value warm = Hsv(self, other, 40 + 20 * std::sin(t / 70), 120, 255);
    const Value wind =
        Call(kslFunc_merge_color, self, other, base, Call(kslFunc_merge_color, self, other, background, warm, 0.5), k);

    for (double object : {obj::CloudPoof, obj::FakeCloudPoof, obj::NewCloudBlock, obj::DefensiveBlock}) {
        SetEach(self, other, object, kslVar_image_blend, clouds);
    }
    const double tiles = Real(self, kslVar_tiles);
    const double n = listSize(self, other, tiles);
    for (double i = 0; i < n; ++i) Call(kslFunc_tile_set_blend, self, other, listValue(self, other, tiles, i), clouds);
    CInstance* it = self;
    CInstance* by = other;
    for (With w(it, by, obj::WindSurface); w.Next();) {
        if (!Same(Get(it, kslVar_type), Value("swirly"))) continue;
        Set(it, kslVar_image_blend, wind);
        Set(it, kslVar_image_alpha, 0.1);
    }
    Set(self, kslVar_background_blend, wind, At(0));
    Set(self, kslVar_background_blend, wind, At(1));
}
