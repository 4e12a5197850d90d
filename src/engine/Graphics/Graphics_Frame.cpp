/*
 * Draws one game frame and owns the view, application surface, GUI and default camera set-up
 * around it. Graphics_InstallFrameHooks hands these functions to the run loop, which then calls
 * them through hooks. A frame first settles the application surface, then runs Pre-Draw on the
 * back buffer, the views on the application surface when it is in use, Post-Draw, the stretched
 * copy to the back buffer, the GUI events and the cursor. The steps share g_AppSurface, g_GUI, the
 * view scales and the area rectangle in g_Transforms, so their order matters. g_GameDataVersion2
 * chooses between camera objects and plain 2D view rectangles throughout.
 */
#include "Graphics/Graphics_Frame.h"

#include <cmath>
#include <cstring>

#include "Core/GameData.h"
#include "Graphics/Colour.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Camera.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "IO/IO_Main.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Option/Option_Main.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Run/SaveGame.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Variable/RunState.h"

ApplicationSurfaceState g_AppSurface;
GUISettings g_GUI;
// Factors from room port units to pixels of the drawing area. Views_Update sets them, and
// Graphics_DrawFrame holds them at 1 during Pre-Draw and Post-Draw, which work in back buffer
// pixels.
float g_ViewScaleX = 1, g_ViewScaleY = 1;
// Device texture of the surface a view is being drawn into, null whenever the current view goes to
// the ordinary target.
DeviceTexture* g_ViewTargetTexture = nullptr;
// Animation frame of the cursor sprite. It does not advance on frames skipped for want of a device
// or a running room.
int32_t g_CursorFrame = 0;

namespace {

// A reference, not a copy: when ApplicationSurface_Reset assigns a fresh state to g_AppSurface,
// this name sees it too.
ApplicationSurfaceState& A = g_AppSurface;

int BackWidth() { return g_Display.backBufferWidth; }
int BackHeight() { return g_Display.backBufferHeight; }

bool AppSurfaceExists() { return g_ApplicationSurface >= 0 && Surface_Exists(g_ApplicationSurface); }

// Draw_Clear reads alpha from bits 24-31, so the window colour is forced opaque here.
uint32_t WindowClearColour() { return Window_GetColour() | 0xFF000000u; }

// The current view rectangle.
void ViewRect(int* r) {
    const TransformState& t = g_Transforms;
    r[0] = t.areaLeft;
    r[1] = t.areaTop;
    r[2] = t.areaRight;
    r[3] = t.areaBottom;
}

// A 2D view: through the default camera in the version-2 data mode.
void SetView(float x, float y, float w, float h, float angle) {
    if (g_GameDataVersion2) Graphics_SetDefaultCameraRect(x, y, w, h, angle);
    else Graphics_SetView2D(x, y, w, h, angle);
}

// Brings the application surface in line with what was requested since the last frame. It must run
// before the frame's first viewport or view is set, as A.width and A.height are the size of the
// drawing area for everything after it.
void UpkeepApplicationSurface() {
    if (A.enabled) {
        // inUse still holds the previous frame's value here, so this is true only on the first
        // frame after enabling. The size put aside by ApplicationSurface_Enable comes back, and a
        // size of 0 falls through to the defaults below.
        if (!A.inUse) {
            A.width = A.savedWidth;
            A.height = A.savedHeight;
        }
        if (A.width <= 0 || A.height <= 0) {
            // The game's window size from its header, else the back buffer's.
            const GameDataHeader& header = GameData_Header();
            bool given = header.windowWidth > 0 && header.windowHeight > 0;
            A.width = given ? static_cast<int>(header.windowWidth) : BackWidth();
            A.height = given ? static_cast<int>(header.windowHeight) : BackHeight();
        }
        // Covers both the first frame and a surface that has since gone. The new id is stored only
        // on success; after a failure the handle stays at "no surface" and creation is tried again
        // next frame.
        if (!AppSurfaceExists()) {
            g_ApplicationSurface = Surface_NoApplicationSurface;
            int id = Surface_Create(A.width, A.height, -1);
            if (id >= 0) {
                g_ApplicationSurface = id;
                g_ApplicationSurfaceWidth = A.width;
                g_ApplicationSurfaceHeight = A.height;
                Window_SetBaseSize(A.width, A.height);
            }
        }
        // Consumed only while the surface is enabled, so a request made while it is disabled
        // waits. The flag is dropped before the attempt: a failed resize keeps the old size and is
        // not retried.
        if (A.resizePending) {
            A.resizePending = false;
            if (AppSurfaceExists() && Surface_Resize(g_ApplicationSurface, A.resizeWidth, A.resizeHeight)) {
                A.width = A.resizeWidth;
                A.height = A.resizeHeight;
            }
        }
    } else {
        // Without the surface the views draw straight to the back buffer, so its size becomes the
        // drawing area. This overwrites A.width and A.height, which is why the surface's own size
        // is kept in savedWidth and savedHeight.
        A.width = BackWidth();
        A.height = BackHeight();
        if (AppSurfaceExists()) Surface_Free(g_ApplicationSurface, true);
        g_ApplicationSurface = Surface_NoApplicationSurface;
    }
}

// Scrolls a view after its followed instance, one axis at a time, limited by the view's border and
// speed and the room's size. The position is floored first, so a target at x = 100.7 is followed
// as 100. A view with no target keeps its position.
void FollowLegacy(CRoomClass* room, RoomView& v) {
    CInstance* inst = Camera_FindTarget(v.object);
    if (!inst) return;
    inst->RefreshBoundingBox();
    float tx = std::floor(inst->x), ty = std::floor(inst->y);
    v.xview = Camera_FollowAxis(v.xview, tx, v.wview, static_cast<float>(v.hborder), static_cast<float>(v.hspeed),
                                static_cast<float>(room->width), true);
    v.yview = Camera_FollowAxis(v.yview, ty, v.hview, static_cast<float>(v.vborder), static_cast<float>(v.vspeed),
                                static_cast<float>(room->height), true);
}

// Publishes this frame's sizes for the window code. Call it after the upkeep and after inUse is
// set, otherwise it passes on last frame's state. A client size of 0 or less is replaced by the
// back buffer's.
void UpdateWindowFrame() {
    WindowFrameInfo& w = g_WindowFrame;
    w.frameWidth = g_Display.clientWidth > 0 ? g_Display.clientWidth : BackWidth();
    w.frameHeight = g_Display.clientHeight > 0 ? g_Display.clientHeight : BackHeight();
    w.surfaceWidth = A.width;
    w.surfaceHeight = A.height;
    w.surfaceInUse = A.inUse;
    w.keepAspect = g_Display.keepAspect;
    w.layerMode = g_GameDataVersion2;
}

void DrawViews(CRoomClass* room) {
    g_ViewTargetTexture = nullptr;
    // With views off, the whole room is drawn as view 0, stretched over the entire drawing area.
    if (!room->views_enabled) {
        ViewCurrent = 0;
        Batch_Flush();
        Graphics_SetViewportRect(0, 0, A.width, A.height);
        SetView(0, 0, static_cast<float>(room->width), static_cast<float>(room->height), 0);
        int r[4];
        ViewRect(r);
        g_SpriteNoCull = false;  // sprites cull against each view
        Room_DrawView(r);
        return;
    }
    // Done once before the loop and not per view, so overlapping ports do not wipe each other.
    if (room->clear_window) Draw_Clear(WindowClearColour());  // the clear-view-area flag
    for (int i = 0; i < 8; ++i) {
        RoomView& v = room->views[i];
        if (!v.visible) continue;
        ViewCurrent = i;
        // A surface id that no longer resolves, or a target that cannot be set, falls back to
        // drawing into the view's port.
        CSurface* surface = v.surface_id != -1 ? Surface_Find(v.surface_id) : nullptr;
        bool onSurface = false;
        if (surface) {
            // Vertices already batched belong to the previous target and must be sent before it
            // changes.
            Batch_Flush();
            if (Surface_SetTarget(0, surface->id)) {
                onSurface = true;
                g_ViewTargetTexture = Texture_GetDevice(surface->texture);
                Graphics_SetViewportRect(0, 0, surface->width, surface->height);
            }
        }
        // Ports are in room units and are scaled to the drawing area, then truncated. At a scale
        // of 2, a port at x = 320 with width 320 covers pixels 640 to 1279.
        if (!onSurface)
            Graphics_SetViewportRect(static_cast<int>(static_cast<float>(v.xport) * g_ViewScaleX),
                                     static_cast<int>(static_cast<float>(v.yport) * g_ViewScaleY),
                                     static_cast<int>(static_cast<float>(v.wport) * g_ViewScaleX),
                                     static_cast<int>(static_cast<float>(v.hport) * g_ViewScaleY));
        CCamera* camera = nullptr;
        if (g_GameDataVersion2) {
            g_CameraManager.SetActiveCamera(v.camera);
            camera = g_CameraManager.GetActiveCamera();
            // Only the view's own camera may run its scripts. If another one came back as active,
            // the pointer is cleared, so the end script below is skipped as well.
            if (camera && camera->id == v.camera) {
                camera->RunBeginScript();
                camera->Apply();
            } else {
                camera = nullptr;
            }
        } else {
            Graphics_SetView2D(v.xview, v.yview, v.wview, v.hview, v.angle);
        }
        int r[4];
        ViewRect(r);
        g_SpriteNoCull = false;
        Room_DrawView(r);
        // The target is popped before the camera's end script runs, so that script draws to the
        // outer target and not to the view's surface.
        if (onSurface) {
            g_ViewTargetTexture = nullptr;
            Surface_ResetTarget();
        }
        if (g_GameDataVersion2) {
            if (camera) camera->RunEndScript();
            g_CameraManager.SetActiveCamera(-1);
        }
    }
    Batch_Flush();
}

void DrawCursor() {
    CSprite* cursor = Sprite_Get(CursorSprite);
    if (!cursor) return;
    float m[16];
    Matrix_Identity(m);
    // Moves the origin from the centre of the projection to the top left corner, so device
    // coordinates can be used as they are. For a 640x480 back buffer, pixel (0, 0) lands at (-320,
    // -240). It relies on the projection left by the GUI pass, and a z of 16000 sits well inside
    // its 1 to 32000 range.
    m[12] = -static_cast<float>(BackWidth()) / 2;
    m[13] = -static_cast<float>(BackHeight()) / 2;
    m[14] = 16000;
    Graphics_SetMatrix(MATRIX_VIEW, m);
    // Window pixels: the view's rectangle has nothing to say about them.
    bool saved = g_SpriteNoCull;
    g_SpriteNoCull = true;
    cursor->DrawExt(g_CursorFrame, static_cast<float>(IO_DeviceX[0]), static_cast<float>(IO_DeviceY[0]), 1, 1, 0,
                    0xFFFFFF, 1);
    g_SpriteNoCull = saved;
}

}  // namespace

// ---- Views -------------------------------------------------------------------------------------

void Views_Update() {
    // Moves the views after their targets, then works out the port scales. The following comes
    // first so that Window_UpdateViewsFromRoom sees this frame's positions. It needs A.width and
    // A.height to be settled already.
    CRoomClass* room = RunningRoom;
    if (!room || !room->views_enabled) {
        Window_UpdateViewsFromRoom();  // clears every mapping
        return;
    }
    for (RoomView& v : room->views) {
        if (!v.visible) continue;
        if (g_GameDataVersion2) {
            CCamera* camera = v.camera != -1 ? g_CameraManager.GetCamera(v.camera) : nullptr;
            if (camera) camera->FollowTarget();
        } else {
            FollowLegacy(room, v);
        }
    }
    Window_UpdateViewsFromRoom();
    // Starts inverted, so with no visible view right stays below left, both guards fail and the
    // scales keep their old values. Example: visible ports spanning 0 to 640 on a drawing area
    // 1280 wide give a horizontal scale of 2.
    float left = 999999, top = 999999, right = -999999, bottom = -999999;
    for (const RoomView& v : room->views) {
        if (!v.visible) continue;
        left = std::fmin(left, static_cast<float>(v.xport));
        top = std::fmin(top, static_cast<float>(v.yport));
        right = std::fmax(right, static_cast<float>(v.xport + v.wport));
        bottom = std::fmax(bottom, static_cast<float>(v.yport + v.hport));
    }
    // The union of the visible ports is stretched over the drawing area.
    if (right > left) g_ViewScaleX = static_cast<float>(A.width) / (right - left);
    if (bottom > top) g_ViewScaleY = static_cast<float>(A.height) / (bottom - top);
    g_WindowFrame.viewScaleX = g_ViewScaleX;
    g_WindowFrame.viewScaleY = g_ViewScaleY;
}

// ---- The frame ---------------------------------------------------------------------------------

void Graphics_DrawFrame() {
    CRoomClass* room = RunningRoom;
    if (!Graphics_Device() || !room) return;
    ++g_CursorFrame;
    // The upkeep compares the new enabled flag with the old inUse, so inUse may only be updated
    // after it.
    UpkeepApplicationSurface();
    A.inUse = A.enabled;
    UpdateWindowFrame();
    bool saved3D = g_GPUSide.mode3D;
    // In this mode Pre-Draw runs in 2D; the 3D flag is put back once its handlers are done.
    if (g_GameDataVersion2) g_GPUSide.mode3D = false;

    Graphics_SetViewportRect(0, 0, BackWidth(), BackHeight());
    SetView(0, 0, static_cast<float>(BackWidth()), static_cast<float>(BackHeight()), 0);
    g_ViewScaleX = g_ViewScaleY = 1;

    // Pre-Draw, with the window clear just before its first handler; the
    // clear is owed to the back buffer when no handler ran.
    int r[4];
    ViewRect(r);
    // The window clear belongs to the back buffer and is wanted only when the views go to a
    // separate surface.
    bool clearWindow = room->clear_display && A.inUse;
    bool cleared = Room_PerformPreDrawEvent(r, EVENT_DRAW, DRAW_PRE, clearWindow);
    bool owedClear = clearWindow && !cleared;
    if (g_GameDataVersion2) g_GPUSide.mode3D = saved3D;

    // When the surface is missing or cannot be set, the views go to the back buffer. The result is
    // remembered so that only a target that was really set is reset, which the stack check further
    // down depends on.
    bool onAppSurface = A.inUse && AppSurfaceExists() && Surface_SetTarget(0, g_ApplicationSurface);
    Views_Update();
    room->SortTilesByDepth();
    DrawViews(room);
    if (onAppSurface) Surface_ResetTarget();

    // Back to the back buffer, in 2D.
    bool was3D = g_GPUSide.mode3D;
    g_GPUSide.mode3D = false;
    Graphics_SetViewportRect(0, 0, BackWidth(), BackHeight());
    Graphics_SetView2D(0, 0, static_cast<float>(BackWidth()), static_cast<float>(BackHeight()), 0);
    // Post-Draw works in back buffer pixels. The views' scales are put aside for it and restored
    // right after, for later users.
    float scaleX = g_ViewScaleX, scaleY = g_ViewScaleY;
    g_ViewScaleX = g_ViewScaleY = 1;
    // Must follow Surface_ResetTarget, or it would wipe the application surface instead of the
    // back buffer.
    if (owedClear) Draw_Clear(WindowClearColour());

    ViewRect(r);
    Room_PerformDrawEvent(r, EVENT_DRAW, DRAW_POST);
    g_ViewScaleX = scaleX;
    g_ViewScaleY = scaleY;
    // A depth other than 0 means a handler set a target without resetting it. The application
    // surface, GUI and cursor would then be drawn into that target, so the frame ends here.
    if (RenderTarget_Depth() != 0) {
        Graphics_ReportError("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        // The rest of the frame is skipped; 3D mode is kept for the next one.
        g_GPUSide.mode3D = was3D;
        ViewCurrent = 0;
        return;
    }
    // Version-2 data resets the depth before the application surface is drawn. Other data keeps
    // the depth left by the handlers until the GUI.
    if (g_GameDataVersion2) g_DrawState.depth = 0;
    if (A.drawEnabled && A.inUse)
        Graphics_DrawApplicationSurface(g_ApplicationSurface, 0, 0, static_cast<float>(BackWidth()),
                                        static_cast<float>(BackHeight()), g_Display.keepAspect,
                                        g_Display.linearFiltering, true);

    // The GUI is always drawn in 2D.
    bool perspective = g_GPUSide.perspective;
    g_GPUSide.mode3D = was3D;
    D3D_SetMode(false);
    if (!g_GameDataVersion2) g_DrawState.depth = 0;

    // Both flags cover just the three GUI events; the cursor is drawn after they are cleared.
    g_GUI.inGuiPass = g_InGUIPass = true;
    Graphics_BeginGUIPass();
    // Read again because Graphics_BeginGUIPass has just replaced the area with the GUI's.
    ViewRect(r);
    Room_PerformDrawEvent(r, EVENT_DRAW, DRAW_GUI_BEGIN);
    Room_PerformDrawEvent(r, EVENT_DRAW, DRAW_GUI);
    Room_PerformDrawEvent(r, EVENT_DRAW, DRAW_GUI_END);
    g_GUI.inGuiPass = g_InGUIPass = false;

    DrawCursor();
    // Handlers may have changed the 3D mode during the views, so the mode restored is the one
    // found after them, together with its perspective flag.
    if (was3D) {
        D3D_SetMode(true);
        g_GPUSide.perspective = perspective;
    }
    ViewCurrent = 0;
}

// Stretches a surface over the given rectangle, centred with bars when keepAspect is set. An
// unknown surface, an invalid texture or an empty size draws nothing, and this is checked before
// any device state is touched.
void Graphics_DrawApplicationSurface(int surface, float x, float y, float w, float h, bool keepAspect, bool,
                                     bool resetStates) {
    // Earlier geometry has to go out under the states it was batched with.
    Batch_Flush();
    CSurface* s = Surface_Find(surface);
    if (!s || !Texture_IsValid(s->texture) || s->width <= 0 || s->height <= 0) return;
    if (resetStates) {
        // Straight to the device: the cache sends its own values again after.
        for (int id : {RS_ZENABLE, RS_CULLMODE, RS_LIGHTING, RS_FOGENABLE, RS_ALPHABLEND, RS_ALPHATEST, RS_STENCILENABLE})
            GPU_ApplyRenderState(id, 0);
    }
    if (keepAspect) {
        float sw = static_cast<float>(s->width), sh = static_cast<float>(s->height), a = sw / sh;
        // Too tall a rectangle loses height, too wide a one loses width. A 640x480 surface has a =
        // 1.333. In a 480x800 area it is drawn 360 high from y = 220; in a 1920x1080 area, 1440
        // wide from x = 240.
        if (h > w / a) {
            float drawn = sh / sw * w;
            y += (h - drawn) * 0.5f;
            h = drawn;
        } else if (w / a > h) {
            float drawn = h * a;
            x += (w - drawn) * 0.5f;
            w = drawn;
        }
    }
    Surface_DrawStretched(surface, x, y, w, h, 0xFFFFFF, 1);
    // The quad must leave the batch while the direct states still hold. Only then is the cache
    // told that its record of the device no longer applies.
    Batch_Flush();
    if (resetStates) RenderStateCache::InvalidateAll();
}

// ---- GUI ---------------------------------------------------------------------------------------

void Graphics_ComputeGUITransform(float* view, float* inverse, float* scaleX, float* scaleY, float* offsetX,
                                  float* offsetY) {
    // Builds the matrix from GUI units to centred back buffer pixels, and its inverse from window
    // pixels to GUI units. Example: a 640 wide GUI over an application rectangle and back buffer
    // both 1280 wide gives sx = 2 and ox = -640, so GUI x = 0 is the left edge and window x = 100
    // maps back to 50.
    int l, t, r, b;
    Window_GetApplicationRect(&l, &t, &r, &b);
    float bw = static_cast<float>(BackWidth()), bh = static_cast<float>(BackHeight());
    float sx, sy, ox, oy;
    // Maximised, the GUI starts from the corner of the whole back buffer with its own scales;
    // otherwise it is fitted to the rectangle where the application surface is shown.
    if (g_GUI.maximise) {
        sx = g_GUI.maxScaleX;
        sy = g_GUI.maxScaleY;
        ox = -std::floor(bw * 0.5f);
        oy = -std::floor(bh * 0.5f);
        // An offset holding exactly this value adds nothing, leaving the GUI at the corner.
        if (g_GUI.maxOffsetX != 2147483648.0f) ox += g_GUI.maxOffsetX;
        if (g_GUI.maxOffsetY != 2147483648.0f) oy += g_GUI.maxOffsetY;
    } else {
        // A negative GUI size means none was chosen, so units stay equal to pixels.
        sx = g_GUI.width < 0 ? 1.0f : static_cast<float>(r - l) / static_cast<float>(g_GUI.width);
        sy = g_GUI.height < 0 ? 1.0f : static_cast<float>(b - t) / static_cast<float>(g_GUI.height);
        ox = -std::floor(static_cast<float>(r - l) * 0.5f);
        oy = -std::floor(static_cast<float>(b - t) * 0.5f);
    }
    Matrix_Identity(view);
    view[0] = sx;
    view[5] = sy;
    view[12] = ox;
    view[13] = oy;
    // Puts geometry at depth 0 on the near plane of the GUI projection, which starts at 1.
    view[14] = 1;
    Matrix_Identity(inverse);
    inverse[0] = 1 / sx;
    inverse[5] = 1 / sy;
    // Window pixels count from the corner while the view matrix counts from the centre, hence the
    // extra half back buffer before dividing by the scale.
    inverse[12] = -((bw * 0.5f + ox) / sx);
    inverse[13] = -((bh * 0.5f + oy) / sy);
    inverse[14] = -1;
    *scaleX = sx;
    *scaleY = sy;
    *offsetX = ox;
    *offsetY = oy;
}

// Recomputes the GUI view from the current settings and passes it to input, drawing and culling
// together, so that what is drawn and what is touched agree. The projection is left alone;
// Graphics_BeginGUIPass sets that first.
void Graphics_SetGUIProjection() {
    float view[16], sx, sy, ox, oy;
    Graphics_ComputeGUITransform(view, g_GUI.inverse, &sx, &sy, &ox, &oy);
    // Touches on the virtual buttons map through the same inverse (row vectors).
    const float* m = g_GUI.inverse;
    IO_SetWindowToGuiTransform(m[0], m[1], m[4], m[5], m[12], m[13]);
    Graphics_SetMatrix(MATRIX_VIEW, view);
    float bw = static_cast<float>(BackWidth()), bh = static_cast<float>(BackHeight());
    TransformState& t = g_Transforms;
    // The back buffer's edges taken back into GUI units, which becomes the rectangle handed to the
    // GUI events. With bw = 1280, sx = 2 and ox = -640 it runs from 0 to 640. Floor and ceil round
    // outwards, so partly visible units are kept.
    t.areaLeft = static_cast<int>(std::floor((-bw / 2 - ox) / sx));
    t.areaRight = static_cast<int>(std::ceil((bw / 2 - ox) / sx));
    t.areaTop = static_cast<int>(std::floor((-bh / 2 - oy) / sy));
    t.areaBottom = static_cast<int>(std::ceil((bh / 2 - oy) / sy));
    // The cull bounds follow from the view just changed.
    Graphics_InvalidateCullBounds();
}

void Graphics_BeginGUIPass() {
    Graphics_SetViewportRect(0, 0, BackWidth(), BackHeight());
    float projection[16];
    // The negative height turns the y axis over, so y grows downwards as in window pixels.
    Matrix_BuildOrtho(projection, static_cast<float>(BackWidth()), -static_cast<float>(BackHeight()), 1, 32000);
    Graphics_SetMatrix(MATRIX_PROJECTION, projection);
    Graphics_SetGUIProjection();
}

// ---- Cameras of the version-2 data mode --------------------------------------------------------

void Camera_CreateDefault() { g_DefaultCamera = g_CameraManager.AddCamera()->id; }

// Points the default camera at a rectangle, makes it the active one and applies it. Does nothing
// if that camera no longer exists.
void Graphics_SetDefaultCameraRect(float x, float y, float w, float h, float angle) {
    CCamera* camera = g_CameraManager.GetCamera(g_DefaultCamera);
    if (!camera) return;
    if (camera->Is2D()) {
        camera->viewX = x;
        camera->viewY = y;
        camera->viewWidth = w;
        camera->viewHeight = h;
        camera->angle = angle;
        camera->BuildOrthographic(x + w / 2, y + h / 2);
    } else {
        float view[16], projection[16];
        // The 3D case looks at the rectangle's centre from a distance equal to its width. The
        // projection is 1 wide at distance 1, so at distance w it spans exactly w: a 640x480
        // rectangle is seen whole from 640 away. A width of 0 skips the division.
        Matrix_BuildLookAtCentre(view, x + w / 2, y + h / 2, -w, angle);
        Matrix_BuildPerspective(projection, 1, w != 0 ? -h / w : 0, 1, 32000);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
        Graphics_SetCurrentView(x, y, w, h, angle);
    }
    g_CameraManager.SetActiveCamera(g_DefaultCamera);
    camera->Apply();
}

// ---- Window and application surface ------------------------------------------------------------

void Window_SizeForRoom() {
    // Fits the window to the room, or to the far edges of its visible ports. Edges are measured
    // from 0, so a lone port at x = 100 with width 320 asks for 420. With no visible port the size
    // is 8x8.
    CRoomClass* room = RunningRoom;
    if (!room) return;
    int w, h;
    if (room->views_enabled) {
        w = h = 8;
        for (const RoomView& v : room->views) {
            if (!v.visible) continue;
            if (v.xport + v.wport > w) w = v.xport + v.wport;
            if (v.yport + v.hport > h) h = v.yport + v.hport;
        }
    } else {
        w = room->width;
        h = room->height;
    }
    const AdapterRecord& a = g_Display.adapter;
    // The desktop limits the size only when its dimensions are known, that is above 0.
    if (a.desktopWidth > 0 && w > a.desktopWidth) w = a.desktopWidth;
    if (a.desktopHeight > 0 && h > a.desktopHeight) h = a.desktopHeight;
    // Avoids a display change when the base size already matches, as when moving between rooms of
    // equal size.
    if (w == Window_GetBaseWidth() && h == Window_GetBaseHeight()) return;
    Display_SetScreenSize(w, h);
}

// Takes effect at the next frame's upkeep. The size is saved only while enabled, because once
// disabled A.width and A.height hold the back buffer's size; a second call to disable therefore
// cannot overwrite the saved one.
void ApplicationSurface_Enable(bool on) {
    if (A.enabled) {
        A.savedWidth = A.width;
        A.savedHeight = A.height;
    }
    A.enabled = on;
}

void ApplicationSurface_DrawEnable(bool on) { A.drawEnabled = on; }

// Only records the wish, which the next upkeep with the surface enabled carries out. A later
// request replaces an earlier one.
void ApplicationSurface_RequestResize(int width, int height) {
    A.resizeWidth = width;
    A.resizeHeight = height;
    A.resizePending = true;
}

// Forgets the handle without freeing the surface, along with all settings and any pending resize.
// The next upkeep with the surface enabled creates a new one.
void ApplicationSurface_Reset() {
    g_ApplicationSurface = Surface_NoApplicationSurface;
    g_AppSurface = ApplicationSurfaceState{};
}

void Graphics_ResetFrameState() {
    float inverse[16];
    // The inverse describes the current window rather than a game setting. It is carried over the
    // reset so the mapping stays usable until the next GUI pass computes it again.
    std::memcpy(inverse, g_GUI.inverse, sizeof inverse);
    g_GUI = GUISettings{};
    std::memcpy(g_GUI.inverse, inverse, sizeof inverse);
    g_ViewScaleX = g_ViewScaleY = 1;
}

// ---- Hooks -------------------------------------------------------------------------------------

namespace {

// Frame state and draw colour are reset only when a game starts; the window size and the cameras'
// dummy instance are seen to at every room start. OnRoomEnd deletes that instance again.
void OnRoomStart(bool startingGame) {
    if (startingGame) {
        Graphics_ResetFrameState();
        // The game data's draw colour: once after loading, and at every
        // restart in the version-2 data mode.
        if (Draw_TakeStartColourPending()) Draw_SetVertexColourWord(g_Options.drawColour);
        else if (g_GameDataVersion2) Draw_SetVertexColourWord(g_Options.restartDrawColour);
    }
    Window_SizeForRoom();
    if (g_GameDataVersion2) g_CameraManager.EnsureDummyInstance();
}

void OnRoomEnd() {
    if (g_GameDataVersion2) g_CameraManager.DeleteDummyInstance();
}

// Returns false for an unknown camera and leaves both output matrices untouched.
bool CameraMatrices(int id, float* viewProjection, float* inverse) {
    CCamera* camera = g_CameraManager.GetCamera(id);
    if (!camera) return false;
    camera->GetViewProjection(viewProjection);
    camera->GetInverseViewProjection(inverse);
    return true;
}

// Having no active camera counts as 2D.
bool ActiveCameraIsNot2D() {
    const CCamera* camera = g_CameraManager.GetActiveCamera();
    return camera && !camera->Is2D();
}

}  // namespace

// Entries tested for null keep a handler installed earlier, while the plain assignments replace
// whatever was there. Calling this again is harmless, as it installs the same functions.
void Graphics_InstallFrameHooks() {
    if (!g_FrameHooks.draw_frame) g_FrameHooks.draw_frame = Graphics_DrawFrame;
    if (!g_FrameHooks.display_change) g_FrameHooks.display_change = Window_RunPendingDisplayChange;
    if (!g_FrameHooks.room_start) g_FrameHooks.room_start = OnRoomStart;
    if (!g_FrameHooks.room_end) g_FrameHooks.room_end = OnRoomEnd;
    if (!g_FrameHooks.draw_virtual_keys) g_FrameHooks.draw_virtual_keys = IO_DrawVirtualKeys;
    g_BeginGUIPass = Graphics_BeginGUIPass;
    g_SetDefaultCameraRect = Graphics_SetDefaultCameraRect;
    g_ActiveCameraIsNot2D = ActiveCameraIsNot2D;
    Window_SetCameraQuery(CameraMatrices);
    // The camera block of saved games.
    if (!g_SaveGameCameras.write) g_SaveGameCameras.write = [](IBuffer* b) { g_CameraManager.WriteToBuffer(b); };
    if (!g_SaveGameCameras.read) g_SaveGameCameras.read = [](IBuffer* b) { return g_CameraManager.ReadFromBuffer(b); };
}
