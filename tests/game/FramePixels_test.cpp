// The pixel guard of the renderer: fixed frames of three rooms as the
// window shows them, compared pixel for pixel with references that the
// renderer wrote (tests/fixtures/frames/). Each frame comes from fixed
// input and the game's own seed, and no kill has happened in it; each runs
// on a display of its own, an Xvfb, where Mesa's software rasteriser draws
// the same pixels on every run. With
// KESTRUNE_WRITE_FRAMES=1 the test writes the references anew instead; a
// frame that differs is written beside the build (tests/frame-pixels/).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;

struct GuardedFrame {
    std::string name;
    std::string scenario;
    int step;  // the frame read, after this engine step
};

// A match on a stage, the frame after `step`: both fencers walk toward
// each other from the face-off's end until `stop` and stand; nobody has
// been killed by then.
GuardedFrame MatchFrame(const char* name, int level, int stop, int step) {
    const std::string at = std::to_string(step);
    return {name,
            R"({"startMatch": true, "frames": )" + std::to_string(step + 1) +
                R"(, "system": {"flow": 4, "level": )" + std::to_string(level) + R"(, "time_limit": 1200},
                "input": [{"step": 125, "player1": [0, 1, 0, 0, 0, 0], "player2": [1, 0, 0, 0, 0, 0]},
                          {"step": )" + std::to_string(stop) + R"(, "player1": [0, 0, 0, 0, 0, 0], "player2": [0, 0, 0, 0, 0, 0]}],
                "expect": [{"step": )" + at + R"(, "var": "MatchStats.kills[1]", "is": 0},
                           {"step": )" + at + R"(, "var": "MatchStats.kills[2]", "is": 0}]})",
            step};
}

// The castle's great hall (the HUD's clock and the grain over it), the
// mines' machine hall, and the title: the start-up logos skipped, the
// menu's first screen under the grain.
const GuardedFrame kGuardedFrames[] = {
    MatchFrame("castle-hall", 20, 150, 170),
    MatchFrame("mines", 21, 138, 170),
    {"title", R"({"frames": 201, "input": [{"step": 130, "player1": [0, 0, 0, 0, 1, 0, 0, 0]}, {"step": 131}]})", 200},
};

// Cases are named by their frame.
void PrintTo(const GuardedFrame& f, std::ostream* out) { *out << f.name; }

std::string FrameReferencePath(const GuardedFrame& f) { return FixturesDir() + "/frames/" + f.name + ".png"; }

// A PNG's pixels as 0xAARRGGBB words; empty when it cannot be read.
Pixels ReadFramePng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Pixels out;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.p.resize(static_cast<size_t>(out.width) * out.height);
    if (!png_image_finish_read(&image, nullptr, out.p.data(), 0, nullptr)) return Pixels{};
    return out;
}

// Opaque pixels as an RGB PNG.
bool WriteFramePng(const std::string& path, const Pixels& p) {
    std::vector<uint8_t> rgb;
    rgb.reserve(p.p.size() * 3);
    for (uint32_t c : p.p) rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGB;
    File_CreateDirectoryTree(path.substr(0, path.rfind('/')));
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// The window after the frame's step.
Pixels FrameShot(const ScreenGrab& screen, const GuardedFrame& f) {
    Pixels shot;
    const Run run = RunGame(
        f.scenario, {},
        [&](const sim::SimStep& s) {
            if (s.step == f.step) shot = ReadWindow(screen);
        },
        {.window = true});
    EXPECT_EQ(run.code, 0) << run.error;
    return shot;
}

class FramePixels : public ::testing::TestWithParam<GuardedFrame> {};

TEST_P(FramePixels, AsTheReferenceShowsIt) {
    ChecksTheWindow();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!OnOwnDisplay((std::string(info->test_suite_name()) + "." + info->name()).c_str())) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    const GuardedFrame& f = GetParam();
    const Pixels shot = FrameShot(screen, f);
    ASSERT_GT(shot.width, 0) << "the window was not read";
    if (std::getenv("KESTRUNE_WRITE_FRAMES")) {
        EXPECT_TRUE(WriteFramePng(FrameReferencePath(f), shot)) << FrameReferencePath(f);
        return;
    }
    const Pixels want = ReadFramePng(FrameReferencePath(f));
    ASSERT_GT(want.width, 0) << "no reference at " << FrameReferencePath(f);
    ASSERT_EQ(shot.width, want.width);
    ASSERT_EQ(shot.height, want.height);
    size_t differ = 0, first = 0;
    for (size_t i = shot.p.size(); i-- > 0;) {
        if (shot.p[i] == want.p[i]) continue;
        ++differ;
        first = i;
    }
    if (differ == 0) return;
    const std::string seen = BinaryDir() + "/tests/frame-pixels/" + f.name + ".png";
    WriteFramePng(seen, shot);
    const int x = static_cast<int>(first % shot.width), y = static_cast<int>(first / shot.width);
    ADD_FAILURE() << differ << " pixels differ, the first at (" << x << ", " << y << "): " << std::hex
                  << shot.p[first] << " where the reference has " << want.p[first] << "; the frame seen is " << seen;
}

INSTANTIATE_TEST_SUITE_P(Rooms, FramePixels, ::testing::ValuesIn(kGuardedFrames),
                         [](const ::testing::TestParamInfo<GuardedFrame>& p) {
                             std::string name = p.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
