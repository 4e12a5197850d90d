// The online pages against library state set by hand: the public game
// list (full games hidden, its caption, the refresh countdown), the lobby's
// ready item in its states, its opponent row (the host's drop, the
// invitation), its level choice and its variants locked by readiness, the
// delay warning, the error notice and the matchmaking status.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Extension/Extension_Provider.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "menus/MenuDefinitions.h"
#include "menus/MenuEngine.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"
#include "zq/transport/hub/HubEntries.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "platform/ExternalLibrary.h"
#include "platform/SteamWrapper.h"

namespace menu_definitions_test {

using namespace gametest;
using namespace ksl;

// The Steam extension of this program's games is the real wrapper, but for
// its invitation dialog, which is counted.
int g_invites = 0;
// The comma expression counts the call and then yields 0 as the result. It returns a double
// because that is the form in which the extension's functions are called.
double NoteInvite() { return ++g_invites, 0; }
// One name is answered here and the rest are passed on, so the other Steam functions behave as
// they do in the game. The names are compared as strings, since comparing the pointers would only
// compare addresses.
void* FindExport(const char* name) {
    if (std::string(name) == "steam_lobby_activate_invite_overlay") return ExternalLibrary_Entry<&NoteInvite>();
    return SteamWrapper_Find(name);
}
// Registered by address, so it must live as long as the program. The initialiser below runs the
// registration before main, and the comma expression gives it a value to store.
const ExtensionProvider kCountingWrapper = {"Steamworks.ksl.dll", FindExport};
// Before any game of this program starts.
const bool kCountingWrapperRegistered = (ExtensionProvider_Register(&kCountingWrapper), true);

// `kind` is the menu_type an item leaves behind. In the cases here it is 0 for a button, 1 for a
// setting that is stepped, -1 for an inactive item and -2 for plain text.
struct Item {
    double kind;
    std::string label;
    // Lets a whole page be compared with one EXPECT_EQ, number and order of the items included.
    bool operator==(const Item& o) const { return kind == o.kind && label == o.label; }
};
// GoogleTest finds this through argument-dependent lookup in the namespace of Item; without it a
// failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Item& i) { return out << "{" << i.kind << ", \"" << i.label << "\"}"; }

// Every item of a page as the engine asks for it, with `selected` selected.
std::vector<Item> Page(CInstance* host, int32_t definition, double selected = -1) {
    Set(host, kslVar_menu_func, definition);
    // Item -1 with action 0 asks for the number of items. With action 1 the same item means back,
    // as the error and matchmaking pages use it.
    const double count = menu_call(host, host, -1, 0).Real();
    std::vector<Item> items;
    for (double i = 0; i < count; ++i) {
        // Set back before each item, so that one which leaves the type alone reads as a button and
        // doesn't inherit the kind of the item before it.
        Set(host, kslVar_menu_type, 0);
        Set(host, kslVar_menu_selected, i == selected ? 1 : 0);
        const Value label = menu_call(host, host, i, 0);
        // The type is read after the call, because the definition sets it while it makes the
        // label.
        items.push_back({Real(host, kslVar_menu_type), label.Text()});
    }
    return items;
}

// Acts on item i of the page with the action.
void Act(CInstance* host, int32_t definition, double item, double action) {
    // The action is the step to take: 1 and -1 move a setting forwards or back, and 1 presses a
    // button. menu_func must be set first, as the engine finds the page through it.
    Set(host, kslVar_menu_func, definition);
    menu_call(host, host, item, action);
}

void InMenu(const std::function<void(CInstance* host)>& body) {
    InGame("rMultiMenu", [&](CInstance*) {
        CInstance* host = First(obj::MultiMenu);
        // A fatal assertion returns from the lambda alone, so `body` is skipped without a host but
        // the calling test goes on with its next case.
        ASSERT_NE(host, nullptr);
        body(host);
    });
}

struct Game {
    const char* title;
    double taken, total;
};

TEST(MenuPages, PublicListHidesFullGamesAndCountsDownItsRefresh) {
    // The caption counts the full game, which the list leaves out: three games, two rows. The
    // countdown appears from 5 downwards and is rounded up, so 4.2 still reads 5 while 5.5 offers
    // the Refresh button; a running request replaces both.
    struct Case {
        std::vector<Game> games;
        double refresh;
        bool loading;
        std::vector<Item> items;
    } const cases[] = {
        {{{"Ann's game", 1, 2}, {"Full house", 2, 2}, {"B#b", 0, 2}},
         15,
         false,
         {{-2, "3 public games:"}, {0, "Ann's game"}, {0, "B#b"}, {0, "Refresh"}, {0, "Host public"}}},
        {{{"Solo", 1, 2}}, 5.5, false, {{-2, "1 public game:"}, {0, "Solo"}, {0, "Refresh"}, {0, "Host public"}}},
        {{}, 5.0, false, {{-2, "0 public games:"}, {0, "Refreshing in 5"}, {0, "Host public"}}},
        {{}, 4.2, false, {{-2, "0 public games:"}, {0, "Refreshing in 5"}, {0, "Host public"}}},
        {{}, 0.3, true, {{-2, "0 public games:"}, {0, "Refreshing..."}, {0, "Host public"}}},
    };
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            // This is the library's own list, not a copy. It is emptied before the games are added
            // and again after the comparison, so that a case doesn't see the entries of another.
            std::vector<ZqHubEntry>& entries = zq_hub_entries();
            entries.clear();
            for (const Game& g : c.games) {
                ZqHubEntry e;
                e.title = g.title;
                e.slotsTaken = g.taken;
                e.slotsTotal = g.total;
                entries.push_back(e);
            }
            Set(host, kslVar_hub_refresh, c.refresh);
            SetGlobal(kslVar_g_zq_hub_refreshingEntries, c.loading ? 1 : 0);
            std::vector<Item> items = Page(host, scr::mdef_hub);
            // "#" is drawn as itself: the label carries it escaped.
            for (Item& i : items) {
                // Each round removes the one backslash it found, so the search ends when none is
                // left before a "#": "B\#b" becomes "B#b".
                for (size_t at; (at = i.label.find("\\#")) != std::string::npos;) i.label.erase(at, 1);
            }
            EXPECT_EQ(items, c.items);
            entries.clear();
        });
    }
}

TEST(MenuPages, LevelChoiceRunsCastleWildsMinesCloudsAndWraps) {
    // The numbers are not in the order of play: 20, 23, 21, 22 and back to 20. A step of -1 from
    // 20 therefore lands on 22 and from 23 on 20.
    struct Case {
        double from, step, to;
    } const cases[] = {{20, 1, 23}, {23, 1, 21}, {21, 1, 22}, {22, 1, 20}, {20, -1, 22}, {23, -1, 20}};
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            SetOf(obj::System, kslVar_level, c.from);
            EXPECT_EQ(Page(host, scr::mdef_lobby)[1].label, std::string("Level: ") + (c.from == 20 ? "Castle" : c.from == 21 ? "Mines" : c.from == 22 ? "Clouds" : "Wilds"));
            Act(host, scr::mdef_lobby, 1, c.step);  // offline: ready, then the level
            EXPECT_EQ(SystemVar(kslVar_level), c.to) << c.from << " stepped " << c.step;
        });
    }
}

TEST(MenuPages, ReadinessLocksTheVariantsAndADoubleStepTogglesOnce) {
    InMenu([](CInstance* host) {
        SetOf(obj::System, kslVar_trails, 0);
        // Switches start from 0 here because a toggle made once for each unit of the step would
        // end at 0 again and look like no change.
        Act(host, scr::mdef_lobby, 2, 2);
        EXPECT_EQ(SystemVar(kslVar_trails), 1) << "+2 toggles once";
        EXPECT_EQ(Page(host, scr::mdef_lobby)[2], (Item{1, "Trails: on"}));
        for (int slot : {0, 1}) {
            // Both flags are cleared first, so exactly one side is ready in each round and each is
            // shown to lock the items by itself.
            SetOf(obj::System, kslVar_isReady, 0, At(0));
            SetOf(obj::System, kslVar_isReady, 0, At(1));
            SetOf(obj::System, kslVar_isReady, 1, At(slot));
            std::vector<Item> items = Page(host, scr::mdef_lobby);
            ASSERT_EQ(items.size(), 10u) << "ready, level and eight variants offline";
            // Starts at 1, because item 0 is the ready item itself, which is not among the locked
            // ones.
            for (size_t i = 1; i < items.size(); ++i) EXPECT_EQ(items[i].kind, -1) << items[i].label << " with slot " << slot << " ready";
        }
    });
}

// An online lobby of two slots: the local "Rook" in slot 0 and, when
// `opponent`, "Wren" (uid 2, on a link of its own) in slot 1; this side
// hosts when `server`.
void OnlineLobby(CInstance* host, bool opponent, bool server) {
    // Going through 0 drops the players left in the slots, so the two slots start empty.
    zq_player_set_count(host, host, 0);
    zq_player_set_count(host, host, 2);
    zq_wset(zqtest::Put(host, 0, zqtest::LocalUid()), kPlayerAlias, "Rook");
    if (opponent) zq_wset(zqtest::Put(host, 1, 2), kPlayerAlias, "Wren");
    Value link = zq_net_netlink_create(host, host, Value(), "127.0.0.1", 1);
    // The uid 2 is what ties the link to Wren in slot 1. The link is made without an opponent too,
    // so the cases differ in the slot and not in the connection.
    zq_link_core(link)->uid = 2;
    zq_link_add(host, host, link);
    SetGlobal(kslVar_g_zq_net_is_online, 1);
    SetGlobal(kslVar_g_zq_net_is_server, server ? 1 : 0);
}

// The flags and the link list belong to the library and not to the page, so they are put back by
// hand. The players in the slots and their ready flags are left as they are.
void LeaveOnlineLobby() {
    SetGlobal(kslVar_g_zq_net_is_online, 0);
    SetGlobal(kslVar_g_zq_net_is_server, 0);
    Builtin("ds_list_clear", Global(kslVar_g_zq_link_list));
}

// The ready item tells, when selected, whether the opponent is there and
// who is ready, in the ready or not-ready colour once an opponent is there;
// unselected it reads "Ready", and offline "Start".
TEST(MenuPages, TheReadyItemInItsStates) {
    constexpr double kReady = 4259712, kNotReady = 4210943;
    // The colour follows the local side alone: it is the ready one as soon as this player is
    // ready, whatever the opponent does. Without an opponent no colour is set.
    struct Case {
        bool opponent, localReady, otherReady;
        const char* label;
        double colour;   // -1: none set
    } const cases[] = {
        {false, false, false, "Waiting for player.", -1},
        {true, false, false, "You are not ready", kNotReady},
        {true, false, true, "You are not ready", kNotReady},
        {true, true, false, "Opponent is not ready", kReady},
        {true, true, true, "Starting...", kReady},
    };
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            OnlineLobby(host, c.opponent, true);
            SetOf(obj::System, kslVar_isReady, c.localReady ? 1 : 0, At(0));
            SetOf(obj::System, kslVar_isReady, c.otherReady ? 1 : 0, At(1));
            BuiltinSpy spy({"draw_set_colour"});
            spy.Install();
            Set(host, kslVar_menu_func, scr::mdef_lobby);
            Set(host, kslVar_menu_selected, 1);
            // Asked for directly and not through Page, so that the spy hears the colour of this
            // one item. It is removed before the Page calls below, which draw further items.
            const std::string label = menu_call(host, host, 0, 0).Text();
            spy.Remove();
            EXPECT_EQ(label, c.label);
            EXPECT_EQ(spy.calls, c.colour < 0 ? std::vector<std::string>{}
                                              : std::vector<std::string>{"draw_set_colour " + std::to_string(int(c.colour))})
                << c.label;
            EXPECT_EQ(Page(host, scr::mdef_lobby)[0].label, "Ready") << "unselected";
            LeaveOnlineLobby();
            EXPECT_EQ(Page(host, scr::mdef_lobby, 0)[0].label, "Start") << "offline";
        });
    }
}

// The opponent row: a button the host uses to drop the opponent, inactive
// for a client; without an opponent a button for everyone that reads
// "Invite player?" when selected and opens the Steam invitation.
TEST(MenuPages, TheOpponentRowDropsOrInvites) {
    // `selectedLabel` is only a beginning, because the opponent's row goes on after the name with
    // text that depends on the connection.
    struct Case {
        bool opponent, server;
        double kind;
        const char* selectedLabel;   // the start of it
        bool drops, invites;
    } const cases[] = {
        {true, true, 0, "Wren: ", true, false},
        {true, false, -1, "Wren: ", false, false},
        {false, true, 0, "Invite player?", false, true},
        {false, false, 0, "Invite player?", false, true},
    };
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            OnlineLobby(host, c.opponent, c.server);
            const std::vector<Item> items = Page(host, scr::mdef_lobby, 1);
            ASSERT_GT(items.size(), 1u);
            EXPECT_EQ(items[1].kind, c.kind) << c.server;
            EXPECT_EQ(items[1].label.rfind(c.selectedLabel, 0), 0u) << items[1].label;
            if (!c.opponent) EXPECT_EQ(Page(host, scr::mdef_lobby)[1].label, "Waiting for player.") << "unselected";
            g_invites = 0;
            // Inactive rows are left alone, as a client can't press them; acting on one here would
            // test something the menu doesn't offer.
            if (items[1].kind == 0) Act(host, scr::mdef_lobby, 1, 1);
            // -1 means that no remote player is left. This holds after a drop and also where there
            // was no opponent from the start, hence the two conditions.
            EXPECT_EQ(zq_player_find_remote(host, host) == -1, c.drops || !c.opponent) << "dropped";
            EXPECT_EQ(g_invites, c.invites ? 1 : 0);
            LeaveOnlineLobby();
        });
    }
}

TEST(MenuPages, DelayWarningWhenTheOpponentsRoundTripExceedsIt) {
    // The delay counts steps of a sixtieth of a second: 3 are 50 ms and 6 are 100 ms. A round trip
    // of 60 exceeds the first but not the second, and one of exactly 50 gives no warning.
    struct Case {
        double delay, mtt;
        const char* label;
    } const cases[] = {{3, 60, "Delay: 50ms (not enough!)"}, {3, 50, "Delay: 50ms"}, {6, 60, "Delay: 100ms"}};
    for (const Case& c : cases) {
        InMenu([&](CInstance* host) {
            zq_player_set_count(host, host, 0);
            zq_player_set_count(host, host, 2);
            zq_wset(zqtest::Put(host, 0, zqtest::LocalUid()), kPlayerAlias, "Rook");
            zq_wset(zqtest::Put(host, 1, 2), kPlayerAlias, "Wren");
            Value link = zq_net_netlink_create(host, host, Value(), "127.0.0.1", 1);
            zq_link_core(link)->uid = 2;
            // The page takes the round trip from the link with the opponent's uid, so both fields
            // must be set.
            zq_link_core(link)->remoteRtt = c.mtt;
            zq_link_add(host, host, link);
            SetGlobal(kslVar_g_zq_net_is_online, 1);
            SetGlobal(kslVar_g_zq_flow_delay, c.delay);
            std::vector<Item> items = Page(host, scr::mdef_lobby);
            ASSERT_GE(items.size(), 3u);
            EXPECT_EQ(items[1].label.rfind("Wren: ", 0), 0u) << items[1].label;
            // Online the opponent's row comes second and the delay third. Kind 1 shows that it can
            // be stepped.
            EXPECT_EQ(items[2], (Item{1, c.label}));
            SetGlobal(kslVar_g_zq_net_is_online, 0);
            Builtin("ds_list_clear", Global(kslVar_g_zq_link_list));
        });
    }
}

TEST(MenuPages, ErrorNoticeAndMatchmakingStatus) {
    InMenu([](CInstance* host) {
        Set(host, kslVar_menu_error, Value("Lobby is full"));
        EXPECT_EQ(Page(host, scr::mdef_error), (std::vector<Item>{{-2, "Lobby is full"}, {0, "Return to menu"}}));
        // Item -1 with a positive action is the way back; the page clears the notice so that it
        // isn't shown again.
        Act(host, scr::mdef_error, -1, 1);
        EXPECT_EQ(std::string(Get(host, kslVar_menu_error).Text()), "") << "back clears the error";

        zq_hub_entries().clear();
        Set(host, kslVar_mtmk_rhyme, Value("a line"));
        EXPECT_EQ(Page(host, scr::mdef_mtmk),
                  (std::vector<Item>{{-1, "Searching for players"}, {-2, ""}, {-2, "1 online"}, {-2, ""}, {-2, "a line"}}));
        // Only the flag is raised, no search is started, so the check below shows that back itself
        // lowers it.
        Set(host, kslVar_mtmk_active, 1);
        Act(host, scr::mdef_mtmk, -1, 1);
        EXPECT_EQ(Real(host, kslVar_mtmk_active), 0) << "back stops the matchmaking";

        EXPECT_EQ(Page(host, scr::mdef_main),
                  (std::vector<Item>{{0, "Matchmaker"}, {0, "Game list"}, {0, "Invite friend"}, {0, "Recent opponents"}}));
    });
}

}  // namespace menu_definitions_test
