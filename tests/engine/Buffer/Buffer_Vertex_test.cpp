// Vertex formats and buffers on the null device: format building and its
// declaration, both writer variants, submitting (split when large),
// freezing, and copies from byte buffers.
#include "Buffer/Buffer_Vertex.h"

#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Graphics_API/VertexBatch.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/BuiltinCall.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// Every test starts with the validating writers selected and no pending messages, and ends with
// its vertex buffers, formats and byte buffers freed, so ids and messages of one test don't reach
// the next.
class VertexBufferTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        // The built-in table outlives a single test, and registering a name again would append a
        // second entry, so registration runs only when the name is absent.
        if (Builtin_FindIndex("vertex_format_begin") < 0) {
            VertexFormat_RegisterBuiltins();
            VertexBuffer_RegisterBuiltins();
        }
        VertexBuffer_SelectWriterBuiltins(true);
        // Reports() is compared with exact lists, so a leftover message would fail the first
        // comparison.
        GraphicsMessages().clear();  // what start-up said
    }
    void TearDown() override {
        // One test switches to the other writers; putting the choice back here keeps it from
        // leaking, even when that test stops early.
        VertexBuffer_SelectWriterBuiltins(true);
        // Everything made on the null device is released before the base class takes its own
        // set-up down.
        VertexBuffer_FreeAll();
        VertexFormat_FreeAll();
        Buffer_DeleteAll();
        NullGraphicsTest::TearDown();
    }
    static Val Do(const char* name, std::initializer_list<Val> args = {}) { return CallAs(nullptr, name, args); }
    // A format of the named add built-ins, ended; its id.
    static uint32_t Format(std::initializer_list<const char*> adds) {
        Do("vertex_format_begin");
        for (const char* add : adds) Do(add);
        // Script numbers are doubles, which hold any 32-bit id exactly, so the casts here and at
        // the calls lose nothing.
        return static_cast<uint32_t>(Do("vertex_format_end").v.real);
    }
    // Three floats, a packed colour and two floats: 12 + 4 + 8 = 24 bytes a vertex, the stride
    // that the byte counts below rely on.
    static uint32_t PositionColourTexcoord() {
        return Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_texcoord"});
    }
    static std::vector<std::string> Reports() {
        // Copies before clearing, so each call returns just the messages since the one before it.
        std::vector<std::string> out = GraphicsMessages();
        GraphicsMessages().clear();
        return out;
    }
    // The primitive counts of the draws since the last look.
    std::vector<uint32_t> DrawnPrimitives() {
        // Submitted vertices may still wait in the batch; without the flush their draws would be
        // missing from the log.
        Batch_Flush();
        std::vector<uint32_t> out;
        for (const NullDeviceCall& c : dev->log) {
            if (c.op == NULLOP_DRAW) out.push_back(c.c);
        }
        // Emptied so that the next look doesn't count these draws again.
        dev->ClearLog();
        return out;
    }
};

TEST_F(VertexBufferTest, FormatsLayOutTheirElementsAndDeclareThem) {
    const uint32_t id = PositionColourTexcoord();
    // Holds only if no bit is set outside VertexFormat_IdBit and the low 24 bits.
    EXPECT_EQ(id, VertexFormat_IdBit | (id & 0xFFFFFF));
    const CVertexFormat* f = VertexFormat_Find(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, 24u);
    ASSERT_EQ(f->elements.size(), 3u);
    // Offsets add up from the sizes before them: the colour follows 12 bytes of position, the
    // texcoord follows 12 + 4 = 16.
    EXPECT_EQ(f->elements[1].offset, 12u);
    EXPECT_EQ(f->elements[2].offset, 16u);
    ASSERT_NE(f->native, nullptr);
    const GfxVertexElement* d = f->native->elements;
    EXPECT_EQ(d[0].usage, GFXDECLUSAGE_POSITION);
    EXPECT_EQ(d[1].usage, GFXDECLUSAGE_COLOR);
    EXPECT_EQ(d[1].type, GFXDECLTYPE_COLOR);
    EXPECT_EQ(d[2].usage, GFXDECLUSAGE_TEXCOORD);
    // Usage indices count repeats of the same usage; here each usage occurs once, so all three are
    // 0.
    EXPECT_EQ(d[0].usageIndex + d[1].usageIndex + d[2].usageIndex, 0);
    EXPECT_EQ(Vertex_StrideOfFormat(id), 24u);

    // Both spellings are registered names and both add a texcoord, so the second element repeats
    // the usage and gets index 1.
    const uint32_t two = Format({"vertex_format_add_texcoord", "vertex_format_add_textcoord"});
    EXPECT_EQ(VertexFormat_Find(two)->native->elements[1].usageIndex, 1);
    // A different layout must not share the id of the earlier one.
    EXPECT_NE(two, id);

    // 32 elements at most; the 33rd reports and adds nothing.
    Do("vertex_format_begin");
    for (int i = 0; i < 33; ++i) Do("vertex_format_add_normal");
    const uint32_t full = static_cast<uint32_t>(Do("vertex_format_end").v.real);
    EXPECT_EQ(VertexFormat_Find(full)->elements.size(), 32u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"vertex_format_add_normal(): Too many elements"});

    // Misuse of the builder.
    Do("vertex_format_add_custom", {1, 3});
    // The calls up to the check give one message each, in this order, except the first begin,
    // which succeeds. The second begin is refused and leaves the first format open, so the two bad
    // add_custom calls are judged on their type (7) and usage (15) and not on a missing begin.
    Do("vertex_format_end");
    Do("vertex_format_begin");
    Do("vertex_format_begin");
    Do("vertex_format_add_custom", {7, 3});
    Do("vertex_format_add_custom", {1, 15});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "vertex_format_add_custom(): haven't started a new format.",
                             "vertex_format_end(): Can't end format, you haven't started one yet.",
                             "vertex_format_begin(): Can't start a new format, still creating another one.",
                             "vertex_format_add_custom(): illegal types", "vertex_format_add_custom(): illegal usage"}));
    // Closes the format left open above, so that the builder isn't still busy when a later test
    // begins one.
    Do("vertex_format_end");
    Do("vertex_format_delete", {static_cast<double>(id)});
    EXPECT_EQ(VertexFormat_Find(id), nullptr);
}

// The validating writers place each element at its own offset in the format, and the vertex counts
// once all of them are in.
TEST_F(VertexBufferTest, ValidatingWritersFillAnyOrderOnceEach) {
    const uint32_t f = PositionColourTexcoord();
    const int vb = static_cast<int>(Do("vertex_create_buffer_ext", {10}).v.real);
    // A request for 10 bytes is raised to 256.
    EXPECT_EQ(Do("vertex_get_buffer_size", {vb}).v.real, 256);
    EXPECT_EQ(Do("vertex_create_buffer_ext", {-5}).v.real, -1);
    Do("vertex_begin", {vb, static_cast<double>(f)});
    Do("vertex_texcoord", {vb, 0.5, 0.25});  // before the position: fine
    Do("vertex_position_3d", {vb, 1, 2, 3});
    // The colour argument has red in its low byte, while the stored word has alpha on top and then
    // red. 0x0000FF with alpha 0.5 becomes 0x7FFF0000, as 0.5 * 255 = 127.5 is cut to 127 (0x7F).
    Do("vertex_colour", {vb, 0x0000FF, 0.5});  // red, half alpha
    // No separate call ends a vertex: the third element completes it.
    EXPECT_EQ(Do("vertex_get_number", {vb}).v.real, 1);
    const CVertexBuffer* b = VertexBuffer_Get(vb);
    float xyz[3], uv[2];
    uint32_t colour;
    // Copied out with memcpy because the data is raw bytes; 0, 12 and 16 are the offsets of the
    // format.
    std::memcpy(xyz, b->data.data(), 12);
    std::memcpy(&colour, b->data.data() + 12, 4);
    std::memcpy(uv, b->data.data() + 16, 8);
    EXPECT_EQ(xyz[2], 3.0f);
    EXPECT_EQ(colour, 0x7FFF0000u);
    EXPECT_EQ(uv[0], 0.5f);

    // Starts a second vertex. The repeated position, the normal that the format lacks and the
    // float1 without a value are then refused in turn, which leaves that vertex with its position
    // only.
    Do("vertex_position_3d", {vb, 1, 2, 3});
    Do("vertex_position_3d", {vb, 1, 2, 3});
    Do("vertex_normal", {vb, 0, 0, 1});
    Do("vertex_float1", {vb});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "VERTEX BUILDER: element already written, must write the whole vertex first\n\n",
                             "VERTEX BUILDER: Vertex format does not contain selected type.\n\n",
                             "VERTEX BUILDER: Illegal argument count"}));
    RuntimeErrorCapture errors;
    // The second vertex still lacks colour and texcoord, so ending is refused. This arrives as a
    // runtime error, not among the messages that Reports() returns.
    Do("vertex_end", {vb});
    EXPECT_EQ(errors.Take(), "Must finish writing vertex before end.");
    // An id with no buffer behind it also raises a runtime error.
    Do("vertex_end", {vb + 1});
    EXPECT_TRUE(errors.Raised());
}

TEST_F(VertexBufferTest, ReleaseModeWritesInOrderAndLeavesBadIndicesAlone) {
    // Two floats and a packed colour: 8 + 4 = 12 bytes a vertex.
    const uint32_t f = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const int vb = static_cast<int>(Do("vertex_create_buffer").v.real);
    VertexBuffer_SelectWriterBuiltins(false);
    Do("vertex_begin", {vb, static_cast<double>(f)});
    // These writers are fed strictly in the order of the format, position and then colour.
    for (int i = 0; i < 3; ++i) {
        Do("vertex_position", {vb, i, 2 * i});
        Do("vertex_argb", {vb, static_cast<double>(0xFF00FF00u)});
    }
    // Writing to or submitting an index that has no buffer does nothing and stays silent, as the
    // empty Reports() at the end shows.
    Do("vertex_position", {vb + 5, 1, 1});  // no such buffer
    Do("vertex_submit", {vb + 5, 4, -1});
    Do("vertex_end", {vb});
    EXPECT_EQ(VertexBuffer_Get(vb)->vertexCount, 3);
    float y;
    // Vertex 2 starts at 2 * 12 = 24 and its y lies 4 bytes further; it was written as 2 * i = 4.
    std::memcpy(&y, VertexBuffer_Get(vb)->data.data() + 2 * 12 + 4, 4);
    EXPECT_EQ(y, 4.0f);
    Do("vertex_submit", {vb, 4, -1});
    EXPECT_EQ(DrawnPrimitives(), std::vector<uint32_t>{1});
    EXPECT_TRUE(Reports().empty());
}

TEST_F(VertexBufferTest, LargeListsAreSplitAndFrozenBuffersDrawWhole) {
    const uint32_t f = PositionColourTexcoord();
    const int32_t bytes = 100000 * 24;
    const int32_t source = Buffer_Create(bytes, buffer_grow, 1);
    // The bytes count as contents only once the used size says so; the copy below takes 2400000 /
    // 24 = 100000 vertices from it.
    Buffer_Get(source)->SetUsedSize(bytes);
    const int vb = static_cast<int>(Do("vertex_create_buffer_from_buffer", {source, static_cast<double>(f)}).v.real);
    ASSERT_GE(vb, 0);
    EXPECT_EQ(Do("vertex_get_number", {vb}).v.real, 100000);
    Do("vertex_submit", {vb, 4, -1});
    // The first draw takes 65535 vertices, a multiple of 3, so no triangle is cut in two: 21845
    // triangles. The remaining 34465 vertices give 11488, with one vertex left over.
    EXPECT_EQ(DrawnPrimitives(), (std::vector<uint32_t>{65535 / 3, 34465 / 3}));
    // It is dropped without a message; the report list further down holds only the two later
    // errors.
    Do("vertex_submit", {vb, 5, -1});  // a strip this large is not drawn
    EXPECT_TRUE(DrawnPrimitives().empty());

    Do("vertex_freeze", {vb});
    EXPECT_TRUE(VertexBuffer_Get(vb)->frozen);
    Do("vertex_submit", {vb, 4, -1});
    // A frozen buffer goes out in one draw of 33333 triangles, with no split at 65535 vertices.
    EXPECT_EQ(DrawnPrimitives(), (std::vector<uint32_t>{100000 / 3}));
    // The refused primitive type and the second freeze of the same buffer each leave one message.
    Do("vertex_submit", {vb, 6, -1});
    Do("vertex_freeze", {vb});
    EXPECT_EQ(Reports(), (std::vector<std::string>{"vertex_submit: Primitive type error.",
                                                    "vertex_freeze: Illegal vertex buffer specified."}));
    Do("vertex_delete_buffer", {vb});
    EXPECT_EQ(VertexBuffer_Get(vb), nullptr);
}

// The renderer's shutdown takes frozen buffers' device buffers with the
// device; a buffer kept across a restart then draws nothing instead of
// reaching a buffer of the device that is gone.
TEST_F(VertexBufferTest, RendererShutdownReleasesFrozenBuffers) {
    const uint32_t f = PositionColourTexcoord();
    const int vb = static_cast<int>(Do("vertex_create_buffer").v.real);
    Do("vertex_begin", {vb, static_cast<double>(f)});
    for (int i = 0; i < 3; ++i) {
        Do("vertex_position_3d", {vb, i, 0, 0});
        Do("vertex_colour", {vb, 0xFFFFFF, 1});
        Do("vertex_texcoord", {vb, 0, 0});
    }
    Do("vertex_end", {vb});
    Do("vertex_freeze", {vb});
    // Freezing creates the device buffer that the shutdown below has to take away.
    ASSERT_NE(VertexBuffer_Get(vb)->native, nullptr);

    Graphics_EndScene();
    Graphics_Shutdown();
    // The vertex buffer itself survives; only its pointer to the device buffer is cleared.
    EXPECT_EQ(VertexBuffer_Get(vb)->native, nullptr);
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
    // The old pointer belonged to the device that was shut down, and DrawnPrimitives() reads the
    // log through dev.
    dev = NullDevice_Current();
    Graphics_StartFrame();
    dev->ClearLog();
    GraphicsMessages().clear();  // what the restart said
    Do("vertex_submit", {vb, 4, -1});
    EXPECT_TRUE(DrawnPrimitives().empty());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(VertexBufferTest, CopiesFromByteBuffers) {
    const uint32_t f = PositionColourTexcoord();
    // 100 bytes hold four whole vertices of 24 bytes; the last 4 bytes are left out of the copy.
    const int32_t source = Buffer_Create(100, buffer_wrap, 1);
    Buffer_Get(source)->SetUsedSize(100);
    // Each byte holds its own offset, so a copied byte tells where it came from.
    for (int i = 0; i < 100; ++i) Buffer_Get(source)->GetData()[i] = static_cast<uint8_t>(i);
    const int whole = static_cast<int>(Do("vertex_create_buffer_from_buffer", {source, static_cast<double>(f)}).v.real);
    EXPECT_EQ(Do("vertex_get_number", {whole}).v.real, 4);
    // The four vertices need 96 bytes, and the size is raised to 256 here too.
    EXPECT_EQ(Do("vertex_get_buffer_size", {whole}).v.real, 256);

    // From offset 90 of a wrapping buffer: 90..99, then 0..37.
    const int part =
        static_cast<int>(Do("vertex_create_buffer_from_buffer_ext", {source, static_cast<double>(f), 90, 2}).v.real);
    const CVertexBuffer* b = VertexBuffer_Get(part);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->vertexCount, 2);
    // Exactly 2 * 24 bytes: this way of creating a buffer isn't raised to 256.
    EXPECT_EQ(b->capacity, 48u);
    EXPECT_EQ(b->data[0], 90);
    // Ten bytes, 90 to 99, come before the wrap, so byte 10 of the copy is byte 0 of the source.
    EXPECT_EQ(b->data[10], 0);

    Do("vertex_create_buffer_from_buffer_ext", {source, static_cast<double>(f), 0, -1});
    // 200000000 vertices of 24 bytes are 4800000000 bytes, more than 32 bits can count. It must be
    // refused like the negative count, not wrapped to a small size.
    Do("vertex_create_buffer_from_buffer_ext", {source, static_cast<double>(f), 0, 200000000});
    Do("vertex_create_buffer_from_buffer", {source, 12345});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "vertex_create_buffer_from_buffer_ext: could not create vertex buffer",
                             "vertex_create_buffer_from_buffer_ext: could not create vertex buffer",
                             "vertex_create_buffer_from_buffer: specified vertex format doesn't exist"}));
}

}  // namespace
