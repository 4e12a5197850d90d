// The skeleton built-ins against a fake skeleton kit, and the sprite
// built-ins that take bitmap sprites only, on vector and skeleton sprites.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Code/ErrorReport.h"
#include "Function/Function_Data_Structures.h"
#include "Object/Skeleton_Kit.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/RoomFixture.h"
#include "engine/Runner/HexFixture.h"
#include "engine/Sprite/SpriteFixture.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// A skeleton state that keeps what it was told, with two bounding polygons.
class FakeState : public CSkeletonInstance {
public:
    // One name per track, 0 to 3. An empty string stands for a cleared or never set track, and the
    // setters and the getter check the range, so track 4 is ignored or answers "".
    std::string animation[4], skin;
    // Slot name to attachment name; an empty value is a cleared slot.
    std::map<std::string, std::string> slots;
    // Names made from sprites. FindAttachmentName looks only here, so names set straight into a
    // slot are not found by it.
    std::set<std::string> custom;
    // Counts the calls, repeats included. The set above would swallow a second insert of the same
    // name, so only this number shows an attachment being made twice.
    int created = 0;

    CSkeletonInstance* Copy() override { return nullptr; }
    void Release() override {}  // the test's map owns it
    int GetFrameCount(int) override { return 45; }
    // A null name becomes "first", which keeps a request for the default apart from the empty
    // string of a cleared track.
    void SetAnimation(const char* name) override { animation[0] = name ? name : "first"; }
    void SetAnimationOnTrack(const char* name, int track) override {
        if (track >= 0 && track < 4) animation[track] = name ? name : "first";
    }
    // The pointer belongs to the stored string and holds only until that track's name is changed.
    const char* GetAnimationName(int track) override { return track >= 0 && track < 4 ? animation[track].c_str() : ""; }
    float GetAnimationDuration(const char*) override { return 1.5f; }
    int GetAnimationFrames(const char*) override { return 45; }
    void ClearTrack(int track) override {
        if (track >= 0 && track < 4) animation[track].clear();
    }
    void SetMix(const char*, const char*, float) override {}
    float GetFrame(int) override { return 7; }
    void SetFrame(int, float) override {}
    void SetSkin(const char* name) override { skin = name ? name : "default"; }
    const char* GetSkinName() override { return skin.c_str(); }
    void SetAttachment(const char* slot, const char* attachment, bool) override {
        // A null attachment clears the slot. Any other name is taken as it is, whether or not it
        // was created before.
        slots[slot] = attachment ? attachment : "";
    }
    // Asking for an unknown slot adds it with an empty name, so the returned pointer always refers
    // to a string held by the map.
    const char* GetAttachmentName(const char* slot) override { return slots[slot].c_str(); }
    // Hands back the caller's own pointer on a match, so it lives no longer than the argument did.
    const char* FindAttachmentName(const char*, const char* attachment) override {
        return custom.count(attachment) ? attachment : nullptr;
    }
    void CreateAttachmentFromSprite(const char* name, int, int, float, float, float, float, float) override {
        custom.insert(name);
        ++created;
    }
    // The one rule behind all four bone calls: the bone is "root" and the index is not negative.
    // Nothing is read from or written to the map itself.
    bool GetBoneData(const char* bone, int map) override { return std::string(bone) == "root" && map >= 0; }
    bool SetBoneData(const char* bone, int map) override { return GetBoneData(bone, map); }
    bool GetBoneState(const char* bone, int map) override { return GetBoneData(bone, map); }
    bool SetBoneState(const char* bone, int map) override { return GetBoneData(bone, map); }
    bool GetMinMax(float out[4]) override {
        // Four different values, so swapped corners would show in the test.
        const float box[4] = {-1, -2, 3, 4};
        for (int i = 0; i < 4; ++i) out[i] = box[i];
        return true;
    }
    int GetBoundsCount() override { return 2; }
    // Only index 1 has a polygon; any other returns 0 and leaves the name untouched. Null points
    // still give the name and the count. Capacity is in points of two floats: with 2, four floats
    // are written, yet 3 is returned.
    int GetBounds(int index, const char** name, float* points, int capacity) override {
        if (index != 1) return 0;
        *name = "hitbox";
        const float p[6] = {0, 0, 5, 0, 5, 6};
        for (int i = 0; points && i < 2 * capacity && i < 6; ++i) points[i] = p[i];
        return 3;
    }
};

// Records each drawing or listing call as a short text, so a test can tell which entry a built-in
// reached, and that a refused call reached none.
class FakeAnimation : public CSkeletonAnimationClass {
public:
    std::vector<std::string> drawn;
    void ListAnimations(int) override { drawn.push_back("list animations"); }
    void ListSkins(int) override { drawn.push_back("list skins"); }
    void ListSlots(int) override { drawn.push_back("list slots"); }
    void Draw(int, float, float, float, float, float, uint32_t, float) override { drawn.push_back("draw"); }
    // Only the animation and the frame go into the record, as in "skeleton idle 3"; a null
    // animation is recorded as empty.
    void DrawSkeleton(const char* animation, const char*, int frame, float, float, float, float, float, uint32_t,
                      float, CInstance*) override {
        drawn.push_back(std::string("skeleton ") + (animation ? animation : "") + " " + std::to_string(frame));
    }
    void DrawSkeletonTime(const char*, const char*, float, float, float, float, float, float, uint32_t, float,
                          CInstance*) override {
        drawn.push_back("time");
    }
    void DrawSkeletonInstance(CSkeletonInstance*, const char*, const char*, float, float, float, float, float, float,
                              uint32_t, float) override {
        drawn.push_back("instance");
    }
    void DrawCollision(const char*, int, float, float, float, float, float, uint32_t) override {
        drawn.push_back("collision");
    }
};

constexpr int kBitmap = 0, kSkeleton = 1;

// Runs a room with one instance and puts the fakes behind the kit's hooks. A test picks the case
// through self->sprite_index: kBitmap gives no state, kSkeleton gives a FakeState.
class SkeletonBuiltins : public RoomDrawTest {
protected:
    void SetUp() override {
        RoomDrawTest::SetUp();
        GraphicsBuiltins_EnsureRegistered();
        // The id 100001 given here is the one the error text in the drawing test expects.
        Run({Object("a", {})}, {{0, 0, 0, 100001}});
        self = RunningRoom->instances.head;
        TestSprite_Put(kBitmap, 4, 4, 1, 2);
        TestSprite_Put(kSkeleton, 4, 4, 0, 0)->kind = SPRITE_SKELETAL;
        // Statics outlast the fixture object, so states left under an old instance address must go
        // before the test starts.
        s_states.clear();
        s_animation = std::make_unique<FakeAnimation>();
        // Captures nothing, hence the static map. The sprite's existence is checked before its
        // kind is read. The state is made on the first request and kept: back on a bitmap sprite
        // the instance answers null, though its entry stays.
        g_SkeletonKit.stateOf = [](CInstance* inst) -> CSkeletonInstance* {
            if (!Sprite_Exists(inst->sprite_index) || Sprite_Get(inst->sprite_index)->kind != SPRITE_SKELETAL)
                return nullptr;
            auto& state = s_states[inst];
            if (!state) state = std::make_unique<FakeState>();
            return state.get();
        };
        // Answers for every sprite, bitmaps too, so a refusal of a bitmap has to come from the
        // built-in and not from a null here.
        g_SkeletonKit.animationOf = [](const CSprite*) -> CSkeletonAnimationClass* { return s_animation.get(); };
        list = g_DsLists.Add(new CDS_List());
    }
    void TearDown() override {
        g_DsLists.Free(list);
        // The hooks are taken out before the objects they return are destroyed.
        g_SkeletonKit = SkeletonKit{};
        s_states.clear();
        s_animation.reset();
        RoomDrawTest::TearDown();
    }
    Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(self, name, args); }
    // Looks with count first, since indexing the map would add an empty entry and spoil the check
    // that no state was made.
    FakeState* State() { return s_states.count(self) ? s_states[self].get() : nullptr; }

    static inline std::map<CInstance*, std::unique_ptr<FakeState>> s_states;
    static inline std::unique_ptr<FakeAnimation> s_animation;
    CInstance* self = nullptr;
    int list = -1;
    RuntimeErrorCapture errors;
};

TEST_F(SkeletonBuiltins, WithoutStateEachAnswersItsValueForNoState) {
    self->sprite_index = kBitmap;
    self->image_index = 3;
    // The value for no state differs by built-in, 0 for some and -1 for others, so each is listed.
    const std::pair<const char*, double> answers[] = {
        {"skeleton_animation_set", 0}, {"skeleton_animation_set_ext", -1}, {"skeleton_animation_mix", -1},
        {"skeleton_animation_clear", 0}, {"skeleton_animation_get_frame", 0}, {"skeleton_skin_set", -1},
        {"skeleton_attachment_set", -1}, {"skeleton_collision_draw_set", -1}, {"skeleton_bone_data_get", -1},
        {"skeleton_get_num_bounds", 0}, {"skeleton_animation_get_duration", 0}};
    // Each gets the same three text arguments, whatever it takes.
    for (auto& [name, want] : answers)
        EXPECT_EQ(CallAs(self, name, std::vector<Val>(3, Val("x"))).Real(), want) << name;
    EXPECT_EQ(self->image_index, 3);  // unchanged
    EXPECT_EQ(Call("skeleton_animation_get").Text(), "");
    EXPECT_EQ(Call("skeleton_skin_get").Text(), "");
    EXPECT_EQ(Reals(Call("skeleton_get_minmax")), (std::vector<double>{0, 0, 0, 0}));
    // The hook returned null for the bitmap before touching the map.
    EXPECT_TRUE(s_states.empty());
}

TEST_F(SkeletonBuiltins, SettingAnAnimationRestartsTheImageIndex) {
    self->sprite_index = kSkeleton;
    self->image_index = 5;
    EXPECT_EQ(Call("skeleton_animation_set", {"walk"}).Real(), 1);
    EXPECT_EQ(self->image_index, 0);
    EXPECT_EQ(Call("skeleton_animation_get").Text(), "walk");
    self->image_index = 5;
    EXPECT_EQ(Call("skeleton_animation_set_ext", {"wave", 2}).Real(), 1);
    EXPECT_EQ(self->image_index, 5);  // only track 0 restarts it
    EXPECT_EQ(Call("skeleton_animation_get_ext", {2}).Text(), "wave");
    EXPECT_EQ(Call("skeleton_animation_get_frames", {"walk"}).Real(), 45);
    // Clearing answers 0 with a state as well as without, so the effect is checked through the
    // empty name.
    EXPECT_EQ(Call("skeleton_animation_clear", {2}).Real(), 0);
    EXPECT_EQ(Call("skeleton_animation_get_ext", {2}).Text(), "");
}

TEST_F(SkeletonBuiltins, BoundsAndTheirEnds) {
    self->sprite_index = kSkeleton;
    EXPECT_EQ(Reals(Call("skeleton_get_minmax")), (std::vector<double>{-1, -2, 3, 4}));
    EXPECT_EQ(Call("skeleton_get_num_bounds").Real(), 2);
    Val bounds = Call("skeleton_get_bounds", {1});
    ASSERT_EQ(bounds.Kind(), ValueKind::Array);
    const ArrayRow& row = bounds.v.arr->rows[0];
    // Count, name, then x and y of each point: 2 + 2 * 3 = 8. Entries 6 and 7 are the third point,
    // (5, 6).
    ASSERT_EQ(row.length, 8);
    EXPECT_EQ(row.values[0].real, 3);
    EXPECT_STREQ(ScriptValue_GetText(&row.values[1]), "hitbox");
    EXPECT_EQ(row.values[6].real, 5);
    EXPECT_EQ(row.values[7].real, 6);
    // Past the two polygons the row keeps its first two entries, a count of 0 and an empty name.
    Val beyond = Call("skeleton_get_bounds", {5});
    ASSERT_EQ(beyond.v.arr->rows[0].length, 2);
    EXPECT_EQ(beyond.v.arr->rows[0].values[0].real, 0);
    EXPECT_STREQ(ScriptValue_GetText(&beyond.v.arr->rows[0].values[1]), "");
}

TEST_F(SkeletonBuiltins, ASpriteAttachmentIsMadeOnceAndThenFound) {
    self->sprite_index = kSkeleton;
    EXPECT_EQ(Call("skeleton_attachment_set", {"hand", kBitmap}).Real(), 1);
    // The second call finds the name in the fake's set, so created stays 1.
    EXPECT_EQ(Call("skeleton_attachment_set", {"hand", kBitmap}).Real(), 1);
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(State()->created, 1);
    EXPECT_EQ(Call("skeleton_attachment_get", {"hand"}).Text(), Sprite_GetName(kBitmap));
    Call("skeleton_attachment_set", {"hand", 99});  // no sprite: the slot is cleared
    EXPECT_EQ(Call("skeleton_attachment_get", {"hand"}).Text(), "");
    // A text argument names the attachment directly; nothing is created for it.
    Call("skeleton_attachment_set", {"hand", "sword"});
    EXPECT_EQ(Call("skeleton_attachment_get", {"hand"}).Text(), "sword");
    // The third argument of -1 is refused before the state is reached: created goes from 1 to 2
    // over both calls, not to 3.
    EXPECT_EQ(Call("skeleton_attachment_create", {"gem", kBitmap, -1, 0, 0, 1, 1, 0}).Real(), -1);
    EXPECT_EQ(Call("skeleton_attachment_create", {"gem", kBitmap, 0, 0, 0, 1, 1, 0}).Real(), 1);
    EXPECT_EQ(State()->created, 2);
}

TEST_F(SkeletonBuiltins, BonesAndTheCollisionFlag) {
    self->sprite_index = kSkeleton;
    // The list's index merely serves as a non-negative number; the fake never opens it.
    EXPECT_EQ(Call("skeleton_bone_state_get", {"root", list}).Real(), 1);
    // An unknown bone gives 0, distinct from the -1 for an instance without state.
    EXPECT_EQ(Call("skeleton_bone_data_set", {"tail", list}).Real(), 0);
    EXPECT_EQ(Call("skeleton_collision_draw_set", {1}).Real(), 1);
    EXPECT_TRUE(State()->drawCollision);
}

TEST_F(SkeletonBuiltins, ListsNeedASkeletonSpriteAndAList) {
    // The expected message says skeleton_slot_map although the call is skeleton_slot_data; the
    // test pins that wording.
    EXPECT_EQ(Call("skeleton_slot_data", {kBitmap, list}).Real(), -1);
    EXPECT_TRUE(GraphicsSaid("skeleton_slot_map: Sprite is not a Skeleton"));
    Call("skeleton_animation_list", {kSkeleton, list + 5});
    EXPECT_NE(std::string(Error_LastText()).find("Data structure with index does not exist."), std::string::npos);
    Call("skeleton_skin_list", {kSkeleton, list});
    // Comparing the whole record also proves that the call with the missing list never got to the
    // animation.
    EXPECT_EQ(s_animation->drawn, std::vector<std::string>{"list skins"});
}

TEST_F(SkeletonBuiltins, DrawingTakesSkeletonSpritesAndInstancesWithState) {
    EXPECT_EQ(Call("draw_skeleton", {kBitmap, "idle", "", 3, 0, 0, 1, 1, 0, 0xFFFFFF, 1}).Real(), -1);
    EXPECT_TRUE(s_animation->drawn.empty());  // silently nothing
    Call("draw_skeleton", {kSkeleton, "idle", "", 3, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_EQ(s_animation->drawn.back(), "skeleton idle 3");

    Call("draw_skeleton_instance", {12345, "", "", 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_TRUE(GraphicsSaid("skeleton_draw_instance: could not find specified instance 12345\n"));
    // The instance is now found, but on a bitmap sprite the hook yields no state, which has its
    // own message.
    self->sprite_index = kBitmap;
    Call("draw_skeleton_instance", {self->id, "", "", 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_TRUE(GraphicsSaid("specified instance 100001 does not have skeleton data\n"));
    self->sprite_index = kSkeleton;
    Call("draw_skeleton_instance", {self->id, "", "", 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_EQ(s_animation->drawn.back(), "instance");
}

// The draws of parts of a frame take bitmap sprites only.
TEST_F(SkeletonBuiltins, PartDrawsOfSkeletonSpritesAreRefused) {
    Call("draw_sprite_general", {kSkeleton, 0, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1});
    EXPECT_TRUE(GraphicsSaid("draw_sprite_general: not supported for skeleton based sprites"));
    EXPECT_EQ(Call("sprite_get_texture", {kSkeleton, 0}).Real(), -1);
    EXPECT_TRUE(GraphicsSaid("sprite_get_texture: not supported for skeleton based sprites"));
    EXPECT_EQ(Draws(), 0u);
}

class VectorRecord : public GraphicsBuiltinsTest {
protected:
    void TearDown() override {
        Sprite_Init();
        GameData_ResetChunkReaders();
        GameData_Release();
        GraphicsBuiltinsTest::TearDown();
    }
    // A member, so the loaded bytes outlive the release of the game data in TearDown.
    std::vector<uint8_t> bytes;
};

// Sprite 1 of the fixture is a record of the vector kind.
TEST_F(VectorRecord, PartDrawsReportTheVectorKind) {
    bytes = LoadHexFixture("sprt-ext.hex");
    ASSERT_TRUE(LoadSpriteGameData(bytes, false)) << GameData_LastError();
    // Makes sure the record really is of the vector kind, without which the refusals below would
    // prove nothing.
    ASSERT_EQ(Sprite_Get(1)->kind, SPRITE_VECTOR);
    const std::pair<const char*, std::vector<Val>> calls[] = {
        {"draw_sprite_part", {1, 0, 0, 0, 4, 4, 0, 0}},
        {"draw_sprite_part_ext", {1, 0, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1}},
        {"draw_sprite_pos", {1, 0, 0, 0, 4, 0, 4, 4, 0, 4, 1}},
        {"sprite_get_uvs", {1, 0}},
    };
    for (auto& [name, args] : calls) {
        // Emptied each round, so a match can only come from the current call.
        GraphicsMessages().clear();
        // The refusal leaves the result undefined, unlike the -1 sprite_get_texture gives for a
        // skeleton sprite. No instance is passed, as the sprite index alone decides.
        EXPECT_TRUE(CallAs(nullptr, name, args).IsUndefined()) << name;
        EXPECT_TRUE(GraphicsSaid(std::string(name) + ": not supported for vector sprites")) << name;
    }
    EXPECT_EQ(Draws(), 0u);
}

}  // namespace
