#pragma once
// The graphics device for the whole run: creation with its fallbacks, display
// modes, frames (scene begin with lost-device recovery, scene end, pacing,
// present), resets, the screen size and viewport, and shutdown.

#include <cstdint>

#include "Graphics_API/GraphicsDevice.h"

struct GraphicsWindow;
struct DeviceTexture;
class TBitmap;

// One display mode of the first adapter.
struct DisplayModeRecord {
    uint16_t width, height;
    uint8_t bitsPerPixel, refreshRate;
    uint16_t modeNumber;
    int32_t adapter;
};

// The first (and on this platform only) adapter.
struct AdapterRecord {
    uint32_t flags;  // 1 portrait
    char driver[512];
    char description[512];
    int modeCount;
    DisplayModeRecord* modes;
    int desktopX, desktopY, desktopWidth, desktopHeight, desktopBits, desktopRefresh;
    bool interlaced;
};

struct DisplayState {
    GfxDevice* device;
    GraphicsWindow* window;
    bool plainD3D9;            // no compositor library: managed resources
    GfxPool resourcePool;
    GfxPresentParams present;
    bool fullscreen, vsync;
    int multisample;
    int defaultSwapEffect;
    bool alternateSync;
    uint32_t multisampleMask;
    int simultaneousRTs;
    bool intelMode, manualClears, vanillaGFX, softwareVertexProcessing;
    bool keepAspect, linearFiltering;
    int sceneDepth;
    int backBufferWidth, backBufferHeight;
    int clientWidth, clientHeight;
    int screenWidth, screenHeight;
    int pendingClientWidth, pendingClientHeight;
    int windowedWidth, windowedHeight;
    int savedWindowedWidth, savedWindowedHeight;
    bool windowPlaced;
    int resetCountdown;
    bool showPending;
    uint32_t gameInfoFlags;     // the game data's info flags (bit 0x4000: show once)
    int64_t lastPresentMicros;  // -1 before the first
    int64_t paceError;
    int64_t paceMicros, presentMicros;  // what the last frame's pacing and present took
    int frameRate;                      // the frame loop's target frames per second
    GfxCaps caps;
    AdapterRecord adapter;
    int adapterCount;
    int whiteTexture;                   // texture id of the one white pixel
    DeviceTexture* whiteDevice;
};
extern DisplayState g_Display;

// What the device manager asks of the areas above it: the texture list (its
// chunk readers and its clearing when a device starts), the surfaces, models
// and vertex buffers that hold device resources, the white texture of
// untextured draws, and the debug overlay drawn over every frame. Each owner
// fills its entries when the program starts; an unset entry is skipped (no
// such resources exist, no overlay is drawn, no white texture is made).
struct DisplayServices {
    void (*textureRegisterChunkReaders)() = nullptr;
    void (*texturesClear)() = nullptr;
    void (*surfacesForgetTargets)() = nullptr;  // at a scene's begin and end
    void (*surfacesFreeAll)() = nullptr;        // before a device reset, and at shutdown
    void (*modelsReleaseBuffers)() = nullptr;
    void (*vertexBuffersReleaseNative)() = nullptr;
    // A texture of the texture list from raw pixels; -1 when none is made.
    int (*textureFromPixels)(int width, int height, const void* data, uint32_t size) = nullptr;
    DeviceTexture* (*textureDevice)(int id) = nullptr;
    void (*textureFree)(int id) = nullptr;
    void (*drawOverlay)() = nullptr;
    void (*beginOverlayFrame)() = nullptr;  // the debug overlay's frame opens with the scene
};
extern DisplayServices g_DisplayServices;

inline GfxDevice* Graphics_Device() { return g_Display.device; }

// Initialisation flags.
enum : uint32_t {
    GFXINIT_FULLSCREEN = 1, GFXINIT_VSYNC = 2, GFXINIT_SOFTWARE = 4, GFXINIT_LINEAR = 8, GFXINIT_KEEPASPECT = 16,
};

// Command-line and options.ini switches read by the device.
struct DisplayOptions {
    bool manualVsync = false;    // "-manualvsync" or AlternateSyncMethod
    bool intel = false;          // "-intel"
    bool vanillaGFX = false;     // "-vanillaGFX"
    bool software = false;       // "-software"
};
DisplayOptions& Display_Options();

// Clock and wait used by pacing (replaceable by tests).
extern int64_t (*g_DisplayNowMicros)();
extern void (*g_DisplayWaitMicros)(int64_t micros);

bool Graphics_Init(GraphicsWindow* window, int width, int height, uint32_t flags);
void Graphics_Shutdown();
void Graphics_StartFrame();
void Graphics_EndFrame(bool present);
void Graphics_BeginScene();
void Graphics_EndScene();
void Graphics_PaceFrame();
bool Graphics_Present();
bool Display_CreateDevice(GraphicsWindow* window, int width, int height, uint32_t flags);
void Display_EnumerateAdapters();
int Display_ChooseMode(int width, int height);
void Display_DetectIntel();
bool Display_ResetDevice();
bool Display_RecoverDevice();
void Display_ApplyPendingReset();
void Display_SetMultisample(int level);
void Display_SetVsync(bool on);
bool Window_ShowPending();
void Window_ApplyPendingSize();
void Display_SetScreenSize(int width, int height);
void Display_GetScreenSize(int* width, int* height);
bool Graphics_ShadersSupported();
uint32_t Graphics_GetPixel(int x, int y);
TBitmap* Display_GrabBitmap(int x, int y, int width, int height);
void Graphics_PostLoadHook();

// Game data of major version 2 or later (set by the loader).
extern bool g_GameDataVersion2;
