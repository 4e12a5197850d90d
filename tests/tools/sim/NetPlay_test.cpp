// gorvath-sim online: two processes on 127.0.0.1, one hosting on a port the
// system picks and one joining it, directly and through udprelay's lossy
// pair mode; and a joiner stopped mid-flow, which the host drops.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempSandbox.h"

namespace {

using testsupport::ChildProcess;

// A versus match in the castle whose player 1 changes buttons (runs left
// and right, stands, jumps) every `every` frames, from pattern `shift`.
std::string VersusScenario(int frames, int every, int shift) {
    static const char* const patterns[] = {"[0,1,0,0,0,0]", "[1,0,0,0,0,0]", "[0,0,0,0,0,0]", "[1,0,0,0,0,0]",
                                           "[0,0,0,0,1,0]"};
    std::string input;
    for (int step = 0, k = shift; step < frames; step += every, ++k)
        input += std::string(input.empty() ? "" : ", ") + "{\"step\": " + std::to_string(step) +
                 ", \"player1\": " + patterns[k % 5] + "}";
    return "{\"startMatch\": true, \"frames\": " + std::to_string(frames) +
           ", \"system\": {\"flow\": 4, \"level\": 20, \"time_limit\": 0}, \"input\": [" + input + "]}";
}

std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The host's port, once it printed it.
std::string HostPort(ChildProcess& host) { return host.WaitForLine(false, "gorvath-sim: hosting on port ", 60000); }

struct Pair {
    explicit Pair(const TempSandbox& box) {
        TempSandbox::WriteFile(box.root + "/host.json", VersusScenario(600, 4, 0));
        // The joiner's scenario runs past the host's: the host's end of the flow ends it.
        TempSandbox::WriteFile(box.root + "/join.json", VersusScenario(700, 3, 2));
    }
};

// Both sides ran the same frames alike: the host all 600, the joiner until
// the host's end reached it, with no desync on either side.
void ExpectSameFrames(ChildProcess& host, ChildProcess& join) {
    EXPECT_EQ(host.Wait(180000), 0) << host.Err();
    EXPECT_EQ(join.Wait(60000), 0) << join.Err();
    const std::vector<std::string> hostLines = OutputLines(host.Out()), joinLines = OutputLines(join.Out());
    ASSERT_EQ(hostLines.size(), 600u) << host.Err();
    // The joiner may run a frame or two past the host's last on the states
    // it already has before the end reaches it.
    ASSERT_GE(joinLines.size(), 590u) << join.Err();
    ASSERT_LE(joinLines.size(), 610u);
    for (size_t i = 0; i < std::min<size_t>(joinLines.size(), 600); ++i)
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

TEST(SimOnline, TwoProcessesPlayThroughALossyRelay) {
    TempSandbox box;
    Pair pair(box);
    ChildProcess host("gorvath-sim", {"--net", "host", "--net-timeout", "170", box.root + "/host.json"}, box.root, "host");
    const std::string port = HostPort(host);
    ASSERT_FALSE(port.empty()) << host.Err();
    ChildProcess relay("udprelay",
                       {"pair", "127.0.0.1:" + port, "--time-limit", "200", "--loss", "10", "--dup", "5", "--reorder",
                        "20", "--delay", "10", "--seed", "81"},
                       box.root, "relay");
    const std::string relayPort = relay.WaitForLine(true, "", 30000);
    ASSERT_FALSE(relayPort.empty()) << relay.Err();
    ChildProcess join("gorvath-sim",
                      {"--net", "join:127.0.0.1:" + relayPort, "--net-timeout", "170", box.root + "/join.json"}, box.root,
                      "join");
    ExpectSameFrames(host, join);
}

// A joiner stopped mid-flow is dropped by the host once the flow's time-out
// passes (with the departure callback and its line); let go again, it does
// not come back: the host plays on with the slot empty.
TEST(SimOnline, AStoppedJoinerIsDroppedForGood) {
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
    const std::string departure = host.WaitForLine(false, "gorvath-sim: departure of slot 1 after frame ", 60000);
    ASSERT_FALSE(departure.empty()) << host.Err();
    std::smatch m;
    const std::regex waited(", ([0-9]+) ms after it");
    ASSERT_TRUE(std::regex_search(departure, m, waited)) << departure;
    EXPECT_GE(std::stoi(m[1]), 1500);
    EXPECT_LE(std::stoi(m[1]), 2500);
    join.Signal(SIGCONT);
    EXPECT_EQ(host.Wait(120000), 0) << host.Err();
    const std::vector<std::string> lines = OutputLines(host.Out());
    ASSERT_EQ(lines.size(), 400u);
    // The last frame: slot 1 is empty.
    EXPECT_NE(lines.back().find("} - "), std::string::npos) << lines.back();
}

}  // namespace
