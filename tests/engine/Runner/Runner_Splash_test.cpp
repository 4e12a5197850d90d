// The splash through the real window and device: the image the game ships
// fills its fitted rectangle of the window, with black bars beside it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/Graphics_Readback.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Services.h"
#include "engine/Runner/RunnerTestGame.h"
#include "platform/Window.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"
#include "support/WindowChoice.h"

using namespace runnertest;

namespace {

constexpr int W = 160, H = 120;

// A PNG of one opaque colour (r, g, b).
std::string SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // In a PNG each row starts with a filter byte, and 0 means the row is stored unfiltered. A
        // row of 30 pixels is therefore 1 + 30 * 4 = 121 bytes.
        raw += '\0';
        for (int x = 0; x < width; ++x) raw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), '\xff'};
    }
    // compressBound gives the largest size the packed data can need. compress then writes the real
    // size back, and the string is cut to it so that no padding ends up in the IDAT chunk.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length field counts the data alone, while the checksum covers the tag and the data. IEND
    // thus has length 0 but still a checksum over its four letters.
    auto chunk = [&](const std::string& tag, const std::string& data) {
        const std::string body = tag + data;
        return be32(static_cast<uint32_t>(data.size())) + body +
               be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    const std::string header = be32(width) + be32(height) + std::string{8, 6, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// While this is empty, no frame has been read back yet. A failed or wrongly sized read leaves it
// empty, so the next frame is tried instead.
std::vector<uint32_t> g_firstSplashFrame;
bool g_shownByFirstFrame = false;
bool g_deviceAnswered = false;

void CaptureFirstFrame(bool present) {
    const bool first = g_firstSplashFrame.empty();
    if (first) {
        g_deviceAnswered = Graphics_Device() != nullptr && Call("window_device").v.ptr == Graphics_Device();
        int w = W, h = H;
        // The picture is read before Graphics_EndFrame, because the contents of a back buffer are
        // not guaranteed once it has been presented.
        uint32_t* p = Graphics_ReadScreen(W, H, 0, 0, &w, &h);
        if (p && w == W && h == H) g_firstSplashFrame.assign(p, p + W * H);
        MemFree(p);
    }
    Graphics_EndFrame(present);
    // The window, made hidden, shows with its first picture.
    if (first) g_shownByFirstFrame = (SDL_GetWindowFlags(Platform_GetSDLWindow()) & SDL_WINDOW_SHOWN) != 0;
}

TEST(SplashPixels, TheImageFillsItsFittedRectangleBetweenBlackBars) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    RunnerTestState state;
    TempSandbox box;
    state.UseRealWindow();
    // These globals outlive a test, and a frame left from an earlier run would stop the capture.
    g_firstSplashFrame.clear();
    g_shownByFirstFrame = false;
    g_deviceAnswered = false;
    g_RunnerHooks.graphicsEndFrame = CaptureFirstFrame;

    HeaderFields header;
    header.width = W;
    header.height = H;
    const std::vector<uint8_t> game = BuildGame({0}, header);
    TempSandbox::WriteFile(box.program + "game.kdat", std::string(game.begin(), game.end()));
    // A square image in a 4:3 window: bars of 20 pixels at each side.
    TempSandbox::WriteFile(box.program + "splash.png", SolidPng(30, 30, 255, 0, 0));
    Handler() = [](int) { PendingRoomCode = ROOM_CODE_END_GAME; };
    ASSERT_EQ(RunMain({"-game", box.program + "game.kdat"}), 0);
    // The loop below indexes W * H pixels, so the test has to stop here when nothing was captured.
    ASSERT_EQ(g_firstSplashFrame.size(), static_cast<size_t>(W * H)) << "no splash frame was read back";

    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The 30x30 image grows by 120 / 30 = 4 to 120x120, which leaves (160 - 120) / 2 = 20
            // columns at each side. Columns 20 to 139 are red, and the top byte of the pixel is
            // masked off before comparing.
            const uint32_t want = x >= 20 && x < 140 ? 0xFF0000u : 0x000000u;
            const uint32_t got = g_firstSplashFrame[static_cast<size_t>(y) * W + x] & 0xFFFFFFu;
            // Every wrong pixel is counted, but just the first ten are reported, so that a blank
            // picture does not print 19200 failures.
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(g_shownByFirstFrame);
    EXPECT_TRUE(g_deviceAnswered) << "window_device names the device that draws";
    Gfx_SetBackend(GFXBACKEND_NULL);
}

}  // namespace
