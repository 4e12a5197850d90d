// What the overlays put on the screen, read back from a window: the grain
// over the logos room's clear colour, shifting from frame to frame and
// still in a paused match, and the castle's "Final Screen" in the middle
// of the view.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "match/GeneralUtilities.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

// The application surface after each of the given steps.
std::vector<Pixels> Frames(const std::string& scenario, std::vector<int> steps, std::function<void()> start = {}) {
    std::vector<Pixels> frames;
    Run run = RunGame(scenario, std::move(start),
                      [&](const sim::SimStep& s) {
                          for (int at : steps) {
                              if (s.step == at) frames.push_back(ReadSurface(g_ApplicationSurface));
                          }
                      },
                      {.window = true});
    EXPECT_EQ(run.code, 0) << run.error;
    return frames;
}

// The first room after start-up: its clear colour lies under a faint grain
// that differs between one frame and the next few.
TEST(GrainWindow, OverTheLogosRoomAndShifting) {
    ChecksTheWindow();
    std::vector<Pixels> frames = Frames("{\"frames\": 8}", {2, 7});
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_GT(frames[0].width, 0) << "the application surface could not be read";
    const uint32_t clear = 0xFF090A11;  // rLogos' colour 1116681 as the device holds it
    int grained = 0;
    for (uint32_t c : frames[0].p) grained += c != clear;
    EXPECT_GT(grained, static_cast<int>(frames[0].p.size()) / 2) << "most of the view shows grain";
    EXPECT_NE(frames[0].p, frames[1].p) << "the grain moves";
    // Without it the room shows its own colour alone.
    std::vector<Pixels> plain = Frames("{\"frames\": 3}", {2}, [] { kill(System(), System(), obj::BackgroundObject); });
    ASSERT_EQ(plain.size(), 1u);
    int bare = 0;
    for (uint32_t c : plain[0].p) bare += c == clear;
    EXPECT_EQ(bare, static_cast<int>(plain[0].p.size()));
}

// In a paused match no pass runs: the same picture frame after frame.
TEST(GrainWindow, StillWhileAMatchIsPaused) {
    ChecksTheWindow();
    std::vector<Pixels> frames = Frames("{\"room\": \"rPlayground\", \"frames\": 8}", {3, 7},
                                        [] { make(System(), System(), obj::PauseController); });
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_GT(frames[0].width, 0);
    EXPECT_EQ(frames[0].p, frames[1].p);
}

// The final-screen scenario in a window: the white of "Final Screen" sits
// in the middle of the view, give or take its one-pixel jitter.
TEST(FinalScreenWindow, TheTextIsCentred) {
    ChecksTheWindow();
    std::ifstream in(FixturesDir() + "/sim/final-screen.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Pixels> frames = Frames(text.str(), {60});
    ASSERT_EQ(frames.size(), 1u);
    const Pixels& p = frames[0];
    ASSERT_GT(p.width, 0);
    std::vector<int> box = p.Box([](uint32_t c) { return Pixels::Rgb(c) == 0xFFFFFF; });
    ASSERT_GE(box[0], 0) << "no white text";
    const double scale = p.width / 320.0;
    EXPECT_NEAR((box[0] + box[2]) / 2.0, p.width / 2.0, 2 * scale);
    EXPECT_NEAR((box[1] + box[3]) / 2.0, p.height / 2.0, 3 * scale);
    EXPECT_GT(box[2] - box[0], 40 * scale) << "two words wide";
    EXPECT_LT(box[3] - box[1], 24 * scale) << "one line high";
}

}  // namespace
