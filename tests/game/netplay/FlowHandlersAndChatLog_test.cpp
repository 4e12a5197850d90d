// The game's flow handlers over a local flow: the frame ring and the seeds
// it gives, desync dumps in a save area of the test's own, the host's
// resync, packets from another slot, the flow's start and end; and the
// chat log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "game/netplay/ChatLines.h"
#include "game/Level.h"
#include "game/SaveArea.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "netplay/ChatLog.h"
#include "netplay/FlowHandlersAndDesyncDumps.h"
#include "netplay/SynchronisedState.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/SlotFixtures.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"

namespace {

using namespace gametest;
using namespace ksl;

double TheYellowFencer() { return Builtin("instance_find", obj::YellowPlayer, 0).Real(); }

// `body` runs in a versus match on the castle once the fencers stand, in
// a local flow of two slots with the input delay given.
void InAFlow(int delay, const std::function<void(CInstance*)>& body) {
    bool ran = false;
    Run run = RunGame("{\"startMatch\": true, \"frames\": 121, \"system\": {\"flow\": 4, \"level\": 20, \"time_limit\": 0}}",
                      {}, [&](const sim::SimStep& s) {
                          if (s.step != 120) return;
                          CInstance* self = System();
                          // Both players on this machine, in slots 0 and 1.
                          zq_player_set_count(self, self, 0);
                          zq_player_set_count(self, self, 2);
                          for (double slot : {0, 1}) zqtest::Put(self, slot, zqtest::LocalUid());
                          SetGlobal(kslVar_g_zq_flow_delay, delay);
                          zq_flow_start(self, self);
                          body(self);
                          zq_flow_closeInner(self, self);
                          ran = true;
                      });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(ran);
}

double RingSize() { return Builtin("ds_list_size", Global(kslVar_zq_sync_list)).Real(); }
Value RingEntry(double k) { return Builtin("ds_list_find_value", Global(kslVar_zq_sync_list), k); }

// The check value at the end of a ring entry's state.
uint32_t CheckValueOf(const Value& entry) {
    IBuffer* b = Buffer_Get(zq_array_wget(entry, 1).Int());
    const int32_t n = zq_array_wget(entry, 2).Int();
    uint32_t v = 0;
    std::memcpy(&v, b->GetData() + n - 4, 4);
    return v;
}

uint32_t Seed() { return uint32_t(int64_t(GlobalReal(kslVar_g_zq_flow_current_seed))); }

int CountOf(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines) n += line == text;
    return n;
}

TEST(FlowHandlers, TheRingKeepsTheLastFramesStates) {
    InAFlow(2, [](CInstance* self) {
        EXPECT_EQ(RingSize(), 3);
        std::set<double> buffers;
        for (int f = 0; f < 5; ++f) {
            zq_flow_update(self, self);
            ASSERT_EQ(RingSize(), 3);
            buffers.insert(zq_array_wget(RingEntry(0), 1).Real());
            // The frame's seed is the check value of the state it hashed.
            EXPECT_EQ(Seed(), CheckValueOf(RingEntry(0))) << f;
            EXPECT_GT(zq_array_wget(RingEntry(0), 2).Real(), 100);
        }
        EXPECT_EQ(buffers.size(), 3u) << "the ring reuses its three buffers";
        const uint32_t still = Seed();
        SetOf(TheYellowFencer(), kslVar_x, RealOf(TheYellowFencer(), kslVar_x) + 1);
        zq_flow_update(self, self);
        const uint32_t moved = Seed();
        EXPECT_NE(moved, still) << "a fencer one pixel away gives another seed";
        SetOf(TheYellowFencer(), kslVar_x, RealOf(TheYellowFencer(), kslVar_x) - 1);
        zq_flow_update(self, self);
        EXPECT_EQ(Seed(), still);

        // The test hook moves the first fencer a pixel at the frame it names.
        auto fencersX = [] { return RealOf(obj::YellowPlayer, kslVar_x) + RealOf(obj::OrangePlayer, kslVar_x); };
        const double x = fencersX();
        setenv("KESTRUNE_ZQ_PERTURB", std::to_string(int(GlobalReal(kslVar_g_zq_current_frame)) + 1).c_str(), 1);
        zq_flow_update(self, self);
        EXPECT_EQ(fencersX(), x);
        zq_flow_update(self, self);
        unsetenv("KESTRUNE_ZQ_PERTURB");
        EXPECT_EQ(fencersX(), x + 1);
        EXPECT_NE(Seed(), still);
    });
}

// Slot 1's current state carries another seed than slot 0's.
void PartSeeds() {
    Value state = zq_field(zq_player_slot(1), kPlayerCurrent);
    zq_wset(state, kStateSeed, zq_field(zq_field(zq_player_slot(0), kPlayerCurrent), kStateSeed).Real() + 1);
}

std::vector<std::string> DumpFiles(const SaveArea& area) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(area.Path("desyncs"))) return names;
    for (const auto& e : std::filesystem::directory_iterator(area.Path("desyncs"))) {
        const std::string name = e.path().filename().string();
        // "_01.state" and the like: the date part differs. Screen copies
        // come only where the screen was drawn.
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".state") == 0) names.push_back(name.substr(name.rfind('_')));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FlowHandlers, PartedSeedsWriteBoundedDumpsAndTheHostResyncs) {
    struct Case {
        int delay;
        std::vector<std::string> files;
    } const cases[] = {
        {1, {"_01.state", "_01p.state"}},
        {2, {"_01.state", "_01n.state", "_01p.state"}},
        {3, {"_01.state", "_01n.state", "_01p.state"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        SaveArea area;
        InAFlow(c.delay, [&](CInstance* self) {
            for (int f = 0; f < 6; ++f) zq_flow_update(self, self);
            ASSERT_EQ(Global(kslVar_resync_after).Real(), 0);
            PartSeeds();
            zq_handle_flow_step_desyncs(self, self);
            EXPECT_EQ(DumpFiles(area), c.files);
            EXPECT_EQ(CountOf(ChatLines(), "Desync!"), 1);
            // The dump's state is the ring's, check value and all.
            const Value base = RingEntry(c.delay - 1);
            std::string name;
            ASSERT_TRUE(area.Exists("desyncs"));
            for (const auto& e : std::filesystem::directory_iterator(area.Path("desyncs"))) {
                const std::string n = e.path().filename().string();
                if (n.size() > 9 && n.compare(n.size() - 9, 9, "_01.state") == 0) name = n;
            }
            const std::string bytes = area.Read("desyncs/" + name);
            ASSERT_EQ(bytes.size(), size_t(zq_array_wget(base, 2).Real()));
            EXPECT_EQ(std::memcmp(bytes.data(), Buffer_Get(zq_array_wget(base, 1).Int())->GetData(), bytes.size()), 0);

            // Parted again before the host's state could show: ignored.
            PartSeeds();
            zq_handle_flow_step_desyncs(self, self);
            EXPECT_EQ(CountOf(ChatLines(), "Desync!"), 1);

            // The host sent its state: the game parts from it, and delay + 1
            // frames later the packet, carried by slot 0's state, brings it back.
            const double x = RealOf(TheYellowFencer(), kslVar_x);
            SetOf(TheYellowFencer(), kslVar_x, x + 30);
            for (int f = 0; f <= c.delay; ++f) zq_flow_update(self, self);
            EXPECT_EQ(CountOf(ChatLines(), "Resync!"), 1);
            EXPECT_DOUBLE_EQ(RealOf(TheYellowFencer(), kslVar_x), x);
        });
    }
}

TEST(FlowHandlers, DumpsAreNumberedCappedAndLeaveOutWhatTheRingLacks) {
    SaveArea area;
    InAFlow(2, [&](CInstance* self) {
        for (int f = 0; f < 4; ++f) zq_flow_update(self, self);
        for (int k = 0; k < 10; ++k) {
            SetGlobal(kslVar_resync_after, 0);
            PartSeeds();
            zq_handle_flow_step_desyncs(self, self);
        }
        EXPECT_EQ(CountOf(ChatLines(), "Desync!"), 10);
        std::vector<std::string> files = DumpFiles(area);
        // All ten came within a second or two: 8 dumps of 3 states each,
        // numbered on from _01 within each second.
        EXPECT_EQ(files.size(), 8u * 3u);
        EXPECT_NE(std::find(files.begin(), files.end(), "_01.state"), files.end());
        EXPECT_NE(std::find(files.begin(), files.end(), "_02.state"), files.end());
    });
    // A delay grown since the ring was sized (3 entries): positions 3 and 4
    // are missing, so only the "n" files (position 2) are written.
    SaveArea grown;
    InAFlow(2, [&](CInstance* self) {
        for (int f = 0; f < 4; ++f) zq_flow_update(self, self);
        SetGlobal(kslVar_g_zq_flow_delay, 4);
        PartSeeds();
        zq_handle_flow_step_desyncs(self, self);
        EXPECT_EQ(DumpFiles(grown), (std::vector<std::string>{"_01n.state"}));
        SetGlobal(kslVar_g_zq_flow_delay, 2);
    });
}

// A resync packet in the state of a slot that is not the host's changes
// nothing; a buffer with another first byte is no packet at all.
TEST(FlowHandlers, APacketIsTakenOnlyFromTheHostsSlot) {
    InAFlow(1, [](CInstance* self) {
        zq_flow_update(self, self);
        const Value packet = Builtin("buffer_create", 1024, buffer_grow, 1);
        Builtin("buffer_write", packet, buffer_u8, 10);
        zq_handle_sync(self, self, packet, true);
        const double size = Builtin("buffer_tell", packet).Real();
        const double x = RealOf(TheYellowFencer(), kslVar_x);
        SetOf(TheYellowFencer(), kslVar_x, x + 30);
        // Slot 1 becomes a peer's: a state with the packet and one with
        // another tag.
        zq_wset(zq_player_slot(1), kPlayerUid, GlobalReal(kslVar_g_zq_local_uid) + 1);
        ConsoleLines console;
        for (int tag : {10, 11}) {
            const Value copy = Builtin("buffer_create", size, buffer_grow, 1);
            Builtin("buffer_copy", packet, 0, size, copy, 0);
            Builtin("buffer_poke", copy, 0, buffer_u8, tag);
            Value state = zq_field(zq_player_slot(1), kPlayerCurrent);
            Builtin("ds_list_add", zq_field(state, kStateSeq), copy);
        }
        zq_handle_flow_step(self, self);
        EXPECT_DOUBLE_EQ(RealOf(TheYellowFencer(), kslVar_x), x + 30);
        EXPECT_EQ(CountOf(ChatLines(), "Resync!"), 0);
        int refused = 0;
        for (const std::string& line : ConsoleLines::Lines())
            refused += line.find("Refused a synchronised state from slot 1, which is not the host's.") != std::string::npos;
        EXPECT_EQ(refused, 1);
        // The same packet in the host's own slot is taken.
        Value copy = Builtin("buffer_create", size, buffer_grow, 1);
        Builtin("buffer_copy", packet, 0, size, copy, 0);
        Builtin("ds_list_add", zq_field(zq_field(zq_player_slot(0), kPlayerCurrent), kStateSeq), copy);
        zq_handle_flow_step(self, self);
        EXPECT_DOUBLE_EQ(RealOf(TheYellowFencer(), kslVar_x), x);
        EXPECT_EQ(CountOf(ChatLines(), "Resync!"), 1);
        zq_wset(zq_player_slot(1), kPlayerUid, GlobalReal(kslVar_g_zq_local_uid));
    });
}

TEST(FlowHandlers, StartAndEnd) {
    InAFlow(1, [](CInstance* self) {
        // Offline the start leaves the match to the caller: the one running stays.
        EXPECT_EQ(SystemVar(kslVar_flow), 4);
        EXPECT_EQ(Builtin("ds_list_size", Of(obj::System, kslVar_winningPlayerHistory)).Real(), 0);
        EXPECT_EQ(InstanceCount(obj::Match), 1);
        SetGlobal(kslVar_players, 8);  // what a tournament is made with
        Create(obj::Tournament, 0, 0);
        ASSERT_EQ(InstanceCount(obj::Tournament), 1);
        SetOf(obj::System, kslVar_isReady, 1, At(0));
        SetOf(obj::System, kslVar_isReady, 1, At(1));
        zq_handle_flow_end(self, self);
        EXPECT_EQ(InstanceCount(obj::Match), 0);
        EXPECT_EQ(InstanceCount(obj::Tournament), 0);
        EXPECT_EQ(Of(obj::System, kslVar_isReady, At(0)).Real(), 0);
        EXPECT_EQ(Of(obj::System, kslVar_isReady, At(1)).Real(), 0);
    });
}

std::string Times(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

TEST(ChatLog, KeepsSixteenLinesInTheirColours) {
    InGame("", [](CInstance* self) {
        const double before = Get(self, kslVar_current_time).Real();
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(addToChatLog(self, self, Value(("line " + std::to_string(i)).c_str()), Value()), 1);
        std::vector<std::string> lines = ChatLines();
        ASSERT_EQ(lines.size(), 16u);
        EXPECT_EQ(lines.front(), "line 17");
        EXPECT_EQ(lines.back(), "line 2");
        for (const CompiledNameCell* list : {&kslVar_chatTimes, &kslVar_chatColors})
            EXPECT_EQ(Builtin("ds_list_size", Of(obj::System, *list)).Real(), 16);

        struct Case {
            const char* text;
            Value sender;
            const char* stored;
            double colour;
        } const cases[] = {
            {"a # b", Value(), "a \\# b", 16777215},
            {"#1 and #2", Value(-1), "\\#1 and \\#2", 16777215},
            {"one\rline\nonly\x7f", Value(), "one line only ", 16777215},
            {"from player 1", Value(0), "from player 1", getPlayerColor(self, self, 1)},
            {"from player 2", Value(1), "from player 2", getPlayerColor(self, self, 2)},
        };
        // A peer's text is cut to a typed line's 100 characters, however
        // many bytes each takes; its "#" all stay plain.
        const std::string e = "\xc3\xa9";   // one character, two bytes
        const std::string cuts[][2] = {{Times("x", 99) + e + "tail", Times("x", 99) + e},
                                       {Times(e, 300), Times(e, 100)},
                                       {Times("#", 101), Times("\\#", 100)}};
        for (const auto& [text, stored] : cuts) {
            addToChatLog(self, self, Value(text.c_str()), Value(1));
            EXPECT_EQ(ChatLines().front(), stored);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            addToChatLog(self, self, c.text, c.sender);
            EXPECT_EQ(ChatLines().front(), c.stored);
            EXPECT_EQ(Builtin("ds_list_find_value", Of(obj::System, kslVar_chatColors), 0).Real(), c.colour);
            const double until = Builtin("ds_list_find_value", Of(obj::System, kslVar_chatTimes), 0).Real();
            EXPECT_GE(until, before + 10000);
            EXPECT_LE(until, before + 10000 + 60000);
        }
        EXPECT_NE(getPlayerColor(self, self, 1), getPlayerColor(self, self, 2));
    });
}

}  // namespace
