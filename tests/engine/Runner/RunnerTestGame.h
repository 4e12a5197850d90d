#pragma once
// Test helper for the runner: small game files (header and rooms whose
// creation code calls back into the test), the runner's hooks saved and
// restored around a test, and quiet stand-ins for dialogs and boxes.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Code/CompiledGameLink.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/ProgressConsole.h"
#include "Core/RunFlags.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Platform/Timing.h"
#include "Run/Run_Main.h"
#include "Runner/ErrorDialog.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Restart.h"
#include "Runner/Runner_Services.h"
#include "Runner/Runner_Startup.h"
#include "Runner/Startup_Options.h"
#include "engine/Runner/FormBytes.h"
#include "support/DialogCapture.h"
#include "support/WindowChoice.h"

namespace runnertest {

// A game file: the header (rooms in order 0..n-1), the game's named
// constants (name, value text) when there are any, `packages` extension
// packages without files when there are any, and one ROOM chunk whose
// rooms run compiled code `creationCodes[i]` (-1: none) when they start.
inline std::vector<uint8_t> BuildGame(const std::vector<int>& creationCodes, HeaderFields h = HeaderFields{},
                                      const std::vector<std::pair<std::string, std::string>>& constants = {},
                                      uint32_t packages = 0) {
    FormBytes f;
    f.BeginForm();
    h.rooms.clear();
    for (size_t i = 0; i < creationCodes.size(); ++i) h.rooms.push_back(static_cast<int32_t>(i));
    WriteHeader(f, h);
    if (!constants.empty()) {
        const uint32_t strg = f.BeginChunk("STRG");
        f.U32(0);
        std::vector<std::pair<uint32_t, uint32_t>> texts;
        for (const auto& [name, value] : constants) texts.emplace_back(f.Text(name), f.Text(value));
        f.EndChunk(strg);
        const uint32_t optn = f.BeginChunk("OPTN");
        f.U32(0x80000000u);  // the newer form: version 2, every flag off
        f.I32(2);
        f.U64(0);
        f.Zero(44);
        WriteConstantList(f, texts);
        f.EndChunk(optn);
    }
    if (packages > 0) {
        const uint32_t extn = f.BeginChunk("EXTN");
        f.U32(packages);
        const uint32_t table = f.Size();
        f.Zero(4 * packages);
        for (uint32_t i = 0; i < packages; ++i) {
            f.PatchU32(table + 4 * i, f.Size());
            f.Zero(16);  // no folder, name or class name; no files
        }
        f.EndChunk(extn);
    }
    WriteRooms(f, creationCodes);
    f.EndForm();
    return f.bytes;
}

// Compiled code of the test games: code id N calls Handler()(N).
constexpr int kCodeCount = 8;
inline std::function<void(int)>& Handler() {
    static std::function<void(int)> handler;
    return handler;
}
template <int N>
void CodeFn(CInstance*, CInstance*) {
    if (Handler()) Handler()(N);
}
inline const CompiledGameLink* TestLink() {
    static const CompiledScriptEntry table[kCodeCount] = {
        {"ksl_Room_0", reinterpret_cast<CompiledFunction>(&CodeFn<0>)},
        {"ksl_Room_1", reinterpret_cast<CompiledFunction>(&CodeFn<1>)},
        {"ksl_Room_2", reinterpret_cast<CompiledFunction>(&CodeFn<2>)},
        {"ksl_Room_3", reinterpret_cast<CompiledFunction>(&CodeFn<3>)},
        {"ksl_Room_4", reinterpret_cast<CompiledFunction>(&CodeFn<4>)},
        {"ksl_Room_5", reinterpret_cast<CompiledFunction>(&CodeFn<5>)},
        {"ksl_Room_6", reinterpret_cast<CompiledFunction>(&CodeFn<6>)},
        {"ksl_Room_7", reinterpret_cast<CompiledFunction>(&CodeFn<7>)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = kCodeCount;
    return &link;
}

// Collects what is written to it.
struct CaptureConsole : tagIConsole {
    void Output(const char* format, ...) override KESTRUNE_PRINTF(2, 3) {
        char text[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        this->text += text;
    }
    std::string text;
};

// The texts of the message boxes the test's dialog sink received.
inline std::vector<std::string> MessageBoxes() {
    std::vector<std::string> texts;
    for (const ShownDialog& d : ShownDialogs())
        if (d.kind == DialogKind::Message) texts.push_back(d.text);
    return texts;
}
inline ErrorDialogChoice QuietDialog(const char*, const char*, bool allowIgnore) {
    return allowIgnore ? ErrorDialogChoice::Ignore : ErrorDialogChoice::Abort;
}

// Saves every global a runner test changes and puts it back afterwards; in
// between, boxes and dialogs are captured and frames never wait.
class RunnerTestState {
public:
    RunnerTestState()
        : hooks_(g_RunnerHooks),
          errors_(g_ErrorServices),
          frames_(g_FrameHooks),
          pump_(g_TimingMessagePump),
          presenter_(g_ErrorDialogPresenter),
          observer_(g_RunnerStepObserver) {
        g_ErrorDialogPresenter = QuietDialog;
        g_ErrorClipboardSetText = [](const char*) {};
        ShownDialogs().clear();
        Handler() = nullptr;
        CompiledGameLink_SetBuild(TestLink());
        AlternateSync = true;
        // No window: the runner's tests draw on the null device.
        g_RunnerHooks.windowCreate = [](int, int) { return true; };
        Gfx_SetBackend(GFXBACKEND_NULL);
    }
    // For tests that draw through the real window and device (when the
    // case gets one: support/WindowChoice.h).
    void UseRealWindow() {
        if (!WindowGiven()) return;
        g_RunnerHooks.windowCreate = hooks_.windowCreate;
        Gfx_SetBackend(GFXBACKEND_GL);
    }
    ~RunnerTestState() {
        g_RunnerHooks = hooks_;
        g_ErrorServices = errors_;
        g_FrameHooks = frames_;
        g_TimingMessagePump = pump_;
        g_ErrorDialogPresenter = presenter_;
        g_ErrorClipboardSetText = nullptr;
        g_PhysicsAssertionHook = nullptr;
        g_RunnerStepObserver = observer_;
        Runner_SetProgressConsole(nullptr);
        Runner_ResetRestartState();
        g_RunOptions = RunOptions{};
        Gfx_SetBackend(GFXBACKEND_GL);
        Startup_ApplyOptions();
        CompiledGameLink_SetBuild(nullptr);
        Handler() = nullptr;
        g_HeadlessMode = false;
        HeadlessExit = false;
        g_ErrorAborting = false;
        g_ErrorOccurred = false;
        AlternateSync = false;
        GameRunning = false;
        PendingRoomCode = ROOM_CODE_NONE;
    }
    RunnerTestState(const RunnerTestState&) = delete;
    RunnerTestState& operator=(const RunnerTestState&) = delete;

private:
    RunnerHooks hooks_;
    ErrorServices errors_;
    FrameHooks frames_;
    void (*pump_)();
    ErrorDialogChoice (*presenter_)(const char*, const char*, bool);
    void (*observer_)(const char*);
};

// Runs the entry with these arguments (the program name is added).
inline int RunMain(std::vector<std::string> args) {
    args.insert(args.begin(), "gorvath");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return Runner_Main(static_cast<int>(args.size()), argv.data());
}

}  // namespace runnertest
