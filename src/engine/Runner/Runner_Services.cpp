#include "Runner/Runner_Services.h"

#include "Code/ErrorReport.h"
#include "Object/Event.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Platform/BlockTable.h"
#include "Platform/Timing.h"
#include "Run/Run_Main.h"
#include "Runner/ErrorDialog.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_MinimalStartup.h"
#include "Runner/Runner_Shutdown.h"

RunnerHooks g_RunnerHooks;
void (*g_RunnerStepObserver)(const char* name) = nullptr;

void Runner_RunStep(const char* name, RunnerStepFunction step) {
    if (g_RunnerStepObserver != nullptr) g_RunnerStepObserver(name);
    if (step != nullptr) step();
}

namespace {

// Where the running code stands, as far as the event dispatch tells.
bool DescribeRunningCode(ErrorLocation* out) {
    if (CurrentEventType < 0 && CurrentEventObject < 0) return false;
    out->eventType = CurrentEventType;
    out->ownerName = Object_GetName(CurrentEventObject);
    return true;
}

void ClearInput() {
    if (g_RunnerHooks.ioClear != nullptr) g_RunnerHooks.ioClear();
}

void SetPendingRoomCode(int32_t code) { PendingRoomCode = code; }

// Sets an entry that nothing (a test, an owner) has set before.
template <typename F>
void Fill(F& slot, F value) {
    if (slot == nullptr) slot = value;
}

}  // namespace

void Runner_InstallServices() {
    RunnerHooks& h = g_RunnerHooks;
    // Until the command-line and loader modules are part of the build.
    if (h.parseOptions == nullptr) h.parseOptions = Runner_ParseMinimalOptions;
    if (h.loadGame == nullptr) {
        h.loadGame = Runner_LoadGameMinimal;
        h.releaseGame = Runner_ReleaseGameMinimal;
    }
    // Until the debug overlay keeps its own statistics.
    Fill(h.printFpsStats, Runner_PrintFpsStats);

    Fill(g_ErrorServices.describeRunningCode, DescribeRunningCode);
    Fill(g_ErrorServices.showDialog, Error_FormatAndShowDialog);
    Fill(g_ErrorServices.clearInput, ClearInput);
    Fill(g_ErrorServices.setPendingRoomCode, SetPendingRoomCode);
    Fill(g_ErrorServices.postQuit, Runner_PostQuit);

    // The per-event object lists go with the block tables at shutdown.
    BlockTable_SetRelease(ObjectLists_Free);

    Fill(g_FrameHooks.pump_messages, Runner_ProcessMessages);
    Fill(g_FrameHooks.io_clear, ClearInput);
    Fill(g_TimingMessagePump, Runner_ProcessMessages);
}
