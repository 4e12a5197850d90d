// The right-of-way scenario of tests/fixtures/sim run through the runner's
// core: besides its own expectations, what the fixture cannot say: the
// kill zone's statistics event, where the new fencer was made and which
// respawn point took it, its sword, and where its sound played.
#include <gtest/gtest.h>

#include "fencer/WeaponTypeAndStancePositions.h"
#include "game/BuiltinSpy.h"
#include "game/Level.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kKilled = 315, kRespawned = 355;  // steps of right-of-way.json

double KillZoneDeaths() {
    return Builtin("ds_map_find_value", Of(obj::System, kslVar_database), 14).Real();
}

// The calls of a built-in during one step, from the spy's log.
std::vector<std::string> CallsOf(const std::vector<std::string>& calls, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (call.rfind(name + " ", 0) == 0) out.push_back(call);
    }
    return out;
}

TEST(RightOfWayScenario, KillZoneRespawnAndAdvance) {
    BuiltinSpy spy({"instance_create", "instance_nearest", "audio_play_sound_at"});
    double deathsBefore = 0, deathsAfter = 0, viewRight = 0, swordType = 0, spawnWeapon = 0;
    std::vector<std::string> respawnCalls;
    gametest::Run run = RunGame(
        Fixture("right-of-way.json"), [&] { spy.Install(); },
        [&](const sim::SimStep& s) {
            if (s.step == kKilled - 1) deathsBefore = KillZoneDeaths();
            if (s.step == kKilled) deathsAfter = KillZoneDeaths();
            if (s.step == kRespawned - 1) {
                viewRight = Get(System(), kslVar_view_xview, 0).Real() + Get(System(), kslVar_view_wview, 0).Real();
                spy.calls.clear();
            }
            if (s.step == kRespawned) {
                respawnCalls = spy.calls;
                CInstance* orange = First(obj::OrangePlayer);
                ASSERT_NE(orange, nullptr);
                swordType = get_weapon_type(orange, orange);
                spawnWeapon = getSpawnWeapon(orange, orange);
            }
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(deathsAfter, deathsBefore + 1) << "statistics event 14";

    // Made 64 beyond the view's right edge at height 300, put on the
    // respawn point nearest there (every 16 pixels at 168), armed, and its
    // sound played on that point.
    const std::string spot = Number(viewRight + 64) + " 300";
    EXPECT_EQ(CallsOf(respawnCalls, "instance_create").front(),
              "instance_create " + spot + " " + Number(obj::OrangePlayer));
    EXPECT_EQ(CallsOf(respawnCalls, "instance_nearest"),
              (std::vector<std::string>{"instance_nearest " + spot + " " + Number(obj::RespawnPoint)}));
    const double point = std::round((viewRight + 64) / 16) * 16;
    const std::vector<std::string> sounds = CallsOf(respawnCalls, "audio_play_sound_at");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].rfind("audio_play_sound_at " + Number(snd::sndSpawn) + " " + Number(point) + " 168 ", 0), 0u)
        << sounds[0];
    EXPECT_EQ(swordType, spawnWeapon);
    EXPECT_EQ(swordType, 2) << "the centre room gives swords";
}

}  // namespace
