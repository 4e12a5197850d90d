// Links over an in-memory datagram road with a simulated clock: the wire
// bytes, and two links exchanging messages through drops, copies, reorder,
// damage and delay.
#include "zq/transport/link/Link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using zqlink::Bytes;
using zqlink::Link;
using zqlink::LinkServices;

Bytes Of(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(uint8_t(b));
    return out;
}

// What a link hands to its transport, kept for the test to read.
struct Recorder {
    std::vector<Bytes> sent;
    bool accept = true;
    int64_t now = 0;
    std::vector<Bytes> messages;
    std::vector<std::string> lines;
    LinkServices services;
    Recorder() {
        services.send = [this](int, const std::string&, int, const uint8_t* d, size_t n) {
            if (accept) sent.emplace_back(d, d + n);
            return accept;
        };
        services.now = [this] { return now; };
        services.onMessage = [this](Link&, const uint8_t* m, size_t n) { messages.emplace_back(m, m + n); };
        services.log = [this](const char* c, const std::string& t) { lines.push_back(std::string(c) + ": " + t); };
        services.debugRel = true;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST(LinkWire, Checks) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(zqlink::Crc32(abc, 3), -347100478);
    uint32_t c = uint32_t(-347100478);
    EXPECT_EQ(zqlink::Crc16(abc, 3), uint16_t((c >> 16) ^ (c & 0xFFFF)));
}

TEST(LinkWire, DataPacketsOfZeroOneThousandTwentyFourAndMore) {
    Recorder r;
    Link link(r.services, true, 0, "127.0.0.1", 9);
    EXPECT_TRUE(link.Send(nullptr, 0));
    EXPECT_TRUE(r.sent.empty());
    EXPECT_EQ(link.sendSeq, 0u);

    Bytes one = {0x5A};
    link.Send(one.data(), 1);
    // 171, seq 0, length 1, header check over those 9 bytes, data, data check.
    Bytes head = Of({171, 0, 0, 0, 0, 1, 0, 0, 0});
    uint16_t h = zqlink::Crc16(head.data(), 9);
    int32_t d = zqlink::Crc32(one.data(), 1);
    Bytes expected = head;
    expected.push_back(uint8_t(h));
    expected.push_back(uint8_t(h >> 8));
    expected.push_back(0x5A);
    for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(uint32_t(d) >> (8 * i)));
    EXPECT_EQ(r.sent.at(0), expected);

    Bytes big(1025, 7);
    r.sent.clear();
    link.Send(big.data(), 1024);
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0].size(), 1039u);
    EXPECT_EQ(zqlink::Read32(&r.sent[0][5]), 1024u);
    r.sent.clear();
    link.Send(big.data(), 1025);
    ASSERT_EQ(r.sent.size(), 2u);
    EXPECT_EQ(int32_t(zqlink::Read32(&r.sent[0][5])), -2147482624);
    EXPECT_EQ(zqlink::Read32(&r.sent[0][1]), 2u);
    EXPECT_EQ(zqlink::Read32(&r.sent[1][1]), 3u);
    EXPECT_EQ(zqlink::Read32(&r.sent[1][5]), 1u);
    EXPECT_EQ(r.sent[1].size(), 16u);
    EXPECT_EQ(link.sentPackets.size(), 4u);
}

TEST(LinkWire, ControlPackets) {
    Recorder r;
    Link link(r.services, true, 0, "h", 1);
    link.controller = zqlink::kControllerCurrent;
    // A hello draws the one-byte reply.
    EXPECT_TRUE(link.Handle(Of({211}).data(), 1));
    EXPECT_EQ(r.sent.back(), Of({212}));
    // Damaged data draws the resend-range request for that packet alone.
    Recorder peer;
    Link sender(peer.services, true, 0, "h", 1);
    Bytes m = {1, 2, 3};
    sender.Send(m.data(), 3);
    sender.Send(m.data(), 3);
    Bytes damaged = peer.sent[1];
    damaged[12] ^= 0xFF;
    EXPECT_FALSE(link.Handle(damaged.data(), damaged.size()));
    EXPECT_EQ(r.sent.back(), Of({174, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_TRUE(r.Logged("Data checksum mismatch"));
    // A length that does not match the datagram takes the same road.
    Bytes cut(peer.sent[0].begin(), peer.sent[0].end() - 1);
    EXPECT_FALSE(link.Handle(cut.data(), cut.size()));
    EXPECT_EQ(r.sent.back(), Of({174, 0, 0, 0, 0, 1, 0, 0, 0}));
    // A damaged header is dropped without a word to the peer.
    size_t before = r.sent.size();
    Bytes header = peer.sent[0];
    header[5] ^= 1;
    EXPECT_FALSE(link.Handle(header.data(), header.size()));
    EXPECT_EQ(r.sent.size(), before);
    // Leaving: 244 and the frame, as a message.
    r.sent.clear();
    link.Destroy(true, 77);
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0][11], 244);
    EXPECT_EQ(zqlink::Read32(&r.sent[0][12]), 77u);
    EXPECT_FALSE(link.Handle(Of({211}).data(), 1));
    EXPECT_EQ(link.Print(), "[u-5 @h:1]");
}

TEST(LinkWire, OutOfOrderPacketsAndTheUpkeepsRequests) {
    Recorder peer, r;
    Link sender(peer.services, true, 0, "h", 1);
    Link link(r.services, true, 0, "h", 1);
    link.controller = zqlink::kControllerCurrent;
    Bytes m = {9};
    for (int i = 0; i < 10; ++i) sender.Send(m.data(), 1);
    // 0 lost; 9 and 7 held, largest first; the gap request asks from 0.
    link.Handle(peer.sent[9].data(), peer.sent[9].size());
    link.Handle(peer.sent[7].data(), peer.sent[7].size());
    link.Handle(peer.sent[7].data(), peer.sent[7].size());
    EXPECT_EQ(link.heldPackets.size(), 2u);
    link.Update();
    EXPECT_EQ(r.sent.back(), Of({174, 0, 0, 0, 0, 9, 0, 0, 0}));
    EXPECT_TRUE(r.Logged("to send packets #0-8."));
    size_t before = r.sent.size();
    link.Update();
    EXPECT_EQ(r.sent.size(), before);   // once per value of recvSeq
    // The sender answers from its kept copies, at most its burst.
    sender.Handle(r.sent.back().data(), r.sent.back().size());
    EXPECT_EQ(peer.sent.size(), 19u);
    for (size_t i = 10; i < 19; ++i) link.Handle(peer.sent[i].data(), peer.sent[i].size());
    EXPECT_EQ(link.recvSeq, 10u);
    EXPECT_TRUE(link.heldPackets.empty());
    EXPECT_EQ(r.messages.size(), 10u);
    // Silence: after 500 ms the resend-from request, and an acknowledgement
    // (a run taken in since the last upkeep waits for the next one).
    r.now = 501;
    link.Update();
    EXPECT_EQ(r.sent.back(), Of({172, 10, 0, 0, 0}));
    r.now = 600;
    link.Update();
    EXPECT_EQ(r.sent.back(), Of({173, 9, 0, 0, 0}));
    sender.Handle(Of({173, 4, 0, 0, 0}).data(), 5);
    EXPECT_EQ(sender.firstSentSeq, 5u);
    EXPECT_EQ(sender.sentPackets.size(), 5u);
    // Control packets from another endpoint are ignored.
    std::string other = "x";
    int port = 1;
    sender.Handle(Of({173, 9, 0, 0, 0}).data(), 5, &other, &port);
    EXPECT_EQ(sender.sentPackets.size(), 5u);
}

TEST(LinkWire, FailedHandOversWaitAndKeepTheirPlace) {
    Recorder r;
    Link link(r.services, true, 0, "h", 1);
    Bytes m(10, 1);
    r.accept = false;
    EXPECT_FALSE(link.Send(m.data(), 10));
    r.accept = true;
    link.Send(m.data(), 10);
    EXPECT_EQ(link.sendQueue.size(), 1u);
    link.Update();
    EXPECT_TRUE(link.sendQueue.empty());
    EXPECT_EQ(link.sentPackets.size(), 2u);
    EXPECT_EQ(zqlink::Read32(&link.sentPackets[0][1]), 0u);
    EXPECT_EQ(zqlink::Read32(&r.sent.back()[1]), 0u);
    Link nowhere(r.services, false, -1, "", -1);
    EXPECT_FALSE(nowhere.Send(m.data(), 10));
    EXPECT_TRUE(r.Logged("Sending to nowhere ([u-5 @:-1])"));
}

TEST(LinkWire, ASpoofedResendRequestDrawsOneBoundedBurst) {
    Recorder r;
    Link link(r.services, true, 0, "h", 1);
    Bytes m(1000, 3);
    for (int i = 0; i < 1000; ++i) link.Send(m.data(), 1000);
    r.sent.clear();
    for (int i = 0; i < 20; ++i) link.Handle(Of({172, 0, 0, 0, 0}).data(), 5);
    EXPECT_LE(r.sent.size(), 256u);
    r.sent.clear();
    link.Handle(Of({174, 0, 0, 0, 0, 255, 255, 255, 255}).data(), 9);
    link.Update();
    EXPECT_EQ(r.sent.size(), 0u);   // the second's budget is spent
    r.now = 1000;
    link.Update();
    EXPECT_LE(r.sent.size(), 256u);
}

// A peer that acknowledges and then falls silent on a kept packet gets it
// again after the time-out its acknowledgements' round trip sets, doubled
// on each try without progress up to the ceiling; a peer that never
// acknowledged gets only what it asks for.
TEST(LinkWire, KeptPacketsGoAgainWhenTheirAcknowledgementIsLate) {
    Bytes m = {1, 2, 3};
    const Bytes ack0 = Of({173, 0, 0, 0, 0});
    std::vector<int64_t> resentAt;
    for (bool acknowledges : {true, false}) {
        Recorder r;
        Link link(r.services, true, 0, "h", 1);
        link.Send(m.data(), 3);
        r.now = 30;
        if (acknowledges) link.Handle(ack0.data(), ack0.size());
        r.now = 40;
        link.Send(m.data(), 3);
        const Bytes second = r.sent.back();
        for (r.now = 41; r.now <= 10000; ++r.now) {
            size_t before = r.sent.size();
            link.Update();
            for (size_t i = before; i < r.sent.size(); ++i) {
                if (!acknowledges) ADD_FAILURE() << "sent again unasked at " << r.now;
                EXPECT_EQ(r.sent[i], second);   // the oldest kept packet, as it went
                resentAt.push_back(r.now);
            }
        }
    }
    // One sample of 30 ms: the first try 30 + 4 * 15 ms after the send.
    ASSERT_GE(resentAt.size(), 6u);
    EXPECT_EQ(resentAt[0], 40 + 91);
    for (size_t i = 1; i < resentAt.size(); ++i) {
        int64_t gap = resentAt[i] - resentAt[i - 1], before = i > 1 ? resentAt[i - 1] - resentAt[i - 2] : 91;
        EXPECT_EQ(gap, std::min<int64_t>(2 * (before - 1), zqlink::kRetransmitMaxMs) + 1) << i;
    }
}

// An acknowledgement releases the kept packets up to its number, and none
// when it names a packet this side never sent (or one already released).
TEST(LinkWire, AcknowledgementsReleaseOnlyWhatWasSent) {
    struct Case {
        const char* what;
        uint32_t upTo;
        size_t kept;
        uint32_t first;
    } const cases[] = {
        {"below what is kept", 1, 3, 2},    // after the release up to #1 below
        {"within", 3, 1, 4},
        {"the newest sent", 4, 0, 5},
        {"one past what was sent", 5, 5, 0},
        {"far past", 0xFFFFFFF0u, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        Link link(r.services, true, 0, "h", 1);
        Bytes m = {1};
        for (int i = 0; i < 5; ++i) link.Send(m.data(), 1);
        if (c.first == 2) link.Handle(Of({173, 1, 0, 0, 0}).data(), 5);
        Bytes ack = Of({173, 0, 0, 0, 0});
        zqlink::Write32(&ack[1], c.upTo);
        link.Handle(ack.data(), ack.size());
        EXPECT_EQ(link.sentPackets.size(), c.kept);
        EXPECT_EQ(link.firstSentSeq, c.first);
    }
}

// The receiving side: a copy of what it already took in is acknowledged
// again (its sender missed the acknowledgement), and a link that parts
// acknowledges what arrived before its leaving packet.
TEST(LinkWire, CopiesAndPartingAreAcknowledged) {
    Recorder peer, r;
    Link sender(peer.services, true, 0, "h", 1);
    Link link(r.services, true, 0, "h", 1);
    link.controller = zqlink::kControllerCurrent;
    Bytes m = {4};
    sender.Send(m.data(), 1);
    link.Handle(peer.sent[0].data(), peer.sent[0].size());
    r.now = 100;
    link.Update();
    EXPECT_EQ(r.sent.back(), Of({173, 0, 0, 0, 0}));
    size_t before = r.sent.size();
    r.now = 200;
    link.Update();
    EXPECT_EQ(r.sent.size(), before);   // nothing new, nothing to say
    link.Handle(peer.sent[0].data(), peer.sent[0].size());
    link.Update();
    ASSERT_EQ(r.sent.size(), before + 1);
    EXPECT_EQ(r.sent.back(), Of({173, 0, 0, 0, 0}));

    sender.Send(m.data(), 1);
    link.Handle(peer.sent[1].data(), peer.sent[1].size());
    r.sent.clear();
    link.Destroy(true, 9);
    ASSERT_EQ(r.sent.size(), 2u);
    EXPECT_EQ(r.sent[0], Of({173, 1, 0, 0, 0}));
    EXPECT_EQ(r.sent[1][11], 244);
}

// What a peer can make a link hold: packets only so far ahead and so many
// bytes, and a message only so long (each arriving after the time its
// sender needed to send that many).
TEST(LinkWire, HeldPacketsAndMessagesAreBounded) {
    Recorder peer, r;
    Link sender(peer.services, true, 0, "h", 1);
    Link link(r.services, true, 0, "h", 1);
    link.controller = zqlink::kControllerCurrent;
    Bytes packet(1024, 4);
    for (int i = 0; i < 400; ++i) sender.Send(packet.data(), packet.size());
    r.now = 5000;
    for (int i = 1; i < 400; ++i) link.Handle(peer.sent[size_t(i)].data(), peer.sent[size_t(i)].size());
    EXPECT_LE(link.heldBytes, zqlink::kHoldBytes);
    EXPECT_LE(link.heldPackets.rbegin()->first, zqlink::kHoldAhead);
    link.Handle(peer.sent[0].data(), peer.sent[0].size());
    EXPECT_GT(link.recvSeq, 200u);

    // A message over the limit is dropped whole; the next arrives intact.
    Recorder p2, r2;
    Link from(p2.services, true, 0, "h", 1), to(r2.services, true, 0, "h", 1);
    to.controller = zqlink::kControllerCurrent;
    Bytes huge(zqlink::kMessageLimit + 5000, 1), small = {7, 7};
    from.Send(huge.data(), huge.size());
    from.Send(small.data(), small.size());
    r2.now = 5000;
    for (const Bytes& d : p2.sent) to.Handle(d.data(), d.size());
    ASSERT_EQ(r2.messages.size(), 1u);
    EXPECT_EQ(r2.messages[0], small);
    EXPECT_TRUE(to.recvBuffer.empty());
}

// Two links over a road that drops, copies, reorders, damages and delays.
struct Road {
    struct InFlight {
        int64_t due;
        int to;
        Bytes bytes;
    };
    std::mt19937 random;
    double drop, copy, damage;
    int64_t delay, jitter;
    int64_t now = 0;
    std::vector<InFlight> flying;
    std::unique_ptr<Recorder> side[2];
    std::unique_ptr<Link> link[2];
    bool dropNextFirstPacket = false;
    int64_t dropOnce = -1;   // a sequence number whose first copy is lost
    bool inOrder = false;    // what falls due together arrives in the order it went

    Road(uint32_t seed, double d, double c, double bad, int64_t base, int64_t spread)
        : random(seed), drop(d), copy(c), damage(bad), delay(base), jitter(spread) {
        for (int i = 0; i < 2; ++i) {
            side[i] = std::make_unique<Recorder>();
            side[i]->services.debugRel = false;
            side[i]->services.now = [this] { return now; };
            side[i]->services.send = [this, i](int, const std::string&, int, const uint8_t* d, size_t n) {
                Launch(1 - i, Bytes(d, d + n));
                return true;
            };
            link[i] = std::make_unique<Link>(side[i]->services, true, 0, "peer", i);
            link[i]->controller = zqlink::kControllerCurrent;
        }
    }
    double Roll() { return std::uniform_real_distribution<double>(0, 1)(random); }
    void Launch(int to, Bytes bytes) {
        if (dropNextFirstPacket && bytes[0] == zqlink::kData && zqlink::Read32(&bytes[1]) == 0) {
            dropNextFirstPacket = false;
            return;
        }
        if (bytes[0] == zqlink::kData && int64_t(zqlink::Read32(&bytes[1])) == dropOnce) {
            dropOnce = -1;
            return;
        }
        if (Roll() < drop) return;
        // Damage hits the link data packets' header or data (the control
        // packets carry no check of their own).
        if (bytes[0] == zqlink::kData && Roll() < damage) bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)] ^= 0x10;
        int copies = Roll() < copy ? 2 : 1;
        for (int k = 0; k < copies; ++k)
            flying.push_back({now + delay + std::uniform_int_distribution<int64_t>(0, jitter)(random), to, bytes});
    }
    // Advances the clock by `ms`, delivering what is due and running the upkeep.
    void Run(int64_t ms) {
        for (int64_t end = now + ms; now < end; now += 5) {
            std::vector<InFlight> due;
            if (inOrder) {
                auto late = std::stable_partition(flying.begin(), flying.end(), [&](const InFlight& f) { return f.due > now; });
                std::move(late, flying.end(), std::back_inserter(due));
                flying.erase(late, flying.end());
            }
            for (size_t i = 0; i < flying.size();) {
                if (flying[i].due <= now) {
                    due.push_back(std::move(flying[i]));
                    flying[i] = std::move(flying.back());
                    flying.pop_back();
                } else {
                    ++i;
                }
            }
            for (InFlight& f : due) link[f.to]->Handle(f.bytes.data(), f.bytes.size());
            link[0]->Update();
            link[1]->Update();
        }
    }
};

TEST(LinkRoad, MessagesArriveOnceAndInOrderThroughImpairment) {
    const size_t sizes[] = {0, 1, 1024, 1025, 100000};
    struct Case {
        const char* name;
        double drop, copy, damage;
        int64_t delay, jitter;
    } cases[] = {
        {"clean", 0, 0, 0, 10, 0},
        {"drops", 0.2, 0, 0, 20, 5},
        {"copies and reorder", 0, 0.3, 0, 5, 80},
        {"damage", 0.02, 0, 0.2, 15, 10},
        {"all at once", 0.15, 0.15, 0.1, 30, 60},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            Road road(seed, c.drop, c.copy, c.damage, c.delay, c.jitter);
            std::vector<Bytes> sent;
            for (size_t n : sizes) {
                Bytes m(n);
                for (size_t i = 0; i < n; ++i) m[i] = uint8_t(i * 31 + n);
                road.link[0]->Send(m.data(), m.size());
                if (n > 0) sent.push_back(m);   // an empty message sends nothing
                road.Run(20);
            }
            road.Run(60000);
            EXPECT_EQ(road.side[1]->messages, sent) << c.name << " seed " << seed;
        }
    }
}

TEST(LinkRoad, TheLossOfPacketZeroRecovers) {
    Road road(4, 0, 0, 0, 10, 0);
    road.dropNextFirstPacket = true;
    Bytes m = {1, 2, 3};
    road.link[0]->Send(m.data(), 3);
    road.link[0]->Send(m.data(), 3);
    road.Run(2000);
    EXPECT_EQ(road.side[1]->messages.size(), 2u);
}

// The last packet lost with nothing after it: its sender sends it again
// long before the receiver's resend request after half a second's silence.
TEST(LinkRoad, ALostLastPacketGoesAgainBeforeTheSilenceRequest) {
    Road road(6, 0, 0, 0, 10, 0);
    Bytes m = {5, 6};
    for (int i = 0; i < 3; ++i) {
        road.link[0]->Send(m.data(), 2);
        road.Run(40);
    }
    road.dropOnce = 3;
    road.link[0]->Send(m.data(), 2);
    int64_t sent = road.now;
    while (road.side[1]->messages.size() < 4 && road.now < sent + 2000) road.Run(5);
    EXPECT_EQ(road.side[1]->messages.size(), 4u);
    EXPECT_LT(road.now - sent, 200);
}

TEST(LinkRoad, KeptPacketsStayBoundedOverTenMinutes) {
    Road road(5, 0.1, 0.05, 0.02, 20, 30);
    size_t most = 0;
    Bytes m(200, 1);
    for (int step = 0; step < 10 * 60 * 60; ++step) {   // one message a frame each way
        road.link[0]->Send(m.data(), m.size());
        road.link[1]->Send(m.data(), m.size());
        road.Run(15);
        most = std::max({most, road.link[0]->sentPackets.size(), road.link[1]->sentPackets.size()});
    }
    EXPECT_LT(most, 200u);
    road.Run(5000);
    EXPECT_EQ(road.side[1]->messages.size(), size_t(10 * 60 * 60));
}

// A lockstep match of two links over the road, as the netplay flow runs
// one: each side advances a frame every 16 ms once it holds the peer's
// state for it (input delay `delay`, states taken in the order they came),
// sends its own state, and answers every round-trip packet at once.
struct Lockstep {
    Lockstep(uint32_t seed, int inputDelay, double drop, int64_t jitter)
        : road(seed, drop, 0, 0, 1, jitter), delay(inputDelay) {
        for (int i = 0; i < 2; ++i) {
            road.side[i]->services.onMessage = [this, i](Link& link, const uint8_t* m, size_t) {
                if (m[0] == 42) ++states[i];
                if (m[0] == 242) link.Send(m, 5);
            };
        }
        const Bytes roundTrip = {242, 0, 0, 0, 0};
        road.link[0]->Send(roundTrip.data(), roundTrip.size());
    }
    // Frames until both sides reach `last` or the road's clock `until`.
    void Play(int last, int64_t until) {
        while ((frame[0] < last || frame[1] < last) && road.now < until) {
            road.Run(16);
            for (int i = 0; i < 2; ++i) {
                if (frame[i] < last && states[i] >= frame[i] + 1 - delay) {
                    Bytes state = {42, 0, 0, 0, 0};
                    zqlink::Write32(&state[1], uint32_t(frame[i]++));
                    road.link[i]->Send(state.data(), state.size());
                    lastAdvance[i] = road.now;
                }
                longestStall = std::max(longestStall, road.now - lastAdvance[i]);
            }
        }
    }
    Road road;
    int delay;
    int frame[2] = {0, 0}, states[2] = {0, 0};
    int64_t lastAdvance[2] = {0, 0}, longestStall = 0;
};

// A link data packet of one byte, numbered and checked as the peer's are.
Bytes Forged(uint32_t seq) {
    const uint8_t message[1] = {0xEE};
    return zqlink::DataPacket(seq, message, 1, false);
}

// 600 forged packets as from one side's peer, numbered around the peer's
// own (a match runs at about two packets a frame, so guesses near twice
// the frame number land there), in order or shuffled, in the middle of a
// match: those past what the peer can have sent are dropped without a
// trace in the counters, the rest are taken in until the peer's own copies
// differ from them, and the match goes on long before the flow's 7 s
// time-out would drop the peer. The same holds for a run claiming to
// continue a message (each packet saying more follows, as a large
// message's do, one byte or full-size): the belief that a message under
// way gives its rest does not carry it, since its copies of numbers taken
// in already differ from the peer's.
TEST(LinkRoad, AForgedRunAcrossThePeersNumbersLeavesTheMatchGoing) {
    struct Case {
        const char* what;
        int delay;
        double drop;
        int64_t jitter;
        bool shuffled;
        size_t continuing;  // bytes of a packet that says more follows; 0: Forged()'s own
    } const cases[] = {
        {"in order, a clean road", 1, 0, 0, false, 0},
        {"in order, loss and jitter", 2, 0.1, 20, false, 0},
        {"shuffled, loss and jitter", 1, 0.1, 40, true, 0},
        {"shuffled, a longer delay", 3, 0.1, 20, true, 0},
        {"continuing, in order, a clean road", 2, 0, 0, false, 1},
        {"continuing, in order, full-size, loss and jitter", 2, 0.1, 20, false, zqlink::kFragment},
        {"continuing, shuffled, loss and jitter", 2, 0.1, 40, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lockstep match(7, c.delay, c.drop, c.jitter);
        match.road.side[0]->services.debugWarnings = true;
        match.Play(300, 60000);
        const uint32_t own = match.road.link[1]->sendSeq;
        std::vector<uint32_t> guesses;
        for (uint32_t seq = own - 300; seq < own + 300; ++seq) guesses.push_back(seq);
        if (c.shuffled) std::shuffle(guesses.begin(), guesses.end(), match.road.random);
        Link& host = *match.road.link[0];
        const Bytes data(c.continuing, 0xEE);
        for (uint32_t seq : guesses) {
            const Bytes packet = c.continuing ? zqlink::DataPacket(seq, data.data(), data.size(), true) : Forged(seq);
            host.Handle(packet.data(), c.continuing ? packet.size() : 16);
        }
        EXPECT_LE(host.recvSeq, own + zqlink::kHoldAhead) << "never further than packets are held";
        match.Play(900, match.road.now + 60000);
        EXPECT_EQ(match.frame[0], 900);
        EXPECT_EQ(match.frame[1], 900);
        EXPECT_LT(match.longestStall, 3000);
        EXPECT_LE(host.recvSeq, match.road.link[1]->sendSeq) << "nothing the peer did not send is counted";
        if (c.continuing) continue;
        const auto& lines = match.road.side[0]->lines;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("numbered past what it can have sent") != std::string::npos; }),
                  1) << "one line for the burst";
    }
}

// What the peer can have sent: a packet past it changes nothing, whether
// just past (the acknowledged one, the burst, what a frame rate's worth of
// time allows) or far; the peer's own packets go on being taken in.
TEST(LinkWire, PacketsPastWhatThePeerCanHaveSentChangeNothing) {
    Recorder peer, r;
    Link sender(peer.services, true, 0, "h", 1), link(r.services, true, 0, "h", 1);
    link.controller = zqlink::kControllerCurrent;
    r.services.debugWarnings = true;
    Bytes m = {1};
    for (int i = 0; i < 3; ++i) sender.Send(m.data(), 1);
    r.now = 1000;
    link.Handle(peer.sent[0].data(), peer.sent[0].size());
    link.Update();   // acknowledges #0: belief counts from there
    const int64_t received = link.lastReceiveTime;
    const uint32_t justPast = zqlink::kBelievedAhead + uint32_t(zqlink::kBankMs * 60 * zqlink::kPacketsPerFrame / 1000) + 2;
    for (uint32_t seq : {justPast, 5000u, 0xFFFFFFF0u}) EXPECT_FALSE(link.Handle(Forged(seq).data(), 16)) << seq;
    EXPECT_EQ(link.recvSeq, 1u);
    EXPECT_TRUE(link.heldPackets.empty());
    EXPECT_EQ(link.lastReceiveTime, received);
    EXPECT_FALSE(link.ackDue);
    EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(), [](const std::string& l) { return l.find("numbered past") != std::string::npos; }),
              1) << "one line for the burst";
    EXPECT_TRUE(link.Handle(peer.sent[2].data(), peer.sent[2].size()) == false && link.heldPackets.size() == 1) << "#2 held";
    EXPECT_TRUE(link.Handle(peer.sent[1].data(), peer.sent[1].size()));
    EXPECT_EQ(link.recvSeq, 3u);
    EXPECT_EQ(r.messages.size(), 3u);
}

// Simulated milliseconds until a message of `n` bytes sent on one side
// arrives whole on the other; INT64_MAX when it does not within 30 s, or
// arrives otherwise.
int64_t ArrivalOf(Road& road, size_t n) {
    Bytes m(n);
    for (size_t i = 0; i < n; ++i) m[i] = uint8_t(i * 7 + i / 1024);
    const size_t before = road.side[1]->messages.size();
    const int64_t sent = road.now;
    road.link[0]->Send(m.data(), m.size());
    while (road.side[1]->messages.size() == before && road.now < sent + 30000) road.Run(5);
    if (road.side[1]->messages.size() != before + 1 || road.side[1]->messages.back() != m) return INT64_MAX;
    return road.now - sent;
}

// A fair peer's large message goes out at once, many packets past what a
// frame rate's belief allows: it arrives as fast as the road carries it
// (10 ms here), in order or as one upkeep's packets come in reverse, or as
// fast as the resends fill what was lost, and leaves no belief owed for
// what follows.
TEST(LinkRoad, AFairPeersLargeMessageArrivesAtOnce) {
    struct Case {
        const char* what;
        bool inOrder;
        size_t bytes;
        double drop;
        bool firstLost;     // the first packet of the first large message
        int64_t withinMs;   // what the road's resend requests take with loss
    } const cases[] = {
        {"256 KB in order", true, 256 * 1024, 0, false, 50},
        {"1 MB in order", true, zqlink::kMessageLimit, 0, false, 50},
        {"256 KB reversed", false, 256 * 1024, 0, false, 50},
        {"256 KB in order, its first packet lost", true, 256 * 1024, 0, true, 200},
        {"256 KB in order, 5% lost and 5% copied", true, 256 * 1024, 0.05, false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road road(8, c.drop, c.drop, 0, 10, 0);
        road.inOrder = c.inOrder;
        road.side[1]->services.debugWarnings = true;
        const Bytes small = {1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            road.link[0]->Send(small.data(), small.size());
            road.Run(100);
        }
        while (road.side[1]->messages.size() < 3 && road.now < 10000) road.Run(5);
        if (c.firstLost) road.dropOnce = road.link[0]->sendSeq;
        EXPECT_LE(ArrivalOf(road, c.bytes), c.withinMs);
        EXPECT_LE(ArrivalOf(road, small.size()), c.withinMs);
        EXPECT_LE(ArrivalOf(road, c.bytes), c.withinMs);
        EXPECT_FALSE(road.side[1]->Logged("numbered past")) << "nothing of it looks forged";
    }
}

// A message under way vouches for its own rest only: a number past the
// most packets a message can have, or past belief once it ended, changes
// nothing.
TEST(LinkWire, AMessageUnderWayVouchesOnlyForItsRest) {
    Recorder peer, r;
    Link sender(peer.services, true, 0, "h", 1), link(r.services, true, 0, "h", 1);
    link.controller = zqlink::kControllerCurrent;
    Bytes m(3 * zqlink::kFragment, 9);
    sender.Send(m.data(), m.size());
    r.now = 1000;
    link.Handle(peer.sent[0].data(), peer.sent[0].size());
    link.Update();
    const int64_t received = link.lastReceiveTime;
    r.now = 1001;
    EXPECT_FALSE(link.Handle(Forged(zqlink::kMessagePackets).data(), 16));
    EXPECT_EQ(link.lastReceiveTime, received);
    for (size_t i = 1; i < 3; ++i) EXPECT_TRUE(link.Handle(peer.sent[i].data(), peer.sent[i].size())) << i;
    ASSERT_EQ(r.messages.size(), 1u);
    link.Update();
    r.now = 1002;
    EXPECT_FALSE(link.Handle(Forged(200).data(), 16));
    EXPECT_EQ(link.lastReceiveTime, 1001);
    EXPECT_EQ(link.recvSeq, 3u);
    EXPECT_TRUE(link.heldPackets.empty());
}

}  // namespace
