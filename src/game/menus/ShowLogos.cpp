// ShowLogos: the two logos after start-up, each after a blank pause, fading
// in, holding and fading out; then the main menu through the strip
// transition. A confirm, start or back press or any mouse button released
// skips the rest; a press held from before the room counts for nothing.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "zq/core/DirectPlayEndpoint.h"

using namespace ksl;

namespace {

constexpr double kFade = 0.0333333333333333;  // just under 1/30: a fade takes 30 frames
constexpr double kHold = 240;
constexpr double kBetween = 60;
constexpr double kLogosNone = -1;
constexpr double kAnyMouseButton = -1;

void NextLogo(CInstance* self, CInstance* other) { Call(kslFunc_event_user, self, other, 0); }

bool Skipped(CInstance* self, CInstance* other) {
    return pressedByAnyPlayer(self, other, {inputAccept, inputStart, inputBack}) ||
           Call(kslFunc_mouse_check_button_released, self, other, kAnyMouseButton).True();
}

}  // namespace

void ksl_Object_ShowLogos_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value logos = Call(kslFunc_ds_queue_create, self, other);
    Set(self, kslVar_logos, logos);
    for (int32_t logo : {spr::sDravishLogo, spr::sTarvine}) Call(kslFunc_ds_queue_enqueue, self, other, logos, logo);
    Set(self, kslVar_currentLogo, kLogosNone);
    Set(self, kslVar_counter, 0);
    Set(self, kslVar_alpha, 0);
    Set(self, kslVar_betweenTime, kBetween);
    Set(self, kslVar_wait, 1);
}

// The blank pause, then fade-in, hold and fade-out; the skip in every step.
void ksl_Object_ShowLogos_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (NumberIs(Get(self, kslVar_currentLogo), kLogosNone)) {
        NextLogo(self, other);
    } else if (NumberIs(Get(self, kslVar_wait), 1)) {
        Add(self, kslVar_counter, 1);
        if (Gt(Real(self, kslVar_counter), Real(self, kslVar_betweenTime))) {
            Set(self, kslVar_counter, 0);
            Set(self, kslVar_wait, 0);
        }
    } else {
        // The fade-out starts in the frame after the hold's last.
        if (Lt(Real(self, kslVar_counter), kHold)) {
            if (Lt(Real(self, kslVar_alpha), 1)) {
                Add(self, kslVar_alpha, kFade);
            } else {
                Add(self, kslVar_counter, 1);
            }
        } else {
            if (Gt(Real(self, kslVar_alpha), 0)) {
                Add(self, kslVar_alpha, -kFade);
            } else {
                NextLogo(self, other);
            }
        }
    }
    if (Skipped(self, other)) kill(self, other, Id(self));
}

// The next logo after its blank pause, or the end when none is left.
void ksl_Object_ShowLogos_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value logos = Get(self, kslVar_logos);
    if (!Call(kslFunc_ds_queue_empty, self, other, logos).True()) {
        Set(self, kslVar_currentLogo, Call(kslFunc_ds_queue_dequeue, self, other, logos));
        Set(self, kslVar_wait, 1);
    } else {
        kill(self, other, Id(self));
    }
    Set(self, kslVar_counter, 0);
}

// The logo at the view's centre; the second has its caption, never faded,
// and flickers between yellow and white every 2 frames.
void ksl_Object_ShowLogos_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value logo = Get(self, kslVar_currentLogo);
    if (NumberIs(logo, kLogosNone)) return;
    const double cx = cameraCenterX(self, other), cy = cameraCenterY(self, other);
    double colour = kWhite;
    if (NumberIs(logo, spr::sTarvine)) {
        drawSetNormal(self, other);
        drawSetHV(self, other, 0, 2);
        Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
        Call(kslFunc_draw_text, self, other, cx - 74, cy - 18, "with music by");
        if (Lt(Mod(RealOf(obj::System, kslVar_frame), 4), 2)) colour = kYellow;
    }
    Call(kslFunc_draw_sprite_ext, self, other, logo, 0, cx, cy, 1, 1, 0, colour, Get(self, kslVar_alpha));
}

// Every way out leads on to the main menu, or to the multiplayer menu when
// the command line hosts or joins by address; the queue goes with the screen.
void ksl_Object_ShowLogos_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    make(self, other, obj::StripTransition);
    if (ZqDirectPlay_OfRunningGame().mode != ZqDirectPlay::None)
        Call(kslFunc_room_goto, self, other, rm::rMultiMenu);
    else
        Call(kslFunc_room_goto_next, self, other);
    Call(kslFunc_ds_queue_destroy, self, other, Get(self, kslVar_logos));
}
