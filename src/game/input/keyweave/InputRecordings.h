#pragma once
// Input recordings: a manager records the input string of every step whose
// values changed, saves it to "player_<n>_replay.txt" in the save area, and
// plays it back in place of its devices. Self is an input manager; the
// per-step work is the manager's begin step.

#include "GameCode.h"

namespace ksl {

// This step's values of the named inputs in their order, each as `string`
// writes it and followed by "_".
Value keyweave_replay_get_input_string(CInstance* self, CInstance* other);
void keyweave_replay_start_recording(CInstance* self, CInstance* other);
void keyweave_replay_stop_recording(CInstance* self, CInstance* other);
void keyweave_replay_start_playing(CInstance* self, CInstance* other);
void keyweave_replay_stop_playing(CInstance* self, CInstance* other);
void keyweave_replay_file_save(CInstance* self, CInstance* other);
// 1 when the file was found and read, else 0 (the log stays as it was).
double keyweave_replay_file_load(CInstance* self, CInstance* other);

}  // namespace ksl
