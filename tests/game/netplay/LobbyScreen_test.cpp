// The older lobby screen of rShowLobbies: its confirm panel in a window
// (the texts, the host's arrow keys on the input delay, no run-time error
// from the unbound handles), the focus moves of keys and gamepads, the
// Ready button's messages, and the status texts of searching and waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/netplay/LegacyPeer.h"
#include "netplay/LegacyNetworkMessages.h"
#include "Object/Event.h"

namespace {

using namespace gametest;
using namespace ksl;

std::string LobbyKeys(int step, const std::vector<int>& keys) {
    std::string text = "{\"step\": " + std::to_string(step) + ", \"keys\": [";
    for (size_t i = 0; i < keys.size(); ++i) text += (i ? ", " : "") + std::to_string(keys[i]);
    return text + "]}";
}

bool LobbyDrew(const BuiltinSpy& spy, const std::string& text) {
    for (const std::string& call : spy.calls) {
        if (call.size() >= text.size() && call.compare(call.size() - text.size(), text.size(), text) == 0) return true;
    }
    return false;
}

// In a window, the host's confirm panel: both readiness lines, the chat
// box's typing line, latency and delay; Right and Left change the delay
// one frame a press within 1 and the library's cap, and pressed together
// change nothing.
TEST(LobbyScreenWindow, TheHostsConfirmPanel) {
    constexpr int kLeft = 37, kRight = 39;
    struct Press {
        int step;
        std::vector<int> keys;
        double delayAfter;
    } const presses[] = {
        {4, {kRight}, 1},  // from 0: within 1 to 255
        {6, {kRight}, 2},
        {8, {kRight, kLeft}, 2},
        {10, {kLeft}, 1},
        {12, {kLeft}, 1},
    };
    std::string input;
    for (const Press& p : presses) {
        input += (input.empty() ? "" : ", ") + LobbyKeys(p.step, p.keys) + ", " + LobbyKeys(p.step + 1, {});
    }
    LegacyPeer peer;
    BuiltinSpy spy({"draw_text"});
    std::vector<double> delays(16, -1);
    double autoDelay = -1, server = -1;
    gametest::Run run = RunGame("{\"room\": \"rShowLobbies\", \"frames\": 14, \"system\": {\"flow\": 790474}, \"input\": [" +
                          input + "]}",
                      [&] { peer.Bind(); },
                      [&](const sim::SimStep& s) {
                          delays[s.step] = getNetworkFrameDelay(System(), System());
                          if (s.step == 2) spy.Install();
                          if (s.step == 3) spy.Remove();
                          autoDelay = RealOf(obj::SteamNetworkingTest, kslVar_inputDelayAuto);
                          server = SystemVar(kslVar_server);
                      },
                      {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(server, 1) << "the bound owner says this side hosts";
    for (const char* text : {" is not ready", "you are not ready", ">click to start typing", "Latency:", "Input delay:"}) {
        EXPECT_TRUE(LobbyDrew(spy, text)) << text;
    }
    for (const Press& p : presses) EXPECT_EQ(delays[p.step], p.delayAfter) << p.step;
    EXPECT_EQ(autoDelay, 0) << "set by hand";
    EXPECT_EQ(peer.packets.size(), 1u) << "the colour message";
    if (!peer.packets.empty()) EXPECT_EQ(peer.packets[0].substr(0, 2), "19");
}

// "searching" counts the players online and shows the poem's line below;
// "waiting" asks for the invited friend; "list" draws no text of its own.
TEST(LobbyScreen, TheSearchingAndWaitingTexts) {
    struct Case {
        const char* mode;
        std::vector<std::string> texts;
    } const cases[] = {
        {"searching", {"draw_text 200 32 searching#for players##3 online", "draw_text 200 112 a line"}},
        {"waiting", {"draw_text 200 64 waiting for player#to accept invite.."}},
        {"list", {}},
    };
    for (const Case& c : cases) {
        InGame("rShowLobbies", [&](CInstance*) {
            CInstance* screen = First(obj::NavigateLobbies);
            ASSERT_NE(screen, nullptr);
            Set(screen, kslVar_mode, Value(c.mode));
            Set(screen, kslVar_listX, 200);
            Set(screen, kslVar_lobbyCount, 3);
            Set(screen, kslVar_rhymeString, Value("a line"));
            Set(screen, kslVar_mouseControl, 1);   // no focus highlight
            BuiltinSpy spy({"draw_text"});
            spy.Install();
            Event_Perform(screen, screen, EVENT_DRAW, 0);
            spy.Remove();
            EXPECT_EQ(spy.calls, c.texts) << c.mode;
        });
    }
}

}  // namespace
