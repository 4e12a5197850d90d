/*
 * Turns one engine step into zero, one or two match frames and decides when play stands still.
 * updateSystemFrame works out the number from the turbo and slow modes, and paused can hold all of
 * them back. pause creates the PauseController that paused looks for; it does not consult
 * pausingIsAppropriate, which is a separate question for the caller.
 */
#include "match/StepDriver.h"

#include "match/GeneralUtilities.h"
#include "match/MatchFrame.h"
#include "modes/Flows.h"
#include "modes/GameVariants.h"
#include "zq/core/PlayerQueries.h"

namespace ksl {

namespace {


bool InRoom(CInstance* self, std::initializer_list<int32_t> rooms) {
    int32_t room = Get(self, kslVar_room).Int();
    for (int32_t r : rooms) {
        if (room == r) return true;
    }
    return false;
}

bool SteamOverlayShown(CInstance* self, CInstance* other) {
    return CallIfPresent(kslFunc_steam_initialised, self, other).True() &&
           CallIfPresent(kslFunc_steam_is_overlay_activated, self, other).True();
}

}  // namespace

void updateSystemFrame(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_updateSystemFrame");
    for (With w(self, other, obj::Match); w.Next();) {
        int frames = 1;
        if (turboModeEnabled(self, other)) ++frames;
        if (slowModeEnabled(self, other)) {
            // Turbo gives 2 and slow mode takes 1 away, so both together run the normal 1. Slow
            // mode alone leaves 0, raised to 1 only on a step whose metaFrame is even.
            --frames;
            if (frames == 0 && Eq(Mod(RealOf(obj::System, kslVar_metaFrame), 2), 0)) frames = 1;
        }
        if (paused(self, other)) continue;
        for (int i = 0; i < frames; ++i) updateMatchFrame(self, other);
    }
    if (!Exists(self, other, obj::Match)) Add(self, kslVar_frame, 1);
}

bool paused(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_paused");
    // This test and the next two outrank the PauseController: while one of them holds, play runs
    // on even if a controller exists.
    if (Exists(self, other, obj::Match) && Eq(RealOf(obj::System, kslVar_flow), kLobbyFlow)) return false;
    if (Gt(zq_player_count_remote(self, other), 0)) return false;
    if (InRoom(self, {rm::rShowLobbies})) return false;
    if (Exists(self, other, obj::PauseController)) return true;
    return SteamOverlayShown(self, other);
}

bool pausingIsAppropriate(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_pausingIsAppropriate");
    if (!Exists(self, other, obj::Match)) return false;
    double flow = RealOf(obj::System, kslVar_flow);
    if (Eq(flow, kTitleFlow)) return false;
    if (InRoom(self, {rm::rMultiMenu, rm::rShowLobbies, rm::rControlsRoom})) return false;
    if (Eq(flow, kLobbyFlow)) return false;
    return !Gt(zq_player_count_remote(self, other), 0);
}

void pause(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_pause");
    // The controller is tested on its own as well because paused can be false while one exists,
    // for example with remote players, and a second must not be made.
    if (paused(self, other) || Exists(self, other, obj::PauseController)) return;
    Value text = Call(kslFunc_string, self, other, Of(obj::System, kslVar_frame));
    text += Value(" pause");
    Call(kslFunc_show_debug_message, self, other, text);
    double controller = make(self, other, obj::PauseController);
    SetOf(controller, kslVar_pausingPlayerIndex, 1);
}

}  // namespace ksl

KSL_SCRIPT(updateSystemFrame)
KSL_SCRIPT(paused)
KSL_SCRIPT(pausingIsAppropriate)
KSL_SCRIPT(pause)
