// ShowChallengeScore: the challenge's running score, large and outlined at
// the top of the view: dark red while the shown score falls, white while
// it rises, the player's colour once it has caught up.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

// In the current font; nothing without a challenge.
void ksl_Object_ShowChallengeScore_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    constexpr double kDarkRed = 128;
    for (With w(self, other, obj::ChallengeMode); w.Next();) {
        drawSetHV(self, other, 1, 1);
        Call(kslFunc_draw_set_alpha, self, other, 1);
        double shown = Real(self, kslVar_tweenedPoints), points = Real(self, kslVar_points);
        double colour = Gt(shown, points)   ? kDarkRed
                        : Lt(shown, points) ? kWhite
                                            : getPlayerColor(self, other, Real(self, kslVar_playerIndex));
        Value outline = Call(kslFunc_merge_colour, self, other, colour, 0, 0.4);
        drawTextXYXScaleYScaleAngleColorOutlinecolor(self, other, Call(kslFunc_string, self, other, shown),
                                                     cameraCenterX(self, other), cameraTop(self, other) + 64, 6, 7.2,
                                                     0, colour, outline.Real());
    }
}
