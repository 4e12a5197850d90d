// The multiplayer menu object: which page it shows (an error over the
// matchmaking status over a lobby over the public list over its own page),
// the matchmaking's decision when a list arrives, the refresh timers, and
// errors kept back while matchmaking, which waits for the hub's first list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Object/Event.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "menus/MenuEngine.h"
#include "netplay/LobbyHandlersAndChatCommands.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/PeerFixture.h"
#include "zq/transport/hub/HubEntries.h"
#include "support/BuildPaths.h"

namespace multi_menu_test {

using namespace gametest;
using namespace ksl;

void Draw(CInstance* host) { Event_Perform(host, host, EVENT_DRAW, 0); }

void InMenu(const std::function<void(CInstance* host)>& body) {
    InGame("rMultiMenu", [&](CInstance*) {
        CInstance* host = First(obj::MultiMenu);
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(InstanceCount(obj::MultiMenu), 1);
        EXPECT_EQ(Real(host, kslVar_x), 128);
        EXPECT_EQ(Real(host, kslVar_y), 128);
        body(host);
        SetGlobal(kslVar_g_zq_lobby_isActive, 0);
        SetGlobal(kslVar_g_zq_hub_is_active, 0);
        SetGlobal(kslVar_g_zq_hub_refreshingEntries, 0);
        zq_hub_entries().clear();
    });
}

TEST(MultiMenu, PageChoice) {
    struct Case {
        const char* error;
        bool matchmaking, lobby, hub;
        int32_t page;
    } const cases[] = {
        {"Lobby is full", true, true, true, scr::mdef_error},
        {"", true, true, true, scr::mdef_mtmk},
        {"", false, true, true, scr::mdef_lobby},
        {"", false, false, true, scr::mdef_hub},
        {"", false, false, false, scr::mdef_main},
    };
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            Set(host, kslVar_menu_error, Value(c.error));
            Set(host, kslVar_mtmk_active, c.matchmaking ? 1 : 0);
            SetGlobal(kslVar_g_zq_lobby_isActive, c.lobby ? 1 : 0);
            SetGlobal(kslVar_g_zq_hub_is_active, c.hub ? 1 : 0);
            Set(host, kslVar_hub_refresh, 10);
            Draw(host);
            EXPECT_EQ(Real(host, kslVar_menu_func), c.page) << c.error << c.matchmaking << c.lobby << c.hub;
            // The timers run only on their own pages.
            const bool counted = c.page == scr::mdef_mtmk || c.page == scr::mdef_hub;
            EXPECT_EQ(Real(host, kslVar_hub_refresh) < 10, counted);
        });
    }
}

TEST(MultiMenu, MatchmakingJoinsHostsOrWaitsWhenAListArrives) {
    struct Case {
        const char* what;
        int entries;
        bool lobby;
        bool joins, hosts;
    } const cases[] = {
        {"no entries and no lobby hosts", 0, false, false, true},
        {"one entry joins it", 1, false, true, false},
        {"an open lobby waits", 0, true, false, false},
    };
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            BuiltinSpy spy({"random"});
            spy.Install();
            for (int i = 0; i < c.entries; ++i) {
                ZqHubEntry e;
                e.title = "a game";
                e.slotsTaken = 1;
                e.slotsTotal = 2;
                zq_hub_entries().push_back(e);
            }
            SetGlobal(kslVar_g_zq_lobby_isActive, c.lobby ? 1 : 0);
            Set(host, kslVar_mtmk_active, 1);
            Set(host, kslVar_mtmk_loading, 1);
            SetGlobal(kslVar_g_zq_hub_refreshingEntries, 0);  // the list has just come
            Draw(host);
            EXPECT_EQ(spy.Count("random"), c.joins ? 1 : 0) << c.what;
            EXPECT_EQ(IsGlobal(kslVar_g_zq_lobby_isActive), c.hosts || c.lobby) << c.what;
            EXPECT_EQ(Real(host, kslVar_mtmk_loading), 0);
        });
    }
}

// Without Steam the hub answers the join a while later (a relay, a busy
// machine): until its list came, matchmaking neither hosts nor joins.
TEST(MultiMenu, MatchmakingWaitsForTheHubsFirstList) {
    InMenu([](CInstance* host) {
        zqtest::FakePeer hub;   // hears the join, answers nothing yet
        SetGlobal(kslVar_g_zq_hub_url, "127.0.0.1");
        SetGlobal(kslVar_g_zq_hub_port, hub.port);
        Set(host, kslVar_menu_func, scr::mdef_main);
        menu_call(host, host, 0, 1);   // "Matchmaker"
        ASSERT_TRUE(zqtest::PumpUntil(host, {&hub}, [&] { return hub.Got(240); }));
        for (int frame = 0; frame < 5; ++frame) Draw(host);
        EXPECT_FALSE(IsGlobal(kslVar_g_zq_lobby_isActive)) << "hosted before the hub's list";
        EXPECT_EQ(Real(host, kslVar_mtmk_loading), 1);
        zq_reset(host, host);
    });
}

TEST(MultiMenu, RefreshEvery300StepsWhileMatchmakingAnd900OnTheList) {
    struct Case {
        bool matchmaking;
        int steps;
    } const cases[] = {{true, 300}, {false, 900}};
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            Set(host, kslVar_mtmk_active, c.matchmaking ? 1 : 0);
            Set(host, kslVar_hub_refresh, c.matchmaking ? 5 : 15);
            SetGlobal(kslVar_g_zq_hub_is_active, 1);
            int refreshedAt = -1;
            for (int step = 1; step <= c.steps + 5 && refreshedAt < 0; ++step) {
                SetGlobal(kslVar_g_zq_hub_refreshingEntries, 0);
                Set(host, kslVar_mtmk_loading, 0);
                Draw(host);
                if (IsGlobal(kslVar_g_zq_hub_refreshingEntries)) refreshedAt = step;
            }
            EXPECT_EQ(refreshedAt, c.steps);
        });
    }
}

TEST(MultiMenu, AnErrorDuringMatchmakingIsNotShown) {
    InMenu([](CInstance* host) {
        Set(host, kslVar_mtmk_active, 1);
        zq_handle_lobby_error(host, host, Value("Connection failed"), Value(), Value());
        EXPECT_EQ(std::string(Get(host, kslVar_menu_error).Text()), "");
        Draw(host);
        EXPECT_EQ(Real(host, kslVar_menu_func), scr::mdef_mtmk);
        Set(host, kslVar_mtmk_active, 0);
        zq_handle_lobby_error(host, host, Value("Connection failed"), Value(), Value());
        Draw(host);
        EXPECT_EQ(Real(host, kslVar_menu_func), scr::mdef_error);
    });
}

// The multiplayer menu's state after a step.
struct MenuSeen {
    int room = -1;
    bool matchmaking = false, lobby = false;
    double items = 0;
};

MenuSeen SeeMenu() {
    MenuSeen seen;
    seen.room = Int(Real(System(), kslVar_room));
    seen.lobby = IsGlobal(kslVar_g_zq_lobby_isActive);
    if (CInstance* host = First(obj::MultiMenu)) {
        seen.matchmaking = Is(host, kslVar_mtmk_active);
        seen.items = Real(host, kslVar_menu_items);
    }
    return seen;
}

// From the title (the steps of title-online-versus.json) to "Matchmaker",
// with a hub of the test's own that welcomes the game and lists nothing:
// matchmaking hosts a public game and shows "Searching for players". Back
// held for 2 or for 10 steps stops it and lands on the multiplayer menu's
// main page, however long it is held.
TEST(MultiMenu, BackHeldOnTheSearchingPageGoesBackOnePage) {
    for (int held : {2, 10}) {
        SCOPED_TRACE(held);
        sim::Scenario scenario = sim::Scenario_Load(FixturesDir() + "/sim/title-online-versus.json");
        const sim::Scenario more = sim::Scenario_Parse(
            "more", "{\"frames\": 1, \"input\": [{\"step\": 110, \"player1\": [0,0,0,0,1,0,0,0]}, {\"step\": 111}, "
                    "{\"step\": 200, \"player1\": [0,0,0,0,0,0,1,0]}, {\"step\": " + std::to_string(200 + held) + "}]}");
        scenario.input.insert(scenario.input.end(), more.input.begin(), more.input.end());
        scenario.expect.clear();
        scenario.frames = 260;
        zqtest::FakePeer hub;
        bool welcomed = false, listed = false;
        std::vector<MenuSeen> seen;
        gametest::Run run = RunGame(
            scenario,
            [&] {
                SetGlobal(kslVar_g_zq_hub_url, "127.0.0.1");
                SetGlobal(kslVar_g_zq_hub_port, hub.port);
            },
            [&](const sim::SimStep&) {
                hub.Pump();
                if (!welcomed && hub.Got(240)) hub.Send(zqtest::Msg(180).s32(77)), welcomed = true;
                if (!listed && hub.Got(185)) hub.Send(zqtest::Msg(186)), listed = true;
                seen.push_back(SeeMenu());
            });
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_EQ(seen.size(), 260u);
        EXPECT_TRUE(seen[199].matchmaking && seen[199].lobby) << "hosted while searching";
        for (size_t step = 201; step < seen.size(); ++step) {
            EXPECT_EQ(seen[step].room, rm::rMultiMenu) << step;
            EXPECT_FALSE(seen[step].matchmaking) << step;
            EXPECT_FALSE(seen[step].lobby) << step;
            EXPECT_EQ(seen[step].items, 4) << step << ": the main page's four items";
        }
    }
}

}  // namespace multi_menu_test
