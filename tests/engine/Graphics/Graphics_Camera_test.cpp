// Cameras and the camera manager: ids, following, application, and the
// saved-game block.
#include "Graphics/Graphics_Camera.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Buffer/IBuffer.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Room/Room_Class.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Run/TestGame.h"

using namespace testgame;

namespace {

// Fixture around the one global camera manager. It is emptied before each test so that ids count
// from 0, as the tests expect, and again afterwards so that no camera outlives the game state
// cleared by Reset.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { g_CameraManager.Destroy(); }
    void TearDown() override {
        g_CameraManager.Destroy();
        Reset();
    }
    CCameraManager& M = g_CameraManager;
};

TEST_F(CameraTest, IdsIncreaseAndLookupsFindThemAfterRemovals) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(M.AddCamera()->GetID(), i);
    EXPECT_EQ(M.DestroyCamera(2), 2);
    // A successful removal returns the id, and an unknown id returns -1, so removing the same
    // camera twice is harmless.
    EXPECT_EQ(M.DestroyCamera(2), -1);
    EXPECT_EQ(M.FindIndex(2), -1);
    // Cameras 0, 1, 3 and 4 remain, so id 4 now sits at index 3: an id is not an index once
    // something has been removed.
    EXPECT_EQ(M.FindIndex(4), 3);
    EXPECT_EQ(M.GetCamera(0)->GetID(), 0);
    // The freed id 2 is not handed out again; a script still holding it cannot reach a newer
    // camera by mistake.
    EXPECT_EQ(M.AddCamera()->GetID(), 5);
    EXPECT_EQ(M.GetCamera(99), nullptr);
}

TEST_F(CameraTest, DestroyingTheActiveCameraLeavesNoneActive) {
    M.AddCamera();
    M.AddCamera();
    M.SetActiveCamera(1);
    ASSERT_NE(M.GetActiveCamera(), nullptr);
    M.SetActiveCamera(42);  // unknown: unchanged
    EXPECT_EQ(M.GetActiveCamera()->GetID(), 1);
    M.DestroyCamera(1);
    EXPECT_EQ(M.GetActiveCamera(), nullptr);
    M.SetActiveCamera(0);
    // Unlike an unknown id, -1 is a request for no active camera.
    M.SetActiveCamera(-1);
    EXPECT_EQ(M.GetActiveCamera(), nullptr);
}

TEST_F(CameraTest, ANewCameraHasZeroDerivedMatricesAndIsTwoDimensional) {
    CCamera* c = M.AddCamera();
    float vp[16], zero[16] = {};
    // The view-projection stays zero until a Build call fills it, and a camera in that state
    // already counts as two-dimensional.
    c->GetViewProjection(vp);
    EXPECT_EQ(0, std::memcmp(vp, zero, sizeof vp));
    EXPECT_TRUE(c->Is2D());
    c->viewWidth = 320;
    c->viewHeight = 200;
    c->BuildOrthographic(160, 100);
    EXPECT_TRUE(c->Is2D());
    c->BuildPerspective(160, 100);
    EXPECT_FALSE(c->Is2D());
}

TEST_F(CameraTest, AViewRecordBecomesAnOrthographicCamera) {
    RoomView v;
    v.xview = 10;
    v.yview = 20;
    v.wview = 320;
    v.hview = 200;
    v.hspeed = 4;
    v.vspeed = -1;
    v.hborder = 64;
    v.object = 3;
    CCamera* c = M.AddCameraForView(v);
    EXPECT_EQ(c->viewX, 10);
    EXPECT_EQ(c->speedX, 4);
    EXPECT_EQ(c->speedY, -1);
    EXPECT_EQ(c->borderX, 64);
    EXPECT_EQ(c->target, 3);
    // The inverse view's translation is the view's centre.
    EXPECT_FLOAT_EQ(c->inverseView[12], 170);
    EXPECT_FLOAT_EQ(c->inverseView[13], 120);
    CCamera* clone = M.CloneCamera(c->GetID());
    ASSERT_NE(clone, nullptr);
    // The clone copies the matrices but takes an id of its own, so both cameras can be looked up.
    EXPECT_NE(clone->GetID(), c->GetID());
    EXPECT_EQ(0, std::memcmp(clone->viewProjection, c->viewProjection, sizeof c->viewProjection));
    EXPECT_EQ(M.CloneCamera(77), nullptr);
}

// A room with one instance of object 0 to follow.
class FollowTest : public CameraTest {
protected:
    CInstance* target = nullptr;
    void SetUp() override {
        // The base class empties the manager first; the game is then reset and started with a room
        // holding the single instance to follow. The base TearDown clears up both.
        CameraTest::SetUp();
        Reset();
        RoomDef r{"r"};
        r.instances = {{0, 0, 0, 100001}};
        ASSERT_TRUE(Start(Build({ObjDef{"thing"}}, {r})));
        target = Instance_FindById(100001);
        ASSERT_NE(target, nullptr);
    }
    // Makes a camera that follows object 0. The tests vary only the horizontal values; a vertical
    // speed of -1 leaves that axis unlimited.
    CCamera* Camera(float x, float w, float border, float speed) {
        CCamera* c = M.AddCamera();
        c->viewX = x;
        c->viewWidth = w;
        c->viewHeight = 100;
        c->borderX = border;
        c->speedX = speed;
        c->speedY = -1;
        c->target = 0;
        return c;
    }
};

TEST_F(FollowTest, AFollowingCameraMovesByItsSpeedTowardTheBorder) {
    target->x = 400;
    // All three cameras want the same place: the target at 400 plus the border of 32 must fit in a
    // view 320 wide, so x should be 112. Speed 0 stays at 0, speed 4 gets as far as 4, and -1 goes
    // there at once.
    CCamera* still = Camera(0, 320, 32, 0);
    still->FollowTarget();
    EXPECT_EQ(still->viewX, 0);  // speed 0 holds it
    CCamera* slow = Camera(0, 320, 32, 4);
    slow->FollowTarget();
    EXPECT_EQ(slow->viewX, 4);
    CCamera* jump = Camera(0, 320, 32, -1);
    jump->FollowTarget();
    EXPECT_EQ(jump->viewX, 400 + 32 - 320);
    EXPECT_FLOAT_EQ(jump->inverseView[12], jump->viewX + 160);  // rebuilt around the new centre
}

TEST_F(FollowTest, AWideBorderCentresAndAWideViewEndsNegative) {
    target->x = 300;
    // Borders of 160 on both sides use up the whole width of 320, so the target is centred: 300 -
    // 160 = 140.
    CCamera* centred = Camera(0, 320, 160, -1);
    centred->FollowTarget();
    EXPECT_EQ(centred->viewX, 140);
    CCamera* wide = Camera(0, 800, 0, -1);  // the room is 640 wide
    wide->FollowTarget();
    // The view is held to the room's right edge, 640 - 800 = -160, and is not pushed back to 0
    // afterwards.
    EXPECT_EQ(wide->viewX, -160);
}

TEST_F(FollowTest, AMovedViewIsRebuiltAtTheNextUpdate) {
    CCamera* c = M.AddCamera();
    c->viewWidth = 320;
    c->viewHeight = 200;
    c->BuildOrthographic(160, 100);
    // Setting the position only records it; the matrices keep the old centre until FollowTarget
    // rebuilds them around 50 + 160 and 60 + 100. This works without the test giving the camera a
    // target.
    c->SetViewPos(50, 60);
    EXPECT_FLOAT_EQ(c->inverseView[12], 160);  // not yet
    c->FollowTarget();
    EXPECT_FLOAT_EQ(c->inverseView[12], 210);
    EXPECT_FLOAT_EQ(c->inverseView[13], 160);
}

// Applying a camera changes the graphics transforms, so this fixture builds on the null device
// instead of CameraTest and has to empty the manager itself.
class CameraApplyTest : public NullGraphicsTest {
protected:
    void TearDown() override {
        g_CameraManager.Destroy();
        NullGraphicsTest::TearDown();
    }
};

TEST_F(CameraApplyTest, ApplyingAnOrthographicCameraGivesItsRoomRectangle) {
    CCamera* c = g_CameraManager.AddCamera();
    c->viewX = 100;
    c->viewY = 50;
    c->viewWidth = 320;
    c->viewHeight = 200;
    // The arguments are the centre of the view, 100 + 160 and 50 + 100, not its corner.
    c->BuildOrthographic(260, 150);
    Graphics_SetViewportRect(0, 0, 640, 400);
    c->Apply();
    const TransformState& t = g_Transforms;
    EXPECT_NEAR(t.viewX, 100, 1e-3);
    EXPECT_NEAR(t.viewY, 50, 1e-3);
    EXPECT_NEAR(t.viewW, 320, 1e-3);
    EXPECT_NEAR(t.viewH, 200, 1e-3);
    EXPECT_NEAR(t.viewAngle, 0, 1e-3);
    // Room (100, 50) lands on the top-left of the viewport.
    float wvp[16], in[3] = {100, 50, 0}, out[3];
    Graphics_GetMatrix(MATRIX_WVP, wvp);
    Matrix_TransformPoint(wvp, in, out);
    // The view's corner lands on the clip corner, shifted by the half pixel: 1/640 across and
    // 1/400 down for this viewport.
    EXPECT_NEAR(out[0], -1 - 1.0f / 640, 1e-4);
    EXPECT_NEAR(out[1], 1 + 1.0f / 400, 1e-4);
}

// ---- saved games ----

std::vector<uint8_t> Saved(const CCameraManager& m) {
    Buffer_Standard buffer(16, buffer_grow, 1);
    m.WriteToBuffer(&buffer);
    // The bytes are copied out because the buffer goes away when the function returns.
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetUsedSize());
}

bool Load(CCameraManager& m, std::vector<uint8_t> bytes) {
    // A fixed buffer of exactly the given size makes a shortened block end where its bytes end, so
    // reading past them fails.
    Buffer_Standard buffer(static_cast<int32_t>(bytes.size()), buffer_fixed, 1);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
    return m.ReadFromBuffer(&buffer);
}

TEST_F(CameraTest, SavedCamerasComeBackWithTheirIds) {
    for (int i = 0; i < 4; ++i) M.AddCamera();
    M.DestroyCamera(1);
    CCamera* c = M.GetCamera(3);
    c->viewWidth = 320;
    c->viewHeight = 200;
    c->target = 100123;
    c->SetViewAngle(30);
    c->BuildOrthographic(5, 6);
    auto bytes = Saved(M);
    // The block is a 4-byte count, then for each camera a 4-byte slot word and 448 bytes of data
    // that begin with the id.
    EXPECT_EQ(bytes.size(), 4u + 3 * (4 + 448));

    CCameraManager other;
    // This camera is replaced by the load, not kept beside the loaded ones, so the count below is
    // 3.
    other.AddCamera();
    ASSERT_TRUE(Load(other, bytes));
    ASSERT_EQ(other.count, 3);
    EXPECT_EQ(other.cameras[2]->GetID(), 3);
    EXPECT_EQ(other.cameras[2]->target, 100123);
    EXPECT_TRUE(other.cameras[2]->viewChanged);
    EXPECT_EQ(0, std::memcmp(other.cameras[2]->inverseViewProjection, c->inverseViewProjection, 64));
    // A camera made after the load never takes a loaded id.
    EXPECT_EQ(other.AddCamera()->GetID(), 4);
    other.Destroy();
}

TEST_F(CameraTest, ABlockThatIsCutShortOrOutOfOrderChangesNothing) {
    for (int i = 0; i < 3; ++i) M.AddCamera();
    auto bytes = Saved(M);

    CCameraManager other;
    other.AddCamera()->viewX = 7;
    // The cuts fall before the count, inside it, right after it, inside the first record and one
    // byte before the end.
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(10), bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(Load(other, part)) << cut;
        ASSERT_EQ(other.count, 1);
        // The old camera is still there with its value, so a failed load must not touch the
        // manager until the whole block has been accepted.
        EXPECT_EQ(other.cameras[0]->viewX, 7);
    }
    // Swap the first two records: ids 1, 0.
    std::vector<uint8_t> swapped = bytes;
    // The ids are at byte 8 and, one record of 452 bytes later, at 460. Ids have to rise through
    // the block, so the order 1, 0 is refused.
    std::memcpy(&swapped[8], &bytes[8 + 452], 4);
    std::memcpy(&swapped[8 + 452], &bytes[8], 4);
    EXPECT_FALSE(Load(other, swapped));
    EXPECT_EQ(other.count, 1);
    // A negative count is refused.
    std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(Load(other, negative));
    // An empty slot is skipped; an id of -1 takes the next free one.
    std::vector<uint8_t> holes(8 + 452, 0);
    // Room for the count, the zero slot word of an empty slot, which has no data after it, and one
    // full record. That record's slot word is at 8 and its id at 12.
    holes[0] = 2;
    std::memcpy(&holes[8], &bytes[4], 452);
    std::memset(&holes[12], 0xFF, 4);
    ASSERT_TRUE(Load(other, holes));
    ASSERT_EQ(other.count, 1);
    EXPECT_EQ(other.cameras[0]->GetID(), 1);  // the manager had handed out id 0
    // The largest id leaves no next one: refused.
    std::vector<uint8_t> last = holes;
    // Accepting this id would make the next one overflow, so the load fails and the camera from
    // the previous load stays.
    const int32_t largest = INT32_MAX;
    std::memcpy(&last[12], &largest, 4);
    EXPECT_FALSE(Load(other, last));
    EXPECT_EQ(other.cameras[0]->GetID(), 1);
    other.Destroy();
}

}  // namespace
