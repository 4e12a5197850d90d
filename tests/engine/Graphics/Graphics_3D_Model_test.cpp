// 3D models on the null device: the command list, the text format in files
// and buffers, the recorder's lists, and drawing from a recording.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Graphics/Graphics_3D_Model.h"
#include "Graphics_API/GraphicsRecorder.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/TempSandbox.h"

namespace {

// A command from its values in cell order (integer cells given as whole numbers).
Model3DCommand Command(int type, std::initializer_list<double> values) {
    // The braces zero the command, so cells past the given values stay zero. SameCommand relies on
    // that, as it compares unused cells too.
    Model3DCommand c{};
    c.type = type;
    int cell = 0;
    for (double v : values) {
        // The model code itself says which cells are integers, so these expected values follow the
        // same rule as a loaded or saved command. A cylinder's cells 8 and 9 take the integer way,
        // its first eight cells the float way.
        if (Model3D_IsIntegerCell(type, cell)) c.c[cell].i = static_cast<int32_t>(v);
        else c.c[cell].f = static_cast<float>(v);
        ++cell;
    }
    return c;
}

// Compares bits, not numbers: type and cells must match exactly, including cells the command's
// kind doesn't use. A value that lost precision in a text therefore counts as different.
bool SameCommand(const Model3DCommand& a, const Model3DCommand& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Vertices whose x numbers them.
std::vector<D3DVertex> Numbered(int n) {
    // The colour equals white with its lowest blue bit cleared, which is how a vertex in a white
    // draw colour is stored.
    std::vector<D3DVertex> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = {static_cast<float>(i), 0, 0, 0, 0, 0, 0xFFFFFFFEu, 0, 0};
    return v;
}
// The inverse of Numbered: the x values back as integers, so the order in a recorder's list can be
// compared with a list of vertex numbers.
std::vector<int> Numbers(const std::vector<D3DVertex>& v) {
    std::vector<int> out;
    for (const D3DVertex& p : v) out.push_back(static_cast<int>(p.x));
    return out;
}

// The fixture frees models and buffers before the base fixture's TearDown, while the null device
// that the recordings have buffers on is still set up. Tests can therefore leave their models and
// buffers behind.
class Model3DTest : public NullGraphicsTest {
protected:
    TempSandbox sandbox;

    void TearDown() override {
        Model3D_FreeAll();
        Buffer_DeleteAll();
        NullGraphicsTest::TearDown();
    }
    // A model holding `commands`.
    int Made(std::initializer_list<Model3DCommand> commands) {
        // The handle stays valid until the test destroys it or TearDown frees all models.
        const int m = Model3D_Create();
        for (const Model3DCommand& c : commands) Model3D_AddCommand(m, c);
        return m;
    }
    bool LoadText(int m, const std::string& text) {
        // The size is passed along, so zero bytes inside the text reach the parser as part of it.
        return Model3D_LoadText(m, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    size_t CommandCount(int m) { return Model3D_Get(m)->commands.size(); }
};

TEST_F(Model3DTest, HandlesReuseTheFirstEmptySlotAndEmptySlotsDoNothing) {
    // The declarators run from left to right, so the handles come in the order a, b, c and the two
    // checks below can expect consecutive numbers.
    const int a = Model3D_Create(), b = Model3D_Create(), c = Model3D_Create();
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_TRUE(Model3D_Destroy(b));
    // A second destroy of the same handle reports false, as do the calls below on the emptied slot
    // and on -1 and 1000, numbers that hold no model here.
    EXPECT_FALSE(Model3D_Destroy(b));
    EXPECT_FALSE(Model3D_AddCommand(b, Command(MODEL_VERTEX, {1, 2, 3})));
    EXPECT_FALSE(Model3D_Draw(b, 0, 0, 0, -1));
    EXPECT_FALSE(Model3D_Clear(-1));
    EXPECT_FALSE(Model3D_Save(1000, "m.txt"));
    // With a and c still in use, the freed slot in the middle is given out again before a new one
    // is added at the end.
    EXPECT_EQ(Model3D_Create(), b);
}

TEST_F(Model3DTest, AClosedCylinderSavedToAFileLoadsBackTheSame) {
    // The fractions .5 and .25 are exact both in binary and in four decimals, so the trip through
    // text loses nothing and the byte comparison at the end can hold.
    const Model3DCommand cylinder = Command(MODEL_CYLINDER, {1, 2, 3, 40.5, 50.25, 60, 2, 1, 1, 24});
    const Model3DCommand colour = Command(MODEL_VERTEX_COLOUR, {-1.5, 0, 7, 255, 0.5});
    const int m = Made({cylinder, colour});
    ASSERT_TRUE(Model3D_Save(m, "models/one.txt"));

    // Text lines end with CR LF; integer cells are written as numbers.
    const std::string text = TempSandbox::ReadFile(sandbox.save + "models/one.txt");
    // The first line is the format's version, the second the number of commands that follow.
    EXPECT_EQ(text.substr(0, 8), "100\r\n2\r\n");
    // In files a number is right-aligned in ten characters after one space, so 1.0000 has five
    // spaces before it and 40.5000 has four. The integer cells 1 and 24 are written with decimals
    // as well.
    EXPECT_NE(text.find("11     1.0000     2.0000     3.0000    40.5000    50.2500    60.0000     2.0000     1.0000"
                        "     1.0000    24.0000\r\n"),
              std::string::npos)
        << text;
    // The colour command uses five cells; the sixth and later ones are still written, as 0.0000.
    EXPECT_NE(text.find("3    -1.5000     0.0000     7.0000   255.0000     0.5000     0.0000"), std::string::npos);

    const int back = Model3D_Create();
    ASSERT_TRUE(Model3D_Load(back, "models/one.txt"));
    ASSERT_EQ(CommandCount(back), 2u);
    EXPECT_TRUE(SameCommand(Model3D_Get(back)->commands[0], cylinder));
    // These two cells must come back as integers although the text holds 1.0000 and 24.0000.
    EXPECT_EQ(Model3D_Get(back)->commands[0].c[8].i, 1);
    EXPECT_EQ(Model3D_Get(back)->commands[0].c[9].i, 24);
    EXPECT_TRUE(SameCommand(Model3D_Get(back)->commands[1], colour));
}

TEST_F(Model3DTest, FilesAreFoundInTheSaveAreaThenTheProgramFolder) {
    // Plain LF line ends and a line with three numbers instead of ten are accepted as well.
    TempSandbox::WriteFile(sandbox.program + "bundled.txt", "100\n1\n2 1 2 3\n");
    const int m = Model3D_Create();
    ASSERT_TRUE(Model3D_Load(m, "bundled.txt"));
    EXPECT_EQ(CommandCount(m), 1u);
    TempSandbox::WriteFile(sandbox.save + "bundled.txt", "100\n2\n2 1 2 3\n2 4 5 6\n");
    // The name now exists in both folders and the save area wins. The same model goes from one
    // command to two, not three: a load replaces what was there.
    ASSERT_TRUE(Model3D_Load(m, "bundled.txt"));
    EXPECT_EQ(CommandCount(m), 2u);
    EXPECT_FALSE(Model3D_Load(m, "missing.txt"));
    // A failed load leaves the model empty; the two commands of the load before are gone.
    EXPECT_EQ(CommandCount(m), 0u);
}

// A text with its terminating zero.
std::string Z(const char* text) { return std::string(text) + '\0'; }

TEST_F(Model3DTest, BuffersHoldEachLineAsAZeroTerminatedText) {
    const int m = Made({Command(MODEL_PRIMITIVE_BEGIN, {4}), Command(MODEL_VERTEX_COLOUR, {1, 2, 3, 255, 1})});
    // The text needs 156 bytes after the three skipped ones, more than the 64 the buffer starts
    // with, so saving has to make it grow.
    const int buffer = Buffer_Create(64, buffer_grow, 1);
    IBuffer* b = Buffer_Get(buffer);
    // Saving starts at the current position, so the first three bytes stay in front of the text.
    // Afterwards the position is back at 0, not at the end of what was written.
    b->Seek(0, 3);
    ASSERT_TRUE(Model3D_SaveBuffer(m, buffer));
    EXPECT_EQ(b->GetPosition(), 0);
    const std::string expected =
        Z("100\n") + Z("2\n") + Z("0 4.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\n") +
        Z("3 1.0000 2.0000 3.0000 255.0000 1.0000 0.0000 0.0000 0.0000 0.0000 0.0000\n");
    // The parts are 5, 3, 73 and 75 bytes long with their line feeds and zeros, so the used size
    // is 3 + 156 = 159. Unlike in files, the numbers aren't padded and the lines end with LF and a
    // zero.
    ASSERT_EQ(b->GetUsedSize(), static_cast<int32_t>(3 + expected.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->GetData()) + 3, expected.size()), expected);

    // Loading reads the buffer from its start.
    const int copy = Buffer_Create(1, buffer_grow, 1);
    // This copy is written from position 0, so the version line is the first thing the load finds.
    ASSERT_TRUE(Model3D_SaveBuffer(m, copy));
    const int back = Model3D_Create();
    ASSERT_TRUE(Model3D_LoadBuffer(back, copy));
    ASSERT_EQ(CommandCount(back), 2u);
    EXPECT_TRUE(SameCommand(Model3D_Get(back)->commands[1], Model3D_Get(m)->commands[1]));
    // A buffer that doesn't exist fails like a missing file: false, and the model's two commands
    // are gone.
    EXPECT_FALSE(Model3D_LoadBuffer(back, 999));
    EXPECT_EQ(CommandCount(back), 0u);
}

TEST_F(Model3DTest, ReadingTexts) {
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        size_t commands;
    };
    // A wrong version or fewer usable lines than the count fails. A missing, unreadable or
    // negative count loads as no commands, even with a vertex line after it. The mixed text is
    // given its length, 26, because it contains zeros; in \0002 the escape takes three digits,
    // leaving the 2 as the type of the next line. Its blank lines are skipped.
    const Case cases[] = {
        {"version 101", "101\n0\n", false, 0},
        {"version with a space", "100 \n0\n", false, 0},
        {"empty", "", false, 0},
        {"no count line", "100", true, 0},
        {"unreadable count", "100\nmany\n2 1 1 1\n", true, 0},
        {"mixed CR, LF and NUL ends", std::string("100\r\n2\0\n\n2 1 2 3\r\r\0002 4 5 6", 26), true, 2},
        {"fewer lines than the count", "100\n3\n2 1 2 3\n2 4 5 6\n", false, 0},
        {"a line without a type", "100\n2\n2 1 2 3\nvertex 4 5 6\n", false, 0},
        {"a huge count with one line", "100\n2000000000\n2 1 2 3\n", false, 0},
        {"a negative count", "100\n-5\n2 1 2 3\n", true, 0},
    };
    for (const Case& c : cases) {
        // The model starts with one command, so a result of 0 shows that the old content was
        // dropped, by loads that succeed with nothing as well as by those that fail.
        const int m = Made({Command(MODEL_VERTEX, {9, 9, 9})});
        EXPECT_EQ(LoadText(m, c.text), c.loads) << c.what;
        EXPECT_EQ(CommandCount(m), c.commands) << c.what;
        Model3D_Destroy(m);
    }
}

TEST_F(Model3DTest, MissingNumbersTakeThoseOfTheLineBeforeAndIntegerCellsTruncate) {
    const int m = Model3D_Create();
    // The line "3 7" gives x alone, so y, z, colour and alpha come from the line before: 7, 2, 3,
    // 255, 0.5. Integer cells are cut, not rounded: 255.9 becomes 255, 1.7 becomes 1 and 24.9
    // becomes 24.
    ASSERT_TRUE(LoadText(m, "100\n3\n3 1 2 3 255.9 0.5\n3 7\n11 0 0 0 1 1 1 1 1 1.7 24.9\n"));
    ASSERT_EQ(CommandCount(m), 3u);
    EXPECT_TRUE(SameCommand(Model3D_Get(m)->commands[0], Command(MODEL_VERTEX_COLOUR, {1, 2, 3, 255, 0.5})));
    EXPECT_TRUE(SameCommand(Model3D_Get(m)->commands[1], Command(MODEL_VERTEX_COLOUR, {7, 2, 3, 255, 0.5})));
    EXPECT_EQ(Model3D_Get(m)->commands[2].c[8].i, 1);
    EXPECT_EQ(Model3D_Get(m)->commands[2].c[9].i, 24);
}

TEST_F(Model3DTest, RecordersTurnEveryKindIntoLists) {
    struct Case {
        int kind, count, list;
        std::vector<int> order;
    };
    // Strips and fans are unrolled into separate triangles. In the strip of five the middle
    // triangle is 3, 2, 1 rather than 1, 2, 3, which keeps its winding like that of its
    // neighbours. A line strip of four gives three lines, the unknown kind 9 is kept as points,
    // and two strip vertices make no triangle.
    const Case cases[] = {
        {5, 5, GraphicsRecorder::TRIANGLES, {0, 1, 2, 3, 2, 1, 2, 3, 4}},
        {6, 5, GraphicsRecorder::TRIANGLES, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {4, 3, GraphicsRecorder::TRIANGLES, {0, 1, 2}},
        {3, 4, GraphicsRecorder::LINES, {0, 1, 1, 2, 2, 3}},
        {2, 4, GraphicsRecorder::LINES, {0, 1, 2, 3}},
        {1, 2, GraphicsRecorder::POINTS, {0, 1}},
        {9, 2, GraphicsRecorder::POINTS, {0, 1}},
        {5, 2, GraphicsRecorder::TRIANGLES, {}},
    };
    for (const Case& c : cases) {
        GraphicsRecorder r(-1, nullptr, 0);
        const std::vector<D3DVertex> v = Numbered(c.count);
        r.AddPrimitive(c.kind, c.count, v.data());
        EXPECT_EQ(Numbers(r.lists[c.list].vertices), c.order) << "kind " << c.kind;
        // The total over all lists equals the expected list's size, so nothing was added to the
        // other two.
        size_t total = 0;
        for (const auto& list : r.lists) total += list.vertices.size();
        EXPECT_EQ(total, c.order.size()) << "kind " << c.kind;
    }
    // Lists grow by doubling from the first request.
    GraphicsRecorder r(-1, nullptr, 0);
    const std::vector<D3DVertex> v = Numbered(6);
    // The requests bring the list to 3, 6 and 12 vertices. Doubling from 3 gives exactly 6 and
    // then 12, so the capacity ends equal to the size.
    r.AddPrimitive(4, 3, v.data());
    r.AddPrimitive(4, 3, v.data());
    r.AddPrimitive(4, 6, v.data());
    EXPECT_EQ(r.lists[GraphicsRecorder::TRIANGLES].vertices.size(), 12u);
    EXPECT_EQ(r.lists[GraphicsRecorder::TRIANGLES].vertices.capacity(), 12u);
}

TEST_F(Model3DTest, RecolouringTouchesOnlyVerticesInTheRecordedColour) {
    GraphicsRecorder r(-1, nullptr, 0xFFFFFFFEu);
    std::vector<D3DVertex> v = Numbered(3);
    // This differs from the recorder's colour 0xFFFFFFFE, and that comparison alone decides which
    // vertices change.
    v[1].colour = 0xFF00FF01u;  // an explicit colour
    r.AddPrimitive(4, 3, v.data());
    r.Recolour(0xFFFF0001u);
    // The new colour is stored with its lowest blue bit cleared, 0xFFFF0001 becoming 0xFFFF0000,
    // the same form vertices in the draw colour have.
    EXPECT_EQ(r.colour, 0xFFFF0000u);
    const auto& out = r.lists[GraphicsRecorder::TRIANGLES].vertices;
    EXPECT_EQ(out[0].colour, 0xFFFF0000u);
    EXPECT_EQ(out[1].colour, 0xFF00FF01u);
    EXPECT_EQ(out[2].colour, 0xFFFF0000u);
}

// What the draw calls of a recording drew: (primitive type, count) each.
std::vector<std::pair<uint32_t, uint32_t>> DrawCalls(const NullDevice* dev) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const NullDeviceCall& call : dev->log)
        if (call.op == NULLOP_DRAW) out.push_back({call.a, call.c});
    return out;
}

// Vertices are numbered across all draws since drawnVertices was last cleared. That works while
// everything drawn has the D3DVertex layout, and the pointer is good until the vector next
// changes.
const D3DVertex* DrawnVertex(const NullDevice* dev, size_t i) {
    return reinterpret_cast<const D3DVertex*>(dev->drawnVertices.data()) + i;
}

TEST_F(Model3DTest, ADrawRecordsOnceThenDrawsItsListsTranslated) {
    // One primitive for each of the recorder's three lists: a triangle, a line and a point, six
    // vertices in all.
    const int m = Made({
        Command(MODEL_PRIMITIVE_BEGIN, {4}), Command(MODEL_VERTEX, {0, 0, 0}), Command(MODEL_VERTEX, {1, 0, 0}),
        Command(MODEL_VERTEX, {0, 1, 0}), Command(MODEL_PRIMITIVE_END, {}),
        Command(MODEL_PRIMITIVE_BEGIN, {2}), Command(MODEL_VERTEX, {0, 0, 0}), Command(MODEL_VERTEX, {2, 2, 2}),
        Command(MODEL_PRIMITIVE_END, {}),
        Command(MODEL_PRIMITIVE_BEGIN, {1}), Command(MODEL_VERTEX, {5, 5, 5}), Command(MODEL_PRIMITIVE_END, {}),
    });
    // The world matrix set for the draw: the translation, then a scaling
    // set before (row vectors: scaled after translating).
    const float scaling[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    Graphics_SetMatrix(MATRIX_WORLD, scaling);
    // Static because the hook is a plain function pointer, so the lambda can't capture a local. It
    // is emptied first, as it would keep its content if the test ran twice in one process.
    static std::vector<std::vector<float>> worlds;
    worlds.clear();
    auto* upload = g_ShaderMatrixUpload;
    g_ShaderMatrixUpload = [](const float (*matrices)[16]) {
        worlds.emplace_back(matrices[MATRIX_WORLD], matrices[MATRIX_WORLD] + 16);
    };
    ASSERT_TRUE(Model3D_Draw(m, 10, 20, 30, -1));
    g_ShaderMatrixUpload = upload;
    // Two uploads: the world matrix for the draw, then the one from before put back. The scaling
    // also applies to the translation, so (10, 20, 30) becomes (20, 40, 60) in the last row.
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[0], (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 20, 40, 60, 1}));
    EXPECT_EQ(worlds[1], std::vector<float>(scaling, scaling + 16));
    const Model3D* model = Model3D_Get(m);
    ASSERT_EQ(model->recorders.size(), 1u);
    const GraphicsRecorder* recorder = model->recorders[0].get();
    const GfxVertexBuffer* triangles = recorder->lists[GraphicsRecorder::TRIANGLES].buffer;
    ASSERT_NE(triangles, nullptr);
    using Calls = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(DrawCalls(dev), (Calls{{GFXPT_TRIANGLELIST, 1}, {GFXPT_LINELIST, 1}, {GFXPT_POINTLIST, 1}}));
    EXPECT_EQ(dev->fvf, 0x152u);
    // Vertex 5 is the point, after three triangle and two line vertices.
    EXPECT_EQ(DrawnVertex(dev, 5)->x, 5.0f);  // untranslated: the world matrix moves them
    dev->ClearLog();
    dev->drawnVertices.clear();
    // Adding a command doesn't discard an existing recording. The next draw reuses the same
    // recorder and device buffer and again makes three calls, without the block.
    Model3D_AddCommand(m, Command(MODEL_BLOCK, {0, 0, 0, 1, 1, 1, 1, 1}));  // not in the recording
    ASSERT_TRUE(Model3D_Draw(m, 0, 0, 0, -1));
    ASSERT_EQ(model->recorders.size(), 1u);
    EXPECT_EQ(model->recorders[0].get(), recorder);
    EXPECT_EQ(recorder->lists[GraphicsRecorder::TRIANGLES].buffer, triangles);
    EXPECT_EQ(DrawCalls(dev).size(), 3u);

    // The renderer's end releases the buffers; a later draw makes them again.
    Model3D_ReleaseBuffers();
    // Releasing drops the device buffer but keeps the recorder and its vertices, which is why the
    // next draw can fill a new buffer without recording again.
    EXPECT_EQ(recorder->lists[GraphicsRecorder::TRIANGLES].buffer, nullptr);
    ASSERT_TRUE(Model3D_Draw(m, 0, 0, 0, -1));
    EXPECT_NE(recorder->lists[GraphicsRecorder::TRIANGLES].buffer, nullptr);
    // The log wasn't cleared in between, so these are three calls from each of the last two draws.
    EXPECT_EQ(DrawCalls(dev).size(), 6u);
}

TEST_F(Model3DTest, ANewDrawColourRecoloursTheDrawColourVerticesOnly) {
    const int m = Made({Command(MODEL_PRIMITIVE_BEGIN, {4}), Command(MODEL_VERTEX, {0, 0, 0}),
                        Command(MODEL_VERTEX_COLOUR, {1, 0, 0, 0x00FF00, 1}), Command(MODEL_VERTEX, {0, 1, 0}),
                        Command(MODEL_PRIMITIVE_END, {})});
    Draw_SetColour(0xFFFFFF);
    ASSERT_TRUE(Model3D_Draw(m, 0, 0, 0, -1));
    ASSERT_EQ(dev->drawnVertices.size(), 3 * sizeof(D3DVertex));
    EXPECT_EQ(DrawnVertex(dev, 0)->colour, 0xFFFFFFFEu);
    const uint32_t explicitGreen = DrawnVertex(dev, 1)->colour;
    // An explicit colour has its lowest red bit set: green 0x00FF00 is stored as 0xFF01FF00. A
    // draw colour has the lowest blue bit cleared instead, so white above became 0xFFFFFFFE.
    EXPECT_EQ(explicitGreen, 0xFF01FF00u);

    // Cleared so that indices 0 to 2 name the vertices of the second draw.
    dev->drawnVertices.clear();
    Draw_SetColour(0x0000FF);  // red
    ASSERT_TRUE(Model3D_Draw(m, 0, 0, 0, -1));
    ASSERT_EQ(dev->drawnVertices.size(), 3 * sizeof(D3DVertex));
    EXPECT_EQ(DrawnVertex(dev, 0)->colour, 0xFFFF0000u);
    EXPECT_EQ(DrawnVertex(dev, 1)->colour, explicitGreen);
    EXPECT_EQ(DrawnVertex(dev, 2)->colour, 0xFFFF0000u);
    // The recording was recoloured in place; a new draw colour doesn't add a second one.
    EXPECT_EQ(Model3D_Get(m)->recorders.size(), 1u);
}

TEST_F(Model3DTest, AnEmptyModelDrawsNothingFromThreeEmptyLists) {
    const int m = Model3D_Create();
    // Drawing succeeds and still makes a recorder, whose colour is 0 as no vertex gave it one.
    ASSERT_TRUE(Model3D_Draw(m, 1, 2, 3, -1));
    const Model3D* model = Model3D_Get(m);
    ASSERT_EQ(model->recorders.size(), 1u);
    for (const GraphicsRecorder::List& list : model->recorders[0]->lists) EXPECT_TRUE(list.vertices.empty());
    EXPECT_EQ(model->recorders[0]->colour, 0u);
    EXPECT_EQ(Draws(), 0u);
}

TEST_F(Model3DTest, EachTextureHasItsRecordingAndAGoneTextureRecordsAgain) {
    const int texture = Texture_CreateBlank(4, 4, false, false, 0);
    ASSERT_GE(texture, 0);
    const int m = Made({Command(MODEL_WALL, {0, 0, 0, 1, 0, 1, 1, 1})});
    // The same model drawn with a texture and without one gets two recordings, in the order of the
    // draws.
    ASSERT_TRUE(Model3D_Draw(m, 0, 0, 0, texture));
    ASSERT_TRUE(Model3D_Draw(m, 0, 0, 0, -1));
    Model3D* model = Model3D_Get(m);
    ASSERT_EQ(model->recorders.size(), 2u);
    EXPECT_NE(model->recorders[0]->texture, nullptr);
    // The wall is a fan of four vertices, unrolled into two triangles.
    EXPECT_EQ(model->recorders[0]->lists[GraphicsRecorder::TRIANGLES].vertices.size(), 6u);

    // The handle number stays the same but its texture is gone, so the first recording no longer
    // fits. The new one comes last, without a texture, and the count stays at two: the old one was
    // replaced, not kept beside it.
    Texture_Free(texture);
    ASSERT_TRUE(Model3D_Draw(m, 0, 0, 0, texture));
    ASSERT_EQ(model->recorders.size(), 2u);
    EXPECT_EQ(model->recorders[1]->textureArg, texture);
    EXPECT_EQ(model->recorders[1]->texture, nullptr);

    // Clearing empties the model but keeps its slot, so the pointer taken above can still be used.
    Model3D_Clear(m);
    EXPECT_TRUE(model->recorders.empty());
}

}  // namespace
