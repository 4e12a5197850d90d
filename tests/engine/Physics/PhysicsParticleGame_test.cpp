// The particle built-ins' edge cases as a game meets them: a kdat-built
// game run by the runner on the null device, whose one object works
// through the table in its first step in the room's own physics world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Object/Instance_Class.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Main.h"
#include "engine/Runner/RunnerTestGame.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/BuiltinCall.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace particlegame {

// Plays a real game whose Tank object calls the particle built-ins, then checks the answers once
// the runner has returned. TankStep runs the whole table in its first step and stores one number a
// case in s_results; the test compares these with the expected values by position. The cases share
// one world, so the particles, groups and pending shape that one leaves behind are what later ones
// start from, and their order matters.
double Call(const char* name, const std::vector<Val>& args = {}) { return CallAs(nullptr, name, args).Number(); }

// A group begun at (x, y) turned by angle; the shape is left as it is.
void Begin(double x, double y, double angle = 0) {
    // The three zeros after the angle are the group's speeds, so it starts at rest.
    Call("physics_particle_group_begin", {0, 0, x, y, angle, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
}
double End() { return Call("physics_particle_group_end"); }
// A group of the pending shape at (x, y): its particle count.
double Filled(double x, double y) {
    // The group stays in the world afterwards. Its own count is returned, not the world's, so what
    // earlier calls left does not disturb a comparison.
    Begin(x, y);
    return Call("physics_particle_group_count", {End()});
}
void Octagon(bool ninth) {
    Call("physics_particle_group_polygon", {0});
    const double ring[8][2] = {{0, -30}, {21, -21}, {30, 0}, {21, 21}, {0, 30}, {-21, 21}, {-30, 0}, {-21, -21}};
    for (const auto& p : ring) Call("physics_particle_group_add_point", {p[0], p[1], 0});
    // Box2D polygons take at most eight vertices. This point lies 60 pixels beyond the top one at
    // -30, so accepting it would change the particle count.
    if (ninth) Call("physics_particle_group_add_point", {0, -90, 0});  // would stretch it far up
}

// Cases that compare two counts return 1 for a match and 0 otherwise; the others return the value
// read.
struct Case {
    const char* what;
    std::function<double()> run;
    double expected;
};

// In order: the first case needs the world as the room made it.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"group_end with no shape ever given", [] { Begin(40, 40); return End(); }, -1},
        {"group_end reuses the earlier shape",
         [] {
             Call("physics_particle_set_radius", {2});
             Begin(40, 40);
             Call("physics_particle_group_circle", {12, 0});
             const double first = Call("physics_particle_group_count", {End()});
             // The check for more than 0 keeps two empty groups from passing as equal.
             return first > 0 && Filled(120, 40) == first ? 1.0 : 0.0;
         },
         1},
        {"a ninth point is ignored",
         [] {
             Octagon(false);
             const double eight = Filled(40, 80);
             Octagon(true);
             return Filled(120, 80) == eight ? 1.0 : 0.0;
         },
         1},
        {"a point after a circle is ignored",
         [] {
             Call("physics_particle_group_circle", {9, 0});
             const double circle = Filled(40, 80);
             Call("physics_particle_group_circle", {9, 0});
             // The point (60, 60) is far outside the circle of radius 9, so taking it into the
             // shape would show in the count.
             Call("physics_particle_group_add_point", {60, 60, 0});
             return Filled(40, 80) == circle ? 1.0 : 0.0;
         },
         1},
        {"angle 30 reads back -30",
         [] {
             Begin(80, 60, 30);
             return Call("physics_particle_group_get_angle", {End()});
         },
         -30},
        {"joining group 2 into 1 frees id 2, and the next group takes it",
         [] {
             Call("physics_particle_group_join", {1, 2});
             // End is called without a new Begin and relies on the definition an earlier case left
             // pending. The -99 is no possible id and marks that group 2 still had particles.
             return Call("physics_particle_group_count", {2}) == 0 ? End() : -99;
         },
         2},
        {"flags 2 write 8 bytes a particle and leave the position where it was",
         [] {
             const double n = Call("physics_particle_count");
             const double buffer = Call("buffer_create", {1024, 1, 1});
             // Starting at byte 4 tells a write at the buffer's position from one at its start,
             // which would leave the scan below one word short.
             Call("buffer_seek", {buffer, 0, 4});
             Call("physics_particle_get_data", {buffer, 2});
             if (n <= 0 || Call("buffer_tell", {buffer}) != 4) return -1.0;
             // Every position is away from 0: the written words run up to the first zero.
             int words = 0;
             while (Call("buffer_peek", {buffer, 4 + 4 * words, 5}) != 0) words++;
             // A particle gives two words, x and y: 100 particles fill 200 words, and 4 * 200 /
             // 100 is 8.
             return 4 * words / n;
         },
         8},
        {"pure red with alpha 1 reads back as 4294901760",
         [] {
             const double index = Call("physics_particle_create", {0, 10, 10, 0, 0, 255, 1, 5});
             const double buffer = Call("buffer_create", {16, 0, 1});
             Call("physics_particle_get_data_particle", {index, buffer, 8});
             // 4294901760 is 0xFFFF0000: the top two bytes are full and the low two empty,
             // although red went in as 255, in the lowest byte. The read needs no seek because the
             // write leaves the position at 0.
             return Call("buffer_read", {buffer, 5});
         },
         4294901760.0},
        {"category 0 changes every particle",
         [] {
             Call("physics_particle_set_category_flags", {0, 64});
             const double n = Call("physics_particle_count");
             const double buffer = Call("buffer_create", {static_cast<int>(4 * n), 0, 1});
             Call("physics_particle_get_data", {buffer, 1});
             double changed = 0;
             // Each read moves on by one 4-byte word, so the loop visits one particle's flags at a
             // time.
             for (int i = 0; i < n; i++) changed += Call("buffer_read", {buffer, 5}) == 64;
             return changed == n ? 1.0 : 0.0;
         },
         1},
    };
    return cases;
}

std::vector<double> s_results;
int s_steps = 0;

void TankStep(CInstance*, CInstance*) {
    // Running the table within a single event means the world does not step between cases, so
    // counts and positions hold still.
    if (++s_steps == 1)
        for (const Case& c : Cases()) s_results.push_back(c.run());
    if (s_steps == 3) PendingRoomCode = ROOM_CODE_END_GAME;
}

const CompiledGameLink* TankGameLink() {
    // Both objects are static because the runner uses the link through a pointer after this
    // function has returned. The count below has to match the table's length.
    static const CompiledScriptEntry table[] = {
        {"ksl_Object_Tank_Step_0", reinterpret_cast<CompiledFunction>(&TankStep)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 1;
    return &link;
}

}  // namespace particlegame

namespace {

using namespace particlegame;

TEST(PhysicsParticleGame, TheEdgeCasesHoldInARoomsWorld) {
    TempSandbox sandbox;
    kdat::BuildOptions options;
    options.sourceDir = FixturesDir() + "/games/physicsparticles";
    options.searchDirs = {FixturesDir() + "/games/skeletonhits"};  // the 4 x 4 block sprite
    options.output = sandbox.program + "game.kdat";
    std::string error;
    ASSERT_TRUE(kdat::Build(options, &error)) << error;

    // These are globals, so results from an earlier run in the same process would shift the
    // positions compared below.
    s_results.clear();
    s_steps = 0;
    RunnerTestState state;
    CompiledGameLink_SetBuild(TankGameLink());
    EXPECT_EQ(RunMain({"-game", options.output, "-manualvsync"}), 0);
    // A dialog shown during the run becomes a failure carrying its text.
    for (const ShownDialog& d : ShownDialogs()) ADD_FAILURE() << d.caption << ": " << d.text;

    // Stops here on a mismatch, since the loop indexes both lists together; the step count tells
    // whether the game got as far as stepping.
    ASSERT_EQ(s_results.size(), Cases().size()) << s_steps;
    for (size_t i = 0; i < Cases().size(); i++) EXPECT_NEAR(s_results[i], Cases()[i].expected, 1e-3) << Cases()[i].what;
}

}  // namespace
