#pragma once
// Runs a kdat-built game through the runner on the OpenGL back end in a real
// (hidden) window and reads back its second frame, for the pixel tests that
// compare a whole frame with a reference made from the source images.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Graphics/Graphics_Readback.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Platform/MemoryManager.h"
#include "engine/Runner/RunnerTestGame.h"
#include "kdat/Kdat.h"
#include "support/FontDirs.h"
#include "support/TempSandbox.h"

struct GameFrameCapture {
    int width, height;
    std::function<void()> atCapture;  // runs as the frame is read, the game still loaded
    std::vector<uint32_t> screen;     // width x height pixels, empty when none was read
    std::vector<std::string> args = {};        // more of the program's arguments
    std::vector<std::string> searchDirs = {};  // more folders of the game's sources

    // Builds the game from `sourceDir`, runs it with `link` as its compiled
    // code until its second frame and keeps that frame. A build error or a
    // failed run is reported in `error`.
    bool Run(const std::string& sourceDir, const CompiledGameLink* link, std::string* error) {
        runnertest::RunnerTestState state;
        TempSandbox box;
        CompiledGameLink_SetBuild(link);
        s_self = this;
        s_frames = 0;
        g_FrameHooks.end_frame = EndFrame;
        state.UseRealWindow();
        kdat::BuildOptions options;
        options.sourceDir = sourceDir;
        options.output = box.program + "game.kdat";
        options.searchDirs = FontDirs();  // the packaged faces of the game's fonts
        options.searchDirs.insert(options.searchDirs.end(), searchDirs.begin(), searchDirs.end());
        bool ok = kdat::Build(options, error);
        std::vector<std::string> command = {"-game", options.output};
        command.insert(command.end(), args.begin(), args.end());
        if (ok && runnertest::RunMain(command) != 0) {
            *error = "the game did not end with exit code 0";
            ok = false;
        }
        s_self = nullptr;
        Gfx_SetBackend(GFXBACKEND_NULL);
        return ok;
    }

private:
    static void EndFrame(bool present) {
        if (++s_frames == 2 && s_self) {
            Graphics_EndScene();  // the whole frame, the debug overlay's views included
            int w = s_self->width, h = s_self->height;
            uint32_t* p = Graphics_ReadScreen(s_self->width, s_self->height, 0, 0, &w, &h);
            if (p && w == s_self->width && h == s_self->height) s_self->screen.assign(p, p + w * h);
            MemFree(p);
            if (s_self->atCapture) s_self->atCapture();
            PendingRoomCode = ROOM_CODE_END_GAME;
        }
        Graphics_EndFrame(present);
    }

    static inline GameFrameCapture* s_self = nullptr;
    static inline int s_frames = 0;
};
