/*
 * Appends a placeholder's name, with its argument if given, to the log while one is set.
 */
#include "StandIn.h"

#include <cstdio>

std::vector<std::string>* g_StandInLog = nullptr;

void StandIn_Note(const char* name) {
    if (g_StandInLog) g_StandInLog->push_back(name);
}

void StandIn_Note(const char* name, double argument) {
    if (!g_StandInLog) return;
    char text[32];
    // %g drops trailing zeros: 2.0 is logged as 2.
    std::snprintf(text, sizeof text, " %g", argument);
    g_StandInLog->push_back(std::string(name) + text);
}

void StandIn_Note(const char* name, const std::string& argument) {
    if (g_StandInLog) g_StandInLog->push_back(std::string(name) + " " + argument);
}
