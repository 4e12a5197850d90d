// Achievements, cloud saving, advertising, social networks and analytics.
// None of these services exists on the desktop: the built-ins check their
// arguments and answer with fixed results. Three pieces do real work: the
// achievement cache kept in the save area, cloud saving (which reads the
// file and hands out a request id) and the checks of analytics_event_ext.
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Args.h"
#include "Function/Vexo_Functions.h"
#include "Platform/MemoryManager.h"
#include "Platform/Mutex.h"
#include "Support/Async_Request.h"

namespace {

// ---- Achievement cache ------------------------------------------------------------------

constexpr int32_t kMaxCachedEntries = 2048;   // a new entry is refused above this count
constexpr int32_t kSendPause = 600;           // steps between a failed post and the next
const char* const kCacheFile = "playerachievementcache.dat";   // the user name "player", then the file

struct CacheEntry {
    int32_t kind;        // 1 integer value, 2 and 3 float values
    std::string name;
    uint32_t value;      // the 32 bits as stored
};

enum SenderState { kIdle, kWaiting, kSent, kFailed, kPausing };

struct AchievementCache {
    std::list<CacheEntry> entries;
    SenderState state = kIdle;
    int32_t pause = 0;
};
AchievementCache s_cache;
bool s_achievementsAvailable = false;

// The cache is shared with a platform's answers from other threads.
struct CacheLock {
    CacheLock() {
        if (Mutex* m = Vexo_AchievementLock()) m->Enter();
    }
    ~CacheLock() {
        if (Mutex* m = Vexo_AchievementLock()) m->Leave();
    }
};

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The platform's post service; none on the desktop.
void PostHook(const CacheEntry&) {}

// ---- Argument checks shared by the built-ins -------------------------------------------

bool CheckCount(int argc, int wanted) {
    if (argc == wanted) return true;
    Error_ReportRuntime("Illegal argument count", false);
    return false;
}

bool IsString(const ScriptValue& v) { return v.kind == ValueKind::String; }
bool IsReal(const ScriptValue& v) { return v.kind == ValueKind::Real; }

// achievement_post, achievement_increment, achievement_post_score.
void PostValue(ScriptValue* result, int argc, ScriptValue* arg, bool integer) {
    ScriptValue_SetReal(result, 0);
    if (!CheckCount(argc, 2)) return;
    if (!IsString(arg[0]) || !IsReal(arg[1])) return Error_ReportRuntime("Illegal argument type", false);
    if (!s_achievementsAvailable) return;
    if (integer) Arg_GetInt32(arg, 1);
    else Arg_GetFloat(arg, 1);
    Arg_GetString(arg, 0);   // handed to the platform's post service, which the desktop lacks
}

VEXO_BUILTIN(F_AchievementPost) { PostValue(result, argc, arg, false); }
VEXO_BUILTIN(F_AchievementPostScore) { PostValue(result, argc, arg, true); }
VEXO_BUILTIN(F_AchievementAvailable) { ScriptValue_SetReal(result, s_achievementsAvailable ? 1 : 0); }
VEXO_BUILTIN(F_AchievementMapLeaderboard) {
    Arg_GetString(arg, 0);
    Arg_GetString(arg, 1);
    if (argc == 3) Arg_GetInt32(arg, 2);
}

// ---- Cloud saving ---------------------------------------------------------------------------

// The platform's cloud services; none on the desktop, so the completion is
// never called.
void Cloud_SaveHook(const char*, const char*) {}
void Cloud_SynchroniseHook() {}

// The id the next asynchronous request will receive; not taken.
double CloudRequestId() { return g_AsyncRequestCounter; }

VEXO_BUILTIN(F_CloudFileSave) {
    ScriptValue_SetReal(result, 0);
    if (!CheckCount(argc, 2)) return;
    if (!IsString(arg[0]) && !IsString(arg[1])) return Error_ReportRuntime("Illegal argument type", false);
    const char* name = Arg_GetString(arg, 0);
    if (!name) name = "";
    std::string path;
    if (LoadSave_SaveFileExists(name)) path = LoadSave_ResolveSavePath(name);
    else if (LoadSave_BundleFileExists(name)) path = LoadSave_ResolveBundlePath(name);
    if (path.empty()) return g_OutputConsole.Output("ERROR!!! :: Failed to open file: %s\n", name);
    int size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path, &size);
    if (!bytes) return g_OutputConsole.Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    std::string contents(reinterpret_cast<const char*>(bytes), size_t(size));
    MemFree(bytes);
    const char* description = Arg_GetString(arg, 1);
    double id = CloudRequestId();
    Cloud_SaveHook(contents.c_str(), description ? description : "");
    ScriptValue_SetReal(result, id);
}

VEXO_BUILTIN(F_CloudStringSave) {
    ScriptValue_SetReal(result, 0);
    if (!CheckCount(argc, 2)) return;
    if (!IsString(arg[0]) && !IsString(arg[1])) return Error_ReportRuntime("Illegal argument type", false);
    const char* data = Arg_GetString(arg, 0);
    const char* description = Arg_GetString(arg, 1);
    double id = CloudRequestId();
    Cloud_SaveHook(data ? data : "", description ? description : "");
    ScriptValue_SetReal(result, id);
}

VEXO_BUILTIN(F_CloudSynchronise) {
    double id = CloudRequestId();
    Cloud_SynchroniseHook();
    ScriptValue_SetReal(result, id);
}

// ---- Advertising ------------------------------------------------------------------------

// Slots 0 to 4; false (after the report) for any other.
bool SlotOk(int32_t slot) {
    if (slot >= 0 && slot <= 4) return true;
    Error_ReportRuntime("Illegal advertising slot number", false);
    return false;
}

// Vexo_DisableAds takes no slot: it checks none.
VEXO_BUILTIN(F_AdsDisable) {
    if (argc > 0) SlotOk(Arg_GetInt32(arg, 0));
}
VEXO_BUILTIN(F_AdsMove) {
    if (SlotOk(Arg_GetInt32(argc, arg, 2))) {
        Arg_GetInt32(arg, 0);
        Arg_GetInt32(arg, 1);
    }
}
VEXO_BUILTIN(F_AdsDisplaySize) {
    ScriptValue_SetReal(result, 0);
    SlotOk(Arg_GetInt32(argc, arg, 0));
}

// ---- Analytics --------------------------------------------------------------------------

VEXO_BUILTIN(F_AnalyticsEventExt) {
    Arg_GetString(argc, arg, 0);
    int pairs = argc > 0 ? (argc - 1) / 2 : 0;
    bool malformed = false;
    std::vector<std::pair<std::string, double>> recorded;
    for (int k = 0; k < pairs; ++k) {
        const ScriptValue& key = arg[1 + 2 * k];
        const ScriptValue& value = arg[2 + 2 * k];
        if (IsString(key) && IsReal(value)) recorded.emplace_back(ScriptValue_GetText(&key), value.real);
        else malformed = true;
    }
    if (malformed) return Error_Show("malformed analytics parameter must be string, number pair", false);
    // The platform's event services; none on the desktop.
}

// ---- Fixed answers ------------------------------------------------------------------------

using fixed_answer::E;
using fixed_answer::U;
using fixed_answer::Z;

const FixedBuiltin kAchievementRows[] = {
    {"Vexo_LoginAchievements", 0, "", U, nullptr},
    {"Vexo_LogoutAchievements", 0, "", U, nullptr},
    {"achievement_login", 0, "", U, nullptr},
    {"achievement_logout", 0, "", U, nullptr},
    {"achievement_event", 1, "s", Z, "Calling F_Vexo_AchievementEvent\n"},
    {"achievement_reset", 0, "", U, nullptr},
    {"achievement_show_achievements", 0, "", U, nullptr},
    {"achievement_show_leaderboards", 0, "", U, nullptr},
    {"achievement_load_friends", 0, "", U, nullptr},
    {"achievement_get_challenges", 0, "", U, nullptr},
    {"achievement_show", 2, "is", U, nullptr},
    {"achievement_get_pic", 1, "s", U, nullptr},
    {"achievement_get_info", 1, "s", Z, nullptr},
    {"achievement_load_leaderboard", 4, "siii", Z, nullptr},
    {"achievement_load_progress", 0, "", Z, nullptr},
    {"achievement_send_challenge", 5, "ssiis", Z, nullptr},
    {"achievement_show_challenge_notifications", 3, "i-i", U, nullptr},
};

const FixedBuiltin kAdRows[] = {
    {"Vexo_EnableAds", 5, "ii", U, nullptr},
    {"ads_enable", 3, "iii", U, nullptr},
    {"ads_event", 1, "s", U, nullptr},
    {"ads_event_preload", 1, "s", U, nullptr},
    {"ads_setup", 2, "s", U, nullptr},
    {"ads_interstitial_available", 0, "", Z, nullptr},
    {"ads_interstitial_display", 0, "", Z, nullptr},
    {"ads_engagement_available", 1, "", Z, nullptr},
    {"ads_engagement_active", 1, "", Z, nullptr},
    {"ads_engagement_launch", 1, "", U, nullptr},
    {"ads_set_reward_callback", 1, "", U, nullptr},
    {"clickable_add", 6, "", U, nullptr},
    {"clickable_add_ext", 8, "", U, nullptr},
    {"clickable_change", 4, "", U, nullptr},
    {"clickable_change_ext", 5, "", U, nullptr},
    {"clickable_delete", 1, "", U, nullptr},
    {"clickable_exists", 1, "", U, nullptr},
    {"clickable_set_style", 2, "", U, nullptr},
    {"Vexo_LeaveRating", 4, "ssss", U, nullptr},
    {"shop_leave_rating", 4, "ssss", U, nullptr},
};

const FixedBuiltin kOpenFeintRows[] = {
    {"Vexo_OF_StartDashboard", 0, "", U, nullptr},
    {"Vexo_OF_AddAchievement", 2, "ss", U, nullptr},
    {"Vexo_OF_SendChallenge", 3, "sss", U, nullptr},
    {"Vexo_OF_SendInvite", 1, "s", U, nullptr},
    {"Vexo_OF_SendSocial", 3, "sss", U, nullptr},
    {"Vexo_OF_SetURL", 1, "s", U, nullptr},
    {"Vexo_OF_AcceptChallenge", 0, "", E, nullptr},
    {"Vexo_OF_IsOnline", 0, "", Z, nullptr},
    {"Vexo_OF_SendChallengeResult", 2, "is", U, nullptr},
    {"openfeint_start", 0, "", U, nullptr},
    {"achievement_map_achievement", 2, "ss", U, nullptr},
    {"openfeint_send_challenge", 3, "sss", U, nullptr},
    {"openfeint_send_invite", 1, "s", U, nullptr},
    {"openfeint_send_social", 3, "sss", U, nullptr},
    {"openfeint_set_url", 1, "s", U, nullptr},
    {"openfeint_accept_challenge", 0, "", E, nullptr},
    {"achievement_login_status", 0, "", Z, nullptr},
    {"openfeint_send_result", 2, "is", U, nullptr},
};

const FixedBuiltin kFacebookRows[] = {
    {"facebook_init", 0, "", Z, nullptr},
    {"facebook_login", 2, "ii", Z, nullptr},
    {"facebook_logout", 0, "", Z, nullptr},
    {"facebook_status", 0, "", FixedResult::Idle, nullptr},
    {"facebook_graph_request", 4, "ssii", Z, nullptr},
    {"facebook_dialog", 3, "sii", Z, nullptr},
    {"facebook_launch_offerwall", 1, "", Z, nullptr},
    {"facebook_post_message", 7, "sssssss", Z, nullptr},
    {"facebook_send_invite", 5, "ssssi", Z, nullptr},
    {"facebook_user_id", 0, "", E, nullptr},
    {"facebook_accesstoken", 0, "", E, nullptr},
    {"facebook_check_permission", 1, "", Z, nullptr},
    {"facebook_request_read_permissions", 1, "", Z, nullptr},
    {"facebook_request_publish_permissions", 1, "", Z, nullptr},
};

const FixedBuiltin kAnalyticsRows[] = {{"analytics_event", 1, "s", U, nullptr}};

} // namespace

// ---- Achievement cache --------------------------------------------------------------------

void AchievementCache_Parse(const uint8_t* data, size_t size,
                            void (*add)(void* context, int32_t kind, const char* name, uint32_t value),
                            void* context) {
    size_t at = 0;
    while (at < size) {
        if (size - at < 4) return;
        int32_t kind = int32_t(GetLE32(data + at));
        const uint8_t* name = data + at + 4;
        const void* end = memchr(name, 0, size - at - 4);
        if (!end) return;
        size_t nameLength = size_t(static_cast<const uint8_t*>(end) - name);
        size_t valueAt = at + 4 + nameLength + 1;
        if (size - valueAt < 4) return;
        add(context, kind, reinterpret_cast<const char*>(name), GetLE32(data + valueAt));
        at = valueAt + 4;
    }
}

void AchievementCache_Clear() {
    CacheLock lock;
    s_cache = AchievementCache{};
}

int32_t AchievementCache_Count() {
    CacheLock lock;
    return int32_t(s_cache.entries.size());
}

void AchievementCache_Load() {
    CacheLock lock;
    if (!s_cache.entries.empty()) return;
    int size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(kCacheFile, &size);
    if (!data) return;
    // Entries are taken as they stand: no save per entry while reading.
    AchievementCache_Parse(
        data, size_t(size),
        [](void*, int32_t kind, const char* name, uint32_t value) {
            if (int32_t(s_cache.entries.size()) <= kMaxCachedEntries) s_cache.entries.push_back({kind, name, value});
        },
        nullptr);
    MemFree(data);
}

void AchievementCache_Save() {
    CacheLock lock;
    if (s_cache.entries.empty()) return;
    std::vector<uint8_t> image;
    for (const CacheEntry& e : s_cache.entries) {
        PutLE32(image, uint32_t(e.kind));
        image.insert(image.end(), e.name.begin(), e.name.end());
        image.push_back(0);
        PutLE32(image, e.value);
    }
    LoadSave_WriteSaveFile(kCacheFile, image.data(), int(image.size()));
}

void AchievementCache_Append(int32_t kind, const char* name, uint32_t value) {
    CacheLock lock;
    if (int32_t(s_cache.entries.size()) > kMaxCachedEntries) return;
    s_cache.entries.push_back({kind, name ? name : "", value});
    AchievementCache_Save();
}

void AchievementCache_Service() {
    if (!s_achievementsAvailable) return;
    CacheLock lock;
    if (s_cache.entries.empty()) return;
    switch (s_cache.state) {
        case kIdle: {
            const CacheEntry& head = s_cache.entries.front();
            if (head.kind < 1 || head.kind > 3) {
                s_cache.entries.pop_front();
                AchievementCache_Save();
                s_cache.state = kPausing;
                s_cache.pause = kSendPause;
                break;
            }
            s_cache.state = kWaiting;
            PostHook(head);
            break;
        }
        case kWaiting: break;
        case kSent:
            s_cache.entries.pop_front();
            AchievementCache_Save();
            s_cache.state = kIdle;
            break;
        case kFailed:
            s_cache.entries.splice(s_cache.entries.end(), s_cache.entries, s_cache.entries.begin());
            AchievementCache_Save();
            s_cache.pause = kSendPause;
            s_cache.state = kPausing;
            break;
        case kPausing:
            if (s_cache.pause > 0) --s_cache.pause;
            if (s_cache.pause == 0) s_cache.state = kIdle;
            break;
    }
}

void Platform_SetAchievementsAvailable(bool available) { s_achievementsAvailable = available; }
void Platform_InitAchievements() { Platform_SetAchievementsAvailable(false); }

// ---- Registration -------------------------------------------------------------------------

void Vexo_RegisterAchievements() {
    static const BuiltinSpec aliases[] = {
        {"Vexo_PostAchievement", F_AchievementPost, 2},
        {"Vexo_PostScore", F_AchievementPostScore, 2},
        {"Vexo_AchievementsAvailable", F_AchievementAvailable, 0},
        {"achievement_available", F_AchievementAvailable, 0},
        {"achievement_post", F_AchievementPost, 2},
        {"achievement_increment", F_AchievementPost, 2},
        {"achievement_post_score", F_AchievementPostScore, 2},
    };
    Builtin_RegisterTable(aliases);
    Vexo_RegisterFixed(kAchievementRows);
}

void Vexo_RegisterCloud() {
    static const BuiltinSpec rows[] = {
        {"cloud_file_save", F_CloudFileSave, 2},
        {"cloud_string_save", F_CloudStringSave, 2},
        {"cloud_synchronise", F_CloudSynchronise, 0},
    };
    Builtin_RegisterTable(rows, 1);
}

void Vexo_RegisterAds() {
    static const BuiltinSpec rows[] = {
        {"Vexo_DisableAds", F_AdsDisable, 0},
        {"ads_disable", F_AdsDisable, 1},
        {"ads_move", F_AdsMove, 3},
        {"ads_get_display_width", F_AdsDisplaySize, 1},
        {"ads_get_display_height", F_AdsDisplaySize, 1},
    };
    Builtin_RegisterTable(rows);
    Vexo_RegisterFixed(kAdRows);
}

void Vexo_RegisterOpenFeint() {
    static const BuiltinSpec rows[] = {
        {"Vexo_OF_AddLeaderboard", F_AchievementMapLeaderboard, 3},
        {"achievement_map_leaderboard", F_AchievementMapLeaderboard, 3},
    };
    Builtin_RegisterTable(rows);
    Vexo_RegisterFixed(kOpenFeintRows);
}

void Vexo_RegisterFacebook() { Vexo_RegisterFixed(kFacebookRows); }

void Vexo_RegisterAnalytics() {
    Vexo_RegisterFixed(kAnalyticsRows);
    static const BuiltinSpec rows[] = {{"analytics_event_ext", F_AnalyticsEventExt, -1}};
    Builtin_RegisterTable(rows);
}
