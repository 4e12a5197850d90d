#pragma once
// A room running on the null device: a small in-memory game whose objects'
// events call back into the test. Backgrounds 0 to 9 are real ones, N of
// (N + 1) x (N + 1) pixels, so that a quad's width tells which one drew it;
// sprites are real ones, put into the sprite list by the test.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Camera.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Run/TestGame.h"
#include "support/TestSprites.h"

// What was drawn, in order: lines the test's handlers add, and the
// backgrounds and tiles drawn since the last LogAssetDraws.
inline std::vector<std::string>& AssetLog() {
    static std::vector<std::string> log;
    return log;
}

// Adds the background and tile quads drawn since the last call to the log:
// a run of quads of one background is a tiled background ("background N
// z<depth>"), a single quad a tile ("tile N at <x>").
inline size_t& AssetDrawsLogged() {
    static size_t count = 0;
    return count;
}
inline void LogAssetDraws(NullDevice* dev) {
    struct Quad {
        int background;
        float left, z;
    };
    std::vector<Quad> quads;
    std::vector<CapturedDraw> draws = CaptureDraws(dev);
    if (draws.size() < AssetDrawsLogged()) AssetDrawsLogged() = 0;  // the log was cleared since
    for (size_t k = AssetDrawsLogged(); k < draws.size(); ++k) {
        const CapturedDraw& d = draws[k];
        for (size_t i = 0; d.stride == 24 && i + 5 < d.vertices.size(); i += 6) {
            float lo = d.vertices[i].x, hi = lo;
            for (size_t v = i; v < i + 6; ++v) lo = std::min(lo, d.vertices[v].x), hi = std::max(hi, d.vertices[v].x);
            quads.push_back({static_cast<int>(std::lround(hi - lo)) - 1, lo, d.vertices[i].z});
        }
    }
    AssetDrawsLogged() = draws.size();
    for (size_t i = 0; i < quads.size();) {
        size_t j = i;
        while (j < quads.size() && quads[j].background == quads[i].background && quads[j].z == quads[i].z) ++j;
        const std::string n = std::to_string(quads[i].background);
        AssetLog().push_back(j - i > 1 ? "background " + n + " z" + std::to_string(static_cast<int>(quads[i].z))
                                       : "tile " + n + " at " + std::to_string(static_cast<int>(quads[i].left)));
        i = j;
    }
}

class RoomDrawTest : public NullGraphicsTest {
protected:
    std::map<int, std::function<void(CInstance*)>> handlers;

    void SetUp() override {
        NullGraphicsTest::SetUp();
        testgame::Reset();
        AssetLog().clear();
        AssetDrawsLogged() = 0;
        g_AppSurface = ApplicationSurfaceState{};
        g_ApplicationSurface = Surface_NoApplicationSurface;
        g_GUI = GUISettings{};
        Draw_Init();
        Background_Init();
        for (int n = 0; n < 10; ++n) Background_Get(Background_AddEmpty())->CreateColour(n + 1, n + 1, 0xFFFFFFFFu, false);
    }

    void TearDown() override {
        testgame::Reset();
        Sprite_Init();
        Background_Shutdown();
        g_DrawServices = DrawServices{};
        D3D_SetMode(false);
        g_AppSurface = ApplicationSurfaceState{};
        NullGraphicsTest::TearDown();
        g_ApplicationSurface = Surface_NoApplicationSurface;
    }

    // Starts a game of these objects with one room of these instances.
    void Run(const std::vector<testgame::ObjDef>& objects, const std::vector<testgame::InstDef>& instances) {
        testgame::CurrentHandler() = [this](int code, CInstance* self, CInstance*) {
            auto it = handlers.find(code);
            if (it != handlers.end()) it->second(self);
        };
        testgame::RoomDef room{"room"};
        room.instances = instances;
        std::string error;
        ASSERT_TRUE(testgame::Start(testgame::Build(objects, {room}), &error)) << error;
        ASSERT_NE(RunningRoom, nullptr);
        dev->ClearLog();
    }

    static testgame::ObjDef Object(const std::string& name, std::vector<testgame::EventDef> events, int depth = 0) {
        testgame::ObjDef o{name};
        o.events = std::move(events);
        o.depth = depth;
        return o;
    }

    // A frame as the step draws it, the scene already open.
    void Frame() {
        Graphics_DrawFrame();
        Batch_Flush();
    }

    // x, y and width of every viewport the device was given.
    std::vector<std::vector<int>> Viewports() const {
        std::vector<std::vector<int>> v;
        for (const auto& c : dev->log)
            if (c.op == NULLOP_VIEWPORT) v.push_back({static_cast<int>(c.a), static_cast<int>(c.b), static_cast<int>(c.c)});
        return v;
    }
};
