// CountDownToStart: the pre-match screen. The next pair warms up in a
// throw-away match (the warm-up flow keeps its clock full and gives nobody
// the right of way) while it counts nine seconds down; then the
// tournament's match starts in the chosen stage.
#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "modes/Flows.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "presentation/Colours.h"

using namespace ksl;

void ksl_Object_CountDownToStart_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_timer, 540);
    SetOf(obj::System, kslVar_flow, kCountDownFlow);
    make(self, other, obj::Match);
}

void ksl_Object_CountDownToStart_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    Add(self, kslVar_timer, -1);
    if (!Lt(Real(self, kslVar_timer), 0)) return;
    kill(self, other, obj::Match);
    SetOf(obj::System, kslVar_flow, kLadderFlow);
    startMatch(self, other);
}

void ksl_Object_CountDownToStart_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_color, self, other, kWhite);
    Call(kslFunc_draw_set_halign, self, other, 1);
    Call(kslFunc_draw_set_valign, self, other, 1);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    Call(kslFunc_draw_text, self, other, 160, 40, "players find your controller");
    Value line("starting match in ");
    line += Call(kslFunc_string, self, other, Call(kslFunc_round, self, other, Real(self, kslVar_timer) / 60));
    line += Value("...");
    Call(kslFunc_draw_text, self, other, 160, 100, line);
}
