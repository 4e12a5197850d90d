// The display, window, draw-state, blending, alpha-test, corner-id and
// vector-sprite anti-aliasing built-ins: thin layers over the display and
// window modules, the draw state and the GPU state cache.
#include <algorithm>

#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"
#include "IO/IO_MouseRoom.h"
#include "IO/Window_Main.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"
#include "Sprite/Sprite_Vector.h"

// Forwards the text unchanged. The script call window_set_caption goes through this entry too, so
// a change made here also changes what scripts get.
void Window_SetCaption(const char* text) { Window_ApplyCaption(text); }
// draw_set_blend_mode calls this entry instead of the state cache itself, so anything added here
// applies to scripts as well. draw_set_blend_mode_ext does not pass through it: it hands its pair
// of factors straight to GPU_SetBlendFactors.
void Draw_SetBlendMode(int mode) { GPU_SetBlendMode(mode); }

namespace gfx {

namespace {

// Flags reach the script as the reals 1 and 0, not as a script boolean. The flag getters and the
// display changes share this one conversion.
void SetDisplayFlag(ScriptValue* result, bool on) { ScriptValue_SetReal(result, on ? 1 : 0); }

// A display change answers whether it took, and the device is reset
// whatever the answer.
void AfterDisplayChange(ScriptValue* result, bool changed) {
    // The answer is written first and reports the mode change alone; the outcome of the device
    // recovery that follows does not reach the script.
    SetDisplayFlag(result, changed);
    Display_RecoverDevice();
}

}  // namespace

// ---- Display ---------------------------------------------------------------------------------

GFX_BUILTIN(display_get_width) { ScriptValue_SetReal(result, Display_GetWidth()); }
GFX_BUILTIN(display_get_height) { ScriptValue_SetReal(result, Display_GetHeight()); }
GFX_BUILTIN(display_get_colordepth) { ScriptValue_SetReal(result, Display_GetColourDepth()); }
GFX_BUILTIN(display_get_frequency) { ScriptValue_SetReal(result, Display_GetFrequency()); }
// Nothing is queried for the orientation: the answer is a constant 0.
GFX_BUILTIN(display_get_orientation) { ScriptValue_SetReal(result, 0); }

GFX_BUILTIN(display_set_size) {
    GFX_NEED(2);
    // The mode change is an argument of the call, so it has finished before AfterDisplayChange
    // starts to recover the device.
    AfterDisplayChange(result, Display_SetSize(I(args, 0), I(args, 1)));
}
GFX_BUILTIN(display_set_colordepth) {
    GFX_NEED(1);
    AfterDisplayChange(result, Display_SetColourDepth(I(args, 0)));
}
GFX_BUILTIN(display_set_frequency) {
    GFX_NEED(1);
    AfterDisplayChange(result, Display_SetFrequency(I(args, 0)));
}
// Takes its four arguments in the same order as display_test_all, so a script can test a mode and
// then set it with the same values.
GFX_BUILTIN(display_set_all) {
    GFX_NEED(4);
    AfterDisplayChange(result, Display_SetMode(I(args, 0), I(args, 1), I(args, 2), I(args, 3)));
}
// Goes through SetDisplayFlag and not AfterDisplayChange: testing a mode answers 1 or 0 but does
// not recover the device.
GFX_BUILTIN(display_test_all) {
    GFX_NEED(4);
    SetDisplayFlag(result, Display_TestMode(I(args, 0), I(args, 1), I(args, 2), I(args, 3)));
}

// Both settings are handed over before the reset is requested, so that one reset covers the
// multisampling and the vsync together.
GFX_BUILTIN(display_reset) {
    GFX_NEED(2);
    // Only the low eight bits count: 260 becomes 4, and -1 becomes 255.
    Display_SetMultisample(I(args, 0) & 255);
    Display_SetVsync(B(args, 1));
    Window_RequestDeviceReset();
}

GFX_BUILTIN(display_mouse_get_x) { ScriptValue_SetReal(result, Display_GetMouseX()); }
GFX_BUILTIN(display_mouse_get_y) { ScriptValue_SetReal(result, Display_GetMouseY()); }
GFX_BUILTIN(display_mouse_set) {
    GFX_NEED(2);
    Display_SetMousePosition(I(args, 0), I(args, 1));
}

GFX_BUILTIN(draw_enable_drawevent) {
    GFX_NEED(1);
    // Writes an engine-wide flag, not something kept for the calling instance, and nothing here
    // puts the old value back.
    DrawEventsEnabled = B(args, 0);
}

GFX_BUILTIN(display_get_windows_vertex_buffer_method) { ScriptValue_SetReal(result, Batch_GetVertexBufferMethod()); }
GFX_BUILTIN(display_set_windows_vertex_buffer_method) {
    GFX_NEED(1);
    // What is already batched is flushed before the method can change, so that vertices gathered
    // under one method are not submitted under another. The flush happens even if the argument
    // then turns out to be out of range.
    Batch_Flush();
    int method = I(args, 0);
    // A value outside the range is ignored without a report and the current method stays. The test
    // relies on VBMETHOD_SINGLE being the lowest and VBMETHOD_NONE the highest of the method
    // constants.
    if (method >= VBMETHOD_SINGLE && method <= VBMETHOD_NONE) Batch_SetVertexBufferMethod(method);
}

// Answers the stored flag, which the setter below leaves untouched on a plain device.
GFX_BUILTIN(display_get_windows_alternate_sync) { SetDisplayFlag(result, g_Display.alternateSync); }
// Our device has no desktop composition library behind it (a plain
// device), so alternate sync cannot be switched on.
GFX_BUILTIN(display_set_windows_alternate_sync) {
    GFX_NEED(1);
    bool on = B(args, 0);
    if (g_Display.plainD3D9) {
        // Only a request to switch on is logged; switching off on a plain device passes silently,
        // as there is nothing to change.
        if (on) Graphics_DebugOutput("Alternate Vsync not supported on Windows XP\n");
    } else {
        // The flag is stored before the reset is requested, so that the reset finds the new value.
        g_Display.alternateSync = on;
        Window_RequestDeviceReset();
    }
    // Both branches answer 0. A script that wants to know whether the setting took has to ask
    // display_get_windows_alternate_sync.
    ScriptValue_SetReal(result, 0);
}

// Accepts the call, does nothing and writes no result.
GFX_BUILTIN(display_set_ui_visibility) {}

// ---- Window ----------------------------------------------------------------------------------

// Window styles the desktop's window manager owns: accepted and ignored.
GFX_BUILTIN(window_set_visible) {}
GFX_BUILTIN(window_set_showborder) {}
GFX_BUILTIN(window_set_showicons) {}
GFX_BUILTIN(window_set_stayontop) {}
GFX_BUILTIN(window_set_sizeable) {}
GFX_BUILTIN(window_default) {}
// The two view forms are ignored like the window styles around them, whereas window_mouse_set
// further down does pass its position on.
GFX_BUILTIN(window_view_mouse_set) {}
GFX_BUILTIN(window_views_mouse_set) {}
// The getters answer constants that match the ignored setters: visible is 1 and the others are 0,
// whatever a script has set before.
GFX_BUILTIN(window_get_visible) { ScriptValue_SetReal(result, 1); }
GFX_BUILTIN(window_get_showborder) { ScriptValue_SetReal(result, 0); }
GFX_BUILTIN(window_get_showicons) { ScriptValue_SetReal(result, 0); }
GFX_BUILTIN(window_get_stayontop) { ScriptValue_SetReal(result, 0); }
GFX_BUILTIN(window_get_sizeable) { ScriptValue_SetReal(result, 0); }

GFX_BUILTIN(window_set_fullscreen) {
    GFX_NEED(1);
    Window_SetFullscreen(B(args, 0));
}
GFX_BUILTIN(window_get_fullscreen) { SetDisplayFlag(result, Window_GetFullscreen()); }

GFX_BUILTIN(window_set_caption) {
    GFX_NEED(1);
    Window_SetCaption(Arg_GetString(args, 0));
}
GFX_BUILTIN(window_get_caption) { ScriptValue_SetString(result, Window_GetCaption()); }

GFX_BUILTIN(window_set_cursor) {
    GFX_NEED(1);
    Window_SetCursor(I(args, 0));
}
GFX_BUILTIN(window_get_cursor) { ScriptValue_SetReal(result, Window_GetCursor()); }

GFX_BUILTIN(window_set_colour) {
    GFX_NEED(1);
    Window_SetColour(C(args, 0));
}
GFX_BUILTIN(window_get_colour) { ScriptValue_SetReal(result, Window_GetColour()); }

// Each of the four limits is set on its own; no comparison of a minimum with its maximum is made
// at this level.
GFX_BUILTIN(window_set_min_width) {
    GFX_NEED(1);
    Window_SetMinWidth(I(args, 0));
}
GFX_BUILTIN(window_set_max_width) {
    GFX_NEED(1);
    Window_SetMaxWidth(I(args, 0));
}
GFX_BUILTIN(window_set_min_height) {
    GFX_NEED(1);
    Window_SetMinHeight(I(args, 0));
}
GFX_BUILTIN(window_set_max_height) {
    GFX_NEED(1);
    Window_SetMaxHeight(I(args, 0));
}

GFX_BUILTIN(window_set_position) {
    GFX_NEED(2);
    Window_SetPosition(I(args, 0), I(args, 1));
}
GFX_BUILTIN(window_set_size) {
    GFX_NEED(2);
    // This is the size of the client area, the same quantity that window_get_width and
    // window_get_height answer.
    Window_SetClientSize(I(args, 0), I(args, 1));
}
GFX_BUILTIN(window_set_rectangle) {
    GFX_NEED(4);
    Window_SetRectangle(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
// The window manager draws the frame, so the client area is what is centred.
GFX_BUILTIN(window_center) {
    // Half of what the client area leaves free on each axis: a display 1920 wide and a client area
    // 800 wide give x = 560. A client area larger than the display gives a negative position: 1000
    // on 800 gives -100.
    Window_SetPosition((Display_GetWidth() - Window_GetClientWidth()) / 2,
                       (Display_GetHeight() - Window_GetClientHeight()) / 2);
}

GFX_BUILTIN(window_get_x) { ScriptValue_SetReal(result, Window_GetX()); }
GFX_BUILTIN(window_get_y) { ScriptValue_SetReal(result, Window_GetY()); }
GFX_BUILTIN(window_get_width) { ScriptValue_SetReal(result, Window_GetClientWidth()); }
GFX_BUILTIN(window_get_height) { ScriptValue_SetReal(result, Window_GetClientHeight()); }

// Each monitor contributes eight reals to one flat array, so two monitors give 16 elements, the
// second record starting at element 8.
GFX_BUILTIN(window_get_visible_rects) {
    GFX_NEED(4);
    double* records = nullptr;
    int monitors = Window_GetVisibleRects(I(args, 0), I(args, 1), I(args, 2), I(args, 3), &records);
    // The array has to be built before the records are freed, since it is filled from them. The
    // buffer comes from Window_GetVisibleRects, and releasing it is this function's job.
    Graphics_ReturnRealArray(result, records, 8 * monitors);
    MemFree(records);
}

GFX_BUILTIN(window_mouse_get_x) { ScriptValue_SetReal(result, Window_GetMouseX()); }
GFX_BUILTIN(window_mouse_get_y) { ScriptValue_SetReal(result, Window_GetMouseY()); }
GFX_BUILTIN(window_mouse_set) {
    GFX_NEED(2);
    Window_SetMousePosition(I(args, 0), I(args, 1));
}
GFX_BUILTIN(window_view_mouse_get_x) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Window_ViewMouseX(I(args, 0)));
}
GFX_BUILTIN(window_view_mouse_get_y) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Window_ViewMouseY(I(args, 0)));
}
// These two take no view number: they ask the input module with a fixed 0, while
// window_view_mouse_get_x answers for the one view it is given.
GFX_BUILTIN(window_views_mouse_get_x) { ScriptValue_SetReal(result, Input_MouseRoomX(0)); }
GFX_BUILTIN(window_views_mouse_get_y) { ScriptValue_SetReal(result, Input_MouseRoomY(0)); }

// ---- Draw colour and alpha -------------------------------------------------------------------

GFX_BUILTIN(draw_set_colour) {
    GFX_NEED(1);
    Draw_SetColour(C(args, 0));
}
GFX_BUILTIN(draw_set_alpha) {
    GFX_NEED(1);
    Draw_SetAlpha(F(args, 0));
}
GFX_BUILTIN(draw_get_colour) { ScriptValue_SetReal(result, Draw_GetColour()); }
GFX_BUILTIN(draw_get_alpha) { ScriptValue_SetReal(result, Draw_GetAlpha()); }

// ---- Blending and alpha test -----------------------------------------------------------------

GFX_BUILTIN(draw_set_blend_mode) {
    GFX_NEED(1);
    Draw_SetBlendMode(I(args, 0));
}
GFX_BUILTIN(draw_set_blend_mode_ext) {
    GFX_NEED(2);
    GPU_SetBlendFactors(I(args, 0), I(args, 1));
}
GFX_BUILTIN(draw_set_colour_write_enable) {
    GFX_NEED(4);
    GPU_SetColourWrite(B(args, 0), B(args, 1), B(args, 2), B(args, 3));
}
GFX_BUILTIN(draw_set_alpha_test) {
    GFX_NEED(1);
    GPU_SetAlphaTest(B(args, 0));
}
GFX_BUILTIN(draw_set_alpha_test_ref_value) {
    GFX_NEED(1);
    // The integer goes on without a range check at this level.
    GPU_SetAlphaRef(I(args, 0));
}
GFX_BUILTIN(draw_get_alpha_test) { SetDisplayFlag(result, GPU_GetAlphaTest()); }
GFX_BUILTIN(draw_get_alpha_test_ref_value) { ScriptValue_SetReal(result, GPU_GetAlphaRef()); }

GFX_BUILTIN(shader_enable_corner_id) {
    GFX_NEED(1);
    // The flag lives in the shared draw state, so it is not limited to the instance that sets it.
    g_DrawState.cornerIds = B(args, 0);
}

// ---- Vector-sprite anti-aliasing -------------------------------------------------------------

GFX_BUILTIN(draw_enable_swf_aa) {
    GFX_NEED(1);
    SwfAA_Enabled = B(args, 0);
}
GFX_BUILTIN(draw_set_swf_aa_level) {
    GFX_NEED(1);
    // Clamped to 0..1: 1.5 is stored as 1 and -0.2 as 0, and the getter below then answers the
    // clamped value. Setting a level does not switch anti-aliasing on; that is the separate flag
    // SwfAA_Enabled.
    SwfAA_Level = std::clamp(F(args, 0), 0.0f, 1.0f);
}
GFX_BUILTIN(draw_get_swf_aa_level) { ScriptValue_SetReal(result, SwfAA_Level); }

}  // namespace gfx
