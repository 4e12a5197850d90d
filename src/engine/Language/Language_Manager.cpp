/*
 * Keeps one global set of translation tables and rebuilds it from a chunk of game data. A load
 * drops the previous tables, checks the whole chunk, and only then allocates and fills new ones.
 * The arrays belong to this code, while the strings in them stay in the game data, which must
 * outlive the tables.
 */
#include "Language/Language_Manager.h"

#include "Core/GameData.h"
#include "Platform/MemoryManager.h"

LanguageTables g_Languages = {0, 0, -1, nullptr, nullptr};

void Language_Free() {
    // The per-language arrays go first, since they are reached through the languages array freed
    // next.
    for (int i = 0; i < g_Languages.languageCount; ++i) MemFree(g_Languages.languages[i].texts);
    if (g_Languages.languages) MemFree(g_Languages.languages);
    if (g_Languages.entryNames) MemFree(g_Languages.entryNames);
    g_Languages = LanguageTables{0, 0, -1, nullptr, nullptr};
}

bool Language_LoadChunk(const GameDataChunk& chunk) {
    const GameDataView& v = chunk.block;
    const uint32_t at = chunk.offset;
    Language_Free();
    int32_t languages = 0, entries = 0;
    if (chunk.size < 12) return GameData_Fail("the language tables are cut off");
    v.I32(at + 4, &languages);
    v.I32(at + 8, &entries);
    if (languages <= 0 || entries <= 0) return true;

    // Entry names, then per language its name, region and one text per entry.
    uint64_t fields = static_cast<uint64_t>(entries) + static_cast<uint64_t>(languages) * (2u + entries);
    // Dividing the size avoids an overflow in the multiplication. 2 languages of 3 entries need 3
    // + 2 * 5 = 13 fields, so 52 bytes after the 12-byte header.
    if (fields > (chunk.size - 12) / 4) {
        return GameData_Fail("%d languages of %d entries do not fit in %u bytes", languages, entries, chunk.size);
    }
    // Check every text first so that a bad one leaves no half-built table.
    for (uint64_t i = 0; i < fields; ++i) {
        const char* text = nullptr;
        if (!v.StringAt(at + 12 + static_cast<uint32_t>(4 * i), &text)) return false;
    }

    uint32_t field = at + 12;
    // Each call consumes one field, so the calls below must keep the order in which the chunk
    // stores them.
    auto next = [&]() {
        const char* text = nullptr;
        v.StringAt(field, &text);
        field += 4;
        return text;
    };
    g_Languages.entryNames = static_cast<const char**>(MemAlloc(sizeof(char*) * entries));
    for (int e = 0; e < entries; ++e) g_Languages.entryNames[e] = next();
    g_Languages.languages = static_cast<LanguageRecord*>(MemAlloc(sizeof(LanguageRecord) * languages));
    for (int l = 0; l < languages; ++l) {
        LanguageRecord& record = g_Languages.languages[l];
        record.name = next();
        record.region = next();
        record.texts = static_cast<const char**>(MemAlloc(sizeof(char*) * entries));
        for (int e = 0; e < entries; ++e) record.texts[e] = next();
    }
    g_Languages.languageCount = languages;
    g_Languages.entryCount = entries;
    g_Languages.current = 0;
    return true;
}
