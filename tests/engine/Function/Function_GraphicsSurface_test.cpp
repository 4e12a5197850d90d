// The surface, screen-capture and pixel built-ins on the null device, whose
// render targets keep their pixels: saved files are read back with libpng.
#include <png.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Window.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/RoomFixture.h"
#include "support/TempSandbox.h"

namespace {

// A PNG file read back through libpng as 0xAARRGGBB words.
struct PngFile {
    // Both stay zero until the whole file has been read, so a check of the width also catches a
    // file that is absent or not a PNG.
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    explicit PngFile(const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return;
        image.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
        // One word per pixel matches the four bytes of the BGRA format, so the zero row stride
        // passed below means packed rows.
        pixels.resize(static_cast<size_t>(image.width) * image.height);
        // libpng frees its own read state here on success and on failure, so neither path has to
        // call png_image_free.
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            pixels.clear();
            return;
        }
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
    }
};

class SurfaceBuiltins : public RoomDrawTest {
protected:
    void SetUp() override {
        RoomDrawTest::SetUp();
        GraphicsBuiltins_EnsureRegistered();
        Run({Object("a", {})}, {});
    }
    static Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(nullptr, name, args); }

    // A new surface whose pixels are all `argb` (0xAARRGGBB).
    int Filled(int w, int h, uint32_t argb) {
        int id = static_cast<int>(Call("surface_create", {w, h}).Real());
        std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
        // The pixels go straight into the texture behind the surface and not through a draw, so no
        // blend or view setting takes part.
        Texture_WritePixels(px.data(), Texture_GetDevice(Surface_GetTexture(id)), 0, 0, w, h);
        return id;
    }

    // File names are appended directly to box.save but after a slash to box.root.
    TempSandbox box;
};

TEST_F(SurfaceBuiltins, ASurfaceWithoutWidthOrHeightIsFatal) {
    // Comes before the failing call so that the kind of its message can be read back below.
    Graphics_KeepLogKinds();
    // One zero side is enough: a request for 0 x 10 gives undefined instead of an id.
    EXPECT_TRUE(Call("surface_create", {0, 10}).IsUndefined());
    EXPECT_TRUE(GraphicsSaid("Can't create a surface with either a width or height of 0"));
    EXPECT_EQ(LastGraphicsLogKind(), GFXLOG_FATAL);
    // The named form is refused differently: it answers the number -1, not undefined.
    EXPECT_EQ(Call("surface_create_ext", {"name", 4, 4}).Real(), -1);
    EXPECT_TRUE(GraphicsSaid("surface_create_ext() not supported"));
}

TEST_F(SurfaceBuiltins, TheApplicationSurfaceTakesItsNewSizeAtTheNextFrame) {
    Frame();
    ASSERT_TRUE(Surface_Exists(g_ApplicationSurface));
    // A side of 8192 is still accepted, while 8193 on one side alone is refused and answers
    // undefined.
    EXPECT_EQ(Call("surface_resize", {g_ApplicationSurface, 8192, 8192}).Real(), 1);
    EXPECT_TRUE(g_AppSurface.resizePending);
    EXPECT_TRUE(Call("surface_resize", {g_ApplicationSurface, 8193, 10}).IsUndefined());
    EXPECT_TRUE(GraphicsSaid("Invalid surface dimensions"));
    // This request replaces the pending 8192 x 8192 one. The width goes on reading 640 until the
    // next Frame() applies 100 x 50.
    EXPECT_EQ(Call("surface_resize", {g_ApplicationSurface, 100, 50}).Real(), 1);
    EXPECT_EQ(Call("surface_get_width", {g_ApplicationSurface}).Real(), 640);
    Frame();
    EXPECT_EQ(Call("surface_get_width", {g_ApplicationSurface}).Real(), 100);
    EXPECT_EQ(Call("surface_get_height", {g_ApplicationSurface}).Real(), 50);
}

TEST_F(SurfaceBuiltins, ResizingOtherSurfaces) {
    int id = Filled(8, 8, 0xFFFFFFFF);
    // An ordinary surface changes at once, with no frame in between: the width reads 20 right
    // after the call.
    EXPECT_EQ(Call("surface_resize", {id, 20, 10}).Real(), 1);
    EXPECT_EQ(Call("surface_get_width", {id}).Real(), 20);
    // The id is one that was not created here. Resizing it gives undefined and a message, while
    // asking for its width gives -1.
    EXPECT_TRUE(Call("surface_resize", {id + 50, 20, 10}).IsUndefined());
    EXPECT_TRUE(GraphicsSaid("Surface does not exist"));
    EXPECT_EQ(Call("surface_get_width", {id + 50}).Real(), -1);
    Call("surface_free", {id});
    EXPECT_EQ(Call("surface_exists", {id}).Real(), 0);
}

TEST_F(SurfaceBuiltins, PixelsReadBackAsAlphaBlueGreenRed) {
    int white = Filled(4, 4, 0xFFFFFFFF);
    // Opaque white must come back as the unsigned 0xFFFFFFFF; a trip through a signed 32-bit
    // integer would give -1. The plain form drops the alpha byte, leaving 0xFFFFFF.
    EXPECT_EQ(Call("surface_getpixel_ext", {white, 1, 1}).Real(), 4294967295.0);
    EXPECT_EQ(Call("surface_getpixel", {white, 1, 1}).Real(), 16777215);
    int red = Filled(4, 4, 0x80FF0000);  // half-transparent red
    // Pixels are written as 0xAARRGGBB and read as 0xAABBGGRR, so 0x80FF0000 comes back as
    // 0x800000FF with red in the low byte.
    EXPECT_EQ(Call("surface_getpixel_ext", {red, 3, 3}).Real(), 0x800000FFu);
    EXPECT_EQ(Call("surface_getpixel", {red, 0, 0}).Real(), 0xFF);
    EXPECT_EQ(Call("surface_getpixel_ext", {red, 4, 0}).Real(), 0);  // outside
    EXPECT_EQ(Call("surface_getpixel_ext", {red, -1, 0}).Real(), 0);
    // Cleared so that the comparison below sees exactly the messages of the two failing calls.
    GraphicsMessages().clear();
    EXPECT_TRUE(Call("surface_getpixel", {red + 50, 0, 0}).IsUndefined());
    EXPECT_TRUE(Call("surface_getpixel_ext", {red + 50, 0, 0}).IsUndefined());
    EXPECT_EQ(GraphicsMessages(), std::vector<std::string>(2, "Trying to use non-existing surface."));
}

TEST_F(SurfaceBuiltins, SavedSurfacesKeepTheirAlphaAndTheScreenIsOpaque) {
    int id = Filled(6, 4, 0x80102030);
    Call("surface_save", {id, "surface.png"});
    PngFile surface(box.save + "surface.png");
    // Asserted because a failed read leaves the pixels empty, and indexing them below would then
    // be out of bounds.
    ASSERT_EQ(surface.width, 6);
    EXPECT_EQ(surface.height, 4);
    EXPECT_EQ(surface.pixels[0], 0x80102030u);

    // With the surface as the target, the screen is the surface.
    ASSERT_EQ(Call("surface_set_target", {id}).Real(), 1);
    Call("screen_save", {"screen.png"});
    EXPECT_EQ(Call("surface_reset_target").Real(), 1);
    PngFile screen(box.save + "screen.png");
    ASSERT_EQ(screen.width, 6);
    // Index 5 is the last pixel of the first row. Alpha 0x80 has become 0xFF, and the colour
    // 102030 is stored as it was, not multiplied by alpha.
    EXPECT_EQ(screen.pixels[5], 0xFF102030u);
}

TEST_F(SurfaceBuiltins, PartsAreCutToWhatExists) {
    int id = Filled(16, 8, 0xFF00FF00);
    ASSERT_EQ(Call("surface_set_target", {id}).Real(), 1);
    // The rectangle spans x from -10 to 10, and only 0 to 10 lies on the surface, so 10 columns
    // are saved. The 8 rows fit whole.
    Call("screen_save_part", {"strip.png", -10, 0, 20, 8});
    Call("surface_reset_target");
    PngFile strip(box.save + "strip.png");
    EXPECT_EQ(strip.width, 10);
    EXPECT_EQ(strip.height, 8);

    // A rectangle far larger than the surface saves the surface's part of it.
    Call("surface_save_part", {id, "huge.png", -4, 2, 2000000000, 2000000000});
    // Columns are cut to 0 to 16, and rows start at 2 of 8, which leaves 6. The cut has to come
    // before a buffer is sized, as one of the requested size could not be allocated.
    PngFile huge(box.save + "huge.png");
    EXPECT_EQ(huge.width, 16);
    EXPECT_EQ(huge.height, 6);
    // Column 16 is the first one past the right edge, so nothing overlaps and no file is written,
    // not even an empty one.
    Call("surface_save_part", {id, "none.png", 16, 0, 5, 5});
    EXPECT_FALSE(File_Exists(box.save + "none.png"));
}

TEST_F(SurfaceBuiltins, SavesStayInTheSaveArea) {
    int id = Filled(4, 4, 0xFFFFFFFF);
    // screen_save works on the current target, so the surface is bound first; surface_save takes
    // its id and needs no target.
    ASSERT_EQ(Call("surface_set_target", {id}).Real(), 1);
    Call("screen_save", {"../x.png"});
    Call("surface_reset_target");
    Call("surface_save", {id, "../../y.png"});
    EXPECT_FALSE(File_Exists(box.save + "../x.png"));
    EXPECT_FALSE(File_Exists(box.root + "/y.png"));
}

TEST_F(SurfaceBuiltins, CopiesPlaceTheSourceInTheDestination) {
    int dest = Filled(8, 8, 0xFF000000), src = Filled(4, 4, 0xFFFF0000);
    Call("surface_copy", {dest, 2, 2, src});
    // The source's top left corner lands on (2, 2), which turns red, 0xFF when read back. The
    // pixel at (1, 1) keeps the black of the destination.
    EXPECT_EQ(Call("surface_getpixel", {dest, 2, 2}).Real(), 0xFF);
    EXPECT_EQ(Call("surface_getpixel", {dest, 1, 1}).Real(), 0);
    // Columns 7 to 10 are asked for, but the destination ends at 7, so a single column is copied
    // and x = 6 stays black.
    Call("surface_copy_part", {dest, 7, 0, src, 0, 0, 4, 4});  // cut at the edge
    EXPECT_EQ(Call("surface_getpixel", {dest, 7, 0}).Real(), 0xFF);
    EXPECT_EQ(Call("surface_getpixel", {dest, 6, 0}).Real(), 0);
    GraphicsMessages().clear();
    Call("surface_copy", {dest, 0, 0, src + 50});
    EXPECT_TRUE(GraphicsSaid("Trying to use non-existing surface."));
    EXPECT_EQ(Surface_SavedViewWords(), 0);  // the target was put back
}

TEST_F(SurfaceBuiltins, TargetsAndTextures) {
    int id = Filled(4, 4, 0xFFFFFFFF);
    Val texture = Call("surface_get_texture", {id});
    EXPECT_EQ(texture.Kind(), ValueKind::Pointer);
    EXPECT_EQ(Call("texture_exists", {texture}).Real(), 1);
    // An unknown surface answers 0 and leaves no target behind, which is why the reset after it
    // also answers 0.
    EXPECT_EQ(Call("surface_set_target", {id + 50}).Real(), 0);
    EXPECT_EQ(Call("surface_reset_target").Real(), 0);
    // A target set by the direct call is undone by the built-in, so both must work on the same
    // state.
    EXPECT_TRUE(Surface_SetTargetDirect(id));
    EXPECT_EQ(Call("surface_reset_target").Real(), 1);
    Call("surface_depth_disable", {1});
    EXPECT_EQ(Call("surface_get_depth_disable").Real(), 1);
    Call("surface_depth_disable", {0});
    GraphicsMessages().clear();
    Call("draw_surface", {id + 50, 0, 0});
    Call("draw_surface_part", {id + 50, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(GraphicsMessages(), std::vector<std::string>(2, "Trying to use non-existing surface."));
}

// The room point is mapped through the view being drawn: a view of 80 x 60
// shown in a 160 x 120 port doubles it.
TEST_F(SurfaceBuiltins, DrawGetpixelMapsThroughTheView) {
    int id = Filled(160, 120, 0xFF000000);
    std::vector<uint32_t> blue(4, 0xFF0000FF);
    // The blue block covers the pixels (20, 30) to (21, 31), which is the area of one room unit at
    // the doubled scale.
    Texture_WritePixels(blue.data(), Texture_GetDevice(Surface_GetTexture(id)), 20, 30, 2, 2);
    Window_SetViewMapping(0, 0, 0, 160, 120, 0, 0, 80, 60, 0, -1, -1);
    ViewCurrent = 0;
    ASSERT_EQ(Call("surface_set_target", {id}).Real(), 1);
    // Room point (10, 15) maps to (20, 30), inside the block; unmapped it would read black. Blue
    // is 0xFF0000FF when written and 0xFFFF0000 when read.
    EXPECT_EQ(Call("draw_getpixel_ext", {10, 15}).Real(), 0xFFFF0000u);
    EXPECT_EQ(Call("draw_getpixel", {10, 15}).Real(), 0xFF0000);
    // Room point (11, 15) maps to (22, 30), one pixel to the right of the block.
    EXPECT_EQ(Call("draw_getpixel", {11, 15}).Real(), 0);
    Call("surface_reset_target");
    // The test set this mapping itself, so it also removes it.
    Window_ResetViewMappings();
}

}  // namespace
