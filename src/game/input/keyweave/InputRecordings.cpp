/*
 * Records a manager's inputs as a map from frame number to input string and moves that map to and
 * from a text file. The scripts here only switch replayMode, reset replayFrame and handle the
 * file; the manager's begin step fills or reads replayLog according to the mode. The file holds
 * the written map on its first line and the last frame number on its second, so saving and loading
 * must keep the same order.
 */
#include "input/keyweave/InputRecordings.h"

#include "input/keyweave/KeyweaveDebug.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"

namespace ksl {

// Two inputs, the first held and the second not, give "1_0_". Playback takes the text before each
// "_", so the last value needs its "_" too. Names are not stored: a changed order of the named
// inputs would give old recordings' values to other inputs.
Value keyweave_replay_get_input_string(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_replay_get_input_string");
    double inputs = Real(self, kslVar_inputs);
    Value player = Get(self, kslVar_playerSlot);
    Value text("");
    int count = Call(kslFunc_ds_list_size, self, other, inputs).Int();
    for (int i = 0; i < count; ++i) {
        Value name = Call(kslFunc_ds_list_find_value, self, other, inputs, i);
        text += Call(kslFunc_string, self, other, keyweave_analog(self, other, name, player));
        text += Value("_");
    }
    return text;
}

void keyweave_replay_start_recording(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_replay_start_recording");
    // The begin step stores entries with ds_map_add, which leaves an existing key alone, so
    // entries of an earlier recording would otherwise survive under the same frame numbers.
    Call(kslFunc_ds_map_clear, self, other, Get(self, kslVar_replayLog));
    Set(self, kslVar_replayMode, Value("record"));
    Set(self, kslVar_replayFrame, 0);
    keyweave_debug_line(self, other, "recording started");
}

void keyweave_replay_stop_recording(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_replay_stop_recording");
    keyweave_replay_file_save(self, other);
    Set(self, kslVar_replayMode, Value("idle"));
    keyweave_debug_line(self, other, "recording stopped");
}

void keyweave_replay_start_playing(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_replay_start_playing");
    // The result is not looked at: without a file, playback runs on the log and lastFrameRecorded
    // already in memory. On a new manager that frame is -1, so the first step returns to idle.
    keyweave_replay_file_load(self, other);
    Set(self, kslVar_replayFrame, 0);
    Set(self, kslVar_replayMode, Value("play"));
    keyweave_debug_line(self, other, "started ", Get(self, kslVar_replayFilename), " playback");
}

void keyweave_replay_stop_playing(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_replay_stop_playing");
    Set(self, kslVar_replayMode, Value("idle"));
    keyweave_debug_line(self, other, "stopped playback");
}

// "saved" only when the file was written: a failed open or write-back
// leaves the file functions' own error line.
void keyweave_replay_file_save(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_replay_file_save");
    // Playback goes idle on reaching this frame. After 120 recorded steps, frames 0 to 119, the
    // counter stands at 120; the file keeps 120, and a last string that was held to the end is
    // repeated until then.
    Set(self, kslVar_lastFrameRecorded, Get(self, kslVar_replayFrame));
    Value name = Get(self, kslVar_replayFilename);
    Value file = Call(kslFunc_file_text_open_write, self, other, name);
    Call(kslFunc_file_text_write_string, self, other, file,
         Call(kslFunc_ds_map_write, self, other, Get(self, kslVar_replayLog)));
    Call(kslFunc_file_text_writeln, self, other, file);
    Call(kslFunc_file_text_write_string, self, other, file,
         Call(kslFunc_string, self, other, Get(self, kslVar_lastFrameRecorded)));
    Value closed = Call(kslFunc_file_text_close, self, other, file);
    if (Ge(file.Real(), 0) && Eq(closed.Real(), 0))
        keyweave_debug_line(self, other, "saved ", name, " to file");
}

double keyweave_replay_file_load(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_replay_file_load");
    Value name = Get(self, kslVar_replayFilename);
    if (!Call(kslFunc_file_exists, self, other, name).True()) {
        keyweave_debug_line(self, other, "replay file ", name, " could not be found");
        return 0;
    }
    Value file = Call(kslFunc_file_text_open_read, self, other, name);
    if (Lt(file.Real(), 0)) return 0;
    Value log = Call(kslFunc_file_text_read_string, self, other, file);
    Call(kslFunc_file_text_readln, self, other, file);
    Set(self, kslVar_lastFrameRecorded,
        Call(kslFunc_real, self, other, Call(kslFunc_file_text_read_string, self, other, file)));
    Call(kslFunc_file_text_close, self, other, file);
    // Emptied only after the file has been opened and read, so the early returns above keep the
    // old log, and no old frame mixes with the loaded ones.
    Call(kslFunc_ds_map_clear, self, other, Get(self, kslVar_replayLog));
    Call(kslFunc_ds_map_read, self, other, Get(self, kslVar_replayLog), log);
    keyweave_debug_line(self, other, "loaded ", name);
    return 1;
}

}  // namespace ksl

using namespace ksl;

KSL_SCRIPT(keyweave_replay_get_input_string)
KSL_SCRIPT(keyweave_replay_start_recording)
KSL_SCRIPT(keyweave_replay_stop_recording)
KSL_SCRIPT(keyweave_replay_start_playing)
KSL_SCRIPT(keyweave_replay_stop_playing)
KSL_SCRIPT(keyweave_replay_file_save)
KSL_SCRIPT(keyweave_replay_file_load)
