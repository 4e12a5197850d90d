/*
 * Describes the memory the library hands to callbacks and call results, so that handlers can cast
 * the raw pointer to a struct and read it. An id from the enum and the size of its struct are
 * given together when a handler is created, and the handler reports that size to the library.
 * Layout is therefore a contract: a field added, dropped or reordered makes later reads land on
 * the wrong bytes.
 */
#pragma once
// The records that Steam's callbacks and call results carry, as far as the
// engine reads them, with the callback id of each. Fields are in the
// library's order with natural alignment; fields the engine never reads
// are kept only as padding, so every record has the size the library
// delivers.

#include <cstdint>

namespace steamrec {

// Steam numbers callbacks from a base for each interface: 1104 is number 4 of the statistics group
// at 1100.
enum CallbackId : int32_t {
    kOverlayActivated = 331,
    kUserStatsReceived = 1101,
    kUserStatsStored = 1102,
    kAchievementStored = 1103,
    kBoardFound = 1104,
    kScoresDownloaded = 1105,
    kScoreUploaded = 1106,
    kFileShared = 1307,
    kFilePublished = 1309,
    kItemSubscribeResult = 1313,
    kItemUnsubscribeResult = 1315,
    kUgcDownloaded = 1317,
    kItemSubscribed = 1321,
    kItemUnsubscribed = 1322,
    kScreenshotRequested = 2302,
    kUgcQueryCompleted = 3401,
    kUgcDetails = 3402,
    kItemCreated = 3403,
    kItemUpdateSubmitted = 3404,
    kItemInstalled = 3405,
};

// Success is 1, not 0, so a result must be compared with this constant; testing it for non-zero
// would accept errors.
constexpr int32_t kResultOk = 1;

// Four bytes of padding follow result to align userId: 8 + 4 + 4 + 8 = 24.
struct UserStatsReceived {
    uint64_t gameId;
    int32_t result;
    uint64_t userId;
};
struct UserStatsStored {
    uint64_t gameId;
    int32_t result;
};
struct AchievementStored {
    uint64_t gameId;
    uint8_t unread[144];
};
struct BoardFound {
    uint64_t board;
    uint8_t found;
};
// The flag takes one byte, but board starts at offset 8 and the unread ranks at 24, giving 32 in
// all.
struct ScoreUploaded {
    uint8_t success;
    uint64_t board;
    int32_t score;
    uint8_t scoreChanged;
    int32_t unreadRanks[2];
};
struct ScoresDownloaded {
    uint64_t board;
    uint64_t entries;
    int32_t entryCount;
};
// One downloaded board entry.
struct BoardEntry {
    uint64_t userId;
    int32_t globalRank;
    int32_t score;
    int32_t detailCount;
    uint64_t content;
};

struct OverlayActivated {
    uint8_t shown;
};
// Carries no data; an empty C++ struct also takes one byte, which is the size to register.
struct ScreenshotRequested {
    uint8_t unread;
};
struct FileShared {
    int32_t result;
    uint64_t file;
    char name[260];
};
struct FilePublished {
    int32_t result;
    uint64_t publishedFile;
    uint8_t legalAgreementRequired;
};

struct ItemCreated {
    int32_t result;
    uint64_t publishedFile;
    uint8_t legalAgreementRequired;
};
struct ItemUpdateSubmitted {
    int32_t result;
    uint8_t legalAgreementRequired;
};
// Subscribe and unsubscribe answers.
struct ItemSubscription {
    int32_t result;
    uint64_t publishedFile;
};
// The fields up to fileName end at byte 284, and the 12 unread ones bring the record to 296.
struct UgcDownloaded {
    int32_t result;
    uint64_t content;
    uint32_t appId;
    int32_t size;
    char fileName[260];
    uint8_t unread[12];
};
struct UgcQueryCompleted {
    uint64_t query;
    int32_t result;
    uint32_t resultsReturned;
    uint32_t totalMatching;
    uint8_t cachedData;
};
// Subscribed and unsubscribed notices.
struct ItemNotice {
    uint64_t publishedFile;
    uint32_t appId;
};
// The id comes first here, the reverse of ItemNotice. Both are 16 bytes, so the size checks would
// not catch one used for the other.
struct ItemInstalled {
    uint32_t appId;
    uint64_t publishedFile;
};

// A workshop item's details.
struct ItemDetails {
    uint64_t publishedFile;
    int32_t result;
    int32_t fileType;
    uint32_t creatorAppId;
    uint32_t consumerAppId;
    char title[129];
    // Starts at byte 153, straight after title, and ends at 8153; owner is then aligned to 8160. A
    // changed text length shifts what follows.
    char description[8000];
    uint64_t owner;
    uint32_t timeCreated;
    uint32_t timeUpdated;
    uint32_t timeAddedToUserList;
    int32_t visibility;
    uint8_t banned;
    uint8_t acceptedForUse;
    uint8_t tagsTruncated;
    char tags[1025];
    uint64_t file;
    uint64_t previewFile;
    char fileName[260];
    int32_t fileSize;
    int32_t previewFileSize;
    char url[256];
    uint32_t votesUp;
    uint32_t votesDown;
    float score;
    uint32_t numChildren;
};
// The details take 9776 bytes, and the flag with its padding adds 8 to reach 9784.
struct UgcDetails {
    ItemDetails details;
    uint8_t cachedData;
};

// The sizes the library delivers.
static_assert(sizeof(UserStatsReceived) == 24 && sizeof(UserStatsStored) == 16 && sizeof(AchievementStored) == 152);
static_assert(sizeof(BoardFound) == 16 && sizeof(ScoresDownloaded) == 24 && sizeof(ScoreUploaded) == 32);
static_assert(sizeof(OverlayActivated) == 1 && sizeof(ScreenshotRequested) == 1 && sizeof(FileShared) == 280);
static_assert(sizeof(FilePublished) == 24 && sizeof(ItemSubscription) == 16 && sizeof(UgcDownloaded) == 296);
static_assert(sizeof(ItemNotice) == 16 && sizeof(ItemInstalled) == 16 && sizeof(UgcQueryCompleted) == 24);
static_assert(sizeof(UgcDetails) == 9784 && sizeof(ItemCreated) == 24 && sizeof(ItemUpdateSubmitted) == 8);

}  // namespace steamrec
