/*
 * Checks packets against a table of field layouts and gives the handlers their typed reads and
 * writes. A handler calls zq_net_packet_check first, then reads through ZqPacketIn in the order of
 * the table row. Writers start with a rewind of the shared out buffer and append field by field.
 * The text bounds used when cutting outgoing texts are those the check applies to incoming ones.
 */
#include "zq/transport/session/PacketLayouts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "zq/transport/link/LinkTable.h"

namespace ksl {

namespace {

// The fields after the id: b a byte, 4 four bytes, a an alias, g a game
// name, p a password, t a text of any length, * the rest (an input state,
// which its reader checks), z a u32 size and exactly that many bytes.
struct Layout {
    uint8_t id;
    const char* fields;
};
// Each row must follow the reads of its handler: "4t4ab" for 210 is the UID, address, port, alias
// and flag byte that PeerAnnounce takes. Change both together.
constexpr Layout kLayouts[] = {
    {42, "b*"},   {180, "4"},  {200, "b"},  {201, "b"},     {202, "b4a"}, {203, "b"},    {204, "ba"},
    {205, "bb"},  {209, "bb"}, {210, "4t4ab"}, {214, "4"},  {215, "4"},   {229, "b"},    {240, "g4p4a"},
    {241, "44a"}, {242, "4"},  {244, "4"},  {245, "4"},     {246, ""},    {247, "44b"},  {248, "4"},
    {250, ""},    {251, "44"}, {252, "b"},  {253, "bt"},    {254, "bz"},
};

// A terminated string of at most `bound` bytes from `at`.
bool String(const uint8_t* m, size_t n, size_t* at, size_t bound) {
    // The search stays inside the message. At the end of the message there are 0 bytes to search,
    // so a missing string is refused as well.
    const void* end = memchr(m + *at, 0, n - *at);
    if (!end) return false;
    size_t length = size_t(static_cast<const uint8_t*>(end) - (m + *at));
    if (length > bound) return false;
    *at += length + 1;
    // The position now stands after the terminator: "ab" starting at 1 leaves it at 4. On failure
    // it is not moved.
    return true;
}

// Lowest byte first, whatever the machine's own order: 5, 1, 0, 0 gives 5 + 256 = 261.
uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

bool zq_net_packet_fits(const uint8_t* m, size_t n) {
    // Must come before m[0] is read.
    if (n == 0) return false;
    const char* fields = nullptr;
    for (const Layout& l : kLayouts)
        if (l.id == m[0]) fields = l.fields;
    // An id without a row passes unchecked, so a new packet kind needs a row before its handler
    // can rely on its fields.
    if (!fields) return true;
    // The position never exceeds n, so n - at cannot wrap below zero.
    size_t at = 1;
    for (const char* f = fields; *f; ++f) {
        switch (*f) {
        case 'b':
            if (n - at < 1) return false;
            at += 1;
            break;
        case '4':
            if (n - at < 4) return false;
            at += 4;
            break;
        case 'a':
            if (!String(m, n, &at, kZqAliasBytes)) return false;
            break;
        case 'g':
            if (!String(m, n, &at, kZqGameNameBytes)) return false;
            break;
        case 'p':
            if (!String(m, n, &at, kZqPasswordBytes)) return false;
            break;
        case 't':
            // A text in a message of n bytes is shorter than n, so this bound never refuses one;
            // only the terminator is required.
            if (!String(m, n, &at, n)) return false;
            break;
        case '*': return true;
        case 'z':
            if (n - at < 4) return false;
            // A 254 packet with 3 payload bytes has n = 9 and its size at 2: 9 - 2 - 4 = 3 must
            // equal the size sent. More or fewer bytes are refused.
            return Word(m + at) == n - at - 4;
        }
    }
    // Bytes left over after the last field are accepted.
    return true;
}

bool zq_net_packet_check(CInstance*, CInstance*, const Value& link, double buffer) {
    IBuffer* b = Buffer_Get(int32_t(buffer));
    // The buffer's whole size is tested from byte 0, and the read position is not moved. The
    // buffer must therefore be exactly as long as the packet.
    if (b && zq_net_packet_fits(b->GetData(), size_t(b->GetSize()))) return true;
    zq_net_log("Warning", [&] {
        int id = b && b->GetSize() > 0 ? b->GetData()[0] : -1;
        return "Dropped a malformed packet #" + std::to_string(id) + " from " + zq_net_name(link);
    });
    return false;
}

Value zq_net_bounded(const Value& text, size_t bytes) {
    const char* t = text.Text();
    size_t n = strlen(t);
    if (n <= bytes) return text.IsString() ? text : Value(t);
    // Back to the start of the character that would be cut.
    while (bytes > 0 && (uint8_t(t[bytes]) & 0xC0) == 0x80) --bytes;
    return Value(std::string(t, bytes).c_str());
}

bool zq_net_from_host(const Value& link) {
    Value host = Global(kslVar_g_zq_net_server_link);
    // Both must be numbers: while no server link is set, nothing counts as coming from the host.
    return host.IsNumber() && link.IsNumber() && Eq(host.Real(), link.Real());
}

// These reads advance the position held by the buffer itself, so copies of a ZqPacketIn on the
// same buffer go on from one another.
double ZqPacketIn::U8() const { return Call(kslFunc_buffer_read, nullptr, nullptr, buffer, buffer_u8).Real(); }
double ZqPacketIn::S32() const { return Call(kslFunc_buffer_read, nullptr, nullptr, buffer, buffer_s32).Real(); }
double ZqPacketIn::U32() const { return Call(kslFunc_buffer_read, nullptr, nullptr, buffer, buffer_u32).Real(); }
Value ZqPacketIn::Text() const { return Call(kslFunc_buffer_read, nullptr, nullptr, buffer, buffer_string); }

double zq_net_out_rewind(CInstance* self, CInstance* other) {
    Value out = Global(kslVar_g_zq_out);
    Call(kslFunc_buffer_seek, self, other, out, 0, 0);
    return out.Real();
}
void zq_net_out_u8(CInstance* self, CInstance* other, double buffer, double v) {
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, v);
}
void zq_net_out_s32(CInstance* self, CInstance* other, double buffer, double v) {
    Call(kslFunc_buffer_write, self, other, buffer, buffer_s32, v);
}
void zq_net_out_u32(CInstance* self, CInstance* other, double buffer, double v) {
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u32, v);
}
void zq_net_out_text(CInstance* self, CInstance* other, double buffer, const Value& text) {
    // The string is written with its terminating zero, which is what String looks for on the other
    // side.
    Call(kslFunc_buffer_write, self, other, buffer, buffer_string, text.IsString() ? text : Value(text.Text()));
}

std::string zq_net_text(double v) {
    char b[64];
    // 232 prints as "232" and 2.5 as "2.50". snprintf cuts longer output to the 63 characters that
    // fit.
    if (std::floor(v) == v && std::fabs(v) < 1e15) snprintf(b, sizeof b, "%.0f", v);
    else snprintf(b, sizeof b, "%.2f", v);
    return b;
}

std::string zq_net_name(const Value& link) { return zq_net_netlink_print(nullptr, nullptr, link).Text(); }

}  // namespace ksl
