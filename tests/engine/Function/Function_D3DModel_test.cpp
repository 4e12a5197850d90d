// The 3D model built-ins on the null device, called by name: the commands
// they add, loading and saving with their console lines, drawing.
#include "Buffer/Buffer_Manager.h"
#include "Graphics/Graphics_3D_Model.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

class D3DModelBuiltins : public GraphicsBuiltinsTest {
protected:
    // As a member it is created before SetUp runs and destroyed after TearDown, so its files last
    // for the whole test.
    TempSandbox sandbox;

    void SetUp() override {
        GraphicsBuiltinsTest::SetUp();
        D3DBuiltins_EnsureRegistered();
    }
    // The tests leave models and buffers behind, so these are freed before the base class takes
    // the graphics down.
    void TearDown() override {
        Model3D_FreeAll();
        Buffer_DeleteAll();
        GraphicsBuiltinsTest::TearDown();
    }
    static Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(nullptr, name, args); }
    // Dereferences the lookup unchecked, so m must be a live model; after a destroy the lookup
    // gives null.
    static const std::vector<Model3DCommand>& Commands(int m) { return Model3D_Get(m)->commands; }
};

// The model number is not stored, so the argument after it lands in cell 0. Coordinates are kept
// as floats, while colours, the closed flag and the step count are kept as integers.
TEST_F(D3DModelBuiltins, CommandBuiltinsFillTheirCells) {
    const int m = static_cast<int>(Call("d3d_model_create").v.real);
    Call("d3d_model_primitive_begin", {m, 5});
    Call("d3d_model_vertex_color", {m, 1.5, 2, 3, 0x00FF00, 0.25});
    Call("d3d_model_vertex_normal_texture_colour", {m, 1, 2, 3, 0, 0, -1, 0.5, 0.75, 0xFF, 1});
    // The closed argument 0.7 becomes 1 and the steps 24.9 are cut to 24, in cells 8 and 9. An
    // ellipsoid has no closed flag, so its steps are in cell 8.
    Call("d3d_model_cylinder", {m, 0, 0, 0, 10, 10, 20, 2, 1, 0.7, 24.9});
    Call("d3d_model_ellipsoid", {m, 0, 0, 0, 10, 10, 20, 2, 1, 12});
    Call("d3d_model_primitive_end", {m});
    Call("d3d_model_vertex", {m, 1, 2});  // too few values: nothing
    ASSERT_EQ(Commands(m).size(), 6u);
    const std::vector<Model3DCommand>& c = Commands(m);
    EXPECT_EQ(c[0].type, MODEL_PRIMITIVE_BEGIN);
    EXPECT_EQ(c[0].c[0].f, 5.0f);
    EXPECT_EQ(c[1].type, MODEL_VERTEX_COLOUR);
    EXPECT_EQ(c[1].c[0].f, 1.5f);
    EXPECT_EQ(c[1].c[3].i, 0x00FF00);
    EXPECT_EQ(c[1].c[4].f, 0.25f);
    EXPECT_EQ(c[2].type, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR);
    EXPECT_EQ(c[2].c[5].f, -1.0f);
    EXPECT_EQ(c[2].c[7].f, 0.75f);
    EXPECT_EQ(c[2].c[8].i, 0xFF);
    EXPECT_EQ(c[3].type, MODEL_CYLINDER);
    EXPECT_EQ(c[3].c[8].i, 1);
    EXPECT_EQ(c[3].c[9].i, 24);
    EXPECT_EQ(c[4].type, MODEL_ELLIPSOID);
    EXPECT_EQ(c[4].c[8].i, 12);
    EXPECT_EQ(c[5].type, MODEL_PRIMITIVE_END);
}

TEST_F(D3DModelBuiltins, LoadingSavingAndTheirConsoleLines) {
    ConsoleCapture console;
    const int m = static_cast<int>(Call("d3d_model_create").v.real);
    Call("d3d_model_block", {m, 0, 0, 0, 1, 1, 1, 1, 1});
    Call("d3d_model_save", {m, "saved/block.txt"});
    const int back = static_cast<int>(Call("d3d_model_create").v.real);
    EXPECT_EQ(Call("d3d_model_load", {back, "saved/block.txt"}).v.real, 1);
    EXPECT_EQ(Commands(back).size(), 1u);

    EXPECT_EQ(Call("d3d_model_load", {back, "nowhere.txt"}).v.real, 0);
    EXPECT_TRUE(console.Contains("d3d_model_load - unable to find file nowhere.txt\n"));
    // A file that cannot be found leaves the model's old command in place, unlike the file of
    // another version below, which empties the model.
    EXPECT_EQ(Commands(back).size(), 1u);

    // A file of another version is found but loads nothing.
    TempSandbox::WriteFile(sandbox.program + "old.txt", "101\n1\n2 1 2 3\n");
    EXPECT_EQ(Call("d3d_model_load", {back, "old.txt"}).v.real, 0);
    EXPECT_TRUE(Commands(back).empty());

    const int buffer = Buffer_Create(16, 1, 1);
    Call("d3d_model_save_buffer", {m, buffer});
    console.Clear();
    // Nothing here rewinds the buffer after the save, yet the load must still find the model from
    // its start.
    Call("d3d_model_load_buffer", {back, buffer});
    // The console was cleared after the save, so this compares the load's whole output, which has
    // no newline at its end.
    EXPECT_EQ(console.text, "Calling d3d_model_load_buffer");
    EXPECT_EQ(Commands(back).size(), 1u);

    Call("d3d_model_clear", {back});
    EXPECT_TRUE(Commands(back).empty());
    Call("d3d_model_destroy", {back});
    EXPECT_EQ(Model3D_Get(back), nullptr);
}

TEST_F(D3DModelBuiltins, DrawingAModelDrawsItsRecording) {
    const int m = static_cast<int>(Call("d3d_model_create").v.real);
    Call("d3d_model_floor", {m, 0, 0, 0, 10, 10, 0, 1, 1});
    // The model is drawn at offset 5, 5, 0 with -1 for no texture. One draw must reach the device,
    // and one recorder stays with the model.
    Call("d3d_model_draw", {m, 5, 5, 0, -1});
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(Model3D_Get(m)->recorders.size(), 1u);
}

}  // namespace
