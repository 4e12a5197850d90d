#pragma once
// The translation tables of the LANG chunk. Texts point into the game data.

#include <cstdint>

struct GameDataChunk;

struct LanguageRecord {
    const char* name;
    const char* region;
    const char** texts;  // one per entry name
};

struct LanguageTables {
    int languageCount;
    int entryCount;
    int current;                 // -1 when there are no languages
    const char** entryNames;
    LanguageRecord* languages;
};

extern LanguageTables g_Languages;

// Reads LANG's data; false (after GameData_Fail) when it does not fit.
bool Language_LoadChunk(const GameDataChunk& chunk);
void Language_Free();
