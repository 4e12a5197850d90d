#pragma once
// The Math object, and Date in its reduced form: milliseconds since
// 1 January 1970 UTC, with no local time zone; the constructor, Date.now,
// Date.UTC, Date.parse (one fixed text form) and toISOString work, every
// other Date.prototype function reports "unimplemented function".

class VXObjectBase;

void JS_InitMathObject();
void JS_InitDateObject();
// Date.parse's reading of "YYYY-MM-DDTHH:MM:SS.mmm+HH:MM" (each part
// optional from the right; unreadable text gives 0).
double JS_DateParse(const char* text);
// The time value of a Date's parts (all UTC), NaN when not finite.
double JS_MakeDate(double year, double month, double date, double hours, double minutes, double seconds, double ms);
