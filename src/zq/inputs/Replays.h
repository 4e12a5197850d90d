#pragma once
// Replays: the record of a lockstep session's inputs, built while the flow
// runs and saved when it ends, and played back by feeding the recorded
// states into the players' queues. The file (little-endian, strings UTF-8
// with a zero byte):
//
//   header   ".replay", game name, u32 game version, u32 frame count,
//            s32 seed, s32 view UID, u8 input delay, u8 slot count n,
//            n slots: s32 owner UID (0 empty), and the alias after a UID
//   frames   u32 occupancy mask (bit i: slot i holds a player), then each
//            occupied slot's state as the state writer gives it with its
//            replay flag (an owner change without its UID)
//
// A replay file is outside input: the header is read whole, within the
// bytes, before anything changes, and refused with "Not a valid replay
// file." when cut short, when a text has no end, or when its slot count or
// delay lies beyond the lobby's limits. Its frames are outside input too:
// a file whose frames hold anything the recorder never writes (an owner
// change with its UID, an unknown event or flag, a slot past the count) is
// refused before playback, with "Not a valid replay file: frame <n> holds
// <what>.". A frame is applied only when all of it reads: a frame cut
// short ends playback at the last whole frame. A state for an empty slot
// is read and dropped, so the rest of its frame stays in place.
//
// Playback reads the header's count of frames at most; once no further
// frame reads and the frames read have been played out, every slot not
// this side's is emptied and g_zq_replay_on_complete runs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "GameCode.h"

namespace ksl {

// Starts a recording at flow start (returns whether it did); during
// playback only keeps the path, for the recording that a takeover begins.
// At most 32 slots: the mask holds no more.
bool zq_replay_record(CInstance* self, CInstance* other, const Value& path = Value(""));
// Plays the replay in the buffer from its position, which then belongs to
// the replay. Port -1: a local session that starts at once; 0 or more: the
// session is hosted on that port, online for its viewers even when one side
// recorded every slot, and waits in the lobby for them. The
// empty text, or why not: "Not a valid replay file." (or its form that
// names a frame), "Game mismatch.", "Version mismatch." (nothing changed,
// the buffer stays the caller's) or
// "Can't host the replay." (the library reset).
Value zq_replay_play(CInstance* self, CInstance* other, double buffer, double port = -1);
// The flow's fixed points: one record per executed frame; one frame read
// per flow update (and the delay's frames at flow start); the end of the
// flow or of the library, which saves a recording.
void zq_replay_writeNext(CInstance* self, CInstance* other);
void zq_replay_readNext(CInstance* self, CInstance* other);
void zq_replay_reset(CInstance* self, CInstance* other);

// The bytes of one frame record at the start of `bytes`: its size, or -1
// when the frame is cut short or holds what no recording writes (mask bits
// beyond `slots`, or a state the state reader's replay form refuses),
// which `why` then names. Each occupied slot's state goes to
// visit(slot, state) when given; without a visit the bytes are only checked.
using ZqReplayStateVisit = void (*)(void* context, int slot, const Value& state);
int64_t zq_replay_frame_read(CInstance* self, CInstance* other, const uint8_t* bytes, size_t size, int slots,
                             uint32_t* mask, ZqReplayStateVisit visit = nullptr, void* context = nullptr,
                             const char** why = nullptr);
// The frame records after a header, up to its count: "" when each holds
// only what a recording writes (a record cut short ends the check, as it
// ends playback), else the refusal that names the first that does not.
std::string zq_replay_check_frames(CInstance* self, CInstance* other, const uint8_t* bytes, size_t size, int slots,
                                   uint32_t frames);

}  // namespace ksl
