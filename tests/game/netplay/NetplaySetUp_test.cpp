// The netplay library as the game sets it up (zq_setup): its name and
// version, its pacing, the lobby's slots, desync detection that reports
// without dropping, the handlers in their slots, and one button for each
// input constant with a name.
#include <gtest/gtest.h>

#include <string>

#include "game/GameRun.h"
#include "input/ButtonQueries.h"
#include "netplay/NetplaySetUpAndLocalInput.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/inputs/NamedInputs.h"

namespace {

using namespace ksl;

TEST(ZqSetup, TheGamesSettings) {
    gametest::InGame("", [](CInstance* self) {
        zq_setup(self, self);
        EXPECT_STREQ(Global(kslVar_g_zq_game_name).Text(), "Gorvath");
        const struct {
            const CompiledNameCell& global;
            double value;
        } numbers[] = {
            {kslVar_g_zq_game_version, 67},
            {kslVar_g_zq_framerate, 60},
            {kslVar_g_zq_frequency, 1},   // a flow frame each engine step: the synchronous update
            {kslVar_g_zq_flow_deactivationMode, 0},
            {kslVar_g_zq_lobby_slot_count_min, 1},
            {kslVar_g_zq_lobby_slot_count_max, 2},
            {kslVar_g_zq_lobby_slot_count_default, 2},
            {kslVar_g_zq_flow_detect_desyncs, 1},
            {kslVar_g_zq_flow_drop_on_desync, 0},
            {kslVar_g_zq_flow_timeout, 7000},
            {kslVar_g_zq_button_count, 9},
        };
        for (const auto& n : numbers) EXPECT_EQ(GlobalReal(n.global), n.value) << n.global.name;
        const struct {
            const CompiledNameCell& slot;
            int32_t script;
        } handlers[] = {
            {kslVar_g_zq_lobby_on_message, scr::zq_handle_lobby_message},
            {kslVar_g_zq_lobby_on_error, scr::zq_handle_lobby_error},
            {kslVar_g_zq_lobby_on_start, scr::zq_handle_lobby_start},
            {kslVar_g_zq_flow_on_start, scr::zq_handle_flow_start},
            {kslVar_g_zq_flow_on_frame, scr::zq_handle_flow_step},
            {kslVar_g_zq_flow_on_end, scr::zq_handle_flow_end},
            {kslVar_g_zq_flow_on_state_hash, scr::zq_handle_flow_hash},
            {kslVar_g_zq_flow_on_desync, scr::zq_handle_flow_desync},
            {kslVar_g_zq_player_on_departure, scr::zq_handle_player_departure},
        };
        for (const auto& h : handlers) EXPECT_EQ(GlobalReal(h.slot), h.script) << h.slot.name;
        // The buttons by the constants' names, each read through its id_ input.
        for (int constant = 0; constant <= 10; ++constant) {
            const std::string name = input_constant_to_string(constant);
            if (name.empty()) continue;
            SCOPED_TRACE(name);
            EXPECT_STREQ(zq_button_get_name(self, self, constant).Text(), name.c_str());
            EXPECT_EQ(std::string(zq_button_get_input(self, self, constant).Text()), "id_" + name);
        }
    });
}

}  // namespace
