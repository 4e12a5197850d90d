#pragma once
// What the start sequence, the main loop and the shutdown call in areas
// that are joined to the runner at start-up: the window and its message
// pump, the renderer, input, audio, the asset managers and the built-in
// families. Runner_InstallServices (Runner_Services.cpp) fills every entry
// whose owner is part of the build. A null entry is a step that does
// nothing yet; its progress text is still printed and the sequence goes
// on in its fixed order.
//
// Tests replace entries to observe or stub a step, and watch the order of
// the steps through g_RunnerStepObserver.

#include <cstdint>

// The game data block of a pass, as the loader leaves it.
struct RunnerGameData {
    uint8_t* block = nullptr;
    uint32_t size = 0;
};

using RunnerStepFunction = void (*)();

struct RunnerHooks {
    // ---- Before the game data is known (Startup_Init) --------------------------------------
    RunnerStepFunction builtinImagesSetTable = nullptr;  // BuiltinImages_SetTable
    RunnerStepFunction resetPointerSlots = nullptr;      // zeroes the pending pointer slots
    RunnerStepFunction drawInit = nullptr;               // Draw_Init
    RunnerStepFunction constantInitBuiltins = nullptr;   // Constant_InitBuiltins
    RunnerStepFunction resetViewMappings = nullptr;      // Window_ResetViewMappings
    RunnerStepFunction particleResetTables = nullptr;    // particle types and systems
    RunnerStepFunction pathResetList = nullptr;          // Path_ResetList
    RunnerStepFunction highscoreClear = nullptr;         // Highscore_Clear
    RunnerStepFunction cameraRegisterBuiltins = nullptr; // Camera_RegisterBuiltins
    RunnerStepFunction applicationSurfaceReset = nullptr;  // none, -1 x -1, drawn, no resize

    // ---- Window, message pump and input ----------------------------------------------------
    bool (*windowCreate)(int width, int height) = nullptr;  // Window_Create; false: no display to show it on
    bool (*windowExists)() = nullptr;
    RunnerStepFunction windowDestroy = nullptr;
    RunnerStepFunction windowFocus = nullptr;            // SetFocus on the main window
    bool (*windowGetSize)(int* width, int* height) = nullptr;
    // Empties the window's message queue; calls Runner_OnQuit when it meets
    // the quit request. Null: only a posted quit is seen (no window yet).
    RunnerStepFunction processMessages = nullptr;
    RunnerStepFunction postQuit = nullptr;               // queues the quit request
    RunnerStepFunction ioInit = nullptr;                 // IO_Init
    RunnerStepFunction ioShutdown = nullptr;             // IO_Shutdown
    RunnerStepFunction ioClear = nullptr;                // IO_Clear
    RunnerStepFunction copyPendingPointers = nullptr;    // before every frame

    // ---- Renderer ---------------------------------------------------------------------------
    bool (*displaySetMode)(int width, int height, int frequency, int bits) = nullptr;
    bool (*graphicsInit)(int width, int height, uint32_t infoFlags) = nullptr;  // GR_D3D_Init
    RunnerStepFunction backgroundCreateAllTextures = nullptr;
    RunnerStepFunction spritePrepareAll = nullptr;
    RunnerStepFunction fontCreateAllTextures = nullptr;
    RunnerStepFunction graphicsPostLoadHook = nullptr;
    RunnerStepFunction graphicsStartFrame = nullptr;
    void (*graphicsEndFrame)(bool present) = nullptr;
    RunnerStepFunction displayApplyPendingReset = nullptr;
    // The splash: linear filtering on and off, a clear, and the image drawn
    // over the given window rectangle (pixels).
    bool (*textureGetInterpolation)() = nullptr;
    void (*textureSetInterpolation)(bool linear) = nullptr;
    void (*drawClear)(uint32_t colour) = nullptr;
    void (*drawSplash)(const uint8_t* png, int size, float x0, float y0, float x1, float y1) = nullptr;
    RunnerStepFunction splashRelease = nullptr;          // the splash's texture, once it is over
    RunnerStepFunction vmBreakpointReset = nullptr;

    // ---- Built-in families (InitKSLFunctions, in their order) ------------------------------
    RunnerStepFunction highscoreLoad = nullptr;
    RunnerStepFunction gameRegister = nullptr;
    RunnerStepFunction mathRegister = nullptr;
    RunnerStepFunction graphicsRegister = nullptr;
    RunnerStepFunction actionRegister = nullptr;
    RunnerStepFunction fileRegister = nullptr;
    RunnerStepFunction resourceRegister = nullptr;
    RunnerStepFunction interactionRegister = nullptr;
    RunnerStepFunction d3dRegister = nullptr;
    RunnerStepFunction particleRegister = nullptr;
    RunnerStepFunction miscRegister = nullptr;
    RunnerStepFunction dsRegister = nullptr;
    RunnerStepFunction audioRegister = nullptr;
    RunnerStepFunction physicsRegister = nullptr;
    RunnerStepFunction gamepadRegister = nullptr;
    RunnerStepFunction bufferRegister = nullptr;
    RunnerStepFunction vertexBufferRegister = nullptr;
    RunnerStepFunction networkRegister = nullptr;
    RunnerStepFunction shaderRegister = nullptr;
    RunnerStepFunction vertexFormatRegister = nullptr;
    RunnerStepFunction steamRegister = nullptr;
    RunnerStepFunction pushRegister = nullptr;
    RunnerStepFunction vexoRegister = nullptr;
    RunnerStepFunction win8Register = nullptr;
    RunnerStepFunction layerRegister = nullptr;

    // ---- Game preparation (true on success) ------------------------------------------------
    bool (*extensionPrepare)() = nullptr;
    bool (*constantsPrepare)() = nullptr;                // the option and extension constants
    bool (*timeLinePrepare)() = nullptr;
    RunnerStepFunction legacySoundCreateHardware = nullptr;
    bool (*soundPrepare)() = nullptr;
    RunnerStepFunction audioPrepareSounds = nullptr;

    // ---- End of a pass --------------------------------------------------------------------
    RunnerStepFunction legacySoundStopAll = nullptr;
    RunnerStepFunction profilerDump = nullptr;           // only when a dump was asked for
    RunnerStepFunction platformShutdown = nullptr;
    RunnerStepFunction networkDestroyAll = nullptr;
    RunnerStepFunction steamShutdown = nullptr;
    RunnerStepFunction highscoreSaveIfChanged = nullptr;
    RunnerStepFunction constantFreeAll = nullptr;
    RunnerStepFunction motionGridFreeAll = nullptr;
    RunnerStepFunction particleSystemsFreeAll = nullptr;
    RunnerStepFunction spriteShutdown = nullptr;
    RunnerStepFunction vertexFormatFreeAll = nullptr;
    RunnerStepFunction vertexBufferFreeAll = nullptr;
    RunnerStepFunction model3DFreeAll = nullptr;
    RunnerStepFunction printFpsStats = nullptr;          // DebugOverlay_PrintFpsStats
    RunnerStepFunction backgroundShutdown = nullptr;
    RunnerStepFunction textureShutdown = nullptr;
    RunnerStepFunction fontShutdown = nullptr;
    RunnerStepFunction textShutdown = nullptr;
    RunnerStepFunction fileCloseAll = nullptr;
    RunnerStepFunction timeLineFreeAll = nullptr;
    RunnerStepFunction pathFreeAll = nullptr;
    RunnerStepFunction extensionFreeAll = nullptr;      // the packages read from the game data
    RunnerStepFunction soundFreeAll = nullptr;
    RunnerStepFunction profilerShutdown = nullptr;
    RunnerStepFunction graphicsShutdown = nullptr;
    RunnerStepFunction freePendingSaveName = nullptr;    // the queued saved game's name
    RunnerStepFunction freeScriptObjectPool = nullptr;   // released script objects kept for reuse

    // ---- Release mode and the error dialog -------------------------------------------------
    void (*dsGridSelectAccessors)(bool checked) = nullptr;
    void (*vertexBufferSelectWriters)(bool checked) = nullptr;
};

extern RunnerHooks g_RunnerHooks;

// Called with the name of every step of Startup_Init, Startup_Run,
// InitKSLFunctions, PrepareGame, Runner_DumpProfile, Runner_Shutdown and
// Runner_FreeRunState as its turn comes, whether or not it does anything.
extern void (*g_RunnerStepObserver)(const char* name);

// Runs one named step: tells the observer, then calls it when it is set.
void Runner_RunStep(const char* name, RunnerStepFunction step);

// Fills g_RunnerHooks with the owners that are part of the build, and
// fills the error services (g_ErrorServices) and the frame loop's hooks
// that the runner owns. Idempotent.
void Runner_InstallServices();
