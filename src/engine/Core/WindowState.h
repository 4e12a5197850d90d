#pragma once
// The game window's state that the frame loop and the display code read and
// the window's procedure (IO/Window_Main) writes.

extern bool g_WindowFocus;          // the window has the focus / the application is active
extern bool g_WindowResizePending;
extern int g_WindowPendingWidth, g_WindowPendingHeight;
// Frames until the display applies a pending change (1: at the next frame).
extern int g_WindowResetCountdown;
extern int g_WindowCaptureCount;    // mouse buttons held in the window
