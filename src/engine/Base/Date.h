#pragma once
// Date values: a real counting days since 30 December 1899 00:00, the
// fraction being the time of day (day 25569 is 1 January 1970 UTC), and the
// clock and calendar beneath them.

#include <cstdint>
#include <ctime>

// The calendar breakdown of the present moment, read by current_year and its kin.
struct DateFields {
    int year;     // in full
    int month;    // 1 to 12
    int day;      // of the month
    int hour, minute, second;
    int weekday;  // 0 Sunday
    int yday;     // 0 to 365
};

// True (the start value): dates are read in local time; false: UTC.
extern bool DateUseLocalTime;

// Unix times the breakdown accepts (12:00 on 31 December 1969 UTC to
// 20:59:59 on 1 January 3001 UTC) and the last one a build gives.
constexpr int64_t kDateBreakdownMin = -43200;
constexpr int64_t kDateBreakdownMax = 32535291599;
constexpr int64_t kDateBuildMax = 32535215999;

double Date_FromUnix(int64_t t);
int64_t Date_ToUnix(double date);
// Local or UTC breakdown; false outside the accepted range.
bool Date_Breakdown(int64_t t, bool local, struct tm* out);
// Local or UTC inverse (fields normalised); -1 before 1970 or after 3000.
int64_t Date_Build(struct tm* fields, bool local);
// The present moment broken down by the time-zone flag.
bool Date_GetCurrentTime(DateFields* out);
// Whole seconds since 1 January 1970 UTC; tests may replace the clock.
extern int64_t (*Date_NowUnix)();
