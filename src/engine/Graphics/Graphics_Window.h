#pragma once
// The game window's geometry (position, client size, limits, full screen,
// cursor, colour, caption) and the mapping of window points into the room
// through the views drawn in the last frame.

#include <cstdint>

// ---- window ----
void Window_SetFullscreen(bool on);
bool Window_GetFullscreen();
// The device is reset (for the window's new size or mode) at the next frame.
void Window_RequestDeviceReset();
void Window_SetPosition(int x, int y);
int Window_GetX();
int Window_GetY();
int Window_GetClientWidth();
int Window_GetClientHeight();
void Window_SetClientSize(int w, int h);
void Window_SetRectangle(int x, int y, int w, int h);
bool Window_RectangleSetByGame();
int Window_GetRequestedWidth();
int Window_GetRequestedHeight();
int Window_GetWindowedWidth();   // the client size before full screen was entered
int Window_GetWindowedHeight();
void Window_SetBaseSize(int w, int h);  // at window creation
int Window_GetBaseWidth();
int Window_GetBaseHeight();
void Window_SetMinWidth(int v);
void Window_SetMaxWidth(int v);
void Window_SetMinHeight(int v);
void Window_SetMaxHeight(int v);
void Window_ApplyLimits();  // hands the limits to the window
void Window_SetCursor(int constant);
int Window_GetCursor();
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
void Window_ApplyCaption(const char* utf8);
void Window_ShowCaption();
const char* Window_GetCaption();
void Window_SetMousePosition(int x, int y);
bool Window_IsVisible();
// Per monitor, eight reals: the part of the rectangle inside its work area
// (zeros when they do not overlap), then the work area's left, top, right,
// bottom. Returns the monitor count; *records is null when there is none,
// else a block the caller frees with MemFree.
int Window_GetVisibleRects(int x1, int y1, int x2, int y2, double** records);
// The display's part of a pending change: full screen on or off and the
// requested client size, applied to the window (the display reset calls it).
void Window_ApplyDisplayChange();
// The frame loop's part of a pending display change: while its countdown is
// above 1 the pending size (the game's, else the one the user gave the
// window) is applied each frame; at 1 the device is reset for the new size
// or mode and the countdown cleared.
void Window_ApplyPendingSizeForward();
void Window_RunPendingDisplayChange();

// ---- what the frame drawing tells the mapping ----
struct WindowFrameInfo {
    int frameWidth = 0, frameHeight = 0;    // client size recorded when the frame began (0: now)
    int surfaceWidth = 0, surfaceHeight = 0; // application surface (0: the client size)
    bool surfaceInUse = true;               // the frame drew through the application surface
    bool keepAspect = false;                // the keep-aspect display option
    float viewScaleX = 1.0f, viewScaleY = 1.0f;
    bool layerMode = false;                 // the version-2 data mode: views map through cameras
};
extern WindowFrameInfo g_WindowFrame;

// A camera's view-projection matrix and its inverse (row-major 4 × 4);
// false when the camera does not exist. Set by the camera manager.
using WindowCameraQuery = bool (*)(int cameraId, float viewProj[16], float inverse[16]);
void Window_SetCameraQuery(WindowCameraQuery query);

// The current room as the mapping needs it. Set by the room code.
struct WindowRoomInfo {
    int width, height;
    bool viewVisible[8];
    int viewSurface[8];
};
using WindowRoomQuery = bool (*)(WindowRoomInfo* info);  // false: no current room
// Null puts back the running room's own answer.
void Window_SetRoomQuery(WindowRoomQuery query);
// Rebuilds the entries of views 0..7 from the running room's visible views
// (the frame drawing's view update, once per frame).
void Window_UpdateViewsFromRoom();

struct ViewMapping {
    uint8_t inUse;
    float viewX, viewY, viewW, viewH;
    float portX, portY, portW, portH;
    float angle;
    int32_t surfaceId;
    int32_t cameraId;
};
constexpr int WINDOW_VIEW_MAPPINGS = 32;

// Where the application surface lies in the client area.
void Window_GetApplicationRect(int* x1, int* y1, int* x2, int* y2);
void Window_ResetViewMappings();
void Window_SetViewMapping(int index, float portX, float portY, float portW, float portH, float viewX,
                           float viewY, float viewW, float viewH, float angle, int surfaceId, int cameraId);
void Window_ClearViewMapping(int index);
const ViewMapping* Window_GetViewMapping(int index);
int Window_ViewMappingCount();
void Window_WindowToView(int index, int x, int y, int* roomX, int* roomY);
void Window_ViewToWindow(int index, float x, float y, int* outX, int* outY);
int Window_FindViewAt(int x, int y);
void Window_WindowToRoom(int x, int y, int* roomX, int* roomY);
// Whether the room query answers (a room is running).
bool Window_HasRoom();
