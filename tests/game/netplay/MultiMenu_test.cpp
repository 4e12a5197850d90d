// The multiplayer menu object: which page it shows (an error over the
// matchmaking status over a lobby over the public list over its own page),
// the matchmaking's decision when a list arrives, the refresh timers, and
// errors kept back while matchmaking, which waits for the hub's first list.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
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
#include "Hub.h"
#include "platform/Socket.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/PublicGames.h"
#include "zq/transport/net/NetworkCore.h"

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

// ---- The hub that stops answering, and greetings made again ------------------------------------

// The matchmaking hub in the test's process over a socket of its own, with
// a short status interval; it serves while pumped and is killed at once.
struct LiveHub {
    LiveHub() {
        options.port = 0;
        options.statusInterval = 0.5;
        fd = Socket_Create(true);
        Socket_BindAddress(fd, zqtest::Loopback(), 0);
        Socket_SetNonBlocking(fd, true);
        port = Socket_LocalPort(fd);
        hub = std::make_unique<zqhub::Hub>(
            options, [this](uint32_t to, int toPort, const uint8_t* d, size_t n) { Socket_SendTo(fd, to, toPort, d, n); }, 83);
    }
    ~LiveHub() { Kill(); }
    void Pump() {
        if (!hub) return;
        uint8_t d[65536];
        uint32_t from = 0;
        int fromPort = 0;
        bool wouldBlock = false;
        long n;
        while ((n = Socket_RecvFrom(fd, d, sizeof d, &from, &fromPort, &wouldBlock)) >= 0)
            hub->Datagram(from, fromPort, d, size_t(n), zqtest::SteadyMs());
        hub->Tick(zqtest::SteadyMs());
    }
    void Kill() {
        hub.reset();
        if (fd >= 0) Socket_Close(fd);
        fd = -1;
    }
    zqhub::HubOptions options;
    int fd = -1, port = 0;
    std::unique_ptr<zqhub::Hub> hub;
};

// The library's clock moved on, as by so much waiting.
void AdvanceLibraryClock(double ms) { SetGlobal(kslVar_g_zq_timeOffset, GlobalReal(kslVar_g_zq_timeOffset) - ms); }

void AtHub(int port) {
    SetGlobal(kslVar_g_zq_hub_url, "127.0.0.1");
    SetGlobal(kslVar_g_zq_hub_port, port);
}

// Frames of the menu as the game runs them (the library's network work,
// then the page), with the test's peers served in between, until `done`
// holds or `ms` of real time pass: whether it held.
bool FramesUntil(CInstance* host, const std::function<void()>& serve, const std::function<bool()>& done, int ms = 20000) {
    const int64_t end = zqtest::SteadyMs() + ms;
    while (!done()) {
        if (zqtest::SteadyMs() > end) return false;
        zq_net_update(host, host);
        serve();
        Draw(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string MenuError(CInstance* host) { return Get(host, kslVar_menu_error).IsString() ? Get(host, kslVar_menu_error).Text() : ""; }

// A hub that dies under a searching game (matchmaking hosted its public
// game and waits) or under a refresh of the public list ("Refreshing...")
// is lost once it has been silent for three of its status intervals:
// matchmaking stops, the lobby and the hub connection close, and the
// error page says so with "Return to menu".
TEST(MultiMenu, AHubThatStopsAnsweringIsLost) {
    for (const bool searching : {true, false}) {
        SCOPED_TRACE(searching ? "searching" : "refreshing");
        InMenu([&](CInstance* host) {
            LiveHub live;
            AtHub(live.port);
            Set(host, kslVar_menu_func, scr::mdef_main);
            menu_call(host, host, searching ? 0 : 1, 1);   // "Matchmaker" or "Game list"
            auto serve = [&] { live.Pump(); };
            ASSERT_TRUE(FramesUntil(host, serve, [&] {
                const bool ready = searching ? zq_lobby_get_is_active(host, host) && Is(host, kslVar_mtmk_active)
                                             : Eq(Real(host, kslVar_menu_func), scr::mdef_hub);
                return ready && zq_hub_status_interval() < 1000;   // two statuses came
            }));
            live.Kill();
            if (!searching) {
                menu_call(host, host, 1, 1);   // "Refresh", below the caption of no games
                ASSERT_TRUE(zq_hub_is_loading_entries(host, host));
                Draw(host);
                EXPECT_EQ(std::string(menu_call(host, host, 1, 0).Text()), "Refreshing...");
            }
            const int64_t killed = zqtest::SteadyMs();
            ASSERT_TRUE(FramesUntil(host, [] {}, [&] { return Eq(Real(host, kslVar_menu_func), scr::mdef_error); }));
            EXPECT_GE(zqtest::SteadyMs() - killed, 1000) << "not before three intervals of silence";
            EXPECT_EQ(MenuError(host), "The matchmaking hub does not answer.");
            EXPECT_EQ(std::string(menu_call(host, host, 1, 0).Text()), "Return to menu");
            EXPECT_FALSE(Is(host, kslVar_mtmk_active));
            EXPECT_FALSE(zq_lobby_get_is_active(host, host));
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_hub_is_active));
            zq_reset(host, host);
        });
    }
}

// While matchmaking, a greeting that the hub refused ("server_full") or
// never answered (the join's time-out) is not shown: the refresh timer
// greets the hub again, from a fresh socket. The hub that never answers
// any is lost three status intervals after matchmaking began; one that
// refuses is heard, and lost only as long after its last refusal.
TEST(MultiMenu, MatchmakingGreetsTheHubAgainAfterARefusalOrATimeOut) {
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        InMenu([&](CInstance* host) {
            zqtest::FakePeer hub;
            AtHub(hub.port);
            Set(host, kslVar_menu_func, scr::mdef_main);
            menu_call(host, host, 0, 1);   // "Matchmaker"
            auto serve = [&] { hub.Pump(); };
            ASSERT_TRUE(FramesUntil(host, serve, [&] { return hub.Got(240); }));
            // The refusal comes late in the join's wait, the time-out just after it.
            AdvanceLibraryClock(refused ? 6500 : 7500);
            if (refused) hub.Send(zqtest::Msg(229).u8(234));
            ASSERT_TRUE(FramesUntil(host, serve, [&] { return !zq_get_is_connecting(host, host); }));
            EXPECT_EQ(MenuError(host), "") << "not shown while matchmaking";
            EXPECT_TRUE(Is(host, kslVar_mtmk_active));
            const int first = hub.link->port;
            hub.link.reset();
            hub.messages.clear();
            ASSERT_TRUE(FramesUntil(host, serve, [&] { return hub.Got(240); })) << "greeted again";
            EXPECT_NE(hub.link->port, first);
            EXPECT_TRUE(zq_get_is_connecting(host, host));
            EXPECT_EQ(Real(host, kslVar_menu_func), scr::mdef_mtmk);
            // 33 s since matchmaking began, 26.5 s since the refusal.
            AdvanceLibraryClock(26000);
            Draw(host);
            EXPECT_EQ(Real(host, kslVar_menu_func), refused ? scr::mdef_mtmk : scr::mdef_error);
            AdvanceLibraryClock(5000);
            ASSERT_TRUE(FramesUntil(host, [] {}, [&] { return Eq(Real(host, kslVar_menu_func), scr::mdef_error); }));
            EXPECT_EQ(MenuError(host), "The matchmaking hub does not answer.");
            EXPECT_FALSE(Is(host, kslVar_mtmk_active));
            zq_reset(host, host);
        });
    }
}

}  // namespace multi_menu_test
