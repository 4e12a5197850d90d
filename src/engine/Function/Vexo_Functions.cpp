// The platform layer's life cycle: registration, constants, read-only
// variables, the per-step update, the asynchronous-phase hook and the
// shutdown; and the pause event and the queue of script callbacks.
#include "Function/Vexo_Functions.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_map>

#include "Code/Code_Constant.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Core/RunFlags.h"
#include "IO/IO_Builtins.h"
#include "Function/Function_Args.h"
#include "Javascript/JS_Builtins.h"
#include "Platform/Mutex.h"
#include "Script/Script_Main.h"
#include "Support/DS_Registry.h"
#include "Support/Support_Data_Structures.h"
#include "Variable/BuiltinVar.h"
#include "Variable/BuiltinVar_Global.h"
#include "platform/Window.h"

// Sets up the platform layer and keeps the state that its built-ins share with the step loop.
// Vexo_RegisterFunctions has to run first, since it makes the two locks and resets the pause and
// callback state. Each Platform_StepUpdate turns a registered focus loss or a detected sleep into
// one paused step. Script calls are flattened into a single queue by Callback_QueueScript and
// unpacked and run by Callback_RunQueuedScripts in the asynchronous phase. Built-ins with fixed
// answers all run through F_Fixed, which picks its table row by the name of the running entry.
PlatformRunnerServices g_PlatformRunnerServices;

namespace {

// Made by the registration and kept for the whole run (never destroyed:
// a platform service may still report while the program ends).
Mutex* s_achievementLock = nullptr;
// Guards s_callbackQueue and the order of values in the queue it names. While it is null, queueing
// and running both return at once, so a call reported before the registration is dropped.
Mutex* s_callbackLock = nullptr;

// The pause event: registered by the window, turned into one paused step.
bool s_pauseRegistered = false;
// Written by OS_UpdatePauseState and by the registration, so its value holds from one update to
// the next.
bool s_osPaused = false;
// The suspended time last seen, and whether the machine slept since.
bool s_suspendedKnown = false;
// Means something only while s_suspendedKnown is true. Without that flag, an hour of sleep before
// the program started would look like a new one at the first note.
int64_t s_suspendedSeen = 0;
// Carries a detected sleep from OS_NoteSuspendedTime to the next OS_UpdatePauseState, which clears
// it.
bool s_slept = false;

// The queue of script calls; -1 until a producer queues the first one.
int32_t s_callbackQueue = -1;

struct NamedReal {
    const char* name;
    double value;
};

// In their order; lookups take the last definition of a name.
const NamedReal kOsConstants[] = {
    {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2}, {"os_ios", 3},
    {"os_android", 4}, {"os_symbian", 5}, {"os_linux", 6}, {"os_winphone", 7}, {"os_tizen", 8},
    {"os_win8native", 9}, {"os_wiiu", 10}, {"os_3ds", 11}, {"os_psvita", 12}, {"os_bb10", 13}, {"os_ps4", 14},
    {"os_xboxone", 15}, {"os_ps3", 16}, {"os_xbox360", 17}, {"os_uwp", 18}, {"os_amazon", 19},
    {"os_llvm_win32", 65536}, {"os_llvm_macosx", 65537}, {"os_llvm_psp", 65538}, {"os_llvm_ios", 65539},
    {"os_llvm_android", 65540}, {"os_llvm_symbian", 65541}, {"os_llvm_linux", 65542},
    {"os_llvm_winphone", 65543},
    {"device_ios_unknown", -1}, {"device_ios_iphone", 0}, {"device_ios_iphone_retina", 1}, {"device_ios_ipad", 2},
    {"device_ios_ipad_retina", 3}, {"device_ios_iphone5", 4}, {"device_emulator", 256}, {"device_tablet", 2},
    {"browser_not_a_browser", -1}, {"browser_unknown", 0}, {"browser_ie", 1}, {"browser_firefox", 2},
    {"browser_chrome", 3}, {"browser_safari", 4}, {"browser_safari_mobile", 5}, {"browser_opera", 6},
    {"browser_android_default", 7}, {"browser_windows_store", 8}, {"browser_tizen", 9}, {"browser_ie_mobile", 10},
    {"of_challenge_win", 0}, {"of_challenge_lose", 1}, {"of_challenge_tie", 2}, {"leaderboard_type_number", 0},
    {"leaderboard_type_time_mins_secs", 1},
    {"achievement_our_info", 1002}, {"achievement_friends_info", 1003}, {"achievement_leaderboard_info", 1004},
    {"achievement_achievement_info", 1005}, {"achievement_pic_loaded", 1006},
    {"achievement_challenge_completed", 1007}, {"achievement_challenge_completed_by_remote", 1008},
    {"achievement_challenge_received", 1009}, {"achievement_challenge_list_received", 1010},
    {"achievement_challenge_launched", 1011},
    {"achievement_filter_all_players", 0}, {"achievement_filter_friends_only", 1},
    {"achievement_filter_favorites_only", 2}, {"achievement_filter_friends_alt", 3},
    {"achievement_type_achievement_challenge", 0}, {"achievement_type_achievement_score", 1},
    {"asset_unknown", -1}, {"asset_object", 0}, {"asset_sprite", 1}, {"asset_sound", 2}, {"asset_room", 3},
    {"asset_background", 4}, {"asset_path", 5}, {"asset_script", 6}, {"asset_font", 7}, {"asset_timeline", 8},
    {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3}, {"ds_type_queue", 4}, {"ds_type_grid", 5},
    {"ds_type_priority", 6},
    {"fb_login_default", 0}, {"fb_login_fallback_to_webview", 1}, {"fb_login_no_fallback_to_webview", 2},
    {"fb_login_forcing_webview", 3}, {"fb_login_use_system_account", 4}, {"fb_login_forcing_safari", 5},
};

// Gives back true so that each getter below can set its value and return in one expression.
bool VexoSetReal(ScriptValue* out, double value) {
    ScriptValue_SetReal(out, value);
    return true;
}

bool GetOsType(CInstance*, int32_t, ScriptValue* out) { return VexoSetReal(out, Platform_GetOsType()); }
// The same value as device_ios_unknown in the table above.
bool GetOsDevice(CInstance*, int32_t, ScriptValue* out) { return VexoSetReal(out, -1); }
bool GetOsVersion(CInstance*, int32_t, ScriptValue* out) { return VexoSetReal(out, Platform_GetOsVersion()); }
// The same value as browser_not_a_browser: the program does not run inside a browser.
bool GetOsBrowser(CInstance*, int32_t, ScriptValue* out) { return VexoSetReal(out, -1); }
bool GetBrowserWidth(CInstance*, int32_t, ScriptValue* out) { return VexoSetReal(out, Platform_GetBrowserWidth()); }
bool GetBrowserHeight(CInstance*, int32_t, ScriptValue* out) { return VexoSetReal(out, Platform_GetBrowserHeight()); }

} // namespace

// ---- Built-ins with fixed answers ----------------------------------------------------------

namespace {

// The map is built on the first call, so it is ready however early a table is registered. The keys
// are copies of the names, but the values point into the callers' tables.
std::unordered_map<std::string, const FixedBuiltin*>& FixedRows() {
    static std::unordered_map<std::string, const FixedBuiltin*> rows;
    return rows;
}

void F_Fixed(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* arg) {
    // One function serves many script names, so the name of the running entry is the only thing
    // that tells them apart. Without a row it returns and leaves the result as the caller set it.
    const FixedBuiltin* row = Builtin_Current ? Vexo_FindFixed(Builtin_Current->name) : nullptr;
    if (!row) return;
    // Printed through "%s" so that a percent sign in the row's text is not taken as a format.
    if (row->line) g_OutputConsole.Output("%s", row->line);
    // Stops at the end of the letters or of the arguments, whichever comes first. With "s-r" and
    // two arguments, argument 0 is read as a string, argument 1 is passed over and the r is never
    // reached.
    for (int i = 0; row->reads[i] && i < argc; ++i) {
        switch (row->reads[i]) {
            // The values read are thrown away; the calls are made for the type check that comes
            // with reading.
            case 's': Arg_GetString(arg, i); break;
            case 'i': Arg_GetInt32(arg, i); break;
            case 'r': Arg_GetReal(arg, i); break;
            case 'f': Arg_GetFloat(arg, i); break;
            case 'b': Arg_GetBool(arg, i); break;
            default: break;
        }
    }
    switch (row->result) {
        // Writes nothing, so the result keeps the value it had on entry.
        case FixedResult::Undefined: break;
        case FixedResult::Zero: ScriptValue_SetReal(result, 0); break;
        case FixedResult::MinusOne: ScriptValue_SetReal(result, -1); break;
        case FixedResult::EmptyText: ScriptValue_SetString(result, ""); break;
        case FixedResult::Idle: ScriptValue_SetString(result, "IDLE"); break;
    }
}

} // namespace

// Stores the address of each row, not a copy, so the table must live as long as the built-ins can
// be called. If a name comes twice, the later row replaces the earlier one in the lookup, and both
// registrations would then answer from it.
void Vexo_RegisterFixed(const FixedBuiltin* rows, size_t count, uint8_t flag) {
    for (size_t i = 0; i < count; ++i) {
        FixedRows()[rows[i].name] = &rows[i];
        Builtin_Register(rows[i].name, F_Fixed, rows[i].argc, flag);
    }
}

const FixedBuiltin* Vexo_FindFixed(const char* name) {
    // Uses find and not [], which would add an empty row for each unknown name asked about.
    auto it = FixedRows().find(name ? name : "");
    return it == FixedRows().end() ? nullptr : it->second;
}

// ---- Registration ---------------------------------------------------------------------------

void Vexo_RegisterFunctions() {
    // The locks are made once and kept if the registration runs again; only the state below is
    // reset. Vexo_AchievementLock returns null until this line has run, so it comes before the
    // first call to the cache.
    if (!s_achievementLock) s_achievementLock = new Mutex("comsachievementcache");
    AchievementCache_Clear();
    if (!s_callbackLock) s_callbackLock = new Mutex("comskslcallbacks");
    s_callbackQueue = -1;
    s_pauseRegistered = s_osPaused = s_slept = false;
    // Makes the next note of the suspended time a new starting point, not a comparison with an old
    // one.
    s_suspendedKnown = false;
    AchievementCache_Load();
    Platform_InitAchievements();

    Vexo_RegisterVirtualKeys();
    Vexo_RegisterAchievements();
    Vexo_RegisterCloud();
    Vexo_RegisterUrls();
    Vexo_RegisterAds();
    Vexo_RegisterDeviceQueries();
    Vexo_RegisterSystemQueries();
    Vexo_RegisterOpenFeint();
    Vexo_RegisterDeviceMouse();
    Vexo_RegisterFacebook();
    Vexo_RegisterPauseAndFocus();
    Vexo_RegisterDigests();
    Vexo_RegisterNetworkState();
    Vexo_RegisterPowerAndOrientation();
    Vexo_RegisterAnalytics();
    Vexo_RegisterPhoneTiles();
    Vexo_RegisterReleaseMode();
    Vexo_RegisterSurface();
    Vexo_RegisterLauncher();
    Vexo_RegisterExtensionStubs();
    Vexo_RegisterOtherPlatforms();

    JS_RegisterFunctions();
}

void Constant_AddOsConstants() {
    // The name is wrapped in a std::string so that the text is compared and not the pointer. Only
    // the exact name is left out in LayerMode; os_llvm_psp is still added.
    for (const NamedReal& c : kOsConstants) {
        // The portable player's constant belongs to the older data format.
        if (LayerMode && std::string(c.name) == "os_psp") continue;
        Constant_AddReal(c.name, c.value);
    }
}

void Platform_RegisterOsVariables() {
    BuiltinVar_Add("os_type", GetOsType, nullptr);
    BuiltinVar_Add("os_device", GetOsDevice, nullptr);
    BuiltinVar_Add("os_version", GetOsVersion, nullptr);
    BuiltinVar_Add("os_browser", GetOsBrowser, nullptr);
    BuiltinVar_Add("browser_width", GetBrowserWidth, nullptr);
    BuiltinVar_Add("browser_height", GetBrowserHeight, nullptr);
}

// ---- Life cycle -----------------------------------------------------------------------------

void Platform_StepUpdate() {
    AchievementCache_Service();
    OS_UpdatePauseState();
}

void Platform_AsyncPhase() { Callback_RunQueuedScripts(); }

void Platform_Shutdown() { AchievementCache_Save(); }

Mutex* Vexo_AchievementLock() { return s_achievementLock; }

// ---- Pause event ----------------------------------------------------------------------------

void OS_RegisterPauseEvent() { s_pauseRegistered = true; }

// Subtracts seconds and nanoseconds separately, and the nanosecond part may be negative. Boot
// 5000.2 s and monotonic 4700.9 s give 300 s minus 0.7 s, that is 299300000000.
int64_t OS_SuspendedNanos() {
    timespec boot{}, mono{};
    if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || clock_gettime(CLOCK_MONOTONIC, &mono) != 0) return 0;
    return (int64_t(boot.tv_sec) - mono.tv_sec) * 1000000000 + (int64_t(boot.tv_nsec) - mono.tv_nsec);
}

// The first call only records a starting point. After a note of 299.3 s, one of 299.4 s changes
// nothing and one of 310 s marks a sleep. The last value seen moves on with each call, so slow
// drift between the clocks never adds up to a second.
void OS_NoteSuspendedTime(int64_t nanos) {
    // The two clocks drift apart by the odd microsecond; a second is a sleep.
    if (s_suspendedKnown && nanos - s_suspendedSeen > 1000000000) s_slept = true;
    s_suspendedKnown = true;
    s_suspendedSeen = nanos;
}

// Works in a fixed order: drop a focus loss that is already over, add a sleep, then consume the
// registration. A registration in step 10 makes step 10 paused, and step 11 ends the pause unless
// another one came in between, even if the window is still without the focus.
void OS_UpdatePauseState() {
    // X servers send passing focus-outs (a window being mapped, a grab)
    // whose focus is back before the step: the activation went elsewhere
    // only when the window is still without the focus now.
    if (s_pauseRegistered && Window_HasFocus() && Platform_GetSDLWindow() != nullptr) s_pauseRegistered = false;
    // A machine that slept is told to the game as a pause too, whatever the
    // focus: Linux gives no notice before, so it comes at the wake.
    OS_NoteSuspendedTime(OS_SuspendedNanos());
    // Has to come after the focus check above, which would otherwise cancel the pause for a
    // machine that wakes with the game's window in front.
    if (s_slept) s_pauseRegistered = true;
    // One sleep raises one pause; left set, it would pause every following step.
    s_slept = false;
    if (s_pauseRegistered) {
        g_OutputConsole.Output("Pause event has been registered for this frame\n");
        s_osPaused = true;
        s_pauseRegistered = false;
    } else if (s_osPaused) {
        g_OutputConsole.Output("Pause event has been unregistered\n");
        s_osPaused = false;
    }
}

bool OS_IsPaused() { return s_osPaused; }

// ---- Callback queue -------------------------------------------------------------------------

void Callback_QueueScript(int32_t scriptIndex, int argc, const ScriptValue* args) {
    if (!s_callbackLock) return;
    MutexLock lock(*s_callbackLock);
    DsMutexScope ds;
    // Covers the first call, when the id is still -1, as well as a queue that no longer exists
    // under its id.
    if (!g_DsQueues.Get(s_callbackQueue)) s_callbackQueue = DsQueue_Create();
    CDS_Queue* queue = g_DsQueues.Get(s_callbackQueue);
    ScriptValue v;
    // A call lies in the queue as script index, argument count, then the arguments: script 12 with
    // two arguments becomes 12, 2, a, b. Callback_RunQueuedScripts reads in just this order, so
    // the two must change together.
    ScriptValue_InitReal(&v, scriptIndex);
    queue->Enqueue(&v);
    ScriptValue_SetReal(&v, argc);
    queue->Enqueue(&v);
    ScriptValue_Free(&v);
    for (int i = 0; i < argc; ++i) queue->Enqueue(&args[i]);
}

void Callback_RunQueuedScripts() {
    if (!s_callbackLock) return;
    // Held while the scripts run, so a platform thread that wants to queue a call waits until this
    // pass is over.
    MutexLock lock(*s_callbackLock);
    if (s_callbackQueue < 0) return;
    for (;;) {
        // Looked up again for each call, because the script that just ran may have destroyed the
        // queue.
        CDS_Queue* queue = g_DsQueues.Get(s_callbackQueue);
        if (!queue || queue->Size() == 0) return;
        ScriptValue index;
        ScriptValue_InitUndefined(&index);
        queue->Dequeue(&index);
        // A value that cannot be a script index is dropped alone, and the next one is tried as an
        // index. This lets the loop find its way back to a call, though leftover numbers may be
        // taken for one.
        bool isCall = index.kind == ValueKind::Real && index.real >= 0;
        int32_t script = isCall ? int32_t(index.real) : -1;
        // The index has been copied out by now, so the value can be freed here for both outcomes.
        ScriptValue_Free(&index);
        if (!isCall) continue;

        ScriptValue count;
        ScriptValue_InitUndefined(&count);
        queue->Dequeue(&count);
        // A count that is not a real number, or is zero or less, means a call without arguments.
        int n = count.kind == ValueKind::Real && count.real > 0 ? int(count.real) : 0;
        ScriptValue_Free(&count);
        // Never takes more than is there: a count of 5 with 3 values left gives the script 3
        // arguments.
        n = std::min(n, queue->Size());
        // Without arguments no array is made, and the delete[] of a null pointer below does
        // nothing.
        ScriptArgumentBlock block{n, n > 0 ? new ScriptValue[n] : nullptr};
        for (int i = 0; i < n; ++i) {
            ScriptValue_InitUndefined(&block.values[i]);
            queue->Dequeue(&block.values[i]);
        }
        ScriptValue out;
        // Script_Execute needs a place for the return value; nobody reads it, and it is freed
        // right after.
        ScriptValue_InitReal(&out, 0);
        // A failing script reports its own run-time error as it happens;
        // the queue goes on with the next entry.
        Script_Execute(script, nullptr, nullptr, n, &out, &block);
        ScriptValue_Free(&out);
        delete[] block.values;
    }
}
