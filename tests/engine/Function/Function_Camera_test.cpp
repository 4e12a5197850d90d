// The camera and view built-ins over the camera manager and the running
// room's views.
#include <gtest/gtest.h>

#include <vector>

#include "Code/ErrorReport.h"
#include "Graphics/Graphics_Camera.h"
#include "Graphics_API/Graphics_Support.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Variable/BuiltinVar.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// Drives the camera and view functions by name and checks their answers against the camera
// manager, the running room's views and the last error text. The manager and the default camera
// are globals, so both are reset before and after each test, leaving no default camera. Camera
// tests create their own camera and pass its id on, while the views test puts a room of its own in
// RunningRoom. Unknown cameras are answered with -1 and raise no error; calls with a wrong
// argument count or matrix do raise one, and leave the camera as it was.
class CameraBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        BuiltinVar_Clear();
        BuiltinVar_Init();
        GraphicsBuiltins_EnsureRegistered();
        g_CameraManager.Clear();
        g_DefaultCamera = -1;
    }
    void TearDown() override {
        g_CameraManager.Clear();
        g_DefaultCamera = -1;
        // The views test points this at a room on its own stack, which is gone by the time this
        // runs, so the pointer must not stay for the next test.
        RunningRoom = nullptr;
        BuiltinVar_Clear();
    }
    // The calls are made without an instance, since these functions work on cameras and views
    // given by number.
    static Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(nullptr, name, args); }
};

TEST_F(CameraBuiltins, ACameraOverAViewIsOrthographicAboutItsCentre) {
    int id = static_cast<int>(Call("camera_create_view", {0, 0, 640, 360}).Real());
    CCamera* camera = g_CameraManager.GetCamera(id);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->Is2D());
    // In a perspective matrix this element feeds depth into the divide; at 0 the size does not
    // change with depth.
    EXPECT_EQ(camera->projection[11], 0.0f);
    // The view's centre lands on the middle of clip space.
    float centre[3] = {320, 180, 0}, clip[3];
    float vp[16];
    camera->GetViewProjection(vp);
    Matrix_TransformPoint(vp, centre, clip);
    EXPECT_NEAR(clip[0], 0, 1e-6);
    EXPECT_NEAR(clip[1], 0, 1e-6);
    // With just the four required arguments the rest take defaults: speeds -1, borders 0, angle 0,
    // and -1 for no target and no script.
    const std::pair<const char*, double> fields[] = {
        {"camera_get_view_width", 640},    {"camera_get_view_height", 360},  {"camera_get_view_speed_x", -1},
        {"camera_get_view_speed_y", -1},   {"camera_get_view_border_x", 0},  {"camera_get_view_border_y", 0},
        {"camera_get_view_angle", 0},      {"camera_get_view_target", -1},   {"camera_get_update_script", -1}};
    for (auto& [name, want] : fields) EXPECT_EQ(Call(name, {id}).Real(), want) << name;
}

TEST_F(CameraBuiltins, OptionalViewArgumentsAreRead) {
    // After the rectangle come angle, target, the two speeds and the two borders. The values all
    // differ, so two arguments read in the wrong order would show.
    int id = static_cast<int>(Call("camera_create_view", {10, 20, 100, 50, 30, 100001, 4, 5, 6, 7}).Real());
    const std::pair<const char*, double> fields[] = {
        {"camera_get_view_x", 10},       {"camera_get_view_angle", 30},    {"camera_get_view_target", 100001},
        {"camera_get_view_speed_x", 4},  {"camera_get_view_speed_y", 5},   {"camera_get_view_border_x", 6},
        {"camera_get_view_border_y", 7}};
    for (auto& [name, want] : fields) EXPECT_EQ(Call(name, {id}).Real(), want) << name;
}

TEST_F(CameraBuiltins, ANewCameraHasIdentityMatrices) {
    int id = static_cast<int>(Call("camera_create").Real());
    std::vector<double> identity(16, 0.0);
    // Steps of 5 hit the diagonal of a 4 by 4 matrix stored in a row: 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i) identity[static_cast<size_t>(i * 5)] = 1;
    EXPECT_EQ(Reals(Call("camera_get_view_mat", {id})), identity);
    EXPECT_EQ(Reals(Call("camera_get_proj_mat", {id})), identity);
}

TEST_F(CameraBuiltins, UnknownCamerasAnswerMinusOneAndChangeNothing) {
    RuntimeErrorCapture errors;
    int id = static_cast<int>(Call("camera_create").Real());
    // One camera exists, so id + 7 belongs to none. The count is checked afterwards to show that
    // the real camera was not destroyed instead.
    EXPECT_EQ(Call("camera_destroy", {id + 7}).Real(), -1);
    EXPECT_EQ(g_CameraManager.count, 1);
    EXPECT_EQ(Call("camera_get_view_x", {id + 7}).Real(), -1);
    EXPECT_EQ(Call("camera_set_view_pos", {id + 7, 1, 2}).Real(), -1);
    EXPECT_EQ(Call("camera_get_default").Real(), -1);
    // Asking for an unknown camera as default still leaves -1 as the answer, while the real id
    // below is accepted.
    Call("camera_set_default", {id + 7});
    EXPECT_EQ(Call("camera_get_default").Real(), -1);
    Call("camera_set_default", {id});
    EXPECT_EQ(Call("camera_get_default").Real(), id);
    Call("camera_destroy", {id});
    EXPECT_EQ(g_CameraManager.count, 0);
    EXPECT_EQ(Call("camera_get_default").Real(), -1);  // its camera is gone
    EXPECT_FALSE(errors.Raised());
}

TEST_F(CameraBuiltins, ArgumentCountsAreChecked) {
    RuntimeErrorCapture errors;
    int id = static_cast<int>(Call("camera_create").Real());
    Val result = Call("camera_get_view_x");
    EXPECT_EQ(result.Real(), -1);
    EXPECT_STREQ(Error_LastText(), "camera_get_view_x() - wrong number of arguments");
    // One argument short: the call must be refused before anything is written, so viewX stays 0
    // and does not become 5.
    Call("camera_set_view_pos", {id, 5});
    EXPECT_STREQ(Error_LastText(), "camera_set_view_pos() - wrong number of arguments");
    EXPECT_EQ(g_CameraManager.GetCamera(id)->viewX, 0);
    EXPECT_EQ(Call("camera_create", {1}).Real(), -1);
    EXPECT_STREQ(Error_LastText(), "camera_create() - doesn't take any arguments");
    EXPECT_EQ(Call("camera_create_view", {0, 0, 10}).Real(), -1);
    EXPECT_STREQ(Error_LastText(), "camera_create_view() - must have at least 4 arguments");
    // Still the one camera from the start, so neither refused create call made another.
    EXPECT_EQ(g_CameraManager.count, 1);
}

TEST_F(CameraBuiltins, MatricesComeFromSixteenNumbers) {
    RuntimeErrorCapture errors;
    int id = static_cast<int>(Call("camera_create").Real());
    std::vector<double> m(16);
    // An identity matrix with a 2 in the first place and, below, 30 in element 12. It differs from
    // a new camera's matrix, so a set that did nothing cannot pass.
    for (int i = 0; i < 16; ++i) m[static_cast<size_t>(i)] = i == 0 ? 2 : (i % 5 == 0 ? 1 : 0);
    m[12] = 30;
    Val array;
    Graphics_ReturnRealArray(&array.v, m.data(), 16);
    Call("camera_set_view_mat", {id, array});
    EXPECT_EQ(Reals(Call("camera_get_view_mat", {id})), m);

    Val shortArray;
    // The same numbers, but one short of the sixteen needed. The message is searched for rather
    // than compared whole.
    Graphics_ReturnRealArray(&shortArray.v, m.data(), 15);
    Call("camera_set_view_mat", {id, shortArray});
    EXPECT_NE(std::string(Error_LastText()).find("camera_set_view_mat() - must be 16 entries in array"),
              std::string::npos);
    Call("camera_set_view_mat", {id, 3});
    EXPECT_NE(std::string(Error_LastText()).find("camera_set_view_mat() - array invalid (has it been created properly?)"),
              std::string::npos);
    EXPECT_EQ(Reals(Call("camera_get_view_mat", {id})), m);  // kept
}

TEST_F(CameraBuiltins, ViewsOutsideZeroToSevenAreViewZero) {
    CRoomClass room;
    RunningRoom = &room;
    // View 9 is written and view -1 is read back, and both land on view 0.
    Call("view_set_visible", {9, Val::Bool(true)});
    EXPECT_TRUE(room.views[0].visible);
    EXPECT_EQ(Call("view_get_visible", {-1}).Real(), 1);
    Call("view_set_xport", {3, 12.6});
    EXPECT_EQ(room.views[3].xport, 13);  // rounded
    EXPECT_EQ(Call("view_get_xport", {3}).Real(), 13);
    Call("view_set_surface_id", {2, -1});
    EXPECT_EQ(Call("view_get_surface_id", {2}).Real(), -1);
    // No camera 4 exists; the view keeps the number as given and does not check it.
    Call("view_set_camera", {1, 4});
    EXPECT_EQ(Call("view_get_camera", {1}).Real(), 4);
    // 0.4 is not taken as true just for being other than 0.
    Call("view_set_visible", {1, 0.4});
    EXPECT_FALSE(room.views[1].visible);
}

}  // namespace
