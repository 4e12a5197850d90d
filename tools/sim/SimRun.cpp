#include "SimRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "GameCode.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Function/Function_Game.h"
#include "IO/IO_Builtins.h"
#include "IO/IO_Main.h"
#include "IO/IO_Record.h"
#include "IO/Window_Main.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/Random.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Services.h"
#include "Extension/Extension_Provider.h"
#include "platform/SteamWrapper.h"
#include "Observe.h"
#include "StandIn.h"
#include "StateHash.h"
#include "match/InputMap.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "Variable/VariableNames.h"
#include "input/keyweave/InputRecordings.h"
#include "platform/Window.h"

ScriptValue* ksl_Script_zq_handle_player_departure(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                   ScriptValue** args);

ScriptValue* ksl_Script_zq_handle_lobby_message(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                ScriptValue** args);

namespace sim {

namespace {

// The run in progress: the engine calls back into it through its hooks.
struct Run {
    const Scenario* scenario = nullptr;
    const SimOptions* options = nullptr;
    std::string error;
    Observer observer;
    std::vector<std::string> failures;
    // The notes of the game's placeholders and sound script: a test's log,
    // or the run's own, read from `notesSeen` on after each step.
    std::vector<std::string> ownNotes;
    size_t notesSeen = 0;
    int step = 0;
    std::vector<int> heldKeys;
    std::ofstream playback;  // the --write-playback file, when asked for
    CompiledEventFunction setup = nullptr;  // the start-up room's own creation code
    std::optional<StateHasher> hasher;      // made at the first step, once the game is loaded
    void (*ioUpdate)() = nullptr;
    void (*endFrame)(bool) = nullptr;
    NetClock::time_point deadline;  // online: the run's wall-clock limit, from the session's start
    bool timedOut = false;
    double lastFrame = -1;  // online: the flow frame of the last line
    NetClock::time_point lastFrameAt;  // and when it ran
};
Run* g_run = nullptr;

NetClock::time_point NetDeadline(const SimOptions& options) {
    return NetClock::now() + std::chrono::milliseconds(int64_t(options.net.timeoutSeconds * 1000));
}

// Ends the run with a message about the scenario.
void Refuse(const std::string& message) {
    if (g_run->error.empty()) g_run->error = message;
    PendingRoomCode = ROOM_CODE_END_GAME;
}

// The id of a variable the game knows (a built-in or one of its own), -1
// for any other name.
int32_t VariableId(const std::string& name) {
    int32_t builtin = BuiltinVar_Find(name.c_str());
    if (builtin >= 0) return builtin;
    int32_t slot = Variable_FindInstanceSlot(name.c_str());
    return slot >= 0 ? slot + VARIABLE_ID_USER_BASE : -1;
}

bool SetVariables(CInstance* inst, const std::vector<SimVariable>& variables) {
    for (const SimVariable& v : variables) {
        int32_t id = VariableId(v.name);
        if (id < 0) {
            Refuse(v.where + " names no variable of the game");
            return false;
        }
        ksl::Value value;
        std::string error;
        if (!Observe_Resolve(v.value, v.where, &value, &error)) {
            Refuse(error);
            return false;
        }
        Variable_SetValue(inst, id, ARRAY_INDEX_NONE, &value.v);
    }
    return true;
}

CInstance* FirstInstance(int32_t object) {
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        if (!inst->destroyed && inst->object_index == object) return inst;
    }
    return nullptr;
}

// The start-up room's creation code, the scenario's seed, then its System
// variables and room.
void Setup(CInstance* self, CInstance* other) {
    Run& run = *g_run;
    run.setup(self, other);
    if (run.scenario->seedsGenerator) Random_SetSeed(static_cast<int32_t>(run.scenario->randomSeed));
    std::string error;
    // The System's variables first: online, the flow's start begins the
    // match on the stage they name.
    CInstance* system = FirstInstance(obj::System);
    if (system && !SetVariables(system, run.scenario->system)) return;
    if (run.options->net.role != NetOptions::Role::None) {
        // The limit is the online part's: the game's own start before it
        // takes seconds on a loaded machine and is no peer's fault.
        run.deadline = NetDeadline(*run.options);
        if (!Net_Start(run.options->net, run.deadline, &error, &run.timedOut)) return Refuse(error);
        Net_PrintChat();
    }
    if (!run.observer.Prepare(run.scenario->expect, run.options->print, &error)) return Refuse(error);
    // As the menus do: a new Match and a screen transition, and the room of
    // the System's level (or the message that it has none).
    if (run.scenario->startMatch && system) ksl::startMatch(system, system);
    if (!run.scenario->room.empty()) {
        int32_t room = Room_FindByName(run.scenario->room.c_str());
        if (room < 0) return Refuse(run.scenario->roomWhere + " names \"" + run.scenario->room + "\", which is no room of the game");
        PendingRoomCode = room;
    }
}

// The type of the fencer's held sword.
bool Arm(CInstance* inst, const SimInstance& s) {
    CInstance* sword = nullptr;
    if (inst->object && inst->object->HasAncestor(obj::Man)) {
        sword = Instance_FindById(ksl::Int(ksl::Real(inst, kslVar_weapon)));
    }
    if (!sword) {
        Refuse(s.where + ".weaponType: " + s.object + " holds no sword to arm");
        return false;
    }
    ksl::Set(sword, kslVar_type, s.weaponType);
    return true;
}

// The scenario's instances, made once its room has started.
void MakeInstances() {
    for (const SimInstance& s : g_run->scenario->instances) {
        int32_t object = Object_FindByName(s.object.c_str());
        if (object < 0) return Refuse(s.where + ".object names \"" + s.object + "\", which is no object of the game");
        int32_t id = Instance_Create(static_cast<float>(s.x), static_cast<float>(s.y), object);
        CInstance* inst = Instance_FindById(id);
        if (inst && !SetVariables(inst, s.variables)) return;
        if (inst && s.weaponType != 0 && !Arm(inst, s)) return;
    }
}

// Player p's input manager (the first, as the game's lookup finds it).
CInstance* ManagerOf(int player) {
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        if (inst->destroyed || !inst->object || !inst->object->HasAncestor(obj::InputManager)) continue;
        if (ksl::Eq(ksl::Real(inst, kslVar_playerSlot), player)) return inst;
    }
    return nullptr;
}

// The key that player p's input manager binds to the input, 0 when no
// manager of that player binds one.
int BoundKey(int player, const char* input) {
    CInstance* manager = ManagerOf(player);
    const ScriptValue* key =
        manager ? ksl::Ds_MapFind(ksl::Real(manager, kslVar_customKeys), ksl::Value(input)) : nullptr;
    return key ? ksl::Int(ksl::Num(key)) : 0;
}

// The scenario's "set" of an input entry, before the entry's step.
void SetInstanceVariable(const SimSet& set) {
    const int32_t object = Object_FindByName(set.var.object.c_str());
    CInstance* inst = object < 0 ? nullptr : Observe_Instance(object, set.var.instance);
    if (!inst) return Refuse(set.where + " names " + set.var.Text() + ", of no instance in the room");
    SetVariables(inst, {{set.var.name, set.value, set.where}});
}

// Whether the window still holds the key. A window that loses or gains the
// focus drops every key, as it would a person's.
bool KeyStillDown(int key) {
    const int code = IO_MapKey(key);
    return code < 0 || code >= IO_KEY_COUNT || IO_PendingState.keyDown[code];
}

// The input that holds at this step goes through the window's key
// messages: the scenario's keys, and for each player's held button the key
// that the player's manager binds to it, so that buttons take the whole
// road of a key press (manager, library, input map). The scenario's player
// never lets go by himself: a key still held that the window dropped
// (another window on the shared display took the focus) is held again as a
// repeat, without a new press, so the run goes on as it would without a
// window.
void ApplyInput(int step) {
    const std::vector<SimInput>& table = g_run->scenario->input;
    auto after = std::upper_bound(table.begin(), table.end(), step,
                                  [](int s, const SimInput& in) { return s < in.step; });
    static const SimInput kNone;
    const SimInput& in = after == table.begin() ? kNone : *(after - 1);
    if (in.step == step) {
        for (const SimSet& set : in.set) SetInstanceVariable(set);
    }
    static const char* const kNames[kSimButtons] = {"left", "right", "up", "down", "jump", "attack", "back", "start"};
    std::vector<int> keys = in.keys;
    for (int slot = 0; slot < 2; ++slot) {
        for (int b = 0; b < kSimButtons; ++b) {
            if (in.buttons[slot][b] <= 0.5) continue;
            int key = BoundKey(slot + 1, kNames[b]);
            if (key == 0)
                return Refuse("player " + std::to_string(slot + 1) + " has no key for \"" + kNames[b] + "\"");
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    }
    std::vector<int>& held = g_run->heldKeys;
    for (int key : held) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) IO_OnKeyUp(key, 0);
    }
    for (int key : keys) {
        const bool wasHeld = std::find(held.begin(), held.end(), key) != held.end();
        if (!wasHeld) IO_OnKeyDown(key, 0, false);
        else if (!KeyStillDown(key)) IO_OnKeyDown(key, 0, true);
    }
    held = keys;
}

// Every player's manager starts playing the scenario's recording. The files
// go through a folder of the run's own, so that the player's recordings in
// the save area stay as they are.
void StartRecordings() {
    const std::vector<std::string>& recordings = g_run->scenario->recordings;
    if (recordings.empty()) return;
    const std::string saveArea = LoadSave_GetSaveDirectory();
    char pattern[] = "/tmp/gorvath-sim-XXXXXX";
    if (!mkdtemp(pattern)) return Refuse("no folder for the recordings");
    const std::string folder = std::string(pattern) + "/";
    LoadSave_SetSaveDirectory(folder.c_str());
    for (size_t i = 0; i < recordings.size(); ++i) {
        const int player = static_cast<int>(i) + 1;
        CInstance* manager = ManagerOf(player);
        if (!manager) {
            Refuse("recordings[" + std::to_string(i) + "] is for player " + std::to_string(player) +
                   ", who has no input manager");
            break;
        }
        std::ofstream(folder + "player_" + std::to_string(player) + "_replay.txt", std::ios::binary)
            << recordings[i];
        ksl::keyweave_replay_start_playing(manager, manager);
    }
    LoadSave_SetSaveDirectory(saveArea.c_str());
    File_RemoveDirectoryTree(folder);
}

void BeforeStep() {
    Run& run = *g_run;
    if (run.step == 0) {
        MakeInstances();
        StartRecordings();
        if (run.options->beforeFirstStep) run.options->beforeFirstStep();
    }
    ApplyInput(run.step);
    if (run.ioUpdate) run.ioUpdate();
    // The step's input as the game's playback reads it into this same state.
    if (run.playback.is_open()) {
        uint8_t record[IO_FRAME_RECORD_SIZE];
        IO_EncodeFrameRecord(IO_StepState, record);
        run.playback.write(reinterpret_cast<const char*>(record), sizeof record);
    }
}

// The sound effects the game started since the last step.
std::vector<int32_t> SoundsStarted() {
    Run& run = *g_run;
    std::vector<int32_t> sounds;
    for (size_t i = run.notesSeen; i < g_StandInLog->size(); ++i) {
        int32_t sound = Observe_SoundOfNote((*g_StandInLog)[i]);
        if (sound >= 0) sounds.push_back(sound);
    }
    if (g_StandInLog == &run.ownNotes) run.ownNotes.clear();
    run.notesSeen = g_StandInLog->size();
    return sounds;
}

// The end of the run; online, with the chat log the player saw.
void EndOnline() {
    if (g_run->options->net.role != NetOptions::Role::None) Net_PrintChat();
    PendingRoomCode = ROOM_CODE_END_GAME;
}

// Online, a slot the flow drops (its owner silent past the flow's time-out)
// is told with the time since the frame before, then the game's handler
// runs.
ScriptValue* Departure(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    Run& run = *g_run;
    const long long waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(NetClock::now() - run.lastFrameAt).count();
    std::fprintf(stderr, "gorvath-sim: departure of slot %.17g after frame %.17g, %lld ms after it\n",
                 ksl::ArgReal(argc, args, 0), run.lastFrame, waited);
    std::fflush(stderr);
    return ksl_Script_zq_handle_player_departure(self, other, result, argc, args);
}

// Online, each lobby line the handler takes is heard by the session's
// steps too.
ScriptValue* LobbyLine(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    const ksl::Value text(ksl::Arg(argc, args, 0));
    Net_Heard(text.Text(), ksl::ArgReal(argc, args, 1));
    return ksl_Script_zq_handle_lobby_message(self, other, result, argc, args);
}

void AfterStep(bool present) {
    Run& run = *g_run;
    if (run.endFrame) run.endFrame(present);
    std::vector<std::string> met;
    const bool online = run.options->net.role != NetOptions::Role::None;
    run.observer.Check(run.step, SoundsStarted(), &run.failures, &met);
    if (run.options->hash && !run.hasher) run.hasher.emplace(online);
    SimStep s{run.step, ksl::RealOf(obj::System, kslVar_frame), run.options->hash ? run.hasher->Hash() : 0,
              run.options->print.empty() ? std::string() : run.observer.Printed(), std::move(met), {}};
    if (online && Net_FlowActive() && Net_Frame() != run.lastFrame) {
        run.lastFrame = Net_Frame();
        run.lastFrameAt = NetClock::now();
        s.flowLine = Net_FrameLine(s.hash);
    }
    if (run.options->afterStep) run.options->afterStep(s);
    int steps = run.scenario->frames;
    if (run.scenario->isLong && run.options->firstSteps > 0) steps = std::min(steps, run.options->firstSteps);
    if (online && NetClock::now() > run.deadline) {
        run.timedOut = true;
        return Refuse("the online run passed its time limit at step " + std::to_string(run.step));
    }
    if (++run.step >= steps) {
        if (online) Net_End(run.options->net, run.deadline);
        EndOnline();
    } else if (online && !Net_FlowActive() && PendingRoomCode == ROOM_CODE_NONE) {
        // The host ended the flow, or this side lost it; a room the game
        // goes to when it leaves the online game (a peer's departure takes
        // it to the multiplayer menu) is entered first.
        std::fprintf(stderr, "gorvath-sim: the flow ended; room %s\n", Room_GetName(CurrentRoomIndex));
        EndOnline();
    }
}

// Before the first frame: the step hooks, and the window's focus (a window
// without it would pause the match).
void StartFrames() {
    Run& run = *g_run;
    run.ioUpdate = g_FrameHooks.io_update;
    run.endFrame = g_FrameHooks.end_frame;
    g_FrameHooks.io_update = BeforeStep;
    g_FrameHooks.end_frame = AfterStep;
    // The first input update of a process starts the pending input from
    // the step's: it runs now, so that keys of the first step are kept.
    if (run.ioUpdate) run.ioUpdate();
    if (!run.options->window) return;
    PlatformWindow_TakeFocus();
    for (int waited = 0; waited < 200 && !PlatformWindow_HasFocus(); ++waited) {
        Win32_ProcessMessages();
        PlatformDelayMs(10);
    }
}

std::string ProgramFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(".");
    return exe.substr(0, exe.rfind('/'));
}

// The game's compiled code with the start-up room's creation code and the
// options' functions replaced.
struct Link {
    CompiledGameLink link;
    std::vector<CompiledScriptEntry> scripts;
};

void MakeLink(Link* out) {
    const CompiledGameLink* game = Game_CompiledGameLink();
    out->link = *game;
    out->scripts.assign(game->scripts, game->scripts + game->compiledFunctionCount);
    for (CompiledScriptEntry& e : out->scripts) {
        if (!e.name) continue;
        if (g_run->options->net.role != NetOptions::Role::None) {
            if (std::string(e.name) == "ksl_Script_zq_handle_player_departure")
                e.function = reinterpret_cast<CompiledFunction>(&Departure);
            if (std::string(e.name) == "ksl_Script_zq_handle_lobby_message") e.function = reinterpret_cast<CompiledFunction>(&LobbyLine);
        }
        if (std::string(e.name) == "ksl_Room___Setup_Create") {
            g_run->setup = reinterpret_cast<CompiledEventFunction>(e.function);
            e.function = reinterpret_cast<CompiledFunction>(&Setup);
        }
        for (const auto& [name, function] : g_run->options->replace) {
            if (name == e.name) e.function = function;
        }
    }
    out->link.scripts = out->scripts.data();
}

}  // namespace

int Sim_Run(const Scenario& scenario, const SimOptions& options, std::string* error) {
    Run run;
    run.scenario = &scenario;
    run.options = &options;
    run.deadline = NetDeadline(options);
    g_run = &run;
    std::vector<std::string>* const testNotes = g_StandInLog;
    if (!testNotes) g_StandInLog = &run.ownNotes;
    run.notesSeen = g_StandInLog->size();
    if (!options.writePlayback.empty()) {
        run.playback.open(options.writePlayback, std::ios::binary | std::ios::trunc);
        if (!run.playback) {
            g_StandInLog = testNotes;
            g_run = nullptr;
            *error = "cannot write \"" + options.writePlayback + "\"";
            return 2;
        }
    }

    Link link;
    MakeLink(&link);
    CompiledGameLink_SetBuild(&link.link);
    const RunnerHooks savedHooks = g_RunnerHooks;
    const FrameHooks savedFrames = g_FrameHooks;
    g_RunnerHooks.windowFocus = StartFrames;
    if (!options.window) {
        g_RunnerHooks.windowCreate = [](int, int) { return true; };
        Gfx_SetBackend(GFXBACKEND_NULL);
    } else {
        // The scenario is the player: another window on the display (tests
        // run side by side on one) taking the focus must not pause its match.
        Window_SetFocusQuery([] { return true; });
    }

    std::vector<std::string> args = {"gorvath-sim", "-manualvsync"};
    if (options.audio) {
        setenv("ALSOFT_DRIVERS", "null", 0);
    } else {
        args.push_back("-noaudio");
    }
    if (!scenario.game.empty()) {
        std::string folder = options.gameFolder.empty() ? ProgramFolder() : options.gameFolder;
        args.push_back("-game");
        args.push_back(folder + "/" + scenario.game);
    }
    args.insert(args.end(), scenario.arguments.begin(), scenario.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    g_RandomizeClock = scenario.randomSeed;
    // The older networked match waits for its peer by the clock: here the
    // clock is the scripted steps' (unless a test set its own), so that
    // its time-outs fall on the same steps in every run.
    const ksl::InputMapClock testClock = ksl::InputMap_GetClock();
    if (!testClock) ksl::InputMap_SetClock([] { return g_run ? g_run->step * (1000.0 / 60) : 0.0; });
    // A test may have put a Steam extension of its own in place.
    if (!ExtensionProvider_Find("Steamworks.ksl.dll")) SteamWrapper_Register();
    int started = Runner_Main(static_cast<int>(args.size()), argv.data());
    ksl::InputMap_SetClock(testClock);
    g_RandomizeClock = -1;

    g_RunnerHooks = savedHooks;
    g_FrameHooks = savedFrames;
    if (options.window) Window_SetFocusQuery(nullptr);
    Gfx_SetBackend(GFXBACKEND_GL);
    CompiledGameLink_SetBuild(nullptr);
    g_run = nullptr;
    g_StandInLog = testNotes;
    if (run.playback.is_open()) {
        run.playback.close();
        if (!run.playback && run.error.empty()) run.error = "writing \"" + options.writePlayback + "\" failed";
    }
    if (!run.error.empty()) {
        *error = run.error;
        return run.timedOut ? kNetTimedOut : 2;
    }
    if (started != 0) {
        *error = "the game could not be started";
        return 1;
    }
    if (!run.failures.empty()) {
        error->clear();
        for (const std::string& f : run.failures) *error += (error->empty() ? "" : "\n") + f;
        return 3;
    }
    return 0;
}

}  // namespace sim
