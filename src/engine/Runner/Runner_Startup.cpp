/*
 * Takes one pass of the engine from cleared tables to a started game. Startup_Init resets engine
 * state; Startup_Run then loads the game block into s_gameData and pre-scans it, which supplies
 * the header that sizes the window and the graphics. Startup_PrepareAndRun walks the same block in
 * full, prepares scripts, objects, rooms and sounds, and hands over to Run_Start. Much of the work
 * is reached through g_RunnerHooks. Order matters: the header is readable only after the pre-scan,
 * and textures need the device. A failing step ends the sequence with false, and nothing already
 * done is undone here.
 */
#include "Runner/Runner_Startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Code/ProgressConsole.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Core/RunOptions.h"
#include "Core/TexturePages.h"
#include "Debug/DebugLink.h"
#include "Debug/Profiler.h"
#include "Function/Function_Misc.h"
#include "Function/Function_Shell.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/PageDecode.h"
#include "IO/Gamepad_Main.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Main.h"
#include "Option/Option_Main.h"
#include "Platform/Crc32.h"
#include "Platform/MemoryManager.h"
#include "Platform/Random.h"
#include "Platform/Thread.h"
#include "Platform/Timing.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Runner/Banner.h"
#include "Runner/ErrorDialog.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_Load.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Restart.h"
#include "Runner/Runner_Services.h"
#include "Runner/Startup_Options.h"
#include "Script/Script_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Global.h"
#include "Variable/Variable_Access.h"

namespace {

// At four bytes a pixel, a square of this side already takes 16384 * 16384 * 4 bytes = 1 GiB for a
// single buffer.
constexpr uint32_t kMaxWindowSide = 16384;
// A mask, not a bit number: the value 4 tests bit 2.
constexpr uint64_t kGamepadFunctions = 4;  // bit of the header's function classifications

// Block and size as taken from g_LoadedGame. Emptied at the start of Startup_Run, so a failed load
// cannot leave the block of the previous pass in view.
RunnerGameData s_gameData;
// Written only after a successful load; a pass whose load fails keeps the earlier value.
int64_t s_startTime = 0;

// The file's bytes, read by the first Splash_Draw and kept until a negative frame frees them; null
// means not loaded.
uint8_t* s_splashBytes = nullptr;
int s_splashSize = 0;
int s_splashFramesDrawn = 0;  // for the whole process

// The text is an argument of "%s", so a percent sign in it is not taken for a format.
void Progress(const char* text) { Runner_ProgressConsole().Output("%s", text); }

// Announces a step that is called directly because its result is checked or it is one of a group;
// the other steps pass their name to Runner_RunStep.
void Observe(const char* name) {
    if (g_RunnerStepObserver != nullptr) g_RunnerStepObserver(name);
}

void ProcessMessagesStep() { Runner_ProcessMessages(); }

// The run state of a new game: score, lives, health and their captions,
// the transition and the cursor, and no game running yet.
void ResetRunState() {
    RunState_Reset();
    GameRunning = false;
    WaitingForDebugger = false;
    DrawEventsEnabled = true;
    ViewCurrent = 0;
    Runner_RunStep("ApplicationSurface_Reset", g_RunnerHooks.applicationSurfaceReset);
}

// The game cannot be started: say so, with the reason when there is one,
// where the user sees it even in headless mode.
void ReportLoadFailure(const char* reason) {
    g_OutputConsole.Output("Failed to load the game\n");
    if (reason == nullptr) return;
    // A longer reason is cut by snprintf at 1399 characters and still ends in a null.
    char text[1400];
    std::snprintf(text, sizeof text, "Failed to load the game: %s", reason);
    Win32_ShowMessageBox(text);
}

// The game data could not be read or walked: the reason is the walk's.
void ReportGameDataFailure() { ReportLoadFailure(GameData_HasError() ? GameData_LastError() : nullptr); }

// The window (and back buffer) size comes from the header; a size no
// display offers would only make the window and the device fail, or ask
// for gigabytes of back buffer.
bool WindowSizeUsable() {
    const GameDataHeader& header = GameData_Header();
    if (header.formatVersion < 8) return true;  // older headers carry no size
    // Both limits are inclusive: 1 and 16384 pass, 0 and 16385 are refused.
    if (header.windowWidth >= 1 && header.windowWidth <= kMaxWindowSide && header.windowHeight >= 1 &&
        header.windowHeight <= kMaxWindowSide) {
        return true;
    }
    // Two ten-digit numbers make the longest text, 51 characters, so the buffer holds any size.
    char reason[100];
    std::snprintf(reason, sizeof reason, "the window size %ux%u is not usable", header.windowWidth,
                  header.windowHeight);
    ReportLoadFailure(reason);
    return false;
}

// The display mode that the game options ask for; -1 keeps a value.
void ApplyDisplayMode() {
    if (!g_Options.changeDisplayMode || g_RunnerHooks.displaySetMode == nullptr) return;
    static const int kBits[] = {16, 32};
    static const int kWidths[] = {320, 640, 800, 1024, 1280, 1600};
    static const int kHeights[] = {240, 480, 600, 768, 1024, 1200};
    static const int kFrequencies[] = {60, 70, 85, 100, 120};
    const int depth = g_Options.colourDepthCode, resolution = g_Options.resolutionCode;
    const int frequency = g_Options.frequencyCode;
    // The codes count from 1, so code n reads entry n - 1, and any code outside the table gives
    // -1. Depth 2, resolution 4 and frequency 0 become displaySetMode(1024, 768, -1, 32).
    const int bits = depth >= 1 && depth <= 2 ? kBits[depth - 1] : -1;
    // One code picks width and height together, so both tables need the same length, and the
    // literal 6 has to change with them.
    const int width = resolution >= 1 && resolution <= 6 ? kWidths[resolution - 1] : -1;
    const int height = resolution >= 1 && resolution <= 6 ? kHeights[resolution - 1] : -1;
    const int hertz = frequency >= 1 && frequency <= 5 ? kFrequencies[frequency - 1] : -1;
    g_RunnerHooks.displaySetMode(width, height, hertz, bits);
}

// The label is shown and observed before the registrations run, even if all of them are null. They
// run in list order.
void Family(const char* label, std::initializer_list<RunnerStepFunction> registrations) {
    Progress(label);
    Observe(label);
    for (RunnerStepFunction registration : registrations)
        if (registration != nullptr) registration();
}

// The legacy hardware comes first, and its outcome is not looked at. Only soundPrepare decides the
// result, and a missing hook counts as success.
bool PrepareSound() {
    if (g_RunnerHooks.legacySoundCreateHardware != nullptr) g_RunnerHooks.legacySoundCreateHardware();
    return g_RunnerHooks.soundPrepare == nullptr || g_RunnerHooks.soundPrepare();
}

// Gives Room_Prepare the bool signature that the step table of PrepareGame needs.
bool PrepareRooms() {
    Room_Prepare();  // always succeeds
    return true;
}

}  // namespace

// Refers to the one static record, so a caller that holds the reference sees it emptied and
// refilled by the next Startup_Run.
const RunnerGameData& Runner_GameData() { return s_gameData; }
int64_t Runner_StartTime() { return s_startTime; }

void Win32_InitCommonControls() {
    // No common controls or GDI+ here; only the pending pointer slots.
    if (g_RunnerHooks.resetPointerSlots != nullptr) g_RunnerHooks.resetPointerSlots();
}

// None of these steps hands a result back, hence the constant true. No step here may rely on
// s_gameData: it is empty on the first pass and still describes the previous game on later ones.
bool Startup_Init() {
    const RunnerHooks& h = g_RunnerHooks;
    Runner_RunStep("BuiltinImages_SetTable", h.builtinImagesSetTable);
    Runner_RunStep("Timing_Init", Timing_Init);
    Runner_RunStep("Crc32_InitTable", Crc32_InitTable);
    Runner_RunStep("Win32_InitCommonControls", Win32_InitCommonControls);
    Runner_RunStep("TempDirectory", File_InitTempDirectory);
    Runner_RunStep("Draw_Init", h.drawInit);
    Runner_RunStep("Constant_InitBuiltins", h.constantInitBuiltins);
    Runner_RunStep("Window_ResetViewMappings", h.resetViewMappings);
    Runner_RunStep("Particle_ResetTables", h.particleResetTables);
    Runner_RunStep("RunState_Reset", ResetRunState);
    Runner_RunStep("BuiltinVar_Init", BuiltinVar_Init);
    Runner_RunStep("Path_ResetList", h.pathResetList);
    Runner_RunStep("Highscore_Clear", h.highscoreClear);
    Runner_RunStep("Step_ClearPendingLists", Step_ClearPendingLists);
    Runner_RunStep("Camera_RegisterBuiltins", h.cameraRegisterBuiltins);
    Runner_RunStep("Win32_ProcessMessages", ProcessMessagesStep);
    return true;
}

bool Startup_Run() {
    const RunnerHooks& h = g_RunnerHooks;
    Runner_ProgressConsole().Output(
        "\n***************************************\n*     Kestrune Runner v%s    *\n"
        "***************************************\t \n",
        Runner_Version());
    // Comes before PageDecode_Start gives work to other threads.
    Thread_MarkMainThread();

    s_gameData = RunnerGameData{};
    LoadRequest request;
    request.executablePath = Win32_GetExecutablePath();
    // A null path is handed on as an empty string.
    request.gamePath = Runner_GetGameFilePath() != nullptr ? Runner_GetGameFilePath() : "";
    request.explicitGame = Runner_GameNamedOnCommandLine();
    std::string error;
    if (!RunnerLoadGame(request, &error)) {
        Win32_ShowMessageBox(error.c_str());
        return false;  // a child game's end returns to its exit game
    }
    s_gameData = RunnerGameData{g_LoadedGame.block, g_LoadedGame.size};
    // Both paths follow what the loader reports in g_LoadedGame, not what the request asked for.
    Runner_SetGameFilePath(g_LoadedGame.gamePath.c_str());
    Runner_SetLaunchPath(g_LoadedGame.gamePath.c_str());
    // Debug mode ("-debug", or "Debug" in options.ini): failed assertions of
    // the physics library become errors.
    if (g_RunOptions.debug) Error_InstallDebugCallback();
    DebugFlagWord = g_RunOptions.debugFlags;
    s_startTime = static_cast<int64_t>(std::time(nullptr));

    Progress("Get Resolution\n");
    // Has to be in place before GameData_PreScan, which runs the registration when it meets the
    // header.
    GameData_SetBuiltinRegistration(InitKSLFunctions);
    // Compares addresses: debug output is on when the progress console is any other object than
    // the silent one.
    GameData_SetDebugOutput(&Runner_ProgressConsole() != &g_SilentConsole);
    // From here on GameData_Header() describes this game; the steps below that read the header
    // depend on this call having succeeded.
    if (!GameData_PreScan(s_gameData.block, s_gameData.size)) {
        ReportGameDataFailure();
        return false;
    }
    LoadSave_SetGameName(GameData_Header().gameName);
    // The texture pages decode on worker threads while the window and the
    // device are made; on the null device (no window) a page is decoded
    // only if its pixels are read.
    if (!g_HeadlessMode && Gfx_GetBackend() == GFXBACKEND_GL)
        for (const GameDataTexturePage& page :
             GameData_FindTexturePages(GameDataView{s_gameData.block, s_gameData.size}, GameData_State().layerMode))
            PageDecode_Start(page.image, page.imageSize);
    // The header says whether the game uses the gamepad functions at all.
    Gamepad_SetFunctionsUsed((GameData_Header().functionClassifications & kGamepadFunctions) != 0);
    // Stands between the pre-scan and the window, so a refused size reaches neither windowCreate
    // nor graphicsInit. The message has been shown by the time this returns.
    if (!WindowSizeUsable()) return false;

    Progress("Create Window\n");
    Observe("Window_Create");
    // A missing hook counts as success and the pass goes on without a window; only a hook that
    // returns false ends it.
    if (h.windowCreate != nullptr &&
        !h.windowCreate(static_cast<int>(GameData_Header().windowWidth), static_cast<int>(GameData_Header().windowHeight))) {
        return false;
    }
    Progress("Init Graphics\n");
    // Before the splash, which draws through the device made here.
    if (!Graphics_InitAll()) return false;
    Progress("IO Init\n");
    Runner_RunStep("IO_Init", h.ioInit);
    Progress("Process Messages\n");
    Runner_RunStep("Win32_ProcessMessages", ProcessMessagesStep);
    Progress("Splash!\n");
    Runner_RunStep("Startup_ShowSplash", Startup_ShowSplash);
    Progress("Start Frame\n");
    // The splash closes each frame it opens, so a new one is opened here for what follows.
    Runner_RunStep("Graphics_StartFrame", h.graphicsStartFrame);
    // Some of these texts have no step behind them; they only appear in the progress output.
    Progress("Part Create Textures\n");
    Progress("Debug Init Remote Interface\n");
    Progress("VM Init\n");
    Runner_RunStep("VMBreakpoint_Reset", h.vmBreakpointReset);
    Progress("Create Score Form\n");
    Progress("Create Load Form\n");
    Progress("Create Error Form\n");
    Progress("Do The Work\n");
    return Startup_PrepareAndRun();
}

// The display mode is changed before the device is made, and the textures come after the device,
// background pages first, then sprites and fonts. Only graphicsInit can make this fail.
bool Graphics_InitAll() {
    const RunnerHooks& h = g_RunnerHooks;
    ApplyDisplayMode();
    Progress("GR_D3D_Init()\n");
    Observe("Graphics_Init");
    const GameDataHeader& header = GameData_Header();
    if (h.graphicsInit != nullptr &&
        !h.graphicsInit(static_cast<int>(header.windowWidth), static_cast<int>(header.windowHeight), header.infoFlags)) {
        return false;
    }
    Progress("Background_InitTextures()\n");
    Runner_RunStep("Background_CreateAllTextures", h.backgroundCreateAllTextures);
    Progress("Sprite_InitTextures()\n");
    Runner_RunStep("Sprite_PrepareAll", h.spritePrepareAll);
    Progress("Font_InitTextures()\n");
    Runner_RunStep("Font_CreateAllTextures", h.fontCreateAllTextures);
    Runner_RunStep("Graphics_PostLoadHook", h.graphicsPostLoadHook);
    return true;
}

// Runs from inside GameData_PreScan, ahead of the window and graphics steps of the same pass, so a
// hook listed here cannot count on either. It runs again on each pass that reaches the header.
void InitKSLFunctions() {
    const RunnerHooks& h = g_RunnerHooks;
    Family("HighScore..", {h.highscoreLoad});
    Family("Game..", {h.gameRegister});
    Family("Math..", {h.mathRegister});
    Family("Graphic..", {h.graphicsRegister});
    Family("Action..", {h.actionRegister});
    Family("File..", {h.fileRegister});
    Family("Resource..", {h.resourceRegister});
    Family("Interaction..", {h.interactionRegister});
    Family("3D..", {h.d3dRegister});
    Family("Particle..", {h.particleRegister});
    Family("Misc..", {h.miscRegister});
    Family("DS..", {h.dsRegister});
    Family("Sound..", {h.audioRegister});
    Family("Physics..", {h.physicsRegister});
    Family("Gamepad..", {h.gamepadRegister});
    Family("Buffers..", {h.bufferRegister, h.vertexBufferRegister});
    Family("Networking..", {h.networkRegister});
    // One label may cover several hooks; they run from left to right.
    Family("Shaders..", {h.shaderRegister, h.vertexFormatRegister, h.steamRegister, h.pushRegister});
    Family("Vexo..", {h.vexoRegister, h.win8Register, h.layerRegister});
    Progress("Fini\n");
}

bool Startup_PrepareAndRun() {
    // Both generators start every pass from the same seed, so a game run twice
    // in one process draws the same numbers as a fresh process does. The
    // engine's is seeded once the game data is read: naming each extension
    // package's temporary folder draws from it, and those draws are not the
    // game's, whose numbers stay the same whatever packages it declares.
    std::srand(2101988);
    if (!LoadGameData()) {
        ReportGameDataFailure();
        return false;
    }
    Random_SetSeed(2101988);
    Variable_InitGlobalVarFlags();
    Progress("PrepareGame()\n");
    if (!PrepareGame()) return false;
    // Game data whose room order names no room has nowhere to start.
    if (!Room_Exists(RoomOrder_First())) {
        Win32_ShowMessageBox("The game has no room to start in.");
        return false;
    }
    // The profiler exists only for games that allow the debugger.
    if (!GameData_Header().debuggerOff) {
        // An empty file name is handed on as null, together with the frame count from the command
        // line.
        const std::string& dump = g_RunOptions.profileDumpFile;
        Profiler_Init(dump.empty() ? nullptr : dump.c_str(), g_RunOptions.profileDumpFrames);
    }
    // The debugger link only when asked for.
    if (g_RunOptions.debugger) {
        // The parser leaves -1 when no port was given: "-debugger 6510" uses 6510, a bare
        // "-debugger" the port in the header. A given 0 counts as a port.
        const int32_t port = g_RunOptions.debuggerPort;
        Debug_StartServer(port >= 0 ? port : int32_t(GameData_Header().debuggerPort));
    }
    Progress("Run_Start\n");
    // Reached only when loading, preparation and the room check have passed. No result comes back,
    // so true means that the start was made.
    Run_Start();
    return true;
}

// Second walk over the block that the pre-scan has read. It shows no message itself: the caller
// reports the failure with the reason the walk left behind.
bool LoadGameData() {
    Progress("LoadGameData()\n");
    return GameData_LoadChunks(s_gameData.block, s_gameData.size);
}

// Runs the table from top to bottom and stops at the first failure, so later rows never see a
// half-prepared game. If Script_Prepare returns false, its message is shown and the time lines,
// objects, rooms and sounds are not touched.
bool PrepareGame() {
    const RunnerHooks& h = g_RunnerHooks;
    struct Step {
        const char* text;
        const char* name;
        bool (*run)();
        const char* failure;  // null: the step cannot fail
    };
    // Built anew on each call because the rows take their functions from the hooks; a static table
    // would keep those of the first call.
    const Step steps[] = {
        {"Extension_Prepare() \n", "Extension_Prepare", h.extensionPrepare, "Failed to prepare extension packages."},
        {"Code_Constant_Prepare() \n", "Code_Constant_Prepare", h.constantsPrepare, "Failed to define the constants."},
        {"Script_Prepare() \n", "Script_Prepare", Script_Prepare, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", "TimeLine_Prepare", h.timeLinePrepare,
         "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", "Object_Prepare", Object_Prepare, "Failed to compile the actions in the objects."},
        {"Room_Prepare() \n", "Room_Prepare", PrepareRooms, nullptr},
        {"Sound_Prepare() \n", "Sound_Prepare", PrepareSound, "Failed to prepare the sounds."},
    };
    for (const Step& step : steps) {
        Progress(step.text);
        Observe(step.name);
        // A null function is passed over as done, and a row without a failure text cannot stop the
        // loop whatever it returns.
        if (step.run != nullptr && !step.run() && step.failure != nullptr) {
            Win32_ShowMessageBox(step.failure);
            return false;
        }
    }
    Runner_RunStep("Audio_PrepareSounds", h.audioPrepareSounds);
    Progress("InitGraphics() \n");
    Progress("Finished PrepareGame() \n");
    return true;
}

// ---- Splash --------------------------------------------------------------------------------

bool Splash_Exists() { return LoadSave_BundleFileExists("splash.png"); }

// Each frame is opened, cleared, drawn and closed, and then window messages are handled, so the
// window still reacts between the pauses that Splash_Draw makes.
void Startup_ShowSplash() {
    const RunnerHooks& h = g_RunnerHooks;
    if (g_HeadlessMode || !Splash_Exists()) return;
    // Remembered so that the game gets its own filter setting back after the scaled splash;
    // without the getter, filtering is switched off afterwards.
    const bool filtering = h.textureGetInterpolation != nullptr && h.textureGetInterpolation();
    if (h.textureSetInterpolation != nullptr) h.textureSetInterpolation(true);
    for (int frame = 0; frame < 5; ++frame) {
        if (h.graphicsStartFrame != nullptr) h.graphicsStartFrame();
        // Clearing first gives the bars that Splash_Fit leaves around the image a defined colour.
        if (h.drawClear != nullptr) h.drawClear(0xFF000000u);
        Splash_Draw(frame);
        if (h.graphicsEndFrame != nullptr) h.graphicsEndFrame(true);
        Runner_ProcessMessages();
    }
    if (h.textureSetInterpolation != nullptr) h.textureSetInterpolation(filtering);
    // Ends the life of the cached image; a later pass reads the file again.
    Splash_Draw(-1);
}

// Only the sign of the frame number matters: 0 to 4 draw the same picture.
void Splash_Draw(int frame) {
    if (frame < 0) {
        // The hook goes first because drawSplash was given a pointer to these bytes, which are
        // freed right after.
        if (g_RunnerHooks.splashRelease != nullptr) g_RunnerHooks.splashRelease();
        MemFree(s_splashBytes);
        s_splashBytes = nullptr;
        s_splashSize = 0;
        return;
    }
    // A failed read leaves the pointer null, so the next frame tries again, and the return below
    // skips the pause as well.
    if (s_splashBytes == nullptr) s_splashBytes = LoadSave_ReadBundleFile("splash.png", &s_splashSize);
    if (s_splashBytes == nullptr) return;

    // The header's size stands in when there is no hook to ask for the window's present size.
    int windowWidth = static_cast<int>(GameData_Header().windowWidth);
    int windowHeight = static_cast<int>(GameData_Header().windowHeight);
    if (g_RunnerHooks.windowGetSize != nullptr) g_RunnerHooks.windowGetSize(&windowWidth, &windowHeight);
    int imageWidth = 0, imageHeight = 0;
    // Bytes that are not a PNG draw nothing, but the pause below still applies.
    if (Splash_ImageSize(s_splashBytes, s_splashSize, &imageWidth, &imageHeight) &&
        g_RunnerHooks.drawSplash != nullptr) {
        const SplashRect r = Splash_Fit(windowWidth, windowHeight, imageWidth, imageHeight);
        const float w = static_cast<float>(windowWidth), hgt = static_cast<float>(windowHeight);
        g_RunnerHooks.drawSplash(s_splashBytes, s_splashSize, r.x0 * w, r.y0 * hgt, r.x1 * w, r.y1 * hgt);
    }
    // The first splash of the process shows about two seconds.
    if (s_splashFramesDrawn > 0) Thread_SleepMillis(500);
    // Counted after the test, so the very first frame skips the pause: the first splash waits 4 *
    // 500 ms = 2 s, one in a later pass 5 * 500 ms = 2.5 s.
    ++s_splashFramesDrawn;
}

SplashRect Splash_Fit(int windowWidth, int windowHeight, int imageWidth, int imageHeight) {
    // The full window is the answer for equal aspects and for any size of zero or less, which
    // would otherwise divide by zero below.
    SplashRect r{0.0f, 0.0f, 1.0f, 1.0f};
    if (windowWidth <= 0 || windowHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) return r;
    const float window = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    const float image = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
    if (window > image) {
        // Window wider than the image: full height, bars at the sides. For 1280x720 and a square
        // image, m = (1 - 1 / 1.7778) / 2 = 0.21875, so the image spans x 280 to 1000, 720 pixels
        // for a height of 720.
        const float m = (1.0f - image / window) * 0.5f;
        r.x0 = m;
        r.x1 = 1.0f - m;
    } else if (window < image) {
        // Window narrower than the image: full width, bars above and below. For 800x600 and
        // 1600x900, m = (1 - 1.3333 / 1.7778) / 2 = 0.125, so the image spans y 75 to 525.
        const float m = (1.0f - window / image) * 0.5f;
        r.y0 = m;
        r.y1 = 1.0f - m;
    }
    return r;
}

bool Splash_ImageSize(const uint8_t* png, int size, int* width, int* height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size test comes first because the height ends at byte 24. The chunk type follows the
    // 8-byte signature and a 4-byte length, hence offset 12.
    if (png == nullptr || size < 24 || std::memcmp(png, kSignature, 8) != 0 || std::memcmp(png + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto be32 = [](const uint8_t* p) {
        // PNG stores numbers with the high byte first: 00 00 02 80 gives 640. The casts keep a
        // high byte of 0x80 or more from being shifted into the sign of an int.
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | p[3];
    };
    const uint32_t w = be32(png + 16), h = be32(png + 20);
    // Keeps both casts to int exact. On any false return the outputs are left as the caller set
    // them.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}
