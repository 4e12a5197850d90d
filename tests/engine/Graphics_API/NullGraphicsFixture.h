#pragma once
// A renderer started on the null device, with a scene open and the device's
// call log on; messages of the renderer are collected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/NullDevice.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"

inline std::vector<std::string>& GraphicsMessages() {
    static std::vector<std::string> messages;
    return messages;
}

inline bool GraphicsSaid(const std::string& text) {
    for (const auto& m : GraphicsMessages())
        if (m.find(text) != std::string::npos) return true;
    return false;
}

class NullGraphicsTest : public ::testing::Test {
protected:
    NullDevice* dev = nullptr;

    // Settings a test may change before the device is made.
    virtual void Configure() {}

    void SetUp() override {
        Gfx_SetBackend(GFXBACKEND_NULL);
        NullDevice_Config() = NullDeviceConfig{};
        NullDevice_Config().keepLog = true;
        Display_Options() = DisplayOptions{};
        g_TexturesOnDemand = false;
        g_TextureGlobalScale = 1;
        g_GPUSide.mode3D = false;
        g_DrawState = {0xFFFFFF, 1.0f, 0.0f, false};
        GraphicsMessages().clear();
        Graphics_SetLogSink([](GraphicsLogKind, const char* text) { GraphicsMessages().push_back(text); });
        Batch_SetVertexBufferMethod(VBMETHOD_SINGLE);
        Configure();
        ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
        dev = NullDevice_Current();
        ASSERT_NE(dev, nullptr);
        Graphics_StartFrame();
        Batch_Flush();  // what start-up left pending
        dev->ClearLog();
        dev->stats = NullDeviceStats{};
        g_BatchDrawCalls = 0;
    }

    void TearDown() override {
        Batch_Flush();
        Graphics_EndScene();
        // The draw state lives for the process: put back the alpha a run starts with.
        Draw_SetAlpha(1.0f);
        g_DrawState = {0xFFFFFF, 1.0f, 0.0f, false};
        Texture_FreeAll();
        Graphics_Shutdown();
        Batch_SetVertexBufferMethod(VBMETHOD_SINGLE);
        Graphics_SetLogSink(nullptr);
    }

    // Draw calls the device received.
    size_t Draws() const { return dev->CountOps(NULLOP_DRAW) + dev->CountOps(NULLOP_DRAWUP); }
};
