/*
 * Creates the graphics device, runs its frames, resets it and shuts it down, with all state in the
 * one g_Display record. Graphics_Init creates the device and then sets up transforms, states,
 * viewport and the white pixel. A frame runs from Graphics_BeginScene to Graphics_EndScene, then
 * pacing and present; sceneDepth is 1 in between and guards both ends. A new window size waits as
 * the pending client size until Display_ResetDevice turns it into back buffer and windowed sizes.
 * Resources held by other areas are reached through g_DisplayServices and are let go before the
 * device is.
 */
#include "Graphics_API/Graphics_Display.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "platform/GraphicsWindow.h"

DisplayState g_Display = [] {
    DisplayState d{};
    d.plainD3D9 = true;
    d.resourcePool = GFXPOOL_MANAGED;
    d.defaultSwapEffect = 3;
    d.simultaneousRTs = 1;
    // -1 means that no size is waiting. The readers test the width alone, so the two values have
    // to be set and cleared together.
    d.pendingClientWidth = d.pendingClientHeight = -1;
    d.lastPresentMicros = -1;
    d.frameRate = 60;
    d.whiteTexture = -1;
    return d;
}();
// Constant initialisation comes before all start-up code, so entries filled by other areas' static
// constructors cannot be overwritten by a constructor run here.
constinit DisplayServices g_DisplayServices;

namespace {

int64_t SteadyMicros() {
    // The steady clock never runs backwards, so differences between two readings cannot be
    // negative when the system time is changed.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
void SleepMicros(int64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

DisplayState& D = g_Display;

bool CreateWithParams(GraphicsWindow* window) {
    GfxResult result;
    // Makes one attempt with D.present as it stands; the caller changes those parameters between
    // attempts. A null device is the only sign of failure passed on.
    D.device = Gfx_CreateDevice(window, &D.present, &result);
    return D.device != nullptr;
}

}  // namespace

int64_t (*g_DisplayNowMicros)() = SteadyMicros;
void (*g_DisplayWaitMicros)(int64_t) = SleepMicros;

DisplayOptions& Display_Options() {
    // Built at the first call, so the options can be filled in before the device exists.
    static DisplayOptions options;
    return options;
}

bool Graphics_Init(GraphicsWindow* window, int width, int height, uint32_t flags) {
    D.window = window;
    int cw = width, ch = height;
    if (GraphicsWindow_GetClientSize(window, &cw, &ch)) {
        D.clientWidth = cw;
        D.clientHeight = ch;
    }
    // Each axis takes the smaller of request and client area: 1024x768 asked for in an 800x900
    // window gives 800x768.
    D.screenWidth = width < cw ? width : cw;
    D.screenHeight = height < ch ? height : ch;
    int dw, dh, bits, refresh;
    // Without a window, or when the desktop cannot be queried, the colour depth test is skipped.
    if (window && GraphicsWindow_GetDesktop(window, &dw, &dh, &bits, &refresh) && bits != 16 && bits != 32) {
        Graphics_MessageBox(
            "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your display "
            "properties and run again.");
        return false;
    }
    bool ok = Display_CreateDevice(window, D.screenWidth, D.screenHeight, flags);
    if (!ok) return false;
    Service_Do(g_DisplayServices.textureRegisterChunkReaders);
    Graphics_ResetTransforms();
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Graphics_SetMatrix(2, identity);
    Service_Do(g_DisplayServices.texturesClear);
    Graphics_ResetStateDefaults();
    Graphics_RestoreDeviceState();
    Graphics_Clear(0, 1.0f, 0, 7);
    Graphics_SetViewportRect(0, 0, D.backBufferWidth, D.backBufferHeight);
    Graphics_SetView2D(0, 0, static_cast<float>(D.backBufferWidth), static_cast<float>(D.backBufferHeight), 0);
    // Made once and kept until Graphics_Shutdown sets the id back to -1. When the texture service
    // is unset the id stays -1, so a later start tries again.
    if (D.whiteTexture < 0) {
        uint32_t white = 0xFFFFFFFFu;
        DeviceTexture* const none = nullptr;
        D.whiteTexture = Service_Ask(g_DisplayServices.textureFromPixels, -1, 1, 1, &white, 4u);
        D.whiteDevice = Service_Ask(g_DisplayServices.textureDevice, none, D.whiteTexture);
    }
    return ok;
}

bool Display_CreateDevice(GraphicsWindow* window, int width, int height, uint32_t flags) {
    DisplayOptions& options = Display_Options();
    // There is no desktop compositor library here: a plain device with
    // managed resources, and the alternate sync is off.
    D.plainD3D9 = true;
    D.alternateSync = false;
    D.vsync = (flags & GFXINIT_VSYNC) != 0;
    // An interval of 0 presents in step with the display, 0x80000000 presents at once.
    uint32_t interval = D.alternateSync || D.vsync ? 0u : 0x80000000u;
    D.linearFiltering = (flags & GFXINIT_LINEAR) != 0;
    for (bool& on : g_GPUSide.interpolation) on = D.linearFiltering;
    D.keepAspect = (flags & GFXINIT_KEEPASPECT) != 0;
    D.softwareVertexProcessing = (flags & GFXINIT_SOFTWARE) || options.software;
    Graphics_DebugOutput("Create D3D9 interface\n");
    D.resourcePool = GFXPOOL_MANAGED;
    Graphics_DebugOutput("Enumerate Adapters\n");
    // Has to come before the fullscreen test below, which takes its size from the adapter record
    // filled here.
    Display_EnumerateAdapters();
    Display_ChooseMode(width, height);
    D.fullscreen = (flags & GFXINIT_FULLSCREEN) != 0;
    // Fullscreen keeps the desktop's own mode: a 1280x720 request on a 1920x1080 desktop creates a
    // 1920x1080 back buffer.
    if (D.fullscreen && D.adapter.desktopWidth > 0) {
        width = D.adapter.desktopWidth;
        height = D.adapter.desktopHeight;
    }
    Graphics_DebugOutput("Selected Resolution: %dx%d\n", width, height);
    Graphics_DebugOutput("Prepare to create device\n");
    D.multisample = 0;
    D.defaultSwapEffect = 3;
    // A reference to the stored parameters, so edits made between the attempts reach the next
    // CreateWithParams and later resets.
    GfxPresentParams& p = D.present;
    p = GfxPresentParams{};
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    p.backBufferCount = D.alternateSync ? 2 : 1;
    p.swapEffect = D.alternateSync ? 5 : 3;
    p.windowed = !D.fullscreen;
    p.presentationInterval = interval;
    Graphics_DebugOutput("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                         D.softwareVertexProcessing ? "Software vertex processing" : "Hardware vertex processing");
    bool ok = CreateWithParams(window);
    if (!ok && D.alternateSync) {
        D.alternateSync = false;
        p.presentationInterval = D.vsync ? 0u : 0x80000000u;
        p.backBufferCount = 1;
        p.swapEffect = 3;
        ok = CreateWithParams(window);
    }
    // The last attempt asks for less, a 16-bit depth buffer and another swap effect. The depth
    // format then stays in D.present for later resets.
    if (!ok) {
        p.depthStencilFormat = GFXFMT_D16;
        p.swapEffect = 1;
        Graphics_DebugOutput("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
        ok = CreateWithParams(window);
    }
    if (!ok) {
        Graphics_MessageBox(
            "Failed to create Direct3D Device. Please check that your drivers are up-to-date. Alternatively try "
            "switching your computer to a lower resolution to reduce graphics memory requirements.");
        // Ends the process, so this function never returns false to Graphics_Init.
        std::exit(-1);
    }
    // The driver's name is only known once a context exists.
    std::strncpy(D.adapter.driver, D.device->DriverName(), sizeof(D.adapter.driver) - 1);
    // Searches the driver name copied just above and so cannot run before the device exists.
    Display_DetectIntel();
    Graphics_DebugOutput("Creating screen render target\n");
    D.backBufferWidth = width;
    D.backBufferHeight = height;
    Graphics_DebugOutput("Get Device Caps\n");
    D.device->GetCaps(&D.caps);
    D.multisampleMask = 0;  // no multisampled back buffers on this back end
    // Together with the next line this keeps the count within 1 to 4: a device reporting 8 gives
    // 4, one reporting 0 gives 1.
    D.simultaneousRTs = D.caps.numSimultaneousRTs < 4 ? D.caps.numSimultaneousRTs : 4;
    if (D.simultaneousRTs < 1) D.simultaneousRTs = 1;
    D.pendingClientWidth = D.pendingClientHeight = -1;
    Graphics_DebugOutput("Graphics initialisation end...\n");
    return true;
}

void Display_EnumerateAdapters() {
    AdapterRecord& a = D.adapter;
    // The old mode list is freed first because the assignment below wipes the only pointer to it.
    MemFree(a.modes);
    a = AdapterRecord{};
    // The record has just been zeroed, so copying at most size - 1 characters always leaves a
    // terminator. The driver name copied after device creation relies on the same zeroing.
    std::strncpy(a.description, "Kestrune display", sizeof(a.description) - 1);
    int w, h, bits, refresh;
    // Asks about D.window, which Graphics_Init sets before it calls Display_CreateDevice.
    if (GraphicsWindow_GetDesktop(D.window, &w, &h, &bits, &refresh)) {
        a.desktopWidth = w;
        a.desktopHeight = h;
        a.desktopBits = bits;
        a.desktopRefresh = refresh;
    } else {
        a.desktopWidth = 640;
        a.desktopHeight = 480;
        a.desktopBits = 8;
        a.desktopRefresh = 60;
    }
    if (a.desktopWidth < a.desktopHeight) a.flags |= 1;
    // The first call only counts. The second fills the array and its answer replaces the count, so
    // a list that has become shorter leaves no unfilled records.
    int count = GraphicsWindow_ListModes(nullptr, 0);
    if (count > 0) {
        auto* modes = static_cast<GraphicsDisplayMode*>(MemAlloc(sizeof(GraphicsDisplayMode) * count));
        count = GraphicsWindow_ListModes(modes, count);
        a.modes = static_cast<DisplayModeRecord*>(MemAlloc(sizeof(DisplayModeRecord) * count));
        for (int i = 0; i < count; ++i)
            a.modes[i] = {static_cast<uint16_t>(modes[i].width), static_cast<uint16_t>(modes[i].height),
                          static_cast<uint8_t>(modes[i].bitsPerPixel), static_cast<uint8_t>(modes[i].refreshRate),
                          static_cast<uint16_t>(i), 0};
        a.modeCount = count;
        MemFree(modes);
    }
    D.adapterCount = 1;
}

int Display_ChooseMode(int width, int height) {
    const AdapterRecord& a = D.adapter;
    int best = -1;
    long bestH = 999999999, bestW = 999999999;
    for (int i = 0; i < a.modeCount; ++i) {
        const DisplayModeRecord& m = a.modes[i];
        // The first pass looks at modes at least as tall as the request. Asked for 1024x768 among
        // 800x600, 1024x768 and 1280x1024, it skips the first, takes the second with a height
        // difference of 0, and the third cannot beat that.
        long dh = m.height - height, dw = m.width - width;
        if (dh >= 0 && dh < bestH) {
            best = i;
            // The limits tighten only when the width fits too, so a mode that is tall enough but
            // too narrow can still be replaced by a later one.
            if (dw >= 0 && dw < bestW) {
                bestH = dh;
                bestW = dw;
            }
        }
    }
    // The second pass runs only when no mode is tall enough. A request without area returns here,
    // which also keeps the division below from dividing by zero; an empty mode list ends as -1.
    if (best >= 0 || width <= 0 || height <= 0) return best;
    double bestRatio = 0;
    for (int i = 0; i < a.modeCount; ++i) {
        const DisplayModeRecord& m = a.modes[i];
        // The relative difference in area: for 1600x1200, a 1280x1024 mode scores 1 - 1310720 /
        // 1920000, about 0.32.
        double ratio = 1.0 - static_cast<double>(m.width) * m.height / (static_cast<double>(width) * height);
        if (ratio < 0) ratio = -ratio;
        if (best < 0 || ratio < bestRatio) {
            best = i;
            bestRatio = ratio;
        } else if (ratio == bestRatio) {
            // Among equal areas 32 bits win over other depths, then the refresh rate nearest 60:
            // 75 replaces 85. A full tie keeps the earlier mode.
            const DisplayModeRecord& b = a.modes[best];
            bool nearer = std::abs(m.refreshRate - 60) < std::abs(b.refreshRate - 60);
            if ((m.bitsPerPixel == 32 && b.bitsPerPixel != 32) || (m.bitsPerPixel == 32 && b.bitsPerPixel == 32 && nearer))
                best = i;
        }
    }
    return best;
}

void Display_DetectIntel() {
    DisplayOptions& options = Display_Options();
    D.intelMode = D.manualClears = options.intel;
    // Stops only the search by driver name; the explicit Intel switch has already taken effect.
    if (options.vanillaGFX) return;
    char lower[512];
    size_t i = 0;
    // The bound leaves one place for the terminator written after the loop.
    for (; D.adapter.driver[i] && i + 1 < sizeof(lower); ++i) {
        char c = D.adapter.driver[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    lower[i] = 0;
    if (std::strstr(lower, "intel")) {
        D.intelMode = D.manualClears = true;
        Graphics_DebugOutput("Switching to manual clears\n");
    }
}

void Graphics_BeginScene() {
    if (!D.device || D.sceneDepth != 0) return;
    GfxResult level = D.device->TestCooperativeLevel();
    // Direct3D 9 refuses to reset a device that is still lost, so a plain device waits until it
    // reports that it can be reset.
    if (level == GFXERR_DEVICENOTRESET || (level == GFXERR_DEVICELOST && !D.plainD3D9)) Display_RecoverDevice();
    D.device->BeginScene();
    RenderTarget_PopAll();
    Service_Do(g_DisplayServices.surfacesForgetTargets);
    GraphicsWindow_GetClientSize(D.window, &D.clientWidth, &D.clientHeight);
    // Set after any recovery, which saves and restores the depth itself, and before the overlay
    // opens its frame.
    D.sceneDepth = 1;
    Service_Do(g_DisplayServices.beginOverlayFrame);
}

void Graphics_EndScene() {
    if (!D.device || D.sceneDepth != 1) return;
    // The game's last vertices go out before the overlay, so the overlay lies on top of them.
    Batch_Flush();
    Service_Do(g_DisplayServices.drawOverlay);
    D.sceneDepth = 0;
    // Sends what the overlay batched while the current render target is still set; popping the
    // targets first would draw it elsewhere.
    Batch_Flush();
    RenderTarget_PopAll();
    Batch_Flush();
    // Comes after the last flush, since each flush may still draw from the frame's vertex buffers.
    DeviceVertexBuffer_EndFrame();
    D.device->EndScene();
    RenderTarget_PopAll();
    // A frame that left targets set (an unbalanced surface stack) must not
    // leave their saved views behind for the next one.
    Service_Do(g_DisplayServices.surfacesForgetTargets);
}

void Graphics_StartFrame() { Graphics_BeginScene(); }

void Graphics_EndFrame(bool present) {
    // Does nothing when no scene is open, but pacing and the optional present still run.
    Graphics_EndScene();
    int64_t t0 = g_DisplayNowMicros();
    Graphics_PaceFrame();
    int64_t t1 = g_DisplayNowMicros();
    if (present) Graphics_Present();
    D.paceMicros = t1 - t0;
    D.presentMicros = g_DisplayNowMicros() - t1;
}

void Graphics_PaceFrame() {
    // Pacing needs both the alternate sync and vsync; with either off the function returns before
    // it touches the timing state.
    if (!D.alternateSync || !D.vsync || D.resetCountdown == 1 || !D.device) return;
    // T is the display's refresh period and P below the target frame period, both in microseconds:
    // 60 Hz gives about 16667, 30 frames per second 33333.
    double T = 16666.666;
    if (D.adapter.desktopRefresh > 0) T = 1000000.0 / D.adapter.desktopRefresh;
    if (D.adapter.interlaced) T /= 2;
    int64_t now = g_DisplayNowMicros();
    bool first = D.lastPresentMicros < 0;
    // The first frame has nothing to measure from, so it counts as having just been presented and
    // leaves the pace error alone.
    int64_t last = first ? now : D.lastPresentMicros;
    int64_t elapsed = now - last;
    int64_t P = D.frameRate > 0 ? 1000000 / D.frameRate : 16666;
    if (elapsed - D.paceError < P) {
        // Sleeps until about nine tenths of a refresh before the frame is due, and leaves the rest
        // to the polling below. With P 33333, T 16667, 10000 elapsed and no error the sleep is
        // 33333 - 15000 - 10000 = 8333.
        double wait = static_cast<double>(P) - 0.9 * T - static_cast<double>(elapsed) + static_cast<double>(D.paceError);
        if (wait < 0) wait = 0;
        if (wait > 1000000) wait = 1000000;
        if (wait > 0) g_DisplayWaitMicros(static_cast<int64_t>(wait));
        bool blank = false;
        // Polls for the vertical blank. A failed status query ends the loop too, so a device that
        // cannot answer does not hang the frame.
        while (D.device->GetRasterStatus(&blank) == GFX_OK && !blank) {
        }
    }
    int64_t when = g_DisplayNowMicros();
    D.lastPresentMicros = when;
    if (!first) {
        // A late frame makes the error negative and shortens the next wait: an interval of 34000
        // against 33333 adds -667. An early one lengthens it.
        D.paceError += P - (when - last);
        int64_t limit = static_cast<int64_t>(T);
        // Holding the error within one refresh period keeps a single long stall from rushing many
        // frames after it.
        if (D.paceError < -limit) D.paceError = -limit;
        if (D.paceError > limit) D.paceError = limit;
    }
}

bool Graphics_Present() {
    if (!D.device) return false;
    // The window appears only when there is a frame to put in it, unless Display_ApplyPendingReset
    // has shown it already.
    Window_ShowPending();
    return D.device->Present() == GFX_OK;
}

bool Window_ShowPending() {
    if (!D.showPending) return false;
    int times = D.gameInfoFlags & 0x4000 ? 1 : 10;
    for (int i = 0; i < times; ++i) GraphicsWindow_Show(D.window);
    // Cleared so that the calls made at each present cost nothing from here on.
    D.showPending = false;
    return true;
}

void Display_SetMultisample(int level) {
    if (level == 2 || level == 4 || level == 8 || level == 16) {
        D.multisample = level;
        // Direct3D 9 allows multisampling only with the discard swap effect, so the two change
        // together. Both reach the device at the next Display_ResetDevice; a level such as 3 turns
        // multisampling off.
        D.defaultSwapEffect = 1;
    } else {
        D.multisample = 0;
        D.defaultSwapEffect = 3;
    }
}

// Only stored here; Display_ResetDevice works out the presentation interval from it.
void Display_SetVsync(bool on) { D.vsync = on; }

bool Display_ResetDevice() {
    if (!D.fullscreen && D.savedWindowedWidth > 0) {
        // On the way back to a window the saved size becomes the pending one, unless a newer size
        // is already waiting. The saved size is used up either way.
        if (D.pendingClientWidth < 0) {
            D.pendingClientWidth = D.savedWindowedWidth;
            D.pendingClientHeight = D.savedWindowedHeight;
        }
        D.savedWindowedWidth = D.savedWindowedHeight = 0;
    }
    RenderTarget_PopAll();
    if (!D.device) return false;
    GfxDisplayMode mode;
    if (D.device->GetDisplayMode(&mode) != GFX_OK) return false;
    // The levels are powers of two and serve as their own mask bits: level 4 needs bit value 4. A
    // mask of 0 drops every level.
    if (D.multisample && !(D.multisampleMask & static_cast<uint32_t>(D.multisample))) {
        D.multisample = 0;
        D.defaultSwapEffect = 3;
    }
    GfxPresentParams& p = D.present;
    p.presentationInterval = D.alternateSync || D.vsync ? 0u : 0x80000000u;
    int w = D.pendingClientWidth >= 0 ? D.pendingClientWidth : D.backBufferWidth;
    int h = D.pendingClientWidth >= 0 ? D.pendingClientHeight : D.backBufferHeight;
    if (!D.fullscreen) {
        p.windowed = true;
        // With no new size waiting, the remembered windowed size wins over the back buffer's,
        // which may still be the fullscreen one.
        if (D.pendingClientWidth < 0 && D.windowedWidth > 0) {
            w = D.windowedWidth;
            h = D.windowedHeight;
            D.clientWidth = w;
            D.clientHeight = h;
        }
    } else {
        p.windowed = false;
        // Fullscreen follows the desktop, or the current display mode when the desktop size is
        // unknown; a pending size is only remembered further down.
        w = D.adapter.desktopWidth > 0 ? D.adapter.desktopWidth : mode.width;
        h = D.adapter.desktopHeight > 0 ? D.adapter.desktopHeight : mode.height;
        D.backBufferWidth = w;
        D.backBufferHeight = h;
    }
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    if (p.swapEffect != 5) {
        p.backBufferCount = D.alternateSync ? 2 : 1;
        p.swapEffect = D.alternateSync ? 5 : D.defaultSwapEffect;
    }
    p.multiSample = D.multisample;
    GfxResult r = D.device->Reset(&p);
    if (r != GFX_OK) {
        Graphics_DebugOutput("Reset() Failed: %X\n", static_cast<unsigned>(r));
        // The retries give up one feature at a time: first the alternate sync, then multisampling
        // and the usual swap effect.
        if (D.alternateSync) {
            D.alternateSync = false;
            p.presentationInterval = D.vsync ? 0u : 0x80000000u;
            p.swapEffect = D.defaultSwapEffect;
            p.backBufferCount = 1;
            r = D.device->Reset(&p);
        }
        if (r != GFX_OK) {
            D.defaultSwapEffect = 1;
            p.swapEffect = 1;
            D.multisample = 0;
            p.multiSample = 0;
            Graphics_DebugOutput("Change SWAP+Multisample type effect, try Reset() again\n");
            r = D.device->Reset(&p);
            // The pending size has not been cleared at this point, so a later reset tries it
            // again.
            if (r != GFX_OK) return false;
        }
    }
    bool pending = D.pendingClientWidth >= 0;
    if (pending && !D.fullscreen) {
        D.backBufferWidth = D.pendingClientWidth;
        D.backBufferHeight = D.pendingClientHeight;
    }
    // In fullscreen the back buffer still has the desktop size here, so the screen takes that and
    // not the pending size.
    if (pending) Display_SetScreenSize(D.backBufferWidth, D.backBufferHeight);
    if (!D.fullscreen) {
        if (pending) {
            D.windowedWidth = D.pendingClientWidth;
            D.windowedHeight = D.pendingClientHeight;
        }
        // With 1280x720 pending in a window, the windowed, client and back buffer sizes all end up
        // as 1280x720.
        if (D.windowedWidth > 0) {
            D.clientWidth = D.backBufferWidth = D.windowedWidth;
            D.clientHeight = D.backBufferHeight = D.windowedHeight;
        }
        // windowPlaced holds off the centring for one reset only, as it is cleared below.
        if (!D.windowPlaced) {
            GraphicsWindow_Centre(D.window);
            Display_SetScreenSize(D.backBufferWidth, D.backBufferHeight);
        }
    } else if (pending) {
        // Kept for the return to a window: 1280x720 pending on a 1920x1080 fullscreen desktop
        // changes nothing visible now.
        D.windowedWidth = D.pendingClientWidth;
        D.windowedHeight = D.pendingClientHeight;
    }
    D.windowPlaced = false;
    int depth = D.sceneDepth;
    D.sceneDepth = 1;  // the clear below works on an open scene
    Graphics_Clear(0, 1.0f, 0, 7);
    D.sceneDepth = depth;
    D.pendingClientWidth = D.pendingClientHeight = -1;
    Graphics_RestoreDeviceState();
    return true;
}

bool g_GameDataVersion2 = false;

bool Display_RecoverDevice() {
    // Direct3D 9 cannot reset a device while default-pool resources such as render targets exist.
    // Managed resources survive the reset.
    Service_Do(g_DisplayServices.surfacesFreeAll);
    if (!Display_ResetDevice()) return false;
    int depth = D.sceneDepth;
    D.sceneDepth = 1;
    Graphics_Clear(0, 1.0f, 0, 7);
    D.sceneDepth = depth;
    // Display_ResetDevice has already restored the device state once; what follows it depends on
    // the game data's version.
    if (g_GameDataVersion2) RenderStateCache::InvalidateAll();
    else Graphics_RestoreDeviceState();
    return true;
}

void Display_ApplyPendingReset() {
    Window_ShowPending();
    if (!D.fullscreen) return;
    // Cleared before the reset, which reads it to choose windowed parameters.
    D.fullscreen = false;
    bool open = D.sceneDepth == 1;
    // The reset has to happen outside a scene, so an open frame is closed without being presented
    // and opened again afterwards.
    if (open) Graphics_EndFrame(false);
    Display_ResetDevice();
    if (open) Graphics_StartFrame();
}

void Window_ApplyPendingSize() {
    if (D.fullscreen || D.pendingClientWidth < 0 || !D.window) return;
    // Resizes the window but leaves the pending size in place, since Display_ResetDevice still
    // needs it for the back buffer.
    GraphicsWindow_SetClientSize(D.window, D.pendingClientWidth, D.pendingClientHeight);
    Display_SetScreenSize(D.pendingClientWidth, D.pendingClientHeight);
}

void Display_SetScreenSize(int width, int height) {
    int dw, dh, bits, refresh;
    if (GraphicsWindow_GetDesktop(D.window, &dw, &dh, &bits, &refresh)) {
        // Each axis is limited on its own: 2560x1000 on a 1920x1080 desktop becomes 1920x1000. The
        // comparison below uses the limited size.
        if (width > dw) width = dw;
        if (height > dh) height = dh;
    }
    if (width == D.screenWidth && height == D.screenHeight) return;
    D.screenWidth = width;
    D.screenHeight = height;
    if (D.device) {
        // Vertices batched so far were meant for the old viewport.
        Batch_Flush();
        Graphics_SetViewportRect(0, 0, width, height);
    }
    Graphics_SetView2D(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

void Display_GetScreenSize(int* width, int* height) {
    *width = D.screenWidth;
    *height = D.screenHeight;
}

bool Graphics_ShadersSupported() {
    // Direct3D 9 keeps the shader kind in the upper half of the version word, so only the lower
    // half is compared: 0xFFFE0300 gives 0x300 and passes.
    return (D.caps.vertexShaderVersion & 0xFFFF) >= 0x200 && (D.caps.pixelShaderVersion & 0xFFFF) >= 0x200;
}

void Graphics_PostLoadHook() {}

void Graphics_Shutdown() {
    // Textures, surfaces, buffers and models all let go of their device resources before the
    // device itself is released.
    if (D.whiteTexture >= 0) Service_Do(g_DisplayServices.textureFree, D.whiteTexture);
    D.whiteTexture = -1;
    D.whiteDevice = nullptr;
    Service_Do(g_DisplayServices.surfacesFreeAll);
    Service_Do(g_DisplayServices.vertexBuffersReleaseNative);
    DeviceVertexBuffer_FreeAll();
    Service_Do(g_DisplayServices.modelsReleaseBuffers);
    if (D.device) {
        RenderTarget_PopAll();
        D.device->Release();
        D.device = nullptr;
    }
    // Graphics_BeginScene returns at once unless this is 0, so a scene left open must not carry
    // over to the next start.
    D.sceneDepth = 0;
    D.savedWindowedWidth = D.savedWindowedHeight = 0;
    MemFree(D.adapter.modes);
    // Display_EnumerateAdapters frees this pointer at the next start; left set, it would be freed
    // twice.
    D.adapter.modes = nullptr;
    D.adapter.modeCount = 0;
    // The window goes with the device: a later start must not take the
    // size of a window that is gone for its own.
    D.window = nullptr;
    D.clientWidth = D.clientHeight = 0;
}
