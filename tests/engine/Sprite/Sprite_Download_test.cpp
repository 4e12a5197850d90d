// Sprites added and replaced from http URLs: the index comes back at once,
// the image arrives in a later step with the Image Loaded event (60).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics/ImageFixtures.h"
#include "support/AsyncEvents.h"
#include "support/ConsoleCapture.h"
#include "support/TestHttpServer.h"

namespace {

// Serves generated images from a local HTTP server, adds or replaces sprites by URL, and runs the
// per-step pass until the Image Loaded event arrives. Route decides what each path answers, the
// fixture's helpers start a transfer and wait for its event, and the tests then compare the
// event's map with the sprite. A sprite index is valid at once, while its frames appear only when
// the transfer has been handled.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Besides good images it offers two bodies that arrive with status 200 but cannot be decoded; any
// other path gets a 404.
TestHttpServer::Response Route(const TestHttpServer::Request& r) {
    if (r.path == "/ring.png") {
        std::vector<uint32_t> px(6 * 3, 0xFF336699u);
        return {200, Bytes(MakeRgbaPng(6, 3, px.data())), {}};
    }
    if (r.path == "/grey.jpg") return {200, Bytes(MakeGreyJpeg(8, 4, 128)), {}};
    if (r.path == "/anim.gif") return {200, Bytes(MakeGif(5, 7, 2, -1, true)), {}};
    if (r.path == "/garbage") return {200, "this is no image at all", {}};
    if (r.path == "/huge.png") {
        // Wider than any decoder accepts.
        std::vector<uint32_t> px(16385, 0xFFFFFFFFu);
        return {200, Bytes(MakeRgbaPng(16385, 1, px.data())), {}};
    }
    return {404, "not found", {}};
}

class SpriteDownloadTest : public ::testing::Test {
protected:
    // The sprite table is global, so it is set up afresh on both sides of each test.
    void SetUp() override { Sprite_Init(); }
    void TearDown() override { Sprite_Init(); }

    // The Image Loaded events so far (progress events of the transfers aside).
    std::vector<const AsyncEvent*> Loaded() const {
        // The pointers lead into log.events, so the tests read them before waiting for more events
        // or fetch the list again.
        std::vector<const AsyncEvent*> out;
        for (const AsyncEvent& e : log.events)
            if (e.kind == 60) out.push_back(&e);
        return out;
    }
    // Runs the per-step pass until `count` Image Loaded events arrived.
    bool WaitForLoaded(size_t count) {
        // Waiting for one more event of any kind may bring only a progress event, so the Image
        // Loaded count is checked again each time. The cap on tries turns a missing event into a
        // false result.
        for (int tries = 0; tries < 4000 && Loaded().size() < count; ++tries) log.WaitFor(log.events.size() + 1);
        return Loaded().size() >= count;
    }
    // Adds from the URL and waits for its event.
    const AsyncEvent& AddAndWait(const std::string& path, int frames, int* index) {
        // Events from earlier calls are counted first, so only a new one can end the wait.
        size_t before = Loaded().size();
        *index = Sprite_Add(server.Url(path).c_str(), frames, false, false, false, true, 0, 0);
        EXPECT_GE(*index, 0);
        EXPECT_EQ(Sprite_Get(*index)->frame_count, 0);  // empty until the image arrives
        EXPECT_TRUE(WaitForLoaded(before + 1));
        return *Loaded().back();
    }

    TestHttpServer server{Route};
    AsyncEventLog log;
};

TEST_F(SpriteDownloadTest, PngJpegAndGifArriveWithTheirMaps) {
    struct Case {
        const char* path;
        int frames, width, height;
    } cases[] = {{"/ring.png", 2, 3, 3}, {"/grey.jpg", 1, 8, 4}, {"/anim.gif", 1, 5, 7}};
    // The frame count cuts the image into equal columns: ring.png is 6 by 3, so two frames give a
    // sprite 3 wide and 3 high.
    for (const Case& c : cases) {
        int index = -1;
        const AsyncEvent& e = AddAndWait(c.path, c.frames, &index);
        EXPECT_EQ(e.kind, 60) << c.path;
        EXPECT_EQ(e.Text("filename"), server.Url(c.path)) << c.path;
        EXPECT_EQ(e.Real("id"), index) << c.path;
        EXPECT_EQ(e.Real("http_status"), 200) << c.path;
        EXPECT_EQ(e.Real("status"), 0) << c.path;
        CSprite* s = Sprite_Get(index);
        EXPECT_EQ(s->frame_count, c.frames) << c.path;
        EXPECT_EQ(s->width, c.width) << c.path;
        EXPECT_EQ(s->height, c.height) << c.path;
        EXPECT_EQ(s->index, index);
        EXPECT_STREQ(s->name, Sprite_GetName(index));
        // The name given to the added sprite must lead back to the same index.
        EXPECT_EQ(Sprite_Find(s->name), index);
    }
}

TEST_F(SpriteDownloadTest, FailuresStillRaiseTheEventAndLeaveTheSpriteEmpty) {
    ConsoleCapture console;
    int index = -1;
    const AsyncEvent& missing = AddAndWait("/none.png", 1, &index);
    EXPECT_EQ(missing.Real("http_status"), 404);
    EXPECT_EQ(Sprite_Get(index)->frame_count, 0);
    EXPECT_FALSE(console.Contains("Failed to decode"));  // nothing is decoded from a 404

    // The transfer itself succeeds here, so the event reports 200 and status 0; only the console
    // and the empty sprite show that decoding failed. The URL in the message keeps the two cases
    // apart.
    for (const char* path : {"/garbage", "/huge.png"}) {
        const AsyncEvent& e = AddAndWait(path, 1, &index);
        EXPECT_EQ(e.Real("http_status"), 200) << path;
        EXPECT_EQ(e.Real("status"), 0) << path;
        EXPECT_EQ(Sprite_Get(index)->frame_count, 0) << path;
        EXPECT_TRUE(console.Contains("Failed to decode data in Sprite_Add " + server.Url(path) + "\n")) << path;
    }

    // No server at all: no data, status -1.
    size_t before = Loaded().size();
    // AddAndWait builds its URLs from the test server, so this address, where no server is
    // expected to answer, is added directly.
    index = Sprite_Add("http://127.0.0.1:1/nothing.png", 1, false, false, false, true, 0, 0);
    ASSERT_TRUE(WaitForLoaded(before + 1));
    EXPECT_EQ(Loaded().back()->Real("status"), -1);
    EXPECT_EQ(Sprite_Get(index)->frame_count, 0);
}

TEST_F(SpriteDownloadTest, ReplaceFromAUrlAnswersFalseAndLoadsLater) {
    int index = Sprite_AddEmpty();
    // False here means that nothing has been replaced yet, not that the request failed; the image
    // still arrives below.
    EXPECT_FALSE(Sprite_Replace(index, server.Url("/grey.jpg").c_str(), 1, false, true, false, true, 0, 0));
    ASSERT_TRUE(WaitForLoaded(1));
    EXPECT_EQ(Loaded()[0]->Real("id"), index);
    EXPECT_EQ(Sprite_Get(index)->width, 8);
    // A slot deleted before the image arrives stays empty.
    int gone = Sprite_Add(server.Url("/ring.png").c_str(), 1, false, false, false, true, 0, 0);
    // No step runs between the add and this delete, so the image is delivered to a slot that is
    // already gone.
    EXPECT_TRUE(Sprite_Delete(gone));
    ASSERT_TRUE(WaitForLoaded(2));
    // The event is still raised and carries the deleted index, so a script waiting for it gets its
    // answer.
    EXPECT_EQ(Loaded()[1]->Real("id"), gone);
    EXPECT_FALSE(Sprite_Exists(gone));
}

}  // namespace
