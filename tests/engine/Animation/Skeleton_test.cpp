// Skeletal sprites end to end over the hand-written hero skeleton: loading
// from files and from a record, instance state driven by the image index,
// keyed events, copies, drawing, bounds and the collision tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "Animation/SkeletonAnimation_Class.h"
#include "Base/FileSystem.h"
#include "Animation/SkeletonInstance.h"
#include "Code/Console.h"
#include "Function/Function_Data_Structures.h"
#include "Graphics/Graphics_Texture.h"
#include "Object/Instance_Services.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Variable/BuiltinVar_Instance.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/RoomFixture.h"
#include "engine/Sprite/SpriteFixture.h"
#include "kdat/Kdat.h"
#include "platform/SkelAtlas.h"
#include "platform/SkelBounds.h"
#include "platform/SkelScramble.h"
#include "platform/Skeleton.h"
#include "support/BuildPaths.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

// Raw bytes of a whole file. One that cannot be opened gives an empty string rather than an error,
// so a wrong fixture path first shows when the copy fails to load.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the next call reads them. What the file held before is replaced, and binary mode keeps its line
// ends.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each code ties an entry of the object's event table to the handler stored under it in SetUp, so
// both sides have to use the same one.
constexpr int kUpdateCode = 1, kEventCode = 2;

// Runs each test on a room with a single hero instance whose sprite is the skeleton loaded from
// the sandbox. Tests reach it three ways: Call runs a built-in as that instance, State gives
// direct access to its skeletal state, and Frame draws the room, which poses the skeleton and
// fires the two handlers. The handlers only record what happened, and the tests read the counters
// afterwards.
class SkeletonSprites : public RoomDrawTest {
protected:
    void SetUp() override {
        RoomDrawTest::SetUp();
        GraphicsBuiltins_EnsureRegistered();
        // Needed for each test, because TearDown clears the kit and the skeleton entries of the
        // instance services again.
        Skeleton_Install();
        // An output stream does not create directories and Put does not check for failure, so
        // without this the copies would silently not be written.
        File_CreateDirectoryTree(sandbox.program + "art/");
        // The atlas and the JSON share a stem and lie side by side, since Sprite_Add below is
        // given only the JSON path.
        for (const char* name : {"hero.atlas", "hero.json"})
            Put(sandbox.program + "art/" + name, Slurp(FixturesDir() + "/skeleton/" + name));
        handlers[kUpdateCode] = [this](CInstance*) { ++updates; };
        // The value is read out while the event runs, because its map is gone once the draw
        // returns. If the map is missing, the assertion leaves only this handler, before events is
        // counted, so the test sees a count that is too low.
        handlers[kEventCode] = [this](CInstance*) {
            eventMap = EventDataMapId;
            CDS_Map* map = g_DsMaps.Get(EventDataMapId);
            ASSERT_NE(map, nullptr);
            ScriptValue key;
            ScriptValue_InitString(&key, "integer");
            eventInteger = map->Find(&key)->value.real;
            ScriptValue_Free(&key);
            ++events;
        };
        // The instance stands at (100, 50), which is why poses built by hand to match a drawn
        // frame use those two numbers.
        Run({Object("hero", {{EVENT_OTHER, 58, kUpdateCode}, {EVENT_OTHER, 59, kEventCode}})}, {{100, 50, 0, 100001}});
        self = RunningRoom->instances.head;
        sprite = Sprite_Add("art/hero.json", 1, false, false, false, false, 0, 0);
        // A fatal failure in SetUp keeps the test body from running, so tests may use the sprite
        // and State() without checking them again.
        ASSERT_GE(sprite, 0);
        self->SetSpriteIndex(sprite);
        ASSERT_NE(State(), nullptr);
    }
    void TearDown() override {
        RoomDrawTest::TearDown();
        // The kit and the services are globals that outlive the fixture. They go back to their
        // default-constructed values, so the next test does not start with this one's skeleton
        // functions.
        g_SkeletonKit = SkeletonKit{};
        // Only the skeleton entries are taken from this default object; the other services stay as
        // they are.
        InstanceServices none;
        g_InstanceServices.skeletonBox = none.skeletonBox;
        g_InstanceServices.skeletonContainsPoint = none.skeletonContainsPoint;
        g_InstanceServices.skeletonIntersectsRect = none.skeletonIntersectsRect;
        g_InstanceServices.skeletonIntersectsEllipse = none.skeletonIntersectsEllipse;
        g_InstanceServices.skeletonIntersectsLine = none.skeletonIntersectsLine;
        g_InstanceServices.skeletonCollideSkeleton = none.skeletonCollideSkeleton;
        g_InstanceServices.skeletonCollideSprite = none.skeletonCollideSprite;
    }
    // Null when the instance has no skeletal state or one of another type. It is looked up on
    // every call, so it follows a change of sprite.
    SkeletonInstance* State() { return dynamic_cast<SkeletonInstance*>(self->GetSkeletonState()); }
    // Seconds, not frames: frame 15 of a 30-frame walk reads 0.5. An animation must be playing on
    // track 0.
    float TrackTime() { return State()->state->GetCurrent(0)->time; }
    Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(self, name, args); }

    TempSandbox sandbox;
    CInstance* self = nullptr;
    int sprite = -1;
    // eventMap starts at -2 because -1 is what EventDataMapId holds outside an event, so a handler
    // that never ran can be told from one that saw no map.
    int updates = 0, events = 0, eventMap = -2;
    double eventInteger = 0;
};

}  // namespace

TEST_F(SkeletonSprites, AFileSpriteIsSkeletalWithItsAnimationsFrames) {
    const CSprite* s = Sprite_Get(sprite);
    EXPECT_EQ(s->kind, SPRITE_SKELETAL);
    // The sprite reports the largest 32-bit int, whatever its animations are. The count that
    // belongs to the playing animation comes from the instance: 30 for walk, which plays from the
    // start, and 15 after the switch to idle.
    EXPECT_EQ(s->frame_count, 2147483647);
    // 1 s and 0.49 s at 30 frames a second.
    EXPECT_EQ(State()->GetAnimationFrames("walk"), 30);
    // 0.49 * 30 is 14.7, so the count is not cut down to 14.
    EXPECT_EQ(State()->GetAnimationFrames("idle"), 15);
    EXPECT_EQ(self->GetImageNumber(), 30);
    Call("skeleton_animation_set", {"idle"});
    EXPECT_EQ(self->GetImageNumber(), 15);
}

TEST_F(SkeletonSprites, FilePathsAndTheirConsoleLines) {
    // This stem has a dot of its own. The atlas keeps it, and only the last extension differs
    // between the two names.
    Put(sandbox.program + "art/hero.skel.atlas", Slurp(FixturesDir() + "/skeleton/hero.atlas"));
    Put(sandbox.program + "art/hero.skel.json", Slurp(FixturesDir() + "/skeleton/hero.json"));
    // Capturing starts before the load, as the lines looked for below are printed while the files
    // are read.
    ConsoleCapture debug;
    std::unique_ptr<SkeletonAnimationClass> c(SkeletonAnimationClass::LoadFromFile("art/hero.skel.json"));
    EXPECT_TRUE(c->IsValid());
    EXPECT_NE(debug.text.find("First region name: body, x: 0, y: 0\n"), std::string::npos) << debug.text;
    EXPECT_NE(debug.text.find("First page name: hero.png, size: 64, 32\n"), std::string::npos);
    EXPECT_NE(debug.text.find("Default skin name: default\n"), std::string::npos);
    // The files are read through the save area: nothing outside it.
    std::unique_ptr<SkeletonAnimationClass> outside(
        SkeletonAnimationClass::LoadFromFile((FixturesDir() + "/skeleton/hero.json").c_str()));
    // A failed load still hands back an object, so callers have to ask IsValid and not test for
    // null.
    EXPECT_FALSE(outside->IsValid());
    // The atlas is a good one, which leaves the JSON as the only reason to fail.
    Put(sandbox.program + "art/bad.atlas", Slurp(FixturesDir() + "/skeleton/hero.atlas"));
    // Well-formed JSON with a bone, but with a key the reader does not know. Such a key is an
    // error, not something to skip.
    Put(sandbox.program + "art/bad.json", R"({"bones": [{"name": "r"}], "ik": []})");
    std::unique_ptr<SkeletonAnimationClass> bad(SkeletonAnimationClass::LoadFromFile("art/bad.json"));
    EXPECT_FALSE(bad->IsValid());
    EXPECT_NE(debug.text.find("Error: Invalid skeleton JSON: unknown key \"ik\""), std::string::npos);
    // A bad skeleton file is then read as an image, which it is not either.
    EXPECT_LT(Sprite_Add("art/bad.json", 1, false, false, false, false, 0, 0), 0);
}

TEST_F(SkeletonSprites, ListsInDataOrder) {
    int list = g_DsLists.Add(new CDS_List());
    Call("skeleton_slot_data", {sprite, list});
    // This call adds to the same list after the slot entries, so the slots come first and the last
    // of the six values, at index 5, is an animation name.
    Call("skeleton_animation_list", {sprite, list});
    CDS_List* l = g_DsLists.Get(list);
    ASSERT_EQ(l->GetCount(), 6);
    // A slot's entry is the id of a map, stored as a real, hence the cast before the lookup.
    CDS_Map* arm = g_DsMaps.Get(static_cast<int>(l->GetValue(1)->real));
    ASSERT_NE(arm, nullptr);
    ScriptValue key;
    ScriptValue_InitString(&key, "bone");
    EXPECT_STREQ(ScriptValue_GetText(&arm->Find(&key)->value), "arm");
    ScriptValue_Free(&key);
    EXPECT_STREQ(ScriptValue_GetText(l->GetValue(5)), "idle");
    g_DsLists.Free(list);
}

TEST_F(SkeletonSprites, TheImageIndexStepsTheAnimation) {
    // With 30 frames: (last frame, frame, frames moved).
    struct Step {
        // Only the step from the last frame to the first, 29 to 0, counts as going round and moves
        // one frame on. Other steps down run backwards by their full difference, as 28 to 0 does
        // with -28.
        int from, to, moved;
    } steps[] = {{30, 31, 1}, {29, 0, 1}, {29, 25, -4}, {28, 0, -28}};
    for (const Step& s : steps) {
        SkeletonInstance* st = State();
        // Starting at frame 10 gives every case the same track time of 1/3 s. The last case takes
        // it to (10 - 28) / 30 = -0.6 s, so the time is not held at zero.
        st->SetFrame(0, 10);
        // Written after SetFrame, so the next pose measures its step from this frame whatever
        // SetFrame left here.
        st->lastFrame = s.from;
        float before = TrackTime();
        st->Pose(s.to, 0, 0, 1, 1, 0, nullptr);
        // The difference is in seconds; times 30 it is in frames. The tolerance covers float
        // rounding.
        EXPECT_NEAR((TrackTime() - before) * 30, s.moved, 1e-3) << s.from << " -> " << s.to;
    }
}

TEST_F(SkeletonSprites, ARepeatedPoseAppliesOnce) {
    SkeletonInstance* st = State();
    st->Pose(15, 10, 20, 1, 1, 0, nullptr);
    skel::Bone* arm = st->skeleton->FindBone("arm");
    EXPECT_FLOAT_EQ(arm->rotation, 135);
    // A mark that applying the animation would overwrite: 0 afterwards means the pose was skipped,
    // 135 means it was applied.
    arm->rotation = 0;
    st->Pose(15, 10, 20, 1, 1, 0, nullptr);
    EXPECT_FLOAT_EQ(arm->rotation, 0);  // nothing changed: not applied again
    // Setting the frame also ends the skipping, so the next pose applies although its arguments
    // are the same as before.
    Call("skeleton_animation_set_frame", {0, 45});  // 45 of 30 frames is 15
    EXPECT_FLOAT_EQ(TrackTime(), 0.5f);
    st->Pose(15, 10, 20, 1, 1, 0, nullptr);
    EXPECT_FLOAT_EQ(arm->rotation, 135);
    EXPECT_FLOAT_EQ(Call("skeleton_animation_get_frame", {0}).Real(), 15);
}

TEST_F(SkeletonSprites, BoneMapsAndTheRootHasNoParent) {
    int map = DsMap_CreateEmpty();
    EXPECT_EQ(Call("skeleton_bone_data_get", {"root", map}).Real(), 1);
    ScriptValue key;
    ScriptValue_InitString(&key, "parent");
    // The root's map has no such key at all, rather than an empty name under it.
    EXPECT_EQ(g_DsMaps.Get(map)->Find(&key), nullptr);
    // The same map is filled a second time, and now it gains the parent key.
    EXPECT_EQ(Call("skeleton_bone_data_get", {"arm", map}).Real(), 1);
    EXPECT_STREQ(ScriptValue_GetText(&g_DsMaps.Get(map)->Find(&key)->value), "root");
    ScriptValue_Free(&key);
    // An unknown bone answers 0, and so does an unknown map id on the next line; neither is a
    // script error.
    EXPECT_EQ(Call("skeleton_bone_data_get", {"leg", map}).Real(), 0);
    EXPECT_EQ(Call("skeleton_bone_state_get", {"arm", 12345}).Real(), 0);
    DsMap_DestroyById(map);
    // A new map holding just the angle. The old one still has the keys the calls above wrote, and
    // those would be set on the bone as well.
    map = DsMap_CreateEmpty();
    DsMap_AddReal(map, "angle", 30);
    EXPECT_EQ(Call("skeleton_bone_state_set", {"arm", map}).Real(), 1);
    EXPECT_FLOAT_EQ(State()->skeleton->FindBone("arm")->rotation, 30);
    EXPECT_FLOAT_EQ(State()->skeleton->FindBone("arm")->y, 0);  // keys the map lacks stay
    DsMap_DestroyById(map);
}

TEST_F(SkeletonSprites, DrawingPosesOnceAndRunsTheUpdateEachTime) {
    // Frame 15 of 30 is 0.5 s, exactly where the hero's event is keyed, so the first draw reaches
    // it.
    self->image_index = 15;
    Frame();
    // The second draw has the same image index: the update handler runs again, but the time does
    // not move and the event does not repeat.
    Frame();
    EXPECT_EQ(updates, 2);
    EXPECT_FLOAT_EQ(TrackTime(), 0.5f);  // applied once: 15 frames of 30
    // The event keyed at 0.5 s ran once, in the draw that crossed it, with its map gone after.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(eventInteger, 7);
    EXPECT_EQ(g_DsMaps.Get(eventMap), nullptr);
    EXPECT_EQ(EventDataMapId, -1);
    // One frame past the key. The event was already passed and must not fire a second time.
    self->image_index = 16;
    Frame();
    EXPECT_EQ(events, 1);
}

TEST_F(SkeletonSprites, DrawSkeletonKeepsTimeAndDrawInstanceRestarts) {
    self->image_index = 10;
    Frame();
    // The frame equals the one the instance was last posed at, so the step is zero and the track
    // time stays at 10 frames.
    Call("draw_skeleton", {sprite, "walk", "default", 10, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_NEAR(TrackTime(), 10.0f / 30, 1e-6);
    // The copy restarts walk, so frame 10 on it moves ten frames from 0;
    // the instance's own state is left alone.
    CSkeletonInstance* before = self->GetSkeletonState();
    Call("draw_skeleton_instance", {static_cast<double>(self->id), "walk", "", 12, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_EQ(self->GetSkeletonState(), before);
    EXPECT_NEAR(TrackTime(), 10.0f / 30, 1e-6);
}

// Drawn through the instance's own state, the skeleton's bounds go where
// the draw put it: a collision test at that pose finds the polygon there.
TEST_F(SkeletonSprites, DrawSkeletonOnTheInstancesStateMovesItsBounds) {
    Frame();  // the triangle (90, 60), (110, 60), (90, 40)
    // Drawn at x 200 instead of 100, the triangle moves to (190, 60), (210, 60), (190, 40). The
    // point (192, 58) is now inside, and (92, 58), inside before, is not.
    Call("draw_skeleton", {sprite, "walk", "default", 0, 200, 50, 1, 1, 0, 0xFFFFFF, 1});
    // The same numbers as in the draw, so the test looks at the pose that was just drawn.
    const SkeletonPose drawn{0, 200, 50, 1, 1, 0};
    EXPECT_TRUE(State()->ContainsPoint(drawn, 192, 58));
    EXPECT_FALSE(State()->ContainsPoint(drawn, 92, 58));
}

TEST_F(SkeletonSprites, DrawSkeletonTimePosesTheFrameOfTheTime) {
    // A state that belongs to no instance, so asking it for the frame count leaves the hero's own
    // state alone.
    SkeletonInstance temp;
    temp.Init(dynamic_cast<const SkeletonAnimationClass*>(Sprite_Get(sprite)->skeleton));
    temp.SetAnimation("walk");
    int n = temp.GetFrameCount(0);
    // Half of the one-second walk: 0.5 / 1.0 * 30 + 0.5 = 15.5, cut to 15. Adding one half before
    // the cast rounds to the nearest frame.
    EXPECT_EQ(static_cast<int>(0.5f / 1.0f * n + 0.5f), 15);
    // Through the built-in: draws without touching the instance.
    Call("draw_skeleton_time", {sprite, "walk", "", 0.5, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_FLOAT_EQ(TrackTime(), 0);
}

TEST_F(SkeletonSprites, ACopyKeepsAnimationSkinAttachmentsAndMixes) {
    // The skin, mix, attachment, frame and scale are all set before the copy is made, so that each
    // can be looked for in it.
    Call("skeleton_skin_set", {"red"});
    Call("skeleton_animation_mix", {"idle", "walk", 0.25});
    Call("skeleton_attachment_set", {"arm", "arm"});
    State()->Pose(5, 10, 20, 2, 1, 0, nullptr);
    // The caller owns the copy, hence the unique_ptr.
    std::unique_ptr<CSkeletonInstance> copy(State()->Copy());
    auto* c = dynamic_cast<SkeletonInstance*>(copy.get());
    EXPECT_STREQ(c->GetAnimationName(0), "walk");
    EXPECT_STREQ(c->GetSkinName(), "red");
    EXPECT_STREQ(c->GetAttachmentName("arm"), "arm");
    // Compared by address: both slots point at the same attachment object, not at two that look
    // alike.
    EXPECT_EQ(c->skeleton->slots[1].attachment, State()->skeleton->slots[1].attachment);
    // The mix is looked up with the animations the copy's own data holds, as the mix belongs to a
    // pair of animations in one direction, here from idle to walk.
    EXPECT_FLOAT_EQ(c->stateData->GetMix(c->skeleton->data->FindAnimation("idle"),
                                         c->skeleton->data->FindAnimation("walk")),
                    0.25f);
    // The last frame has to travel with the time. A copy that kept the time but restarted at 0
    // would move six frames, not one, when posed at frame 6.
    EXPECT_EQ(c->lastFrame, 5);
    EXPECT_FLOAT_EQ(c->skeleton->root->scaleX, 2);
    EXPECT_NEAR(c->state->GetCurrent(0)->time, TrackTime(), 1e-6);
}

TEST_F(SkeletonSprites, BoundsQueries) {
    // Never posed: no box, and the instance keeps its own.
    IntRect box{1, 2, 3, 4};
    EXPECT_FALSE(State()->GetBoundingBox(SkeletonPose{0, 100, 50, 1, 1, 0}, &box));
    EXPECT_EQ(Reals(Call("skeleton_get_minmax")), (std::vector<double>{0, 0, 0, 0}));
    // The first draw poses the skeleton, and from here on the queries have bounds to report.
    Frame();
    // The order is left, top, right, bottom.
    EXPECT_EQ(Reals(Call("skeleton_get_minmax")), (std::vector<double>{90, 40, 110, 60}));
    EXPECT_EQ(Call("skeleton_get_num_bounds").Real(), 1);
    Val bounds = Call("skeleton_get_bounds", {0});
    const ArrayRow& row = bounds.v.arr->rows[0];
    // Two leading values, the second being the name, then x and y for each corner: 2 + 3 * 2 = 8
    // for a triangle.
    ASSERT_EQ(row.length, 8);
    EXPECT_STREQ(ScriptValue_GetText(&row.values[1]), "hitbox");
    EXPECT_EQ(row.values[2].real, 90);
    EXPECT_EQ(row.values[3].real, 60);
    // An index out of range still gives an array, with just the two leading values and 0 as the
    // first, so a script can index it.
    Val none = Call("skeleton_get_bounds", {-1});
    ASSERT_EQ(none.v.arr->rows[0].length, 2);
    EXPECT_EQ(none.v.arr->rows[0].values[0].real, 0);
    EXPECT_TRUE(State()->GetBoundingBox(SkeletonPose{0, 100, 50, 1, 1, 0}, &box));
    EXPECT_EQ(box.left, 90);
    EXPECT_EQ(box.bottom, 60);
}

TEST_F(SkeletonSprites, RectanglesMeetEdgesNotInsides) {
    Frame();  // the triangle (90, 60), (110, 60), (90, 40)
    SkeletonPose pose{0, 100, 50, 1, 1, 0};
    // Only the polygon's edges count. Its slope runs along y = x - 50, so at x 95 the polygon
    // begins at y 45, and the whole first rectangle, whose nearest corner is (95, 50), lies inside
    // without a hit.
    struct Rect {
        float x1, y1, x2, y2;
        bool hits;
    } rects[] = {
        {91, 50, 95, 55, false},    // inside the polygon, touching no edge
        {80, 50, 95, 55, true},     // across the left edge
        {85, 45, 100, 65, true},    // its right edge crosses the bottom one
        {60, 35, 115, 120, false},  // the polygon wholly inside, off the diagonal
        {120, 45, 130, 55, false},  // apart
    };
    for (const Rect& r : rects)
        EXPECT_EQ(State()->IntersectsRect(pose, r.x1, r.y1, r.x2, r.y2), r.hits) << r.x1 << "," << r.y1;
    // The half width is zero, which the ellipse formula would divide by. The column x = 92 from 45
    // to 55 lies wholly in the polygon, whose slope is at y 42 there, so a hit is due.
    IntRect zero{92, 45, 92, 55};  // an ellipse of no width
    EXPECT_TRUE(State()->IntersectsEllipse(pose, zero));
    // The other sprite is skeletal as well. This test reports no hit for such a sprite, even with
    // identical boxes.
    EXPECT_FALSE(State()->CollideSprite(pose, Sprite_Get(sprite), IntRect{90, 40, 110, 60}, 0, 100, 50, 0, 1, 0));
}

// The instance's own collision tests follow the polygon inside its box.
TEST_F(SkeletonSprites, InstanceCollisionsFollowThePolygon) {
    Frame();
    // The last argument asks for the precise test; with false the box alone decides, as the same
    // point (108, 42) shows below. At x 108 the polygon only begins at y 58.
    EXPECT_TRUE(self->CollisionPoint(92, 58, true));
    EXPECT_FALSE(self->CollisionPoint(108, 42, true));  // in the box, beyond the slope
    EXPECT_TRUE(self->CollisionPoint(108, 42, false));
    EXPECT_EQ(self->bbox_left, 90);
    EXPECT_EQ(self->bbox_bottom, 60);
    // Wholly within the box but above the slope, which is at y 54 where the rectangle starts and
    // falls further towards its right side.
    EXPECT_FALSE(self->CollisionRectangle(104, 41, 109, 44, true));
    EXPECT_TRUE(self->CollisionRectangle(85, 50, 95, 55, true));
}

// Every test against a brute-force scan of the polygons over random poses.
TEST_F(SkeletonSprites, TestsAgreeWithABruteForceScan) {
    // A fixed seed gives the same poses on each run with the same library, so a failing trial can
    // be repeated.
    std::mt19937 random(57);
    std::uniform_real_distribution<float> unit(0, 1);
    SkeletonInstance& st = *State();
    // Reads the bounds as they stand now, so it is only a fair reference after st.Pose(pose) has
    // applied the trial's pose.
    auto inside = [&](float x, float y) {
        for (int i = 0; i < st.bounds->count; ++i)
            if (skel::SkeletonBounds::PolygonContainsPoint(st.bounds->polygons[i], x, y)) return true;
        return false;
    };
    for (int trial = 0; trial < 40; ++trial) {
        // Braces evaluate their values from left to right, which keeps the order of the random
        // draws fixed. Frames run from 0 to 59, past the end of the 30-frame walk, and the scales
        // from 0.5 to 2.5.
        SkeletonPose pose{static_cast<int>(unit(random) * 60), 100 + unit(random) * 20, 50 + unit(random) * 20,
                          0.5f + unit(random) * 2, 0.5f + unit(random) * 2, unit(random) * 360};
        st.Pose(pose);
        float x = 70 + unit(random) * 60, y = 30 + unit(random) * 60;
        EXPECT_EQ(st.ContainsPoint(pose, x, y), inside(x, y));
        // A short horizontal segment: hit when its ends differ or an edge lies between.
        float x2 = x + 3;
        bool crossing = inside(x, y) != inside(x2, y);
        // Checked one way only: ends on different sides prove a crossing, but equal ends prove
        // nothing, since the segment may still pass through a corner.
        if (crossing) EXPECT_TRUE(st.IntersectsLine(pose, x, y, x2, y));
        // The ellipse test is a pixel scan of the polygons inside the ellipse.
        IntRect e{static_cast<int>(x) - 4, static_cast<int>(y) - 3, static_cast<int>(x) + 4, static_cast<int>(y) + 3};
        bool any = false;
        for (int py = e.top; py <= e.bottom && !any; ++py)
            for (int px = e.left; px <= e.right && !any; ++px) {
                double qx = double(px - (e.left + e.right) / 2) / 4, qy = double(py - (e.top + e.bottom) / 2) / 3;
                // The rim belongs to the ellipse: the leftmost pixel on the centre row gives 1 +
                // 0, which still counts. The box of the bounds is asked as well as the polygons.
                any = qx * qx + qy * qy <= 1 && px >= st.bounds->minX && px <= st.bounds->maxX &&
                      py >= st.bounds->minY && py <= st.bounds->maxY && inside(px, py);
            }
        EXPECT_EQ(st.IntersectsEllipse(pose, e), any) << trial;
    }
}

// ---- Skeletal sprites that kdat builds ------------------------------------------------------------

namespace {

// Loads whole game data instead of loose files, so it needs the skeleton kit but no room or
// instance.
class KdatSkeletons : public SpriteDataTest {
protected:
    void SetUp() override {
        SpriteDataTest::SetUp();
        Skeleton_Install();
    }
    void TearDown() override {
        SpriteDataTest::TearDown();
        g_SkeletonKit = SkeletonKit{};
    }
    // The sprite must be skeletal, as the cast is not checked. The atlas belongs to the sprite, so
    // the reference must not be used once the sprite is deleted.
    const skel::Atlas& AtlasOf(int sprite) {
        return *dynamic_cast<SkeletonAnimationClass*>(Sprite_Get(sprite)->skeleton)->assets()->atlas;
    }
};

}  // namespace

TEST_F(KdatSkeletons, TheRecordLoadsTwiceAlike) {
    std::vector<uint8_t> data = kdat::BuildGameData(FixturesDir() + "/games/skeleton");
    std::vector<uint8_t> before = data;
    // The second run loads the same bytes after a release, which would fail if the first had
    // changed them or left something behind.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Load(data)) << GameData_LastError();
        int s = Sprite_Find("sHero");
        ASSERT_GE(s, 0);
        EXPECT_EQ(Sprite_Get(s)->kind, SPRITE_SKELETAL);
        EXPECT_EQ(Sprite_Get(s)->frame_count, 2147483647);
        // Trimmed images keep their place in the untrimmed one.
        const skel::AtlasRegion* body = AtlasOf(s).FindRegion("body");
        ASSERT_NE(body, nullptr);
        // Two columns were trimmed on each side: an offset of 2, plus 16 kept, plus 2 makes the
        // original 20.
        EXPECT_EQ(body->width, 16);
        EXPECT_EQ(body->originalWidth, 20);
        EXPECT_FLOAT_EQ(body->offsetX, 2);
        EXPECT_FLOAT_EQ(body->offsetY, 2);
        EXPECT_EQ(AtlasOf(s).page->width, 64);
        Sprite_Init();
        GameData_Release();
        EXPECT_EQ(bytes, before);  // the texts were read from copies
    }
}

TEST_F(KdatSkeletons, BadRecordsFailNamingTheSprite) {
    std::vector<uint8_t> data = kdat::BuildGameData(FixturesDir() + "/games/skeleton");
    // The body follows the record's kind words: find it by the page size 64 x 64.
    size_t at = 0;
    // Steps by whole 32-bit words, and the bound leaves room for the pair that is read at each
    // step.
    for (size_t i = 0; i + 8 <= data.size(); i += 4) {
        uint32_t w, h;
        std::memcpy(&w, &data[i], 4);
        std::memcpy(&h, &data[i + 4], 4);
        if (w == 64 && h == 64) {
            // The page width lies 16 bytes into the body, so stepping back by 16 gives its start.
            // The case with field 16 below overwrites that very width.
            at = i - 16;
            break;
        }
    }
    // Zero means the pair was not found; going on would patch the front of the file instead of the
    // record.
    ASSERT_NE(at, 0u);
    struct Case {
        size_t field;
        uint32_t value;
        const char* why;
    } cases[] = {
        {4, 0xFFFFFF00u, "runs past the chunk"},
        {12, 0x7FFFFFFFu, "runs past the chunk"},
        {16, 0, "has a page of 0 x 64"},
        {4, 3, "does not read"},
    };
    for (const Case& c : cases) {
        // A fresh copy for every case, so each load fails for its own patch alone.
        std::vector<uint8_t> bad = data;
        std::memcpy(&bad[at + c.field], &c.value, 4);
        EXPECT_FALSE(Load(bad)) << c.why;
        EXPECT_NE(std::string(GameData_LastError()).find("sprite sHero"), std::string::npos) << GameData_LastError();
        EXPECT_NE(std::string(GameData_LastError()).find(c.why), std::string::npos) << GameData_LastError();
        Sprite_Init();
        GameData_Release();
    }
}

// The hand-written record: texts scrambled by hand, no page image.
TEST_F(KdatSkeletons, TheHandWrittenRecordReads) {
    ASSERT_TRUE(LoadFixture("sprt-skel.hex")) << GameData_LastError();
    const CSprite* s = Sprite_Get(0);
    ASSERT_EQ(s->kind, SPRITE_SKELETAL);
    auto* c = dynamic_cast<SkeletonAnimationClass*>(s->skeleton);
    ASSERT_TRUE(c && c->IsValid());
    EXPECT_EQ(c->data()->bones[0]->name, "root");
    EXPECT_EQ(AtlasOf(0).page->width, 16);  // the record's size
    EXPECT_EQ(AtlasOf(0).page->height, 8);
    EXPECT_EQ(AtlasOf(0).page->rendererObject, -1);  // no image, no texture
}

// A page image of 64 x 64 that the record calls 128 x 128: region
// coordinates follow the record, the texture keeps the image's size; the
// texture goes with the sprite.
TEST_F(KdatSkeletons, TheRecordSizesThePageAndTheSpriteFreesItsTexture) {
    std::vector<uint8_t> data = kdat::BuildGameData(FixturesDir() + "/games/skeleton");
    for (size_t i = 0; i + 8 <= data.size(); i += 4) {
        uint32_t w, h;
        std::memcpy(&w, &data[i], 4);
        std::memcpy(&h, &data[i + 4], 4);
        // Only the first pair is changed before the loop stops, so a later 64 x 64 in the data
        // stays as it is.
        if (w != 64 || h != 64) continue;
        const uint32_t twice = 128;
        std::memcpy(&data[i], &twice, 4);
        std::memcpy(&data[i + 4], &twice, 4);
        break;
    }
    ASSERT_TRUE(Load(data)) << GameData_LastError();
    int s = Sprite_Find("sHero");
    const skel::Atlas& atlas = AtlasOf(s);
    EXPECT_EQ(atlas.page->width, 128);
    const TextureSlot* slot = Texture_GetSlot(atlas.page->rendererObject);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->width, 64);
    // The cape is 32 wide. Measured on the record's 128 that is 0.25 of the page; on the image's
    // 64 it would come out as 0.5.
    EXPECT_FLOAT_EQ(atlas.FindRegion("cape")->u2 - atlas.FindRegion("cape")->u, 32.0f / 128);
    // Taken before the delete, because the atlas goes with the sprite.
    int texture = atlas.page->rendererObject;
    Sprite_Delete(s);
    EXPECT_FALSE(Texture_IsValid(texture));
}
