// Values the physics library would stop the program on (its assertions)
// or turn into NaN, given by a script or carried by the game data: a
// kdat-built game run by the runner on the null device, where each case
// works in the first step of the room's own world. The game goes on, every
// place stays finite, and the refusal names who gave what.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Object/Instance_Class.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "engine/Physics/PhysicsDropGame.h"
#include "engine/Runner/RunnerTestGame.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

using namespace runnertest;

// Named: the folder's tests compile as one unit.
namespace hostilephysics {

constexpr int kSteps = 20;
constexpr int kProbe = 2;  // the object without physics of its own
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Seen {
    int steps = 0;
    bool finite = true;
    std::function<void(CInstance*)> act;
} s_seen;

bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

// Every instance and every body where a player could see it.
bool AllFinite() {
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next)
        if (!Finite(inst->x, inst->y)) return false;
    CPhysicsWorldClass* world = Physics_RunningWorld();
    for (b2Body* b = world ? world->world->GetBodyList() : nullptr; b; b = b->GetNext())
        if (!Finite(b->GetPosition().x, b->GetPosition().y)) return false;
    return true;
}

void CrateStep(CInstance* self, CInstance*) {
    if (++s_seen.steps == 1 && s_seen.act) s_seen.act(self);
    s_seen.finite = s_seen.finite && AllFinite();
    if (s_seen.steps == kSteps) PendingRoomCode = ROOM_CODE_END_GAME;
}
void CrateMeetsFloor(CInstance*, CInstance*) {}

double Call(CInstance* self, const char* name, const std::vector<Val>& args = {}) {
    return CallAs(self, name, args).Number();
}

CInstance* Probe(float x = 40, float y = 40) { return RunningRoom->CreateInstance(x, y, kProbe); }

// A definition of this shape bound to the probe: the body fixture id.
double BindTo(CInstance* probe, const std::function<void(double)>& shape) {
    const double f = Call(probe, "physics_fixture_create");
    shape(f);
    const double id = Call(probe, "physics_fixture_bind", {f, probe->id});
    Call(probe, "physics_fixture_delete", {f});
    return id;
}
// A refused shape leaves the one before it: each starts as a small box
// (a definition bound without any shape stops the game, as it should).
std::function<void(double)> Circle(double radius, double density = 1) {
    return [=](double f) {
        Call(nullptr, "physics_fixture_set_box_shape", {f, 4, 4});
        Call(nullptr, "physics_fixture_set_circle_shape", {f, radius});
        Call(nullptr, "physics_fixture_set_density", {f, density});
    };
}
// A circle whose setting `setter` gets the value first.
std::function<void(double)> CircleWith(const char* setter, double value) {
    return [=](double f) {
        Call(nullptr, setter, {f, value});
        Circle(4)(f);
    };
}
std::function<void(double)> Chain(const std::vector<std::pair<double, double>>& points) {
    return [=](double f) {
        Call(nullptr, "physics_fixture_set_chain_shape", {f, 0});
        for (const auto& [x, y] : points) Call(nullptr, "physics_fixture_add_point", {f, x, y});
    };
}

class PhysicsHostileValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = new TempSandbox;
        game = sandbox->program + "game.kdat";
        EXPECT_EQ(physicsdrop::Build(game), "");
    }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }

    // Runs the game with `act` in the crate's first step: the console's text.
    static std::string Run(const std::string& file, std::function<void(CInstance*)> act) {
        ConsoleCapture console;
        s_seen = Seen{};
        s_seen.act = std::move(act);
        RunnerTestState state;
        CompiledGameLink_SetBuild(physicsdrop::Link(CrateStep, CrateMeetsFloor));
        // Errors go to the console only, without the dialog's pause.
        EXPECT_EQ(RunMain({"-game", file, "-manualvsync", "-noaudio", "-noerrors"}), 0);
        EXPECT_EQ(s_seen.steps, kSteps) << "the game did not go on";
        EXPECT_TRUE(s_seen.finite) << "a place went past the finite numbers";
        return console.text;
    }

    static inline TempSandbox* sandbox = nullptr;
    static inline std::string game;
};

TEST_F(PhysicsHostileValues, EachIsRefusedAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::function<void(CInstance* crate)> act;
        const char* refusal;  // a part of the console's text
    };
    const Case cases[] = {
        {"a negative linear damping, then a binding",
         [](CInstance*) { BindTo(Probe(), CircleWith("physics_fixture_set_linear_damping", -1)); },
         "physics_fixture_set_linear_damping: the damping -1 is refused"},
        {"a negative angular damping, then a binding",
         [](CInstance*) { BindTo(Probe(), CircleWith("physics_fixture_set_angular_damping", -1)); },
         "physics_fixture_set_angular_damping: the damping -1 is refused"},
        {"a negative friction", [](CInstance*) { BindTo(Probe(), CircleWith("physics_fixture_set_friction", -1)); },
         "physics_fixture_set_friction: the friction -1 is refused"},
        {"a circle of radius 1e30 pixels", [](CInstance*) { BindTo(Probe(), Circle(1e30)); },
         "physics_fixture_set_circle_shape: the radius 1e+30 is refused"},
        {"a circle of radius 1e20 pixels, which made every body NaN", [](CInstance*) { BindTo(Probe(), Circle(1e20)); },
         "the radius 1e+20 is refused"},
        {"a box of half size 1e30 pixels",
         [](CInstance*) {
             BindTo(Probe(), [](double f) {
                 Call(nullptr, "physics_fixture_set_box_shape", {f, 4, 4});
                 Call(nullptr, "physics_fixture_set_box_shape", {f, 1e30, 4});
             });
         },
         "physics_fixture_set_box_shape: the half size 1e+30 is refused"},
        {"a density whose mass is past single precision", [](CInstance*) { BindTo(Probe(), Circle(40, 1e38)); },
         "physics_fixture_bind: a fixture of density 1e+38"},
        {"chain points 0.04 pixels apart",
         [](CInstance*) { BindTo(Probe(), Chain({{0, 0}, {0.04, 0}, {40, 0}})); },
         "the points 0 and 1 of the chain are 0.04 pixels apart"},
        {"an edge of no length",
         [](CInstance*) {
             BindTo(Probe(), [](double f) { Call(nullptr, "physics_fixture_set_edge_shape", {f, 5, 5, 5, 5}); });
         },
         "the points 0 and 1 of the edge are 0 pixels apart"},
        {"an instance turned by NaN degrees",
         [](CInstance*) {
             CInstance* probe = Probe();
             probe->image_angle = float(kNaN);
             BindTo(probe, Circle(4));
         },
         "physics_fixture_bind: the image_angle"},
        {"a place of NaN", [](CInstance* crate) { PhysicsObject_SetVariable(crate, "position_x", kNaN); },
         "phy_position_x: the value"},
        {"a speed past single precision",
         [](CInstance* crate) { PhysicsObject_SetVariable(crate, "linear_velocity_x", 1e39); },
         "phy_linear_velocity_x: the value 1e+39 is refused"},
        {"a body's negative damping", [](CInstance* crate) { PhysicsObject_SetVariable(crate, "linear_damping", -1); },
         "phy_linear_damping: the value -1 is refused"},
        {"a force past single precision",
         [](CInstance* crate) { Call(crate, "physics_apply_force", {crate->x, crate->y, 1e39, 0}); },
         "physics_apply_force: the argument 2 1e+39 is refused"},
        {"a mass past single precision",
         [](CInstance* crate) { Call(crate, "physics_mass_properties", {1e39, 0, 0, 1}); },
         "physics_mass_properties: the argument 0 1e+39 is refused"},
        {"a fixture's negative density", [](CInstance* crate) { Call(crate, "physics_set_density", {0, -1}); },
         "physics_set_density: the density -1 is refused"},
        {"a friction joint's endless force",
         [](CInstance* crate) {
             CInstance* probe = Probe();
             BindTo(probe, Circle(4));
             Call(crate, "physics_joint_friction_create", {crate->id, probe->id, 40, 40, 1e39, 1, 0});
         },
         "physics_joint_friction_create: the argument 4 1e+39 is refused"},
        {"a world of scale 0", [](CInstance*) { Call(nullptr, "physics_world_create", {0}); },
         "physics_world_create: the scale 0 is refused"},
        // Finite values whose arithmetic overflows inside the library: the
        // body goes back to where it stood.
        {"a finite force too large for a light body",
         [](CInstance*) {
             CInstance* probe = Probe();
             BindTo(probe, Circle(4, 1e-30));
             Call(probe, "physics_apply_force", {probe->x, probe->y, 3e38, 0});
         },
         "went past the finite numbers; it is put back where it stood"},
        {"a finite gravity too large for any body", [](CInstance*) { Call(nullptr, "physics_world_gravity", {0, 3e38}); },
         "went past the finite numbers; it is put back where it stood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string console = Run(game, c.act);
        EXPECT_NE(console.find(c.refusal), std::string::npos) << console;
    }
}

// The game data's own record: kdat refuses a damping of -1, and a game
// file that carries one all the same (its bytes patched) makes the room
// start with a console line and no body for the crate, not an abort.
TEST_F(PhysicsHostileValues, ARecordsNegativeDampingIsRefusedByKdatAndByTheEngine) {
    namespace fs = std::filesystem;
    const std::string source = sandbox->root + "/damped";
    fs::copy(FixturesDir() + "/games/physicsdrop", source, fs::copy_options::recursive);
    auto crate = [&](const char* damping) {
        TempSandbox::WriteFile(source + "/objects/Crate.json",
                               std::string(R"({"sprite": "sBlock", "physics": {"enabled": true, "shape": 1, )") +
                                   R"("density": 1, "linearDamping": )" + damping +
                                   R"(, "points": [[-8, -8], [8, -8], [8, 8], [-8, 8]]},
                                  "events": [{"event": "Step", "number": 0}, {"event": "Collision", "number": "Floor"}]})");
    };
    crate("-1");
    const std::string error = physicsdrop::Build(sandbox->program + "refused.kdat", source);
    EXPECT_NE(error.find("objects/Crate.json:physics.linearDamping must be 0 or more (it is -1)"), std::string::npos)
        << error;

    // A damping kdat takes, whose single-precision bytes stand once in the file.
    crate("0.123456789");
    const std::string file = sandbox->program + "damped.kdat";
    ASSERT_EQ(physicsdrop::Build(file, source), "");
    std::string bytes = TempSandbox::ReadFile(file);
    const float kept = 0.123456789f, patched = -1.0f;
    const std::string from(reinterpret_cast<const char*>(&kept), 4);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.find(from, at + 1), std::string::npos);
    bytes.replace(at, 4, reinterpret_cast<const char*>(&patched), 4);
    TempSandbox::WriteFile(file, bytes);

    bool crateHasBody = true;
    const std::string console = Run(file, [&](CInstance* self) { crateHasBody = self->physics_body != nullptr; });
    EXPECT_NE(console.find("object Crate's physics: the linear damping -1 is refused"), std::string::npos) << console;
    EXPECT_FALSE(crateHasBody);
}

}  // namespace hostilephysics
