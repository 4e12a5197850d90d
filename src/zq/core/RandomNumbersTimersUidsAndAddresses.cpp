/*
 * Supplies random numbers, a millisecond clock, waits, UIDs and cached conversions between texts
 * and integers, with all lasting state held in globals. Random calls go to the game's own script
 * when a valid one is registered and to the engine otherwise. zq_getTimer and zq_sleep share the
 * clock offset, which is how a sleep vanishes from the library's time.
 */
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"

#include <time.h>

#include <algorithm>

#include "Platform/Timing.h"
#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

constexpr double kSeedRange = 2147483646;

// The library clock: current_time (whole milliseconds of the engine's
// clock) less the offset.
double Clock() { return double(Timing_NowMicros() / 1000) - GlobalReal(kslVar_g_zq_timeOffset); }

}  // namespace

Value zq_random(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_random");
    if (zq_funcValid(Global(kslVar_g_zq_random_next))) return zq_slot_call(self, other, kslVar_g_zq_random_next);
    return Call(kslFunc_random, self, other, 1);
}

void zq_randomSetSeed(CInstance* self, CInstance* other, double seed) {
    ScriptTraceScope trace("ksl_Script_zq_randomSetSeed");
    if (zq_funcValid(Global(kslVar_g_zq_random_set_seed))) {
        zq_slot_call(self, other, kslVar_g_zq_random_set_seed, seed);
        return;
    }
    Call(kslFunc_random_set_seed, self, other, seed);
}

void zq_randomize(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_randomize");
    Call(kslFunc_randomize, self, other);
    // irandom includes its upper bound, so the draw runs from 0 to 2147483646. The remainder folds
    // that top value to 0, and adding 1 gives seeds from 1 to 2147483646: a draw of 2147483645
    // gives the highest, a draw of 2147483646 gives 1.
    double s = Mod(Call(kslFunc_irandom, self, other, kSeedRange).Real(), kSeedRange);
    if (Lt(s, 0)) s += kSeedRange;
    zq_randomSetSeed(self, other, s + 1);
}

double zq_getTimer(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_getTimer");
    return Clock();
}

// The wait is measured on the engine's microsecond clock, so that it lasts
// the whole time asked even when it begins late in a millisecond.
void zq_wait(double ms) {
    // A zero or negative wait ends at once, without a sleep or a pump.
    const int64_t end = Timing_NowMicros() + int64_t(std::max(0.0, ms) * 1000);
    for (int64_t now = Timing_NowMicros(); now < end; now = Timing_NowMicros()) {
        // A slice: at most 1 ms, and never past the end.
        timespec wait{0, long(std::min<int64_t>(1000, end - now) * 1000)};
        // Sleeping shorter or longer than asked does no harm, because the loop reads the clock
        // again. With 250 microseconds left, the slice is 250000 nanoseconds.
        nanosleep(&wait, nullptr);
        if (g_TimingMessagePump) g_TimingMessagePump();
    }
}

void zq_sleep(CInstance*, CInstance*, double ms) {
    ScriptTraceScope trace("ksl_Script_zq_sleep");
    zq_wait(ms);
    // After a sleep of 50 the engine's clock is about 50 further on and so is the offset, so
    // zq_getTimer reads nearly the same as before.
    SetGlobal(kslVar_g_zq_timeOffset, GlobalReal(kslVar_g_zq_timeOffset) + ms);
}

double zq_uid_create(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_uid_create");
    double uid = GlobalReal(kslVar_g_zq_uid_next), next = uid + 1;
    // 2147483647 itself is still handed out; the one after it is 1, so 0 is never reached by
    // wrapping.
    if (Gt(next, 2147483647)) next = 1;
    SetGlobal(kslVar_g_zq_uid_next, next);
    return uid;
}

Value zq_type_url_toInt(CInstance* self, CInstance* other, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_type_url_toInt");
    Value cache = Global(kslVar_g_zq_type_url_u2i);
    if (Call(kslFunc_ds_map_exists, self, other, cache, text).True()) {
        return Call(kslFunc_ds_map_find_value, self, other, cache, text);
    }
    // The number is rounded down, so "12.7" gives 12. The cache is keyed by the text as written,
    // so "12" and "12.7" are separate entries with the same handle.
    Value handle = Call(kslFunc_floor, self, other, Call(kslFunc_real, self, other, text));
    Call(kslFunc_ds_map_set, self, other, cache, text, handle);
    return handle;
}

Value zq_type_url_fromInt(CInstance* self, CInstance* other, const Value& handle) {
    ScriptTraceScope trace("ksl_Script_zq_type_url_fromInt");
    Value cache = Global(kslVar_g_zq_type_url_i2u);
    if (Call(kslFunc_ds_map_exists, self, other, cache, handle).True()) {
        return Call(kslFunc_ds_map_find_value, self, other, cache, handle);
    }
    Value text = Call(kslFunc_string, self, other, handle);
    Call(kslFunc_ds_map_set, self, other, cache, handle, text);
    return text;
}

}  // namespace ksl

KSL_SCRIPT(zq_random)
KSL_SCRIPT(zq_randomSetSeed)
KSL_SCRIPT(zq_randomize)
KSL_SCRIPT(zq_getTimer)
KSL_SCRIPT(zq_sleep)
KSL_SCRIPT(zq_uid_create)
KSL_SCRIPT(zq_type_url_toInt)
KSL_SCRIPT(zq_type_url_fromInt)
