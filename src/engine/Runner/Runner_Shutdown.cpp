/*
 * Ends a pass by running a fixed list of named steps, most of them entries of g_RunnerHooks and
 * the rest direct calls into the engine. Each goes through Runner_RunStep, so the observer hears a
 * step's name even when its hook is null and nothing runs. The large teardown frees the game, then
 * the device and the window; separate entry points handle the profile dump, a lost display, and
 * the strings and variables of the run. Release mode is kept here too and passed on to the hooks
 * that select accessors.
 */
#include "Runner/Runner_Shutdown.h"

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "IO/IO_Record.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Main.h"
#include "Platform/BlockTable.h"
#include "Room/Room_Main.h"
#include "Run/Room_Switch.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_Load.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Services.h"
#include "Script/Code_Class.h"
#include "Script/Script_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Global.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

namespace {

bool s_releaseModeChecked = false;

// The game data and everything read straight out of it.
void ReleaseGameData() {
    // This runs inside the GameData_Release step, so the observer hears GameData_Release, then
    // Path_FreeAll, then Extension_FreeAll.
    Runner_RunStep("Path_FreeAll", g_RunnerHooks.pathFreeAll);
    Runner_RunStep("Extension_FreeAll", g_RunnerHooks.extensionFreeAll);
    GameData_Release();
    Runner_ReleaseGame();
}

// The scripts and the code objects that rooms, objects and scripts ran.
void ScriptShutdown() {
    Script_FreeAll();
    CodeList_FreeAll();
}

// A headless run creates no window, hence the windowExists test; either hook may also be null.
void DestroyWindowIfAny() {
    const RunnerHooks& h = g_RunnerHooks;
    if (h.windowExists != nullptr && h.windowExists() && h.windowDestroy != nullptr) h.windowDestroy();
}

void FreeRunStrings() {
    RunState_Free();
    Runner_RunStep("FreePendingSaveName", g_RunnerHooks.freePendingSaveName);
    Runner_SetGameFilePath(nullptr);
    LoadSave_SetWorkingDirectory(nullptr);
}

}  // namespace

void Runner_DumpProfile() {
    Runner_RunStep("IO_Shutdown", g_RunnerHooks.ioShutdown);
    Runner_RunStep("LegacySound_StopAll", g_RunnerHooks.legacySoundStopAll);
    Runner_RunStep("Profiler_Dump", g_RunnerHooks.profilerDump);
}

// Installed as the display-lost handler. It only stops sound and closes the input recording, and
// frees no game, device or window.
void Runner_ShutdownWithoutDisplay() {
    Runner_RunStep("LegacySound_StopAll", g_RunnerHooks.legacySoundStopAll);
    Runner_RunStep("IO_RecordClose", IO_RecordClose);
}

// No step reports failure, so the sequence always goes on to the next one. The hooks are read
// through a reference as each turn comes, not copied beforehand.
void Runner_Shutdown() {
    const RunnerHooks& h = g_RunnerHooks;
    Runner_RunStep("Platform_Shutdown", h.platformShutdown);
    Runner_RunStep("Network_DestroyAll", h.networkDestroyAll);
    Runner_RunStep("Steam_Shutdown", h.steamShutdown);
    Runner_RunStep("Highscore_SaveIfChanged", h.highscoreSaveIfChanged);
    Runner_RunStep("Constant_FreeAll", h.constantFreeAll);
    Runner_RunStep("Builtin_FreeTable", Builtin_FreeTable);
    Runner_RunStep("MotionGrid_FreeAll", h.motionGridFreeAll);
    Runner_RunStep("Room_FreeAll", Room_FreeAll);
    Runner_RunStep("Instance_FreeAll", Instance_FreeAll);
    Runner_RunStep("Instance_FreeCarried", Instance_FreeCarried);
    // Runner_InstallServices registers ObjectLists_Free as the block tables' release, so the
    // per-event object lists go here, ahead of the objects.
    Runner_RunStep("BlockTable_FreeAll", BlockTable_FreeAll);
    Runner_RunStep("Object_FreeAll", Object_FreeAll);
    Runner_RunStep("ParticleSystems_FreeAll", h.particleSystemsFreeAll);
    Runner_RunStep("Sprite_Shutdown", h.spriteShutdown);
    Runner_RunStep("VertexFormat_FreeAll", h.vertexFormatFreeAll);
    // Vertex buffers and models go with the game: a game run again in this
    // process numbers its own from 0, and their device buffers go while the
    // device is there.
    Runner_RunStep("VertexBuffer_FreeAll", h.vertexBufferFreeAll);
    Runner_RunStep("Model3D_FreeAll", h.model3DFreeAll);
    Runner_RunStep("DebugOverlay_PrintFpsStats", h.printFpsStats);
    Runner_RunStep("Background_Shutdown", h.backgroundShutdown);
    Runner_RunStep("Texture_Shutdown", h.textureShutdown);
    // Scripts and code objects wait until the rooms, instances and objects that ran them are gone.
    Runner_RunStep("Script_Shutdown", ScriptShutdown);
    Runner_RunStep("BuiltinVar_Clear", BuiltinVar_Clear);
    Runner_RunStep("Font_Shutdown", h.fontShutdown);
    Runner_RunStep("Text_Shutdown", h.textShutdown);
    Runner_RunStep("PointerTable_FreeAll", PointerTable_FreeAll);
    Runner_RunStep("File_CloseAll", h.fileCloseAll);
    Runner_RunStep("TimeLine_FreeAll", h.timeLineFreeAll);
    Runner_RunStep("GameData_Release", ReleaseGameData);
    Runner_RunStep("Sound_FreeAll", h.soundFreeAll);
    Runner_RunStep("Profiler_Shutdown", h.profilerShutdown);
    // The device draws into the game window, so it ends before the window is destroyed.
    Runner_RunStep("Graphics_Shutdown", h.graphicsShutdown);
    Runner_RunStep("Window_Destroy", DestroyWindowIfAny);
}

void Runner_FreeRunState() {
    Runner_RunStep("FreeRunStrings", FreeRunStrings);
    Runner_RunStep("ApplicationSurface_Reset", g_RunnerHooks.applicationSurfaceReset);
    Runner_RunStep("Variable_FreeGlobals", Variable_FreeGlobals);
    Runner_RunStep("Variable_FreeNames", Variable_FreeNames);
    Runner_RunStep("ScriptObjectPool_Free", g_RunnerHooks.freeScriptObjectPool);
}

// The flag is stored even when both hooks are null; nothing here repeats the call once they are
// filled.
void Runner_SetReleaseMode(bool checked) {
    s_releaseModeChecked = checked;
    if (g_RunnerHooks.dsGridSelectAccessors != nullptr) g_RunnerHooks.dsGridSelectAccessors(checked);
    if (g_RunnerHooks.vertexBufferSelectWriters != nullptr) g_RunnerHooks.vertexBufferSelectWriters(checked);
}

bool Runner_GetReleaseMode() { return s_releaseModeChecked; }
