#include "Runner/Runner_Services.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Animation/SkeletonInstance.h"
#include "Background/Background_Main.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/Buffer_Vertex.h"
#include "Code/Code_Constant.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/VMBreakpoint.h"
#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Debug/InputQuery.h"
#include "Debug/Profiler.h"
#include "Extension/Extension_Main.h"
#include "Font/Font_Main.h"
#include "Function/Function_Action.h"
#include "Function/Function_D3D.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_File.h"
#include "Function/Function_Game.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_Interaction.h"
#include "Function/Function_Layer.h"
#include "Function/Function_Math.h"
#include "Function/Function_Misc.h"
#include "Function/Function_Physics.h"
#include "Function/Function_Resource.h"
#include "Function/Function_Shader.h"
#include "Function/Vexo_Functions.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics/Graphics_3D_Model.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/ShaderM.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Builtins.h"
#include "IO/IO_Events.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Javascript/JS_Create.h"
#include "Motion/Motion_Grid.h"
#include "Networking/Network_Table.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Particle/Particle_Main.h"
#include "Path/Path_Main.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Platform/BlockTable.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Run/Run_Score.h"
#include "Runner/ErrorDialog.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Restart.h"
#include "Runner/Runner_Shutdown.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Builtins.h"
#include "Sound/Audio_Main.h"
#include "Sound/SoundHardware.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Steam/Steam_Main.h"
#include "Support/Async_Request.h"
#include "Timeline/Timeline_Main.h"
#include "Variable/BuiltinVar_Global.h"
#include "platform/GraphicsWindow.h"
#include "platform/Window.h"

RunnerHooks g_RunnerHooks;
void (*g_RunnerStepObserver)(const char* name) = nullptr;

void Runner_RunStep(const char* name, RunnerStepFunction step) {
    if (g_RunnerStepObserver != nullptr) g_RunnerStepObserver(name);
    if (step != nullptr) step();
}

namespace {

constexpr int32_t kAsyncEventSystem = 75;

void ClearInput() {
    if (g_RunnerHooks.ioClear != nullptr) g_RunnerHooks.ioClear();
}

void ResetPendingPointers() { std::memset(IO_PendingPointers, 0, sizeof IO_PendingPointers); }

// The window takes its caption and style from the game data's header. A
// headless run has none (it draws on the null device). Without a display
// to show the window on, the run says so and does not start: it would run
// where no one sees it.
bool CreateWindow(int width, int height) {
    if (g_HeadlessMode) return true;
    std::string missing;
    if (!Platform_InitVideo(&missing)) {
        std::fprintf(stderr,
                     "No display to show the game's window on: %s.\n"
                     "Start the game in a desktop session, or with -headless to run it without a window.\n",
                     missing.c_str());
        return false;
    }
    const GameDataHeader& header = GameData_Header();
    g_WindowSettings.infoFlags = header.infoFlags;
    g_WindowSettings.displayName = header.displayName != nullptr ? header.displayName : "";
    g_WindowSettings.childGame = g_ExitGamePending;
    Window_Create(width, height);
    return true;
}

// A child game's Alt+F4 ends that game, which returns to its exit game.
void RequestGameEnd() { PendingRoomCode = ROOM_CODE_END_GAME; }

bool WindowClientSize(int* width, int* height) { return PlatformWindow_GetClientSize(width, height); }

// The device draws into the game window; a headless run, which has none,
// gets the null device.
GraphicsWindow s_graphicsWindow;
bool InitGraphics(int width, int height, uint32_t infoFlags) {
    if (g_HeadlessMode) Gfx_SetBackend(GFXBACKEND_NULL);
    s_graphicsWindow.sdl = Platform_GetSDLWindow();
    if (!Graphics_Init(&s_graphicsWindow, width, height, infoFlags)) return false;
    // The window was made hidden: the first present (the splash's, or the
    // first frame's) shows it with its picture.
    if (s_graphicsWindow.sdl != nullptr) g_Display.showPending = true;
    return true;
}

// The splash image: a texture of its own (the file bytes are the caller's
// and go after the splash, so the texture keeps a copy), drawn over the
// fitted rectangle in window pixels.
struct SplashTexture {
    uint8_t* bytes = nullptr;
    DeviceTexture* device = nullptr;
};
SplashTexture s_splash;

void ReleaseSplash() {
    if (s_splash.device != nullptr) DeviceTexture_Free(s_splash.device);
    MemFree(s_splash.bytes);
    s_splash = SplashTexture{};
}

// The whole window as the viewport and a 2D view of its pixels; false
// while the window has no size.
bool SplashView() {
    int width = 0, height = 0;
    if (!PlatformWindow_GetClientSize(&width, &height) || width <= 0 || height <= 0) return false;
    Graphics_SetViewportRect(0, 0, width, height);
    Graphics_SetView2D(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
    return true;
}

// Clears reach only the viewport: the splash's frame clears the whole window.
void SplashClear(uint32_t colour) {
    SplashView();
    Draw_Clear(colour);
}

void DrawSplash(const uint8_t* png, int size, float x0, float y0, float x1, float y1) {
    if (s_splash.device == nullptr) {
        if (png == nullptr || size <= 0) return;
        s_splash.bytes = static_cast<uint8_t*>(MemAllocNoZero(static_cast<size_t>(size)));
        std::memcpy(s_splash.bytes, png, static_cast<size_t>(size));
        TextureImageInfo info{};
        s_splash.device = DeviceTexture_CreateFromFileData(s_splash.bytes, static_cast<uint32_t>(size), &info, 6, 0);
        if (s_splash.device == nullptr) {
            ReleaseSplash();
            return;
        }
    }
    if (!SplashView()) return;
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, s_splash.device, 24, 6));
    const TexVertex corners[4] = {{x0, y0, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                  {x1, y0, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
                                  {x1, y1, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
                                  {x0, y1, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) v[i] = corners[order[i]];
}

// A pad that arrives or leaves reaches scripts as the system asynchronous
// event, with its kind and slot in async_load.
void PostGamepadEvent(const char* eventType, int padIndex) {
    const int32_t map = DsMap_CreateEmpty();
    DsMap_AddString(map, "event_type", eventType);
    DsMap_AddReal(map, "pad_index", padIndex);
    AsyncEvent_Post(map, kAsyncEventSystem);
}

// The asynchronous phase: the platform's part (queued script callbacks),
// then the requests (the HTTP layer collects its ended workers first).
void AsyncPhase() {
    Platform_AsyncPhase();
    Async_ProcessRequests();
}

// Sets an entry that nothing (a test, an owner) has set before.
template <typename F>
void Fill(F& slot, F value) {
    if (slot == nullptr) slot = value;
}

// The kinds of resource the script-object runtime's "resource" object names,
// in its order.
void InstallResourceKinds() {
    JS_ResourceKind* k = g_JSResourceKinds;
    k[0] = {Object_Count, Object_Exists, Object_GetName};
    k[1] = {Sprite_Count, Sprite_Exists, Sprite_GetName};
    k[2] = {Sound_Count, Sound_Exists, Sound_GetName};
    k[3] = {[] { return int(Audio_GetAssetCount()); }, [](int i) { return Audio_Exists(i); },
            [](int i) { return Audio_GetAssetName(i); }};
    k[4] = {Background_Count, Background_Exists, Background_GetName};
    k[5] = {Path_Count, Path_Exists, Path_GetName};
    k[6] = {Font_Count, Font_Exists, Font_GetName};
    k[7] = {TimeLine_Count, TimeLine_Exists, TimeLine_GetName};
    k[8] = {Script_Count, Script_Exists, Script_GetName};
    k[9] = {Room_Count, Room_Exists, Room_GetName};
    k[10] = {Shader_Count, Shader_Exists, [](int i) {
                 const CShader* shader = Shader_Get(i);
                 return shader ? shader->name.c_str() : static_cast<const char*>(nullptr);
             }};
}

}  // namespace

void Runner_InstallServices() {
    InstallResourceKinds();
    RunnerHooks& h = g_RunnerHooks;
    Fill(h.printFpsStats, DebugOverlay_PrintFpsStats);
    Fill(h.profilerDump, Profiler_DumpAtExit);
    Fill(h.profilerShutdown, Profiler_Shutdown);

    Fill(h.builtinImagesSetTable, BuiltinImages_SetEngineTable);

    // Window, message pump and input.
    Fill(h.resetPointerSlots, ResetPendingPointers);
    Fill(h.resetViewMappings, Window_ResetViewMappings);
    Fill(h.windowCreate, CreateWindow);
    Fill(h.windowExists, Window_Exists);
    Fill(h.windowDestroy, Window_Destroy);
    Fill(h.windowFocus, Window_BringToFront);
    Fill(h.windowGetSize, WindowClientSize);
    Fill(h.processMessages, Win32_ProcessMessages);
    Fill(h.postQuit, Win32_PostQuit);
    Fill(h.ioInit, IO_Init);
    Fill(h.ioShutdown, IO_Shutdown);
    Fill(h.ioClear, IO_Clear);
    Fill(h.copyPendingPointers, IO_CopyPendingPointers);
    Fill(h.displaySetMode, Display_SetMode);
    Window_SetDeviceQuery([]() -> void* { return Graphics_Device(); });
    Gamepad_SetEventPoster(PostGamepadEvent);
    WindowHooks windowHooks;
    windowHooks.onQuit = Runner_OnQuit;
    windowHooks.onPause = OS_RegisterPauseEvent;
    windowHooks.requestEnd = RequestGameEnd;
    Window_SetHooks(windowHooks);

    // Renderer.
    Fill(h.graphicsInit, InitGraphics);
    Fill(h.applicationSurfaceReset, ApplicationSurface_Reset);
    Fill(h.graphicsPostLoadHook, Graphics_PostLoadHook);
    Fill(h.graphicsStartFrame, Graphics_StartFrame);
    Fill(h.graphicsEndFrame, Graphics_EndFrame);
    Fill(h.graphicsShutdown, Graphics_Shutdown);
    Fill(h.displayApplyPendingReset, Display_ApplyPendingReset);
    Fill(h.textureGetInterpolation, Texture_GetInterpolation);
    Fill(h.textureSetInterpolation, Texture_SetInterpolation);
    Fill(h.drawInit, Draw_Init);
    Fill(h.drawClear, SplashClear);
    Fill(h.drawSplash, DrawSplash);
    Fill(h.splashRelease, ReleaseSplash);
    Fill(h.graphicsRegister, Graphics_RegisterBuiltins);
    Fill(h.cameraRegisterBuiltins, Camera_RegisterBuiltins);

    // Assets.
    Sprite_RegisterChunkReader();
    Skeleton_Install();
    Font_RegisterChunkReader();
    Background_RegisterChunkReader();
    Fill(h.backgroundCreateAllTextures, Background_CreateAllTextures);
    Fill(h.backgroundShutdown, Background_Shutdown);
    Fill(h.textureShutdown, Texture_Shutdown);
    Fill(h.fontCreateAllTextures, Font_CreateAllTextures);
    Fill(h.fontShutdown, Font_Shutdown);
    Fill(h.textShutdown, Text_Shutdown);
    Fill(h.spritePrepareAll, Sprite_PrepareAll);
    Fill(h.spriteShutdown, Sprite_Shutdown);
    Path_RegisterChunkReader();
    Shader_RegisterChunkReader();
    Fill(h.pathResetList, Path_ResetList);
    Fill(h.vmBreakpointReset, VMBreakpoint_Reset);
    Fill(h.pathFreeAll, Path_Free);
    Fill(h.extensionFreeAll, Extension_FreeAll);

    // Constants, time lines and built-in families.
    Fill(h.constantInitBuiltins, Constant_InitBuiltins);
    Fill(h.constantsPrepare, Code_Constant_Prepare);
    Fill(h.constantFreeAll, Constant_FreeAll);
    Fill(h.timeLinePrepare, TimeLine_Prepare);
    Fill(h.extensionPrepare, Extension_Prepare);
    Extension_Install();
    Fill(h.timeLineFreeAll, TimeLine_FreeAll);
    Fill(h.interactionRegister, Interaction_RegisterBuiltins);
    Fill(g_FrameHooks.dialogs, Dialog_ServeFrame);
    Fill(h.highscoreClear, Highscore_Clear);
    Fill(h.highscoreLoad, Highscore_Load);
    Fill(h.highscoreSaveIfChanged, Highscore_SaveIfChanged);
    Fill(h.gamepadRegister, Gamepad_RegisterBuiltins);
    Fill(h.gameRegister, Game_RegisterFunctions);
    Fill(h.actionRegister, Action_RegisterFunctions);
    Fill(h.d3dRegister, D3D_RegisterBuiltins);
    Fill(h.shaderRegister, Shader_RegisterBuiltins);
    Fill(h.vertexFormatRegister, VertexFormat_RegisterBuiltins);
    Fill(h.vertexBufferRegister, VertexBuffer_RegisterBuiltins);
    Fill(h.vertexFormatFreeAll, VertexFormat_FreeAll);
    Fill(h.vertexBufferFreeAll, VertexBuffer_FreeAll);
    Fill(h.model3DFreeAll, Model3D_FreeAll);
    Fill(h.vertexBufferSelectWriters, VertexBuffer_SelectWriterBuiltins);
    Fill(h.particleRegister, Particle_RegisterFunctions);
    Fill(h.particleResetTables, Particles_Reset);
    Fill(h.particleSystemsFreeAll, ParticleSystems_FreeAll);
    Fill(g_FrameHooks.particles_update, ParticleSystems_UpdateAll);
    Fill(g_ParticleServices.layerMode, +[] { return LayerMode; });
    Fill(g_ParticleServices.framesPerSecond, +[]() -> int32_t { return Fps; });
    Fill(g_ParticleServices.gameSpeed, +[] { return g_GameClock.GetSpeed(); });
    Particle_InstallDrawServices();
    Fill(h.physicsRegister, Physics_RegisterFunctions);
    Physics_InstallServices();
    Fill(h.miscRegister, Misc_RegisterFunctions);
    Fill(h.layerRegister, Layer_RegisterFunctions);
    Fill(h.motionGridFreeAll, MotionGrid_FreeAll);
    Fill(h.mathRegister, Math_RegisterFunctions);
    Fill(h.fileRegister, File_RegisterFunctions);
    Fill(h.resourceRegister, Resource_RegisterBuiltins);
    Fill(h.dsRegister, DS_RegisterFunctions);
    Fill(h.bufferRegister, Buffer_RegisterFunctions);
    // Sockets: their built-ins, the step's poll after Begin Step, and the
    // clean-up at exit.
    Fill(h.networkRegister, Network_RegisterFunctions);
    Fill(h.networkDestroyAll, Network_DestroyAll);
    Fill(g_FrameHooks.network_poll, Network_Poll);
    // Steam: started with the registration of its built-ins, pumped after
    // the network poll, shut down after the sockets.
    Fill(h.steamRegister, Steam_RegisterFunctions);
    Fill(h.steamShutdown, Steam_Shutdown);
    Fill(g_FrameHooks.steam_update, Steam_StepUpdate);
    Fill(h.fileCloseAll, File_CloseAll);
    Fill(h.dsGridSelectAccessors, DsGrid_SelectAccessors);
    Fill(g_FrameHooks.async_requests, AsyncPhase);

    // The platform layer: its families, constants and variables, its step
    // update and its shutdown, and the runner services of the launcher.
    Fill(h.pushRegister, InitPushFunctions);
    Fill(h.vexoRegister, Vexo_RegisterFunctions);
    Fill(h.win8Register, Win8_RegisterFunctions);
    Fill(h.platformShutdown, Platform_Shutdown);
    Fill(Constant_AddOsConstantsHook, Constant_AddOsConstants);
    Fill(BuiltinVar_RegisterOsVariablesHook, Platform_RegisterOsVariables);
    Fill(g_FrameHooks.platform_update, Platform_StepUpdate);
    Fill(g_PlatformRunnerServices.requestGameChange, Runner_RequestGameChange);
    Fill(g_PlatformRunnerServices.isFirstRun, Runner_IsFirstRun);
    Fill(g_PlatformRunnerServices.setReleaseMode, Runner_SetReleaseMode);

    // The input's frame phases; the pump and the quit request go through
    // the runner, which also serves a run without a window.
    Run_InstallInputHooks();
    g_FrameHooks.pump_messages = Runner_ProcessMessages;
    g_ErrorServices.postQuit = Runner_PostQuit;
    Fill(g_FrameHooks.start_frame, Graphics_StartFrame);
    Fill(g_FrameHooks.end_frame, Graphics_EndFrame);
    Graphics_InstallFrameHooks();

    Fill(g_ErrorServices.showDialog, Error_FormatAndShowDialog);
    Fill(g_ErrorClipboardSetText, PlatformClipboard_SetText);
    Fill(g_ErrorServices.clearInput, ClearInput);
    Fill(g_ErrorServices.describeRunningCode, Run_DescribeRunningCode);
    // A message box applies a pending display change first.
    Fill(g_ErrorSinkServices.applyPendingDisplayReset, Display_ApplyPendingReset);

    // Audio: the sound chunks, start-up and end, and the frame's audio step
    // before the game step.
    Audio_RegisterChunkReaders();
    Fill(h.legacySoundCreateHardware, LegacySound_CreateHardware);
    Fill(h.soundPrepare, Sound_Prepare);
    Fill(h.audioPrepareSounds, Audio_PrepareSounds);
    Fill(h.audioRegister, Audio_RegisterFunctions);
    Fill(h.legacySoundStopAll, LegacySound_Quit);
    Platform_SetDisplayLostHandler(Runner_ShutdownWithoutDisplay);
    Fill(g_FrameHooks.audio_tick, Audio_Update);
    Fill(g_FrameHooks.before_exit, LegacySound_Quit);

    // The per-event object lists go with the block tables at shutdown.
    BlockTable_SetRelease(ObjectLists_Free);

    Fill(g_TimingMessagePump, Runner_ProcessMessages);
}
