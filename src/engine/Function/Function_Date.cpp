/*
 * Implements the script functions that build, read, shift, compare and print dates held as a real
 * number of days, whose fraction is the time of day. Creators fill a struct tm and turn it into
 * Unix time and then into a day number; readers go the opposite way through BreakDownDate and pick
 * out fields. Both directions depend on the shared flag DateUseLocalTime, so a value built under
 * one setting and read under the other can show a different hour. Spans and comparisons work on
 * the day numbers alone and never consult the flag. Date_RegisterFunctions binds the functions to
 * their script names.
 */
#include "Function/Function_Date.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Error.h"

// ---- Calendar arithmetic ---------------------------------------------------------

static bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 has 0 days, which also keeps the table index in range. February 2020
// gives 29, February 1900 gives 28 (divisible by 100 but not 400) and February 2000 gives 29.
static int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Seconds from the start of the year to (month 1..12, day, hour, minute, second).
static int64_t SecondsIntoYear(int year, int month, int day, int hour, int minute, int second) {
    // A negative year gives 0 for the whole sum, so the of-year readers return 0 for it whatever
    // the month and day.
    if (year < 0) return 0;
    int64_t days = 0;
    // Adds the full months before this one. For 1 March 2020 that is 31 + 29 = 60 days, day - 1
    // adds nothing, and midnight comes to 60 * 86400 = 5184000 seconds.
    for (int m = 1; m < month && m <= 12; m++) days += DaysInMonth(year, m);
    days += day - 1;
    return days * 86400 + (int64_t)hour * 3600 + (int64_t)minute * 60 + second;
}

// date_create_time's values are a time of day without a date (0 to 1):
// they are built, and read back, as that time on this day, so that their
// hour, text and time of day agree with the other creators'. A day of our
// era: its fraction then rounds as those of today's dates do, and compares
// equal to theirs.
constexpr int kTimeOnlyYear = 2020, kTimeOnlyMonth = 1, kTimeOnlyDay = 2;
// Must stay the day number of the date above: one names the day for CreateDate, the other adds the
// same day back in BreakDownDate.
constexpr double kTimeOnlyDayValue = 43832;

static bool BreakDownDate(double date, struct tm* out) {
    if (date > 0 && date < 1) date += kTimeOnlyDayValue;
    return Date_Breakdown(Date_ToUnix(date), DateUseLocalTime, out);
}

// Converts the struct tm bases (years from 1900, months from 0) to calendar numbers. A dayOffset
// of 1 makes the day count start at 1 for 1 January; with 0 the elapsed time starts at 0.
static int64_t SecondsIntoYearOf(const struct tm& tm, int dayOffset) {
    return SecondsIntoYear(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday + dayOffset, tm.tm_hour, tm.tm_min,
                           tm.tm_sec);
}

// ---- Built-ins ------------------------------------------------------------------------

#define DATE_BUILTIN(name) \
    void F_##name(ScriptValue* result, CInstance* /*self*/, CInstance* /*other*/, int argc, ScriptValue* args)

static void SetReal(ScriptValue* result, double value) { ScriptValue_SetReal(result, value); }

// Returns the full value, day and fraction together. The names date_current_date and
// date_current_time are bound to this function too, so neither of them strips the other half.
DATE_BUILTIN(DateCurrentDatetime) {
    (void)argc;
    (void)args;
    SetReal(result, Date_FromUnix(Date_NowUnix()));
}

// A field worked out in 64 bits, held at the ends of an int: a script's
// year of -2^31 is no date either way, and mktime says so.
static int Fit(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// Common path of the three creators. With clampYear, years before 1900 become 1900 (1850 gives
// tm_year -50, raised to 0); without it the negative tm_year goes on to Date_Build.
static double CreateDate(int year, int month, int day, int hour, int minute, int second, bool clampYear) {
    struct tm tm{};
    // Subtracts in 64 bits because a year near INT_MIN would overflow an int, which is undefined
    // for signed values.
    tm.tm_year = Fit(int64_t(year) - 1900);
    if (clampYear && tm.tm_year < 0) tm.tm_year = 0;
    tm.tm_mon = Fit(int64_t(month) - 1);
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative tm_isdst asks mktime to work out for itself whether daylight saving applies; 0
    // would claim standard time and could shift summer dates by an hour.
    tm.tm_isdst = -1;
    int64_t t = Date_Build(&tm, DateUseLocalTime);
    // -1 is the failure value of mktime, but it is also the true Unix time of one second before
    // 1970, so that second is reported as well.
    if (t == -1) Error_Runtime("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    return Date_FromUnix(t);
}

DATE_BUILTIN(DateCreateDatetime) {
    SetReal(result, CreateDate(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2),
                               Arg_GetInt32(argc, args, 3), Arg_GetInt32(argc, args, 4), Arg_GetInt32(argc, args, 5), true));
}

DATE_BUILTIN(DateCreateDate) {
    SetReal(result,
            CreateDate(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2), 0, 0, 0, false));
}

// A time without a date: the fraction of a day, as date_time_of gives it
// (not the date of 1900 that the date fields would make, which no date
// before 1970 can be).
DATE_BUILTIN(DateCreateTime) {
    // Built on the fixed day so that the subtraction below leaves only the fraction; the day
    // number itself is thrown away.
    const double day = CreateDate(kTimeOnlyYear, kTimeOnlyMonth, kTimeOnlyDay, Arg_GetInt32(argc, args, 0),
                                  Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2), false);
    SetReal(result, day - std::trunc(day));
}

// Second 60 is refused, so a leap second does not count as a valid time.
static bool ValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}
// Works on the calendar alone, without the time zone. The month is checked before the day, and 29
// February passes in leap years only: 2024 is accepted, 2023 is not.
static bool ValidDate(int year, int month, int day) {
    return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

DATE_BUILTIN(DateValidDatetime) {
    // The time arguments are read only when the date part has passed.
    bool ok = ValidDate(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2)) &&
              ValidTime(Arg_GetInt32(argc, args, 3), Arg_GetInt32(argc, args, 4), Arg_GetInt32(argc, args, 5));
    SetReal(result, ok ? 1 : 0);
}
DATE_BUILTIN(DateValidDate) {
    SetReal(result, ValidDate(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2)) ? 1 : 0);
}
DATE_BUILTIN(DateValidTime) {
    SetReal(result, ValidTime(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2)) ? 1 : 0);
}

// The inc family works in UTC whatever the flag says.
enum IncField { INC_YEAR, INC_MONTH, INC_WEEK, INC_DAY, INC_HOUR, INC_MINUTE, INC_SECOND };

// Adds to one field of the UTC breakdown and rebuilds the date, leaving it to Date_Build to carry
// a field that runs past its range. The day is not cut to the length of the new month: 31 January
// plus one month is handed over as day 31 of February. Negative amounts go back in time. The
// result is -1 when the date cannot be broken down. A bare time is not moved to the fixed day
// here.
static double IncDate(double date, int amount, IncField field) {
    struct tm tm;
    if (!Date_Breakdown(Date_ToUnix(date), false, &tm)) return -1;
    switch (field) {
        case INC_YEAR: tm.tm_year = Fit(int64_t(tm.tm_year) + amount); break;
        case INC_MONTH: tm.tm_mon = Fit(int64_t(tm.tm_mon) + amount); break;
        // The product needs 64 bits too: 7 times a large int amount would overflow before Fit
        // could hold it.
        case INC_WEEK: tm.tm_mday = Fit(tm.tm_mday + 7 * int64_t(amount)); break;
        case INC_DAY: tm.tm_mday = Fit(int64_t(tm.tm_mday) + amount); break;
        case INC_HOUR: tm.tm_hour = Fit(int64_t(tm.tm_hour) + amount); break;
        case INC_MINUTE: tm.tm_min = Fit(int64_t(tm.tm_min) + amount); break;
        case INC_SECOND: tm.tm_sec = Fit(int64_t(tm.tm_sec) + amount); break;
    }
    return Date_FromUnix(Date_Build(&tm, false));
}

// Generates a built-in that takes the date first and the signed amount second.
#define DATE_INC(name, field) \
    DATE_BUILTIN(name) { SetReal(result, IncDate(Arg_GetReal(argc, args, 0), Arg_GetInt32(argc, args, 1), field)); }
DATE_INC(DateIncYear, INC_YEAR)
DATE_INC(DateIncMonth, INC_MONTH)
DATE_INC(DateIncWeek, INC_WEEK)
DATE_INC(DateIncDay, INC_DAY)
DATE_INC(DateIncHour, INC_HOUR)
DATE_INC(DateIncMinute, INC_MINUTE)
DATE_INC(DateIncSecond, INC_SECOND)

// A get member: breaks the date down and hands the fields to `pick`;
// `failure` when the date cannot be broken down.
template <class Pick>
static void GetPart(ScriptValue* result, int argc, ScriptValue* args, double failure, Pick pick) {
    // Left uninitialised, which is fine because pick runs only after a successful breakdown has
    // filled it.
    struct tm tm;
    SetReal(result, BreakDownDate(Arg_GetReal(argc, args, 0), &tm) ? (double)pick(tm) : failure);
}

DATE_BUILTIN(DateGetYear) { GetPart(result, argc, args, -1, [](const tm& t) { return t.tm_year + 1900; }); }
DATE_BUILTIN(DateGetMonth) { GetPart(result, argc, args, -1, [](const tm& t) { return t.tm_mon + 1; }); }
// Counts blocks of seven days from 1 January, not calendar weeks, and ignores the weekday. The day
// of the year is divided by 7, so 1 to 6 January are week 0, 7 January starts week 1, and 10
// January gives 10 / 7 = 1.
DATE_BUILTIN(DateGetWeek) {
    GetPart(result, argc, args, -1, [](const tm& t) { return (SecondsIntoYearOf(t, 1) / 86400) / 7; });
}
DATE_BUILTIN(DateGetDay) { GetPart(result, argc, args, -1, [](const tm& t) { return t.tm_mday; }); }
DATE_BUILTIN(DateGetHour) { GetPart(result, argc, args, -1, [](const tm& t) { return t.tm_hour; }); }
DATE_BUILTIN(DateGetMinute) { GetPart(result, argc, args, -1, [](const tm& t) { return t.tm_min; }); }
DATE_BUILTIN(DateGetSecond) { GetPart(result, argc, args, -1, [](const tm& t) { return t.tm_sec; }); }
// Follows struct tm: 0 is Sunday and 6 is Saturday.
DATE_BUILTIN(DateGetWeekday) { GetPart(result, argc, args, -1, [](const tm& t) { return t.tm_wday; }); }
// Starts at 1 for 1 January, through the day offset of 1; the integer division drops the time of
// day. Failure gives 0, which no real day of the year has.
DATE_BUILTIN(DateGetDayOfYear) {
    GetPart(result, argc, args, 0, [](const tm& t) { return SecondsIntoYearOf(t, 1) / 86400; });
}
// Hours, minutes and seconds of the year start at 0, hence the offset of 0: 02:30 on 1 January is
// hour 2, minute 150 and second 9000. A failure also gives 0 and cannot be told from the first
// moment of the year.
DATE_BUILTIN(DateGetHourOfYear) {
    GetPart(result, argc, args, 0, [](const tm& t) { return SecondsIntoYearOf(t, 0) / 3600; });
}
DATE_BUILTIN(DateGetMinuteOfYear) {
    GetPart(result, argc, args, 0, [](const tm& t) { return SecondsIntoYearOf(t, 0) / 60; });
}
DATE_BUILTIN(DateGetSecondOfYear) {
    GetPart(result, argc, args, 0, [](const tm& t) { return SecondsIntoYearOf(t, 0); });
}

// Distance in days without a sign, so the order of the two dates does not matter. The callers
// scale it and keep the fraction.
static double Span(int argc, ScriptValue* args) { return fabs(Arg_GetReal(argc, args, 0) - Arg_GetReal(argc, args, 1)); }
// The factor is 1 / 365.25, an average year, so 365 days come out a little under 1.
DATE_BUILTIN(DateYearSpan) { SetReal(result, Span(argc, args) * 0.0027378507871321013); }
// One twelfth of the same average year, 30.4375 days, whatever months the two dates lie in.
DATE_BUILTIN(DateMonthSpan) { SetReal(result, Span(argc, args) * 0.03285420944558522); }
DATE_BUILTIN(DateWeekSpan) { SetReal(result, Span(argc, args) * 0.14285714285714285); }
DATE_BUILTIN(DateDaySpan) { SetReal(result, Span(argc, args)); }
DATE_BUILTIN(DateHourSpan) { SetReal(result, Span(argc, args) * 24); }
DATE_BUILTIN(DateMinuteSpan) { SetReal(result, Span(argc, args) * 1440); }
DATE_BUILTIN(DateSecondSpan) { SetReal(result, Span(argc, args) * 86400); }

// Exact comparison without a tolerance: two values that differ only in their last bit are not
// equal.
static double Compare(double a, double b) { return a == b ? 0 : (a > b ? 1 : -1); }
static double WholeDays(double d) { return std::trunc(d); }
// Truncation goes towards zero, so a negative date has a negative time part: -1.25 splits into -1
// and -0.25.
static double TimeOfDay(double d) { return d - std::trunc(d); }

DATE_BUILTIN(DateCompareDatetime) { SetReal(result, Compare(Arg_GetReal(argc, args, 0), Arg_GetReal(argc, args, 1))); }
DATE_BUILTIN(DateCompareDate) {
    SetReal(result, Compare(WholeDays(Arg_GetReal(argc, args, 0)), WholeDays(Arg_GetReal(argc, args, 1))));
}
DATE_BUILTIN(DateCompareTime) {
    SetReal(result, Compare(TimeOfDay(Arg_GetReal(argc, args, 0)), TimeOfDay(Arg_GetReal(argc, args, 1))));
}
DATE_BUILTIN(DateDateOf) { SetReal(result, WholeDays(Arg_GetReal(argc, args, 0))); }
DATE_BUILTIN(DateTimeOf) { SetReal(result, TimeOfDay(Arg_GetReal(argc, args, 0))); }

// strftime under the user's default time locale, for this thread only.
static void FormatDate(ScriptValue* result, int argc, ScriptValue* args, const char* format) {
    struct tm tm;
    if (!BreakDownDate(Arg_GetReal(argc, args, 0), &tm)) {
        ScriptValue_SetString(result, "invalid time");
        return;
    }
    char text[1024];
    locale_t userLocale = newlocale(LC_TIME_MASK, "", (locale_t)0);
    if (userLocale) {
        locale_t previous = uselocale(userLocale);
        size_t n = strftime(text, sizeof text, format, &tm);
        // The previous locale goes back in before the new one is freed, since freeing a locale
        // that is still in use by the thread is undefined.
        uselocale(previous);
        freelocale(userLocale);
        // strftime returns 0 and leaves the buffer undefined when the text does not fit; ending
        // the string at n turns that into an empty string.
        text[n] = 0;
    } else {
        // Without a user locale the text is formatted under the locale the thread already has.
        text[strftime(text, sizeof text, format, &tm)] = 0;
    }
    ScriptValue_SetString(result, text);
}

DATE_BUILTIN(DateDatetimeString) { FormatDate(result, argc, args, "%c"); }
DATE_BUILTIN(DateDateString) { FormatDate(result, argc, args, "%x"); }
DATE_BUILTIN(DateTimeString) { FormatDate(result, argc, args, "%X"); }

DATE_BUILTIN(DateDaysInMonth) {
    GetPart(result, argc, args, 0, [](const tm& t) { return DaysInMonth(t.tm_year + 1900, t.tm_mon + 1); });
}
// Falls back to 365 when the date cannot be broken down, where the neighbouring functions give 0.
DATE_BUILTIN(DateDaysInYear) {
    GetPart(result, argc, args, 365, [](const tm& t) { return IsLeap(t.tm_year + 1900) ? 366 : 365; });
}
DATE_BUILTIN(DateLeapYear) {
    GetPart(result, argc, args, 0, [](const tm& t) { return IsLeap(t.tm_year + 1900) ? 1 : 0; });
}

// Both sides are broken down under the same flag, so "today" is the local or the UTC day to match.
// Year and day of year already settle it. A bare time of day is read as lying on the fixed day in
// 2020.
DATE_BUILTIN(DateIsToday) {
    struct tm date, now;
    bool today = BreakDownDate(Arg_GetReal(argc, args, 0), &date) &&
                 Date_Breakdown(Date_NowUnix(), DateUseLocalTime, &now) && date.tm_year == now.tm_year &&
                 date.tm_mon == now.tm_mon && date.tm_yday == now.tm_yday;
    SetReal(result, today ? 1 : 0);
}

DATE_BUILTIN(DateSetTimezone) {
    // Only 0 selects local time; other numbers select UTC, and date_get_timezone then answers 1
    // whatever the number was. Existing date values are not converted, only read differently from
    // here on.
    DateUseLocalTime = Arg_GetInt32(argc, args, 0) == 0;
    SetReal(result, 0);
}
DATE_BUILTIN(DateGetTimezone) {
    (void)argc;
    (void)args;
    SetReal(result, DateUseLocalTime ? 0 : 1);
}

void Date_RegisterFunctions() {
    static const BuiltinSpec entries[] = {
        {"date_current_datetime", F_DateCurrentDatetime, 0},
        {"date_current_date", F_DateCurrentDatetime, 0},
        {"date_current_time", F_DateCurrentDatetime, 0},
        {"date_create_datetime", F_DateCreateDatetime, 6},
        {"date_create_date", F_DateCreateDate, 3},
        {"date_create_time", F_DateCreateTime, 3},
        {"date_valid_datetime", F_DateValidDatetime, 6},
        {"date_valid_date", F_DateValidDate, 3},
        {"date_valid_time", F_DateValidTime, 3},
        {"date_inc_year", F_DateIncYear, 2},
        {"date_inc_month", F_DateIncMonth, 2},
        {"date_inc_week", F_DateIncWeek, 2},
        {"date_inc_day", F_DateIncDay, 2},
        {"date_inc_hour", F_DateIncHour, 2},
        {"date_inc_minute", F_DateIncMinute, 2},
        {"date_inc_second", F_DateIncSecond, 2},
        {"date_get_year", F_DateGetYear, 1},
        {"date_get_month", F_DateGetMonth, 1},
        {"date_get_week", F_DateGetWeek, 1},
        {"date_get_day", F_DateGetDay, 1},
        {"date_get_hour", F_DateGetHour, 1},
        {"date_get_minute", F_DateGetMinute, 1},
        {"date_get_second", F_DateGetSecond, 1},
        {"date_get_weekday", F_DateGetWeekday, 1},
        {"date_get_day_of_year", F_DateGetDayOfYear, 1},
        {"date_get_hour_of_year", F_DateGetHourOfYear, 1},
        {"date_get_minute_of_year", F_DateGetMinuteOfYear, 1},
        {"date_get_second_of_year", F_DateGetSecondOfYear, 1},
        {"date_year_span", F_DateYearSpan, 2},
        {"date_month_span", F_DateMonthSpan, 2},
        {"date_week_span", F_DateWeekSpan, 2},
        {"date_day_span", F_DateDaySpan, 2},
        {"date_hour_span", F_DateHourSpan, 2},
        {"date_minute_span", F_DateMinuteSpan, 2},
        {"date_second_span", F_DateSecondSpan, 2},
        {"date_compare_datetime", F_DateCompareDatetime, 2},
        {"date_compare_date", F_DateCompareDate, 2},
        {"date_compare_time", F_DateCompareTime, 2},
        {"date_date_of", F_DateDateOf, 1},
        {"date_time_of", F_DateTimeOf, 1},
        {"date_datetime_string", F_DateDatetimeString, 1},
        {"date_date_string", F_DateDateString, 1},
        {"date_time_string", F_DateTimeString, 1},
        {"date_days_in_month", F_DateDaysInMonth, 1},
        {"date_days_in_year", F_DateDaysInYear, 1},
        {"date_leap_year", F_DateLeapYear, 1},
        {"date_is_today", F_DateIsToday, 1},
        {"date_set_timezone", F_DateSetTimezone, 1},
        {"date_get_timezone", F_DateGetTimezone, 0},
    };
    // Stops the build when an entry is added or dropped without updating the count.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 49, "49 date built-ins");
    Builtin_RegisterTable(entries);
}
