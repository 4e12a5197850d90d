/*
 * Connects the engine's events to the library's sessions, inputs, transport and flow. The update
 * drives either a running flow or the lobby with its own frame clock, chosen by
 * g_zq_flow_is_active, and takes a requested flow start at its end. Network events pass through
 * zq_socket_event, which reduces the engine's map to a kind, a socket and a payload before
 * zq_net_handle gets them. State that lasts between calls is held in the library's globals.
 */
#include "zq/core/EngineEventEntryPoints.h"

#include <cmath>

#include "zq/core/LockstepFlow.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/transport/net/NetworkCore.h"
#include "zq/transport/net/IncomingTraffic.h"

namespace ksl {

namespace {

// The networking event's types, and the transport's kinds for them.
struct NetworkType {
    double type;
    double kind;
    const char* socketKey;
};
// The columns are type, kind and socket key, and their numbers overlap: data is type 3 but kind 1,
// with its socket under "id", while a connect result is type 4 but kind 3, with its socket under
// "socket".
constexpr NetworkType kNetworkTypes[] = {{3, 1, "id"}, {2, 4, "socket"}, {1, 2, "socket"}, {4, 3, "socket"}};
constexpr double kData = 3, kConnectResult = 4;

Value Field(CInstance* self, CInstance* other, const Value& map, const char* key) {
    return Call(kslFunc_ds_map_find_value, self, other, map, key);
}

}  // namespace

void zq_event_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_event_create");
    zq_reset(self, other);
    SetGlobal(kslVar_g_zq_screen_width, Get(self, kslVar_room_width));
    SetGlobal(kslVar_g_zq_screen_height, Get(self, kslVar_room_height));
}

void zq_event_update(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_event_update");
    zq_net_update(self, other);
    zq_input_update(self, other);
    if (IsGlobal(kslVar_g_zq_flow_is_active)) {
        zq_flow_update(self, other);
    } else {
        zq_lobby_update(self, other);
        zq_input_next(self, other);
        const double frame = GlobalReal(kslVar_g_zq_current_frame) + 1;
        SetGlobal(kslVar_g_zq_current_frame, frame);
        // The time is worked out from the frame number instead of being summed, so rounding does
        // not pile up: at 60 frames a second, frame 4 gives floor(66.67) = 66.
        SetGlobal(kslVar_g_zq_current_time, std::floor(1000 / GlobalReal(kslVar_g_zq_framerate) * frame));
    }
    if (IsGlobal(kslVar_g_zq_flow_syncStartFlag)) {
        // The flag is cleared before the start, so one request starts one flow, and a request made
        // while zq_flow_start runs is kept for the next update.
        SetGlobal(kslVar_g_zq_flow_syncStartFlag, 0);
        zq_flow_start(self, other);
    }
}

void zq_event_room_start(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_event_room_start");
    if (IsGlobal(kslVar_g_zq_flow_is_active)) zq_flow_reset(self, other);
    double speed = GlobalReal(kslVar_g_zq_framerate);
    if (!IsGlobal(kslVar_g_zq_has_steam) && Int(GlobalReal(kslVar_g_zq_flow_is_active)) > 0) {
        speed *= GlobalReal(kslVar_g_zq_frequency);
    }
    Set(self, kslVar_room_speed, speed);
}

void zq_event_game_end(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_event_game_end");
    zq_reset(self, other);
    zq_steam_cleanup(self, other);
}

ZqSocketEvent zq_socket_event(CInstance* self, CInstance* other, const Value& map) {
    ZqSocketEvent event;
    const double type = Field(self, other, map, "type").Real();
    for (const NetworkType& t : kNetworkTypes) {
        if (!Eq(type, t.type)) continue;
        event.kind = t.kind;
        event.socket = Field(self, other, map, t.socketKey);
        if (t.type == kData) {
            event.buffer = Field(self, other, map, "buffer");
            event.size = Field(self, other, map, "size").Real();
        } else if (t.type == kConnectResult) {
            // A connect result has no data to measure, so size carries the outcome as 1 or 0 and
            // buffer stays undefined.
            event.size = Field(self, other, map, "succeeded").True() ? 1 : 0;
        }
    }
    return event;
}

void zq_event_network(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_event_network");
    if (IsGlobal(kslVar_g_zq_has_steam)) return;
    const Value map = Get(self, kslVar_async_load);
    const ZqSocketEvent event = zq_socket_event(self, other, map);
    if (event.kind < 0) return;
    zq_net_handle(self, other, event.kind, Field(self, other, map, "ip"), Field(self, other, map, "port"), event.socket,
                  event.buffer, event.size);
}

void zq_event_steam(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_event_steam");
    zq_steam_SteamImpl_asyncEvent(self, other, Get(self, kslVar_async_load));
}

}  // namespace ksl

KSL_SCRIPT(zq_event_create)
KSL_SCRIPT(zq_event_update)
KSL_SCRIPT(zq_event_room_start)
KSL_SCRIPT(zq_event_game_end)
KSL_SCRIPT(zq_event_network)
KSL_SCRIPT(zq_event_steam)
