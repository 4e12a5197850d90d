// The platform built-ins that read input devices, the display, the window
// and the machine, and set up the GUI layer's coordinate space. The
// machine answers are Linux's own: the kernel's version, the locale's
// language and country, the display's DPI through SDL.
#include <sys/utsname.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Code/ErrorReport.h"
#include "Core/GameData.h"
#include "Debug/Debug_Services.h"
#include "Function/Function_Args.h"
#include "Function/Function_Graphics.h"
#include "Function/Vexo_Functions.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics_API/Graphics_Display.h"
#include "IO/Display_Dpi.h"
#include "IO/IO_Builtins.h"
#include "IO/IO_Main.h"
#include "IO/IO_MouseRoom.h"
#include "Platform/ServiceTable.h"
#include "Platform/Timing.h"

namespace {

// The languages the platform names, by their ISO 639 codes; a locale whose
// language is not among them reads "--".
const char* const kLanguages[] = {
    "af", "sq", "gsw", "am", "ar", "hy", "as", "az", "ba", "eu", "be", "bn", "br", "bg", "ku", "chr", "ca", "zh",
    "co", "hr", "cs", "da", "prs", "dv", "nl", "en", "et", "fo", "fil", "fi", "fr", "fy", "gl", "ka", "de", "el",
    "kl", "gu", "ha", "haw", "he", "hi", "hu", "is", "ig", "id", "iu", "ga", "xh", "zu", "it", "ja", "kn", "kk",
    "kh", "qut", "rw", "kok", "ko", "ky", "lo", "lv", "lt", "dsb", "lb", "mk", "ms", "ml", "mt", "mi", "arn", "mr",
    "moh", "mn", "ne", "no", "oc", "or", "ps", "pl", "pt", "ff", "pa", "quz", "ro", "rm", "ru", "sah", "smn", "sa",
    "nso", "tn", "si", "sk", "sl", "es", "sw", "sv", "syr", "tg", "tzm", "ta", "tt", "te", "th", "bo", "ti", "tr",
    "tk", "uk", "hsb", "ur", "ug", "uz", "vi", "cy", "wo", "ii", "yo",
};

// The locale that names the user's language: LC_ALL, LC_MESSAGES, LANG.
const char* UserLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value) return value;
    }
    return "";
}

void ReturnText(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }

// ---- Virtual keys ----------------------------------------------------------------------

VirtualKey* KeyOfHandle(ScriptValue* arg) {
    const int64_t slot = int64_t(Arg_GetInt32(arg, 0)) - 1;  // handle 1 is slot 0
    if (!IO_VirtualKeys || slot < 0 || slot >= IO_VirtualKeyCount) {
        Error_ReportRuntime("Illegal virtual key handle", false);
        return nullptr;
    }
    return &IO_VirtualKeys[slot];
}

VEXO_BUILTIN(F_VirtualKeyAdd) {
    ScriptValue_SetReal(result, -1);
    VirtualKey* key = VirtualKey_FindFree();
    if (!key) return;
    key->left = Arg_GetInt32(arg, 0);
    key->top = Arg_GetInt32(arg, 1);
    key->width = Arg_GetInt32(arg, 2);
    key->height = Arg_GetInt32(arg, 3);
    key->key = Arg_GetInt32(arg, 4);
    key->right = key->left + key->width;
    key->bottom = key->top + key->height;
    key->u = key->v = key->mouseButton = 0;
    key->flags = 1;
    ScriptValue_SetReal(result, key->id + 1);
}

VEXO_BUILTIN(F_VirtualKeyDelete) {
    if (VirtualKey* key = KeyOfHandle(arg)) VirtualKey_Delete(key->id);
}
VEXO_BUILTIN(F_VirtualKeyShow) {
    if (VirtualKey* key = KeyOfHandle(arg)) key->flags |= 2;
}
VEXO_BUILTIN(F_VirtualKeyHide) {
    if (VirtualKey* key = KeyOfHandle(arg)) key->flags &= uint16_t(~2u);
}

// ---- Device mouse, tilt, keypad ---------------------------------------------------------

VEXO_BUILTIN(F_DeviceMouseCheckButton) {
    ScriptValue_SetReal(result, Input_DeviceMouseCheckButton(Arg_GetInt32(arg, 0), Arg_GetInt32(arg, 1)));
}
VEXO_BUILTIN(F_DeviceMouseCheckButtonPressed) {
    ScriptValue_SetReal(result, Input_DeviceMouseCheckButtonPressed(Arg_GetInt32(arg, 0), Arg_GetInt32(arg, 1)));
}
VEXO_BUILTIN(F_DeviceMouseCheckButtonReleased) {
    ScriptValue_SetReal(result, Input_DeviceMouseCheckButtonReleased(Arg_GetInt32(arg, 0), Arg_GetInt32(arg, 1)));
}
VEXO_BUILTIN(F_DeviceMouseX) { ScriptValue_SetReal(result, Input_MouseRoomX(Arg_GetInt32(arg, 0))); }
VEXO_BUILTIN(F_DeviceMouseY) { ScriptValue_SetReal(result, Input_MouseRoomY(Arg_GetInt32(arg, 0))); }
VEXO_BUILTIN(F_DeviceMouseRawX) { ScriptValue_SetReal(result, IO_GetDeviceRawX(Arg_GetInt32(arg, 0))); }
VEXO_BUILTIN(F_DeviceMouseRawY) { ScriptValue_SetReal(result, IO_GetDeviceRawY(Arg_GetInt32(arg, 0))); }

// Devices 0 to 9 map through the GUI transform; others leave the result.
void MouseToGui(ScriptValue* result, ScriptValue* arg, bool vertical) {
    int32_t device = Arg_GetInt32(arg, 0);
    if (device < 0 || device > 9) return;
    float x, y;
    Display_WindowToGui(float(IO_GetDeviceRawX(device)), float(IO_GetDeviceRawY(device)), &x, &y);
    ScriptValue_SetReal(result, std::floor(vertical ? y : x));
}
VEXO_BUILTIN(F_DeviceMouseXToGui) { MouseToGui(result, arg, false); }
VEXO_BUILTIN(F_DeviceMouseYToGui) { MouseToGui(result, arg, true); }

VEXO_BUILTIN(F_Zero) { ScriptValue_SetReal(result, 0); }
VEXO_BUILTIN(F_MinusOne) { ScriptValue_SetReal(result, -1); }
VEXO_BUILTIN(F_One) { ScriptValue_SetReal(result, 1); }

// ---- Window, timer, platform ------------------------------------------------------------

VEXO_BUILTIN(F_WindowHasFocus) { ScriptValue_SetReal(result, Window_HasFocus() ? 1 : 0); }
VEXO_BUILTIN(F_OsIsPaused) { ScriptValue_SetReal(result, OS_IsPaused() ? 1 : 0); }
VEXO_BUILTIN(F_GetTimer) { ScriptValue_SetReal(result, double(Timing_NowMicros())); }
VEXO_BUILTIN(F_OsGetConfig) {
    const char* config = GameData_Header().configName;
    ScriptValue_SetString(result, config ? config : "");
}
VEXO_BUILTIN(F_OsGetInfo) { ScriptValue_SetReal(result, OsInfo_CreateMap()); }
VEXO_BUILTIN(F_OsGetLanguage) { ReturnText(result, Platform_GetLanguage()); }
VEXO_BUILTIN(F_OsGetRegion) { ReturnText(result, Platform_GetRegion()); }
VEXO_BUILTIN(F_OsIsNetworkConnected) { ScriptValue_SetReal(result, Platform_IsNetworkConnected() ? 1 : 0); }
VEXO_BUILTIN(F_DisplayGetDpiX) { ScriptValue_SetReal(result, Display_GetDpiX()); }
VEXO_BUILTIN(F_DisplayGetDpiY) { ScriptValue_SetReal(result, Display_GetDpiY()); }

// ---- GUI size ---------------------------------------------------------------------------

void ResetMaximise() {
    g_GUI.maxOffsetX = g_GUI.maxOffsetY = 2147483648.0f;
    g_GUI.maxScaleX = g_GUI.maxScaleY = 1;
}

VEXO_BUILTIN(F_DisplaySetGuiSize) {
    g_GUI.width = Arg_GetInt32(arg, 0);
    g_GUI.height = Arg_GetInt32(arg, 1);
    ResetMaximise();
    g_GUI.maximise = false;
    // Inside the GUI pass the new size holds for the rest of the pass.
    if (g_GUI.inGuiPass) Graphics_SetGUIProjection();
    ScriptValue_SetReal(result, 0);
}

VEXO_BUILTIN(F_DisplaySetGuiMaximise) {
    ResetMaximise();
    g_GUI.maximise = true;
    g_GUI.width = g_GUI.height = -1;
    float* fields[] = {&g_GUI.maxScaleX, &g_GUI.maxScaleY, &g_GUI.maxOffsetX, &g_GUI.maxOffsetY};
    for (int i = 0; i < argc && i < 4; ++i) *fields[i] = Arg_GetFloat(arg, i);
    if (g_GUI.inGuiPass) Graphics_SetGUIProjection();
}

VEXO_BUILTIN(F_DisplayGetGuiWidth) {
    ScriptValue_SetReal(result, g_GUI.width >= 0 ? double(g_GUI.width) : Platform_GetBrowserWidth());
}
VEXO_BUILTIN(F_DisplayGetGuiHeight) {
    ScriptValue_SetReal(result, g_GUI.height >= 0 ? double(g_GUI.height) : Platform_GetBrowserHeight());
}

// ---- Application surface ----------------------------------------------------------------

VEXO_BUILTIN(F_ApplicationSurfaceEnable) { ApplicationSurface_Enable(Arg_GetReal(arg, 0) > 0.5); }
VEXO_BUILTIN(F_ApplicationSurfaceDrawEnable) { ApplicationSurface_DrawEnable(Arg_GetReal(arg, 0) > 0.5); }
VEXO_BUILTIN(F_ApplicationSurfaceIsEnabled) { ScriptValue_SetReal(result, g_AppSurface.enabled ? 1 : 0); }
VEXO_BUILTIN(F_ApplicationGetPosition) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Window_GetApplicationRect(&x1, &y1, &x2, &y2);
    const double values[4] = {double(x1), double(y1), double(x2), double(y2)};
    Graphics_ReturnRealArray(result, values, 4);
}

} // namespace

// ---- Engine functions ---------------------------------------------------------------------

double Platform_GetOsType() { return 6; }   // os_linux

namespace {
// The developer tools name the platform as os_type does.
const ServiceInstaller s_debugServices([] { g_DebugServices.osType = [] { return int32_t(Platform_GetOsType()); }; });
}  // namespace

double Platform_GetOsVersion() {
    utsname name{};
    int major = 0, minor = 0;
    if (uname(&name) != 0 || sscanf(name.release, "%d.%d", &major, &minor) != 2) return -1;
    return double(major) * 65536 + minor;
}

std::string Platform_LanguageOfLocale(const char* locale) {
    std::string code;
    for (const char* p = locale ? locale : ""; *p && isalpha(uint8_t(*p)); ++p) code += char(tolower(uint8_t(*p)));
    for (const char* known : kLanguages)
        if (code == known) return code;
    return "--";
}

std::string Platform_RegionOfLocale(const char* locale) {
    const char* underscore = locale ? strchr(locale, '_') : nullptr;
    std::string code;
    if (underscore)
        for (const char* p = underscore + 1; *p && isalpha(uint8_t(*p)) && code.size() < 3; ++p)
            code += char(toupper(uint8_t(*p)));
    return code;
}

std::string Platform_GetLanguage() { return Platform_LanguageOfLocale(UserLocale()); }
std::string Platform_GetRegion() { return Platform_RegionOfLocale(UserLocale()); }

// The desktop keeps its own connectivity; the engine does not probe the
// network for it.
bool Platform_IsNetworkConnected() { return true; }

double Platform_GetBrowserWidth() {
    int width = 0, height = 0;
    Display_GetScreenSize(&width, &height);
    return width;
}
double Platform_GetBrowserHeight() {
    int width = 0, height = 0;
    Display_GetScreenSize(&width, &height);
    return height;
}

void Display_WindowToGui(float x, float y, float* guiX, float* guiY) {
    const float* m = g_GUI.inverse;
    *guiX = float(double(x) * m[0] + double(y) * m[4] + m[12]);
    *guiY = float(double(x) * m[1] + double(y) * m[5] + m[13]);
}

// ---- Registration -------------------------------------------------------------------------

void Vexo_RegisterVirtualKeys() {
    static const BuiltinSpec rows[] = {
        {"Vexo_AddVirtualKey", F_VirtualKeyAdd, 5},     {"Vexo_DeleteVirtualKey", F_VirtualKeyDelete, 1},
        {"Vexo_ShowVirtualKey", F_VirtualKeyShow, 1},   {"Vexo_HideVirtualKey", F_VirtualKeyHide, 1},
        {"virtual_key_add", F_VirtualKeyAdd, 5},        {"virtual_key_delete", F_VirtualKeyDelete, 1},
        {"virtual_key_show", F_VirtualKeyShow, 1},      {"virtual_key_hide", F_VirtualKeyHide, 1},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterDeviceQueries() {
    static const BuiltinSpec rows[] = {
        {"Vexo_GetTimer", F_GetTimer, 0},          {"Vexo_GetPlatform", F_Zero, 0},
        {"Vexo_GetDevice", F_MinusOne, 0},         {"Vexo_GetCPUDetails", F_Zero, 0},
        {"Vexo_GetConfig", F_OsGetConfig, 0},      {"Vexo_GetSessionKey", F_Zero, 0},
        {"get_timer", F_GetTimer, 0},              {"os_get_config", F_OsGetConfig, 0},
        {"code_is_compiled", F_One, 0},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterSystemQueries() {
    static const BuiltinSpec rows[] = {
        {"os_get_info", F_OsGetInfo, 0},
        {"os_get_language", F_OsGetLanguage, 0},   {"os_get_region", F_OsGetRegion, 0},
        {"os_request_permission", F_Zero, 1},      {"os_check_permission", F_Zero, 1},
        {"display_get_dpi_x", F_DisplayGetDpiX, 0}, {"display_get_dpi_y", F_DisplayGetDpiY, 0},
        {"display_set_gui_size", F_DisplaySetGuiSize, 2},
        {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2},
        {"display_get_gui_width", F_DisplayGetGuiWidth, 0},
        {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterDeviceMouse() {
    static const BuiltinSpec rows[] = {
        {"Vexo_MouseCheckButton", F_DeviceMouseCheckButton, 2},
        {"Vexo_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2},
        {"Vexo_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2},
        {"Vexo_MouseX", F_DeviceMouseX, 1},
        {"Vexo_MouseY", F_DeviceMouseY, 1},
        {"Vexo_MouseXRaw", F_DeviceMouseRawX, 1},
        {"Vexo_MouseYRaw", F_DeviceMouseRawY, 1},
        {"Vexo_GetTiltX", F_Zero, 0},
        {"Vexo_GetTiltY", F_Zero, 0},
        {"Vexo_GetTiltZ", F_Zero, 0},
        {"Vexo_IsKeypadOpen", F_Zero, 0},
        {"device_mouse_check_button", F_DeviceMouseCheckButton, 2},
        {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2},
        {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2},
        {"device_mouse_x", F_DeviceMouseX, 1},
        {"device_mouse_y", F_DeviceMouseY, 1},
        {"device_mouse_raw_x", F_DeviceMouseRawX, 1},
        {"device_mouse_raw_y", F_DeviceMouseRawY, 1},
        {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1},
        {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1},
        {"device_get_tilt_x", F_Zero, 0},
        {"device_get_tilt_y", F_Zero, 0},
        {"device_get_tilt_z", F_Zero, 0},
        {"device_is_keypad_open", F_Zero, 0},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterPauseAndFocus() {
    static const BuiltinSpec rows[] = {
        {"Vexo_OSPauseEvent", F_OsIsPaused, 0},
        {"os_is_paused", F_OsIsPaused, 0},
        {"window_has_focus", F_WindowHasFocus, 0},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterNetworkState() {
    static const BuiltinSpec rows[] = {{"os_is_network_connected", F_OsIsNetworkConnected, 0}};
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterSurface() {
    static const BuiltinSpec flagged[] = {
        {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1},
        {"application_surface_enable", F_ApplicationSurfaceEnable, 1},
        {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0},
    };
    Builtin_RegisterTable(flagged, 1);
    static const BuiltinSpec rows[] = {{"application_get_position", F_ApplicationGetPosition, 0}};
    Builtin_RegisterTable(rows);
}
