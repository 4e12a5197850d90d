#pragma once
// What the replay tests share: inputs of the test's own (buttons, axes of
// three widths, positions of three ranges, and asynchronous ones that do
// not travel), synthetic states made from a frame and a slot, a session
// that feeds them to the flow, a frame handler that notes what every slot
// holds in each frame, and replay bytes written by hand.

#include <cstring>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "support/ScriptSwap.h"
#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LockstepFlow.h"
#include "zq/inputs/Replays.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"
#include "zq/core/StateEvents.h"
#include "zq/inputs/NamedInputs.h"
#include "zq/sessions/SessionFixtures.h"

namespace zqreplay {

using ksl::Value;

constexpr double kSeed = 424242;
constexpr double kButtons[] = {41, 42, 43};
constexpr double kAxes[] = {1, 2, 3};
constexpr double kAxisSteps[] = {100, 200, 40000};
constexpr double kPositions[] = {1, 2, 3};
constexpr double kAsync = 40;

inline void DefineInputs(CInstance* self) {
    using namespace ksl;
    for (double id : kButtons) zq_button_define(self, self, id, ("B" + std::to_string(int(id))).c_str(), "");
    for (int i = 0; i < 3; ++i) zq_axis_define(self, self, kAxes[i], ("A" + std::to_string(i)).c_str(), "", 0, kAxisSteps[i]);
    zq_pos_define(self, self, 1, 0, 10, "P10", "", 1);          // one byte
    zq_pos_define(self, self, 2, 0, 600, "P600", "", 1);        // two
    zq_pos_define(self, self, 3, -1000, 1000, "P2k", "", 100);  // four
    zq_button_define(self, self, kAsync, "Async", "");
    zq_button_define_async(self, self, kAsync, 1);
    zq_axis_define(self, self, kAsync, "AsyncAxis", "", 0, 100);
    zq_axis_define_async(self, self, kAsync, 1);
}

// Frame f's state of slot s: every value on its input's grid, so that it
// travels exactly; a text in frame 3.
inline Value Synth(CInstance* self, int f, int s) {
    using namespace ksl;
    Value st = zq_state_create(self, self);
    for (int b = 0; b < 3; ++b) zq_state_set_button(self, self, st, kButtons[b], (f * 7 + s * 3 + b) % 3 == 0 ? 1 : 0);
    for (int a = 0; a < 3; ++a) {
        const int k = (f * 13 + s * 5 + a) % 201 - 100;
        zq_state_set_axis(self, self, st, kAxes[a], double(k * (a == 2 ? 150 : 1)) / kAxisSteps[a]);
    }
    zq_state_set_pos(self, self, st, 1, (f + s) % 11);
    zq_state_set_pos(self, self, st, 2, (f * 37 + s) % 601);
    zq_state_set_pos(self, self, st, 3, (f * 53 + s * 11) % 2001 - 1000);
    zq_state_set_button(self, self, st, kAsync, 1);
    zq_state_set_axis(self, self, st, kAsync, 0.5);
    zq_state_netSet(self, self, st);
    if (f == 3) zq_wset(st, kStateText, "hi");
    return st;
}

// The state's replay bytes.
inline std::string StateBytes(CInstance* self, int f, int s) {
    std::string bytes;
    ksl::zq_state_write_bytes(self, self, Synth(self, f, s), true, &bytes);
    return bytes;
}

// What a slot holds, as the game reads it.
inline std::string SlotText(CInstance* self, double slot, const Value& player, const Value& state) {
    using namespace ksl;
    std::string t = "P" + std::to_string(int(slot) + 1) + " u" + std::to_string(zq_field(player, kPlayerUid).Int()) + " " +
                    zq_field(player, kPlayerAlias).Text() + ":";
    for (double id : kButtons) t += " " + std::to_string(zq_state_get_button(self, self, state, id));
    for (double id : kAxes) t += " " + std::to_string(zq_state_get_axis(self, self, state, id));
    for (double id : kPositions) t += " " + std::to_string(zq_state_get_pos(self, self, state, id));
    return t + " '" + zq_field(state, kStateText).Text() + "';";
}

inline std::vector<std::string> g_frames;
inline std::vector<int32_t> g_frameEnds;  // the recording's size after each frame
inline double g_asyncSeen = 0;

// The frame handler: every slot's current state, and the asynchronous
// inputs seen; during a recording, where its frame record ends.
inline ScriptValue* NoteFrame(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
    using namespace ksl;
    std::string frame;
    for (double i = 0, n = Call(kslFunc_ds_list_size, self, self, Global(kslVar_g_zq_player_list)).Real(); i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined()) continue;
        Value st = zq_field(p, kPlayerCurrent);
        frame += SlotText(self, i, p, st);
        g_asyncSeen += zq_state_get_button(self, self, st, kAsync) + zq_state_get_axis(self, self, st, kAsync);
    }
    g_frames.push_back(frame);
    if (IsGlobal(kslVar_g_zq_replay_is_recording)) {
        g_frameEnds.push_back(Buffer_Get(Global(kslVar_g_zq_replay_buffer).Int())->GetPosition());
    }
    return Return(result, 0);
}

inline void Clear() {
    g_frames.clear();
    g_frameEnds.clear();
    g_asyncSeen = 0;
    zqtest::g_calls.clear();
}

// A session of slots by owner UID (0: empty), none this side's; by
// default four: 0 and 3 of UID 1 ("Ann"), 1 of UID 2 ("Bo"), 2 empty.
inline void Session(CInstance* self, const zqtest::ScriptSwap& onStart, const zqtest::ScriptSwap& onFrame, double delay,
                    const std::vector<int>& uids = {1, 2, 0, 1}) {
    using namespace ksl;
    SetGlobal(kslVar_g_zq_lobby_slot_count_max, double(uids.size()));
    SetGlobal(kslVar_g_zq_lobby_allow_empty_slots, 1);
    SetGlobal(kslVar_g_zq_local_uid, 9);
    zq_player_set_count(self, self, 0);
    zq_player_set_count(self, self, double(uids.size()));
    for (size_t i = 0; i < uids.size(); ++i) {
        if (uids[i] != 0) zq_wset(zqtest::Put(self, double(i), uids[i]), kPlayerAlias, uids[i] == 1 ? "Ann" : "Bo");
    }
    SetGlobal(kslVar_g_zq_frequency, 1);
    SetGlobal(kslVar_g_zq_framerate, 60);
    SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
    SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
    SetGlobal(kslVar_g_zq_flow_delay, delay);
    SetGlobal(kslVar_g_zq_flow_initial_seed, kSeed);
    Clear();
}

// Frame f's states into every occupied slot's queue; `leave`: slot 1's
// player leaves with it.
inline void Feed(CInstance* self, int f, bool leave) {
    using namespace ksl;
    for (double i = 0, n = Call(kslFunc_ds_list_size, self, self, Global(kslVar_g_zq_player_list)).Real(); i < n; ++i) {
        Value p = zq_player_slot(i);
        if (p.IsUndefined()) continue;
        Value st = Synth(self, f, int(i));
        if (leave && i == 1) Call(kslFunc_ds_list_add, self, self, zq_field(st, kStateEvents), Global(kslVar_g_zq_input_StateEvent_Leaving));
        Call(kslFunc_ds_list_add, self, self, zq_field(p, kPlayerStateQueue), st);
    }
}

// Bytes as the file has them (Zs: a string and its zero byte).
inline std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string Zs(const std::string& s) { return s + std::string(1, '\0'); }
// A header with the running game's name and version.
inline std::string Head(int delay, int slots, uint32_t frames = 0) {
    using namespace ksl;
    return Zs(".replay") + Zs(Global(kslVar_g_zq_game_name).Text()) + U32(uint32_t(GlobalReal(kslVar_g_zq_game_version))) +
           U32(frames) + U32(uint32_t(int32_t(kSeed))) + U32(1) + std::string(1, char(delay)) + std::string(1, char(slots));
}
// n slots of UID 1, each with its alias.
inline std::string Slots(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += U32(1) + Zs("P");
    return s;
}

// A buffer holding the bytes, at position 0.
inline double Loaded(CInstance*, const std::string& bytes) {
    const int32_t id = Buffer_Create(int32_t(bytes.size()), buffer_fixed, 1);
    if (!bytes.empty()) std::memcpy(Buffer_Get(id)->GetData(), bytes.data(), bytes.size());
    return id;
}

// The header of a file as the test reads it.
struct ReplayHeader {
    uint32_t frames = 0, delay = 0;
    double seed = 0;
    std::vector<int32_t> uids;
    size_t size = 0;
};
inline ReplayHeader Header(const std::string& b) {
    ReplayHeader h;
    size_t at = b.find('\0') + 1;
    at = b.find('\0', at) + 1 + 4;
    auto u32 = [&] {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
        at += 4;
        return v;
    };
    h.frames = u32();
    h.seed = int32_t(u32());
    u32();  // view UID
    h.delay = uint8_t(b[at++]);
    for (int n = uint8_t(b[at++]); n > 0; --n) {
        h.uids.push_back(int32_t(u32()));
        if (h.uids.back() != 0) at = b.find('\0', at) + 1;
    }
    h.size = at;
    return h;
}

// What a recording gives: the frames as the game saw them, and where each
// frame's record ends in the file.
struct Recording {
    std::vector<std::string> frames;
    std::vector<int32_t> ends;
};

// Records a session of `frames` frames to the file; slot 1's player
// leaves with the states fed in frame `leave`.
inline Recording RecordSession(CInstance* self, const char* path, int frames, double delay, int leave = 6,
                                const std::vector<int>& uids = {1, 2, 0, 1}) {
    using namespace ksl;
    zqtest::ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame);
    Session(self, onStart, onFrame, delay, uids);
    zq_flow_start(self, self);
    EXPECT_TRUE(zq_replay_record(self, self, path));
    for (int f = 0; f < frames; ++f) {
        Feed(self, f, f == leave);
        zq_flow_update(self, self);
    }
    zq_flow_closeInner(self, self);
    EXPECT_FALSE(IsGlobal(kslVar_g_zq_replay_is_recording));
    return {g_frames, g_frameEnds};
}

// Plays the bytes for at most `updates` flow updates: the frames as the
// game saw them; `complete` counts the end's callback.
inline std::vector<std::string> Play(CInstance* self, const std::string& bytes, int* complete, int updates = 40) {
    using namespace ksl;
    zqtest::ScriptSwap onStart(RECORDER("start")), onFrame(NoteFrame), onComplete(RECORDER("complete"));
    SetGlobal(kslVar_g_zq_flow_on_start, onStart.index);
    SetGlobal(kslVar_g_zq_flow_on_frame, onFrame.index);
    SetGlobal(kslVar_g_zq_replay_on_complete, onComplete.index);
    Clear();
    EXPECT_STREQ(zq_replay_play(self, self, Loaded(self, bytes), -1).Text(), "");
    for (int u = 0; u < updates && IsGlobal(kslVar_g_zq_flow_is_active); ++u) zq_flow_update(self, self);
    *complete = gametest::Count(zqtest::g_calls, "complete");
    zq_flow_closeInner(self, self);
    SetGlobal(kslVar_g_zq_replay_on_complete, Value());
    return g_frames;
}

}  // namespace zqreplay
