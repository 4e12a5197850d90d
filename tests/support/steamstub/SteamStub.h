#pragma once
// The stand-in Steam client library of the tests: what a test scripts into
// it and reads back. The library (build/tests/libsteam_api.so) exports the
// client library's functions and, besides them, SteamStub_State, which
// gives this state; a test opens the same file the engine loads to reach it.
// Answers to requests wait until the next SteamAPI_RunCallbacks.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SteamStubBoard {
    std::string name;
    uint64_t handle = 0;
    // Entries as downloads give them: user, rank, score, details.
    struct Entry {
        uint64_t user;
        int32_t rank;
        int32_t score;
        std::vector<int32_t> details;
    };
    std::vector<Entry> entries;
};

struct SteamStubUpload {
    uint64_t board;
    int32_t method;  // 1 keep best, 2 force
    int32_t score;
    std::vector<int32_t> details;
};

struct SteamStubItem {
    uint64_t id = 0;
    uint32_t state = 0;        // 2 legacy, 4 installed, 8 needs update, 16 downloading, 32 pending
    std::string folder;        // as GetItemInstallInfo reports it
    uint64_t sizeOnDisk = 0;
    uint64_t bytesDownloaded = 0, bytesTotal = 0;
    bool subscribed = false;
    std::string title, description;
};

struct SteamStubState {
    // ---- Faults --------------------------------------------------------------------------
    bool initFails = false;             // SteamAPI_InitSafe answers false
    int missingInterface = -1;          // client slot that answers null
    bool refuseCalls = false;           // every request gets call handle 0
    bool ioFailure = false;             // answers come with the I/O failure flag
    bool storeRefused = false;          // StoreStats answers false
    bool quotaFails = false;

    // ---- Facts ---------------------------------------------------------------------------
    uint32_t appId = 480;
    bool loggedOn = true;
    uint64_t steamId = 0x0110000100000457ull;
    std::string personaName = "Stub Player";
    std::map<uint64_t, std::string> friendNames;  // known users
    std::vector<uint64_t> unknownUsers;           // users Steam must fetch first
    bool overlayEnabled = true;
    std::string language = "english", languages = "english,german";

    // ---- Statistics and achievements -----------------------------------------------------
    bool sendStatsOnRequest = true;     // RequestCurrentStats answers at the next pump
    std::map<std::string, int32_t> intStats;
    std::map<std::string, float> floatStats;
    std::map<std::string, bool> achievements;
    int storeCalls = 0;
    int resetCalls = 0;
    bool lastResetAchievements = false;

    // ---- Leaderboards --------------------------------------------------------------------
    std::vector<SteamStubBoard> boards;
    std::vector<SteamStubUpload> uploads;
    int findCalls = 0;

    // ---- Workshop ------------------------------------------------------------------------
    std::vector<SteamStubItem> items;
    std::map<std::string, std::string> itemTexts;  // "title", "description", "content", "preview", "tags", "note"
    int32_t itemVisibility = -1;
    uint64_t nextItemId = 9000;
    int32_t updateStatus = 3;
    std::vector<std::string> queryTexts;           // every text handed to a query, "slot:text"
    std::vector<std::string> downloads;            // paths given to UGCDownloadToLocation
    std::string downloadOriginalName = "level.bin";
    int queriesReleased = 0;
    uint32_t queryResults = 2, queryTotal = 7;

    // ---- Cloud ---------------------------------------------------------------------------
    std::map<std::string, std::string> files;
    uint64_t quotaTotal = 1000000, quotaUsedBase = 0;
    std::vector<std::string> shared;
    std::vector<std::string> published;            // "file|preview|title|description"
    int32_t shareResult = 1, publishResult = 1;

    // ---- Screenshots and overlay ---------------------------------------------------------
    bool screenshotsHooked = false;
    std::vector<std::string> screenshots;          // "path wxh"
    std::vector<std::string> overlays;             // every overlay call, "kind:text"

    // ---- Warnings and shutdown -----------------------------------------------------------
    bool warningHookSet = false;
    std::string warningOnPump;                     // handed to the warning hook at the next pump
    int shutdownCalls = 0;
    int registeredCallbacks = 0;                   // callbacks registered now
    int registeredResults = 0;                     // call results registered now

    // Sends a callback (not a call result) at the next pump.
    void (*post)(int32_t callbackId, const void* record, int32_t size) = nullptr;
};

extern "C" SteamStubState* SteamStub_State();
