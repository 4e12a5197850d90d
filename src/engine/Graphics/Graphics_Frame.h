#pragma once
// Drawing one frame: the application surface (the off-screen target the
// room is drawn into and then scaled onto the window), the Pre-Draw and
// Post-Draw events, the loop over the room's views with their ports,
// cameras and surfaces, the GUI pass with its own projection, the cursor
// sprite, and the check that scripts left the surface stack balanced.

#include <cstdint>

struct DeviceTexture;

struct ApplicationSurfaceState {
    bool enabled = true;     // application_surface_enable
    bool inUse = true;       // `enabled` latched at the start of each frame
    int width = -1, height = -1;  // the size it is (re)made with; -1: the game's window size
    int savedWidth = -1, savedHeight = -1;
    int resizeWidth = 0, resizeHeight = 0;
    bool resizePending = false;
    bool drawEnabled = true;  // application_surface_draw_enable
};
extern ApplicationSurfaceState g_AppSurface;

struct GUISettings {
    int width = -1, height = -1;  // -1: the application area's size
    bool maximise = false;
    float maxOffsetX = 2147483648.0f, maxOffsetY = 2147483648.0f;  // 2147483648: not given
    float maxScaleX = 1, maxScaleY = 1;
    bool inGuiPass = false;
    float inverse[16];  // window point to GUI point
};
extern GUISettings g_GUI;

// Factors mapping the union of the visible view ports onto the drawing area;
// the window-to-room mapping reads them after the frame.
extern float g_ViewScaleX, g_ViewScaleY;
// The texture of the surface a view draws into during that view.
extern DeviceTexture* g_ViewTargetTexture;
// Advanced once a frame; the cursor sprite's image index.
extern int32_t g_CursorFrame;

void Graphics_DrawFrame();
void Views_Update();
void Graphics_DrawApplicationSurface(int surface, float x, float y, float width, float height, bool keepAspect,
                                     bool interpolate, bool resetStates);
void Graphics_ComputeGUITransform(float* view, float* inverse, float* scaleX, float* scaleY, float* offsetX,
                                  float* offsetY);
void Graphics_SetGUIProjection();
void Graphics_BeginGUIPass();
// Version-2 data mode: the default camera and pointing it at a room rectangle.
void Camera_CreateDefault();
void Graphics_SetDefaultCameraRect(float x, float y, float width, float height, float angle);
// Sizes the game's base area for the running room.
void Window_SizeForRoom();

void ApplicationSurface_Enable(bool on);
void ApplicationSurface_DrawEnable(bool on);
// surface_resize on the application surface: applied at the next frame.
void ApplicationSurface_RequestResize(int width, int height);
// A run's start and end: no application surface, made again at the game's
// window size, drawn, no resize waiting (a run never inherits the last
// run's size).
void ApplicationSurface_Reset();
// Game start: the GUI settings and the application surface state go back
// to their defaults.
void Graphics_ResetFrameState();

// Plugs the frame drawing and the room start and end work into the frame
// loop's hooks (entries already set are kept).
void Graphics_InstallFrameHooks();
