// The zq object: the chat line (T opens it once, Escape and Enter close it,
// a non-empty line goes to the lobby or to the match, never without a
// player slot of this side's own), the overlay of the Draw GUI event
// ("Desync!", the hint, the log's fading and its top), the fallback of a
// lobby's start and the rooms that end a flow; and SteamNetworkingTest.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/BuiltinDoubles.h"
#include "game/BuiltinSpy.h"
#include "game/DrawRecord.h"
#include "game/GameRun.h"
#include "game/netplay/ChatLines.h"
#include "game/Level.h"
#include "modes/Flows.h"
#include "netplay/ChatLog.h"
#include "netplay/LobbyHandlersAndChatCommands.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "zq/core/InputStates.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"

void ksl_Object_zq_Draw_64(CInstance* self, CInstance* other);
void ksl_Object_SteamNetworkingTest_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kT = 84, kEscape = 27, kEnter = 13, kF5 = 116;

double Keyboard() { return GlobalReal(kslVar_g_zq_keyboard_is_enabled); }
std::string Typed() { return Get(System(), kslVar_keyboard_string).Text(); }
void Type(const std::string& text) { Set(System(), kslVar_keyboard_string, Value(text.c_str())); }

std::string RoomName() { return Builtin("room_get_name", Get(System(), kslVar_room)).Text(); }

// This side's player in slot 0.
void OwnSlot(CInstance* self) {
    zq_player_set_count(self, self, 0);
    zq_player_set_count(self, self, 1);
    zqtest::Put(self, 0, zqtest::LocalUid());
}

// Both players on this machine, in slots 0 and 1.
void BothPlayersHere(CInstance* self) {
    zq_player_set_count(self, self, 0);
    zq_player_set_count(self, self, 2);
    for (double slot : {0, 1}) zqtest::Put(self, slot, zqtest::LocalUid());
}

std::string Keys(int step, std::vector<int> keys) {
    std::string text = "{\"step\": " + std::to_string(step) + ", \"keys\": [";
    for (size_t i = 0; i < keys.size(); ++i) text += (i ? ", " : "") + std::to_string(keys[i]);
    return text + "]}";
}

// The chat line through the keys, step by step in the multiplayer menu's
// room (no lobby, no flow: a line goes to the lobby, whose handler shows it).
TEST(ZqChatLine, OpensOnceClosesAndSendsOnlyText) {
    struct Step {
        int step;
        std::vector<int> keys;
        double keyboardAfter;
        const char* typeAfter;  // what the player has typed by the step's end
    } const steps[] = {
        {0, {}, 1, nullptr},
        {1, {kT}, 0, nullptr},  // T opens the line in the step it goes down
        {2, {kT}, 0, nullptr},  // held, it opens nothing more and closes nothing
        {3, {kT}, 0, nullptr},
        {4, {}, 0, "hello"},
        {5, {kEscape, kEnter}, 0, nullptr},
        {6, {}, 1, nullptr},  // both released in one step: closed, and the line is sent
        {7, {kT}, 0, nullptr},
        {8, {}, 0, ""},
        {9, {kEnter}, 0, nullptr},
        {10, {}, 1, nullptr},  // Enter on an empty line: closed, nothing sent
        {11, {kT}, 0, nullptr},
        {12, {}, 0, nullptr},
        {13, {kEscape}, 0, nullptr},
        {14, {}, 1, nullptr},
    };
    std::string input;
    for (const Step& s : steps) input += (input.empty() ? "" : ", ") + Keys(s.step, s.keys);
    ConsoleLines console;
    const std::string long150(150, 'x');
    gametest::Run run = RunGame(
        "{\"room\": \"rMultiMenu\", \"frames\": 16, \"input\": [" + input + "]}", [] { OwnSlot(System()); },
        [&](const sim::SimStep& s) {
            if (s.step >= 15) return;
            const Step& at = steps[s.step];
            EXPECT_EQ(Keyboard(), at.keyboardAfter) << "step " << s.step;
            if (s.step == 1 || s.step == 7) EXPECT_EQ(Typed(), "") << "opening clears the line";
            if (s.step == 6) {
                EXPECT_EQ(Typed(), "");
                EXPECT_EQ(ChatLines(), std::vector<std::string>{"hello"});
                EXPECT_EQ(console.Count("chat achieved"), 1);
            }
            if (s.step == 10) {
                EXPECT_EQ(ChatLines(), std::vector<std::string>{"hello"});
                EXPECT_EQ(console.Count("chat achieved"), 1) << "an empty line earns nothing";
            }
            if (s.step == 11) Type(long150);
            if (s.step == 12) EXPECT_EQ(Typed(), long150.substr(0, 100));
            if (s.step == 14) EXPECT_EQ(Typed(), long150.substr(0, 100)) << "Escape keeps the text until the line opens again";
            if (at.typeAfter) Type(at.typeAfter);
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

// Without a slot of its own (the offline menus) the chat key is not read.
TEST(ZqChatLine, NoOwnSlotNoChat) {
    for (double keyboard : {1.0, 0.0}) {
        gametest::Run run = RunGame("{\"room\": \"rMultiMenu\", \"frames\": 4, \"input\": [" + Keys(1, {kT}) + ", " + Keys(2, {}) + "]}",
                          [&] {
                              ASSERT_LT(zq_player_find_local(System(), System()), 0);
                              SetGlobal(kslVar_g_zq_keyboard_is_enabled, keyboard);
                          },
                          [&](const sim::SimStep& s) { EXPECT_EQ(Keyboard(), keyboard) << "step " << s.step; });
        EXPECT_EQ(run.code, 0) << run.error;
    }
}

// During a flow the line goes to the match: the players see it when the
// flow's frames carry it, not at once as a lobby line.
TEST(ZqChatLine, DuringAFlowTheLineGoesToTheMatch) {
    bool seen = false;
    gametest::Run run = RunGame(
        "{\"startMatch\": true, \"frames\": 136, \"system\": {\"flow\": 4, \"level\": 20, \"time_limit\": 0}, \"input\": [" +
            Keys(121, {kT}) + ", " + Keys(122, {}) + ", " + Keys(123, {kEnter}) + ", " + Keys(124, {}) + "]}",
        {},
        [&](const sim::SimStep& s) {
            CInstance* self = System();
            if (s.step == 120) {
                BothPlayersHere(self);
                SetGlobal(kslVar_g_zq_flow_delay, 1);
                zq_flow_start(self, self);
            }
            if (s.step == 122) Type("gg");
            if (s.step == 124) {
                EXPECT_EQ(Keyboard(), 1);
                EXPECT_TRUE(ChatLines().empty()) << ChatLines().front();
            }
            if (s.step > 124) seen = seen || (!ChatLines().empty() && ChatLines().front() == "gg");
            if (s.step == 135) zq_flow_closeInner(self, self);
        });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(seen);
}

// ---- The overlay ----------------------------------------------------------------------------

struct Drawn {
    double x, y;
    std::string text;
    double alpha;
};

// The texts the overlay drew: each shadowed chat text once (its last,
// unshifted draw), with the alpha set before it; "Desync!" as drawn.
std::vector<Drawn> Overlay() {
    BuiltinSpy spy({"draw_text_ext", "draw_text", "draw_set_alpha"});
    spy.Install();
    CInstance* zq = First(obj::zq);
    ksl_Object_zq_Draw_64(zq, zq);
    spy.Remove();
    std::vector<Drawn> drawn;
    double alpha = 1;
    int shadows = 0;
    for (const std::string& call : spy.calls) {
        std::istringstream words(call);
        std::string name;
        words >> name;
        if (name == "draw_set_alpha") {
            words >> alpha;
            continue;
        }
        Drawn d{0, 0, "", alpha};
        words >> d.x >> d.y;
        std::string rest;
        std::getline(words, rest);
        rest = rest.substr(1);
        if (name == "draw_text_ext") {
            rest = rest.substr(0, rest.rfind(' '));
            rest = rest.substr(0, rest.rfind(' '));
            if (++shadows < 4) continue;
            shadows = 0;
        }
        d.text = rest;
        drawn.push_back(d);
    }
    return drawn;
}

double Height(const std::string& text) {
    Builtin("draw_set_font", fnt::fMenu);
    return Builtin("string_height_ext", Value(text.c_str()), 10, 124).Real();
}

// Log lines, oldest first, each expiring `expires` ms from now.
void Log(const std::vector<std::pair<std::string, double>>& lines) {
    CInstance* self = System();
    for (const auto& [text, expires] : lines) {
        addToChatLog(self, self, Value(text.c_str()), Value());
        Builtin("ds_list_replace", Of(obj::System, kslVar_chatTimes), 0, Get(self, kslVar_current_time).Real() + expires);
    }
}

std::vector<std::string> Texts(const std::vector<Drawn>& drawn) {
    std::vector<std::string> texts;
    for (const Drawn& d : drawn) texts.push_back(d.text);
    return texts;
}

TEST(ZqOverlay, TheHintAndTheLogInTheMenuAndTheLobby) {
    struct Case {
        const char* what;
        bool lobby, matchmaking, flow;
        bool hint;
    } const cases[] = {
        {"menu", false, false, false, false},
        {"lobby", true, false, false, true},
        {"lobby while matchmaking", true, true, false, false},
        {"lobby during a flow", true, false, true, false},
    };
    InGame("rMultiMenu", [&](CInstance* self) {
        Log({{"first", 10000}, {"second", 10000}});
        const Value menu = Builtin("instance_create", 0, 0, obj::MultiMenu);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SetGlobal(kslVar_g_zq_lobby_isActive, c.lobby ? 1 : 0);
            SetGlobal(kslVar_g_zq_flow_is_active, c.flow ? 1 : 0);
            SetOf(menu.Real(), kslVar_mtmk_active, c.matchmaking ? 1 : 0);
            const std::vector<Drawn> drawn = Overlay();
            double y = 196 - (Height("T") - 5);
            std::vector<std::string> texts;
            if (c.hint) texts.push_back("T to chat!");
            texts.push_back("second");
            texts.push_back("first");
            ASSERT_EQ(Texts(drawn), texts);
            size_t k = 0;
            if (c.hint) {
                EXPECT_EQ(drawn[0].y, y);
                EXPECT_NEAR(drawn[0].alpha, 160.0 / 255.0, 1e-6);
                k = 1;
            }
            for (const char* text : {"second", "first"}) {
                y -= Height(text) - 5;
                EXPECT_EQ(drawn[k].x, 4);
                EXPECT_EQ(drawn[k].y, y) << text;
                EXPECT_EQ(drawn[k].alpha, 1) << text;
                ++k;
            }
        }
        SetGlobal(kslVar_g_zq_flow_is_active, 0);
        SetGlobal(kslVar_g_zq_lobby_isActive, 0);
    });
    // Elsewhere, with neither a lobby nor a flow, nothing.
    InGame("rPlayground", [](CInstance*) {
        Log({{"first", 10000}});
        EXPECT_TRUE(Overlay().empty());
    });
}

// During a match with the line closed a line shows fully for 7 s and fades
// over its last 3; while typing, every line shows fully.
TEST(ZqOverlay, LinesFadeDuringAMatchUnlessTyping) {
    InGame("rMultiMenu", [](CInstance* self) {
        Log({{"gone", -100}, {"half", 1500}, {"new", 8500}});
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        std::vector<Drawn> drawn = Overlay();
        ASSERT_EQ(Texts(drawn), (std::vector<std::string>{"new", "half"}));
        EXPECT_EQ(drawn[0].alpha, 1);
        EXPECT_NEAR(drawn[1].alpha, 0.5, 0.02);

        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 0);
        Set(self, kslVar_keyboard_string, "a#b");
        drawn = Overlay();
        ASSERT_EQ(drawn.size(), 4u);
        // The typed line with its "#" shown as such, and a cursor that
        // blinks: on for the first 350 ms of every 700.
        EXPECT_TRUE(drawn[0].text == ">a\\#b_" || drawn[0].text == ">a\\#b") << drawn[0].text;
        EXPECT_EQ(drawn[0].y, 196 - (Height(drawn[0].text) - 5));
        EXPECT_EQ(Texts(drawn), (std::vector<std::string>{drawn[0].text, "new", "half", "gone"}));
        for (const Drawn& d : drawn) EXPECT_EQ(d.alpha, 1) << d.text;
        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 1);
        SetGlobal(kslVar_g_zq_flow_is_active, 0);
    });
    // The cursor's phase follows the clock.
    InGame("rMultiMenu", [](CInstance* self) {
        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 0);
        Set(self, kslVar_keyboard_string, "x");
        bool on = false, off = false;
        for (int tries = 0; tries < 400 && !(on && off); ++tries) {
            const double before = std::fmod(Get(self, kslVar_current_time).Real(), 700);
            const std::string line = Overlay()[0].text;
            const double after = std::fmod(Get(self, kslVar_current_time).Real(), 700);
            if (before < 350 && after < 350 && after >= before) {
                EXPECT_EQ(line, ">x_");
                on = true;
            } else if (before >= 350 && after >= before) {
                EXPECT_EQ(line, ">x");
                off = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
        EXPECT_TRUE(on && off);
        SetGlobal(kslVar_g_zq_keyboard_is_enabled, 1);
    });
}

// The log is drawn upwards until a line's top lies above y = 12; that
// line is still drawn.
TEST(ZqOverlay, TheLogStopsAboveTheTop) {
    InGame("rMultiMenu", [](CInstance*) {
        std::vector<std::pair<std::string, double>> lines;
        for (int i = 0; i < 16; ++i) lines.push_back({"line " + std::to_string(i) + " runs on over the width of the panel", 10000});
        Log(lines);
        const std::vector<Drawn> drawn = Overlay();
        std::vector<std::string> expected;
        double y = 196 - (Height("T") - 5);
        for (int i = 15; i >= 0; --i) {
            const std::string text = lines[i].first;
            y -= Height(text) - 5;
            expected.push_back(text);
            if (y < 12) break;
        }
        ASSERT_LT(expected.size(), 16u) << "the lines reach the top";
        EXPECT_EQ(Texts(drawn), expected);
        EXPECT_LT(drawn.back().y, 12);
        EXPECT_GE(drawn[drawn.size() - 2].y, 12);
    });
}

// "Desync!" at (1, 1), in the menu font and white, only while a flow runs
// and the two players' seeds differ.
TEST(ZqOverlay, DesyncWhileTheSeedsDiffer) {
    InGame("", [](CInstance* self) {
        BothPlayersHere(self);
        zq_flow_start(self, self);
        for (int f = 0; f < 3; ++f) zq_flow_update(self, self);
        CInstance* zq = First(obj::zq);
        EXPECT_TRUE(VerticesDrawnBy([&] { ksl_Object_zq_Draw_64(zq, zq); }).empty()) << "alike seeds";
        Value state = zq_field(zq_player_slot(1), kPlayerCurrent);
        zq_wset(state, kStateSeed, zq_field(zq_field(zq_player_slot(0), kPlayerCurrent), kStateSeed).Real() + 1);
        const auto overlay = VerticesDrawnBy([&] { ksl_Object_zq_Draw_64(zq, zq); });
        const auto expected = VerticesDrawnBy([&] {
            drawSetNormal(self, self);
            Call(kslFunc_draw_set_font, self, self, fnt::fMenu);
            Call(kslFunc_draw_text, self, self, 1, 1, "Desync!");
        });
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(overlay == expected);
        zq_flow_closeInner(self, self);
        EXPECT_TRUE(VerticesDrawnBy([&] { ksl_Object_zq_Draw_64(zq, zq); }).empty()) << "no flow";
    });
}

// ---- Rooms and alarms -----------------------------------------------------------------------

// A lobby's start without a flow two steps on goes to the multiplayer menu.
TEST(ZqRooms, ALobbyWithoutAFlowGoesBackToTheMultiplayerMenu) {
    std::vector<std::string> rooms;
    gametest::Run run = RunGame("{\"room\": \"rPlayground\", \"frames\": 6}", {}, [&](const sim::SimStep& s) {
        if (s.step == 1) zq_handle_lobby_start(System(), System());
        rooms.push_back(RoomName());
    });
    EXPECT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(rooms.size(), 6u);
    EXPECT_EQ(rooms[2], "rPlayground");
    EXPECT_EQ(rooms[5], "rMultiMenu");
}

// Entering the main menu during a flow ends the flow and the lobby; the
// multiplayer menu ends only the flow.
TEST(ZqRooms, TheMenusEndAFlow) {
    struct Case {
        const char* room;
        bool lobbyAfter;
    } const cases[] = {{"rMultiMenu", true}, {"rMainMenu", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        bool checked = false;
        gametest::Run run = RunGame("{\"room\": \"rPlayground\", \"frames\": 4}", {},
                          [&](const sim::SimStep& s) {
                              CInstance* self = System();
                              if (s.step == 0) {
                                  BothPlayersHere(self);
                                  SetGlobal(kslVar_g_zq_lobby_isActive, 1);
                                  zq_flow_start(self, self);
                                  ASSERT_TRUE(IsGlobal(kslVar_g_zq_flow_is_active));
                                  // The playground's match, ended with the flow, leads to no
                                  // other room in this flow.
                                  SetOf(obj::System, kslVar_flow, kNoNextRoomFlow);
                                  Builtin("room_goto", Builtin("asset_get_index", c.room));
                              }
                              if (s.step == 2) {
                                  EXPECT_EQ(RoomName(), c.room);
                                  EXPECT_FALSE(IsGlobal(kslVar_g_zq_flow_is_active));
                                  EXPECT_EQ(IsGlobal(kslVar_g_zq_lobby_isActive), c.lobbyAfter);
                                  SetGlobal(kslVar_g_zq_lobby_isActive, 0);
                                  checked = true;
                              }
                          });
        EXPECT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(checked);
    }
}

// ---- SteamNetworkingTest --------------------------------------------------------------------

void LoggedOn(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 1); }

TEST(SteamNetworkingTest, CreateLogsTheLoginCheckAndSetsItsValues) {
    struct Case {
        bool steam;
        const char* said;
    } const cases[] = {{false, "client is NOT logged into Steam"}, {true, "client IS logged into Steam"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steam);
        std::vector<BuiltinDoubles::Entry> doubles;
        if (c.steam) doubles.push_back({"steam_is_user_logged_on", LoggedOn});
        BuiltinDoubles steam(doubles);
        ConsoleLines console;
        InGame("rMultiMenu", [&](CInstance*) {
            const std::vector<std::string>& lines = console.Lines();
            size_t at = 0;
            for (const char* line : {"steam networking init", "checking if client is logged into Steam", c.said}) {
                while (at < lines.size() && lines[at] != line) ++at;
                EXPECT_LT(at, lines.size()) << line;
            }
            ASSERT_EQ(All(obj::SteamNetworkingTest).size(), 1u);
            CInstance* test = All(obj::SteamNetworkingTest)[0];
            const struct {
                const CompiledNameCell* var;
                double value;
            } values[] = {{&kslVar_matchmaking, 0}, {&kslVar_roundTripTime, 0}, {&kslVar_roundTripTimeLast, 0},
                          {&kslVar_inputDelay, 7}, {&kslVar_inputDelayAuto, 1}};
            for (const auto& v : values) EXPECT_EQ(Real(test, *v.var), v.value) << v.var->name;
            EXPECT_FALSE(Is(test, kslVar_visible));
        });
    }
}

// A room asked for through the System is entered once and the request
// cleared; F5 outside debug mode leaves the object hidden.
TEST(SteamNetworkingTest, CarriesOutARoomRequestOnceAndStaysHidden) {
    std::vector<std::string> rooms;
    gametest::Run run = RunGame("{\"room\": \"rMultiMenu\", \"frames\": 8, \"input\": [" + Keys(5, {kF5}) + ", " + Keys(6, {}) + "]}", {},
                      [&](const sim::SimStep& s) {
                          if (s.step == 1) {
                              EXPECT_EQ(SystemVar(kslVar_goToRoom), -1);
                              SetOf(obj::System, kslVar_goToRoom, rm::rPlayground);
                          }
                          rooms.push_back(RoomName());
                          if (s.step >= 2) EXPECT_EQ(SystemVar(kslVar_goToRoom), -1) << s.step;
                          EXPECT_FALSE(IsOf(obj::SteamNetworkingTest, kslVar_visible)) << s.step;
                      });
    EXPECT_EQ(run.code, 0) << run.error;
    // Seen in the next step's begin step, entered at that step's end.
    EXPECT_EQ(rooms, (std::vector<std::string>{"rMultiMenu", "rMultiMenu", "rMultiMenu", "rPlayground", "rPlayground",
                                               "rPlayground", "rPlayground", "rPlayground"}));
}

// The debug text: the key help and the headings in red, with nothing
// bound to list under them; drawing goes on in white.
TEST(SteamNetworkingTest, TheDebugTextShowsEmptyLists) {
    InGame("rMultiMenu", [](CInstance*) {
        BuiltinSpy spy({"draw_text", "draw_set_colour"});
        spy.Install();
        CInstance* test = All(obj::SteamNetworkingTest)[0];
        ksl_Object_SteamNetworkingTest_Draw_0(test, test);
        spy.Remove();
        ASSERT_EQ(spy.calls.size(), 6u);
        EXPECT_EQ(spy.calls.front(), "draw_set_colour 255");
        EXPECT_EQ(spy.calls.back(), "draw_set_colour 16777215");
        const std::string texts[] = {
            "r: refresh lobby list#c: create lobby#l: leave lobby#0-3: join lobby 0-3#o: open p2p connections", "Lobbies:#",
            "Current Lobby:#", "lobby members"};
        for (int i = 0; i < 4; ++i) {
            const std::string& call = spy.calls[1 + i];
            EXPECT_EQ(call.substr(call.size() - std::string(texts[i]).size()), texts[i]);
        }
        EXPECT_EQ(Builtin("draw_get_colour").Real(), 16777215);
    });
}

}  // namespace
