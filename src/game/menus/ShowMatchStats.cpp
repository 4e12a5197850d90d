// ShowMatchStats: the match's record on screen. In rMatchStats it shows the
// winner's banner, the time and each player's kills and suicides, and a
// button press leads on; in the match room (made at the victory) it shows
// the banner alone.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "netplay/ChatLog.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/sessions/SessionQueriesAndSettings.h"

using namespace ksl;

namespace {

constexpr double kStatsWhite = -1;
constexpr double kLineGap = 7, kWrapWidth = 320;

Value Text(CInstance* self, CInstance* other, const char* label, const Value& value) {
    Value text(label);
    text += Call(kslFunc_string, self, other, value);
    return text;
}

// Online both machines leave together, once the input delay has passed;
// the chat names the winner when one is recorded.
void LeaveOnline(CInstance* self, CInstance* other) {
    const double winner = RealOf(obj::MatchStats, kslVar_winningPlayerIndex);
    if (Ge(winner, 1)) {
        Value line = zq_player_get_alias(self, other, winner - 1);
        line += Value(" won!");
        addToChatLog(self, other, line, Value());
    }
    Set(self, kslVar_alarm, zq_get_delay(self, other), At(0));
}

// The winner's colour; in a tournament, the colour of the entrant who won.
double BannerColour(CInstance* self, CInstance* other) {
    const Value winner = Get(self, kslVar_winningPlayerIndex);
    if (!Exists(self, other, obj::Tournament)) {
        return getPlayerColor(self, other, winner.Real());
    }
    return getPlayerColor(self, other, Of(obj::Tournament, kslVar_currentPlayer, At(winner.Real())).Real() + 1);
}

// On MatchStats: the banner, and on the statistics screen the record.
void DrawRecord(CInstance* self, CInstance* other) {
    const double centre = cameraCenterX(self, other), top = cameraTop(self, other);
    Call(kslFunc_draw_sprite_ext, self, other, spr::sWinner, 0, centre, top + 72, 1, 1, 0,
         BannerColour(self, other), 1);
    if (Get(self, kslVar_room).Int() != rm::rMatchStats) return;
    Call(kslFunc_draw_set_colour, self, other, kStatsWhite);
    Value time("time#");
    time += getTime(self, other, Real(self, kslVar_frames), false);
    Call(kslFunc_draw_text_ext, self, other, centre, top + 15, time, kLineGap, kWrapWidth);
    for (double player : {1, 2}) {
        const double side = Eq(player, 1) ? -1 : 1;
        Call(kslFunc_draw_set_colour, self, other, getPlayerColor(self, other, player));
        Call(kslFunc_draw_text_ext, self, other, centre + 64 * side - 32, top + 130,
             Text(self, other, "kills#", Get(self, kslVar_kills, At(player))), kLineGap, kWrapWidth);
        Call(kslFunc_draw_text_ext, self, other, centre + 64 * side + 32, top + 130,
             Text(self, other, "suicides#", Get(self, kslVar_suicides, At(player))), kLineGap, kWrapWidth);
    }
    Call(kslFunc_draw_set_colour, self, other, kStatsWhite);
    Call(kslFunc_draw_text, self, other, centre, cameraBottom(self, other) - 32, "continue");
}

}  // namespace

void ksl_Object_ShowMatchStats_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    if (Get(self, kslVar_room).Int() != rm::rMatchStats || !Lt(Get(self, kslVar_alarm, At(0)).Real(), 0)) return;
    if (!pressedByAnyPlayer(self, other, {inputAccept, inputStart, inputBack})) return;
    // The arcade ladder and the other modes leave through their own objects.
    const double flow = RealOf(obj::System, kslVar_flow);
    if (!Eq(flow, kLocalFlow) && !Eq(flow, kLobbyFlow)) return;
    make(self, other, obj::StripTransition);
    if (zq_get_is_online(self, other)) {
        LeaveOnline(self, other);
        return;
    }
    Call(kslFunc_room_goto, self, other, IsOf(obj::System, kslVar_arcadeCabinet) ? rm::rMainMenu : rm::rLevelSelect);
}

void ksl_Object_ShowMatchStats_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_flow_close(self, other);
    Call(kslFunc_room_goto, self, other, rm::rMultiMenu);
}

void ksl_Object_ShowMatchStats_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (NumberIs(Of(obj::System, kslVar_flow), kTitleFlow)) return;
    drawSetNormal(self, other);
    drawSetHV(self, other, 1, 0);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    for (With w(self, other, obj::MatchStats); w.Next();) DrawRecord(self, other);
}
