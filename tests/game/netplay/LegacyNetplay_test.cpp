// The older netplay code: snapshots of the match and their rewind, their
// byte form, and the older layer's scripts (the input delay, packets through
// the old library's handles, the empty entry points and the poem lines).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SaveArea.h"
#include "game/netplay/LegacyPeer.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"
#include "netplay/LegacyNetworkMessages.h"
#include "netplay/LegacyStateSnapshotsAndRollback.h"

#define LEGACY_SCRIPT(name) ScriptValue* ksl_Script_##name(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
LEGACY_SCRIPT(AcceptedInvite)
LEGACY_SCRIPT(EndMatchmaking)
LEGACY_SCRIPT(GetFriendsList)
LEGACY_SCRIPT(InviteFriend)
LEGACY_SCRIPT(MatchmakeCheckLobbies)
LEGACY_SCRIPT(populateFriendsList)
LEGACY_SCRIPT(RefreshFriendsList)
LEGACY_SCRIPT(StartMatchmaking)
LEGACY_SCRIPT(SteamJoinALobby)
LEGACY_SCRIPT(SteamLeaveCurLobby)
LEGACY_SCRIPT(SteamLeaveCurMatch)
LEGACY_SCRIPT(SteamMakeLobby)
LEGACY_SCRIPT(SteamRequestLobbyList)
LEGACY_SCRIPT(SteamUpdateMatch)
LEGACY_SCRIPT(GetPeerName)
LEGACY_SCRIPT(RequestGameState)
LEGACY_SCRIPT(ProcessNetworkBuffer)
LEGACY_SCRIPT(SendChat)
LEGACY_SCRIPT(SendGameState)
LEGACY_SCRIPT(SendLocalInput)
LEGACY_SCRIPT(SendPing)
LEGACY_SCRIPT(SendRTT)
LEGACY_SCRIPT(SendStartMatch)
LEGACY_SCRIPT(StartNetworkedGame)
LEGACY_SCRIPT(SteamGetPacketsAsBuffers)
LEGACY_SCRIPT(SteamOpenP2PConnections)
LEGACY_SCRIPT(SteamReceiveNetworkPackets)
LEGACY_SCRIPT(UpdateSteamCallbacks)
LEGACY_SCRIPT(checkForTimeout)
LEGACY_SCRIPT(dll_free)
LEGACY_SCRIPT(dll_init)
LEGACY_SCRIPT(SteamTotallyCloseNetworking)
#undef LEGACY_SCRIPT

namespace {

using namespace gametest;
using namespace ksl;

// Both fencers in rPlayground, a step into the match.
std::string SnapshotTwoFencers(const std::string& more = "") {
    std::vector<std::string> instances = {Put("YellowPlayer", 100, 150), Put("OrangePlayer", 300, 150)};
    if (!more.empty()) instances.push_back(more);
    return Playground(1, instances);
}

// Runs the body once, after the first step, as the Match.
void SnapshotInMatch(const std::string& scenario, const std::function<void(CInstance* match)>& body) {
    Run run = RunGame(scenario, {}, [&](const sim::SimStep& s) {
        if (s.step == 0) body(First(obj::Match));
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

double SnapshotCount(CInstance* match) { return Builtin("ds_list_size", Get(match, kslVar_stateBuffer)).Real(); }
Value SnapshotAt(CInstance* match, double i) { return Builtin("ds_list_find_value", Get(match, kslVar_stateBuffer), i); }

// The bytes of System.outgoingBuffer from 0 up to its position.
std::vector<uint8_t> SnapshotBytes() {
    Value buffer = Of(obj::System, kslVar_outgoingBuffer);
    std::vector<uint8_t> bytes;
    for (double i = 0, end = Builtin("buffer_tell", buffer).Real(); i < end; ++i) {
        bytes.push_back(static_cast<uint8_t>(Builtin("buffer_peek", buffer, i, 1).Int()));
    }
    return bytes;
}
std::vector<uint8_t> SnapshotWrittenAtStart(CInstance* match, const Value& state) {
    Builtin("buffer_seek", Of(obj::System, kslVar_outgoingBuffer), 0, 0);
    WriteStateToBuffer(match, match, state);
    return SnapshotBytes();
}
int16_t SnapshotS16At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// ---- Snapshots and rewinds ---------------------------------------------------------------------

// A snapshot taken, the match changed (fencers moved and in other states,
// a sword dropped) and a newer snapshot taken: a rewind by one brings the
// first back and frees the newer one.
TEST(LegacySnapshots, ARewindRestoresPositionsStatesAndClasses) {
    SnapshotInMatch(SnapshotTwoFencers(), [](CInstance* match) {
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* orange = First(obj::OrangePlayer);
        const double yellowX = Real(yellow, kslVar_x), orangeX = Real(orange, kslVar_x);
        const double yellowState = Real(yellow, kslVar_state);
        const double frame = SystemVar(kslVar_frame);
        Value first = saveState(match, match);
        EXPECT_EQ(SnapshotCount(match), 1);

        Set(yellow, kslVar_x, yellowX + 40);
        Set(yellow, kslVar_state, yellowState + 3);
        Set(orange, kslVar_x, orangeX - 25);
        Create(obj::DroppedWeapon, 50, 50);
        SetOf(obj::System, kslVar_frame, frame + 1);
        saveState(match, match);
        ASSERT_EQ(SnapshotCount(match), 2);

        ConsoleLines console;
        rollback(match, match, 1, 0);
        EXPECT_EQ(Real(yellow, kslVar_x), yellowX);
        EXPECT_EQ(Real(yellow, kslVar_state), yellowState);
        EXPECT_EQ(Real(orange, kslVar_x), orangeX);
        EXPECT_EQ(InstanceCount(obj::DroppedWeapon), 0) << "the class list had no sword";
        EXPECT_EQ(SystemVar(kslVar_frame), frame);
        ASSERT_EQ(SnapshotCount(match), 1) << "the newer snapshot is freed";
        EXPECT_TRUE(Same(SnapshotAt(match, 0), first)) << "the loaded one is the newest";
        EXPECT_EQ(console.Count(std::string("<< REWIND 1 FRAMES TO FRAME ") + Builtin("string", frame).Text()), 1);

        // Refused rewinds change nothing: beyond the buffer, and to a
        // frame after the current one.
        for (const auto& [n, byFrame] : {std::pair{1.0, 0.0}, std::pair{-1.0, 0.0}, std::pair{frame + 5, 1.0}}) {
            Set(yellow, kslVar_x, yellowX + 7);
            rollback(match, match, n, byFrame);
            EXPECT_EQ(Real(yellow, kslVar_x), yellowX + 7) << n;
            EXPECT_EQ(SnapshotCount(match), 1) << n;
        }
        EXPECT_EQ(console.Count("<< can't rollback that far!"), 3);
        // A rewind to the current frame is a rewind by 0.
        rollback(match, match, frame, 1);
        EXPECT_EQ(Real(yellow, kslVar_x), yellowX);
    });
}

// Hand-made snapshots applied with loadState: a missing key is skipped, and
// a snapshot of another room only changes the frame and the room to go to.
TEST(LegacySnapshots, LoadSkipsMissingKeysAndStopsAtAnotherRoom) {
    struct Case {
        const char* what;
        double roomShift;  // the snapshot's room: the current one plus this
        bool withMen;      // an empty fencer list, which would end both fencers
        double goToRoom;   // -1: unchanged
        int fencers;
    } const cases[] = {
        {"only the frame", 0, false, -1, 2},
        {"this room, no fencers in it", 0, true, -1, 0},
        {"another room", 1, true, 1, 2},
    };
    for (const Case& c : cases) {
        SnapshotInMatch(SnapshotTwoFencers(), [&](CInstance* match) {
            const double room = Real(match, kslVar_room);
            const double goBefore = SystemVar(kslVar_goToRoom);
            saveState(match, match);
            Value state = Builtin("ds_map_create");
            Builtin("ds_map_add", state, ch_Frame, 77);
            if (c.roomShift != 0 || c.withMen) Builtin("ds_map_add", state, ch_Room, room + c.roomShift);
            if (c.withMen) Builtin("ds_map_add_list", state, ch_Man, Builtin("ds_list_create"));
            loadState(match, match, state);
            EXPECT_EQ(SystemVar(kslVar_frame), 77) << c.what;
            EXPECT_EQ(SystemVar(kslVar_goToRoom), c.goToRoom < 0 ? goBefore : room + c.goToRoom) << c.what;
            EXPECT_EQ(InstanceCount(obj::Man), c.fencers) << c.what;
            // Another room's load leaves the buffer; a full one drops every
            // snapshot newer than the loaded one, which is not there.
            EXPECT_EQ(SnapshotCount(match), c.roomShift != 0 ? 1 : 0) << c.what;
            Builtin("ds_map_destroy", state);
        });
    }
}

// Up to 61 snapshots are kept: the 62nd frees the oldest.
TEST(LegacySnapshots, TheBufferKeeps61) {
    SnapshotInMatch(SnapshotTwoFencers(), [](CInstance* match) {
        Value oldest = saveState(match, match);
        Value second;
        for (int i = 1; i < 61; ++i) {
            Value s = saveState(match, match);
            if (i == 1) second = s;
        }
        EXPECT_EQ(SnapshotCount(match), 61);
        Value newest = saveState(match, match);
        EXPECT_EQ(SnapshotCount(match), 61);
        EXPECT_TRUE(Same(SnapshotAt(match, 0), newest));
        EXPECT_TRUE(Same(SnapshotAt(match, 60), second));
        EXPECT_EQ(Builtin("ds_list_find_index", Get(match, kslVar_stateBuffer), oldest).Real(), -1);
        destroyAllStates(match, match);
        EXPECT_EQ(SnapshotCount(match), 0);
    });
}

TEST(LegacySnapshots, KeyNames) {
    struct Case {
        double key;
        const char* text;
    } const cases[] = {{15, "ch_Match (15)"}, {10, "ch_Doorways (10)"}, {19, "ch_Clouds (19)"},
                       {17, "ch_RecentInputs (17)"}, {7, "7 (7)"}};
    InGame("", [&](CInstance* self) {
        for (const Case& c : cases) EXPECT_STREQ(getStateKeyString(self, self, c.key).Text(), c.text);
        Value queue = makeSyncQueue(self, self);
        std::vector<double> order;
        while (!Builtin("ds_queue_empty", queue).True()) order.push_back(Builtin("ds_queue_dequeue", queue).Real());
        Builtin("ds_queue_destroy", queue);
        EXPECT_EQ(order, (std::vector<double>{13, 18, 15, 14, 12, 16, 11, 10, 19}));
    });
}

// A snapshot missing from the buffer: its lists are freed, its map kept,
// and the answer is 0.
TEST(LegacySnapshots, DestroyingASnapshotOutsideTheBuffer) {
    SnapshotInMatch(SnapshotTwoFencers(), [](CInstance* match) {
        Value state = saveState(match, match);
        Value men = Builtin("ds_map_find_value", state, ch_Man);
        Builtin("ds_list_delete", Get(match, kslVar_stateBuffer), 0);
        ConsoleLines console;
        EXPECT_EQ(destroyState(match, match, state), 0);
        EXPECT_EQ(console.Count("ERROR: state to destroy not found in buffer"), 1);
        EXPECT_FALSE(Builtin("ds_exists", men, 2).True()) << "the class list is freed";
        EXPECT_TRUE(Builtin("ds_exists", state, 1).True()) << "the map stays";
        Builtin("ds_map_destroy", state);
    });
}

// The older networked match: every 30th frame's snapshot is hashed and kept
// under its frame, and the snapshot is gone again by the frame's end.
TEST(LegacySnapshots, TheNetworkedMatchHashesEvery30thFrame) {
    std::vector<double> frames;
    std::vector<std::string> digests;
    gametest::Run run = RunGame(Fixture("legacy-networked-match.json"), {}, [&](const sim::SimStep& s) {
        CInstance* match = First(obj::Match);
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(SnapshotCount(match), 0) << s.step;
        if (s.step != 199) return;
        Value map = Get(match, kslVar_stateHashMap);
        for (Value key = Builtin("ds_map_find_first", map); !key.IsUndefined(); key = Builtin("ds_map_find_next", map, key)) {
            frames.push_back(key.Real());
        }
        std::sort(frames.begin(), frames.end());
        for (double f : frames) digests.push_back(Builtin("ds_map_find_value", map, f).Text());
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(frames, (std::vector<double>{30, 60, 90, 120, 150, 180}));
    for (size_t i = 0; i < digests.size(); ++i) {
        EXPECT_EQ(digests[i].size(), 40u);
        if (i) EXPECT_NE(digests[i], digests[i - 1]) << "the match moved on";
    }
}

// ---- The byte form -----------------------------------------------------------------------------

// Two fencers and nothing else: 266 bytes, nine keys in the queue's order;
// written, read back and written again, the bytes are the same.
TEST(LegacySnapshotForm, TwoFencersAndARoundTrip) {
    SnapshotInMatch(SnapshotTwoFencers(), [](CInstance* match) {
        Value state = saveState(match, match);
        std::vector<uint8_t> bytes = SnapshotWrittenAtStart(match, state);
        ASSERT_EQ(bytes.size(), 266u);
        EXPECT_EQ(SnapshotS16At(bytes, 0), 9);
        const struct {
            size_t at;
            int16_t key, count;
        } keys[] = {{2, 13, -1}, {6, 18, -1}, {10, 15, 10}, {54, 14, 2}, {246, 12, 0},
                    {250, 16, 0}, {254, 11, 0}, {258, 10, 0}, {262, 19, 0}};
        for (const auto& k : keys) {
            EXPECT_EQ(SnapshotS16At(bytes, k.at), k.key) << k.at;
            if (k.count >= 0) EXPECT_EQ(SnapshotS16At(bytes, k.at + 2), k.count) << k.key;
        }
        EXPECT_EQ(SnapshotS16At(bytes, 58), 23) << "a fencer's values";

        Value buffer = Of(obj::System, kslVar_outgoingBuffer);
        Builtin("buffer_seek", buffer, 0, 0);
        Value read = ReadStateFromBuffer(match, match, buffer);
        EXPECT_EQ(Builtin("buffer_tell", buffer).Real(), 266);
        EXPECT_TRUE(Same(SnapshotAt(match, SnapshotCount(match) - 1), read)) << "appended at the oldest end";
        EXPECT_EQ(SnapshotWrittenAtStart(match, read), bytes);
        EXPECT_EQ(SnapshotWrittenAtStart(match, state), bytes) << "the same snapshot twice";
    });
}

// The frame is a 16-bit field: from 32768 on it wraps, and reads back so.
TEST(LegacySnapshotForm, FramesWrapAt16Bits) {
    struct Case {
        double frame;
        int16_t stored;
    } const cases[] = {{30, 30}, {32767, 32767}, {32768, -32768}, {40000, -25536}, {65541, 5}};
    SnapshotInMatch(SnapshotTwoFencers(), [&](CInstance* match) {
        for (const Case& c : cases) {
            SetOf(obj::System, kslVar_frame, c.frame);
            Value state = saveState(match, match);
            std::vector<uint8_t> bytes = SnapshotWrittenAtStart(match, state);
            EXPECT_EQ(SnapshotS16At(bytes, 4), c.stored) << c.frame;
            Value buffer = Of(obj::System, kslVar_outgoingBuffer);
            Builtin("buffer_seek", buffer, 0, 0);
            Value read = ReadStateFromBuffer(match, match, buffer);
            EXPECT_EQ(Builtin("ds_map_find_value", read, ch_Frame).Real(), c.stored) << c.frame;
        }
        destroyAllStates(match, match);
    });
}

// ---- The older layer's scripts -----------------------------------------------------------------

TEST(LegacyScripts, EveryEmptyScriptReturnsZero) {
    using EmptyScript = ScriptValue* (*)(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);
    const EmptyScript scripts[] = {
        ksl_Script_AcceptedInvite,      ksl_Script_EndMatchmaking,          ksl_Script_GetFriendsList,
        ksl_Script_InviteFriend,        ksl_Script_MatchmakeCheckLobbies,   ksl_Script_populateFriendsList,
        ksl_Script_RefreshFriendsList,  ksl_Script_StartMatchmaking,        ksl_Script_SteamJoinALobby,
        ksl_Script_SteamLeaveCurLobby,  ksl_Script_SteamLeaveCurMatch,      ksl_Script_SteamMakeLobby,
        ksl_Script_SteamRequestLobbyList, ksl_Script_SteamUpdateMatch,      ksl_Script_GetPeerName,
        ksl_Script_RequestGameState,    ksl_Script_ProcessNetworkBuffer,    ksl_Script_SendChat,
        ksl_Script_SendGameState,       ksl_Script_SendLocalInput,          ksl_Script_SendPing,
        ksl_Script_SendRTT,             ksl_Script_SendStartMatch,          ksl_Script_StartNetworkedGame,
        ksl_Script_SteamGetPacketsAsBuffers, ksl_Script_SteamOpenP2PConnections,
        ksl_Script_SteamReceiveNetworkPackets, ksl_Script_UpdateSteamCallbacks, ksl_Script_checkForTimeout,
        ksl_Script_dll_free,            ksl_Script_dll_init,
    };
    InGame("", [&](CInstance* self) {
        for (EmptyScript script : scripts) {
            // Whatever they are given.
            Value none = Script(script, self, self);
            Value some = Script(script, self, self, 3, "text");
            EXPECT_TRUE(NumberIs(none, 0) && NumberIs(some, 0));
        }
        // Without the test object the shutdown calls nothing.
        Builtin("instance_destroy", obj::SteamNetworkingTest);
        EXPECT_TRUE(NumberIs(Script(ksl_Script_SteamTotallyCloseNetworking, self, self), 0));
    });
}

// The delay goes to the netplay library within 1 to 255 frames; a fraction
// stays one.
TEST(LegacyScripts, TheInputDelayIsKeptWithin1To255) {
    struct Case {
        double asked, set;
    } const cases[] = {{0, 1}, {1000, 255}, {7, 7}, {3.5, 3.5}, {-4, 1}, {255, 255}};
    InGame("", [&](CInstance* self) {
        SetGlobal(kslVar_g_zq_lobby_max_input_delay, 1000);  // the library's own cap out of the way
        for (const Case& c : cases) {
            EXPECT_TRUE(NumberIs(Script(ksl_Script_setNetworkFrameDelay, self, self, c.asked), 0));
            EXPECT_EQ(getNetworkFrameDelay(self, self), c.set) << c.asked;
        }
    });
}

// A packet goes out byte by byte through the old library's functions: zero
// bytes as zeros, others as one-character texts. Unbound, the handles
// name nothing and the packet goes nowhere, without an error.
TEST(LegacyScripts, WriteBufferToAllPeersThroughTheHandles) {
    struct Case {
        std::vector<int> bytes;
        bool bound;
        std::vector<std::string> calls;
    } const cases[] = {
        {{65, 0, 0, 66, 67}, true, {"start 5", "string A", "zeros 1", "zeros 1", "string B", "string C", "send"}},
        {{}, true, {"start 0", "send"}},
        {{65, 0}, false, {}},
    };
    for (const Case& c : cases) {
        LegacyPeer peer;
        InGame("", [&](CInstance* self) {
            if (c.bound) peer.Bind();
            Value buffer = Builtin("buffer_create", 16, 1, 1);  // fixed, alignment 1
            for (int b : c.bytes) Builtin("buffer_write", buffer, 1, b);
            EXPECT_TRUE(NumberIs(Script(ksl_Script_WriteBufferToAllPeers, self, self, buffer), 0));
            EXPECT_EQ(Builtin("buffer_tell", buffer).Real(), c.bytes.size()) << "left after the packet";
            Builtin("buffer_delete", buffer);
        });
        EXPECT_EQ(peer.calls, c.calls);
    }
}

// The poem lines: one entry a line, in file order, and a debug line with
// their number, from the save area's "match.txt" or the program folder's;
// without either file an empty list and no line.
TEST(LegacyScripts, MatchmakerListReadsMatchTxt) {
    struct Case {
        const char* what;
        const char* file;  // null: none
        std::vector<std::string> lines;
        int debugLines;
    } const cases[] = {
        {"no file", nullptr, {}, 0},
        {"three lines", "steel waits\ntwo blades\nno retreat\n", {"steel waits", "two blades", "no retreat"}, 1},
        {"an empty file", "", {}, 1},
    };
    for (const Case& c : cases) {
        SaveArea save;
        char pattern[] = "/tmp/gorvath-program-XXXXXX";
        const std::string program = std::string(mkdtemp(pattern)) + "/";
        if (c.file) std::ofstream(save.Path("match.txt"), std::ios::binary) << c.file;
        InGame("", [&](CInstance* self) {
            LoadSave_SetProgramDirectory(program.c_str());
            ConsoleLines console;
            Value first = matchmaker_list(self, self);
            Value second = matchmaker_list(self, self);
            EXPECT_FALSE(Same(first, second)) << c.what << ": a new list each call";
            for (const Value& list : {first, second}) {
                std::vector<std::string> lines;
                for (double i = 0, n = Builtin("ds_list_size", list).Real(); i < n; ++i) {
                    lines.push_back(Builtin("ds_list_find_value", list, i).Text());
                }
                EXPECT_EQ(lines, c.lines) << c.what;
                Builtin("ds_list_destroy", list);
            }
            const std::string count = std::to_string(c.lines.size()) + " lines of poem";
            EXPECT_EQ(console.Count(count), 2 * c.debugLines) << c.what;
        });
        std::error_code ignored;
        std::filesystem::remove_all(program, ignored);
    }
}

// The game ships its own lines beside the program.
TEST(LegacyScripts, TheShippedPoemIsFound) {
    std::ifstream shipped(BinaryDir() + "/bin/match.txt");
    std::string firstLine;
    ASSERT_TRUE(std::getline(shipped, firstLine));
    InGame("", [&](CInstance* self) {
        LoadSave_SetProgramDirectory((BinaryDir() + "/bin/").c_str());
        Value list = matchmaker_list(self, self);
        EXPECT_GT(Builtin("ds_list_size", list).Real(), 1);
        EXPECT_STREQ(Builtin("ds_list_find_value", list, 0).Text(), firstLine.c_str());
        Builtin("ds_list_destroy", list);
    });
}

}  // namespace
