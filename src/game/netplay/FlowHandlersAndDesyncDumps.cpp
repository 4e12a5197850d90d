#include "netplay/FlowHandlersAndDesyncDumps.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Buffer/IBuffer.h"
#include "Platform/Env.h"
#include "Platform/MemoryManager.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "menus/DebugTraceLine.h"
#include "modes/Flows.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/WinCountReset.h"
#include "netplay/ChatLog.h"
#include "netplay/SynchronisedState.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/ChatTextAndAttachedBuffers.h"
#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/core/PlayerQueries.h"
#include "zq/sessions/SessionQueriesAndSettings.h"

namespace ksl {

namespace {

// A ring entry: [screen copy, state buffer, state length].
enum { kScreen = 0, kState = 1, kLength = 2 };
constexpr double kResyncTag = 10;
constexpr double kSeekStart = 0;  // buffer_seek_start

double Ring() { return GlobalReal(kslVar_zq_sync_list); }
double RingSize(CInstance* self, CInstance* other) { return Call(kslFunc_ds_list_size, self, other, Ring()).Real(); }
Value Entry(CInstance* self, CInstance* other, double k) { return Call(kslFunc_ds_list_find_value, self, other, Ring(), k); }

bool SurfaceExists(CInstance* self, CInstance* other, const Value& surface) {
    return Call(kslFunc_surface_exists, self, other, surface).True();
}

// A new surface the size of the screen; -1 while the screen has none yet
// (before the first draw, and in runs without drawing).
double ScreenSizedSurface(CInstance* self, CInstance* other) {
    const Value screen = Get(self, kslVar_application_surface);
    if (!SurfaceExists(self, other, screen)) return -1;
    return Call(kslFunc_surface_create, self, other, Call(kslFunc_surface_get_width, self, other, screen),
                Call(kslFunc_surface_get_height, self, other, screen))
        .Real();
}

void Log(CInstance* self, CInstance* other, const std::string& text) {
    Value line(text.c_str());
    ScriptValue* values[] = {&line.v};
    trace(self, other, 1, values);
}

// Saves a ring entry's screen and state under the base name and suffix;
// a file that could not be written is logged.
void DumpEntry(CInstance* self, CInstance* other, const Value& entry, const std::string& base) {
    const Value screen = zq_array_wget(entry, kScreen);
    std::string files[2] = {base + ".png", base + ".state"};
    if (SurfaceExists(self, other, screen)) Call(kslFunc_surface_save, self, other, screen, Value(files[0].c_str()));
    else files[0].clear();
    Call(kslFunc_buffer_save_ext, self, other, zq_array_wget(entry, kState), Value(files[1].c_str()), 0,
         zq_array_wget(entry, kLength));
    for (const std::string& file : files) {
        if (!file.empty() && !Call(kslFunc_file_exists, self, other, Value(file.c_str())).True())
            Log(self, other, "Could not write the desync dump file " + file + ".");
    }
}

std::string DateText(CInstance* self, CInstance* other) {
    const Value now = Call(kslFunc_date_current_datetime, self, other);
    int part[6];
    const CompiledNameCell* getters[] = {&kslFunc_date_get_year, &kslFunc_date_get_month,  &kslFunc_date_get_day,
                                         &kslFunc_date_get_hour, &kslFunc_date_get_minute, &kslFunc_date_get_second};
    for (int i = 0; i < 6; ++i) part[i] = Call(*getters[i], self, other, now).Int();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", part[0], part[1], part[2], part[3], part[4], part[5]);
    return text;
}

// The frames around a desync: ring positions d - 1 (the base files), d ("p")
// and d - 2 ("n", when d > 1). Positions that a delay grown since the
// flow's start left out of the ring are left out of the dump.
void WriteDump(CInstance* self, CInstance* other, double delay) {
    if (!Call(kslFunc_directory_exists, self, other, "desyncs").True()) Call(kslFunc_directory_create, self, other, "desyncs");
    const std::string date = DateText(self, other);
    std::string base;
    for (int k = 1;; ++k) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", k);
        base = "desyncs/" + date + "_" + number;
        if (!Call(kslFunc_file_exists, self, other, Value((base + ".png").c_str())).True() &&
            !Call(kslFunc_file_exists, self, other, Value((base + ".state").c_str())).True())
            break;
    }
    const double size = RingSize(self, other);
    const struct {
        double position;
        const char* suffix;
    } files[] = {{delay - 1, ""}, {delay, "p"}, {delay - 2, "n"}};
    for (const auto& f : files) {
        if (f.position < 0 || !Lt(f.position, size)) continue;
        DumpEntry(self, other, Entry(self, other, f.position), base + f.suffix);
    }
}

// The host's state behind its tag, sent with the host's next input state.
void SendResync(CInstance* self, CInstance* other) {
    const Value buffer = Global(kslVar_zq_state_buffer);
    Call(kslFunc_buffer_seek, self, other, buffer, kSeekStart, 0);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, kResyncTag);
    zq_handle_sync(self, other, buffer, true);
    zq_buffer_send(self, other, buffer.Real());
}

// The test hook KESTRUNE_ZQ_PERTURB=<flow frame>: at that frame this
// process moves its first fencer one pixel right before the frame's state
// is written, so that two peers part there. The game never sets it.
void PerturbForTests(CInstance* self, CInstance* other) {
    char* text = Env_GetUTF8("KESTRUNE_ZQ_PERTURB");
    if (!text) return;
    char* end = nullptr;
    const double frame = std::strtod(text, &end);
    const bool now = end != text && Eq(frame, GlobalReal(kslVar_g_zq_current_frame));
    MemFree(text);
    if (!now) return;
    for (With w(self, other, obj::Man); w.Next();) {
        Set(self, kslVar_x, Real(self, kslVar_x) + 1);
        break;
    }
}

// A resync packet is taken only from the slot of the session's host.
void TakeResync(CInstance* self, CInstance* other, double slot, const Value& buffer) {
    if (!zq_player_is_server(self, other, slot)) {
        Log(self, other, "Refused a synchronised state from slot " + std::to_string(int(slot)) + ", which is not the host's.");
        return;
    }
    std::string refusal;
    if (!SyncState_Apply(self, other, buffer.Real(), &refusal)) return;
    addToChatLog(self, other, "Resync!", Value());
    // The first frame stepped from the state still steps on what the state
    // does not carry (each side's own ground contacts, previous places and
    // the like), so its hash may differ between peers once more; the next
    // one is stepped from alike things. That first hash's seeds come back
    // delay + 1 frames on: no parting is handled before the frame after.
    const double after = GlobalReal(kslVar_g_zq_current_frame) + zq_get_delay(self, other) + 2;
    if (Lt(GlobalReal(kslVar_resync_after), after)) SetGlobal(kslVar_resync_after, after);
}

}  // namespace

void zq_handle_flow_start(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_flow_start");
    SetOf(obj::System, kslVar_flow, kLocalFlow);
    clearWins(self, other);
    Call(kslFunc_ds_list_clear, self, other, Of(obj::System, kslVar_winningPlayerHistory));
    SetGlobal(kslVar_resync_after, 0);
    SetGlobal(kslVar_desync_dumps, 0);
    zq_handle_flow_start_sync_list(self, other);
    if (zq_get_is_online(self, other)) startMatch(self, other);
}

void zq_handle_flow_start_sync_list(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_flow_start_sync_list");
    const double n = zq_get_delay(self, other) + 1;
    double size = RingSize(self, other);
    for (; Gt(size, n); size -= 1) {
        const Value entry = ds_list_pop(self, other, Ring());
        const Value screen = zq_array_wget(entry, kScreen);
        if (SurfaceExists(self, other, screen)) Call(kslFunc_surface_free, self, other, screen);
        Call(kslFunc_buffer_delete, self, other, zq_array_wget(entry, kState));
    }
    for (; Lt(size, n); size += 1) {
        const Value parts[] = {ScreenSizedSurface(self, other), Call(kslFunc_buffer_create, self, other, 1024, buffer_grow, 1),
                               0};
        Call(kslFunc_ds_list_add, self, other, Ring(), zq_array_decl(3, parts));
    }
}

void zq_handle_flow_step(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_flow_step");
    for (double i = 0, n = zq_get_players(self, other); Lt(i, n); i += 1) {
        const Value text = zq_text_get(self, other, i);
        if (text.IsString() && text.Text()[0] != 0) addToChatLog(self, other, text, i);
        for (double j = 0, m = zq_buffer_count(self, other, i); Lt(j, m); j += 1) {
            const Value b = zq_buffer_id(self, other, i, j);
            Call(kslFunc_buffer_seek, self, other, b, kSeekStart, 0);
            if (Eq(Call(kslFunc_buffer_read, self, other, b, buffer_u8).Real(), kResyncTag)) TakeResync(self, other, i, b);
        }
    }
    zq_handle_flow_step_desyncs(self, other);
}

void zq_handle_flow_step_desyncs(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_flow_step_desyncs");
    if (!zq_player_is_active(self, other, 0) || !zq_player_is_active(self, other, 1)) return;
    if (Eq(zq_player_get_seed(self, other, 0).Real(), zq_player_get_seed(self, other, 1).Real())) return;
    const double frame = GlobalReal(kslVar_g_zq_current_frame), delay = zq_get_delay(self, other);
    if (Lt(frame, GlobalReal(kslVar_resync_after))) return;
    // The host's state rides its next input state, applied delay + 1
    // frames on, and the seeds of the states hashed after it come back
    // another delay + 1 frames later: the same parting is not handled
    // again before then.
    SetGlobal(kslVar_resync_after, frame + 2 * (delay + 1));
    addToChatLog(self, other, "Desync!", Value());
    if (Lt(GlobalReal(kslVar_desync_dumps), kMostDesyncDumps)) {
        SetGlobal(kslVar_desync_dumps, GlobalReal(kslVar_desync_dumps) + 1);
        WriteDump(self, other, delay);
    }
    if (zq_get_is_server(self, other)) SendResync(self, other);
}

void zq_handle_flow_hash(CInstance* self, CInstance* other, const Value& buffer) {
    ScriptTraceScope trace("ksl_Script_zq_handle_flow_hash");
    if (Eq(zq_get_delay(self, other), 0)) return;
    // A flow started without the game's start handler gets its ring here.
    if (Lt(RingSize(self, other), 1)) zq_handle_flow_start_sync_list(self, other);
    PerturbForTests(self, other);
    zq_handle_sync(self, other, buffer, true);
    const Value entry = ds_list_pop(self, other, Ring());
    const Value screen = Get(self, kslVar_application_surface);
    if (SurfaceExists(self, other, screen)) {
        if (!SurfaceExists(self, other, zq_array_wget(entry, kScreen)))
            zq_array_wset(self, other, entry, kScreen, ScreenSizedSurface(self, other));
        Call(kslFunc_surface_copy, self, other, zq_array_wget(entry, kScreen), 0, 0, screen);
    }
    const double size = Call(kslFunc_buffer_tell, self, other, buffer).Real();
    const Value state = zq_array_wget(entry, kState);
    if (Lt(Call(kslFunc_buffer_get_size, self, other, state).Real(), size)) Call(kslFunc_buffer_resize, self, other, state, size);
    Call(kslFunc_buffer_copy, self, other, buffer, 0, size, state, 0);
    zq_array_wset(self, other, entry, kLength, size);
    Call(kslFunc_ds_list_insert, self, other, Ring(), 0, entry);
    // The library hashes up to the position: the state without its check
    // value, whose own check value then is the frame's seed. (A check value
    // over bytes that end in their own check value comes out alike for
    // every state.)
    Call(kslFunc_buffer_seek, self, other, buffer, kSeekStart, size - 4);
}

void zq_handle_flow_desync(CInstance*, CInstance*, const Value&) { ScriptTraceScope trace("ksl_Script_zq_handle_flow_desync"); }

void zq_handle_flow_end(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_handle_flow_end");
    kill(self, other, obj::Match);
    kill(self, other, obj::Tournament);
    for (With w(self, other, obj::System); w.Next();) {
        Set(self, kslVar_isReady, 0, At(0));
        Set(self, kslVar_isReady, 0, At(1));
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_handle_flow_start)
KSL_SCRIPT(zq_handle_flow_start_sync_list)
KSL_SCRIPT(zq_handle_flow_step)
KSL_SCRIPT(zq_handle_flow_step_desyncs)
KSL_SCRIPT(zq_handle_flow_hash)
KSL_SCRIPT(zq_handle_flow_desync)
KSL_SCRIPT(zq_handle_flow_end)
