#pragma once
// A room running on the null device: a small in-memory game whose objects'
// events call back into the test, with the renderer's draw services
// recording what they are asked to draw (sprites are real ones, put into the
// sprite list by the test).

#include <functional>
#include <map>
#include <string>
#include <vector>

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

// What the fake asset services were asked to draw, in order.
inline std::vector<std::string>& AssetLog() {
    static std::vector<std::string> log;
    return log;
}

class RoomDrawTest : public NullGraphicsTest {
protected:
    std::map<int, std::function<void(CInstance*)>> handlers;

    void SetUp() override {
        NullGraphicsTest::SetUp();
        testgame::Reset();
        AssetLog().clear();
        g_AppSurface = ApplicationSurfaceState{};
        g_ApplicationSurface = Surface_NoApplicationSurface;
        g_GUI = GUISettings{};
        Draw_Init();
        DrawServices& s = g_DrawServices;
        s.backgroundExists = [](int background) { return background >= 0 && background < 10; };
        s.backgroundDrawTiled = [](int background, float, float, float, float, bool, bool, float, float, float, float,
                                   uint32_t, float) {
            AssetLog().push_back("background " + std::to_string(background) + " z" +
                                 std::to_string(static_cast<int>(g_DrawState.depth)));
        };
        s.backgroundDrawPart = [](int background, float, float, float, float, float x, float, float, float, uint32_t,
                                  float) {
            AssetLog().push_back("tile " + std::to_string(background) + " at " + std::to_string(static_cast<int>(x)));
        };
    }

    void TearDown() override {
        testgame::Reset();
        Sprite_Init();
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
