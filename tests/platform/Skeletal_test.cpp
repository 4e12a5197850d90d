// The skeletal runtime over the hand-written hero skeleton: two bones, a
// region, a mesh, a bounding box, two skins, two animations and an event.
// Every expected value below is worked out by hand from the fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/SkelAnimation.h"
#include "platform/SkelAtlas.h"
#include "platform/SkelBounds.h"
#include "platform/SkelJson.h"
#include "platform/Skeleton.h"
#include "support/BuildPaths.h"

using namespace skel;

namespace {

// Serves as the atlas host's file reader. Binary mode keeps the bytes as they are on disk. A file
// that can't be opened returns false and leaves *out untouched.
bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// Global because the hook in SetUp captures nothing and has no other place to leave the path for
// AtlasPageAndRegions to read.
std::string g_TexturePath;

class SkeletalTest : public ::testing::Test {
protected:
    // Runs before each test. The host hooks go in before the atlas is loaded, as loading calls
    // them, and the atlas comes before the skeleton reader, which looks up its regions. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        g_AtlasHost.readFile = ReadFile;
        // Records the path and marks the page, but leaves its width and height alone, so the 64
        // that AtlasPageAndRegions expects comes from the atlas text. The 7 is an arbitrary mark
        // which that test finds again on the page.
        g_AtlasHost.createTexture = [](AtlasPage* page, const std::string& path) {
            g_TexturePath = path;
            page->rendererObject = 7;
        };
        g_AtlasHost.freeTexture = nullptr;
        SetYDown(true);
        std::string error;
        atlas = Atlas::FromFile(FixturesDir() + "/skeleton/hero.atlas", &error);
        ASSERT_TRUE(atlas) << error;
        SkeletonJson json(atlas.get());
        data = json.ReadSkeletonDataFile(FixturesDir() + "/skeleton/hero.json");
        ASSERT_TRUE(data) << json.error();
    }
    // The y direction and the host hooks are globals, and some tests change them midway. Resetting
    // both keeps one test's settings out of the next, including tests that don't use this fixture.
    void TearDown() override {
        SetYDown(false);
        g_AtlasHost = AtlasHost{};
    }
    // Declared before data so that it is destroyed after it: region attachments in data hold
    // pointers to this atlas's regions.
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
};

// Reads a skeleton that should be refused and returns the reader's message. If the read succeeds
// there is no message, so a caller that looks for a fragment of one fails as it should.
std::string SkeletonError(const std::string& text, const Atlas* atlas) {
    SkeletonJson json(atlas);
    auto d = json.ReadSkeletonData(text.data(), text.size());
    return d ? "" : json.error();
}

// Compares as many floats as the list holds and does not know the length of got, so the caller
// must make sure it is long enough. EXPECT rather than ASSERT reports each wrong coordinate of a
// shape in one run.
void ExpectPoints(const float* got, std::initializer_list<float> want) {
    int i = 0;
    for (float w : want) {
        EXPECT_NEAR(got[i], w, 1e-4) << "coordinate " << i;
        ++i;
    }
}

}  // namespace

TEST_F(SkeletalTest, AtlasPageAndRegions) {
    EXPECT_EQ(g_TexturePath, FixturesDir() + "/skeleton/hero.png");
    EXPECT_EQ(atlas->page->name, "hero.png");
    EXPECT_EQ(atlas->page->width, 64);
    EXPECT_EQ(atlas->page->rendererObject, 7);
    const AtlasRegion* body = atlas->FindRegion("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->originalWidth, 20);
    EXPECT_FLOAT_EQ(body->offsetY, 2);
    // Texture coordinates are fractions of the page: the body is 16 pixels wide on a page of 64,
    // so 16 / 64 = 0.25. The arm starts where the body ends, which gives its u below.
    EXPECT_FLOAT_EQ(body->u2, 0.25f);
    EXPECT_FLOAT_EQ(body->v2, 0.5f);
    const AtlasRegion* arm = atlas->FindRegion("arm");
    EXPECT_EQ(arm->originalWidth, 8);  // defaults to its size
    EXPECT_EQ(arm->originalHeight, 16);
    EXPECT_FLOAT_EQ(arm->u, 0.25f);
}

TEST_F(SkeletalTest, TheHostSizesThePage) {
    // The game data's record says the page size, whatever the image holds.
    g_AtlasHost.createTexture = [](AtlasPage* page, const std::string&) { page->width = 128, page->height = 64; };
    std::string error;
    // The length passed with this text is sizeof text - 1, which leaves out the literal's closing
    // zero byte.
    const char text[] = "p.png\n  size: 64, 32\nr\n  xy: 32, 16\n  size: 32, 16\n";
    auto a = Atlas::FromText(text, sizeof text - 1, "", &error);
    ASSERT_TRUE(a) << error;
    // Shows that the coordinates are worked out after createTexture has run: 32 / 128 = 0.25 and
    // (16 + 16) / 64 = 0.5. With the 64 x 32 of the text they would be 0.5 and 1.
    EXPECT_FLOAT_EQ(a->regions[0]->u, 0.25f);
    EXPECT_FLOAT_EQ(a->regions[0]->v2, 0.5f);
    // The same text now fails, because a width of 0 from the host can't be divided by.
    g_AtlasHost.createTexture = [](AtlasPage* page, const std::string&) { page->width = 0; };
    EXPECT_FALSE(Atlas::FromText(text, sizeof text - 1, "", &error));
    EXPECT_NE(error.find("size of 0"), std::string::npos) << error;
}

TEST(SkeletalAtlas, BrokenTextsSayWhy) {
    struct Case {
        const char* text;
        // A fragment of the expected message, not the whole of it, so the wording around it may
        // change. Each text is meant to trip one check: in the "outside the page" case, for
        // instance, x 6 plus width 4 is 10 on a page 8 wide.
        const char* why;
    } cases[] = {
        {"", "no page"},
        {"p.png\n", "no size"},
        {"p.png\n  size: 0, 4\n", "above 0"},
        {"p.png\n  size: 8, 8\nr\n  size: 4, 4\n", "lacks xy or size"},
        {"p.png\n  size: 8, 8\nr\n  xy: 6, 0\n  size: 4, 4\n", "outside the page"},
        {"p.png\n  size: 8, 8\nr\n  xy: 0, 0\n  size: 4, 4\n  rotate: 1, 0\n", "unknown region key \"rotate\""},
        {"p.png\n  size: 8, 8\nr\n  xy: 0\n", "two whole numbers"},
        {"p.png\n  size: 8, 8\nr\n  xy: 0, 0\n  size: 4, 4\nr\n  xy: 0, 0\n  size: 4, 4\n", "given twice"},
        {"p.png\n  size: 99999999999, 8\n", "two whole numbers"},
        {"  size: 8, 8\n", "before the page name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Atlas::FromText(c.text, strlen(c.text), "", &error)) << c.text;
        // rfind with position 0 can match only at the start, so this tests the prefix without
        // searching the rest of the message.
        EXPECT_EQ(error.rfind("Invalid atlas: line ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(Atlas::FromFile("/nonexistent/x.atlas", &error));
}

TEST_F(SkeletalTest, RecordsInDataOrder) {
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1]->parent, data->bones[0].get());
    EXPECT_EQ(data->slots[3]->attachmentName, "hitbox");
    EXPECT_FLOAT_EQ(data->slots[1]->g, 128.0f / 255.0f);
    ASSERT_EQ(data->skins.size(), 2u);
    // Compares pointers: the default skin is one of the entries in skins, not a separate copy.
    EXPECT_EQ(data->defaultSkin, data->skins[0].get());
    ASSERT_EQ(data->animations.size(), 2u);
    EXPECT_EQ(data->animations[0]->name, "walk");
    EXPECT_FLOAT_EQ(data->animations[0]->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->animations[1]->duration, 0.49f);
    EXPECT_EQ(data->events[0]->intValue, 7);
}

TEST_F(SkeletalTest, WorldTransformsAndVertices) {
    Skeleton s(data.get());
    s.x = 100, s.y = 50;
    s.UpdateWorldTransform();
    // Root: y mirrored by the y-down convention.
    const Bone& root = s.bones[0];
    EXPECT_FLOAT_EQ(root.d, -1);
    EXPECT_FLOAT_EQ(root.worldSignY, -1);
    // Arm at (10, 0) turned 90 degrees: its x axis points up the screen.
    const Bone& arm = s.bones[1];
    // The root stands at (100, 50) and the arm 10 along its x axis, hence (110, 50).
    EXPECT_NEAR(arm.worldX, 110, 1e-5);
    EXPECT_NEAR(arm.worldY, 50, 1e-5);
    // The bone's x axis is (a, c) and its y axis is (b, d). Turned 90 degrees they are (0, 1) and
    // (-1, 0); the root's mirrored y makes them (0, -1) and (-1, 0). The rotation below is the
    // angle of (a, c), which is -90.
    EXPECT_NEAR(arm.a, 0, 1e-6);
    EXPECT_NEAR(arm.b, -1, 1e-6);
    EXPECT_NEAR(arm.c, -1, 1e-6);
    EXPECT_NEAR(arm.d, 0, 1e-6);
    EXPECT_NEAR(arm.WorldRotationX(), -90, 1e-4);
    EXPECT_NEAR(arm.WorldScaleX(), 1, 1e-6);

    // Room for the four corners of a region as x, y pairs. The mesh below fills only the first
    // six.
    float v[8];
    // The trimmed body: 16 x 16 of a 20 x 20 image, 2 in from the left and bottom.
    auto* body = static_cast<const RegionAttachment*>(s.slots[0].attachment);
    body->ComputeWorldVertices(*s.slots[0].bone, v);
    // Corners run bottom left, top left, top right, bottom right. The 20 x 20 image is centred on
    // (100, 50), so its left edge is 90 and its bottom edge 60; the trim moves these to 92 and 58,
    // and the 16 x 16 part reaches to 108 and 42.
    ExpectPoints(v, {92, 58, 92, 42, 108, 42, 108, 58});
    ExpectPoints(body->uvs, {0, 0.5f, 0, 0, 0.25f, 0, 0.25f, 0.5f});
    auto* armRegion = static_cast<const RegionAttachment*>(s.slots[1].attachment);
    armRegion->ComputeWorldVertices(*s.slots[1].bone, v);
    // With the arm's axes, a local point (x, y) lands at (110 - y, 50 - x). The region covers
    // local x 0 to 8 and y -8 to 8, so its bottom left corner (0, -8) becomes (118, 50).
    ExpectPoints(v, {118, 50, 102, 50, 102, 42, 118, 42});

    auto* cape = static_cast<const MeshAttachment*>(s.slots[2].attachment);
    ASSERT_EQ(cape->type, ATTACHMENT_MESH);
    // Counts floats, not points: three vertices give 6. It is an ASSERT because the buffer and the
    // comparison below rely on it.
    ASSERT_EQ(cape->worldVerticesLength(), 6);
    cape->ComputeWorldVertices(s.slots[2], v);
    ExpectPoints(v, {110, 50, 110, 42, 106, 50});
    ExpectPoints(cape->uvs.data(), {0.5f, 0, 1, 0, 0.5f, 1});

    SkeletonBounds bounds;
    bounds.Update(s, true);
    ASSERT_EQ(bounds.count, 1);
    ExpectPoints(bounds.polygons[0].data(), {90, 60, 110, 60, 90, 40});
    // The box encloses the polygon's points. As y grows downwards here, maxY is its lowest edge on
    // the screen.
    EXPECT_FLOAT_EQ(bounds.minX, 90);
    EXPECT_FLOAT_EQ(bounds.maxY, 60);
}

TEST_F(SkeletalTest, FlipsMirrorTheRoot) {
    Skeleton s(data.get());
    s.flipX = true;
    s.x = 100;
    s.UpdateWorldTransform();
    // The arm's offset of 10 is mirrored around the skeleton's position: 100 - 10 = 90.
    EXPECT_NEAR(s.bones[1].worldX, 90, 1e-5);
    EXPECT_FLOAT_EQ(s.bones[1].worldSignX, -1);
    // The convention is read when the transforms are updated, so a skeleton that already exists
    // follows the change at its next UpdateWorldTransform.
    SetYDown(false);
    s.flipX = false;
    s.UpdateWorldTransform();
    EXPECT_FLOAT_EQ(s.bones[0].d, 1);
}

TEST_F(SkeletalTest, SkinsAndAttachments) {
    Skeleton s(data.get());
    const Attachment* defaultArm = s.slots[1].attachment;
    EXPECT_FALSE(s.SetSkinByName("blue"));
    EXPECT_TRUE(s.SetSkinByName("red"));
    // Slots name their setup attachment, so going back to the setup pose after the skin change
    // looks the same name up in the red skin.
    s.SetSlotsToSetupPose();
    const Attachment* redArm = s.slots[1].attachment;
    ASSERT_NE(redArm, defaultArm);
    // A region attachment's rendererObject is the atlas region it draws, which tells the two arms
    // apart: the red one uses the body's picture.
    EXPECT_EQ(static_cast<const RegionAttachment*>(redArm)->rendererObject, atlas->FindRegion("body"));
    // Attachments the skin lacks come from the default skin.
    EXPECT_EQ(s.slots[0].attachment->name, "body");
    // Clearing a slot counts as success, while an unknown attachment or an unknown slot is
    // refused.
    EXPECT_TRUE(s.SetAttachment("arm", ""));
    EXPECT_EQ(s.slots[1].attachment, nullptr);
    EXPECT_FALSE(s.SetAttachment("arm", "nothing"));
    EXPECT_FALSE(s.SetAttachment("leg", "arm"));
}

TEST_F(SkeletalTest, TimelinesLinearAndStepped) {
    Skeleton s(data.get());
    const Animation& walk = *data->FindAnimation("walk");
    Animation_Apply(walk, s, 0.5f, true, 1);
    EXPECT_FLOAT_EQ(s.bones[1].rotation, 135);  // setup 90 + half of 90
    EXPECT_FLOAT_EQ(s.bones[0].x, 0);           // stepped: held until the next key
    // Applied without looping, so the time stays at the end of the one-second walk and its last
    // keys take effect.
    Animation_Apply(walk, s, 1.0f, false, 1);
    EXPECT_FLOAT_EQ(s.bones[0].x, 10);
    EXPECT_FLOAT_EQ(s.bones[0].y, 4);
    Animation_Apply(walk, s, 1.25f, true, 1);  // looping: a quarter in again
    EXPECT_FLOAT_EQ(s.bones[1].rotation, 90 + 22.5f);

    const Animation& idle = *data->FindAnimation("idle");
    // Half of idle's 0.49 seconds, so the body's red, which falls from 1 to 0 over the animation,
    // is at 0.5.
    Animation_Apply(idle, s, 0.245f, true, 1);
    EXPECT_EQ(s.slots[1].attachment, nullptr);
    EXPECT_NEAR(s.slots[0].r, 0.5f, 1e-6);
    // The draw order holds pointers into slots, here reversed by idle. Going back to the slots'
    // setup pose restores the order along with the attachments.
    EXPECT_EQ(s.drawOrder[0], &s.slots[3]);
    EXPECT_EQ(s.drawOrder[3], &s.slots[0]);
    s.SetSlotsToSetupPose();
    EXPECT_EQ(s.drawOrder[0], &s.slots[0]);
}

TEST_F(SkeletalTest, RotationTakesTheShortWayAndMixes) {
    const char text[] = R"({"bones": [{"name": "r"}], "animations": [{"name": "a", "bones": {"r": {"rotate": [
        {"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}}]})";
    // No atlas is needed, since this skeleton has no attachments to look up.
    SkeletonJson json(nullptr);
    auto d = json.ReadSkeletonData(text, sizeof text - 1);
    ASSERT_TRUE(d) << json.error();
    Skeleton s(d.get());
    Animation_Apply(*d->animations[0], s, 0.5f, false, 1);
    // From 170 to -170 the short way is 20 degrees forward, so halfway is 180; the long way would
    // pass through 0. The remainder takes off whole turns, as the bone may hold an equal angle
    // outside one turn.
    EXPECT_NEAR(std::remainder(s.bones[0].rotation, 360.0f), 180, 1e-3);
    // Puts the bone back at its setup angle, so that a mix of 0.5 towards the first key gives half
    // of 170, which is 85.
    s.bones[0].rotation = 0;
    Animation_Apply(*d->animations[0], s, 0, false, 0.5f);
    EXPECT_NEAR(s.bones[0].rotation, 85, 1e-4);
}

TEST_F(SkeletalTest, StateFiresEventsOnceAndCrossfades) {
    // The listener captures nothing and reaches this log through userData, so heard must outlive
    // its use by state.
    struct Heard {
        std::vector<std::string> log;
    } heard;
    AnimationStateData mixes(data.get());
    EXPECT_FALSE(mixes.SetMixByName("walk", "run", 1));
    // The mix is set for this pair in this direction: going from walk to idle takes one second. A
    // name the skeleton lacks is refused.
    EXPECT_TRUE(mixes.SetMixByName("walk", "idle", 1));
    AnimationState state(&mixes);
    state.userData = &heard;
    state.listener = [](AnimationState* st, int track, EventType type, const Event* e, int) {
        auto* h = static_cast<Heard*>(st->userData);
        // Writes "track:type", with ":name" added for a keyed event. In the checks below type 0 is
        // a start, 1 an end, 2 a completed pass and 3 a keyed event.
        h->log.push_back(std::to_string(track) + ":" + std::to_string(type) + (e ? ":" + e->data->name : ""));
    };
    Skeleton s(data.get());
    state.SetAnimation(0, data->FindAnimation("walk"), true);
    EXPECT_EQ(heard.log, std::vector<std::string>{"0:0"});
    heard.log.clear();
    // Forward over the key at 0.5 once; backwards never fires it.
    for (float step : {0.25f, 0.25f, 0.25f, -0.5f, 0.1f}) {
        // The track times are 0.25, 0.5, 0.75, 0.25 and 0.35. The second step lands on the key at
        // 0.5 and fires it; the third starts from there and must not fire it again.
        state.Update(step);
        state.Apply(s);
    }
    EXPECT_EQ(heard.log, std::vector<std::string>{"0:3:step"});
    heard.log.clear();
    // Around the loop: 0.35 -> 1.35 passes the key and then the end.
    state.Update(1);
    state.Apply(s);
    // The completed pass is reported ahead of the key, although the key at 0.5 comes before the
    // end at 1.
    EXPECT_EQ(heard.log, (std::vector<std::string>{"0:2", "0:3:step"}));
    heard.log.clear();

    // Walk is 0.35 s into its second pass; idle fades in over one second.
    state.SetAnimation(0, data->FindAnimation("idle"), true);
    // Setting an animation on a track in use ends the old one before the new one starts.
    EXPECT_EQ(heard.log, (std::vector<std::string>{"0:1", "0:0"}));
    // The expected values below are mixed from the setup pose, so what earlier steps left in the
    // skeleton is cleared first.
    s.SetToSetupPose();
    state.Update(0.25f);
    state.Apply(s);
    // Walk (now 0.6 s in) still turns the arm, which idle does not key.
    EXPECT_NEAR(s.bones[1].rotation, 90 + 0.6f * 90, 1e-4);
    // Idle's body colour is a quarter of the way in.
    float idleRed = 1 - 0.25f / 0.49f;
    // Idle alone would have red at 1 - 0.25 / 0.49, about 0.49. A quarter of the way there from
    // the setup value 1 is about 0.87.
    EXPECT_NEAR(s.slots[0].r, 1 + (idleRed - 1) * 0.25f, 1e-5);
    state.Update(1);
    // The fade has now run for 1.25 seconds, longer than its one second, so Update has let go of
    // walk.
    EXPECT_FALSE(state.GetCurrent(0)->mixingFrom);

    heard.log.clear();
    state.ClearTrack(0);
    // Track 3 was never used. Clearing it does nothing and raises no event, so the log holds just
    // the end from track 0.
    state.ClearTrack(3);
    EXPECT_EQ(heard.log, std::vector<std::string>{"0:1"});
    EXPECT_EQ(state.GetCurrent(0), nullptr);
}

TEST(SkeletalBounds, PointsAndSegments) {
    std::vector<float> square = {0, 0, 10, 0, 10, 10, 0, 10};
    EXPECT_TRUE(SkeletonBounds::PolygonContainsPoint(square, 5, 5));
    EXPECT_FALSE(SkeletonBounds::PolygonContainsPoint(square, 15, 5));
    // A bow tie: even-odd finds the crossing's two halves.
    std::vector<float> bow = {0, 0, 10, 10, 10, 0, 0, 10};
    // The edges cross at (5, 5) and leave a triangle on the left and one on the right. (2, 5) is
    // in the left one; (5, 2) is in the notch between them, though still within the shape's
    // bounding box.
    EXPECT_TRUE(SkeletonBounds::PolygonContainsPoint(bow, 2, 5));
    EXPECT_FALSE(SkeletonBounds::PolygonContainsPoint(bow, 5, 2));
    struct Segment {
        float x1, y1, x2, y2;
        bool hits;
    } segments[] = {
        {-5, 5, 5, 5, true},     // crosses the left edge
        {2, 2, 8, 8, false},     // wholly inside
        {-5, 0, 20, 0, true},    // along the bottom edge
        {10, 10, 20, 20, true},  // touches a corner
        {11, -1, 11, 20, false},
    };
    // The test is against the polygon's edges, not its area: a segment inside that reaches no edge
    // misses, while touching a corner or running along an edge hits. The last segment passes just
    // right of the edge at x = 10.
    for (const Segment& g : segments)
        EXPECT_EQ(SkeletonBounds::PolygonIntersectsSegment(square, g.x1, g.y1, g.x2, g.y2), g.hits)
            << g.x1 << "," << g.y1 << " " << g.x2 << "," << g.y2;
}

TEST_F(SkeletalTest, BrokenSkeletonsSayWhy) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"{", "not one JSON value"},
        {"[]", "the skeleton is not an object"},
        {R"({"bones": [{"name": "r"}], "ik": []})", "unknown key \"ik\" in the skeleton"},
        {R"({"bones": []})", "has no bones"},
        {R"({"bones": [{"name": "r"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "r"}]})",
         "not a bone before it"},
        {R"({"bones": [{"name": "r"}, {"name": "a"}]})", "only the first bone is the root"},
        {R"({"bones": [{"name": "r", "shear": 1}]})", "unknown key \"shear\" in a bone"},
        {R"({"bones": [{"name": "r"}, {"name": "r", "parent": "r"}]})", "defined twice"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "x"}]})", "names bone \"x\""},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r", "color": "fff"}]})", "eight hex digits"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
             "skins": [{"name": "default", "attachments": {"s": {"a": {"path": "nowhere"}}}}]})",
         "which the atlas lacks"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
             "skins": [{"name": "default", "attachments": {"s": {"a": {"type": "clipping"}}}}]})",
         "unknown type \"clipping\""},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
             "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "cape",
             "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 3]}}}}]})",
         "outside its 3 vertices"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
             "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "cape",
             "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0], "triangles": [0, 1, 2]}}}}]})",
         "2 uvs for 3 vertices"},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
             "skins": [{"name": "default", "attachments": {"s": {"b": {"type": "boundingbox",
             "vertices": [0, 0, 1]}}}}]})",
         "three x, y pairs"},
        {R"({"bones": [{"name": "r"}], "animations": [{"name": "a", "bones": {"r": {"rotate": [
             {"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}]})",
         "goes back in time"},
        {R"({"bones": [{"name": "r"}], "animations": [{"name": "a", "bones": {"r": {"rotate": [
             {"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}]}}}]})",
         "is not a text"},
        {R"({"bones": [{"name": "r"}], "animations": [{"name": "a", "bones": {"r": {"shear": []}}}]})",
         "unknown key \"shear\""},
        {R"({"bones": [{"name": "r"}], "animations": [{"name": "a", "events": [{"time": 0, "name": "x"}]}]})",
         "names event \"x\""},
        {R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}, {"name": "t", "bone": "r"}],
             "animations": [{"name": "a", "drawOrder": [{"time": 0, "order": ["s", "s"]}]}]})",
         "every slot once"},
        {R"({"bones": [{"name": "r", "x": 1e300}]})", "out of range"},
    };
    for (const Case& c : cases) {
        // The fixture's atlas is passed so that the path "cape" is found and the mesh cases get as
        // far as their vertex, uv and triangle checks.
        std::string error = SkeletonError(c.text, atlas.get());
        EXPECT_EQ(error.rfind("Invalid skeleton JSON: ", 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
    SkeletonJson json(atlas.get());
    EXPECT_FALSE(json.ReadSkeletonDataFile("/nonexistent/hero.json"));
    // A file that can't be read has its own message, without the prefix used for broken JSON.
    EXPECT_EQ(json.error(), "Unable to read skeleton file: /nonexistent/hero.json");
}

TEST_F(SkeletalTest, MeshIndexLimit) {
    std::string triangles;
    // 65536 / 3 + 1 is 21846 triangles, or 65538 indices. One triangle fewer would give exactly
    // 65535, which is within the limit. The indices themselves are valid, so the count is what
    // gets refused.
    for (int i = 0; i < 65536 / 3 + 1; ++i) triangles += std::string(i ? "," : "") + "0,1,2";
    std::string text = R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
        "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "cape",
        "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [)" + triangles + "]}}}}]}";
    EXPECT_NE(SkeletonError(text, atlas.get()).find("at most 65535"), std::string::npos);
}
