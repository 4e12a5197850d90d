#pragma once
// The library's byte services: making, freeing and dumping buffers, copying
// ranges between buffers, the two check values that peers compare (a CRC-32
// whose shifts propagate the sign, so not the common one, and a 16-bit
// fold of it), hexadecimal text, and the debug log with its switch per
// category.

#include <cstddef>
#include <cstdint>

#include "GameCode.h"
#include "zq/core/Crc.h"

namespace ksl {

// buffer_create(size, buffer_grow, 1).
double zq_makeBuffer(CInstance* self, CInstance* other, double size);
// Deletes the buffer; undefined is reported ("Destroying null-buffer") and
// still handed to buffer_delete, which reports it too.
void zq_freeBuffer(CInstance* self, CInstance* other, const Value& buffer);
// "[count]" then each byte as two upper-case hex digits and a space; count
// undefined: the buffer's position; the buffer's position is kept.
Value zq_printBuffer(CInstance* self, CInstance* other, const Value& buffer, const Value& count, double start);
// zq_printBuffer for the "Packet" lines: an auth packet (on its own or as
// the first data of a link data packet) shows its password as "***".
Value zq_printPacket(CInstance* self, CInstance* other, const Value& buffer, const Value& count, double start);
// Copies n bytes from the source's position to the target at `offset` (the
// target grows to hold them); the source's position moves on by n.
void zq_buffer_readBuffer(CInstance* self, CInstance* other, double source, double target, double offset, double n);
// Copies n bytes from the source at `sourceOffset` to the target's
// position (the target grows to hold them); the target's position moves on.
void zq_buffer_writeBuffer(CInstance* self, CInstance* other, double target, double source, double n,
                           double sourceOffset);

// The check values over n bytes of a buffer from an offset (bytes outside
// it read as buffer_peek gives them), and over raw bytes.
int64_t zq_crc32(CInstance* self, CInstance* other, double buffer, double offset, double n);
int64_t zq_crc16(CInstance* self, CInstance* other, double buffer, double offset, double n);

// Upper-case hexadecimal digits of the integer value, at least `digits` of
// them; a negative number gives its 32-bit pattern.
Value zq_string_hex(double v, double digits);

// "[zq:" category "] " text, as one line of the game's trace. Call sites
// log only while the category's switch (zq_debug_on) is on.
void zq_debug_log(CInstance* self, CInstance* other, const Value& category, const Value& text);
// The switch of a category ("State", "Warning", "Packet", "Rel", "Frame",
// "Steam"), or null.
const CompiledNameCell* zq_debug_switch(const char* category);
bool zq_debug_on(const char* category);
// The start-up hook of the debug module (nothing to do).
void zq_debug_init(CInstance* self, CInstance* other);
// KESTRUNE_ZQ_DEBUG, a comma list of categories: when set, exactly those
// switches are on. It changes what is logged, never what is done.
// (Beside it, KESTRUNE_ZQ_PERTURB=<flow frame> is a test hook of the game's
// state hash handler, which moves the first fencer one pixel right at that
// flow frame, before the frame's hash: a way to part two peers on purpose.
// The game never sets it.)
void zq_debug_switches_from_environment();

}  // namespace ksl
