#pragma once
// Drawing straight onto the window in pixels, over whatever the frame left:
// everything between BeginDraw and EndDraw uses window pixel coordinates
// (0, 0 top-left), and the frame's transforms, viewport and render states
// come back afterwards.

void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();
