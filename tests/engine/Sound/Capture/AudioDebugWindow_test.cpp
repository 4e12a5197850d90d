// A game run with "-audiodebug" in a window while it loops a sound: its
// second frame, read back, shows the audio view's white buffer box where
// the listing puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Graphics/DebugOverlay.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "support/BuildPaths.h"
#include "support/OneUnitLink.h"
#include "support/ScriptCall.h"
#include "support/WindowChoice.h"

namespace {

constexpr int W = 640, H = 480;

void RoomCreation(CInstance*, CInstance*) { Call("audio_play_sound", {0, 1, 1}); }

TEST(AudioDebugWindow, TheBufferBoxShowsWhereTheListingPutsIt) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("ALSOFT_DRIVERS", "null", 0);
    TempSandbox sources;
    const std::string dir = sources.root + "/source";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/game.json") << R"({
      "header": {"name": "Overlay", "windowWidth": 640, "windowHeight": 480},
      "options": {"flags": "0x4"},
      "sounds": [{"name": "sndLoop", "kind": 101, "file": "mono16.wav"}],
      "rooms": [{"name": "rOverlay", "width": 640, "height": 480, "speed": 60, "colour": 0,
                 "creationCode": true}],
      "roomOrder": ["rOverlay"]
    })";
    std::ofstream(dir + "/manifest.json") << R"({"units": [{"id": 0, "name": "ksl_Room_rOverlay_Create"}]})";

    GameFrameCapture frame{W, H, {}, {}, {"-audiodebug"}, {TestSoundsDir()}};
    std::string error;
    ASSERT_TRUE(frame.Run(dir, OneUnitLink<RoomCreation>("ksl_Room_rOverlay_Create"), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    // The box follows the name, buffer, processed, queued, gain and offset
    // columns, from y 100, one overlay line high.
    const float w3 = DebugOverlay_TextWidth("MMM"), w5 = DebugOverlay_TextWidth("MMMMM");
    const float w8 = DebugOverlay_TextWidth("MMMMMMMM");
    const int boxX = static_cast<int>(10 + 3 * w8 + 2 * w3 + w5);
    const int line = static_cast<int>(DebugOverlay_LineHeight());
    ASSERT_LT(boxX + 110, W);
    auto whiteIn = [&](int y, int x1, int x2) {
        int n = 0;
        for (int x = x1; x < x2; ++x) n += (frame.screen[static_cast<size_t>(y) * W + x] & 0xFFFFFF) == 0xFFFFFF;
        return n;
    };
    // Inside, white but for the buffer's number and the position's bar.
    for (int y : {101, 100 + line / 2, 100 + line - 2}) EXPECT_GE(whiteIn(y, boxX, boxX + 100), 80) << y;
    // Around it, the room's black.
    EXPECT_EQ(whiteIn(96, boxX, boxX + 100), 0);
    EXPECT_EQ(whiteIn(100 + line / 2, boxX + 102, boxX + 110), 0);
    EXPECT_EQ(whiteIn(100 + line + 2, boxX, boxX + 100), 0);
}

}  // namespace
