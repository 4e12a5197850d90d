/*
 * Converts hub messages between bytes and structs. A message is one id byte followed by fields in
 * a fixed order, with integers low byte first and texts ended by a zero byte, so each Read
 * function must take its fields in the order its Write partner puts them. WireReader remembers a
 * failure and returns zeros or empty texts from then on, which lets a reader take several fields
 * and check ok() at the end. Some ids carry different fields in each direction, so the caller must
 * know which side sent the message. Bytes after the last field are ignored.
 */
#include "zq/transport/hub/HubMessages.h"

#include <cstring>

namespace zqhub {

// Compares with the bytes left instead of adding to at, so a large k cannot wrap around. With n =
// 6 and at = 5, asking for 4 fails because only 1 is left. A failure is permanent for this reader.
bool WireReader::Take(size_t k) {
    if (!good || n - at < k) return good = false;
    return true;
}

uint8_t WireReader::U8() {
    if (!Take(1)) return 0;
    return p[at++];
}

// The low byte comes first: 2C 01 00 00 reads as 300.
uint32_t WireReader::U32() {
    if (!Take(4)) return 0;
    uint32_t v = uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
    at += 4;
    return v;
}

int32_t WireReader::S32() { return int32_t(U32()); }

// Any nonzero byte is true. A missing byte gives false, so callers need ok() to tell the two
// apart.
bool WireReader::Bool() { return U8() != 0; }

// The bound counts text bytes without the closing zero. A text that is too long or has no zero
// inside the message fails instead of being cut. "abc" has length 3 and moves the position by 4.
std::string WireReader::Str(size_t bound) {
    if (!good || at >= n) return good = false, std::string();
    const void* end = memchr(p + at, 0, n - at);
    if (!end) return good = false, std::string();
    size_t length = size_t(static_cast<const uint8_t*>(end) - (p + at));
    if (length > bound) return good = false, std::string();
    std::string s(reinterpret_cast<const char*>(p + at), length);
    at += length + 1;
    return s;
}

WireWriter& WireWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    return *this;
}

WireWriter& WireWriter::Str(const std::string& s) {
    // A zero inside the text would end it early on the wire: it ends here.
    size_t n = strnlen(s.c_str(), s.size());
    bytes.insert(bytes.end(), s.begin(), s.begin() + long(n));
    bytes.push_back(0);
    return *this;
}

// Cuts without splitting a UTF-8 character: while the first dropped byte is a continuation byte
// (10xxxxxx), the cut moves back. Cutting 61 C3 A9 to 2 bytes would drop A9 alone, so the cut
// moves to 1 and leaves 61.
std::string CutText(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (uint8_t(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

// Drops control characters before cutting, so they use up none of the limit. The cast to uint8_t
// keeps the bytes of UTF-8 characters, which would be negative where char is signed.
std::string CleanTitle(const std::string& title) {
    std::string kept;
    for (char c : title)
        if (uint8_t(c) >= 0x20 && c != 0x7F) kept += c;
    return CutText(kept, kHubTitleBytes);
}

bool IsDottedQuad(const std::string& text) {
    if (text.empty() || text.size() > kHubAddressBytes) return false;
    int parts = 0;
    size_t i = 0;
    // The <= grants one more pass after a final dot, where "1.2.3." finds no digits and is
    // refused.
    while (i <= text.size()) {
        size_t start = i;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        size_t digits = i - start;
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[start] == '0')) return false;
        ++parts;
        if (i == text.size()) break;
        if (text[i] != '.' || parts == 4) return false;
        ++i;
    }
    return parts == 4;
}

namespace {

// ok() is needed because U8 also returns 0 when the message is empty.
bool Id(WireReader& r, uint8_t id) { return r.U8() == id && r.ok(); }

// Both outputs are written before they are judged, so after false they may hold refused values and
// must not be used.
bool Address(WireReader& r, std::string* url, int32_t* port, bool unsignedPort = false) {
    *url = r.Str(kHubAddressBytes);
    *port = unsignedPort ? int32_t(r.U32()) : r.S32();
    return r.ok() && IsDottedQuad(*url) && IsPort(*port);
}

}  // namespace

bool ReadAuth(const uint8_t* m, size_t n, HubAuth* out) {
    WireReader r(m, n);
    if (!Id(r, kHubAuth)) return false;
    out->game = r.Str(kHubGameNameBytes);
    out->version = r.U32();
    out->password = r.Str(kHubPasswordBytes);
    out->uid = r.S32();
    out->alias = r.Str(kHubAliasBytes);
    return r.ok();
}

bool ReadHolepunchRequest(const uint8_t* m, size_t n, HubAddress* out) {
    WireReader r(m, n);
    return Id(r, kHubHolepunch) && Address(r, &out->url, &out->port);
}

// A text over the motd limit but within the general one is shortened, not refused.
bool ReadMotd(const uint8_t* m, size_t n, std::string* out) {
    WireReader r(m, n);
    if (!Id(r, kHubMotd)) return false;
    std::string text = r.Str(kHubTextBytes);
    if (!r.ok()) return false;
    *out = CutText(text, kHubMotdBytes);
    return true;
}

bool ReadStatus(const uint8_t* m, size_t n, HubStatus* out) {
    WireReader r(m, n);
    if (!Id(r, kHubStatus)) return false;
    out->total = r.U32();
    out->seeking = r.U32();
    return r.ok();
}

// The answer to a status, under the same id: one flag instead of two counts.
bool ReadSeeking(const uint8_t* m, size_t n, bool* out) {
    WireReader r(m, n);
    if (!Id(r, kHubStatus)) return false;
    *out = r.Bool();
    return r.ok();
}

bool ReadListRequest(const uint8_t* m, size_t n, int32_t* uid) {
    WireReader r(m, n);
    if (!Id(r, kHubListRequest)) return false;
    *uid = r.S32();
    return r.ok();
}

// The title is read with the wider text bound and then cleaned and cut, so a long title does not
// cost the entry. A bad address does.
bool ReadListEntry(const uint8_t* m, size_t n, HubEntry* out) {
    WireReader r(m, n);
    if (!Id(r, kHubListEntry)) return false;
    out->uid = r.S32();
    std::string title = r.Str(kHubTextBytes);
    if (!Address(r, &out->url, &out->port)) return false;
    out->title = CleanTitle(title);
    return true;
}

bool ReadEntryRemoval(const uint8_t* m, size_t n, int32_t* uid) {
    WireReader r(m, n);
    if (!Id(r, kHubHostStop)) return false;
    *uid = r.S32();
    return r.ok();
}

bool ReadHostReply(const uint8_t* m, size_t n, HubHostReply* out) {
    WireReader r(m, n);
    if (!Id(r, kHubHostPrivate)) return false;
    out->name = r.Str(kHubTextBytes);
    out->ok = r.Bool();
    return r.ok();
}

bool ReadFindReply(const uint8_t* m, size_t n, HubFindReply* out) {
    WireReader r(m, n);
    if (!Id(r, kHubJoinPrivate)) return false;
    out->name = r.Str(kHubTextBytes);
    out->found = r.Bool();
    // Must come before the found check: a message cut short reads found as false and would
    // otherwise pass for a valid "not found".
    if (!r.ok()) return false;
    if (!out->found) return true;
    out->uid = r.S32();
    return Address(r, &out->url, &out->port);
}

bool ReadConnect(const uint8_t* m, size_t n, HubConnect* out) {
    WireReader r(m, n);
    if (!Id(r, kHubConnect)) return false;
    out->uid = r.S32();
    if (!Address(r, &out->url, &out->port)) return false;
    out->tag = r.Str(kHubTagBytes);
    // Checked again because the tag is read after Address has given its verdict.
    return r.ok();
}

// For messages that are just an id and one text, such as those WriteHostPublic makes.
bool ReadText(uint8_t id, const uint8_t* m, size_t n, std::string* out) {
    WireReader r(m, n);
    if (!Id(r, id)) return false;
    *out = r.Str(kHubTextBytes);
    return r.ok();
}

Bytes WriteAuth(const HubAuth& a) {
    return WireWriter(kHubAuth).Str(a.game).U32(a.version).Str(a.password).S32(a.uid).Str(a.alias).bytes;
}
Bytes WriteWelcome(int32_t uid) { return WireWriter(kHubWelcome).S32(uid).bytes; }
Bytes WriteError(uint8_t code) { return WireWriter(kHubError).U8(code).bytes; }
Bytes WriteHolepunchRequest(const std::string& url, int32_t port) {
    return WireWriter(kHubHolepunch).Str(url).S32(port).bytes;
}
Bytes WriteMotd(const std::string& motd) { return WireWriter(kHubMotd).Str(motd).bytes; }
Bytes WriteStatus(uint32_t total, uint32_t seeking) { return WireWriter(kHubStatus).U32(total).U32(seeking).bytes; }
Bytes WriteSeeking(bool seeking) { return WireWriter(kHubStatus).Bool(seeking).bytes; }
Bytes WriteListRequest(int32_t uid) { return WireWriter(kHubListRequest).S32(uid).bytes; }
Bytes WriteListStart() { return WireWriter(kHubListStart).bytes; }
Bytes WriteListEntry(const HubEntry& e) {
    return WireWriter(kHubListEntry).S32(e.uid).Str(e.title).Str(e.url).S32(e.port).bytes;
}
Bytes WriteHostPublic(const std::string& title) { return WireWriter(kHubHostPublic).Str(title).bytes; }
Bytes WriteHostPrivate(const std::string& name) { return WireWriter(kHubHostPrivate).Str(name).bytes; }
Bytes WriteHostStop() { return WireWriter(kHubHostStop).bytes; }
// Shares its id with WriteHostStop, which sends no uid: one byte withdraws one's own game, five
// bytes remove a listed one.
Bytes WriteEntryRemoval(int32_t uid) { return WireWriter(kHubHostStop).S32(uid).bytes; }
Bytes WriteHostReply(const std::string& name, bool ok) { return WireWriter(kHubHostPrivate).Str(name).Bool(ok).bytes; }
Bytes WriteJoinPrivate(const std::string& name) { return WireWriter(kHubJoinPrivate).Str(name).bytes; }
Bytes WriteFindReply(const HubFindReply& f) {
    WireWriter w(kHubJoinPrivate);
    w.Str(f.name).Bool(f.found);
    // ReadFindReply stops after a false flag, so the uid and address are written only for a found
    // game.
    if (f.found) w.S32(f.uid).Str(f.url).S32(f.port);
    return w.bytes;
}
// ConnectNotice sends back what ReadConnect gave it, and the cast keeps the port's four bytes as
// they were read.
Bytes WriteConnect(const HubConnect& c) {
    return WireWriter(kHubConnect).S32(c.uid).Str(c.url).U32(uint32_t(c.port)).Str(c.tag).bytes;
}

}  // namespace zqhub
