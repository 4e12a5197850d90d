#pragma once
// Date values: a real counting days since 30 December 1899 00:00, the
// fraction being the time of day (day 25569 is 1 January 1970 UTC). The
// date built-ins create, take apart, shift, compare and print them, in
// local time or in UTC as the time-zone flag says.

#include <cstdint>
#include <ctime>

#include "Code/ScriptValue.h"

class CInstance;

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

// Registers the 49 date built-ins (called by the Misc family's registration).
void Date_RegisterFunctions();

// The built-ins, for the table and for tests.
#define DATE_BUILTIN(name) void F_##name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
DATE_BUILTIN(DateCurrentDatetime);
DATE_BUILTIN(DateCreateDatetime);
DATE_BUILTIN(DateCreateDate);
DATE_BUILTIN(DateCreateTime);
DATE_BUILTIN(DateValidDatetime);
DATE_BUILTIN(DateValidDate);
DATE_BUILTIN(DateValidTime);
DATE_BUILTIN(DateIncYear);
DATE_BUILTIN(DateIncMonth);
DATE_BUILTIN(DateIncWeek);
DATE_BUILTIN(DateIncDay);
DATE_BUILTIN(DateIncHour);
DATE_BUILTIN(DateIncMinute);
DATE_BUILTIN(DateIncSecond);
DATE_BUILTIN(DateGetYear);
DATE_BUILTIN(DateGetMonth);
DATE_BUILTIN(DateGetWeek);
DATE_BUILTIN(DateGetDay);
DATE_BUILTIN(DateGetHour);
DATE_BUILTIN(DateGetMinute);
DATE_BUILTIN(DateGetSecond);
DATE_BUILTIN(DateGetWeekday);
DATE_BUILTIN(DateGetDayOfYear);
DATE_BUILTIN(DateGetHourOfYear);
DATE_BUILTIN(DateGetMinuteOfYear);
DATE_BUILTIN(DateGetSecondOfYear);
DATE_BUILTIN(DateYearSpan);
DATE_BUILTIN(DateMonthSpan);
DATE_BUILTIN(DateWeekSpan);
DATE_BUILTIN(DateDaySpan);
DATE_BUILTIN(DateHourSpan);
DATE_BUILTIN(DateMinuteSpan);
DATE_BUILTIN(DateSecondSpan);
DATE_BUILTIN(DateCompareDatetime);
DATE_BUILTIN(DateCompareDate);
DATE_BUILTIN(DateCompareTime);
DATE_BUILTIN(DateDateOf);
DATE_BUILTIN(DateTimeOf);
DATE_BUILTIN(DateDatetimeString);
DATE_BUILTIN(DateDateString);
DATE_BUILTIN(DateTimeString);
DATE_BUILTIN(DateDaysInMonth);
DATE_BUILTIN(DateDaysInYear);
DATE_BUILTIN(DateLeapYear);
DATE_BUILTIN(DateIsToday);
DATE_BUILTIN(DateSetTimezone);
DATE_BUILTIN(DateGetTimezone);
#undef DATE_BUILTIN
