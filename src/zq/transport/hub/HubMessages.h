#pragma once
// The matchmaking hub's messages as both ends speak them: the client in the
// netplay library and the hub server (tools/zqhub). Each is one link
// message: its id byte, then its fields little-endian, strings as UTF-8
// with one zero byte. Plain C++ over bytes, without the engine.
//
// Every reader checks the message against its layout before it takes a
// field: a message shorter than its fields, a string without its
// terminator or longer than its bound, gives false and nothing else.
// Bytes after the last field are ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zqhub {

using Bytes = std::vector<uint8_t>;

enum HubId : uint8_t {
    kHubWelcome = 180,
    kHubHolepunch = 181,   // hub to client: punch toward an address; raw between instances: the punch itself
    kHubMotd = 183,
    kHubStatus = 184,      // hub to client: counts; client to hub: the seeking reply
    kHubListRequest = 185,
    kHubListStart = 186,
    kHubListEntry = 187,
    kHubHostPublic = 190,
    kHubHostPrivate = 191,   // client to hub: the name; hub to client: the host reply
    kHubHostStop = 192,      // client to hub: stop; hub to client: an entry's removal
    kHubJoinPrivate = 193,   // client to hub: the name; hub to client: the find reply
    kHubConnect = 194,       // hub to client: the connect notice; client to hub: its echo
    kHubError = 229,         // the session's error packet: the hub refuses a newcomer with it
    kHubAuth = 240,
    kHubLeaving = 244,
};

// Bounds in bytes, the terminator not counted.
constexpr size_t kHubTitleBytes = 64;     // a public game's title (longer ones are cut)
constexpr size_t kHubNameBytes = 64;      // a private game's name
constexpr size_t kHubAddressBytes = 15;   // "255.255.255.255"
constexpr size_t kHubTagBytes = 64;
constexpr size_t kHubMotdBytes = 512;     // the message of the day (longer ones are cut)
constexpr size_t kHubTextBytes = 4096;    // any string a reader takes before it cuts
// The auth packet's bounds, as the session layer keeps them.
constexpr size_t kHubGameNameBytes = 64, kHubPasswordBytes = 64, kHubAliasBytes = 32;
// Public games one list holds at most.
constexpr size_t kHubListLimit = 256;
// The error code of a refusal for want of room ("server_full" to the game).
constexpr uint8_t kHubServerFull = 234;

// Reads fields in order; after a field that is not there every read fails.
class WireReader {
public:
    WireReader(const uint8_t* data, size_t n) : p(data), n(n) {}
    uint8_t U8();
    int32_t S32();
    uint32_t U32();
    bool Bool();   // any byte but 0 is true
    // A terminated string of at most `bound` bytes.
    std::string Str(size_t bound);
    bool ok() const { return good; }

private:
    bool Take(size_t k);
    const uint8_t* p;
    size_t n, at = 0;
    bool good = true;
};

class WireWriter {
public:
    explicit WireWriter(uint8_t id) { bytes.push_back(id); }
    WireWriter& U8(uint8_t v) { return bytes.push_back(v), *this; }
    WireWriter& S32(int32_t v) { return U32(uint32_t(v)); }
    WireWriter& U32(uint32_t v);
    WireWriter& Bool(bool v) { return U8(v ? 1 : 0); }
    WireWriter& Str(const std::string& s);
    Bytes bytes;
};

// The text cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string CutText(const std::string& text, size_t bytes);
// A title as the hub lists it: control characters dropped, cut to 64 bytes.
std::string CleanTitle(const std::string& title);
// Whether the text is an IPv4 address in dotted decimal ("127.0.0.1").
bool IsDottedQuad(const std::string& text);
// Whether the number is a UDP port a peer can be reached at.
inline bool IsPort(int64_t port) { return port >= 1 && port <= 65535; }

// ---- The messages ---------------------------------------------------------------------------

struct HubAuth {   // 240: game name, version, password, uid, alias
    std::string game;
    uint32_t version = 0;
    std::string password;
    int32_t uid = 0;
    std::string alias;
};
struct HubAddress {   // 181 from the hub: url, port
    std::string url;
    int32_t port = 0;
};
struct HubStatus {   // 184 from the hub
    uint32_t total = 0, seeking = 0;
};
struct HubEntry {   // 187: uid, title, url, port
    int32_t uid = 0;
    std::string title;   // cut to kHubTitleBytes by the reader
    std::string url;
    int32_t port = 0;
};
struct HubHostReply {   // 191 from the hub: name, ok
    std::string name;
    bool ok = false;
};
struct HubFindReply {   // 193 from the hub: name, found, and when found uid, url, port
    std::string name;
    bool found = false;
    int32_t uid = 0;
    std::string url;
    int32_t port = 0;
};
struct HubConnect {   // 194 both ways: uid, url, port (s32 from the hub, u32 back), tag
    int32_t uid = 0;
    std::string url;
    int32_t port = 0;
    std::string tag;
};

// Each reader takes the whole message, its id byte first, and checks the
// id too. Addresses must be dotted quads and ports 1 to 65535: a hub or a
// client cannot name anything else to be reached.
bool ReadAuth(const uint8_t* m, size_t n, HubAuth* out);
bool ReadHolepunchRequest(const uint8_t* m, size_t n, HubAddress* out);
bool ReadMotd(const uint8_t* m, size_t n, std::string* out);   // cut to kHubMotdBytes
bool ReadStatus(const uint8_t* m, size_t n, HubStatus* out);
bool ReadSeeking(const uint8_t* m, size_t n, bool* out);
bool ReadListRequest(const uint8_t* m, size_t n, int32_t* uid);
bool ReadListEntry(const uint8_t* m, size_t n, HubEntry* out);
bool ReadEntryRemoval(const uint8_t* m, size_t n, int32_t* uid);
bool ReadHostReply(const uint8_t* m, size_t n, HubHostReply* out);
bool ReadFindReply(const uint8_t* m, size_t n, HubFindReply* out);
bool ReadConnect(const uint8_t* m, size_t n, HubConnect* out);
// 190, 191 and 193 from a client: the one string (at most kHubTextBytes).
bool ReadText(uint8_t id, const uint8_t* m, size_t n, std::string* out);

Bytes WriteAuth(const HubAuth& auth);
Bytes WriteWelcome(int32_t uid);
Bytes WriteError(uint8_t code);
Bytes WriteHolepunchRequest(const std::string& url, int32_t port);
Bytes WriteMotd(const std::string& motd);
Bytes WriteStatus(uint32_t total, uint32_t seeking);
Bytes WriteSeeking(bool seeking);
Bytes WriteListRequest(int32_t uid);
Bytes WriteListStart();
Bytes WriteListEntry(const HubEntry& entry);
Bytes WriteHostPublic(const std::string& title);
Bytes WriteHostPrivate(const std::string& name);
Bytes WriteHostStop();
Bytes WriteEntryRemoval(int32_t uid);
Bytes WriteHostReply(const std::string& name, bool ok);
Bytes WriteJoinPrivate(const std::string& name);
Bytes WriteFindReply(const HubFindReply& reply);
// The notice carries the port as s32, the echo as u32: the same bytes for
// every port from 0 to 65535.
Bytes WriteConnect(const HubConnect& connect);

}  // namespace zqhub
