/*
 * Saves images with write_png_file and judges them by reading the files back and decoding them, so
 * the checks concern pixels and not the encoded bytes. The writer takes bytes in the order R, G,
 * B, A while the decoder returns 0xAARRGGBB words, hence the repacked expected values. The writer
 * gets names relative to the save area; a test that looks at the disk directly puts the area's
 * path in front.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Graphics/PNG_Writer.h"
#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"
#include "support/KillMidWrite.h"
#include "support/TempSandbox.h"

namespace {

// Each test gets its own temporary save area: ctest runs them side by side.
class PngWriterTest : public ::testing::Test {
protected:
    TempSandbox box;
    // Copied from box, so it must stay declared after it. Names are appended with no separator in
    // between.
    std::string area = box.save;
};

TEST_F(PngWriterTest, OneRedPixelRoundTrips) {
    const uint8_t red[4] = {255, 0, 0, 255};
    ASSERT_TRUE(write_png_file("shots/deeper/red.png", red, 1, 1));  // folders made first
    int size = 0;
    uint8_t* data = LoadSave_ReadSaveFile("shots/deeper/red.png", &size);
    ASSERT_NE(data, nullptr);
    int w, h;
    uint32_t* px = Image_Decode(data, static_cast<size_t>(size), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    MemFree(px);
    MemFree(data);
}

TEST_F(PngWriterTest, RowsKeepTheirOrder) {
    uint8_t px[2 * 3 * 4];
    // Red and alpha both follow the pixel's index, so swapped rows or columns change the result.
    // The alphas below 255 would also reveal premultiplied colours.
    for (int i = 0; i < 6; ++i) {
        px[i * 4] = static_cast<uint8_t>(i * 40);
        px[i * 4 + 1] = 1;
        px[i * 4 + 2] = 2;
        px[i * 4 + 3] = static_cast<uint8_t>(255 - i);
    }
    ASSERT_TRUE(write_png_file("rows.png", px, 2, 3));
    int size = 0;
    uint8_t* data = LoadSave_ReadSaveFile("rows.png", &size);
    int w, h;
    uint32_t* out = Image_Decode(data, static_cast<size_t>(size), &w, &h);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(h, 3);
    // Pixel 3, the right one of the middle row, has alpha 252 and red 120 and so reads 0xFC780102.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], static_cast<uint32_t>(255 - i) << 24 | static_cast<uint32_t>(i * 40) << 16 | 0x0102u);
    MemFree(out);
    MemFree(data);
}

TEST_F(PngWriterTest, PathsOutsideTheSaveAreaAreRefused) {
    const uint8_t px[4] = {0, 0, 0, 255};
    EXPECT_FALSE(write_png_file("../../outside.png", px, 1, 1));
    EXPECT_FALSE(File_Exists(area + "../../outside.png"));
    EXPECT_FALSE(write_png_file(nullptr, px, 1, 1));
    EXPECT_FALSE(write_png_file("empty.png", px, 0, 1));
}

// Each decoded pixel of a saved file, or nothing when it is no whole PNG.
std::vector<uint32_t> Decoded(const std::string& path, int* w, int* h) {
    int size = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path, &size);
    if (!data) return {};
    uint32_t* px = Image_Decode(data, static_cast<size_t>(size), w, h);
    // Freed before the result is checked, so a failed decode releases the file bytes too.
    MemFree(data);
    if (!px) return {};
    std::vector<uint32_t> out(px, px + static_cast<size_t>(*w) * *h);
    MemFree(px);
    return out;
}

// A save killed at any moment leaves the old image or the whole new one,
// never part of one; the temporary a kill leaves goes with the next save.
TEST_F(PngWriterTest, AKilledSaveLeavesTheOldImageOrTheWholeNewOne) {
    const uint8_t old[4] = {1, 2, 3, 255};
    ASSERT_TRUE(write_png_file("shot.png", old, 1, 1));
    const int side = 512;
    std::vector<uint8_t> noise(static_cast<size_t>(side) * side * 4);
    uint32_t seed = 7;
    // The fixed seed gives the same noise in each run. Noise hardly compresses, so the file stays
    // near 1 MiB and its write lasts long enough to be interrupted.
    for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    std::vector<uint32_t> want;  // as the decoder gives them: 0xAARRGGBB
    for (size_t i = 0; i < noise.size(); i += 4)
        want.push_back(uint32_t(noise[i + 3]) << 24 | uint32_t(noise[i]) << 16 | uint32_t(noise[i + 1]) << 8 | noise[i + 2]);

    KillWriterRepeatedly(
        12, [&] { write_png_file("shot.png", noise.data(), side, side); },
        [&](int round) {
            int w = 0, h = 0;
            const std::vector<uint32_t> px = Decoded(area + "shot.png", &w, &h);
            ASSERT_FALSE(px.empty()) << "round " << round << ": the file is no whole PNG";
            // The old image is 1 pixel wide and the new one 512, so the width tells which of the
            // two survived.
            if (w == 1) {
                EXPECT_EQ(px[0], 0xFF010203u) << round;
            } else {
                ASSERT_EQ(w, side) << round;
                EXPECT_EQ(px, want) << round;
            }
        });
    ASSERT_TRUE(write_png_file("shot.png", old, 1, 1));
    // The temporary lies beside the target, and a completed save must leave none behind.
    EXPECT_FALSE(File_Exists(area + ".shot.png.kstmp"));
}

}  // namespace
