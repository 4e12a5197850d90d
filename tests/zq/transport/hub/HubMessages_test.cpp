// The hub's messages as both ends read and write them: each writer's bytes
// read back whole, every shorter cut of them is refused, strings past
// their bounds are refused, titles and messages of the day are cut, and
// only dotted addresses and real ports are taken.
#include <gtest/gtest.h>

#include <functional>

#include "zq/transport/hub/HubMessages.h"

namespace {

using namespace zqhub;

struct Case {
    const char* name;
    Bytes bytes;
    std::function<bool(const uint8_t*, size_t)> read;
};

std::vector<Case> Cases() {
    HubEntry entry{7, "Ann's game", "10.0.0.2", 5394};
    HubFindReply found{"x", true, -3, "127.0.0.1", 40000};
    HubConnect connect{12, "127.0.0.1", 65535, "tag"};
    return {
        {"auth", WriteAuth({"gorvath", 3, "pw", -1, "Ann"}),
         [](const uint8_t* m, size_t n) { HubAuth a; return ReadAuth(m, n, &a); }},
        {"holepunch request", WriteHolepunchRequest("127.0.0.1", 1),
         [](const uint8_t* m, size_t n) { HubAddress a; return ReadHolepunchRequest(m, n, &a); }},
        {"motd", WriteMotd("hello"), [](const uint8_t* m, size_t n) { std::string s; return ReadMotd(m, n, &s); }},
        {"status", WriteStatus(4, 2), [](const uint8_t* m, size_t n) { HubStatus s; return ReadStatus(m, n, &s); }},
        {"seeking", WriteSeeking(true), [](const uint8_t* m, size_t n) { bool b; return ReadSeeking(m, n, &b); }},
        {"list request", WriteListRequest(9), [](const uint8_t* m, size_t n) { int32_t u; return ReadListRequest(m, n, &u); }},
        {"list entry", WriteListEntry(entry), [](const uint8_t* m, size_t n) { HubEntry e; return ReadListEntry(m, n, &e); }},
        {"entry removal", WriteEntryRemoval(9), [](const uint8_t* m, size_t n) { int32_t u; return ReadEntryRemoval(m, n, &u); }},
        {"host reply", WriteHostReply("x", true), [](const uint8_t* m, size_t n) { HubHostReply r; return ReadHostReply(m, n, &r); }},
        {"find reply", WriteFindReply(found), [](const uint8_t* m, size_t n) { HubFindReply r; return ReadFindReply(m, n, &r); }},
        {"find reply, not found", WriteFindReply({"y", false, 0, "", 0}),
         [](const uint8_t* m, size_t n) { HubFindReply r; return ReadFindReply(m, n, &r); }},
        {"connect", WriteConnect(connect), [](const uint8_t* m, size_t n) { HubConnect c; return ReadConnect(m, n, &c); }},
        {"host public", WriteHostPublic("t"), [](const uint8_t* m, size_t n) { std::string s; return ReadText(kHubHostPublic, m, n, &s); }},
    };
}

TEST(HubMessages, EveryMessageReadsWholeAndNoShorterCut) {
    for (const Case& c : Cases()) {
        EXPECT_TRUE(c.read(c.bytes.data(), c.bytes.size())) << c.name;
        for (size_t n = 0; n < c.bytes.size(); ++n) EXPECT_FALSE(c.read(c.bytes.data(), n)) << c.name << " cut to " << n;
        Bytes other = c.bytes;
        other[0] = 200;
        EXPECT_FALSE(c.read(other.data(), other.size())) << c.name << " under another id";
    }
}

TEST(HubMessages, FieldsRoundTrip) {
    HubFindReply f;
    Bytes found = WriteFindReply({"x", true, -3, "127.0.0.1", 40000});
    ASSERT_TRUE(ReadFindReply(found.data(), found.size(), &f));
    EXPECT_EQ(f.name, "x");
    EXPECT_TRUE(f.found);
    EXPECT_EQ(f.uid, -3);
    EXPECT_EQ(f.url, "127.0.0.1");
    EXPECT_EQ(f.port, 40000);
    // The echo's port is a u32: the notice's s32 bytes for every real port.
    HubConnect c;
    Bytes echo = WriteConnect({12, "127.0.0.1", 65535, "t"});
    EXPECT_EQ(Bytes(echo.begin() + 15, echo.begin() + 19), (Bytes{0xFF, 0xFF, 0, 0}));
    ASSERT_TRUE(ReadConnect(echo.data(), echo.size(), &c));
    EXPECT_EQ(c.port, 65535);
    EXPECT_EQ(c.tag, "t");
}

TEST(HubMessages, BoundsCutsAndAddresses) {
    // A title loses its control characters and is cut at 64 bytes, never
    // inside a character.
    HubEntry e;
    std::string title = "a\tb\x01" + std::string(61, 'c') + "\xC3\xA9z";
    Bytes entry = WriteListEntry({1, title, "127.0.0.1", 2});
    ASSERT_TRUE(ReadListEntry(entry.data(), entry.size(), &e));
    EXPECT_EQ(e.title, "ab" + std::string(61, 'c'));
    EXPECT_EQ(CleanTitle(std::string(70, 'x')).size(), 64u);
    // An auth's strings keep the session's bounds.
    HubAuth a;
    Bytes longName = WriteAuth({std::string(65, 'g'), 1, "", -1, ""});
    EXPECT_FALSE(ReadAuth(longName.data(), longName.size(), &a));
    Bytes longAlias = WriteAuth({"g", 1, "", -1, std::string(33, 'a')});
    EXPECT_FALSE(ReadAuth(longAlias.data(), longAlias.size(), &a));
    // A message of the day is cut at 512 bytes; past 4096 it is refused.
    std::string motd;
    Bytes m = WriteMotd(std::string(600, 'm'));
    ASSERT_TRUE(ReadMotd(m.data(), m.size(), &motd));
    EXPECT_EQ(motd.size(), 512u);
    m = WriteMotd(std::string(4097, 'm'));
    EXPECT_FALSE(ReadMotd(m.data(), m.size(), &motd));
    // Only a dotted address and a port from 1 to 65535 name a peer.
    struct {
        std::string url;
        int32_t port;
        bool ok;
    } addresses[] = {{"127.0.0.1", 1, true},   {"255.255.255.255", 65535, true}, {"127.0.0.1", 0, false},
                     {"127.0.0.1", 65536, false}, {"127.0.0.1", -1, false},   {"localhost", 80, false},
                     {"1.2.3", 80, false},        {"1.2.3.4.5", 80, false},    {"256.1.1.1", 80, false},
                     {"01.2.3.4", 80, false},     {"1..3.4", 80, false},       {"", 80, false}};
    for (const auto& at : addresses) {
        HubAddress read;
        Bytes request = WriteHolepunchRequest(at.url, at.port);
        EXPECT_EQ(ReadHolepunchRequest(request.data(), request.size(), &read), at.ok) << at.url << ":" << at.port;
    }
}

}  // namespace
