// udprelay: the seeded fates, the command line, and the program relaying on
// 127.0.0.1 in pair and NAT mode.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "Relay.h"
#include "platform/Socket.h"
#include "support/ChildProcess.h"
#include "support/TempSandbox.h"

namespace {

using udprelay::Fates;
using udprelay::Impairment;

// A fate is a list of delays in milliseconds, one for each copy to send: empty means lost, two
// entries mean duplicated. Generators `a` and `b` share a seed and `other` differs only in its
// seed, so each must be drawn exactly once per round for the comparisons to line up.
TEST(UdpRelayFates, FollowTheSeedAndTheRates) {
    Impairment i{.lossPercent = 10, .duplicatePercent = 5, .reorderMs = 20, .delayMs = 10, .seed = 42};
    Fates a(i), b(i), other(Impairment{.lossPercent = 10, .duplicatePercent = 5, .reorderMs = 20, .delayMs = 10, .seed = 43});
    const int n = 20000;
    int lost = 0, twice = 0, differ = 0;
    for (int k = 0; k < n; ++k) {
        std::vector<int> fate = a.Next();
        EXPECT_EQ(fate, b.Next());
        differ += fate != other.Next();
        lost += fate.empty();
        twice += fate.size() == 2;
        for (int d : fate) {
            EXPECT_GE(d, 0);
            // The largest delay is the fixed 10 ms plus the full 20 ms of reordering.
            EXPECT_LE(d, 30);
        }
    }
    // Of 20000 fates about 2000 are lost, give or take 200.
    EXPECT_NEAR(lost, n * 0.10, n * 0.01);
    // Only datagrams that survive the loss can be doubled: 20000 * 0.9 * 0.05 = 900, again within
    // 200.
    EXPECT_NEAR(twice, n * 0.9 * 0.05, n * 0.01);
    EXPECT_GT(differ, n / 2);
    // Unimpaired: every datagram once, at once.
    Fates plain(Impairment{});
    for (int k = 0; k < 100; ++k) EXPECT_EQ(plain.Next(), std::vector<int>{0});
}

TEST(UdpRelayOptions, CommandLines) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {
        {{"pair", "127.0.0.1:9000", "--time-limit", "5"}, true},
        {{"nat", "localhost:1", "--time-limit", "0.5", "--loss", "10", "--dup", "5", "--reorder", "20", "--delay", "10",
          "--seed", "7", "--log", "/tmp/x"},
         true},
        {{"pair", "127.0.0.1:9000"}, false},                              // no time limit
        {{"bridge", "127.0.0.1:9000", "--time-limit", "5"}, false},       // unknown mode
        {{"pair", "127.0.0.1", "--time-limit", "5"}, false},              // no port
        {{"pair", "127.0.0.1:70000", "--time-limit", "5"}, false},        // port out of range
        {{"pair", "127.0.0.1:9000", "--time-limit", "5", "--loss", "101"}, false},
        {{"pair", "127.0.0.1:9000", "--time-limit", "5", "--loss"}, false},
        {{"pair", "127.0.0.1:9000", "--time-limit", "x"}, false},
        {{"pair", "127.0.0.1:9000", "--time-limit", "5", "--fast", "1"}, false},
        {{"pair", "127.0.0.1:9000", "--time-limit", "5", "--forge", "600", "--forge-after", "40"}, true},
        {{"pair", "127.0.0.1:9000", "--time-limit", "5", "--forge-after", "0"}, false},
    };
    // Options are fresh for every case, so nothing parsed earlier leaks into the next one. The
    // failure text prints the first two arguments, so each case needs at least two.
    for (const Case& c : cases) {
        udprelay::Options o;
        std::string error;
        EXPECT_EQ(udprelay::ParseOptions(c.args, &o, &error), c.ok) << c.args[0] << " " << c.args[1] << ": " << error;
    }
    udprelay::Options o;
    std::string error;
    // The table checks only acceptance; this line checks that the values land in their fields.
    ASSERT_TRUE(udprelay::ParseOptions({"nat", "127.0.0.1:4000", "--time-limit", "2", "--reorder", "20", "--seed", "9"},
                                       &o, &error));
    EXPECT_EQ(o.mode, udprelay::Mode::Nat);
    EXPECT_EQ(o.port, 4000);
    EXPECT_EQ(o.impairment.reorderMs, 20);
    EXPECT_EQ(o.impairment.seed, 9u);
}

// A UDP socket of the test on 127.0.0.1 with a port the system picked.
struct Endpoint {
    // Port 0 leaves the choice to the system, so the real port can be read back only after the
    // bind. The socket must be non-blocking, or a read in Receive could hang past its deadline.
    Endpoint() {
        fd = Socket_Create(true);
        Socket_Resolve("127.0.0.1", &loopback);
        Socket_BindAddress(fd, loopback, 0);
        Socket_SetNonBlocking(fd, true);
        port = Socket_LocalPort(fd);
    }
    ~Endpoint() { Socket_Close(fd); }
    void Send(int to, const std::string& text) const { Socket_SendTo(fd, loopback, to, text.data(), text.size()); }
    // The next datagram within `ms`, with its sender's port; "" when none.
    std::string Receive(int ms, int* fromPort = nullptr) const {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buffer[2048];
        // The socket is tried before the clock is checked, so a limit of 0 still takes one look.
        // An empty datagram also returns "", just like a timeout, so the tests send text that is
        // not empty.
        do {
            uint32_t address = 0;
            int p = 0;
            bool wouldBlock = false;
            long n = Socket_RecvFrom(fd, buffer, sizeof buffer, &address, &p, &wouldBlock);
            if (n >= 0) {
                // Written only when a datagram came; after a timeout the caller's value stays as
                // it was.
                if (fromPort) *fromPort = p;
                return std::string(buffer, size_t(n));
            }
            // The short wait avoids spinning and lets the deadline be checked again.
            Socket_Wait(fd, true, false, 10);
        } while (std::chrono::steady_clock::now() < end);
        return "";
    }
    int fd = -1, port = 0;
    uint32_t loopback = 0;
};

// The relay prints its port once it runs. 0 means no line came within ten seconds, so callers
// check for a port above 0 before they send.
int RelayPort(testsupport::ChildProcess& relay) {
    std::string line = relay.WaitForLine(true, "", 10000);
    return line.empty() ? 0 : std::stoi(line);
}

// Pair mode: the peer's datagrams reach the target from the relay's port,
// and the target's replies reach the peer; the log names each.
TEST(UdpRelayProgram, PairModeRelaysBothWays) {
    TempSandbox box;
    // The target must be bound before the relay starts, since its port goes into the command line.
    Endpoint target, peer;
    testsupport::ChildProcess relay("udprelay",
                                    {"pair", "127.0.0.1:" + std::to_string(target.port), "--time-limit", "30", "--log",
                                     box.root + "/relay.log"},
                                    box.root, "relay");
    ASSERT_TRUE(relay.Started());
    int port = RelayPort(relay);
    ASSERT_GT(port, 0) << relay.Err();
    // Each datagram is received before the next is sent, so the exact comparisons don't depend on
    // UDP keeping order.
    for (int k = 0; k < 20; ++k) {
        peer.Send(port, "ping " + std::to_string(k));
        int from = 0;
        ASSERT_EQ(target.Receive(10000, &from), "ping " + std::to_string(k));
        EXPECT_EQ(from, port);
        target.Send(port, "pong " + std::to_string(k));
        ASSERT_EQ(peer.Receive(10000, &from), "pong " + std::to_string(k));
        EXPECT_EQ(from, port);
    }
    // The relay is stopped and waited for before its log is read, so the file is no longer being
    // written.
    relay.Signal(SIGTERM);
    relay.Wait(10000);
    std::string log = TempSandbox::ReadFile(box.root + "/relay.log");
    // "ping 0" to "ping 9" are 6 bytes long; from "ping 10" on they are 7.
    EXPECT_NE(log.find("peer>target 6 +0"), std::string::npos) << log;
    EXPECT_NE(log.find("target>peer 6 +0"), std::string::npos) << log;
}

// NAT mode: two outside senders reach the inside from two ports of the
// relay, and the inside's replies to each go back out from the one port.
TEST(UdpRelayProgram, NatModeGivesEachOutsideSenderItsOwnSocket) {
    TempSandbox box;
    Endpoint inside, first, second;
    testsupport::ChildProcess relay("udprelay",
                                    {"nat", "127.0.0.1:" + std::to_string(inside.port), "--time-limit", "30"}, box.root,
                                    "relay");
    int port = RelayPort(relay);
    ASSERT_GT(port, 0) << relay.Err();
    int fromFirst = 0, fromSecond = 0, again = 0;
    first.Send(port, "one");
    ASSERT_EQ(inside.Receive(10000, &fromFirst), "one");
    second.Send(port, "two");
    ASSERT_EQ(inside.Receive(10000, &fromSecond), "two");
    // A second datagram from the first sender must come from the same relay port as before, which
    // shows that the mapping is kept.
    first.Send(port, "three");
    ASSERT_EQ(inside.Receive(10000, &again), "three");
    EXPECT_NE(fromFirst, fromSecond);
    EXPECT_NE(fromFirst, port);
    EXPECT_EQ(again, fromFirst);
    // The first sender spoke last, yet the second is answered first: a relay that simply replied
    // to its latest sender would fail here.
    inside.Send(fromSecond, "to two");
    int from = 0;
    EXPECT_EQ(second.Receive(10000, &from), "to two");
    EXPECT_EQ(from, port);
    inside.Send(fromFirst, "to one");
    EXPECT_EQ(first.Receive(10000, &from), "to one");
    EXPECT_EQ(from, port);
}

// The time limit ends the relay with code 0; a bad command line gives 2.
TEST(UdpRelayProgram, EndsAtItsTimeLimit) {
    TempSandbox box;
    // No datagram is sent here, so only the time limit can end the relay; the 30 seconds below are
    // just an upper bound.
    testsupport::ChildProcess relay("udprelay", {"pair", "127.0.0.1:9", "--time-limit", "0.2"}, box.root, "relay");
    EXPECT_GT(RelayPort(relay), 0);
    EXPECT_EQ(relay.Wait(30000), 0);
    // The same mode and target without a limit: the program must end by itself and name the absent
    // option in its error output.
    testsupport::ChildProcess bad("udprelay", {"pair", "127.0.0.1:9"}, box.root, "bad");
    EXPECT_EQ(bad.Wait(30000), 2);
    EXPECT_NE(bad.Err().find("--time-limit is required"), std::string::npos);
}

// Total loss: the relay reads and logs every datagram, and none reaches
// the target.
TEST(UdpRelayProgram, LossDropsDatagrams) {
    TempSandbox box;
    Endpoint target, peer;
    const std::string logPath = box.root + "/relay.log";
    testsupport::ChildProcess relay("udprelay",
                                    {"pair", "127.0.0.1:" + std::to_string(target.port), "--time-limit", "30",
                                     "--loss", "100", "--log", logPath},
                                    box.root, "relay");
    int port = RelayPort(relay);
    ASSERT_GT(port, 0) << relay.Err();
    // Nothing comes back for a lost datagram, so the log is the only sign that the relay has read
    // it.
    for (int k = 0; k < 10; ++k) peer.Send(port, "lost");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Rereads the whole log on each call. The newline in the pattern counts only finished lines,
    // and stepping `at` forward keeps a match from being found twice.
    auto count = [&] {
        std::string log = TempSandbox::ReadFile(logPath);
        size_t n = 0;
        for (size_t at = 0; (at = log.find(" lost\n", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    while (count() < 10 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Counted once more because the loop also ends at its deadline; a slow relay then fails here
    // with the number reached.
    EXPECT_EQ(count(), 10u);
    // One look without waiting, taken only after the relay has logged all ten datagrams.
    EXPECT_EQ(target.Receive(0), "");
}

}  // namespace
