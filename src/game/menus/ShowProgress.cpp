// ShowProgress: the arcade ladder between matches. The view glides over
// the stage map to the coming match's stage; a band shows one small fencer
// a rung, the beaten ones lying down, the player before the current one,
// and the run's time above. A fresh confirm or start, or back, starts the
// rung's match.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "match/StepDriver.h"
#include "menus/LevelSelectCameraAndTitles.h"
#include "modes/ArcadeLadder.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kHalfBand = 32;

// The screen shows a run: without one there is nothing to show or start.
bool NoRun(CInstance* self, CInstance* other) {
    return !Exists(self, other, obj::ArcadeMode);
}

void StartTheRung(CInstance* self, CInstance* other) {
    for (With w(self, other, obj::ArcadeMode); w.Next();) Call(kslFunc_event_user, self, other, 0);
}

}  // namespace

void ksl_Object_ShowProgress_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_cleared, 0);
}

// A press carried over from the statistics screen counts for nothing:
// confirm is heard once a step without it has passed.
void ksl_Object_ShowProgress_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (NoRun(self, other) || paused(self, other)) return;
    const Value stage = Call(kslFunc_ds_map_find_value, self, other, Of(obj::ArcadeMode, kslVar_locationMap),
                             Of(obj::ArcadeMode, kslVar_level));
    setCameraToSelectedLevel(self, other, stage.Real(), 0);
    const bool confirm = pressedByAnyPlayer(self, other, {inputAccept, inputStart});
    if (!confirm) Set(self, kslVar_cleared, 1);
    if (Is(self, kslVar_cleared) && confirm) StartTheRung(self, other);
    if (pressedByAnyPlayer(self, other, {inputBack})) StartTheRung(self, other);
}

void ksl_Object_ShowProgress_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (NoRun(self, other)) return;
    const double left = cameraLeft(self, other), right = cameraRight(self, other);
    const double cx = cameraCenterX(self, other), cy = cameraCenterY(self, other);
    const double level = RealOf(obj::ArcadeMode, kslVar_level);
    const double rungs = RealOf(obj::ArcadeMode, kslVar_totalLevels);
    Call(kslFunc_draw_set_colour, self, other, kBlack);
    Call(kslFunc_draw_rectangle, self, other, left - 10, cy - kHalfBand, right + 10, cy + kHalfBand, 0);
    Call(kslFunc_draw_set_colour, self, other, Call(kslFunc_make_color_hsv, self, other, 38, 150, 20));
    Call(kslFunc_draw_rectangle, self, other, left - 10, cy - kHalfBand, left + 16 + 16 * level, cy + kHalfBand, 0);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    const double image = (RealOf(obj::System, kslVar_frame) + Real(self, kslVar_x)) * 0.6;
    for (double rung = 1; rung <= rungs; ++rung) {
        const double x = left + 32 + 16 * rung, y = cy + 20;
        double sprite = spr::sManNoWeaponStand, frame = image;
        if (Gt(level, rung)) {
            sprite = spr::sManCollapse;
            frame = Call(kslFunc_sprite_get_number, self, other, sprite).Real() - 1;
        }
        Call(kslFunc_draw_sprite_ext, self, other, sprite, frame, x, y, -0.5, 0.5, 0,
             getPlayerColorForLevel(self, other, rung), 1);
        if (Eq(level, rung)) {
            Call(kslFunc_draw_sprite_ext, self, other, spr::sManNoWeaponStand, image, x - 16, y, 0.5, 0.5, 0,
                 getPlayerColor(self, other, 1), 1);
        }
    }
    drawSetNormal(self, other);
    drawSetHV(self, other, 1, 0);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    drawTextXYXScaleYScaleAngleColorOutlinecolor(
        self, other, getTime(self, other, RealOf(obj::ArcadeMode, kslVar_framesElapsed), false), cx, cy - 26, 1, 1, 0,
        kWhite, kBlack);
}
