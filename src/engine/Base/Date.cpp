/*
 * Converts between Unix seconds, day-count dates and calendar fields, reading the present through
 * a replaceable clock pointer.
 */
#include "Base/Date.h"

#include <cstdint>
#include <ctime>

bool DateUseLocalTime = true;

static int64_t SystemNowUnix() { return (int64_t)time(nullptr); }
int64_t (*Date_NowUnix)() = SystemNowUnix;

// The half second keeps rounding error from losing a second when Date_ToUnix truncates: 86400
// becomes just over 25570 and comes back as 86400.
double Date_FromUnix(int64_t t) { return ((double)t + 0.5) / 86400.0 + 25569.0; }

int64_t Date_ToUnix(double date) {
    double seconds = (date - 25569.0) * 86400.0;
    // Written as a negation so that NaN is refused too; converting such values to an integer would
    // be undefined.
    if (!(seconds > -9.2e18 && seconds < 9.2e18)) return INT64_MIN;
    return (int64_t)seconds;
}

bool Date_Breakdown(int64_t t, bool local, struct tm* out) {
    if (t < kDateBreakdownMin || t > kDateBreakdownMax) return false;
    time_t tt = (time_t)t;
    return (local ? localtime_r(&tt, out) : gmtime_r(&tt, out)) != nullptr;
}

int64_t Date_Build(struct tm* fields, bool local) {
    int64_t t = local ? (int64_t)mktime(fields) : (int64_t)timegm(fields);
    if (t < 0 || t > kDateBuildMax) return -1;
    return t;
}

bool Date_GetCurrentTime(DateFields* out) {
    struct tm tm;
    if (!Date_Breakdown(Date_NowUnix(), DateUseLocalTime, &tm)) return false;
    out->year = tm.tm_year + 1900;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    out->second = tm.tm_sec;
    out->weekday = tm.tm_wday;
    out->yday = tm.tm_yday;
    return true;
}
