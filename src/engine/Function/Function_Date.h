#pragma once
// The date built-ins create, take apart, shift, compare and print date
// values (Base/Date.h), in local time or in UTC as the time-zone flag says.

#include <cstdint>

#include "Base/Date.h"
#include "Code/ScriptValue.h"

class CInstance;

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
