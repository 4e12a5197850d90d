#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "Platform/MemoryManager.h"
#include "Platform/cARRAY_CLASS.h"
#include "Platform/cARRAY_CLASS_NO_DELETE.h"
#include "Platform/cARRAY_MEMORY.h"
#include "Platform/cARRAY_STRUCTURE.h"

namespace {

struct Tracked {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    virtual ~Tracked() { ++*deaths; }
    int* deaths;
};

// A record whose first word happens to hold the old freed-memory fill.
struct FeeeFirst {
    uint32_t tag = 0xfeeefeee;
    int* deaths;
    explicit FeeeFirst(int* d) : deaths(d) {}
    ~FeeeFirst() { ++*deaths; }
};

struct RunningTile {  // 56 bytes, like the engine's running tiles
    double x, y;
    int32_t fields[10];
};
static_assert(sizeof(RunningTile) == 56);

char* NewText(const char* text) {
    auto* block = static_cast<char*>(MemAlloc(std::strlen(text) + 1));
    std::strcpy(block, text);
    return block;
}

// A text that lives outside the manager, like a name inside the game data.
char g_GameDataName[] = "room_start";

}  // namespace

// What each kind does with its elements when it shrinks to length 0.
TEST(cARRAY, ShrinkingToZeroTreatsElementsByKind) {
    struct Row {
        const char* kind;
        std::function<void(int& deaths, bool& storageGone)> run;
        int expectedDeaths;
    };
    const Row rows[] = {
        {"cARRAY_CLASS deletes every non-null element",
         [](int& deaths, bool& storageGone) {
             cARRAY_CLASS<Tracked> a;
             a.SetLength(3);
             a.SetAt(0, new Tracked(&deaths));
             a.SetAt(2, new Tracked(&deaths));  // slot 1 stays null
             a.SetLength(0);
             storageGone = a.GetLength() == 0;
         },
         2},
        {"cARRAY_CLASS_NO_DELETE leaves its elements alone",
         [](int& deaths, bool& storageGone) {
             Tracked kept(&deaths);
             {
                 cARRAY_CLASS_NO_DELETE<Tracked> a;
                 a.SetLength(2);
                 a.SetAt(0, &kept);
                 a.SetAt(1, &kept);
                 a.Clear();
                 storageGone = a.GetLength() == 0;
                 EXPECT_EQ(deaths, 0);
             }
             deaths = 0;  // `kept` dies here by itself
         },
         1},
        {"cARRAY_STRUCTURE only frees its storage",
         [](int&, bool& storageGone) {
             cARRAY_STRUCTURE<RunningTile> a;
             a.SetLength(4);
             a.Clear();
             storageGone = a.GetLength() == 0;
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        int deaths = 0;
        bool storageGone = false;
        row.run(deaths, storageGone);
        EXPECT_TRUE(storageGone);
        EXPECT_EQ(deaths, row.expectedDeaths);
    }
}

TEST(cARRAY, OwningArrayDeletesElementsWhatEverTheirFirstWord) {
    // Looking for a fill pattern would read freed memory and skip live
    // objects that merely start with it.
    int deaths = 0;
    cARRAY_CLASS<FeeeFirst> a;
    a.SetLength(2);
    a.SetAt(0, new FeeeFirst(&deaths));
    a.SetAt(1, new FeeeFirst(&deaths));
    a.Clear();
    EXPECT_EQ(deaths, 2);
}

TEST(cARRAY, MemoryArrayFreesRunTimeNamesAndKeepsGameDataNames) {
    int64_t largeBefore = MemoryManager::TotalLarge();
    char* shortName = NewText("__newroom3");  // pooled
    std::string longText(400, 'n');
    char* longName = NewText(longText.c_str());  // large
    {
        cARRAY_MEMORY<char> names;
        names.SetLength(3);
        names.SetAt(0, g_GameDataName);
        names.SetAt(1, shortName);
        names.SetAt(2, longName);
        names.SetLength(0);
        EXPECT_EQ(names.GetLength(), 0);
    }
    EXPECT_STREQ(g_GameDataName, "room_start");
    EXPECT_EQ(MemoryManager::TotalLarge(), largeBefore) << "the large name went back";
    char* again = static_cast<char*>(MemAlloc(11));
    EXPECT_EQ(again, shortName) << "the short name went back to its pool";
    MemFree(again);
}

TEST(cARRAY, InsertAndRemoveMoveTheOtherElements) {
    int deaths = 0;
    cARRAY_CLASS<Tracked> a;
    Tracked* first = new Tracked(&deaths);
    Tracked* second = new Tracked(&deaths);
    Tracked* inserted = new Tracked(&deaths);
    a.SetLength(2);
    a.SetAt(0, first);
    a.SetAt(1, second);

    a.InsertAt(0, inserted);
    ASSERT_EQ(a.GetLength(), 3);
    EXPECT_EQ(a.GetAt(0), inserted);
    EXPECT_EQ(a.GetAt(1), first);
    EXPECT_EQ(a.GetAt(2), second);

    a.RemoveAt(1);  // deletes `first`
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(a.GetLength(), 2);
    EXPECT_EQ(a.GetAt(0), inserted);
    EXPECT_EQ(a.GetAt(1), second);
    a.RemoveAt(5);  // out of range: nothing
    EXPECT_EQ(a.GetLength(), 2);

    // An index past the end appends instead of writing outside the storage.
    Tracked* last = new Tracked(&deaths);
    a.InsertAt(10, last);
    ASSERT_EQ(a.GetLength(), 3);
    EXPECT_EQ(a.GetAt(2), last);
    a.Clear();
    EXPECT_EQ(deaths, 4);
}

TEST(cARRAY, MemoryArrayRemoveAtFreesOnlyManagedBlocks) {
    cARRAY_MEMORY<char> names;
    char* made = NewText("made");
    names.InsertAt(0, g_GameDataName);
    names.InsertAt(1, made);
    names.RemoveAt(1);
    names.RemoveAt(0);
    EXPECT_EQ(names.GetLength(), 0);
    EXPECT_STREQ(g_GameDataName, "room_start");
    char* again = static_cast<char*>(MemAlloc(5));
    EXPECT_EQ(again, made);
    MemFree(again);
}

TEST(cARRAY, StructureGrowthGivesZeroRecords) {
    cARRAY_STRUCTURE<RunningTile> tiles;
    tiles.SetLength(2);
    for (int i = 0; i < 2; ++i) std::memset(&tiles.GetAt(i), 0x5c, sizeof(RunningTile));
    tiles.SetLength(5);
    const RunningTile zero{};
    unsigned char marked[sizeof(RunningTile)];
    std::memset(marked, 0x5c, sizeof marked);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(&tiles.GetAt(i), marked, sizeof marked), 0) << i;
    for (int i = 2; i < 5; ++i) EXPECT_EQ(std::memcmp(&tiles.GetAt(i), &zero, sizeof zero), 0) << i;

    // The storage never shrinks, so the dropped records must not come back.
    std::memset(&tiles.GetAt(4), 0x77, sizeof(RunningTile));
    tiles.SetLength(3);
    tiles.SetLength(5);
    EXPECT_EQ(std::memcmp(&tiles.GetAt(4), &zero, sizeof zero), 0);

    // Inserting one of its own records copies it before the storage moves.
    tiles.GetAt(0).x = 3.5;
    tiles.InsertAt(1, tiles.GetAt(0));
    EXPECT_EQ(tiles.GetLength(), 6);
    EXPECT_EQ(tiles.GetAt(1).x, 3.5);
}

TEST(cARRAY, FlagBytesAndNegativeLengths) {
    cARRAY_STRUCTURE<uint8_t> flags;
    flags.SetLength(10000);
    EXPECT_EQ(flags.GetLength(), 10000);
    flags.GetAt(9999) = 1;
    flags.SetLength(-1);  // not a length: nothing changes
    EXPECT_EQ(flags.GetLength(), 10000);
    EXPECT_EQ(flags.GetAt(9999), 1);
}

// The capacity form: free slots are reused first, then the storage grows by
// the growth step, not by one.
TEST(cARRAY, AddToFreeSlotReusesHolesThenGrowsByTheStep) {
    int deaths = 0;
    cARRAY_CLASS<Tracked> a(8);
    EXPECT_EQ(a.AddToFreeSlot(new Tracked(&deaths)), 0);
    EXPECT_EQ(a.GetCapacity(), 8);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(a.AddToFreeSlot(new Tracked(&deaths)), i);
    EXPECT_EQ(a.GetCapacity(), 8);
    EXPECT_EQ(a.AddToFreeSlot(new Tracked(&deaths)), 8);
    EXPECT_EQ(a.GetCapacity(), 16);
    EXPECT_EQ(a.GetLength(), 9);

    delete a.GetAt(3);
    a.SetAt(3, nullptr);
    EXPECT_EQ(a.AddToFreeSlot(new Tracked(&deaths)), 3);
    EXPECT_EQ(a.GetLength(), 9);

    a.SetLength(0);
    EXPECT_EQ(deaths, 10);
    EXPECT_EQ(a.GetCapacity(), 0);
    // A table of one-entry growth gets exactly one more slot per append.
    cARRAY_CLASS_NO_DELETE<Tracked> b;
    Tracked kept(&deaths);
    b.AddToFreeSlot(&kept);
    b.AddToFreeSlot(&kept);
    EXPECT_EQ(b.GetCapacity(), 2);
}
