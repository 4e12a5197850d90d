/*
 * Calls the date built-ins directly as functions, with numbers going in through CallDate and text
 * coming out through CallText. A date is a real number of days in which 25569 is 1 January 1970,
 * and created dates carry an extra half second. The built-ins depend on two globals, the
 * local-time flag and the replaceable clock Date_NowUnix. The fixture turns the flag off before
 * each test and restores both afterwards, so tests may change them freely. Most dates are built
 * with Make, which itself runs a built-in under the current flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Function/Function_Date.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using BuiltinFn = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

// The result starts as undefined, so a built-in that forgets to write it fails the kind check
// here. The built-ins get null for both instances.
double CallDate(BuiltinFn f, std::initializer_list<double> values) {
    // There is room for eight arguments and the loop does not check it; the longest call, through
    // Make, passes six.
    ScriptValue args[8];
    int n = 0;
    for (double d : values) ScriptValue_InitReal(&args[n++], d);
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    f(&result, nullptr, nullptr, n, args);
    EXPECT_EQ(result.kind, ValueKind::Real);
    return result.real;
}

std::string CallText(BuiltinFn f, double date) {
    ScriptValue arg, result;
    ScriptValue_InitReal(&arg, date);
    ScriptValue_InitUndefined(&result);
    f(&result, nullptr, nullptr, 1, &arg);
    // The text is copied before the result is freed. A missing text becomes an empty string,
    // because a std::string must not be built from a null pointer.
    std::string text = ScriptValue_GetText(&result) ? ScriptValue_GetText(&result) : "";
    ScriptValue_Free(&result);
    return text;
}

// All tests run in UTC so that the machine's zone does not matter.
struct Dates : ::testing::Test {
    void SetUp() override { DateUseLocalTime = false; }
    void TearDown() override {
        DateUseLocalTime = true;
        // One test puts a fixed clock here, and the real one has to be back for whatever runs
        // next, even when that test fails halfway.
        Date_NowUnix = [] { return (int64_t)time(nullptr); };
    }
    static double Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return CallDate(F_DateCreateDatetime, {(double)y, (double)mo, (double)d, (double)h, (double)mi, (double)s});
    }
};

TEST_F(Dates, TheEpochAndItsParts) {
    double epoch = Make(1970, 1, 1);
    // The half second is 0.5 / 86400 of a day. It vanishes when the parts are read, so the second
    // is 0 below.
    EXPECT_EQ(epoch, 25569 + 0.5 / 86400);
    EXPECT_EQ(CallDate(F_DateGetYear, {epoch}), 1970);
    EXPECT_EQ(CallDate(F_DateGetSecond, {epoch}), 0);
    // Weekdays count from Sunday as 0.
    EXPECT_EQ(CallDate(F_DateGetWeekday, {epoch}), 4);  // a Thursday
    // Within 0.0001 days of the epoch still converts.
    EXPECT_EQ(CallDate(F_DateGetYear, {25569.00005}), 1970);
}

TEST_F(Dates, DaysHoursAndWeeksOfTheYear) {
    EXPECT_EQ(CallDate(F_DateGetDayOfYear, {Make(2015, 1, 1)}), 1);
    EXPECT_EQ(CallDate(F_DateGetDayOfYear, {Make(2016, 12, 31)}), 366);
    // Days of the year count from 1 but hours, minutes and seconds from 0: half past midnight on 1
    // January is in hour 0, and midnight of 2 January is second 86400.
    EXPECT_EQ(CallDate(F_DateGetHourOfYear, {Make(2015, 1, 1, 0, 30)}), 0);
    EXPECT_EQ(CallDate(F_DateGetMinuteOfYear, {Make(2015, 1, 1, 1, 30)}), 90);
    EXPECT_EQ(CallDate(F_DateGetSecondOfYear, {Make(2015, 1, 2)}), 86400);
    // The week is the day of the year divided by 7 without its remainder: 6 / 7 = 0 and 7 / 7 = 1.
    // The first week therefore has six days.
    EXPECT_EQ(CallDate(F_DateGetWeek, {Make(2015, 1, 6)}), 0);
    EXPECT_EQ(CallDate(F_DateGetWeek, {Make(2015, 1, 7)}), 1);
}

TEST_F(Dates, IncrementsNormaliseInUtc) {
    auto check = [](double date, int y, int m, int d, int h) {
        EXPECT_EQ(CallDate(F_DateGetYear, {date}), y);
        EXPECT_EQ(CallDate(F_DateGetMonth, {date}), m);
        EXPECT_EQ(CallDate(F_DateGetDay, {date}), d);
        EXPECT_EQ(CallDate(F_DateGetHour, {date}), h);
    };
    // Only the month is raised, which gives 31 February, and the surplus days run on into March:
    // 31 - 28 = 3 in 2015, and 31 - 29 = 2 in the leap year below.
    check(CallDate(F_DateIncMonth, {Make(2015, 1, 31), 1}), 2015, 3, 3, 0);
    check(CallDate(F_DateIncMonth, {Make(2016, 1, 31), 1}), 2016, 3, 2, 0);
    check(CallDate(F_DateIncHour, {Make(2016, 5, 5, 23), 2}), 2016, 5, 6, 1);
    check(CallDate(F_DateIncWeek, {Make(2016, 5, 5), 2}), 2016, 5, 19, 0);
    // 29 February 2017 does not exist and becomes 1 March by the same carry.
    check(CallDate(F_DateIncYear, {Make(2016, 2, 29), 1}), 2017, 3, 1, 0);
    EXPECT_EQ(CallDate(F_DateIncDay, {1.0, 1}), -1);  // 1899 cannot be broken down
}

TEST_F(Dates, Validity) {
    // A real calendar day, but before 1970 and so not valid here.
    EXPECT_EQ(CallDate(F_DateValidDate, {1969, 12, 31}), 0);
    EXPECT_EQ(CallDate(F_DateValidDate, {2016, 2, 29}), 1);
    EXPECT_EQ(CallDate(F_DateValidDate, {2015, 2, 29}), 0);
    EXPECT_EQ(CallDate(F_DateValidTime, {24, 0, 0}), 0);
    EXPECT_EQ(CallDate(F_DateValidTime, {23, 59, 59}), 1);
    EXPECT_EQ(CallDate(F_DateValidDatetime, {2015, 1, 1, 0, -1, 0}), 0);
}

TEST_F(Dates, MonthAndYearLengths) {
    EXPECT_EQ(CallDate(F_DateDaysInMonth, {Make(2016, 2, 10)}), 29);
    EXPECT_EQ(CallDate(F_DateDaysInYear, {Make(2000, 6, 1)}), 366);
    // 2100 can be divided by 100 but not by 400 and is no leap year; 2000 can be divided by 400
    // and is one.
    EXPECT_EQ(CallDate(F_DateDaysInYear, {Make(2100, 6, 1)}), 365);
    EXPECT_EQ(CallDate(F_DateLeapYear, {Make(2100, 6, 1)}), 0);
}

TEST_F(Dates, ComparisonsAndSpans) {
    // Only the whole days are compared, 45000 on both sides. The next line looks at the fractions
    // alone, 0.2 against 0.9.
    EXPECT_EQ(CallDate(F_DateCompareDate, {45000.2, 45000.9}), 0);
    EXPECT_EQ(CallDate(F_DateCompareTime, {45000.2, 45000.9}), -1);
    EXPECT_EQ(CallDate(F_DateCompareDatetime, {45001.0, 45000.9}), 1);
    // A year counts as 365.25 days. The earlier date comes first here and second in the hour span
    // below, yet both results are positive.
    EXPECT_DOUBLE_EQ(CallDate(F_DateYearSpan, {45000.0, 45365.25}), 1);
    EXPECT_EQ(CallDate(F_DateHourSpan, {2.0, 1.0}), 24);
    EXPECT_EQ(CallDate(F_DateDateOf, {45000.75}), 45000);
    EXPECT_EQ(CallDate(F_DateTimeOf, {45000.75}), 0.75);
}

// Outside 12:00 on 31 December 1969 .. 20:59:59 on 1 January 3001 UTC no
// breakdown is made, whatever the calendar functions could do.
TEST_F(Dates, TheBreakdownRangeIsEnforced) {
    struct tm tm;
    // Both limits belong to the range; one second beyond either of them is refused.
    EXPECT_TRUE(Date_Breakdown(kDateBreakdownMin, false, &tm));
    EXPECT_FALSE(Date_Breakdown(kDateBreakdownMin - 1, false, &tm));
    EXPECT_TRUE(Date_Breakdown(kDateBreakdownMax, false, &tm));
    EXPECT_EQ(tm.tm_year + 1900, 3001);
    EXPECT_FALSE(Date_Breakdown(kDateBreakdownMax + 1, false, &tm));
    double late = Date_FromUnix(kDateBreakdownMax + 10);
    // Each built-in has its own answer for a date that cannot be broken down: -1 for the year, 0
    // for the day of the year, 365 for the length of the year and a fixed text for the string.
    EXPECT_EQ(CallDate(F_DateGetYear, {late}), -1);
    EXPECT_EQ(CallDate(F_DateGetDayOfYear, {late}), 0);
    EXPECT_EQ(CallDate(F_DateDaysInYear, {late}), 365);
    EXPECT_EQ(CallText(F_DateDatetimeString, late), "invalid time");
    // NaN compares false with both limits, so a check for being outside them would let it through.
    EXPECT_EQ(CallDate(F_DateGetYear, {NAN}), -1);
    // Building past the year 3000 gives -1.
    struct tm y3001{};
    y3001.tm_year = 3001 - 1900;
    // Day 0 would mean the last day of the month before, 31 December 3000, and the date would no
    // longer be in 3001.
    y3001.tm_mday = 1;
    EXPECT_EQ(Date_Build(&y3001, false), -1);
}

TEST_F(Dates, CreatingBefore1970RaisesTheError) {
    // The capture has to exist before the date is made, since it collects what is raised during
    // its lifetime.
    RuntimeErrorCapture errors;
    double d = Make(1960, 1, 1);
    EXPECT_EQ(errors.Take(), "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    // The failed build yields -1, which is then converted like any other time: the result is one
    // second before 1970 and not -1 itself.
    EXPECT_EQ(d, Date_FromUnix(-1));
}

// date_create_time gives the time of day alone, as date_time_of would, and
// agrees with the other creators: its parts, its text and its time of day.
TEST_F(Dates, CreateTimeMakesAFractionOfADay) {
    double t = 0;
    {
        RuntimeErrorCapture errors;  // no date of 1900 is built
        t = CallDate(F_DateCreateTime, {6, 0, 0});
        EXPECT_FALSE(errors.Raised());
    }
    EXPECT_NEAR(t, 0.25 + 0.5 / 86400, 1e-10);  // with the half second of every date
    // 86399 seconds and the half second are 86399.5 / 86400, still below a whole day.
    EXPECT_NEAR(CallDate(F_DateCreateTime, {23, 59, 59}), 86399.5 / 86400.0, 1e-10);
    // Local time in a zone of a fixed, uneven offset (no zone data needed).
    const char* savedZone = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv. After this,
    // savedZone is only tested for null.
    const std::string zone = savedZone ? savedZone : "";
    // In this notation the sign is reversed: -5:30 means five and a half hours ahead of UTC.
    setenv("TZ", "XST-5:30", 1);
    tzset();
    for (bool local : {false, true}) {
        DateUseLocalTime = local;
        t = CallDate(F_DateCreateTime, {13, 45, 30});
        EXPECT_GE(t, 0);
        EXPECT_LT(t, 1);
        EXPECT_EQ(CallDate(F_DateGetHour, {t}), 13) << local;
        EXPECT_EQ(CallDate(F_DateGetMinute, {t}), 45) << local;
        EXPECT_EQ(CallDate(F_DateGetSecond, {t}), 30) << local;
        // A bare time of day must read the same as that time on a full date, under both settings
        // of the flag. The last comparison is one second later and so has to give -1.
        EXPECT_EQ(CallText(F_DateTimeString, t), CallText(F_DateTimeString, Make(2020, 1, 3, 13, 45, 30))) << local;
        EXPECT_EQ(CallDate(F_DateCompareTime, {t, Make(2020, 1, 3, 13, 45, 30)}), 0) << local;
        EXPECT_EQ(CallDate(F_DateCompareTime, {t, Make(2020, 1, 3, 13, 45, 31)}), -1) << local;
    }
    // A variable that was not set before is removed again, not left empty, and tzset makes the C
    // library take up the change.
    if (savedZone) setenv("TZ", zone.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST_F(Dates, TodayAndTheTimezoneFlag) {
    Date_NowUnix = [] { return (int64_t)1600000000; };  // 2020-09-13 12:26:40 UTC
    EXPECT_EQ(CallDate(F_DateIsToday, {Make(2020, 9, 13, 1)}), 1);
    // Day and month agree with the fixed clock, only the year differs, so all three have to be
    // compared.
    EXPECT_EQ(CallDate(F_DateIsToday, {Make(2019, 9, 13, 1)}), 0);
    DateFields now;
    ASSERT_TRUE(Date_GetCurrentTime(&now));
    EXPECT_EQ(now.year, 2020);
    EXPECT_EQ(now.month, 9);
    EXPECT_EQ(now.hour, 12);
    // The flag is kept as 0 or 1: setting 2 reads back as 1.
    EXPECT_EQ(CallDate(F_DateSetTimezone, {2}), 0);
    EXPECT_EQ(CallDate(F_DateGetTimezone, {}), 1);
    CallDate(F_DateSetTimezone, {0});
    EXPECT_EQ(CallDate(F_DateGetTimezone, {}), 0);
    EXPECT_EQ(CallDate(F_DateCurrentDatetime, {}), Date_FromUnix(1600000000));
}

TEST_F(Dates, StringsUseTheCalendar) {
    std::string time = CallText(F_DateTimeString, Make(2020, 9, 13, 12, 26, 40));
    // Only the minutes are looked for, so the layout of the text is left open. 26 occurs nowhere
    // else in this date.
    EXPECT_NE(time.find("26"), std::string::npos);
    EXPECT_FALSE(CallText(F_DateDatetimeString, Make(2020, 9, 13)).empty());
}

}  // namespace
