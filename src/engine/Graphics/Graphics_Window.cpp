/*
 * Keeps the game window's requested state and converts points between window and room through a
 * table of view mappings. Size and full-screen requests are not carried out at once: they set a
 * countdown that Window_RunPendingDisplayChange works down, one step per call, until the device is
 * reset. The mapping half reads g_WindowFrame and g_views, so both must describe the frame being
 * shown before a point is converted. Window_WindowToRoom and Window_FindViewAt build on
 * Window_WindowToView, which undoes the application surface's placement first and then the view's
 * own scale and rotation.
 */
#include "Graphics/Graphics_Window.h"

#include <cmath>
#include <cstring>

#include "Code/Console.h"
#include "Code/ScriptValue.h"
#include "Core/ErrorSink.h"
#include "Core/WindowState.h"
#include "Graphics_API/Graphics_Display.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "platform/Window.h"

WindowFrameInfo g_WindowFrame;

namespace {

// The mode asked for. The mode in effect is g_Display.fullscreen, and the two may differ until
// Window_RunPendingDisplayChange brings them together.
bool g_fullscreen = false;
// Client size saved by Window_SetFullscreen when it turns full screen on; 0 until then.
int g_windowedW = 0, g_windowedH = 0;
int g_baseW = 640, g_baseH = 480;
int g_requestedW = 0, g_requestedH = 0;
bool g_rectSetByGame = false;
int g_minW = -1, g_maxW = -1, g_minH = -1, g_maxH = -1;
int g_cursorConstant = 0;
uint32_t g_colour = 0xFF000000u;
char* g_caption = nullptr;

ViewMapping g_views[WINDOW_VIEW_MAPPINGS];
// Number of entries in g_views with inUse set. Whatever changes inUse must keep it in step, as the
// set, clear and reset functions do.
int g_viewCount = 0;

// The running room's size and views.
bool RunningRoomInfo(WindowRoomInfo* info) {
    const CRoomClass* room = RunningRoom;
    // Without a running room *info stays unwritten, so callers must test the result before reading
    // it.
    if (!room) return false;
    info->width = room->width;
    info->height = room->height;
    for (int i = 0; i < 8; ++i) {
        info->viewVisible[i] = room->views[i].visible;
        info->viewSurface[i] = room->views[i].surface_id;
    }
    return true;
}

WindowCameraQuery g_cameraQuery = nullptr;
WindowRoomQuery g_roomQuery = RunningRoomInfo;

constexpr float kWindowPi = 3.1415927f;

// The system cursor of each cursor constant 0 .. -22.
constexpr int kCursorOf[23] = {
    PLATFORM_CURSOR_ARROW,       PLATFORM_CURSOR_NONE,     PLATFORM_CURSOR_ARROW,
    PLATFORM_CURSOR_CROSS,       PLATFORM_CURSOR_IBEAM,    PLATFORM_CURSOR_NONE,
    PLATFORM_CURSOR_SIZENESW,    PLATFORM_CURSOR_SIZENS,   PLATFORM_CURSOR_SIZENWSE,
    PLATFORM_CURSOR_SIZEWE,      PLATFORM_CURSOR_UPARROW,  PLATFORM_CURSOR_WAIT,
    PLATFORM_CURSOR_HAND,        PLATFORM_CURSOR_NO,       PLATFORM_CURSOR_NO,
    PLATFORM_CURSOR_NO,          PLATFORM_CURSOR_NO,       PLATFORM_CURSOR_NO,
    PLATFORM_CURSOR_NO,          PLATFORM_CURSOR_APPSTARTING, PLATFORM_CURSOR_HELP,
    PLATFORM_CURSOR_HAND,        PLATFORM_CURSOR_SIZEALL,
};

// NaN and what no int holds as the engine truncates reals.
int Nearest(float v) { return Real_TruncateInt32(std::nearbyint(v)); }

// If either recorded side is not positive, both are replaced, so a width and a height from
// different sources are never mixed.
void FrameSize(int* w, int* h) {
    *w = g_WindowFrame.frameWidth;
    *h = g_WindowFrame.frameHeight;
    if (*w <= 0 || *h <= 0) {
        *w = Window_GetClientWidth();
        *h = Window_GetClientHeight();
    }
}

void SurfaceSize(int* w, int* h) {
    *w = g_WindowFrame.surfaceWidth;
    *h = g_WindowFrame.surfaceHeight;
    if (*w <= 0 || *h <= 0) FrameSize(w, h);
}

// A window point in the application surface's pixels, scaled to the view ports.
void ToPortSpace(int x, int y, float* px, float* py) {
    int x1, y1, x2, y2, fW, fH, aw, ah;
    Window_GetApplicationRect(&x1, &y1, &x2, &y2);
    FrameSize(&fW, &fH);
    SurfaceSize(&aw, &ah);
    // The application rectangle is centred, so the bar before it is as wide as the one after, and
    // the frame less twice x1 is its drawn width. With a 1000 x 600 frame, a 640 x 480 surface and
    // the aspect kept, x1 is 100 and dw 800; window x 500 then gives 640 / 800 * 400 = 320 at a
    // view scale of 1.
    float dw = static_cast<float>(fW - 2 * x1), dh = static_cast<float>(fH - 2 * y1);
    *px = dw != 0 ? static_cast<float>(aw) / dw / g_WindowFrame.viewScaleX * static_cast<float>(x - x1) : 0;
    *py = dh != 0 ? static_cast<float>(ah) / dh / g_WindowFrame.viewScaleY * static_cast<float>(y - y1) : 0;
}

bool Eligible(int i, const WindowRoomInfo& room) {
    // The room describes eight views, so higher table entries are refused before its arrays are
    // indexed. A view with a surface id other than -1 is left out too.
    return i >= 0 && i < 8 && g_views[i].inUse && room.viewVisible[i] && room.viewSurface[i] == -1;
}

bool CurrentRoom(WindowRoomInfo* room) { return g_roomQuery && g_roomQuery(room); }

// Whether the window point lies in view i (already mapped to rx, ry).
bool Contains(int i, int x, int y, int rx, int ry) {
    // Layer mode tests the point against the port in surface pixels; otherwise the mapped room
    // point is tested against the view's rectangle. Both tests include the left and top edges and
    // exclude the right and bottom ones, so views that lie side by side do not both claim the
    // shared edge.
    const ViewMapping& v = g_views[i];
    if (g_WindowFrame.layerMode) {
        float cx, cy;
        ToPortSpace(x, y, &cx, &cy);
        int ix = static_cast<int>(cx), iy = static_cast<int>(cy);
        return v.portX <= ix && ix < v.portX + v.portW && v.portY <= iy && iy < v.portY + v.portH;
    }
    return v.viewX <= rx && rx < v.viewX + v.viewW && v.viewY <= ry && ry < v.viewY + v.viewH;
}

}  // namespace

// ---- window ----

void Window_SetFullscreen(bool on) {
    // A repeated request must end here: a second "on" would otherwise replace the saved windowed
    // size with the full-screen one.
    if (on == g_fullscreen) return;
    if (on) {
        g_windowedW = Window_GetClientWidth();
        g_windowedH = Window_GetClientHeight();
    }
    g_fullscreen = on;
    Window_RequestDeviceReset();
}

// A countdown of 1 makes the next Window_RunPendingDisplayChange go straight to its reset branch,
// cutting short any longer countdown under way.
void Window_RequestDeviceReset() { g_WindowResetCountdown = g_Display.resetCountdown = 1; }

bool Window_GetFullscreen() { return g_fullscreen; }

void Window_SetPosition(int x, int y) { PlatformWindow_SetPosition(x, y); }

int Window_GetX() {
    int x, y;
    PlatformWindow_GetPosition(&x, &y);
    return x;
}

int Window_GetY() {
    int x, y;
    PlatformWindow_GetPosition(&x, &y);
    return y;
}

int Window_GetClientWidth() {
    int w, h;
    // A failed query counts as width 0. The height query fails silently, so reading both sides
    // logs one message.
    if (!PlatformWindow_GetClientSize(&w, &h)) {
        g_DebugConsole.Output("GetClientRect failed (%d)\n", 1400);  // no window
        return 0;
    }
    return w;
}

int Window_GetClientHeight() {
    int w, h;
    return PlatformWindow_GetClientSize(&w, &h) ? h : 0;
}

void Window_SetClientSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    // Stored even in full screen, where nothing else happens here: Window_ApplyDisplayChange uses
    // this size when the window comes back.
    g_requestedW = w;
    g_requestedH = h;
    if ((w != Window_GetClientWidth() || h != Window_GetClientHeight()) && !g_fullscreen) {
        // Another request while the countdown runs, say at 4, puts it back to 10, so a quick
        // series of sizes ends in one reset. A value of 1 is left alone because the reset is
        // already due on the next call, and one above 10 is not shortened.
        if (g_WindowResetCountdown != 1 && g_WindowResetCountdown <= 10) g_WindowResetCountdown = 10;
        // The display takes this size at the reset the countdown ends in.
        g_Display.pendingClientWidth = w;
        g_Display.pendingClientHeight = h;
    }
}

void Window_SetRectangle(int x, int y, int w, int h) {
    // The position takes effect at once, while the size waits for the countdown.
    Window_SetPosition(x, y);
    Window_SetClientSize(w, h);
    g_rectSetByGame = true;
}

bool Window_RectangleSetByGame() { return g_rectSetByGame; }
int Window_GetRequestedWidth() { return g_requestedW; }
int Window_GetRequestedHeight() { return g_requestedH; }
int Window_GetWindowedWidth() { return g_windowedW; }
int Window_GetWindowedHeight() { return g_windowedH; }

void Window_SetBaseSize(int w, int h) {
    g_baseW = w;
    g_baseH = h;
}

int Window_GetBaseWidth() { return g_baseW; }
int Window_GetBaseHeight() { return g_baseH; }

void Window_SetMinWidth(int v) { g_minW = v; Window_ApplyLimits(); }
void Window_SetMaxWidth(int v) { g_maxW = v; Window_ApplyLimits(); }
void Window_SetMinHeight(int v) { g_minH = v; Window_ApplyLimits(); }
void Window_SetMaxHeight(int v) { g_maxH = v; Window_ApplyLimits(); }

// The four limits are handed over together, so changing one repeats the other three. A limit that
// was never set is passed as -1.
void Window_ApplyLimits() { PlatformWindow_SetSizeLimits(g_minW, g_minH, g_maxW, g_maxH); }

void Window_SetCursor(int constant) {
    // Recorded before the range check, so Window_GetCursor returns even a constant outside 0 to
    // -22, for which the shown cursor stays as it was.
    g_cursorConstant = constant;
    if (constant < -22 || constant > 0) return;
    // The constants run downwards from 0, so the negated value is the index: -4 picks entry 4, the
    // I-beam.
    int cursor = kCursorOf[-constant];
    // The window's cursor shows only while the game's options show one.
    if (g_Options.cursorShown) PlatformCursor_Set(cursor);
    else PlatformCursor_Set(PLATFORM_CURSOR_NONE);
}

int Window_GetCursor() { return g_cursorConstant; }

// The top byte is forced to 255 in storage and masked off on reading: 0x112233 is kept as
// 0xFF112233 and returned as 0x112233.
void Window_SetColour(uint32_t colour) { g_colour = colour | 0xFF000000u; }
uint32_t Window_GetColour() { return g_colour & 0xFFFFFFu; }

void Window_ApplyCaption(const char* utf8) {
    size_t n = utf8 ? std::strlen(utf8) : 0;
    // The copy is complete before the old caption is freed, so the argument may be the pointer
    // Window_GetCaption returned. After the call that older pointer is no longer valid. Null is
    // stored as an empty caption.
    char* copy = static_cast<char*>(MemAlloc(n + 1));
    if (n) std::memcpy(copy, utf8, n);
    copy[n] = 0;
    MemFree(g_caption);
    g_caption = copy;
    Window_ShowCaption();
}

void Window_ShowCaption() { PlatformWindow_SetTitle(Window_GetCaption()); }

const char* Window_GetCaption() { return g_caption ? g_caption : ""; }

void Window_SetMousePosition(int x, int y) {
    // The pointer is moved only while the window has the focus. The point is relative to the
    // window's position and is turned into a screen position below.
    if (!PlatformWindow_HasFocus()) return;
    PlatformCursor_SetScreenPosition(Window_GetX() + x, Window_GetY() + y);
}

bool Window_IsVisible() { return PlatformWindow_IsVisible(); }

int Window_GetVisibleRects(int x1, int y1, int x2, int y2, double** records) {
    constexpr int kMaxMonitors = 16;
    int areas[kMaxMonitors][4];
    int n = PlatformDisplay_GetWorkAreas(areas, kMaxMonitors);
    // The array holds 16 areas, so a larger count must be cut before the loop reads it.
    if (n > kMaxMonitors) n = kMaxMonitors;
    *records = nullptr;
    if (n <= 0) return 0;
    double* out = static_cast<double*>(MemAlloc(sizeof(double) * 8 * n));
    for (int i = 0; i < n; ++i) {
        const int* a = areas[i];
        double* r = out + 8 * i;
        // Rectangles that merely touch do not overlap. For 100,100 to 2100,500 on a work area of
        // 0,0 to 1920,1040, the part inside is 100,100 to 1920,500.
        if (x2 > a[0] && x1 < a[2] && y2 > a[1] && y1 < a[3]) {
            r[0] = x1 > a[0] ? x1 : a[0];
            r[1] = y1 > a[1] ? y1 : a[1];
            r[2] = x2 < a[2] ? x2 : a[2];
            r[3] = y2 < a[3] ? y2 : a[3];
        }
        for (int k = 0; k < 4; ++k) r[4 + k] = a[k];
    }
    *records = out;
    return n;
}

void Window_ApplyDisplayChange() {
    PlatformWindow_SetFullscreen(g_fullscreen);
    if (!g_fullscreen) {
        // A size the game asked for wins over the one saved on entering full screen, which is the
        // fallback.
        int w = g_requestedW > 0 ? g_requestedW : g_windowedW;
        int h = g_requestedH > 0 ? g_requestedH : g_windowedH;
        PlatformWindow_SetClientSize(w, h);
    }
}

void Window_ApplyPendingSizeForward() {
    // A size the user gave the window counts when the game asked for none.
    if (g_Display.pendingClientWidth < 0 && g_WindowPendingWidth > 0 && g_WindowPendingHeight > 0) {
        g_Display.pendingClientWidth = g_WindowPendingWidth;
        g_Display.pendingClientHeight = g_WindowPendingHeight;
    }
    Window_ApplyPendingSize();
}

void Window_RunPendingDisplayChange() {
    // After Window_SetClientSize sets 10, nine calls apply the pending size and count down to 1,
    // and the tenth resets the device.
    if (g_WindowResetCountdown > 1) {
        Window_ApplyPendingSizeForward();
        --g_WindowResetCountdown;
    } else if (g_WindowResetCountdown == 1) {
        // Cleared before the steps below, so a countdown that one of them starts is kept for the
        // following calls.
        g_WindowResetCountdown = 0;
        if (g_Display.fullscreen != g_fullscreen) {
            Window_ApplyDisplayChange();
            g_Display.fullscreen = g_fullscreen;
            // Back in a window with no size pending, the saved windowed size becomes the pending
            // one before the device is recovered.
            if (!g_fullscreen && g_windowedW > 0 && g_Display.pendingClientWidth < 0) {
                g_Display.pendingClientWidth = g_windowedW;
                g_Display.pendingClientHeight = g_windowedH;
            }
        }
        // The user's size has had its turn by now; left in place, it would be picked up again by
        // the next countdown.
        g_WindowPendingWidth = g_WindowPendingHeight = 0;
        Display_RecoverDevice();
    }
    // The display holds its own copy of the countdown, which is brought level at the end of each
    // call.
    g_Display.resetCountdown = g_WindowResetCountdown;
}

// ---- mapping ----

void Window_SetCameraQuery(WindowCameraQuery query) { g_cameraQuery = query; }
void Window_SetRoomQuery(WindowRoomQuery query) { g_roomQuery = query ? query : RunningRoomInfo; }

void Window_UpdateViewsFromRoom() {
    const CRoomClass* room = RunningRoom;
    for (int i = 0; i < 8; ++i) {
        // Cleared first, so a view that is hidden, or has no room, drops out of the table and the
        // count. Entries from 8 up are not touched.
        Window_ClearViewMapping(i);
        if (!room || !room->views_enabled || !room->views[i].visible) continue;
        const RoomView& v = room->views[i];
        Window_SetViewMapping(i, static_cast<float>(v.xport), static_cast<float>(v.yport),
                              static_cast<float>(v.wport), static_cast<float>(v.hport), v.xview, v.yview,
                              v.wview, v.hview, v.angle, v.surface_id, v.camera);
    }
}

void Window_GetApplicationRect(int* x1, int* y1, int* x2, int* y2) {
    int W, H;
    FrameSize(&W, &H);
    *x1 = *y1 = 0;
    *x2 = W;
    *y2 = H;
    // Without the aspect option, or when the frame did not use the surface, the rectangle stays
    // the whole frame.
    if (!g_WindowFrame.keepAspect || !g_WindowFrame.surfaceInUse) return;
    int aw, ah;
    SurfaceSize(&aw, &ah);
    if (aw <= 0 || ah <= 0) return;
    float r = static_cast<float>(aw) / static_cast<float>(ah);
    // A frame taller than the surface's shape gets bars above and below, otherwise left and right.
    // An 800 x 800 frame with a 640 x 480 surface gives dh = 600, so y1 is 100 and y2 is 700.
    if (static_cast<float>(H) > static_cast<float>(W) / r) {
        float dh = static_cast<float>(ah) / static_cast<float>(aw) * static_cast<float>(W);
        *y1 = static_cast<int>((static_cast<float>(H) - dh) * 0.5f);
        *y2 = static_cast<int>(static_cast<float>(*y1) + dh);
    } else {
        float dw = static_cast<float>(H) * r;
        *x1 = static_cast<int>((static_cast<float>(W) - dw) * 0.5f);
        *x2 = static_cast<int>(static_cast<float>(*x1) + dw);
    }
}

void Window_ResetViewMappings() {
    std::memset(g_views, 0, sizeof g_views);
    g_viewCount = 0;
    g_WindowFrame.surfaceInUse = true;
}

void Window_SetViewMapping(int index, float portX, float portY, float portW, float portH, float viewX,
                           float viewY, float viewW, float viewH, float angle, int surfaceId, int cameraId) {
    if (index < 0 || index >= WINDOW_VIEW_MAPPINGS) return;
    ViewMapping& v = g_views[index];
    // Overwriting an entry already in use must not count it twice.
    if (!v.inUse) ++g_viewCount;
    v = ViewMapping{1, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surfaceId, cameraId};
}

void Window_ClearViewMapping(int index) {
    if (index < 0 || index >= WINDOW_VIEW_MAPPINGS) return;
    if (g_views[index].inUse) --g_viewCount;
    // Only the flag is cleared and the old numbers stay, so a reader of Window_GetViewMapping must
    // test inUse first.
    g_views[index].inUse = 0;
}

const ViewMapping* Window_GetViewMapping(int index) {
    // Points into the live table: later set, clear and reset calls change what the caller sees.
    return index >= 0 && index < WINDOW_VIEW_MAPPINGS ? &g_views[index] : nullptr;
}

int Window_ViewMappingCount() { return g_viewCount; }

void Window_WindowToView(int index, int x, int y, int* roomX, int* roomY) {
    // On an early return the outputs are left as they were, so callers set them beforehand. The
    // zero port check keeps the divisions below valid.
    if (index < 0 || index >= WINDOW_VIEW_MAPPINGS) return;
    const ViewMapping& v = g_views[index];
    if (!v.inUse || v.portW == 0 || v.portH == 0) return;
    float sx, sy;
    ToPortSpace(x, y, &sx, &sy);
    // Both values are cut to whole pixels before subtracting, so the offset in the port is a whole
    // number.
    float px = static_cast<float>(static_cast<int>(sx) - static_cast<int>(v.portX));
    float py = static_cast<float>(static_cast<int>(sy) - static_cast<int>(v.portY));
    if (g_WindowFrame.layerMode) {
        float vp[16], m[16];
        if (!g_cameraQuery || !g_cameraQuery(v.cameraId, vp, m)) return;
        // Turns the port offset into the range -1 to 1: offset 320 in a port 640 wide gives 0. The
        // inverse camera matrix then takes that to the room.
        float nx = px / v.portW * 2 - 1, ny = py / v.portH * 2 - 1;
        *roomX = static_cast<int>(m[4] * ny + m[0] * nx + m[12]);
        *roomY = static_cast<int>(m[5] * ny + m[1] * nx + m[13]);
        return;
    }
    // Scales port pixels to room units: offset 100 in a port 640 wide that shows 320 units becomes
    // 50.
    float ex = px * v.viewW / v.portW, ey = py * v.viewH / v.portH;
    if (std::fabs(v.angle) < 0.0001f) {
        *roomX = Nearest(v.viewX + ex);
        *roomY = Nearest(v.viewY + ey);
        return;
    }
    // A rotated view turns about its centre, so the offset is measured from there. At 90 degrees s
    // is -1, and an offset of (10, 0) ends up 10 below the centre.
    float dx = ex - v.viewW / 2, dy = ey - v.viewH / 2;
    float t = -v.angle * kWindowPi / 180.0f;
    float c = std::cos(t), s = std::sin(t);
    *roomX = Nearest(v.viewX + v.viewW / 2 + c * dx + s * dy);
    *roomY = Nearest(v.viewY + v.viewH / 2 - s * dx + c * dy);
}

void Window_ViewToWindow(int index, float x, float y, int* outX, int* outY) {
    *outX = Nearest(x);
    *outY = Nearest(y);
    if (index < 0 || index >= WINDOW_VIEW_MAPPINGS) return;
    const ViewMapping& v = g_views[index];
    // When the mapping cannot be used, the caller gets the rounded input back, already stored
    // above.
    if (!v.inUse || v.viewW == 0 || v.viewH == 0) return;
    if (g_WindowFrame.layerMode) {
        float V[16], inv[16];
        if (!g_cameraQuery || !g_cameraQuery(v.cameraId, V, inv)) return;
        // The projected point is divided by w, and the range -1 to 1 is then spread over the port
        // by * 0.5 + 0.5.
        float w = V[3] * x + V[7] * y + V[15];
        *outX = static_cast<int>(((V[0] * x + V[4] * y + V[12]) / w * 0.5f + 0.5f) * v.portW + v.portX);
        *outY = static_cast<int>(((V[1] * x + V[5] * y + V[13]) / w * 0.5f + 0.5f) * v.portH + v.portY);
        return;
    }
    // The scaling of Window_WindowToView reversed: with a view 320 wide starting at 100 and a port
    // 640 wide at 0, room x 150 gives 100.
    float cx = (x - v.viewX) * v.portW / v.viewW, cy = (y - v.viewY) * v.portH / v.viewH;
    if (std::fabs(v.angle) < 0.01f) {
        *outX = Nearest(v.portX + cx);
        *outY = Nearest(v.portY + cy);
        return;
    }
    // The angle has the opposite sign to the one in Window_WindowToView, so this turn undoes that
    // one.
    float t = v.angle * kWindowPi / 180.0f;
    float c = std::cos(t), s = std::sin(t);
    float dx = cx - v.portW / 2, dy = cy - v.portH / 2;
    *outX = Nearest(v.portX + v.portW / 2 + c * dx + s * dy);
    *outY = Nearest(v.portY + v.portH / 2 - s * dx + c * dy);
}

int Window_FindViewAt(int x, int y) {
    WindowRoomInfo room;
    if (!CurrentRoom(&room)) return -1;
    // Runs from the highest index down, so where views overlap the one with the higher index is
    // found.
    for (int i = WINDOW_VIEW_MAPPINGS - 1; i >= 0; --i) {
        if (!Eligible(i, room)) continue;
        int rx = 0, ry = 0;
        Window_WindowToView(i, x, y, &rx, &ry);
        if (Contains(i, x, y, rx, ry)) return i;
    }
    return -1;
}

void Window_WindowToRoom(int x, int y, int* roomX, int* roomY) {
    WindowRoomInfo room;
    bool hasRoom = CurrentRoom(&room);
    if (hasRoom) {
        int last = -1, rx = 0, ry = 0;
        // If no view contains the point, the loop runs out and rx, ry hold the mapping through the
        // lowest eligible view. A point outside the views thus still gets a room position,
        // extended from that view.
        for (int i = WINDOW_VIEW_MAPPINGS - 1; i >= 0; --i) {
            if (!Eligible(i, room)) continue;
            last = i;
            Window_WindowToView(i, x, y, &rx, &ry);
            if (Contains(i, x, y, rx, ry)) break;
        }
        if (last >= 0) {
            *roomX = rx;
            *roomY = ry;
            return;
        }
    }
    int x1, y1, x2, y2, fW, fH;
    Window_GetApplicationRect(&x1, &y1, &x2, &y2);
    FrameSize(&fW, &fH);
    float sx = 1, sy = 1;
    if (hasRoom) {
        // With no eligible view, the drawn area is stretched over the whole room: a room 1280 wide
        // in an area 640 wide doubles x. Without a room the scale stays 1 and only the rectangle's
        // corner is subtracted.
        sx = fW - 2 * x1 != 0 ? static_cast<float>(room.width) / static_cast<float>(fW - 2 * x1) : 1;
        sy = fH - 2 * y1 != 0 ? static_cast<float>(room.height) / static_cast<float>(fH - 2 * y1) : 1;
    }
    *roomX = static_cast<int>(static_cast<float>(x - x1) * sx);
    *roomY = static_cast<int>(static_cast<float>(y - y1) * sy);
}

bool Window_HasRoom() {
    WindowRoomInfo room;
    return CurrentRoom(&room);
}

namespace {
// Message boxes take the window's caption from the start of the program.
const ServiceInstaller s_graphicsWindowServices([] {
    // Installs the function and not a caption, so a box shown later gets the caption of that
    // moment.
    g_ErrorSinkServices.windowCaption = Window_GetCaption;
});
}  // namespace
