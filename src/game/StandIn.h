#pragma once
// Placeholders: an object or script that a later piece of work owns and that
// the game already calls stands in its owner's file, doing no more than its
// owner states whole, until the owner replaces it there. Its comment says
// "a stand-in until <the owner> lands" on one line, so one grep finds them
// all with their owners. They note their calls here so that tests can watch
// what reached them and in what order.

#include <string>
#include <vector>

// Null unless a test records: then each placeholder's call appends its name
// (with its first argument, when it has one worth showing).
extern std::vector<std::string>* g_StandInLog;

void StandIn_Note(const char* name);
void StandIn_Note(const char* name, double argument);
void StandIn_Note(const char* name, const std::string& argument);
