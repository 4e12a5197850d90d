/*
 * Records a session into a growing buffer and plays such a buffer back through the players' state
 * queues. Recording writes a header, then one frame for each call of zq_replay_writeNext;
 * zq_replay_reset puts the final frame count into the header and saves. Playback checks the header
 * and the frames before it hosts, rebuilds the slots, and zq_replay_readNext then queues one frame
 * a call until the frames run out and End empties the slots. The globals carry the state between
 * calls, and the buffer's own position marks where the next frame is written or read.
 */
#include "zq/inputs/Replays.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/ErrorReport.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerAdvanceAndStateQueues.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/core/StateEvents.h"
#include "zq/inputs/ReplayTakeoverAndViewers.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"

namespace ksl {

namespace {

constexpr char kMagic[] = ".replay";
// A frame opens with a four-byte mask with one bit for each slot, which is where the limit of 32
// comes from.
constexpr int kMaskSlots = 32;

// Reads within the bytes that remain; a read past them fails and moves nothing.
struct Bytes {
    // The two move together: at plus left is the end of the bytes at all times.
    const uint8_t* at;
    size_t left;

    bool Take(size_t n, const uint8_t** out) {
        // The length is compared with what is left before the pointer moves, so no pointer past
        // the end is ever formed.
        if (n > left) return false;
        *out = at;
        at += n;
        left -= n;
        return true;
    }
    bool Uint(int width, uint32_t* v) {
        const uint8_t* b;
        if (!Take(size_t(width), &b)) return false;
        *v = 0;
        // The lowest byte comes first in the file, so the loop starts from the last: 2C 01 00 00
        // gives 1, then 1 * 256 + 44 = 300.
        for (int i = width - 1; i >= 0; --i) *v = *v << 8 | b[i];
        return true;
    }
    bool Sint(int32_t* v) {
        uint32_t u;
        if (!Uint(4, &u)) return false;
        *v = int32_t(u);
        return true;
    }
    bool Text(std::string* s) {
        // A text ends with a zero byte, which must lie within the remaining bytes; without one the
        // read fails and nothing moves.
        const void* end = memchr(at, 0, left);
        if (!end) return false;
        const size_t n = size_t(static_cast<const uint8_t*>(end) - at);
        s->assign(reinterpret_cast<const char*>(at), n);
        // The extra one steps over the zero byte, so "ab" takes three bytes.
        at += n + 1;
        left -= n + 1;
        return true;
    }
};

// The mirror of Bytes::Uint, lowest byte first: 300 in four bytes is 2C 01 00 00. Bytes above the
// width are dropped, and a negative number keeps its two's complement bits, which Sint turns back.
void Put(std::string* out, int64_t v, int width) {
    for (int b = 0; b < width; ++b) out->push_back(char(uint64_t(v) >> (8 * b)));
}

void PutText(std::string* out, const Value& text) {
    const char* s = text.IsString() ? text.Text() : "";
    // The added one copies the closing zero that Bytes::Text looks for. A value that is no string
    // becomes a lone zero byte, an empty text.
    out->append(s, strlen(s) + 1);
}

struct Slot {
    // 0 marks an empty slot, and such a slot has no alias in the file.
    int32_t uid;
    std::string alias;
};

// A header, read whole before anything changes.
struct Header {
    std::string magic, game;
    uint32_t version = 0, frames = 0;
    int32_t seed = 0, viewUid = 0;
    uint32_t delay = 0;
    std::vector<Slot> slots;
    size_t framesAt = 0, end = 0;  // offsets from where the header begins
};

// The refusal, or nullptr when the header reads.
const char* ReadHeader(const uint8_t* bytes, size_t size, Header* h) {
    const char* invalid = "Not a valid replay file.";
    Bytes in{bytes, size};
    if (!in.Text(&h->magic) || h->magic != kMagic) return invalid;
    if (!in.Text(&h->game)) return invalid;
    if (h->game != Global(kslVar_g_zq_game_name).Text()) return "Game mismatch.";
    if (!in.Uint(4, &h->version)) return invalid;
    if (!Eq(h->version, GlobalReal(kslVar_g_zq_game_version))) return "Version mismatch.";
    // Bytes consumed so far, which is where the frame count stands. The magic text takes 8 bytes,
    // a game name of "abc" 4 and the version 4, so the count is at 16.
    h->framesAt = size - in.left;
    uint32_t n;
    if (!in.Uint(4, &h->frames) || !in.Sint(&h->seed) || !in.Sint(&h->viewUid) || !in.Uint(1, &h->delay) ||
        !in.Uint(1, &n)) {
        return invalid;
    }
    // The header is held to the lobby's limits, because the slot count it gives is later set on
    // the lobby, and to 32 slots for the mask.
    if (Gt(h->delay, GlobalReal(kslVar_g_zq_lobby_max_input_delay)) || Lt(n, GlobalReal(kslVar_g_zq_lobby_slot_count_min)) ||
        Gt(n, GlobalReal(kslVar_g_zq_lobby_slot_count_max)) || n > kMaskSlots) {
        return invalid;
    }
    for (uint32_t i = 0; i < n; ++i) {
        Slot slot{0, ""};
        // The alias is read just for a taken slot; reading one for an empty slot would swallow the
        // bytes of the next.
        if (!in.Sint(&slot.uid) || (slot.uid != 0 && !in.Text(&slot.alias))) return invalid;
        h->slots.push_back(slot);
    }
    // The first frame begins right after the last slot.
    h->end = size - in.left;
    return nullptr;
}

IBuffer* ReplayBuffer() {
    Value b = Global(kslVar_g_zq_replay_buffer);
    return b.IsUndefined() ? nullptr : Buffer_Get(b.Int());
}

double Slots(CInstance* self, CInstance* other) {
    return Call(kslFunc_ds_list_size, self, other, Global(kslVar_g_zq_player_list)).Real();
}

void StateLog(CInstance* self, CInstance* other, const Value& text) {
    if (IsGlobal(kslVar_g_zq_debug_state)) zq_debug_log(self, other, "State", text);
}

// The end of the replay: the callback once, and every slot not this
// side's emptied.
void End(CInstance* self, CInstance* other, IBuffer* b) {
    if (IsGlobal(kslVar_g_zq_debug_state)) {
        auto text = [&](double v) { return Call(kslFunc_string, self, other, v); };
        Value line("frames: ");
        line += text(GlobalReal(kslVar_g_zq_current_frame));
        line += Value("/");
        line += text(GlobalReal(kslVar_g_zq_replay_frames));
        StateLog(self, other, line);
        if (!b) {
            StateLog(self, other, "no buffer.");
        } else {
            line = Value("buffer: ");
            line += text(b->GetPosition());
            line += Value("/");
            line += text(b->GetSize());
            StateLog(self, other, line);
        }
        StateLog(self, other, "Replay end.");
    }
    // The callback runs before the slots are emptied, so it can still see the players as the last
    // frame left them.
    zq_slot_call(self, other, kslVar_g_zq_replay_on_complete);
    // With this flag down zq_replay_readNext returns at once, so the end is not reached a second
    // time.
    SetGlobal(kslVar_g_zq_replay_isReading, 0);
    const double local = GlobalReal(kslVar_g_zq_local_uid);
    for (double i = 0, n = Slots(self, other); i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined() || Eq(zq_field(p, kPlayerUid).Real(), local)) continue;
        zq_player_destroy(self, other, p);
        // The entry is set to undefined, not removed, so the slots behind it keep their numbers.
        Call(kslFunc_ds_list_set, self, other, Global(kslVar_g_zq_player_list), i, Value());
    }
}

// The frames read and not yet executed: the longest queue of the slots
// the replay feeds (every frame read queues a state on each of them).
double Queued(CInstance* self, CInstance* other, double n) {
    const double local = GlobalReal(kslVar_g_zq_local_uid);
    double most = 0;
    for (double i = 0; i < n; ++i) {
        Value p = zq_player_slot(i);
        // This side's own slots are left out, since their queues are not fed from the file.
        if (p.IsUndefined() || Eq(zq_field(p, kPlayerUid).Real(), local)) continue;
        most = std::max(most, Call(kslFunc_ds_list_size, self, other, zq_field(p, kPlayerStateQueue)).Real());
    }
    return most;
}

// The states of one frame with their slot numbers, held back until the whole frame has read, so a
// broken frame puts nothing into a queue.
struct Frame {
    std::vector<std::pair<int, Value>> states;
};

}  // namespace

// Returns the bytes the frame took, or -1. With a visit, each finished state is handed over and
// belongs to the receiver, also when a later state of the same frame fails. A reason is set when
// the content is refused and stays null when the bytes for the mask run out.
int64_t zq_replay_frame_read(CInstance* self, CInstance* other, const uint8_t* bytes, size_t size, int slots,
                             uint32_t* mask, ZqReplayStateVisit visit, void* context, const char** why) {
    const char* unused = nullptr;
    if (!why) why = &unused;
    *why = nullptr;
    Bytes in{bytes, size};
    if (!in.Uint(4, mask)) return -1;
    // Bits above the slot count name slots that do not exist: for 2 slots a mask of 5 leaves 5 >>
    // 2 = 1 and is refused. The test for fewer than 32 also keeps the shift within the width of
    // the mask.
    if (slots < kMaskSlots && (*mask >> slots) != 0) {
        *why = "slots the file does not have";
        return -1;
    }
    for (int i = 0; i < slots && i < kMaskSlots; ++i) {
        // A slot without its bit has no bytes in the frame, so the read position must not move for
        // it.
        if (!((*mask >> i) & 1)) continue;
        // Without a visit the bytes are only checked.
        Value state = visit ? zq_state_create(self, other) : Value();
        const int64_t used = zq_state_read_bytes(self, other, state, in.at, in.left, true, why);
        if (used < 0) {
            // The state that failed was not handed over yet, so it is destroyed here; the earlier
            // ones are the caller's to destroy.
            if (visit) zq_state_destroy(self, other, state);
            return -1;
        }
        in.at += used;
        in.left -= size_t(used);
        if (visit) visit(context, i, state);
    }
    return int64_t(size - in.left);
}

std::string zq_replay_check_frames(CInstance* self, CInstance* other, const uint8_t* bytes, size_t size, int slots,
                                   uint32_t frames) {
    uint32_t mask;
    const char* why = nullptr;
    size_t at = 0;
    // Walks the frames without making states. Fewer bytes than the count promises is no refusal:
    // the walk ends with the bytes, as playback does.
    for (uint32_t f = 0; f < frames && at < size; ++f) {
        const int64_t used = zq_replay_frame_read(self, other, bytes + at, size - at, slots, &mask, nullptr, nullptr, &why);
        if (used >= 0) {
            at += size_t(used);
            continue;
        }
        if (!why) return "";  // cut short: playback ends at the last whole frame
        // Frames are counted from 1 in the text, so a failure at f = 2 is told as frame 3.
        return "Not a valid replay file: frame " + std::to_string(f + 1) + " holds " + why + ".";
    }
    return "";
}

bool zq_replay_record(CInstance* self, CInstance* other, const Value& path) {
    ScriptTraceScope trace("ksl_Script_zq_replay_record");
    const Value file = path.IsString() ? path : Value("");
    // While a replay plays no recording starts; the path is kept in the global and the caller gets
    // false.
    if (IsGlobal(kslVar_g_zq_replay_is_playing)) {
        SetGlobal(kslVar_g_zq_replay_path, file);
        return false;
    }
    const double n = Slots(self, other);
    if (n > kMaskSlots) {
        Error_Show("Can't record a session of more than 32 slots.", false);
        return false;
    }
    if (GlobalReal(kslVar_g_zq_current_frame) > 0) Error_Show("Can only start recording on flow start!", false);
    // A buffer left from before is deleted first, or its id would be lost when the new one is
    // stored.
    if (ReplayBuffer()) Call(kslFunc_buffer_delete, self, other, Global(kslVar_g_zq_replay_buffer));
    const int32_t id = Buffer_Create(1024, buffer_grow, 1);
    SetGlobal(kslVar_g_zq_replay_buffer, id);
    std::string head;
    PutText(&head, kMagic);
    PutText(&head, Global(kslVar_g_zq_game_name));
    Put(&head, int64_t(GlobalReal(kslVar_g_zq_game_version)), 4);
    // The frame count is not known yet. Its place is remembered and four zero bytes hold it until
    // zq_replay_reset writes the number.
    SetGlobal(kslVar_g_zq_replay_framesPos, double(head.size()));
    Put(&head, 0, 4);
    Put(&head, int64_t(GlobalReal(kslVar_g_zq_flow_initial_seed)), 4);
    SetGlobal(kslVar_g_zq_replay_view_uid, Global(kslVar_g_zq_local_uid));
    Put(&head, int64_t(GlobalReal(kslVar_g_zq_local_uid)), 4);
    SetGlobal(kslVar_g_zq_replay_fileDelay, Global(kslVar_g_zq_flow_delay));
    Put(&head, int64_t(GlobalReal(kslVar_g_zq_flow_delay)), 1);
    Put(&head, int64_t(n), 1);
    for (double i = 0; i < n; ++i) {
        const double uid = zq_player_slot(i).IsUndefined() ? 0 : zq_player_get_uid(self, other, i);
        Put(&head, int64_t(uid), 4);
        // This must match ReadHeader: an alias follows a uid that is not 0 and is left out for an
        // empty slot.
        if (uid != 0) PutText(&head, zq_player_get_alias(self, other, i));
    }
    IBuffer* b = Buffer_Get(id);
    b->WriteBytes(head.data(), 1, int32_t(head.size()));
    SetGlobal(kslVar_g_zq_replay_frames, 0);
    SetGlobal(kslVar_g_zq_replay_path, file);
    // The position after the header is where the first frame will begin.
    SetGlobal(kslVar_g_zq_replay_prevPos, b->GetPosition());
    SetGlobal(kslVar_g_zq_replay_is_recording, 1);
    SetGlobal(kslVar_g_zq_replay_is_playing, 0);
    return true;
}

// Gives "" when playback is set up, else the text of the refusal. The order matters: all reading
// of header and frames comes before zq_host, so a refused file leaves the running session
// untouched.
Value zq_replay_play(CInstance* self, CInstance* other, double buffer, double port) {
    ScriptTraceScope trace("ksl_Script_zq_replay_play");
    IBuffer* b = Buffer_Get(Int(buffer));
    if (!b) {
        Call(kslFunc_buffer_tell, self, other, buffer);  // its report
        return "Not a valid replay file.";
    }
    // The replay begins at the buffer's current position, not at 0, so all offsets in the header
    // are counted from start and get it added later.
    const int32_t start = b->GetPosition(), size = b->GetSize();
    if (start < 0 || start > size) return "Not a valid replay file.";
    Header h;
    if (const char* refusal = ReadHeader(b->GetData() + start, size_t(size - start), &h)) return refusal;
    // The frames hold only what a recording writes: an owner change or an
    // event or flag of no recording would bend the session, not replay it.
    const std::string refusal = zq_replay_check_frames(self, other, b->GetData() + start + h.end, size_t(size - start) - h.end,
                                                       int(h.slots.size()), h.frames);
    if (!refusal.empty()) return refusal.c_str();
    // Hosting resets the library (it already has when it fails).
    if (!zq_host(self, other, port, "")) return "Can't host the replay.";
    // The reset deletes a replay buffer: the caller's may have been it.
    if (!(b = Buffer_Get(Int(buffer)))) return "Not a valid replay file.";
    SetGlobal(kslVar_g_zq_replay_framesPos, double(start) + double(h.framesAt));
    SetGlobal(kslVar_g_zq_replay_frames, double(h.frames));
    SetGlobal(kslVar_g_zq_flow_initial_seed, double(h.seed));
    SetGlobal(kslVar_g_zq_replay_view_uid, double(h.viewUid));
    SetGlobal(kslVar_g_zq_replay_fileDelay, double(h.delay));
    const double n = double(h.slots.size());
    zq_lobby_set_slot_count(self, other, n);
    // The slots are released before the recorded players are put in, so no one from the new lobby
    // is left in them.
    for (double i = 0; i < n; ++i) zq_player_release(self, other, i);
    double maxUid = 0;
    Value list = Global(kslVar_g_zq_player_list);
    for (size_t i = 0; i < h.slots.size(); ++i) {
        const Slot& slot = h.slots[i];
        if (slot.uid == 0) {
            Call(kslFunc_ds_list_set, self, other, list, double(i), Value());
            continue;
        }
        // The highest recorded uid is gathered so that this side's new uid comes after it: with
        // uids 3 and 7 the counter is set to 8. If this side shared a recorded uid, End and Queued
        // would take that slot for its own and skip it.
        maxUid = std::max(maxUid, double(slot.uid));
        Value p = zq_player_create(self, other);
        zq_wset(p, kPlayerUid, double(slot.uid));
        zq_wset(p, kPlayerAlias, slot.alias.c_str());
        Call(kslFunc_ds_list_set, self, other, list, double(i), p);
    }
    SetGlobal(kslVar_g_zq_uid_next, maxUid + 1);
    SetGlobal(kslVar_g_zq_local_uid, zq_uid_create(self, other));
    // Hosted on a port the session is online for its viewers, also when
    // one side recorded every slot (else no state would reach them).
    SetGlobal(kslVar_g_zq_net_is_online, zq_player_count_sources(self, other) > 1 || port >= 0 ? 1 : 0);
    // Playback reads on from the first frame. The seek counts from the start of the buffer, hence
    // the added start.
    b->Seek(0, start + int32_t(h.end));
    SetGlobal(kslVar_g_zq_replay_prevPos, b->GetPosition());
    SetGlobal(kslVar_g_zq_replay_buffer, buffer);
    SetGlobal(kslVar_g_zq_replay_is_recording, 0);
    SetGlobal(kslVar_g_zq_replay_is_playing, 1);
    // Without a port playback starts at once and with no delay. With one the lobby stays open and
    // lets viewers in, and the start is left to a later call.
    if (port < 0) {
        SetGlobal(kslVar_g_zq_flow_delay, 0);
        zq_start(self, other);
    } else {
        SetGlobal(kslVar_g_zq_lobby_allow_viewers, 1);
    }
    return "";
}

void zq_replay_writeNext(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_replay_writeNext");
    IBuffer* b = ReplayBuffer();
    if (!b) return;
    const double n = Slots(self, other);
    uint64_t mask = 0;
    for (double i = 0; i < n; ++i) {
        // An empty slot gets no bit and, below, no bytes; the two loops must agree on which slots
        // are empty.
        if (!zq_player_slot(i).IsUndefined()) mask |= uint64_t(1) << Int(i);
    }
    std::string frame;
    Put(&frame, int64_t(mask & 0xFFFFFFFFu), 4);
    for (double i = 0; i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined()) continue;
        // The net values from the values the game read: the same for every
        // state that travelled, and for the delay's first empty states
        // (net values 0, a position's minimum) what they hold.
        Value state = zq_field(p, kPlayerCurrent);
        zq_state_netSet(self, other, state);
        // States are appended in rising slot order, the order in which zq_replay_frame_read takes
        // them apart.
        zq_state_write_bytes(self, other, state, true, &frame);
    }
    // The frame is put together first and written in one piece, and the count rises after that.
    b->WriteBytes(frame.data(), 1, int32_t(frame.size()));
    SetGlobal(kslVar_g_zq_replay_frames, GlobalReal(kslVar_g_zq_replay_frames) + 1);
}

void zq_replay_readNext(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_replay_readNext");
    if (!IsGlobal(kslVar_g_zq_replay_is_playing) || !IsGlobal(kslVar_g_zq_replay_isReading)) return;
    IBuffer* b = ReplayBuffer();
    const double n = Slots(self, other);
    const double queued = Queued(self, other, n);
    // Frames executed plus frames waiting are the frames read so far. At frame 290 with 10
    // waiting, a replay of 300 has been read to its end, though it is still being played out.
    if (b && Lt(GlobalReal(kslVar_g_zq_current_frame) + queued, GlobalReal(kslVar_g_zq_replay_frames)) &&
        b->GetPosition() < b->GetSize()) {
        const int32_t at = b->GetPosition();
        Frame frame;
        uint32_t mask = 0;
        const int64_t used = zq_replay_frame_read(
            self, other, b->GetData() + at, size_t(b->GetSize() - at), Int(n), &mask,
            [](void* context, int slot, const Value& state) { static_cast<Frame*>(context)->states.emplace_back(slot, state); },
            &frame);
        if (used < 0) {
            // The states gathered before the failure are in no queue, so they are destroyed here.
            // The buffer's position has not moved, so the next call meets the same broken frame
            // and again reads nothing.
            for (auto& [slot, state] : frame.states) zq_state_destroy(self, other, state);
        } else {
            // Once a takeover is issued the position stays at the issued
            // frame's start: a continued recording resumes there, after the
            // frames executed, and leaves out the frames read ahead.
            if (!(GlobalReal(kslVar_g_zq_replay_takeoverState) < 0)) SetGlobal(kslVar_g_zq_replay_prevPos, at);
            b->Seek(0, at + int32_t(used));
            // The states are packed without gaps, so a second index walks them: with mask 5, slot
            // 0 takes the first state and slot 2 the second.
            size_t next = 0;
            for (double i = 0; i < n; ++i) {
                Value p = zq_player_slot(i);
                const bool bit = (mask >> Int(i)) & 1;
                Value state;
                if (bit) state = frame.states[next++].second;
                if (bit && p.IsUndefined()) {
                    if (IsGlobal(kslVar_g_zq_debug_warnings)) {
                        Value line("Can't read state for empty P");
                        line += Call(kslFunc_string, self, other, i + 1);
                        line += Value(".");
                        zq_debug_log(self, other, "Warning", line);
                    }
                    // With no player there is no queue to take the state, so it ends here. The
                    // index has moved on already, which keeps the later slots matched to their
                    // states.
                    zq_state_destroy(self, other, state);
                    continue;
                }
                if (p.IsUndefined()) continue;
                if (!bit) {
                    // A player the frame has no state for gets an empty state that carries the
                    // leaving event, so the queues of the fed slots stay equally long.
                    state = zq_state_create(self, other);
                    Call(kslFunc_ds_list_add, self, other, zq_field(state, kStateEvents), Global(kslVar_g_zq_input_StateEvent_Leaving));
                }
                zq_player_enqueue(self, other, p, i, state);
            }
            // Has to follow the loop: the takeover adds its events to the newest state of each
            // queue, which is the one just enqueued.
            if (GlobalReal(kslVar_g_zq_replay_takeoverState) > 0) zq_replay_handleTakeover(self, other);
            return;
        }
        // A frame cut short or a state that does not read: playback ends
        // at the last whole frame.
    }
    // The frames read are played out before the end empties their slots.
    if (queued > 0) return;
    End(self, other, b);
}

void zq_replay_reset(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_replay_reset");
    // Saving comes before the buffer is deleted further down, and just for a recording with a
    // path; one without a path is dropped with its buffer.
    if (IsGlobal(kslVar_g_zq_replay_is_recording)) {
        Value path = Global(kslVar_g_zq_replay_path);
        IBuffer* b = ReplayBuffer();
        if (b && path.IsString() && path.Text()[0] != 0) {
            // The position after the last frame is the length to save. It is noted before the seek
            // back to the header, since the buffer itself may be larger than what was written.
            const int32_t end = b->GetPosition();
            b->Seek(0, Int(GlobalReal(kslVar_g_zq_replay_framesPos)));
            std::string count;
            Put(&count, int64_t(GlobalReal(kslVar_g_zq_replay_frames)), 4);
            b->WriteBytes(count.data(), 1, 4);
            // Restores the position that writing the count had moved back into the header.
            b->Seek(0, end);
            // Through the save area, as buffer_save_ext writes.
            if (!b->Save(path.Text(), 0, end) && IsGlobal(kslVar_g_zq_debug_warnings)) {
                Value line("Can't save the replay to ");
                line += path;
                line += Value(".");
                zq_debug_log(self, other, "Warning", line);
            }
        }
        SetGlobal(kslVar_g_zq_replay_is_recording, 0);
    }
    SetGlobal(kslVar_g_zq_replay_takeoverState, 0);
    SetGlobal(kslVar_g_zq_replay_isReading, 0);
    SetGlobal(kslVar_g_zq_replay_is_playing, 0);
    if (ReplayBuffer()) Call(kslFunc_buffer_delete, self, other, Global(kslVar_g_zq_replay_buffer));
    // The id is cleared along with the buffer, so ReplayBuffer gives nullptr from here on and does
    // not look up a deleted one.
    SetGlobal(kslVar_g_zq_replay_buffer, Value());
    SetGlobal(kslVar_g_zq_replay_path, "");
}

}  // namespace ksl

// The script forms: the path defaults to "" and the port to -1 (a call
// without a port plays locally, it never hosts).
ScriptValue* ksl_Script_zq_replay_record(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                         ScriptValue** args) {
    const bool started = ksl::zq_replay_record(self, other, argc > 0 ? ksl::Value(ksl::Arg(argc, args, 0)) : ksl::Value(""));
    return ksl::Return(result, started ? 1.0 : 0.0);
}

ScriptValue* ksl_Script_zq_replay_play(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    // The script gets the text as it is: empty for success, else the reason to show.
    return ksl::Return(result, ksl::zq_replay_play(self, other, ksl::ArgReal(argc, args, 0), argc > 1 ? ksl::ArgReal(argc, args, 1) : -1));
}

KSL_SCRIPT(zq_replay_readNext)
KSL_SCRIPT(zq_replay_writeNext)
KSL_SCRIPT(zq_replay_reset)
