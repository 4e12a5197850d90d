#include "Run/Run_Main.h"

#include "Code/ErrorReport.h"
#include "Code/ScriptTraceFrame.h"
#include "Code/VM_Debugger.h"
#include "Core/ProfileSections.h"
#include "Graphics/DebugOverlay.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Events.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Platform/ServiceTable.h"
#include "Object/Event.h"
#include "Object/Event_Names.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/Random.h"
#include "Room/Room_Main.h"
#include "Run/Room_Switch.h"
#include "Run/Step.h"
#include "Timeline/Timeline_Main.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Platform/Timing.h"

bool WaitingForDebugger = false;
int32_t StepCounter = 0;
int64_t DeltaTime = 0;
int64_t FrameStartTime = 0, StepStartTime = 0;
int64_t FrameWorkTime = 0;
int32_t FpsCounter = 0, Fps = 0;
int64_t FpsSecondStart = 0;
int32_t TargetSpeed = 60;
bool AlternateSync = false;
bool DrawEventsEnabled = true;
bool HeadlessExit = false;
FrameHooks g_FrameHooks;

#define HOOK(name, ...) \
    do { \
        if (g_FrameHooks.name) g_FrameHooks.name(__VA_ARGS__); \
    } while (0)

bool Run_DescribeRunningCode(ErrorLocation* out) {
    if (g_ScriptTraceHead != nullptr) out->codeName = g_ScriptTraceHead->name;
    if (CurrentEventType == EVENT_TYPE_TIMELINE) {
        out->eventType = kErrorEventTimeLine;
        out->ownerName = TimeLine_GetName(CurrentEventObject);
        out->timeLineStep = CurrentEventNumber;
        return true;
    }
    if (EventDepth <= 0) return false;
    out->eventType = CurrentEventType;
    out->eventName = Event_GetDisplayName(CurrentEventType, CurrentEventNumber);
    out->ownerName = Object_GetName(CurrentEventObject);
    return true;
}

void Run_Start() {
    if (!g_ErrorServices.describeRunningCode) g_ErrorServices.describeRunningCode = Run_DescribeRunningCode;
    // A quit met while the first room starts (a dialog there pumps the
    // window's messages) still ends the game.
    if (!GameRunning) {
        GameRunning = true;
        Game_Restart();
    }
    WaitingForDebugger = false;
    MainLoop_Begin();
}

void MainLoop_Begin() {
    FrameStartTime = FpsSecondStart = Timing_NowMicros();
    Fps = FpsCounter = 0;
    HOOK(pump_messages);
    g_DebugConsole.Output("**********************************.\n");
    g_DebugConsole.Output("Entering main loop.\n");
    g_DebugConsole.Output("**********************************.\n");
    StepStartTime = Timing_NowMicros();
}

static int32_t RoomSpeed() {
    if (!RunningRoom) return 60;
    if (RunningRoom->speed <= 0) RunningRoom->speed = 1;
    return RunningRoom->speed;
}

int64_t Frame_WaitFor(int32_t speed, int64_t elapsed) {
    int64_t wait = 1000000 / (speed > 0 ? speed : 1) - elapsed;
    if (wait < 0) wait = 0;
    if (wait > 1000000) wait = 1000000;
    return wait;
}

// The frame between the profiler's bracketing and the debugger link's
// service; `profilerOverhead` is the profiler's own time, which the wait
// leaves out.
static int64_t Frame_Body(int64_t profilerOverhead) {
    MemoryManager::CountFrame();
    int64_t now = Timing_NowMicros();
    if (now < FrameStartTime) FrameStartTime = now;
    TargetSpeed = RoomSpeed();
    int64_t wait = Frame_WaitFor(TargetSpeed, now - FrameStartTime - profilerOverhead);
    if (AlternateSync || !g_Debugger.frameTimingWait) wait = 0;
    DebugOverlay_BeginMarker(DEBUG_MARKER_TIMING_WAIT, "TimingWait");
    Profile_Begin(PROFILE_KIND_PHASE, PROFILE_PHASE_ROOM_SPEED_SYNC);
    if (g_FrameHooks.wait)
        g_FrameHooks.wait(wait);
    else
        Timing_WaitMicros(wait);
    Profile_End();
    DebugOverlay_EndMarker();
    if (!GameRunning) return 60;

    int64_t now2 = Timing_NowMicros();
    FrameStartTime = now2;
    if (now2 < FpsSecondStart) FpsSecondStart = now2;
    if (now2 / 1000000 > FpsSecondStart / 1000000) {
        Fps = FpsCounter;
        FpsCounter = 0;
        FpsSecondStart = now2;
    }
    FpsCounter++;
    Profile_Begin(PROFILE_KIND_PHASE, PROFILE_PHASE_SOUND_TICK);
    HOOK(audio_tick);
    Profile_End();

    // The debugger's pause holds the step, the drawing and the room change.
    if (!WaitingForDebugger && !g_Debugger.paused) {
        HOOK(display_change);
        HOOK(start_frame);
        if (g_ProfilingThisFrame) g_ProfilerServices.beginStep();
        Step_Run();
        if (g_ProfilingThisFrame) g_ProfilerServices.endStep();
        HOOK(draw_virtual_keys);
        HOOK(dialogs);
        HOOK(end_frame, DrawEventsEnabled && PendingRoomCode < 0);
        switch (PendingRoomCode) {
        case ROOM_CODE_ABORT:
        case ROOM_CODE_END_GAME:
            GameRunning = false;
            return 60;
        case ROOM_CODE_RESTART:
            Runner_EndGame();
            HOOK(gamepads_rediscovered);
            Game_Restart();
            Random_SetSeed(2101988);
            break;
        case ROOM_CODE_NONE: break;
        default: Room_Switch(PendingRoomCode); break;
        }
    }
    FrameWorkTime = Timing_NowMicros() - now2;
    return RunningRoom ? RoomSpeed() : 60;
}

int64_t Frame_Run() {
    const int64_t overhead = Service_Ask(g_ProfilerServices.beginFrame, int64_t(0));
    const int64_t next = Frame_Body(overhead);
    Service_Do(g_ProfilerServices.endFrame);
    Service_Do(g_DebuggerServices.updateFrame);
    return next;
}

void Run_InstallInputHooks() {
    g_FrameHooks.io_update = IO_Update;
    g_FrameHooks.io_clear = IO_Clear;
    g_FrameHooks.frozen = Window_IsFrozen;
    g_FrameHooks.take_window_resized = Window_TakeResized;
    g_FrameHooks.reset_cursor = Window_ResetCursor;
    g_FrameHooks.gamepads_rediscovered = Gamepad_RaiseDiscoveredEvents;
    g_FrameHooks.keyboard_events = Event_StepKeyboard;
    g_FrameHooks.joystick_events = Event_StepJoystick;
    g_FrameHooks.mouse_events = Event_StepMouse;
    g_FrameHooks.pump_messages = Win32_ProcessMessages;
    g_ErrorServices.clearInput = IO_Clear;
    g_ErrorServices.postQuit = Win32_PostQuit;
}
