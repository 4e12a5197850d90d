// The library's entry points as the zq object's events call them: the
// per-step update outside a flow and with a deferred start, the room speed
// at a room's start, and the networking event's types as the transport's
// kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameRun.h"
#include "support/ScriptSwap.h"
#include "zq/core/EngineEventEntryPoints.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"

namespace {

using namespace ksl;
using zqtest::Put;
using zqtest::ScriptSwap;

int g_starts = 0;
ScriptValue* CountStart(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    ++g_starts;
    return Return(result, 0);
}

TEST(ZqEntryPoints, UpdatesAndRoomSpeeds) {
    gametest::InGame("", [](CInstance* self) {
        SetGlobal(kslVar_g_zq_framerate, 60);
        SetGlobal(kslVar_g_zq_frequency, 5);
        SetGlobal(kslVar_g_zq_current_frame, 0);
        for (int i = 0; i < 60; ++i) zq_event_update(self, self);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_current_frame), 60);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_current_time), 1000);

        zq_event_room_start(self, self);
        EXPECT_EQ(Get(self, kslVar_room_speed).Real(), 60) << "without a flow";

        // A deferred start is taken at the end of the update that finds it:
        // the flow's first frame comes with the next update.
        ScriptSwap onStart(CountStart);
        SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
        SetGlobal(kslVar_g_zq_local_uid, 1);
        zq_player_set_count(self, self, 0);
        zq_player_set_count(self, self, 1);
        Put(self, 0, 1);
        SetGlobal(kslVar_g_zq_flow_delay, 0);
        SetGlobal(kslVar_g_zq_flow_syncStartFlag, 1);
        zq_event_update(self, self);
        EXPECT_EQ(g_starts, 1);
        EXPECT_TRUE(IsGlobal(kslVar_g_zq_flow_is_active));
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_syncStartFlag));
        EXPECT_EQ(GlobalReal(kslVar_g_zq_current_frame), 0);
        SetGlobal(kslVar_g_zq_frequency, 1);
        zq_event_update(self, self);
        EXPECT_EQ(GlobalReal(kslVar_g_zq_current_frame), 1);

        // A running flow multiplies the rate by the frequency.
        SetGlobal(kslVar_g_zq_frequency, 5);
        zq_event_room_start(self, self);
        EXPECT_EQ(Get(self, kslVar_room_speed).Real(), 300);
        zq_flow_closeInner(self, self);
    });
}

TEST(ZqEntryPoints, NetworkingEventsByType) {
    gametest::InGame("", [](CInstance* self) {
        struct Case {
            double type;
            bool succeeded;
            double kind, socket, size;
        } const cases[] = {
            {3, false, 1, 11, 5},   // data: the socket is the map's "id"
            {2, false, 4, 12, 0},   // disconnect
            {1, false, 2, 12, 0},   // connect
            {4, true, 3, 12, 1},    // a connect's result
            {4, false, 3, 12, 0},
            {0, false, -1, 0, 0},   // not taken
            {5, false, -1, 0, 0},
        };
        const Value map = Call(kslFunc_ds_map_create, self, self);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            Call(kslFunc_ds_map_clear, self, self, map);
            for (auto [key, value] : {std::pair<const char*, double>{"type", c.type}, {"id", 11}, {"socket", 12},
                                      {"size", 5}, {"succeeded", c.succeeded ? 1 : 0}, {"buffer", 3}}) {
                Call(kslFunc_ds_map_set, self, self, map, key, value);
            }
            const ZqSocketEvent event = zq_socket_event(self, self, map);
            EXPECT_EQ(event.kind, c.kind);
            EXPECT_EQ(event.size, c.size);
            if (c.kind >= 0) {
                EXPECT_EQ(event.socket.Real(), c.socket);
            }
            EXPECT_EQ(event.buffer.IsUndefined(), c.kind != 1);
        }
        Call(kslFunc_ds_map_destroy, self, self, map);
    });
}

}  // namespace
