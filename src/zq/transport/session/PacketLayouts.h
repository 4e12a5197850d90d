#pragma once
// The session packets' layouts, checked before a handler reads a field:
// a message from a peer is read only when it holds every field of its id,
// each string with its terminator and within its bound, and a buffer
// packet exactly the bytes its size names. Also the bounds the writers
// keep to, and a reader of checked messages.

#include <cstddef>
#include <cstdint>
#include <string>

#include "GameCode.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"

namespace ksl {

// String bounds in bytes, the terminator not counted.
constexpr size_t kZqAliasBytes = 32;
constexpr size_t kZqGameNameBytes = 64;
constexpr size_t kZqPasswordBytes = 64;

// Whether the message's bytes hold its id's whole layout (an id without
// one passes: its handler reads nothing).
bool zq_net_packet_fits(const uint8_t* message, size_t n);
// The same for the message in a buffer from its start to its end; false
// logs "Dropped a malformed packet #id from <link>" as a warning.
bool zq_net_packet_check(CInstance* self, CInstance* other, const Value& link, double buffer);

// The text cut to at most `bytes` bytes, never inside a character.
Value zq_net_bounded(const Value& text, size_t bytes);

// Reads the fields of a checked message from the buffer's position.
struct ZqPacketIn {
    double buffer;
    double U8() const;
    double S32() const;
    double U32() const;
    Value Text() const;
};

// Whether the link is this side's link to its host (g_zq_net_server_link).
bool zq_net_from_host(const Value& link);

// Rewinds the shared packet buffer: the writers' first step.
double zq_net_out_rewind(CInstance* self, CInstance* other);
// Writes one field at the buffer's position.
void zq_net_out_u8(CInstance* self, CInstance* other, double buffer, double v);
void zq_net_out_s32(CInstance* self, CInstance* other, double buffer, double v);
void zq_net_out_u32(CInstance* self, CInstance* other, double buffer, double v);
void zq_net_out_text(CInstance* self, CInstance* other, double buffer, const Value& text);

// A debug line of the category, built only while its switch is on.
template <class Build>
void zq_net_log(const char* category, const Build& build) {
    if (zq_debug_on(category)) zq_debug_log(nullptr, nullptr, Value(category), Value(std::string(build()).c_str()));
}
// A number as the engine's string() writes it (whole numbers bare), and a
// link's debug name.
std::string zq_net_text(double v);
std::string zq_net_name(const Value& link);

}  // namespace ksl
