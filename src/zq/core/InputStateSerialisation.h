#pragma once
// The wire form of an input state: the body of every state packet and of
// every replay frame. Nothing in the bytes names an input: the layout
// follows from the defined inputs (order, asynchronous flags, steps,
// ranges) and from whether desync detection is on, which writer and
// reader must share.
//
//   button bits   ceil(S / 8) bytes, S the synchronous buttons, bit k%8 of byte k/8
//   axes          each synchronous axis's net value: s8 (steps < 127), s16 (< 32767), s32
//   positions     each synchronous position's net value: u8 (c <= 255), u16 (<= 65535), u32,
//                 c = ceil((max - min) * steps + 1)
//   flags         u8: 1 text, 2 buffers, 4 events
//   text          the bytes and a zero byte
//   buffers       u32 count, then per buffer u32 size and its bytes
//   events        u32 count, then per event a code: 1 leaving, 2 owner change (s32 UID), 3 owner change
//                 of a replay (no UID); other codes carry nothing and are passed over
//   seed          u32, read back as s32, when desync detection is on
//
// The bytes come from peers: the reader checks every count and size
// against the bytes that remain and against the limits below, and refuses
// a short or inconsistent state whole, leaving the state as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "GameCode.h"

namespace ksl {

constexpr size_t kZqStateMaxText = 1024;          // bytes of chat text
constexpr uint32_t kZqStateMaxBuffers = 16;        // attached buffers
constexpr uint32_t kZqStateMaxBufferSize = 65536;  // bytes of each

// Appends the state's bytes. replay: an owner change is written as a
// replay's (code 3, no UID).
void zq_state_write_bytes(CInstance* self, CInstance* other, const Value& state, bool replay, std::string* out);
// Reads one state from the bytes into the state (a fresh one; undefined:
// only checks them); the number of bytes it took, or -1 when they hold no
// valid state (nothing changed). replay: only what the replay writer
// writes is taken, the leaving and replayed owner-change events and the
// three flags; anything else is refused and named in `why` ("an owner
// change", "an unknown event", "unknown flags"; null for bytes cut short).
int64_t zq_state_read_bytes(CInstance* self, CInstance* other, const Value& state, const uint8_t* bytes, size_t size,
                            bool replay = false, const char** why = nullptr);

// The buffer forms: the state's bytes at the buffer's position, which
// moves past them; the reader reads from the position up to the buffer's
// end and answers false (position kept) for a refused state.
void zq_state_write(CInstance* self, CInstance* other, const Value& state, double buffer, bool replay);
bool zq_state_read(CInstance* self, CInstance* other, const Value& state, double buffer);

}  // namespace ksl
