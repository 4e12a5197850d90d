#pragma once
// The running game: one frame per turn of the main loop, with the frame
// wait, the game step and the pending room change at the frame's end.

#include <cstdint>

#include "Core/PendingRoom.h"  // what to do at the end of the frame, and whether the loop goes on

extern bool WaitingForDebugger;
extern int32_t StepCounter;
extern int64_t DeltaTime;
extern int64_t FrameStartTime, StepStartTime;
// Microseconds the last frame's own work took, its wait left out (fps_real).
extern int64_t FrameWorkTime;
extern int32_t FpsCounter, Fps;
extern int64_t FpsSecondStart;
extern int32_t TargetSpeed;
// "-manualvsync" and its kin: the frame does not wait.
extern bool AlternateSync;
// Draw events on (draw_enable_drawevent).
extern bool DrawEventsEnabled;
// "-headless": the process ends after the first new room's creation code.
extern bool HeadlessExit;

// The renderer, input and platform services the frame calls. Any hook
// left null does nothing.
struct FrameHooks {
    void (*audio_tick)() = nullptr;
    void (*display_change)() = nullptr;  // a pending display change, before the frame begins
    void (*start_frame)() = nullptr;
    void (*draw_frame)() = nullptr;
    void (*end_frame)(bool present) = nullptr;
    void (*draw_virtual_keys)() = nullptr;
    // The asynchronous dialog over the frame, and its answer once given.
    void (*dialogs)() = nullptr;
    void (*pump_messages)() = nullptr;
    void (*io_update)() = nullptr;
    // The platform layer's update, right after the input update.
    void (*platform_update)() = nullptr;
    void (*io_clear)() = nullptr;
    // True while the game should stand still (freeze while inactive): the
    // step ends after the input update.
    bool (*frozen)() = nullptr;
    // A restart raises the gamepad-discovered events again.
    void (*gamepads_rediscovered)() = nullptr;
    // True once after the window was resized (the flag is then cleared).
    bool (*take_window_resized)() = nullptr;
    // The window's cursor as a game (re)start leaves it.
    void (*reset_cursor)() = nullptr;
    void (*keyboard_events)() = nullptr;
    void (*joystick_events)() = nullptr;
    void (*mouse_events)() = nullptr;
    void (*network_poll)() = nullptr;
    // Steam's callbacks and deferred store, right after the network poll.
    void (*steam_update)() = nullptr;
    void (*async_requests)() = nullptr;
    void (*collision_pass)() = nullptr;
    void (*particles_update)() = nullptr;
    // Layer mode: the room points that a camera's view corners show
    // (top-left, top-right, bottom-right, bottom-left as the view shows
    // them); false when there is no such camera.
    bool (*camera_corners)(int camera, double xs[4], double ys[4]) = nullptr;
    // A room starts (its instances exist, their Create events have not run)
    // and a room ends; the renderer sizes the window and keeps its cameras'
    // script instance.
    void (*room_start)(bool startingGame) = nullptr;
    void (*room_end)() = nullptr;
    // Waits this many microseconds (the frame wait); null: the timing
    // module's wait.
    void (*wait)(int64_t micros) = nullptr;
    // The process is about to end ("-headless" at the first room): devices
    // close and worker threads end first.
    void (*before_exit)() = nullptr;
};
extern FrameHooks g_FrameHooks;

void Run_Start();
// Plugs the input module into the frame loop (the step's input update and
// clear, the freeze while inactive, the gamepad events of a restart, the
// three event phases, the message pump) and into the error
// report (clearing input, asking the window to quit).
void Run_InstallInputHooks();
// Where an error of running code happened, for its report: the event and
// object, or the time line and its moment; false when no code runs.
struct ErrorLocation;
bool Run_DescribeRunningCode(ErrorLocation* out);
void MainLoop_Begin();
// One frame; returns the frames per second of the next frame.
int64_t Frame_Run();
// The frame period, in microseconds, to wait before the step (0 .. 1 s).
int64_t Frame_WaitFor(int32_t speed, int64_t elapsed);
