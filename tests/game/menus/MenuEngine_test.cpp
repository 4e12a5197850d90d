// The online menus' engine, driven through the multiplayer menu's room with
// a fake definition as the host's own page: wrapping and caption
// skipping, the actions that choices, buttons and text entries receive,
// typed text cleaned and cut, "Connecting" and back cancelling it, a
// pause that stops everything, and a list of captions only.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/menus/MenuPresses.h"
#include "menus/MenuEngine.h"
#include "support/ScriptSwap.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"

namespace menu_engine_test {

using namespace gametest;
using namespace ksl;

// Each test hands RunMenu a list of items, timed presses and optional callbacks, then checks the
// returned frames and the recorded actions. RunMenu stores the items in a global, swaps
// FakeDefinition in as a script and makes it the host's page, so the engine under test asks the
// fake for labels and passes it actions. What was drawn, played or typed comes back as one Frame a
// step, while actions collect in g_acts. Both globals are reset at the start of RunMenu, so g_acts
// must be read before the next call.
struct FakeItem {
    double kind;
    const char* label;
};

// The fake definition's items, and the (item, action) pairs it was given
// with an action; item -1 is "back".
std::vector<FakeItem> g_items;
std::vector<std::pair<double, double>> g_acts;

ScriptValue* FakeDefinition(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    const double action = ArgReal(argc, args, 1);
    for (size_t i = 0; i < g_items.size(); ++i) {
        // A false return means the engine is not asking about this item, so the loop offers the
        // next one; the first true return picks the item whose label is returned.
        if (!menu_add(self, other, g_items[i].kind)) continue;
        // Action 0 is a plain request for the label and is not recorded, so g_acts stays empty
        // while the engine only draws the list.
        if (action != 0) g_acts.push_back({static_cast<double>(i), action});
        return Return(result, Value(g_items[i].label));
    }
    // Reached only when menu_add accepted none of the items; an action arriving here is taken as
    // "back", and the result is returned without a label.
    if (action != 0) g_acts.push_back({-1, action});
    return result;
}

// One step as seen at its end; RunMenu appends one per step, so the index in its result is the
// step number.
struct Frame {
    double opt;
    std::vector<std::string> texts;  // the labels drawn
    int sounds;
    std::string typed;
};

using AfterSteps = std::multimap<int, std::function<void()>>;

// Runs the room for `frames` steps with the fake as the host's own page.
std::vector<Frame> RunMenu(const std::vector<FakeItem>& items, const std::vector<Press>& presses, int frames,
                           const AfterSteps& at = {}) {
    g_items = items;
    g_acts.clear();
    std::unique_ptr<zqtest::ScriptSwap> fake;
    BuiltinSpy spy({"draw_text", "audio_play_sound_at", "audio_play_sound_on"});
    std::vector<Frame> seen;
    Run run = RunGame(
        "{\"room\": \"rMultiMenu\", \"frames\": " + std::to_string(frames) + ", \"input\": " + PressList(presses) + "}",
        [&] {
            fake = std::make_unique<zqtest::ScriptSwap>(&FakeDefinition);
            CInstance* host = First(obj::MultiMenu);
            menu_change(host, host, fake->index);
            spy.Install();
        },
        [&](const sim::SimStep& s) {
            CInstance* host = First(obj::MultiMenu);
            // keyboard_string is a GameMaker built-in shared by all instances, so reading it
            // through the host shows what a test set through System.
            Frame f{Real(host, kslVar_menu_opt), {}, 0, Get(host, kslVar_keyboard_string).Text()};
            for (const std::string& call : spy.calls) {
                // Keeps what follows the two coordinates, spaces included: in "draw_text 12 40
                // Game list" the search from position 10 finds the space after 12, the next finds
                // the one after 40, and "Game list" is left.
                if (call.rfind("draw_text ", 0) == 0) f.texts.push_back(call.substr(call.find(' ', call.find(' ', 10) + 1) + 1));
                else ++f.sounds;
            }
            spy.calls.clear();
            seen.push_back(f);
            // Callbacks run after the step's frame is stored, so what they change shows in the
            // next frame at the earliest.
            auto [first, last] = at.equal_range(s.step);
            for (auto it = first; it != last; ++it) it->second();
            // Drops the swap inside the last step, after its callbacks, rather than at the end of
            // RunMenu, when RunGame has already returned.
            if (s.step == frames - 1) fake.reset();
        });
    EXPECT_EQ(run.code, 0) << run.error;
    return seen;
}

// Only indices 1 and 3 can be selected: two presses of down go from 1 to 3, then past the end and
// over caption 0 back to 1.
const std::vector<FakeItem> kCaptioned = {{kMenuCaption, "title"}, {kMenuButton, "A"}, {kMenuCaption, "--"}, {kMenuButton, "B"}};

TEST(MenuEngine, WrapsBothWaysAndSkipsCaptions) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
        double opt;  // after the last frame
        int sounds;
    } const cases[] = {
        {"a first caption moves the start on, silently", {}, 1, 0},
        {"up from the first wraps to the last", {{2, 1, kUp}}, 3, 1},
        {"down skips the caption between", {{2, 1, kDown}}, 3, 1},
        {"down from the last wraps past the first caption", {{2, 1, kDown}, {4, 2, kDown}}, 1, 2},
        {"up and down together do nothing", {{2, 1, kUp}, {2, 2, kDown}}, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<Frame> frames = RunMenu(kCaptioned, c.presses, 6);
        int sounds = 0;
        for (const Frame& f : frames) sounds += f.sounds;
        EXPECT_EQ(frames.back().opt, c.opt) << c.what;
        EXPECT_EQ(sounds, c.sounds) << c.what;
    }
}

// The step is a sum over the buttons of both players: right and jump give 1 + 1 = 2, while left
// and jump give -1 + 1 = 0, which the fake does not record.
TEST(MenuEngine, ChoicesButtonsAndBackReceiveTheirActions) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<std::pair<double, double>> acts;
    } const cases[] = {
        {"left steps -1, right +1", {{2, 1, kLeft}, {4, 2, kRight}}, {{0, -1}, {0, 1}}},
        {"right and jump step +2", {{2, 1, kRight}, {2, 1, kConfirm}}, {{0, 2}}},
        {"left and jump cancel out", {{2, 1, kLeft}, {2, 2, kConfirm}}, {}},
        {"start activates a button", {{2, 1, kDown}, {4, 1, kStart}}, {{1, 1}}},
        {"back reaches the back branch", {{2, 1, kBack}}, {{-1, 1}}},
    };
    for (const Case& c : cases) {
        RunMenu({{kMenuChoice, "Level"}, {kMenuButton, "Go"}}, c.presses, 6);
        EXPECT_EQ(g_acts, c.acts) << c.what;
    }
    std::vector<Frame> frames = RunMenu({{kMenuChoice, "Level"}, {kMenuButton, "Go"}}, {}, 2);
    EXPECT_EQ(frames.back().texts, (std::vector<std::string>{"<Level>", "Go"})) << "the selected choice is framed";
}

TEST(MenuEngine, TextEntryFocusThenUpdatesWithCleanedText) {
    // Must stay longer than kMenuTextLimit; otherwise substr returns the whole string and the last
    // check no longer shows a cut.
    const std::string paste(10000, 'p');
    std::vector<Frame> frames = RunMenu({{kMenuTextEntry, "Name"}, {kMenuButton, "OK"}}, {}, 6,
                                        {{2, [] { Set(System(), kslVar_keyboard_string, Value("ab#c#")); }},
                                         {3, [&] { Set(System(), kslVar_keyboard_string, Value(paste.c_str())); }}});
    // Two entries are the least that hold the focus action and one update, so the index below is
    // valid and the loop checks something.
    ASSERT_GE(g_acts.size(), 2u);
    EXPECT_EQ(g_acts[0], std::make_pair(0.0, -1.0)) << "focus on the menu's first frame";
    for (size_t i = 1; i < g_acts.size(); ++i) EXPECT_EQ(g_acts[i], std::make_pair(0.0, 1.0)) << "then an update each frame";
    EXPECT_EQ(frames[3].typed, "abc") << "typed # disappears";
    EXPECT_EQ(frames.back().typed, paste.substr(0, kMenuTextLimit)) << "a long text is cut";
}

TEST(MenuEngine, ConnectingShowsAfterTenFramesAndBackCancels) {
    // A link to a host that never answers, on a socket that sends nothing.
    const auto connect = [] {
        Value link = zq_net_netlink_create(System(), System(), Value(), "127.0.0.1", 1);
        zq_link_core(link)->connecting = true;
        zq_link_add(System(), System(), link);
        SetGlobal(kslVar_g_zq_net_is_online, 1);
        SetGlobal(kslVar_g_zq_net_server_link, link);
    };
    bool connectingAfterEarlyBack = false;
    // The link is added after step 0, so frame 1 is the first of the connection: the back in step
    // 5 comes before ten frames have passed, the one in step 24 well after.
    std::vector<Frame> frames = RunMenu({{kMenuButton, "Matchmaker"}, {kMenuButton, "Game list"}},
                                        {{5, 1, kBack}, {5, 1, kDown}, {24, 1, kBack}}, 28,
                                        {{0, connect}, {7, [&] { connectingAfterEarlyBack = zq_get_is_connecting(System(), System()); }}});
    EXPECT_TRUE(connectingAfterEarlyBack) << "back before ten frames does nothing";
    EXPECT_EQ(frames[8].opt, 0) << "no move while connecting";
    // This covers the whole run, so the back that closes the connection is not passed on to the
    // definition either.
    EXPECT_TRUE(g_acts.empty()) << "nothing reaches the definition while connecting";
    int firstConnecting = -1;
    for (size_t i = 0; i < frames.size() && firstConnecting < 0; ++i) {
        if (!frames[i].texts.empty() && frames[i].texts[0].rfind("Connecting", 0) == 0) firstConnecting = static_cast<int>(i);
    }
    // An assertion that stops the test, since -1 would be used as an index below; from 11, the
    // later look at frame 21 still precedes the back in step 24.
    ASSERT_EQ(firstConnecting, 11) << "the eleventh frame of the connection";
    EXPECT_EQ(frames[firstConnecting].texts[0], "Connecting   ");
    // The dot takes the place of a space, so the text keeps its 13 characters.
    EXPECT_EQ(frames[firstConnecting + 10].texts[0], "Connecting.  ");
    EXPECT_EQ(frames[firstConnecting].texts[1], "Game list");
    EXPECT_EQ(frames.back().texts[0], "Matchmaker") << "back after ten frames closed the connection";
}

TEST(MenuEngine, PausedNothingActsAndAllCaptionsStay) {
    // An open Steam overlay pauses the game.
    const auto overlayOpen = [] {
        for (const char* name : {"steam_initialised", "steam_is_overlay_activated"})
            Builtin_Replace(name, [](ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 1); });
    };
    // The overlay opens after step 0, ahead of the first press, and the three presses try a
    // choice, a move and back in turn.
    RunMenu({{kMenuChoice, "Level"}, {kMenuButton, "Go"}}, {{2, 1, kRight}, {3, 1, kDown}, {4, 1, kBack}}, 6,
            {{0, overlayOpen}});
    EXPECT_TRUE(g_acts.empty()) << "while paused";
    // With captions only, skipping finds no item to stop at, so the press of down must leave the
    // selection at 0.
    std::vector<Frame> frames = RunMenu({{kMenuCaption, "one"}, {kMenuCaption, "two"}}, {{2, 1, kDown}}, 4);
    EXPECT_EQ(frames.back().opt, 0) << "an all-caption list keeps its selection";
    EXPECT_EQ(frames.back().texts, (std::vector<std::string>{"one", "two"}));
}

}  // namespace menu_engine_test
