// The scenario tests/fixtures/sim/fencer-states.json: two armed fencers
// made with a request pending enter their states at their first step.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Object/Instance_Main.h"
#include "Platform/MemoryManager.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Duel.h"
#include "match/GeneralUtilities.h"
#include "support/BuildPaths.h"
#include "support/OwnDisplay.h"

namespace {

using namespace gametest;
using namespace ksl;

std::string Fixture(const char* name) {
    std::ifstream in(FixturesDir() + "/sim/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Seen {
    double state = -1, facing = 0, hspd = -1, vspd = -1, body = -1;
};

// Yellow, asked for 47, lies on its back turned about and stopped; orange,
// asked for 65, is stabbed: its sword falls, yellow scores, a stab and a
// scream are heard.
TEST(FencerStatesScenario, RequestsAreEnteredAtTheFirstStep) {
    Seen first;
    int steps = 0, dropped = 0;
    double kills = -1;
    gametest::Run run = RunGame(Fixture("fencer-states.json"), {}, [&](const sim::SimStep&) {
        CInstance* yellow = First(obj::YellowPlayer);
        if (steps++ == 0) {
            first = {Real(yellow, kslVar_state), Real(yellow, kslVar_facingXScale), Real(yellow, kslVar_hspd),
                     Real(yellow, kslVar_vspd), RealOf(Real(yellow, kslVar_flesh), kslVar_sprite_index)};
            dropped = Builtin("instance_number", obj::DroppedWeapon).Int();
            kills = Of(obj::MatchStats, kslVar_kills, At(1)).Real();
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(first.state, 47);
    EXPECT_EQ(first.facing, -1);
    EXPECT_EQ(first.hspd, 0);
    EXPECT_EQ(first.vspd, 0);
    EXPECT_EQ(first.body, spr::sManLieOnBack);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(kills, 1);
    Duel heard{nullptr, nullptr, &run.log};
    EXPECT_EQ(heard.Heard(snd::sfxStab1) + heard.Heard(snd::sfxStab2), 1);
    EXPECT_EQ(heard.Screams(), 1);
}

// The application surface as the last frame left it: width x height
// pixels, blue, green, red, alpha.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool Lit(double x, double y) const {
        int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px < 0 || py < 0 || px >= width || py >= height) return false;
        return (pixels[static_cast<size_t>(py) * width + px] & 0xFFFFFF) != 0;
    }
};

Frame ReadApplicationSurface() {
    Frame frame;
    const double surface = g_ApplicationSurface;
    frame.width = Builtin("surface_get_width", surface).Int();
    frame.height = Builtin("surface_get_height", surface).Int();
    Builtin("surface_set_target", surface);
    int w = frame.width, h = frame.height;
    uint32_t* p = Graphics_ReadScreen(frame.width, frame.height, 0, 0, &w, &h);
    Builtin("surface_reset_target");
    if (p && w == frame.width && h == frame.height) frame.pixels.assign(p, p + w * h);
    MemFree(p);
    return frame;
}

// Room pixels around the body, above the floor: those in the body's mask,
// those the frame shows lit (not the black of the room), and both. The
// room is drawn through view 0, scaled from the view to its port and from
// the ports to the surface. The body's dark outline does not show on black.
struct Overlap {
    int mask = 0, lit = 0, both = 0;
    double Inside() const { return lit ? static_cast<double>(both) / lit : 0; }     // lit pixels in the mask
    double Covered() const { return mask ? static_cast<double>(both) / mask : 0; }  // mask pixels lit
};

Overlap Compare(const Frame& frame, CInstance* body) {
    const RoomView& view = RunningRoom->views[0];
    const double sx = view.wport / view.wview * g_ViewScaleX, sy = view.hport / view.hview * g_ViewScaleY;
    const double left = view.xport * g_ViewScaleX - view.xview * sx, top = view.yport * g_ViewScaleY - view.yview * sy;
    Overlap o;
    constexpr int kFloorTop = 150, kAround = 60;
    for (int y = static_cast<int>(body->y) - kAround; y < kFloorTop - 2; ++y) {
        for (int x = static_cast<int>(body->x) - kAround; x <= static_cast<int>(body->x) + kAround; ++x) {
            const bool mask = Builtin("collision_point", x + 0.5, y + 0.5, Id(body), 1, 0).Real() != kNoone;
            const bool lit = frame.Lit(left + (x + 0.5) * sx, top + (y + 0.5) * sy);
            o.mask += mask;
            o.lit += lit;
            o.both += mask && lit;
        }
    }
    return o;
}

// In a window, the frame after yellow's first step shows its body lying on
// its back turned about: the shape of its body sprite mirrored, scaled as
// the view scales the room; the unmirrored shape fits far worse. On a
// display of its own.
TEST(FencerStatesScenario, TheWindowShowsTheBodyMirrored) {
    if (!OnOwnDisplay("FencerStatesScenario.TheWindowShowsTheBodyMirrored")) return;
    Overlap mirrored, unmirrored;
    double scale = 0;
    int read = 0;
    std::vector<std::string> log;
    g_StandInLog = &log;
    sim::SimOptions options;
    options.window = true;
    // The background grain lights the whole view faintly: the frame goes
    // without it, so that only the room's own drawing counts as lit.
    options.beforeFirstStep = [] { ksl::kill(gametest::System(), gametest::System(), obj::BackgroundObject); };
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != 1) return;
        CInstance* body = Instance_FindById(Int(Real(First(obj::YellowPlayer), kslVar_flesh)));
        ASSERT_NE(body, nullptr);
        Frame frame = ReadApplicationSurface();
        read = static_cast<int>(frame.pixels.size());
        scale = Real(body, kslVar_image_xscale);
        mirrored = Compare(frame, body);
        Set(body, kslVar_image_xscale, 1);
        unmirrored = Compare(frame, body);
        Set(body, kslVar_image_xscale, scale);
    };
    std::string error;
    sim::Scenario scenario = sim::Scenario_Parse("fencer-states", Fixture("fencer-states.json"));
    scenario.frames = 2;  // the list's later expectations are the plain run's
    scenario.expect.clear();
    int code = sim::Sim_Run(scenario, options, &error);
    g_StandInLog = nullptr;
    ASSERT_EQ(code, 0) << error;
    ASSERT_GT(read, 0) << "no frame read back";
    EXPECT_EQ(scale, -1);
    EXPECT_GT(mirrored.lit, 100) << "the body is drawn";
    EXPECT_GT(mirrored.Inside(), 0.97);
    EXPECT_GT(mirrored.Covered(), 0.8);
    EXPECT_LT(unmirrored.Inside(), mirrored.Inside() - 0.15);
}

}  // namespace
