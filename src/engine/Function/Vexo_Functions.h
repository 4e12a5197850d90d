#pragma once
// The platform family of built-ins and the platform layer's life cycle:
// registration at start-up (each built-in under its script name and, for
// the engine's own, a Vexo_ alias), the operating-system constants and
// read-only variables, the per-step update, the asynchronous-phase hook and
// the shutdown. On Linux the machine queries tell the Linux truth; the
// services of phones, consoles and app stores answer with fixed values.
//
// Vexo_Functions.cpp holds the life cycle, the pause event, the callback
// queue and the message box; the families live beside it:
// Vexo_Queries.cpp (device, display, GUI and system queries),
// Vexo_Url.cpp (URLs, digests, Base64), Vexo_Services.cpp (achievements,
// cloud saving, advertising, social, analytics), Vexo_OtherPlatforms.cpp
// (the launcher and the other platforms' families) and
// Vexo_UsageReport.cpp (the usage report and machine description).

#include <cstdint>
#include <string>

#include "Code/BuiltinTable.h"

#define VEXO_BUILTIN(name)                                                                                 \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                      \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* arg)

// ---- Built-ins with fixed answers -------------------------------------------------------
// Most services of other platforms read their arguments (so that a wrongly
// typed one is reported as usual), may print one console line, and answer
// with a fixed result. One row each; the shared implementation finds its
// row by the name of the running entry.
enum class FixedResult : uint8_t { Undefined, Zero, MinusOne, EmptyText, Idle };
// The short names the tables of fixed answers are written with.
namespace fixed_answer {
constexpr FixedResult U = FixedResult::Undefined, Z = FixedResult::Zero, M = FixedResult::MinusOne,
                      E = FixedResult::EmptyText;
}
struct FixedBuiltin {
    const char* name;
    int32_t argc;
    const char* reads;     // per argument: s string, i integer, r real, f float, b bool, - not read
    FixedResult result;
    const char* line;      // printed to the console first; null: none
};
void Vexo_RegisterFixed(const FixedBuiltin* rows, size_t count, uint8_t flag);
template <size_t N>
void Vexo_RegisterFixed(const FixedBuiltin (&rows)[N], uint8_t flag = 0) {
    Vexo_RegisterFixed(rows, N, flag);
}
// The row of a registered fixed built-in, or null (tests walk the families).
const FixedBuiltin* Vexo_FindFixed(const char* name);

// ---- Life cycle ------------------------------------------------------------------------
// The runner's registrars, in start-up order: InitPushFunctions just
// before, Win8_RegisterFunctions just after Vexo_RegisterFunctions.
void InitPushFunctions();
void Vexo_RegisterFunctions();
void Win8_RegisterFunctions();
// The os_, device_ and browser_ constants (and their kin), added last.
void Constant_AddOsConstants();
// os_type, os_device, os_version, os_browser, browser_width, browser_height.
void Platform_RegisterOsVariables();
// Once per step after the input update: the achievement-cache service and
// the pause state.
void Platform_StepUpdate();
// The start of the asynchronous phase: the platform hook, then the queued
// script callbacks. (The HTTP layer collects its finished workers at the
// start of the request processing that follows.)
void Platform_AsyncPhase();
// First of all subsystems at exit: the achievement cache is saved.
void Platform_Shutdown();

// What the launcher built-ins ask of the runner, which stands above this
// floor and fills the table at start-up. Unset entries refuse or answer
// the first run.
struct PlatformRunnerServices {
    bool (*requestGameChange)(const char* game, const char* saveDirectory) = nullptr;
    bool (*isFirstRun)() = nullptr;
    void (*setReleaseMode)(bool checked) = nullptr;
};
extern PlatformRunnerServices g_PlatformRunnerServices;

// ---- Pause event, callback queue, message box ------------------------------------------
// The application lost the focus to another program (or the system is
// about to suspend): the next step is a paused step.
void OS_RegisterPauseEvent();
void OS_UpdatePauseState();
// The time the machine has spent suspended since it started, in
// nanoseconds (the boot clock counts it, the monotonic one does not), and
// the step's note of it: more than a second since the last note means the
// machine slept, and the next update raises the pause event.
int64_t OS_SuspendedNanos();
void OS_NoteSuspendedTime(int64_t nanos);
bool OS_IsPaused();
// Runs the queued script calls under the callback lock.
void Callback_RunQueuedScripts();
// Appends one call (script index, its arguments) under the callback lock;
// the queue is made on first use. For platform services that report from
// other threads.
void Callback_QueueScript(int32_t scriptIndex, int argc, const ScriptValue* args);
// The platform's message box is Win32_ShowInfoMessage (Core/ErrorSink.h):
// an OK box captioned with the window's caption, through the dialog sink.

// ---- Queries (Vexo_Queries.cpp) ---------------------------------------------------------
double Platform_GetOsType();      // os_linux
double Platform_GetOsVersion();   // the kernel's major * 65536 + minor; -1 when unknown
// ISO 639 language and ISO 3166 country of the user's locale ("--" and ""
// when the locale names none).
std::string Platform_GetLanguage();
std::string Platform_GetRegion();
// The same from one locale text ("cs_CZ.UTF-8"), for tests.
std::string Platform_LanguageOfLocale(const char* locale);
std::string Platform_RegionOfLocale(const char* locale);
bool Platform_IsNetworkConnected();
double Platform_GetBrowserWidth();
double Platform_GetBrowserHeight();
// A window point through the GUI transform, not floored.
void Display_WindowToGui(float x, float y, float* guiX, float* guiY);

// ---- Usage report and machine description (Vexo_UsageReport.cpp) -----------------------
// A new ds_map of the display adapter's facts (os_get_info).
int32_t OsInfo_CreateMap();

// ---- URLs and digests (Vexo_Url.cpp) ----------------------------------------------------
// Opens a URL in the user's browser: 0 on success, 1 on failure.
int OpenURL(const char* url);
// Backslashes become '/', runs of slashes one slash, two right after ':'.
std::string Url_CollapseSlashes(const char* url);
// The program xdg-open is started as (tests point it at a stub).
void Url_SetOpener(const char* program);

// ---- Families registered by Vexo_RegisterFunctions, in their order -----------------------
void Vexo_RegisterVirtualKeys();
void Vexo_RegisterAchievements();
void Vexo_RegisterCloud();
void Vexo_RegisterUrls();
void Vexo_RegisterAds();
void Vexo_RegisterDeviceQueries();
void Vexo_RegisterSystemQueries();
void Vexo_RegisterOpenFeint();
void Vexo_RegisterDeviceMouse();
void Vexo_RegisterFacebook();
void Vexo_RegisterPauseAndFocus();
void Vexo_RegisterDigests();
void Vexo_RegisterNetworkState();
void Vexo_RegisterPowerAndOrientation();
void Vexo_RegisterAnalytics();
void Vexo_RegisterPhoneTiles();
void Vexo_RegisterReleaseMode();
void Vexo_RegisterSurface();
void Vexo_RegisterLauncher();
void Vexo_RegisterExtensionStubs();
void Vexo_RegisterOtherPlatforms();

// ---- Achievement cache (Vexo_Services.cpp) ----------------------------------------------
// The cache's lock, made by the registration (null before it).
class Mutex;
Mutex* Vexo_AchievementLock();
void AchievementCache_Clear();
void AchievementCache_Load();
void AchievementCache_Append(int32_t kind, const char* name, uint32_t value);
void AchievementCache_Save();
void AchievementCache_Service();
int32_t AchievementCache_Count();
// The entries of a cache file image: parsing stops at the first entry that
// does not lie whole within the data. Calls `add` per entry.
void AchievementCache_Parse(const uint8_t* data, size_t size,
                            void (*add)(void* context, int32_t kind, const char* name, uint32_t value), void* context);
void Platform_SetAchievementsAvailable(bool available);
void Platform_InitAchievements();
