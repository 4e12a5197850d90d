/*
 * Checks how requests for vertices are gathered into draw calls on the null device. Requests that
 * agree in primitive type, texture and vertex size join one open run, which is drawn by a flush or
 * when something they depend on changes. The tests count draws in the device's log and vertices in
 * its statistics, so they see what was really sent. Later ones follow the buffers behind the runs:
 * a ring that wraps and grows, per-format buffers that rest between uses, and plain memory.
 * DeviceVertexBuffer_EndFrame moves the frame on, which growth and reuse depend on.
 */
#include <gtest/gtest.h>

#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class BatchTest : public NullGraphicsTest {
protected:
    DeviceTexture* page = nullptr;
    void SetUp() override {
        NullGraphicsTest::SetUp();
        // The device must exist before a texture can be made on it, so the base SetUp runs first.
        page = DeviceTexture_Create(64, 64, 0, 6);
    }
    void TearDown() override {
        // A test may end with a run still open on page. It is drawn before the texture is freed
        // and the device goes away.
        Batch_Flush();
        DeviceTexture_Free(page);
        NullGraphicsTest::TearDown();
    }
    // One quad as two triangles: six vertices of 24 bytes.
    void Sprite(DeviceTexture* t) { Batch_AllocVertices(GFXPT_TRIANGLELIST, t, 24, 6); }
    // The last draw call's primitive type and count.
    NullDeviceCall LastDraw() const {
        for (auto it = dev->log.rbegin(); it != dev->log.rend(); ++it)
            if (it->op == NULLOP_DRAW || it->op == NULLOP_DRAWUP) return *it;
        return {};
    }
};

TEST_F(BatchTest, SpritesOfOnePageShareOneDrawUntilAStateChanges) {
    Sprite(page);
    Sprite(page);
    Batch_Flush();
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(dev->stats.verticesDrawn, 12u);
    EXPECT_EQ(g_BatchDrawCalls, 1u);

    dev->ClearLog();
    Sprite(page);
    // The waiting sprite was queued under the old blend mode, so it has to be drawn before the new
    // one takes effect.
    GPU_SetBlendMode(1);
    Sprite(page);
    Batch_Flush();
    EXPECT_EQ(Draws(), 2u);
}

TEST_F(BatchTest, ATextureOrLayoutChangeBreaksTheRun) {
    DeviceTexture* other = DeviceTexture_Create(8, 8, 0, 6);
    // Each request differs from the one before in one respect: the texture, then the vertex size,
    // then the primitive type. That makes four runs.
    Sprite(page);
    Sprite(other);
    Batch_AllocVertices(GFXPT_TRIANGLELIST, other, 16, 6);
    Batch_AllocVertices(GFXPT_LINELIST, other, 16, 2);
    Batch_Flush();
    EXPECT_EQ(Draws(), 4u);
    DeviceTexture_Free(other);
}

// In a strip or fan each primitive shares vertices with its neighbours, so appending a second one
// would draw stray shapes joining the two.
TEST_F(BatchTest, StripsAndFansNeverAppend) {
    for (int type : {GFXPT_LINESTRIP, GFXPT_TRIANGLESTRIP, GFXPT_TRIANGLEFAN}) {
        dev->ClearLog();
        Batch_AllocVertices(type, page, 24, 4);
        Batch_AllocVertices(type, page, 24, 4);
        Batch_Flush();
        EXPECT_EQ(Draws(), 2u) << type;
    }
}

TEST_F(BatchTest, AnEmptyRequestStillClosesTheOpenRun) {
    Sprite(page);
    // The run is closed because this request does not match it, even though the request itself
    // asks for no vertices.
    Batch_AllocVertices(GFXPT_POINTLIST, nullptr, 16, 0);
    EXPECT_EQ(Draws(), 1u);  // the sprite run was drawn at once
    Batch_Flush();
    EXPECT_EQ(Draws(), 1u);  // the empty one draws nothing
}

TEST_F(BatchTest, OneVertexOfATriangleListDrawsNothing) {
    // One vertex makes 1 / 3 = 0 triangles. The flush skips the draw but still closes the run,
    // which a primitiveType of -1 marks.
    Batch_AllocVertices(GFXPT_TRIANGLELIST, page, 24, 1);
    EXPECT_EQ(g_VertexBatch.primitiveType, GFXPT_TRIANGLELIST);  // still open
    Batch_Flush();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(g_VertexBatch.primitiveType, -1);
}

TEST_F(BatchTest, PrimitiveCounts) {
    struct Case {
        // Lists divide and strips subtract: type 2 gives 5 / 2 = 2, type 3 gives 5 - 1 = 4, type 4
        // gives 7 / 3 = 2, and types 5 and 6 give 5 - 2 = 3. The unlisted type 9 counts one per
        // vertex, like type 1.
        int type, n, count;
    } cases[] = {{1, 5, 5}, {2, 5, 2}, {3, 5, 4}, {4, 7, 2}, {5, 5, 3}, {6, 5, 3}, {9, 5, 5}};
    for (const Case& c : cases) EXPECT_EQ(Batch_PrimitiveCount(c.type, c.n), c.count) << c.type;
}

TEST_F(BatchTest, ReturnedVerticesAreNotDrawn) {
    Batch_AllocVertices(GFXPT_TRIANGLELIST, page, 24, 12);
    // Lets a caller reserve for the worst case and hand back what it did not fill: 12 - 6 = 6 are
    // drawn.
    Batch_ReturnVertices(6);
    Batch_Flush();
    EXPECT_EQ(dev->stats.verticesDrawn, 6u);
}

TEST_F(BatchTest, TheRingGrowsForALargeRequestAndWrapsWhenFull) {
    // 294,912 bytes hold 12,288 vertices of 24 bytes.
    Batch_AllocVertices(GFXPT_TRIANGLELIST, page, 24, 12288);
    EXPECT_EQ(g_VertexBatch.current->capacity, 294912u);
    Batch_Flush();
    // The first request filled the ring to its last byte, so even six vertices no longer fit
    // behind it.
    Batch_AllocVertices(GFXPT_TRIANGLELIST, page, 24, 6);
    EXPECT_EQ(g_VertexBatch.current->lockStart, 0u);  // wrapped to the start
    Batch_Flush();
    // 20,000 vertices need 480,000 bytes, so the capacity doubles once to 589,824. They form 6,666
    // whole triangles, which is why 19,998 vertices are drawn.
    Batch_AllocVertices(GFXPT_TRIANGLELIST, page, 24, 20000);
    EXPECT_EQ(g_VertexBatch.current->capacity, 294912u * 2);
    Batch_Flush();
    EXPECT_EQ(dev->stats.verticesDrawn, 12288u + 6u + 19998u);
}

// A frame whose run the ring's end cut draws in one call a cut more; the
// ring then grows to hold such a frame, up to its largest size. A frame of
// short runs, which no wrap lengthens, leaves it as it is.
TEST_F(BatchTest, TheRingGrowsToHoldAFrameWhoseRunItCut) {
    DeviceTexture* other = DeviceTexture_Create(8, 8, 0, 6);
    struct Case {
        const char* name;
        int quads;
        bool twoPages;  // the quads take the two pages in turn
        size_t firstFrameDraws, laterFrameDraws;
        uint32_t grownCapacity;
    } cases[] = {
        {"10,000 quads of one page", 10000, false, 5, 1, 294912u * 8},
        {"40,000 quads, more than the largest ring holds", 40000, false, 20, 2, 294912u * 16},
        {"10,000 quads of two pages in turn", 10000, true, 10000, 10000, 294912u},
    };
    for (const Case& c : cases) {
        DeviceVertexBuffer_FreeAll();  // a fresh ring of 294,912 bytes
        for (int frame = 0; frame < 3; ++frame) {
            dev->ClearLog();
            dev->stats = NullDeviceStats{};
            for (int i = 0; i < c.quads; ++i) Sprite(c.twoPages && i % 2 ? other : page);
            // Capacity is read before the flush, while the run is open and current points to its
            // buffer.
            if (frame == 2) {
                EXPECT_EQ(g_VertexBatch.current->capacity, c.grownCapacity) << c.name;
            }
            Batch_Flush();
            EXPECT_EQ(Draws(), frame == 0 ? c.firstFrameDraws : c.laterFrameDraws) << c.name << ", frame " << frame;
            EXPECT_EQ(dev->stats.verticesDrawn, static_cast<uint64_t>(c.quads) * 6) << c.name << ", frame " << frame;
            DeviceVertexBuffer_EndFrame();
        }
    }
    DeviceTexture_Free(other);
}

TEST_F(BatchTest, PerFormatBuffersRestFourFramesAfterUse) {
    Batch_SetVertexBufferMethod(VBMETHOD_PER_FORMAT);
    Batch_AllocVertices(GFXPT_TRIANGLELIST, page, 24, 6);
    DeviceVertexBuffer* first = g_VertexBatch.current;
    int64_t written = g_VertexFrameNumber;
    Batch_Flush();
    for (int frame = 1; frame <= 5; ++frame) {
        DeviceVertexBuffer_EndFrame();
        Batch_AllocVertices(GFXPT_TRIANGLELIST, page, 24, 6);
        DeviceVertexBuffer* used = g_VertexBatch.current;
        Batch_Flush();
        // A buffer written in frame 10 is passed over in frames 11 to 14 and taken again in frame
        // 15.
        if (g_VertexFrameNumber < written + 5) EXPECT_NE(used, first) << frame;
        else EXPECT_EQ(used, first) << frame;
    }
}

TEST_F(BatchTest, PlainMemoryDrawsFromTheBlock) {
    Batch_SetVertexBufferMethod(VBMETHOD_NONE);
    Sprite(page);
    Sprite(page);
    Batch_Flush();
    // Without a vertex buffer the vertices go along with the draw call itself, and matching
    // requests still merge into one.
    EXPECT_EQ(dev->CountOps(NULLOP_DRAWUP), 1u);
    EXPECT_EQ(dev->stats.verticesDrawn, 12u);
}

TEST_F(BatchTest, TheRunBindsItsTextureAndLayoutAtTheFlush) {
    Sprite(page);
    // Queuing a sprite must not touch the device's texture, as an earlier run may still need the
    // one bound.
    EXPECT_EQ(dev->CountOps(NULLOP_TEXTURE), 0u);
    Batch_Flush();
    EXPECT_EQ(dev->texture[0], page->texture);
    EXPECT_EQ(dev->fvf, 0x142u);
}

TEST_F(BatchTest, StridesOfFormatCodes) {
    // Each part of the code adds its own size: 0x100 adds 8 bytes to the 16 of 0x42, and 0x10 adds
    // 12 more, making 36.
    EXPECT_EQ(Vertex_StrideOfFormat(0x42), 16u);
    EXPECT_EQ(Vertex_StrideOfFormat(0x142), 24u);
    EXPECT_EQ(Vertex_StrideOfFormat(0x152), 36u);
    EXPECT_EQ(Vertex_StrideOfFormat(0x4002 | 0x4), 12u + 16u + 16u);
}

}  // namespace
