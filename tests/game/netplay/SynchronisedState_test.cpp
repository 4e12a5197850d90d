// The synchronised state: written, read back and applied whole; its scaled
// fields; a diverged game brought back by another's state; the sword and
// body records found from the bytes; and packets refused without a trace
// in the game.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "netplay/SynchronisedState.h"
#include "zq/core/Crc.h"

namespace {

using namespace gametest;
using namespace ksl;
using Bytes = std::vector<uint8_t>;

// The state as written now, from offset 0 of a new buffer.
Bytes Written() {
    CInstance* self = System();
    const Value buffer = Builtin("buffer_create", 1024, buffer_grow, 1);
    zq_handle_sync(self, self, buffer, true);
    IBuffer* b = Buffer_Get(buffer.Int());
    Bytes bytes(b->GetData(), b->GetData() + b->GetPosition());
    Builtin("buffer_delete", buffer);
    return bytes;
}

// Applies the bytes as a packet of exactly their length; the refusal's
// reason, "" when the state was taken.
std::string Read(const Bytes& bytes, size_t from = 0) {
    CInstance* self = System();
    const Value buffer = Builtin("buffer_create", double(bytes.size()), buffer_fixed, 1);
    IBuffer* b = Buffer_Get(buffer.Int());
    std::memcpy(b->GetData(), bytes.data(), bytes.size());
    b->Seek(0, int32_t(from));
    std::string refusal;
    SyncState_Apply(self, self, buffer.Real(), &refusal);
    Builtin("buffer_delete", buffer);
    return refusal;
}

// The check value made good again after a change of the bytes.
void Reseal(Bytes& bytes) {
    const int32_t check = int32_t(uint32_t(zq_crc32_bytes(bytes.data(), bytes.size() - 4)));
    std::memcpy(bytes.data() + bytes.size() - 4, &check, 4);
}

size_t TagAt(const Bytes& bytes, const char* tag, size_t from = 0) {
    for (size_t i = from; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, tag, 4) == 0) return i;
    }
    ADD_FAILURE() << "no " << tag;
    return 0;
}

// Where two states first differ; the length of the first when alike.
size_t FirstDifference(const Bytes& a, const Bytes& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i == a.size() && i == b.size() ? a.size() : i;
}

int32_t S32At(const Bytes& bytes, size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

double Yellow() { return ksl::Call(kslFunc_instance_find, System(), System(), obj::YellowPlayer, 0).Real(); }
double YellowSword() { return RealOf(Yellow(), kslVar_weapon); }

// A versus match on a stage, with `body` run once the fencers stand armed
// after the face-off.
void InAMatch(int level, const std::function<void()>& body) {
    bool ran = false;
    Run run = RunGame("{\"startMatch\": true, \"frames\": 121, \"system\": {\"flow\": 4, \"level\": " +
                          std::to_string(level) + ", \"time_limit\": 0}}",
                      {}, [&](const sim::SimStep& s) {
                          if (s.step != 120) return;
                          ASSERT_EQ(InstanceCount(obj::Man), 2);
                          ASSERT_GT(YellowSword(), 0) << "the fencers start armed";
                          body();
                          ran = true;
                      });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(ran);
}

// Loose swords and pick-ups about the castle's hall.
void Scatter() {
    Create(obj::FlyingWeapon, 400.25, 100.5);
    Create(obj::DroppedWeapon, 500, 180);
    Create(obj::DroppedWeapon, 620.5, 170);
    Create(obj::DroppedWeapon, 700, 160);
    Create(obj::PickupContainer, 800, 150);
}

TEST(SynchronisedState, RoundTripsAMatchByteForByte) {
    struct Stage {
        const char* what;
        int level;
        int32_t object;  // scenery the state carries there
    } const stages[] = {{"castle: doors", 20, obj::Doorway}, {"sky: clouds", 22, obj::NewCloudBlock}};
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        InAMatch(stage.level, [&] {
            ASSERT_GT(InstanceCount(stage.object), 0);
            Scatter();
            SetOf(YellowSword(), kslVar_image_angle, 33.5);
            const Bytes first = Written();
            EXPECT_EQ(Written(), first) << "the same game writes the same bytes";
            EXPECT_EQ(Read(first), "");
            EXPECT_EQ(Written(), first) << "read into the game it came from, it writes again alike";

            // A game that parted: things moved, one sword more lying, one
            // thrown sword fewer, a fencer gone. The state brings it back.
            SetOf(Yellow(), kslVar_x, RealOf(Yellow(), kslVar_x) + 1);
            SetOf(obj::OrangePlayer, kslVar_state, 3);
            SetOf(Builtin("instance_find", stage.object, 0).Real(), kslVar_frame, 1);
            Create(obj::DroppedWeapon, 300, 100);
            killEvery(System(), System(), obj::FlyingWeapon);
            killEvery(System(), System(), obj::OrangePlayer);
            ASSERT_NE(Written(), first);
            EXPECT_EQ(Read(first), "");
            EXPECT_EQ(InstanceCount(obj::Man), 2) << "the missing fencer is made again";
            EXPECT_EQ(InstanceCount(obj::FlyingWeapon), 1);
            EXPECT_EQ(InstanceCount(obj::DroppedWeapon), 3);
            EXPECT_EQ(FirstDifference(Written(), first), first.size());
        });
    }
}

TEST(SynchronisedState, ScaledFieldsFollowTheirScale) {
    InAMatch(20, [] {
        SetOf(Yellow(), kslVar_x, 12.3456);
        SetOf(YellowSword(), kslVar_image_angle, -90);
        SetEach(System(), System(), obj::Doorway, kslVar_frame, 3.7);
        const double door = Builtin("instance_find", obj::Doorway, 0).Real();
        const Bytes bytes = Written();
        // Frame, room, the match section (tag and one record), "men:", the
        // count, the first fencer's index and "man:": then its x.
        size_t yellowX = TagAt(bytes, "man:") + 4;
        if (bytes[yellowX - 5] != 1) yellowX = TagAt(bytes, "man:", yellowX) + 4;
        ASSERT_EQ(bytes[yellowX - 5], 1);
        EXPECT_EQ(S32At(bytes, yellowX), 12346);
        const size_t angle = TagAt(bytes, "wpn:", yellowX) + 4 + 1 + 4 + 4 + 1;
        EXPECT_EQ(bytes[angle] | bytes[angle + 1] << 8, 27000);
        const size_t doorFrame = TagAt(bytes, "door") + 4 + 1 + 8;
        EXPECT_EQ(bytes[doorFrame] | bytes[doorFrame + 1] << 8, 3);

        SetOf(Yellow(), kslVar_x, 0);
        SetOf(YellowSword(), kslVar_image_angle, 0);
        // Half a pixel not yet moved, which no state carries: taken from a
        // state, the fencer starts it afresh, as every peer does.
        SetOf(Yellow(), kslVar_h_counter, 0.5);
        ASSERT_EQ(Read(bytes), "");
        EXPECT_EQ(RealOf(Yellow(), kslVar_h_counter), 0);
        EXPECT_FLOAT_EQ(RealOf(Yellow(), kslVar_x), 12.346);  // x is held in single precision
        EXPECT_DOUBLE_EQ(RealOf(YellowSword(), kslVar_image_angle), 270);
        EXPECT_DOUBLE_EQ(RealOf(door, kslVar_frame), 3);
    });
}

// The reader tells a sword record from the bytes, not from its own fencer,
// which is exactly what differs when peers parted.
TEST(SynchronisedState, ASwordRecordIsFoundFromTheBytes) {
    InAMatch(20, [] {
        const double sword = YellowSword();
        // Written while yellow held no sword; read where he holds one.
        SetOf(Yellow(), kslVar_weapon, kNoone);
        SetOf(Yellow(), kslVar_stateCounter, 7);
        const Bytes unarmed = Written();
        SetOf(Yellow(), kslVar_weapon, sword);
        SetOf(Yellow(), kslVar_stateCounter, 1);
        SetOf(sword, kslVar_x, 5);
        EXPECT_EQ(Read(unarmed), "");
        EXPECT_EQ(RealOf(Yellow(), kslVar_stateCounter), 7);
        EXPECT_EQ(RealOf(sword, kslVar_x), 5) << "no sword record: the sword is left alone";

        // Written while he held it; read where he holds none.
        SetOf(sword, kslVar_x, 42);
        SetOf(Yellow(), kslVar_stateCounter, 9);
        const Bytes armed = Written();
        SetOf(Yellow(), kslVar_weapon, kNoone);
        SetOf(Yellow(), kslVar_stateCounter, 1);
        EXPECT_EQ(Read(armed), "");
        EXPECT_EQ(RealOf(Yellow(), kslVar_stateCounter), 9);
        SetOf(Yellow(), kslVar_weapon, sword);
    });
}

TEST(SynchronisedState, ABadPacketChangesNothing) {
    InAMatch(20, [] {
        Scatter();
        const Bytes good = Written();
        // The game the packets meet: unlike the packets' own.
        SetOf(Yellow(), kslVar_x, RealOf(Yellow(), kslVar_x) + 5);
        killEvery(System(), System(), obj::PickupContainer);
        const Bytes before = Written();
        struct Case {
            const char* what;
            std::function<void(Bytes&)> spoil;
            bool reseal;
        } const cases[] = {
            {"truncated", [](Bytes& b) { b.erase(b.end() - 9, b.end() - 4); }, true},
            {"a byte more", [](Bytes& b) { b.insert(b.end() - 4, 0); }, true},
            {"bad check value", [](Bytes& b) { b[20] ^= 1; }, false},
            {"unknown room", [](Bytes& b) { b[4] = 0xE7, b[5] = 0x03; }, true},
            {"a room that is no stage", [](Bytes& b) { b[4] = 0, b[5] = 0; }, true},
            {"unknown sprite", [](Bytes& b) { const size_t at = TagAt(b, "bdy:") + 4; b[at] = 0x30, b[at + 1] = 0x75; }, true},
            {"fencer count 255", [](Bytes& b) { b[TagAt(b, "men:") + 4] = 255; }, true},
            {"fencer index 3", [](Bytes& b) { b[TagAt(b, "man:") - 1] = 3; }, true},
            {"state 0", [](Bytes& b) { b[TagAt(b, "man:") + 12] = 0; }, true},
            {"door frame 13", [](Bytes& b) { b[TagAt(b, "door") + 4 + 1 + 8] = 13; }, true},
            {"door opening 2", [](Bytes& b) { b[TagAt(b, "door") + 4 + 1 + 10] = 2; }, true},
            {"more doors than the room has", [](Bytes& b) { b[TagAt(b, "door") + 4] += 1; }, true},
            {"a damaged tag", [](Bytes& b) { b[TagAt(b, "fwep")] = 'F'; }, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Bytes bad = good;
            c.spoil(bad);
            if (c.reseal) Reseal(bad);
            ConsoleLines console;
            EXPECT_NE(Read(bad), "");
            EXPECT_EQ(FirstDifference(Written(), before), before.size()) << "nothing of the packet was applied";
            bool logged = false;
            for (const std::string& line : ConsoleLines::Lines()) logged |= line.rfind("Refused a synchronised state: ", 0) == 0;
            EXPECT_TRUE(logged);
        }
        EXPECT_EQ(Read(good), "") << "the packet itself is good";
        const Bytes after = Written();
        EXPECT_EQ(FirstDifference(after, good), good.size());
    });
}

}  // namespace
