#pragma once
// Console lines of the data services: the output console (always written)
// and the debug console (diagnostics). A capture sink lets tests read what
// was printed.

#include <string>

void DataConsole_Output(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DataConsole_Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While a sink is set, every line printed through the two functions above
// is also appended to it. Null stops the capture.
void DataConsole_SetCapture(std::string* sink);
