// The files of the input managers from arbitrary bytes: the text before the
// first NUL byte is player 1's controls file, the rest its recording. Both
// are loaded by its manager and one playback step follows: no crash, no
// error beyond the data-structure reader's report of damaged text, and
// every binding left is one the key and pad reads take.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "GameCode.h"
#include "Room/Room_Main.h"
#include "input/keyweave/CustomControlsFile.h"
#include "input/keyweave/InputRecordings.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*callback)(const uint8_t* data, size_t size));

namespace {

std::string g_save;  // the save area, a fresh folder

CInstance* PlayerOne() {
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
        if (!inst->destroyed && inst->object_index == obj::InputForPlayer1) return inst;
    }
    return nullptr;
}

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(g_save + name, std::ios::binary) << bytes;
}

bool UsableBindings(CInstance* m) {
    double inputs = ksl::Real(m, kslVar_inputs);
    for (int i = 0; const ScriptValue* name = ksl::Ds_ListValue(inputs, i); ++i) {
        const ScriptValue* key = ksl::Ds_MapFind(ksl::Real(m, kslVar_customKeys), ksl::Value(name));
        if (key && (!ksl::Value(key).IsNumber() || ksl::Value(key).Int() < 2 || ksl::Value(key).Int() > 255))
            return false;
        const ScriptValue* down = ksl::Ds_MapFind(ksl::Real(m, kslVar_inputsDown), ksl::Value(name));
        if (!down || !ksl::Value(down).IsNumber()) return false;
    }
    return true;
}

int OneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t split = bytes.find('\0');
    Write("controlsPlayer1.txt", bytes.substr(0, split));
    Write("player_1_replay.txt", split == std::string::npos ? std::string() : bytes.substr(split + 1));
    CInstance* m = PlayerOne();
    g_ErrorOccurred = false;
    ksl::keyweave_load_custom_controls(m, m);
    ksl::keyweave_replay_start_playing(m, m);
    ksl_Object_InputManager_Step_1(m, m);
    if (g_ErrorOccurred && !std::strstr(Error_LastText(), "the data structure text is corrupt"))
        __builtin_trap();
    if (!UsableBindings(m)) __builtin_trap();
    return 0;
}

}  // namespace

// The game runs on the main thread, for whose locks the engine is built:
// libFuzzer's start-up hook runs the game, and once the start-up room has
// made the managers a second run of the driver fuzzes inside it and ends
// the process. That inner driver calls the hook again, which then returns.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static bool started = false;
    if (started) return 0;
    started = true;
    char pattern[] = "/tmp/keyweave-fuzz-XXXXXX";
    g_save = std::string(mkdtemp(pattern)) + "/";
    std::atexit([] { File_RemoveDirectoryTree(g_save); });
    LoadSave_SetSaveDirectory(g_save.c_str());
    sim::SimOptions options;
    options.hash = false;
    options.beforeFirstStep = [&] {
        // Errors are reported without a dialog, and the game goes on after them.
        g_ErrorDialogsEnabled = false;
        g_ExitGamePending = true;
        std::exit(LLVMFuzzerRunDriver(argc, argv, OneInput));
    };
    std::string error;
    sim::Sim_Run(sim::Scenario_Parse("fuzz", "{\"frames\": 1}"), options, &error);
    std::abort();  // the game could not start
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OneInput(data, size); }
