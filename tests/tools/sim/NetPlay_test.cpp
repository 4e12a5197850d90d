// gorvath-sim online: two processes on 127.0.0.1, one hosting on a port the
// system picks and one joining it, directly and through udprelay's lossy
// pair mode; and a joiner stopped mid-flow, which the host drops.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Socket.h"
#include "support/ChildProcess.h"
#include "support/TempSandbox.h"

namespace {

using testsupport::ChildProcess;

// A versus match (the flow's start begins it on the stage the System's
// level names, the castle's 20 unless told) whose player 1 changes buttons
// (runs left and right, stands, jumps) every `every` frames, from pattern
// `shift`; `expect` is the scenario's expectations, if any.
std::string VersusScenario(int frames, int every, int shift, int level = 20, const std::string& expect = "") {
    static const char* const patterns[] = {"[0,1,0,0,0,0]", "[1,0,0,0,0,0]", "[0,0,0,0,0,0]", "[1,0,0,0,0,0]",
                                           "[0,0,0,0,1,0]"};
    std::string input;
    for (int step = 0, k = shift; step < frames; step += every, ++k)
        input += std::string(input.empty() ? "" : ", ") + "{\"step\": " + std::to_string(step) +
                 ", \"player1\": " + patterns[k % 5] + "}";
    return "{\"frames\": " + std::to_string(frames) + ", \"system\": {\"flow\": 4, \"level\": " + std::to_string(level) +
           ", \"time_limit\": 0}, \"input\": [" + input + "]" + (expect.empty() ? "" : ", \"expect\": " + expect) + "}";
}

std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of a text in order, each found after the one before.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts);

// The host's port, once it printed it.
std::string HostPort(ChildProcess& host) { return host.WaitForLine(false, "gorvath-sim: hosting on port ", 60000); }

// A program of the build that prints the port it listens on as its first
// line: that port once printed, "" when it was not.
struct ListeningProgram {
    ListeningProgram(const TempSandbox& box, const std::string& program, const std::string& name,
                     const std::vector<std::string>& args)
        : process(program, args, box.root, name) {
        port = process.WaitForLine(true, "", 30000);
    }
    ChildProcess process;
    std::string port;
};

// udprelay in front of 127.0.0.1:<to>, in `mode` ("pair" or "cone") with
// `more` options.
struct Relay : ListeningProgram {
    Relay(const TempSandbox& box, const std::string& name, const std::string& mode, const std::string& to,
          const std::vector<std::string>& more)
        : ListeningProgram(box, "udprelay", name, Args(mode, to, more)) {}
    static std::vector<std::string> Args(const std::string& mode, const std::string& to, const std::vector<std::string>& more) {
        std::vector<std::string> args = {mode, "127.0.0.1:" + to};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// The pair relay that loses, doubles, reorders and delays the match's
// packets, from `seed`.
std::vector<std::string> LossyRelay(const std::string& seed) {
    return {"--time-limit", "200", "--loss", "10", "--dup", "5", "--reorder", "20", "--delay", "10", "--seed", seed};
}

struct Pair {
    explicit Pair(const TempSandbox& box) {
        TempSandbox::WriteFile(box.root + "/host.json", VersusScenario(600, 4, 0));
        // The joiner's scenario runs past the host's: the host's end of the flow ends it.
        TempSandbox::WriteFile(box.root + "/join.json", VersusScenario(700, 3, 2));
    }
};

// Both sides ran the same frames alike: the host all of them (600 unless
// told), the joiner until the host's end reached it, with no desync on
// either side.
void ExpectSameFrames(ChildProcess& host, ChildProcess& join, size_t frames = 600) {
    EXPECT_EQ(host.Wait(180000), 0) << host.Err();
    EXPECT_EQ(join.Wait(60000), 0) << join.Err();
    const std::vector<std::string> hostLines = OutputLines(host.Out()), joinLines = OutputLines(join.Out());
    ASSERT_EQ(hostLines.size(), frames) << host.Err();
    // The joiner may run a frame or two past the host's last on the states
    // it already has before the end reaches it.
    ASSERT_GE(joinLines.size(), frames - 10) << join.Err();
    ASSERT_LE(joinLines.size(), frames + 10);
    for (size_t i = 0; i < std::min<size_t>(joinLines.size(), frames); ++i)
        ASSERT_EQ(joinLines[i], hostLines[i]) << "frame " << i + 1;
    // The players' buttons reached both sides: states differ along the way.
    EXPECT_NE(hostLines[100].substr(hostLines[100].find(' ')), hostLines[140].substr(hostLines[140].find(' ')));
    for (ChildProcess* side : {&host, &join}) EXPECT_EQ(side->Err().find("esync"), std::string::npos) << side->Err();
    EXPECT_NE(join.Err().find("UID is 2, server UID is 1"), std::string::npos);
}

TEST(SimOnline, TwoProcessesPlayOneMatch) {
    TempSandbox box;
    Pair pair(box);
    ChildProcess host("gorvath-sim", {"--net", "host", "--net-timeout", "170", box.root + "/host.json"}, box.root, "host");
    const std::string port = HostPort(host);
    ASSERT_FALSE(port.empty()) << host.Err();
    ChildProcess join("gorvath-sim", {"--net", "join:127.0.0.1:" + port, "--net-timeout", "170", box.root + "/join.json"},
                      box.root, "join");
    ExpectSameFrames(host, join);
    // The admission's packets came in their order.
    const std::string err = join.Err();
    size_t at = 0;
    for (const char* line : {"UID is 2", "Slot count set to 2.", "Slot 1 is now occupied by 1", "Slot 2 is now occupied by 2",
                             "Delay set to", "Got start-request.", "Starting in", "Flow start!"}) {
        at = err.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << err;
    }
}

// The pair's match with the joiner behind a relay of these options: both
// sides ran the same frames alike; the host's errors, for what it saw.
std::string PlayThroughARelay(const std::vector<std::string>& relayOptions) {
    TempSandbox box;
    Pair pair(box);
    ChildProcess host("gorvath-sim", {"--net", "host", "--net-timeout", "170", box.root + "/host.json"}, box.root, "host");
    const std::string port = HostPort(host);
    EXPECT_FALSE(port.empty()) << host.Err();
    Relay relay(box, "relay", "pair", port, relayOptions);
    EXPECT_FALSE(relay.port.empty()) << relay.process.Err();
    ChildProcess join("gorvath-sim",
                      {"--net", "join:127.0.0.1:" + relay.port, "--net-timeout", "170", box.root + "/join.json"}, box.root,
                      "join");
    ExpectSameFrames(host, join);
    return host.Err();
}

TEST(SimOnline, TwoProcessesPlayThroughALossyRelay) { PlayThroughARelay(LossyRelay("81")); }

// A sender who forges the joiner's address (here the relay, as such a
// sender would from elsewhere) sends the host 600 link data packets
// numbered from just below the joiner's own in the middle of the match: the
// host drops those past what the joiner can have sent, takes the joiner's
// packets in again from where the forged ones stood, and the match goes on
// alike on both sides.
TEST(SimOnline, AForgedBurstThroughTheRelayDoesNotEndTheMatch) {
    const std::string host = PlayThroughARelay({"--time-limit", "200", "--forge", "600", "--forge-after", "500"});
    EXPECT_NE(host.find("numbered past what it can have sent"), std::string::npos) << host;
    EXPECT_NE(host.find("in again from #"), std::string::npos) << host;
}

// The local match's fight (tests/fixtures/sim/match.json) online: the host
// plays yellow with that scenario's player 1 buttons, the joiner orange with
// its player 2 buttons, each as its own player 1. Both see the match begin
// in the castle's hall and yellow's first kill.
std::string FightScenario(bool host, int frames, const std::string& more = "") {
    const char* const yellow = "{\"step\": 125, \"player1\": [0, 1, 0, 0, 0, 0]}, {\"step\": 150, \"player1\": [0, 0, 0, 0, 0, 0]}, "
                               "{\"step\": 240, \"player1\": [1, 0, 0, 0, 0, 0]}, {\"step\": 241, \"player1\": [0, 0, 0, 0, 0, 0]}, "
                               "{\"step\": 260, \"player1\": [0, 1, 0, 0, 0, 0]}, {\"step\": 316, \"player1\": [0, 1, 0, 0, 1, 0]}, "
                               "{\"step\": 317, \"player1\": [0, 1, 0, 0, 0, 0]}, {\"step\": 467, \"player1\": [0, 1, 0, 0, 0, 1]}, "
                               "{\"step\": 468, \"player1\": [0, 1, 0, 0, 0, 0]}";
    const char* const orange = "{\"step\": 125, \"player1\": [1, 0, 0, 0, 0, 0]}, {\"step\": 150, \"player1\": [0, 0, 0, 0, 0, 0]}, "
                               "{\"step\": 180, \"player1\": [1, 0, 0, 0, 0, 0]}, {\"step\": 230, \"player1\": [0, 0, 0, 0, 0, 0]}";
    return "{\"frames\": " + std::to_string(frames) +
           ", \"system\": {\"flow\": 4, \"level\": 20, \"time_limit\": 0}, \"input\": [" + (host ? yellow : orange) + more +
           "], \"expect\": [{\"step\": 0, \"room\": \"rCastleCenter\"}, {\"step\": 0, \"count\": \"Match\", \"is\": 1}, "
           "{\"by\": " + std::to_string(frames - 1) + ", \"var\": \"MatchStats.kills[1]\", \"is\": 1}]}";
}

// Both sides' save areas: no desync dump in either.
void ExpectNoDumps(const TempSandbox& box) {
    for (const char* side : {"/host-data", "/join-data"})
        EXPECT_FALSE(std::filesystem::exists(box.root + side + "/Gorvath/desyncs")) << side;
}

// Two scripted fencers fight through the lossy relay: every frame's seed and
// hash alike on both sides, the expectations met on both, no desync.
TEST(SimOnline, TwoProcessesFightOneMatchThroughALossyRelay) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/host.json", FightScenario(true, 600));
    TempSandbox::WriteFile(box.root + "/join.json", FightScenario(false, 700));
    ChildProcess host("gorvath-sim", {"--net", "host", "--net-timeout", "170", box.root + "/host.json"}, box.root + "/host.out",
                      box.root + "/host.err", {"XDG_DATA_HOME=" + box.root + "/host-data"});
    const std::string port = HostPort(host);
    ASSERT_FALSE(port.empty()) << host.Err();
    Relay relay(box, "relay", "pair", port, LossyRelay("82"));
    ASSERT_FALSE(relay.port.empty()) << relay.process.Err();
    ChildProcess join("gorvath-sim", {"--net", "join:127.0.0.1:" + relay.port, "--net-timeout", "170", box.root + "/join.json"},
                      box.root + "/join.out", box.root + "/join.err", {"XDG_DATA_HOME=" + box.root + "/join-data"});
    ExpectSameFrames(host, join);
    ExpectNoDumps(box);
}

// The base ".state" files of one side's desync dumps ("..._01.state").
std::vector<std::string> DumpStates(const std::string& saveArea) {
    std::vector<std::string> states;
    const std::string dir = saveArea + "/Gorvath/desyncs";
    if (!std::filesystem::exists(dir)) return states;
    const std::regex base(".*_[0-9]+\\.state");
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (std::regex_match(e.path().filename().string(), base)) states.push_back(TempSandbox::ReadFile(e.path().string()));
    }
    return states;
}

// The joiner's game parts from the host's at step 300 (its scenario moves
// yellow): both sides find the parting at the same frame and dump once, the
// host's state follows, and the seeds agree again within 2 x delay + 4
// frames and to the end.
TEST(SimOnline, TheHostsStateMendsAJoinerThatParted) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/host.json", FightScenario(true, 600));
    TempSandbox::WriteFile(box.root + "/join.json",
                           FightScenario(false, 700, ", {\"step\": 300, \"set\": {\"YellowPlayer.x\": 700}}"));
    ChildProcess host("gorvath-sim", {"--net", "host", "--net-timeout", "170", box.root + "/host.json"}, box.root + "/host.out",
                      box.root + "/host.err", {"XDG_DATA_HOME=" + box.root + "/host-data"});
    const std::string port = HostPort(host);
    ASSERT_FALSE(port.empty()) << host.Err();
    ChildProcess join("gorvath-sim", {"--net", "join:127.0.0.1:" + port, "--net-timeout", "170", box.root + "/join.json"},
                      box.root + "/join.out", box.root + "/join.err", {"XDG_DATA_HOME=" + box.root + "/join-data"});
    EXPECT_EQ(host.Wait(180000), 0) << host.Err();
    EXPECT_EQ(join.Wait(60000), 0) << join.Err();
    std::smatch m;
    const std::string joinErr = join.Err();
    ASSERT_TRUE(std::regex_search(joinErr, m, std::regex("Delay set to ([0-9]+) frames"))) << joinErr;
    const size_t delay = std::stoul(m[1]);
    const std::vector<std::string> hostLines = OutputLines(host.Out()), joinLines = OutputLines(join.Out());
    ASSERT_EQ(hostLines.size(), 600u) << host.Err();
    ASSERT_GE(joinLines.size(), 590u) << joinErr;
    // A line's frame number and seed.
    auto seed = [](const std::string& line) { return line.substr(0, line.find(' ', line.find(' ') + 1)); };
    size_t parted = 0, again = 0;
    for (size_t i = 0; i < std::min<size_t>(joinLines.size(), 600); ++i) {
        if (seed(hostLines[i]) == seed(joinLines[i])) continue;
        if (parted == 0) parted = i;
        again = i + 1;
    }
    ASSERT_GT(parted, 290u) << "alike until the joiner's change";
    EXPECT_LE(again - parted, 2 * delay + 4) << "parted at line " << parted << ", alike again from " << again;
    const std::vector<std::string> hostDumps = DumpStates(box.root + "/host-data"), joinDumps = DumpStates(box.root + "/join-data");
    ASSERT_EQ(hostDumps.size(), 1u);
    ASSERT_EQ(joinDumps.size(), 1u);
    ASSERT_GE(hostDumps[0].size(), 4u);
    EXPECT_EQ(hostDumps[0].substr(0, 4), joinDumps[0].substr(0, 4)) << "the dumps hold the same frame";
}

// A joiner stopped mid-flow is dropped by the host once the flow's time-out
// passes (with the departure callback and its line): the host ends the
// match, closes the flow and its lobby and is in the multiplayer menu
// within 3 s of the stop, with the departure in its chat log.
TEST(SimOnline, AStoppedJoinerEndsTheHostsOnlineGame) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/host.json", VersusScenario(400, 4, 0));
    TempSandbox::WriteFile(box.root + "/join.json", VersusScenario(400, 3, 2));
    ChildProcess host("gorvath-sim", {"--net", "host", "--net-timeout", "170", "--flow-timeout", "1500", box.root + "/host.json"},
                      box.root, "host");
    const std::string port = HostPort(host);
    ASSERT_FALSE(port.empty()) << host.Err();
    ChildProcess join("gorvath-sim",
                      {"--net", "join:127.0.0.1:" + port, "--net-timeout", "170", "--flow-timeout", "1500",
                       box.root + "/join.json"},
                      box.root, "join");
    ASSERT_FALSE(join.WaitForLine(true, "60 ", 60000).empty()) << join.Err();
    join.Signal(SIGSTOP);
    const auto stopped = std::chrono::steady_clock::now();
    const std::string departure = host.WaitForLine(false, "gorvath-sim: departure of slot 1 after frame ", 60000);
    ASSERT_FALSE(departure.empty()) << host.Err();
    std::smatch m;
    const std::regex waited(", ([0-9]+) ms after it");
    ASSERT_TRUE(std::regex_search(departure, m, waited)) << departure;
    EXPECT_GE(std::stoi(m[1]), 1500);
    EXPECT_LE(std::stoi(m[1]), 2500);
    const std::string room = host.WaitForLine(false, "gorvath-sim: the flow ended; room ", 60000);
    const auto left = std::chrono::steady_clock::now() - stopped;
    EXPECT_EQ(room, "rMultiMenu") << host.Err();
    EXPECT_LT(left, std::chrono::milliseconds(3000));
    join.Signal(SIGCONT);
    EXPECT_EQ(host.Wait(60000), 0) << host.Err();
    EXPECT_NE(host.Err().find("gorvath-sim: chat: Player has left the game.\n"), std::string::npos) << host.Err();
    // The host's flow ended with the departure, long before its 400 frames.
    EXPECT_LT(OutputLines(host.Out()).size(), 400u);
    EXPECT_EQ(join.Wait(60000), 0) << join.Err();
}

// Two sides meet in the lobby and ready up there: the host's arrival
// handler republishes its settings (its stage, 20, where the joiner's
// scenario chose 23), each side says "/ready 1", the host's lobby handler
// starts the game, and both play the castle alike. A stage no lobby page
// offers, said by the joiner, changes nothing and shows as chat on both.
TEST(SimOnline, TwoProcessesMeetInALobbyReadyUpAndPlay) {
    TempSandbox box;
    const std::string expect = "[{\"step\": 0, \"var\": \"System.level\", \"is\": 20}, {\"step\": 0, \"room\": \"rCastleCenter\"}]";
    TempSandbox::WriteFile(box.root + "/host.json", VersusScenario(300, 4, 0, 20, expect));
    TempSandbox::WriteFile(box.root + "/join.json", VersusScenario(400, 3, 2, 23, expect));
    ChildProcess host("gorvath-sim", {"--net", "host", "--ready", "--net-timeout", "120", box.root + "/host.json"}, box.root, "host");
    const std::string port = HostPort(host);
    ASSERT_FALSE(port.empty()) << host.Err();
    ChildProcess join("gorvath-sim",
                      {"--net", "join:127.0.0.1:" + port, "--ready", "--say", "/mode:level 99", "--net-timeout", "120",
                       box.root + "/join.json"},
                      box.root, "join");
    ExpectSameFrames(host, join, 300);
    // Each side's chat log at the flow's start, oldest first: the joiner's
    // line (said before anyone was ready), then both players' readiness.
    for (ChildProcess* side : {&host, &join}) {
        ExpectInOrder(side->Err(), {"gorvath-sim: chat: /mode:level 99\n", "gorvath-sim: chat: Player is now ready.\n",
                                    "gorvath-sim: chat: Player is now ready.\n"});
    }
}

}  // namespace

// ---- Through the matchmaking hub ---------------------------------------------------------------

namespace {

// zqhub on 127.0.0.1 with a short status interval and silence limit.
struct HubServer : ListeningProgram {
    explicit HubServer(const TempSandbox& box, const std::string& silenceLimit = "1")
        : ListeningProgram(box, "zqhub", "hub",
                           {"--port", "0", "--status-interval", "0.25", "--silence-limit", silenceLimit, "--time-limit",
                            "120", "--verbose"}) {}
};

uint32_t Loopback() {
    uint32_t a = 0;
    Socket_Resolve("127.0.0.1", &a);
    return a;
}

int LoopbackSocket() {
    const int fd = Socket_Create(true);
    Socket_BindAddress(fd, Loopback(), 0);
    Socket_SetNonBlocking(fd, true);
    return fd;
}

// Stands between one game and the hub as that game's hub: what the game
// sends goes on to the hub (and is kept), what the hub answers comes back.
struct HubTap {
    explicit HubTap(const std::string& hubPort) : hub(std::stoi(hubPort)) {}
    ~HubTap() {
        Socket_Close(game);
        Socket_Close(out);
    }
    void Pump() {
        std::vector<uint8_t> d(65536);
        uint32_t from = 0;
        int port = 0;
        bool wouldBlock = false;
        long n;
        while ((n = Socket_RecvFrom(game, d.data(), d.size(), &from, &port, &wouldBlock)) >= 0) {
            gamePort = port;
            sent.emplace_back(d.begin(), d.begin() + n);
            Socket_SendTo(out, Loopback(), hub, d.data(), size_t(n));
        }
        while ((n = Socket_RecvFrom(out, d.data(), d.size(), &from, &port, &wouldBlock)) >= 0)
            if (gamePort != 0) Socket_SendTo(game, Loopback(), gamePort, d.data(), size_t(n));
    }
    int game = LoopbackSocket(), out = LoopbackSocket();
    std::string port = std::to_string(Socket_LocalPort(game));
    int hub, gamePort = 0;
    std::vector<std::vector<uint8_t>> sent;
};

// Waits at most `ms` for the n-th line of the standard error that holds
// `part`: the whole line, or "" when none came.
std::string LineWith(ChildProcess& p, const std::string& part, int ms, int n = 1) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        std::istringstream text(p.Err());
        int seen = 0;
        for (std::string line; std::getline(text, line);)
            if (line.find(part) != std::string::npos && !text.eof() && ++seen == n) return line;
        if (std::chrono::steady_clock::now() >= end) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> HubSide(const std::string& hubPort, const std::string& role, const std::string& scenario) {
    return {"--net", "hub:127.0.0.1:" + hubPort, "--hub", role, "--net-timeout", "60", scenario};
}

// Both sides ran the host's frames alike, without a desync.
void ExpectSameHubFrames(ChildProcess& host, ChildProcess& join, size_t frames) {
    EXPECT_EQ(host.Wait(90000), 0) << host.Err();
    EXPECT_EQ(join.Wait(30000), 0) << join.Err();
    const std::vector<std::string> hostLines = OutputLines(host.Out()), joinLines = OutputLines(join.Out());
    ASSERT_EQ(hostLines.size(), frames) << host.Err();
    ASSERT_GE(joinLines.size(), frames - 10) << join.Err();
    for (size_t i = 0; i < std::min(joinLines.size(), frames); ++i) ASSERT_EQ(joinLines[i], hostLines[i]) << "frame " << i + 1;
    for (ChildProcess* side : {&host, &join}) EXPECT_EQ(side->Err().find("esync"), std::string::npos) << side->Err();
}

// The lines of a file in order, each found after the one before.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        ASSERT_NE(at, std::string::npos) << part << "\n" << text;
    }
}

std::string UidIn(const std::string& line, const std::string& before) {
    const size_t at = line.find(before);
    if (at == std::string::npos) return "";
    return line.substr(at + before.size(), line.find_first_not_of("0123456789", at + before.size()) - at - before.size());
}

// A hosts a public game that B lists with its probe and joins; C, behind
// an address translator, hosts the private game "x" that D finds and
// joins; E asks for "y", which no one hosts.
TEST(SimHub, PublicAndPrivateGamesThroughTheHub) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/host.json", VersusScenario(300, 4, 0));
    TempSandbox::WriteFile(box.root + "/join.json", VersusScenario(400, 3, 2));
    HubServer hub(box);
    ASSERT_FALSE(hub.port.empty()) << hub.process.Err();
    Relay relay(box, "relay", "cone", hub.port, {"--time-limit", "120", "--log", box.root + "/relay.log"});
    ASSERT_FALSE(relay.port.empty()) << relay.process.Err();
    ChildProcess a("gorvath-sim", HubSide(hub.port, "host-public", box.root + "/host.json"), box.root, "a");
    ASSERT_FALSE(LineWith(hub.process, "lists a public game", 30000).empty()) << hub.process.Err();
    ChildProcess b("gorvath-sim", HubSide(hub.port, "join-public", box.root + "/join.json"), box.root, "b");
    ChildProcess c("gorvath-sim", HubSide(relay.port, "host-private:x", box.root + "/host.json"), box.root, "c");
    const std::string hosted = LineWith(hub.process, "hosts a private game", 30000);
    ASSERT_FALSE(hosted.empty()) << hub.process.Err();
    ChildProcess d("gorvath-sim", HubSide(hub.port, "join-private:x", box.root + "/join.json"), box.root, "d");
    ChildProcess e("gorvath-sim", {"--net", "hub:127.0.0.1:" + hub.port, "--hub", "join-private:y", "--net-timeout", "3",
                                   box.root + "/join.json"},
                   box.root, "e");

    ExpectSameHubFrames(a, b, 300);
    EXPECT_NE(b.Err().find("gorvath-sim: hub list: \"Player's game\" probed in "), std::string::npos) << b.Err();
    EXPECT_NE(b.Err().find(" ms, 1 of 2 slots taken"), std::string::npos) << b.Err();
    ExpectSameHubFrames(c, d, 300);
    // The find reply, then the connect notice to the host and its echo.
    const std::string host = UidIn(hosted, "client ");
    ExpectInOrder(hub.process.Err(), {"find reply to ", ": found " + host, "connect notice to " + host + " for ",
                                      "connect echo from " + host + " for "});
    // The joiner's holepunches reached C through its translator, one byte each.
    const std::string relayLog = TempSandbox::ReadFile(box.root + "/relay.log");
    EXPECT_NE(relayLog.find(" out>in 1 +"), std::string::npos) << relayLog;
    // No game of "y": the line, without the name.
    EXPECT_EQ(e.Wait(30000), 4) << e.Err();
    EXPECT_NE(e.Err().find("Can't find a game: "), std::string::npos) << e.Err();
    EXPECT_EQ(e.Err().find("Can't find a game: y"), std::string::npos) << e.Err();
    EXPECT_EQ(d.Err().find("x\n"), std::string::npos);
}

// A game's greeting to the hub, captured until its public game was listed
// and replayed from twelve ports of its address, holds neither the hub's
// table nor its list: a real pair from the same address meets and plays
// at once, as on a fresh hub (the hub keeps a silent client 30 s here).
TEST(SimHub, ReplayedGreetingsDoNotHoldTheHub) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/host.json", VersusScenario(300, 4, 0));
    TempSandbox::WriteFile(box.root + "/join.json", VersusScenario(400, 3, 2));
    HubServer hub(box, "30");
    ASSERT_FALSE(hub.port.empty()) << hub.process.Err();
    HubTap tap(hub.port);
    {
        ChildProcess captured("gorvath-sim", HubSide(tap.port, "host-public", box.root + "/host.json"), box.root, "captured");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (hub.process.Err().find("lists a public game") == std::string::npos && std::chrono::steady_clock::now() < end) {
            tap.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(hub.process.Err().find("lists a public game"), std::string::npos) << hub.process.Err();
    }
    std::vector<int> replayers;
    for (int i = 0; i < 12; ++i) {
        replayers.push_back(LoopbackSocket());
        for (const auto& d : tap.sent) Socket_SendTo(replayers.back(), Loopback(), std::stoi(hub.port), d.data(), d.size());
    }
    ASSERT_FALSE(LineWith(hub.process, "joined from", 10000, 13).empty()) << hub.process.Err();
    ChildProcess a("gorvath-sim", HubSide(hub.port, "host-public", box.root + "/host.json"), box.root, "a");
    ChildProcess b("gorvath-sim", HubSide(hub.port, "join-public", box.root + "/join.json"), box.root, "b");
    ExpectSameHubFrames(a, b, 300);
    const std::string log = hub.process.Err();
    size_t listings = 0;
    for (size_t at = log.find("lists a public game"); at != std::string::npos; at = log.find("lists a public game", at + 1))
        ++listings;
    EXPECT_EQ(listings, 2u) << "only the captured game and A's are listed\n" << log;
    for (int fd : replayers) Socket_Close(fd);
}

// B reaches the hub through a lossy pair relay and A sits behind an address
// translator: B still lists, probes and joins A, and the flow runs alike.
// Before, a host killed outright leaves the list within the silence limit
// and a second, and its group hears of it.
TEST(SimHub, ThroughRelaysAndAfterAKilledHost) {
    TempSandbox box;
    TempSandbox::WriteFile(box.root + "/host.json", VersusScenario(300, 4, 0));
    TempSandbox::WriteFile(box.root + "/join.json", VersusScenario(400, 3, 2));
    HubServer hub(box);
    ASSERT_FALSE(hub.port.empty()) << hub.process.Err();
    Relay nat(box, "nat", "cone", hub.port, {"--time-limit", "120"});
    ASSERT_FALSE(nat.port.empty()) << nat.process.Err();
    ChildProcess a("gorvath-sim", HubSide(nat.port, "host-public", box.root + "/host.json"), box.root, "a");
    ASSERT_FALSE(LineWith(hub.process, "lists a public game", 30000).empty()) << hub.process.Err();
    {
        ChildProcess killed("gorvath-sim", HubSide(hub.port, "host-public", box.root + "/host.json"), box.root, "killed");
        const std::string listed = LineWith(hub.process, "lists a public game", 30000, 2);
        ASSERT_FALSE(listed.empty()) << hub.process.Err();
        const std::string uid = UidIn(listed, "client ");
        killed.Signal(SIGKILL);
        const auto killedAt = std::chrono::steady_clock::now();
        const std::string gone = LineWith(hub.process, "client " + uid + " was silent", 10000);
        const auto waited = std::chrono::steady_clock::now() - killedAt;
        ASSERT_FALSE(gone.empty()) << hub.process.Err();
        EXPECT_LT(waited, std::chrono::milliseconds(2000));
        EXPECT_NE(gone.find("the removal of its games went to 1 clients"), std::string::npos) << gone;
    }
    Relay pair(box, "pair", "pair", hub.port, {"--time-limit", "120", "--loss", "10", "--seed", "83"});
    ASSERT_FALSE(pair.port.empty()) << pair.process.Err();
    ChildProcess b("gorvath-sim", HubSide(pair.port, "join-public", box.root + "/join.json"), box.root, "b");
    ExpectSameHubFrames(a, b, 300);
}

}  // namespace
