/*
 * Defines the shared window state, starting unfocused with nothing pending.
 */
#include "Core/WindowState.h"

bool g_WindowFocus = false;
bool g_WindowResizePending = false;
int g_WindowPendingWidth = 0, g_WindowPendingHeight = 0;
int g_WindowResetCountdown = 0;
int g_WindowCaptureCount = 0;
