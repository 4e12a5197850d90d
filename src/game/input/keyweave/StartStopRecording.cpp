// StartStopRecording: the example room's record button. Each click puts
// every dog back at its start and moves all players' managers on: record,
// stop recording, replay, stop playback; a playback that ends by itself or
// by a player's take-over turns the caption back to "record".
#include <cstring>

#include "input/keyweave/InputRecordings.h"

using namespace ksl;

namespace {

struct Stage {
    const char* caption;
    void (*script)(CInstance*, CInstance*);  // run by every manager on a click
    const char* next;
};

const Stage kStages[] = {
    {"record", keyweave_replay_start_recording, "stop recording"},
    {"stop recording", keyweave_replay_stop_recording, "replay"},
    {"replay", keyweave_replay_start_playing, "stop playback"},
    {"stop playback", keyweave_replay_stop_playing, "record"},
};

bool Reads(CInstance* self, const char* caption) {
    return std::strcmp(Get(self, kslVar_text).Text(), caption) == 0;
}

}  // namespace

void ksl_Object_StartStopRecording_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("record"));
}

void ksl_Object_StartStopRecording_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Reads(self, "stop playback")) return;
    bool ended = false;
    for (With w(self, other, obj::InputManager); w.Next();) {
        ended = ended || std::strcmp(Get(self, kslVar_replayMode).Text(), "play") != 0;
    }
    if (ended) Set(self, kslVar_text, Value("record"));
}

void ksl_Object_StartStopRecording_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (With w(self, other, obj::ExampleDog); w.Next();) {
        Set(self, kslVar_x, Get(self, kslVar_xstart));
        Set(self, kslVar_y, Get(self, kslVar_ystart));
        Set(self, kslVar_speed, 0);
    }
    for (const Stage& stage : kStages) {
        if (!Reads(self, stage.caption)) continue;
        for (With w(self, other, obj::InputManager); w.Next();) stage.script(self, other);
        Set(self, kslVar_text, Value(stage.next));
        return;
    }
}
