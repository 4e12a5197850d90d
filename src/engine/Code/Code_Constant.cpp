/*
 * Keeps a table of named constants for scripts in two parallel arrays, names and values, that grow
 * together. Built-in lists and the game's options both reach it through Constant_Add, which
 * appends without a test for duplicates. Both searches run from the end, so the newest entry of a
 * name hides older ones. Constant_ResolveName asks the asset finders first, so an asset hides a
 * constant of the same name. Growth may move the values, so a pointer to one should not be held
 * across an addition.
 */
#include "Code/Code_Constant.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Background/Background_Main.h"
#include "Core/ErrorSink.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Font/Font_Main.h"
#include "Graphics_API/ShaderM.h"
#include "Object/Object_Main.h"
#include "Option/Option_Main.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Main.h"
#include "Script/Script_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Timeline/Timeline_Main.h"

// Filled by a lambda that runs once during static initialisation. It does not assign the sound and
// audio entries; Constant_ResolveName passes over an entry that is null, so a kind of asset
// without a finder simply matches nothing.
ConstantAssetFinders g_ConstantAssetFinders = [] {
    ConstantAssetFinders f;
    f.sprite = Sprite_Find;
    f.path = Path_Find;
    f.font = Font_Find;
    f.background = Background_Find;
    f.object = Object_FindByName;
    f.timeline = TimeLine_FindByName;
    f.script = Script_Find;
    f.room = Room_FindByName;
    f.shader = Shader_Find;
    return f;
}();
// Called at the end of Constant_InitBuiltins, so it has to be set before that runs. Null means
// there is nothing to add.
void (*Constant_AddOsConstantsHook)() = nullptr;

// Entry i is the pair g_Names[i] and g_Values[i], filled for i below g_Count. The table owns the
// name copies as well as the values, and g_Capacity holds for both arrays.
static char** g_Names = nullptr;
static ScriptValue* g_Values = nullptr;
static int g_Count = 0;
static int g_Capacity = 0;

int Constant_Count() { return g_Count; }
// An index outside 0 to g_Count - 1 gives null, here and in Constant_ValueAt. The text is the
// table's own copy and stays where it is when the arrays grow, until Constant_FreeAll.
const char* Constant_NameAt(int index) { return index >= 0 && index < g_Count ? g_Names[index] : nullptr; }
const ScriptValue* Constant_ValueAt(int index) { return index >= 0 && index < g_Count ? &g_Values[index] : nullptr; }

// Start-up adds some two thousand constants: the arrays double as they
// fill, instead of moving (and fixing owners) once per constant.
static void GrowTables() {
    // Capacities run 256, 512, 1024, 2048, so about two thousand constants cost four rounds of
    // growth.
    int capacity = g_Capacity ? g_Capacity * 2 : 256;
    g_Names = (char**)MemRealloc(g_Names, sizeof(char*) * (size_t)capacity);
    // The old address is kept as a number, since the old pointer must not be used once the block
    // has been reallocated.
    uintptr_t oldBase = (uintptr_t)g_Values;
    g_Values = (ScriptValue*)MemRealloc(g_Values, sizeof(ScriptValue) * (size_t)capacity);
    g_Capacity = capacity;
    // Arrays the table owns name their owning slot; the slots may have moved.
    if ((uintptr_t)g_Values != oldBase)
        for (int i = 0; i < g_Count; i++) {
            // Entry 3 had its slot at oldBase + 3 * sizeof(ScriptValue). An array that names
            // exactly that address as owner is pointed at the new slot; an array owned by
            // something else keeps its owner.
            ScriptValue* v = &g_Values[i];
            if (v->kind == ValueKind::Array && v->arr &&
                (uintptr_t)v->arr->owner == oldBase + sizeof(ScriptValue) * (size_t)i)
                v->arr->owner = v;
        }
}

// Appends a copy of the name and of the value. The name must not be null, and the value must not
// point into this table, because the growth step may move the slots before the value is read.
void Constant_Add(const char* name, const ScriptValue* value) {
    if (g_Count == g_Capacity) GrowTables();
    size_t n = strlen(name);
    // The extra byte takes the terminator, which the memcpy brings along.
    char* copy = (char*)MemAlloc(n + 1);
    memcpy(copy, name, n + 1);
    g_Names[g_Count] = copy;
    // An array without an owner is adopted by the table's value.
    ScriptValue_CopyNew(&g_Values[g_Count], value);
    // Counted last, once both halves of the entry are filled, so that the searches and
    // Constant_FreeAll meet finished entries.
    g_Count++;
}

// The temporary needs no release afterwards, since a real number holds no reference.
void Constant_AddReal(const char* name, double value) {
    ScriptValue v;
    ScriptValue_InitReal(&v, value);
    Constant_Add(name, &v);
}

// Ignores the case of ASCII letters, unlike the constant search in Constant_ResolveName: "PI"
// finds the entry "pi" here but not there. Returns the slot itself rather than a copy, or null
// when no entry matches. The name must not be null.
ScriptValue* Constant_Find(const char* name) {
    for (int i = g_Count - 1; i >= 0; i--)
        if (strcasecmp(g_Names[i], name) == 0) return &g_Values[i];
    return nullptr;
}

// Turns a name into a value: the index of an asset, or else a copy of a constant. On failure, a
// null name included, it returns false and leaves the real number -1 in out.
bool Constant_ResolveName(const char* name, ScriptValue* out) {
    ScriptValue_InitReal(out, -1);
    if (!name) return false;
    const ConstantAssetFinders& f = g_ConstantAssetFinders;
    // The order decides which asset wins when several kinds share a name: a sprite comes before an
    // object, and a script before a room. Changing it changes what such a name means.
    int (*const finders[])(const char*) = {f.sprite, f.sound,    f.object, f.audio,  f.background, f.path,
                                           f.font,   f.timeline, f.script, f.room,   f.shader};
    for (auto find : finders) {
        int index = find ? find(name) : -1;
        // Index 0 is a valid asset, so just a negative answer counts as not found. A sprite named
        // c_red with index 4 yields 4 here, and the colour 255 is never reached.
        if (index >= 0) {
            // Setting the number is enough, as out was already made a real at the top.
            out->real = index;
            return true;
        }
    }
    // Case matters in this search. It runs backwards for the same reason as Constant_Find: a
    // constant added later overrides an earlier one.
    for (int i = g_Count - 1; i >= 0; i--)
        if (strcmp(g_Names[i], name) == 0) {
            // out still holds the plain number -1 at this point, so writing over it loses no
            // reference.
            ScriptValue_CopyNew(out, &g_Values[i]);
            return true;
        }
    return false;
}

// Plain ASCII ranges, independent of the locale: accented letters and the bytes of multi-byte
// UTF-8 characters do not count as letters, so a name containing them is refused.
static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks a constant name that comes as text and registers it if it is well formed; otherwise shows
// a message box and returns false. A null name is treated as an empty one, which is not valid.
bool Constant_AddFromText(const char* name, const char* /*value*/) {
    const char* start = name ? name : "";
    while (*start && (unsigned char)*start <= 32) start++;
    // Spaces and control characters, codes 1 to 32, are dropped at both ends. The casts to
    // unsigned keep bytes above 127 from comparing as negative and being trimmed as well.
    size_t n = strlen(start);
    while (n > 0 && (unsigned char)start[n - 1] <= 32) n--;
    // A copy is needed because the trimmed name may end in the middle of the caller's text: for "
    // lives " n is 5, and the terminator goes where the copy's trailing space would be.
    char* trimmed = (char*)MemAlloc(n + 1);
    memcpy(trimmed, start, n);
    trimmed[n] = 0;
    // A letter or underscore must come first, then letters, digits or underscores: "_x1" passes,
    // "2fast" and "my name" fail. With n at 0 the first character is not looked at, and the loop
    // below stops at the first bad one.
    bool valid = n > 0 && (IsLetter(trimmed[0]) || trimmed[0] == '_');
    for (size_t i = 1; valid && i < n; i++) valid = IsLetter(trimmed[i]) || IsDigit(trimmed[i]) || trimmed[i] == '_';
    if (valid) {
        Constant_AddReal(trimmed, 0);
    } else {
        char message[1024];
        // The limit of 990 keeps the closing words in the message however long the name is: 14 +
        // 990 + 15 characters make 1019, which fits the buffer with its terminator.
        snprintf(message, sizeof message, "Constant name %.990s  is not valid.", trimmed);
        const char* caption = GameData_Header().displayName;
        Runner_ShowMessageBox(caption, message, MessageBoxKind::Error);
    }
    // Needed on both paths; Constant_Add made its own copy of the name.
    MemFree(trimmed);
    return valid;
}

// Registers the constants from the game's options in order and stops at the first name that is
// refused, so at most one message box appears. The constants before it stay in the table. With no
// constants the result is true.
bool Code_Constant_Prepare() {
    for (int i = 0; i < g_Options.constantCount; i++)
        if (!Constant_AddFromText(g_Options.constantNames[i], g_Options.constantValues[i])) return false;
    return true;
}

// Releases what the entries hold before the arrays that contain them. Resetting the capacity to 0
// as well makes the next Constant_Add allocate afresh, so the table can be filled again.
void Constant_FreeAll() {
    for (int i = 0; i < g_Count; i++) {
        MemFree(g_Names[i]);
        ScriptValue_Free(&g_Values[i]);
    }
    MemFree(g_Names);
    MemFree(g_Values);
    g_Names = nullptr;
    g_Values = nullptr;
    g_Count = 0;
    g_Capacity = 0;
}

// ---- The built-in constants ---------------------------------------------------

struct NamedValue {
    const char* name;
    double value;
};

static void AddAll(const NamedValue* list, size_t count) {
    for (size_t i = 0; i < count; i++) Constant_AddReal(list[i].name, list[i].value);
}
// Takes the count from the size of the array, so the argument must be a real array; with a pointer
// the division would give a wrong count.
#define ADD_ALL(list) AddAll(list, sizeof(list) / sizeof(list[0]))

// Names that take `first`, first + 1, ... in the order given.
static void AddSequence(const char* const* names, size_t count, double first) {
    // The position in the list is the value, so a name inserted in the middle shifts the number of
    // each one after it.
    for (size_t i = 0; i < count; i++) Constant_AddReal(names[i], first + (double)i);
}
#define ADD_SEQ(list, first) AddSequence(list, sizeof(list) / sizeof(list[0]), first)

// "<prefix>1" .. "<prefix>n" from `first`.
static void AddNumbered(const char* prefix, int n, double first) {
    // The prefix is cut to 100 characters, which leaves room for any int and the terminator, so
    // the number is never cut off.
    char name[128];
    for (int i = 1; i <= n; i++) {
        snprintf(name, sizeof name, "%.100s%d", prefix, i);
        Constant_AddReal(name, first + i - 1);
    }
}

// Registers 12 names: seven falloff models numbered 0 to 6, and five others with their own values.
static void AddAudioFamily() {
    static const char* const falloff[] = {"audio_falloff_none",
                                          "audio_falloff_inverse_distance",
                                          "audio_falloff_inverse_distance_clamped",
                                          "audio_falloff_linear_distance",
                                          "audio_falloff_linear_distance_clamped",
                                          "audio_falloff_exponent_distance",
                                          "audio_falloff_exponent_distance_clamped"};
    ADD_SEQ(falloff, 0);
    static const NamedValue rest[] = {{"audio_old_system", 0}, {"audio_new_system", 1}, {"audio_mono", 0},
                                      {"audio_stereo", 1},     {"audio_3d", 2}};
    ADD_ALL(rest);
}

// Appends the built-in constants to whatever the table already holds. LayerMode and
// ExternalCalls_Allowed decide whether some names exist at all, so both must have their final
// answer before this runs.
void Constant_InitBuiltins() {
    const bool v2 = LayerMode;

    // The negative numbers cannot be mistaken for asset indices, which start at 0. pi is written
    // as a float and then widened, so scripts get about 3.14159274 rather than the closest double.
    static const NamedValue basics[] = {{"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4},
                                        {"global", -5}, {"local", -7}, {"true", 1}, {"false", 0},
                                        {"pi", (double)3.14159265358979f}};
    ADD_ALL(basics);
    static const char* const prims[] = {"pr_pointlist",     "pr_linelist",         "pr_linestrip",
                                        "pr_trianglelist", "pr_trianglestrip", "pr_trianglefan"};
    ADD_SEQ(prims, 1);
    // Red sits in the low byte, green in the middle and blue in the high one. c_orange is 64 *
    // 65536 + 160 * 256 + 255 = 4235519, that is red 255, green 160, blue 64.
    static const NamedValue colours[] = {
        {"c_aqua", 16776960},  {"c_black", 0},        {"c_blue", 16711680},  {"c_dkgray", 4210752},
        {"c_fuchsia", 16711935}, {"c_gray", 8421504},  {"c_green", 32768},    {"c_lime", 65280},
        {"c_ltgray", 12632256}, {"c_maroon", 128},     {"c_navy", 8388608},   {"c_olive", 32896},
        {"c_purple", 8388736},  {"c_red", 255},        {"c_silver", 12632256}, {"c_teal", 8421376},
        {"c_white", 16777215},  {"c_yellow", 65535},   {"c_orange", 4235519}};
    ADD_ALL(colours);
    // Two groups share this list and overlap in number: simple modes from 0 to 3, and blend
    // factors from 1 to 11. bm_add and bm_zero are both 1, so the number alone does not tell which
    // was meant.
    static const NamedValue blends[] = {
        {"bm_normal", 0},         {"bm_add", 1},           {"bm_max", 2},           {"bm_subtract", 3},
        {"bm_zero", 1},           {"bm_one", 2},           {"bm_src_color", 3},     {"bm_src_colour", 3},
        {"bm_inv_src_color", 4},  {"bm_inv_src_colour", 4}, {"bm_src_alpha", 5},    {"bm_inv_src_alpha", 6},
        {"bm_dest_alpha", 7},     {"bm_inv_dest_alpha", 8}, {"bm_dest_color", 9},   {"bm_dest_colour", 9},
        {"bm_inv_dest_colour", 10}, {"bm_src_alpha_sat", 11}};
    ADD_ALL(blends);
    if (v2) {
        static const NamedValue filters[] = {{"tf_point", 0}, {"tf_linear", 1},      {"tf_anisotropic", 2},
                                             {"mip_off", 0},  {"mip_on", 1},        {"mip_markedonly", 2}};
        ADD_ALL(filters);
    }
    AddAudioFamily();
    // Horizontal and vertical alignments both count from 0, so fa_left equals fa_top, and
    // fa_center equals fa_middle.
    static const NamedValue align[] = {{"fa_left", 0},  {"fa_center", 1}, {"fa_right", 2},  {"fa_top", 0},
                                       {"fa_middle", 1}, {"fa_bottom", 2}, {"mb_any", -1},  {"mb_none", 0},
                                       {"mb_left", 1},  {"mb_right", 2},  {"mb_middle", 3}};
    ADD_ALL(align);

    // From 8 upwards these are the Windows virtual-key codes; 0 and 1 stand for no key and any
    // key. vk_enter and vk_return are two names for 13.
    static const NamedValue keys[] = {
        {"vk_nokey", 0},      {"vk_anykey", 1},     {"vk_enter", 13},     {"vk_return", 13},
        {"vk_shift", 16},     {"vk_control", 17},   {"vk_alt", 18},       {"vk_escape", 27},
        {"vk_space", 32},     {"vk_backspace", 8},  {"vk_tab", 9},        {"vk_pause", 19},
        {"vk_printscreen", 44}, {"vk_left", 37},    {"vk_right", 39},     {"vk_up", 38},
        {"vk_down", 40},      {"vk_home", 36},      {"vk_end", 35},       {"vk_delete", 46},
        {"vk_insert", 45},    {"vk_pageup", 33},    {"vk_pagedown", 34}};
    ADD_ALL(keys);
    // Gives vk_f1 = 112 up to vk_f12 = 123.
    AddNumbered("vk_f", 12, 112);
    // One buffer serves the generated names below. It can be reused at once because Constant_Add
    // copies the text.
    char name[64];
    // Starts at 0, which AddNumbered cannot do: vk_numpad0 is 96 and vk_numpad9 is 105.
    for (int i = 0; i <= 9; i++) {
        snprintf(name, sizeof name, "vk_numpad%d", i);
        Constant_AddReal(name, 96 + i);
    }
    // The sided modifiers have codes of their own, left before right: 160 and 161 for shift, 162
    // and 163 for control, 164 and 165 for alt. They differ from the plain vk_shift, vk_control
    // and vk_alt.
    static const NamedValue keys2[] = {{"vk_divide", 111},  {"vk_multiply", 106}, {"vk_subtract", 109},
                                       {"vk_add", 107},     {"vk_decimal", 110},  {"vk_lshift", 160},
                                       {"vk_lcontrol", 162}, {"vk_lalt", 164},    {"vk_rshift", 161},
                                       {"vk_rcontrol", 163}, {"vk_ralt", 165}};
    ADD_ALL(keys2);

    static const char* const pads[] = {"gp_face1",     "gp_face2",     "gp_face3",      "gp_face4",
                                       "gp_shoulderl", "gp_shoulderr", "gp_shoulderlb", "gp_shoulderrb",
                                       "gp_select",    "gp_start",     "gp_stickl",     "gp_stickr",
                                       "gp_padu",      "gp_padd",      "gp_padl",       "gp_padr",
                                       "gp_axislh",    "gp_axislv",    "gp_axisrh",     "gp_axisrv"};
    // Runs from gp_face1 = 32769 to gp_axisrv = 32788, well clear of the key and mouse button
    // numbers.
    ADD_SEQ(pads, 32769);

    static const NamedValue events[] = {{"ev_create", 0}, {"ev_destroy", 1},   {"ev_clean_up", 12},
                                        {"ev_step", 3},   {"ev_alarm", 2},     {"ev_keyboard", 5},
                                        {"ev_mouse", 6},  {"ev_collision", 4}, {"ev_other", 7},
                                        {"ev_draw", 8},   {"ev_keypress", 9},  {"ev_keyrelease", 10},
                                        {"ev_trigger", 11}};
    ADD_ALL(events);
    if (v2) {
        static const NamedValue events2[] = {{"ev_cleanup", 12}, {"ev_gesture", 13}, {"ev_pre_create", 14}};
        ADD_ALL(events2);
    }
    // From here on come numbers within an event type, so they start at 0 again: ev_left_button is
    // 0 just as ev_create is.
    static const char* const mouse[] = {"ev_left_button",    "ev_right_button",   "ev_middle_button",
                                        "ev_no_button",      "ev_left_press",     "ev_right_press",
                                        "ev_middle_press",   "ev_left_release",   "ev_right_release",
                                        "ev_middle_release", "ev_mouse_enter",    "ev_mouse_leave",
                                        "ev_global_press",   "ev_global_release"};
    ADD_SEQ(mouse, 0);
    // Joystick 1 gets directions 16 to 19 and buttons 21 to 28, joystick 2 gets 31 to 34 and 36 to
    // 43. Numbers 20 and 35 stay free.
    for (int j = 1; j <= 2; j++) {
        static const char* const dirs[] = {"left", "right", "up", "down"};
        for (int d = 0; d < 4; d++) {
            snprintf(name, sizeof name, "ev_joystick%d_%s", j, dirs[d]);
            Constant_AddReal(name, (j == 1 ? 16 : 31) + d);
        }
        // The buffer now holds the prefix, as in "ev_joystick1_button". AddNumbered builds the
        // full names in its own buffer, so the prefix is not overwritten while it is read.
        snprintf(name, sizeof name, "ev_joystick%d_button", j);
        AddNumbered(name, 8, j == 1 ? 21 : 36);
    }
    static const char* const globalMouse[] = {"ev_global_left_button",   "ev_global_right_button",
                                              "ev_global_middle_button", "ev_global_left_press",
                                              "ev_global_right_press",   "ev_global_middle_press",
                                              "ev_global_left_release",  "ev_global_right_release",
                                              "ev_global_middle_release"};
    ADD_SEQ(globalMouse, 50);
    static const NamedValue wheel[] = {{"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61}};
    ADD_ALL(wheel);
    // These ten take 0 to 9 and ev_user0 follows at 10, so an eleventh name here would share its
    // number with ev_user0. The user events end at 25.
    static const char* const others[] = {"ev_outside",       "ev_boundary",     "ev_game_start",  "ev_game_end",
                                         "ev_room_start",    "ev_room_end",     "ev_no_more_lives",
                                         "ev_animation_end", "ev_end_of_path", "ev_no_more_health"};
    ADD_SEQ(others, 0);
    for (int i = 0; i <= 15; i++) {
        snprintf(name, sizeof name, "ev_user%d", i);
        Constant_AddReal(name, 10 + i);
    }
    static const NamedValue steps[] = {
        {"ev_close_button", 30}, {"ev_step_normal", 0}, {"ev_step_begin", 1}, {"ev_step_end", 2}};
    ADD_ALL(steps);
    if (v2) {
        static const char* const gestures[] = {"tap",          "double_tap",   "drag_start",  "dragging",
                                               "drag_end",     "flick",        "pinch_start", "pinch_in",
                                               "pinch_out",    "pinch_end",    "rotate_start", "rotating",
                                               "rotate_end"};
        // The first pass gives ev_gesture_tap = 0 up to ev_gesture_rotate_end = 12, the second
        // adds 64 for the global forms, 64 to 76. The inner bound must match the 13 names in the
        // list.
        for (int g = 0; g < 2; g++)
            for (int i = 0; i < 13; i++) {
                snprintf(name, sizeof name, g ? "ev_global_gesture_%s" : "ev_gesture_%s", gestures[i]);
                Constant_AddReal(name, (g ? 64 : 0) + i);
            }
    }
    // Written as pairs because the numbers have a gap: 65 has no name here.
    static const NamedValue async[] = {{"ev_async", 62},          {"ev_dialog", 63},        {"ev_gui", 64},
                                       {"ev_iap", 66},            {"ev_cloud", 67},         {"ev_networking", 68},
                                       {"ev_steam", 69},          {"ev_social", 70},        {"ev_push_notification", 71},
                                       {"ev_save_load", 72},      {"ev_audio_recording", 73},
                                       {"ev_audio_playback", 74}, {"ev_system_event", 75}};
    ADD_ALL(async);

    Constant_AddReal("ty_real", 0);
    Constant_AddReal("ty_string", 1);
    // Without permission for external calls the two calling conventions stay unregistered, while
    // the ty_ names exist either way.
    if (ExternalCalls_Allowed()) {
        Constant_AddReal("dll_cdecl", 0);
        Constant_AddReal("dll_stdcall", 1);
    }
    // Single bits that can be added together: read-only plus hidden is 3. They share the fa_
    // prefix with the text alignments but have nothing else in common with them.
    static const NamedValue attrs[] = {{"fa_readonly", 1}, {"fa_hidden", 2},  {"fa_sysfile", 4},
                                       {"fa_volumeid", 8}, {"fa_directory", 16}, {"fa_archive", 32}};
    ADD_ALL(attrs);
    // The numbers count down from 0 and skip -5.
    static const NamedValue cursors[] = {
        {"cr_default", 0},      {"cr_none", -1},        {"cr_arrow", -2},      {"cr_cross", -3},
        {"cr_beam", -4},        {"cr_size_nesw", -6},   {"cr_size_ns", -7},    {"cr_size_nwse", -8},
        {"cr_size_we", -9},     {"cr_uparrow", -10},    {"cr_hourglass", -11}, {"cr_drag", -12},
        {"cr_nodrop", -13},     {"cr_hsplit", -14},     {"cr_vsplit", -15},    {"cr_multidrag", -16},
        {"cr_sqlwait", -17},    {"cr_no", -18},         {"cr_appstart", -19},  {"cr_help", -20},
        {"cr_handpoint", -21},  {"cr_size_all", -22}};
    ADD_ALL(cursors);

    // Each particle list below counts from 0 by itself, so a number has a meaning only within its
    // own list: pt_shape_disk, ps_distr_gaussian and ps_shape_ellipse are all 1.
    static const char* const ptShapes[] = {"pt_shape_pixel", "pt_shape_disk",  "pt_shape_square", "pt_shape_line",
                                           "pt_shape_star",  "pt_shape_circle", "pt_shape_ring",  "pt_shape_sphere",
                                           "pt_shape_flare", "pt_shape_spark", "pt_shape_explosion",
                                           "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};
    ADD_SEQ(ptShapes, 0);
    static const char* const distr[] = {"ps_distr_linear", "ps_distr_gaussian", "ps_distr_invgaussian"};
    ADD_SEQ(distr, 0);
    static const char* const psShapes[] = {"ps_shape_rectangle", "ps_shape_ellipse", "ps_shape_diamond",
                                           "ps_shape_line"};
    ADD_SEQ(psShapes, 0);
    static const char* const forces[] = {"ps_force_constant", "ps_force_linear", "ps_force_quadratic"};
    ADD_SEQ(forces, 0);
    static const char* const deflect[] = {"ps_deflect_vertical", "ps_deflect_horizontal"};
    ADD_SEQ(deflect, 0);
    static const char* const change[] = {"ps_change_all", "ps_change_shape", "ps_change_motion"};
    ADD_SEQ(change, 0);
    static const char* const effects[] = {"ef_explosion", "ef_ring",  "ef_ellipse", "ef_firework",
                                          "ef_smoke",     "ef_smokeup", "ef_star",  "ef_spark",
                                          "ef_flare",     "ef_cloud", "ef_rain",    "ef_snow"};
    ADD_SEQ(effects, 0);
    static const char* const display[] = {"display_landscape", "display_portrait", "display_landscape_flipped",
                                          "display_portrait_flipped"};
    ADD_SEQ(display, 0);

    static const NamedValue os[] = {{"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}};
    ADD_ALL(os);
    // Number 2 is left without a name in LayerMode. The next list starts at 3 in both cases, so
    // os_ios to os_uwp keep 3 to 18.
    if (!v2) Constant_AddReal("os_psp", 2);
    static const char* const osNames[] = {"os_ios",     "os_android", "os_symbian", "os_linux",   "os_winphone",
                                          "os_tizen",   "os_win8native", "os_wiiu", "os_3ds",     "os_psvita",
                                          "os_bb10",    "os_ps4",     "os_xboxone", "os_ps3",     "os_xbox360",
                                          "os_uwp"};
    ADD_SEQ(osNames, 3);

    // The joint values 0 to 18 are plain selectors, not listed strictly in order: phy_joint_angle
    // is 8 and phy_joint_motor_speed 7. The phy_debug_render_ values are bits that combine, so
    // shapes and joints together give 3.
    static const NamedValue physics[] = {
        {"phy_joint_anchor_1_x", 0},          {"phy_joint_anchor_1_y", 1},
        {"phy_joint_anchor_2_x", 2},          {"phy_joint_anchor_2_y", 3},
        {"phy_joint_reaction_force_x", 4},    {"phy_joint_reaction_force_y", 5},
        {"phy_joint_reaction_torque", 6},     {"phy_joint_angle", 8},
        {"phy_joint_motor_speed", 7},         {"phy_joint_motor_torque", 9},
        {"phy_joint_max_motor_torque", 10},   {"phy_joint_translation", 11},
        {"phy_joint_speed", 12},              {"phy_joint_motor_force", 13},
        {"phy_joint_max_motor_force", 14},    {"phy_joint_length_1", 15},
        {"phy_joint_length_2", 16},           {"phy_joint_damping_ratio", 17},
        {"phy_joint_frequency", 18},          {"phy_debug_render_shapes", 1},
        {"phy_debug_render_joints", 2},       {"phy_debug_render_coms", 4},
        {"phy_debug_render_aabb", 8},         {"phy_debug_render_obb", 16},
        {"phy_debug_render_core_shapes", 32}, {"phy_debug_render_collision_pairs", 64}};
    ADD_ALL(physics);
    // Adds the same names with the same values as the earlier call. Look-ups give the same
    // numbers, but Constant_Count includes both sets.
    AddAudioFamily();
    static const NamedValue matrices[] = {{"matrix_view", 0}, {"matrix_projection", 1}, {"matrix_world", 2}};
    ADD_ALL(matrices);

    static const char* const overlay[] = {"ov_friends",   "ov_community", "ov_players",
                                          "ov_settings",  "ov_gamegroup", "ov_achievements"};
    ADD_SEQ(overlay, 0);
    static const char* const lbSort[] = {"lb_sort_none", "lb_sort_ascending", "lb_sort_descending"};
    ADD_SEQ(lbSort, 0);
    static const char* const lbDisp[] = {"lb_disp_none", "lb_disp_numeric", "lb_disp_time_sec", "lb_disp_time_ms"};
    ADD_SEQ(lbDisp, 0);

    Constant_AddReal("ugc_result_success", 1);
    static const char* const ugcType[] = {"ugc_filetype_community", "ugc_filetype_microtrans"};
    ADD_SEQ(ugcType, 0);
    static const char* const ugcVis[] = {"ugc_visibility_public", "ugc_visibility_friends_only",
                                         "ugc_visibility_private"};
    ADD_SEQ(ugcVis, 0);
    // These names mix upper and lower case, so Constant_ResolveName matches them just in this
    // exact spelling.
    static const char* const ugcQuery[] = {"ugc_query_RankedByVote",
                                           "ugc_query_RankedByPublicationDate",
                                           "ugc_query_AcceptedForGameRankedByAcceptanceDate",
                                           "ugc_query_RankedByTrend",
                                           "ugc_query_FavoritedByFriendsRankedByPublicationDate",
                                           "ugc_query_CreatedByFriendsRankedByPublicationDate",
                                           "ugc_query_RankedByNumTimesReported",
                                           "ugc_query_CreatedByFollowedUsersRankedByPublicationDate",
                                           "ugc_query_NotYetRated",
                                           "ugc_query_RankedByTotalVotesAsc",
                                           "ugc_query_RankedByVotesUp",
                                           "ugc_query_RankedByTextSearch"};
    ADD_SEQ(ugcQuery, 0);
    static const char* const ugcSort[] = {"ugc_sortorder_CreationOrderDesc",    "ugc_sortorder_CreationOrderAsc",
                                          "ugc_sortorder_TitleAsc",             "ugc_sortorder_LastUpdatedDesc",
                                          "ugc_sortorder_SubscriptionDateDesc", "ugc_sortorder_VoteScoreDesc",
                                          "ugc_sortorder_ForModeration"};
    ADD_SEQ(ugcSort, 0);
    static const char* const ugcList[] = {"ugc_list_Published",  "ugc_list_VotedOn",     "ugc_list_VotedUp",
                                          "ugc_list_VotedDown",  "ugc_list_WillVoteLater", "ugc_list_Favorited",
                                          "ugc_list_Subscribed", "ugc_list_UsedOrPlayed", "ugc_list_Followed"};
    ADD_SEQ(ugcList, 0);
    static const char* const ugcMatch[] = {"ugc_match_Items",          "ugc_match_Items_Mtx",
                                           "ugc_match_Items_ReadyToUse", "ugc_match_Collections",
                                           "ugc_match_Artwork",        "ugc_match_Videos",
                                           "ugc_match_Screenshots",    "ugc_match_AllGuides",
                                           "ugc_match_WebGuides",      "ugc_match_IntegratedGuides",
                                           "ugc_match_UsableInGame",   "ugc_match_ControllerBindings"};
    ADD_SEQ(ugcMatch, 0);

    Constant_AddReal("timezone_local", 0);
    Constant_AddReal("timezone_utc", 1);
    static const char* const bufKinds[] = {"buffer_fixed",   "buffer_grow",    "buffer_wrap",
                                           "buffer_fast",    "buffer_vbuffer", "buffer_network"};
    ADD_SEQ(bufKinds, 0);
    static const char* const bufTypes[] = {"buffer_u8",  "buffer_s8",   "buffer_u16",    "buffer_s16", "buffer_u32",
                                           "buffer_s32", "buffer_f16",  "buffer_f32",    "buffer_f64", "buffer_bool",
                                           "buffer_string", "buffer_u64", "buffer_text"};
    // Counts from 1: buffer_u8 is 1 and buffer_text 13. The order does not follow size, as
    // buffer_u64 comes after buffer_string at 12.
    ADD_SEQ(bufTypes, 1);
    static const char* const seeks[] = {"buffer_seek_start", "buffer_seek_relative", "buffer_seek_end"};
    ADD_SEQ(seeks, 0);
    // The kinds scripts pass to ds_exists.
    static const char* const dsKinds[] = {"ds_type_map",  "ds_type_list", "ds_type_stack",
                                          "ds_type_queue", "ds_type_grid", "ds_type_priority"};
    ADD_SEQ(dsKinds, 1);

    // Runs last, so a constant the hook adds to the table overrides a built-in one of the same
    // name.
    if (Constant_AddOsConstantsHook) Constant_AddOsConstantsHook();
}
