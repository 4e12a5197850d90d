// gorvath-sim through Steam: two processes and the Steam broker, whose
// socket lies in the test's own folder. The host hosts a public lobby, the
// joiner finds it in the lobby list (same game and version, open, not its
// own) and joins; the match runs over the broker's peer-to-peer packets,
// also lossy and duplicated, past a stranger's packets; a stopped peer is
// dropped by the flow's timeout.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempSandbox.h"

namespace {

using testsupport::ChildProcess;

// A versus match on the castle whose player 1 changes buttons every
// `every` frames.
std::string SteamVersus(int frames, int every, int shift) {
    static const char* const patterns[] = {"[0,1,0,0,0,0]", "[1,0,0,0,0,0]", "[0,0,0,0,0,0]", "[0,0,0,0,1,0]"};
    std::string input;
    for (int step = 0, k = shift; step < frames; step += every, ++k)
        input += std::string(input.empty() ? "" : ", ") + "{\"step\": " + std::to_string(step) +
                 ", \"player1\": " + patterns[k % 4] + "}";
    return "{\"frames\": " + std::to_string(frames) +
           ", \"system\": {\"flow\": 4, \"level\": 20, \"time_limit\": 0}, \"input\": [" + input + "]}";
}

std::vector<std::string> SteamLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The broker with its options and one side of the game in the role.
struct SteamSession {
    SteamSession(const TempSandbox& box, const std::vector<std::string>& brokerOptions)
        : socket(box.root + "/steam.sock"), env({"KESTRUNE_STEAM_BROKER=" + socket, "KESTRUNE_ZQ_DEBUG=State,Warning"}) {
        std::vector<std::string> args = {"--socket", socket, "--seconds", "240", "--verbose"};
        args.insert(args.end(), brokerOptions.begin(), brokerOptions.end());
        broker = std::make_unique<ChildProcess>("steam-broker", args, box.root + "/broker.out", box.root + "/broker.err",
                                                std::vector<std::string>{});
        serving = !broker->WaitForLine(false, "steam-broker: serving ", 30000).empty();
    }
    std::unique_ptr<ChildProcess> Side(const TempSandbox& box, const std::string& role, const std::string& scenario,
                                       const std::string& name, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--net", "steam", "--hub", role, "--net-timeout", "170"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(scenario);
        return std::make_unique<ChildProcess>("gorvath-sim", args, box.root + "/" + name + ".out",
                                              box.root + "/" + name + ".err", env);
    }
    std::string socket;
    std::vector<std::string> env;
    std::unique_ptr<ChildProcess> broker;
    bool serving = false;
};

// Both sides ran the host's frames alike, without a desync.
void ExpectSameSteamFrames(ChildProcess& host, ChildProcess& join, size_t frames) {
    EXPECT_EQ(host.Wait(200000), 0) << host.Err();
    EXPECT_EQ(join.Wait(60000), 0) << join.Err();
    const std::vector<std::string> hostLines = SteamLines(host.Out()), joinLines = SteamLines(join.Out());
    ASSERT_EQ(hostLines.size(), frames) << host.Err();
    ASSERT_GE(joinLines.size(), frames - 10) << join.Err();
    for (size_t i = 0; i < std::min(joinLines.size(), frames); ++i) ASSERT_EQ(joinLines[i], hostLines[i]) << "frame " << i + 1;
    for (ChildProcess* side : {&host, &join}) EXPECT_EQ(side->Err().find("esync"), std::string::npos) << side->Err();
    EXPECT_NE(join.Err().find("gorvath-sim: hub list: \"Player's game\""), std::string::npos) << join.Err();
}

TEST(SimSteam, TwoProcessesMeetInALobbyAndPlay) {
    struct Case {
        const char* name;
        std::vector<std::string> broker;
        int frames;
    } const cases[] = {
        {"clean", {}, 3000},
        {"lossy", {"--drop", "0.1", "--duplicate", "0.1", "--seed", "93"}, 600},
        // A user in no lobby sends everyone packets; none reaches a core.
        {"stranger", {"--stranger", "20"}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSandbox box;
        TempSandbox::WriteFile(box.root + "/host.json", SteamVersus(c.frames, 4, 0));
        TempSandbox::WriteFile(box.root + "/join.json", SteamVersus(c.frames + 100, 3, 2));
        SteamSession steam(box, c.broker);
        ASSERT_TRUE(steam.serving) << steam.broker->Err();
        auto host = steam.Side(box, "host-public", box.root + "/host.json", "host");
        ASSERT_FALSE(steam.broker->WaitForLine(false, "steam-broker: lobby ", 60000).empty()) << host->Err();
        auto join = steam.Side(box, "join-public", box.root + "/join.json", "join");
        ExpectSameSteamFrames(*host, *join, size_t(c.frames));
        // The stranger's id (its low half is 4294967295) never shows in a
        // link or a player of either side.
        for (ChildProcess* side : {host.get(), join.get()})
            EXPECT_EQ(side->Err().find("4294967295"), std::string::npos) << side->Err();
    }
}

TEST(SimSteam, AStoppedJoinerIsDroppedByTheFlowTimeout) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/host.json", SteamVersus(2000, 4, 0));
    TempSandbox::WriteFile(box.root + "/join.json", SteamVersus(2000, 3, 2));
    SteamSession steam(box, {});
    ASSERT_TRUE(steam.serving) << steam.broker->Err();
    auto host = steam.Side(box, "host-public", box.root + "/host.json", "host", {"--flow-timeout", "7000"});
    ASSERT_FALSE(steam.broker->WaitForLine(false, "steam-broker: lobby ", 60000).empty()) << host->Err();
    auto join = steam.Side(box, "join-public", box.root + "/join.json", "join", {"--flow-timeout", "7000"});
    ASSERT_FALSE(join->WaitForLine(true, "60 ", 60000).empty()) << join->Err();
    join->Signal(SIGSTOP);
    const std::string departure = host->WaitForLine(false, "gorvath-sim: departure of slot 1 after frame ", 60000);
    ASSERT_FALSE(departure.empty()) << host->Err();
    EXPECT_NE(departure.find(" ms after it"), std::string::npos);
    join->Signal(SIGCONT);
    EXPECT_EQ(host->Wait(60000), 0) << host->Err();
    EXPECT_LT(SteamLines(host->Out()).size(), 2000u);
    join->Wait(60000);
}

}  // namespace
