#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "Core/TexturePages.h"
#include "Runner/Runner_Form.h"
#include "engine/Runner/FormBytes.h"
#include "support/GameDataLoad.h"

namespace {

// A valid 1x1 RGBA PNG: signature, IHDR, IDAT, IEND.
std::vector<uint8_t> PngBytes() {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* type, std::vector<uint8_t> data) {
        uint32_t length = static_cast<uint32_t>(data.size());
        uint8_t be[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
        png.insert(png.end(), be, be + 4);
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
        uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        png.insert(png.end(), c, c + 4);
    };
    chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
    uint8_t raw[5] = {0, 255, 0, 0, 255};  // filter byte, one red pixel
    uLongf size = compressBound(sizeof raw);
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw, sizeof raw);
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

struct Page {
    std::vector<uint8_t> image;
    size_t padding;  // bytes after the image inside the chunk
};

// TPAG with entries naming `pages`, then TXTR with the given images.
std::vector<uint8_t> GameWithTextures(const std::vector<int16_t>& entryPages, const std::vector<Page>& images,
                                      uint32_t major = 1) {
    FormBytes f;
    f.BeginForm();
    HeaderFields h;
    h.major = major;
    WriteHeader(f, h);
    uint32_t tpag = f.BeginChunk("TPAG");
    f.U32(static_cast<uint32_t>(entryPages.size()));
    uint32_t table = f.Size();
    f.Zero(4 * entryPages.size());
    for (size_t i = 0; i < entryPages.size(); ++i) {
        f.PatchU32(table + 4 * static_cast<uint32_t>(i), f.Size());
        for (int k = 0; k < 10; ++k) f.U16(static_cast<uint16_t>(k + 1));
        f.U16(static_cast<uint16_t>(entryPages[i]));
    }
    f.EndChunk(tpag);
    uint32_t txtr = f.BeginChunk("TXTR");
    f.U32(static_cast<uint32_t>(images.size()));
    uint32_t pages = f.Size();
    f.Zero(4 * images.size());
    std::vector<uint32_t> imageFields;
    for (size_t i = 0; i < images.size(); ++i) {
        f.PatchU32(pages + 4 * static_cast<uint32_t>(i), f.Size());
        f.U32(1);                       // flags
        if (major >= 2) f.U32(3);       // mip levels
        imageFields.push_back(f.Size());
        f.U32(0);
    }
    for (size_t i = 0; i < images.size(); ++i) {
        f.PatchU32(imageFields[i], f.Size());
        f.Raw(images[i].image.data(), images[i].image.size());
        f.Zero(images[i].padding);
    }
    f.EndChunk(txtr);
    f.EndForm();
    return f.bytes;
}

class TexturePagesTest : public ::testing::Test {
protected:
    // The reader of the game data itself, without the renderer's textures.
    void SetUp() override { GameData_ResetChunkReaders(); }
    void TearDown() override {
        GameData_Release();
        GameData_ResetChunkReaders();
    }
    bool Load(std::vector<uint8_t>& b) {
        return LoadGameDataBlock(b);
    }
    static int16_t PageField(uint32_t entry) {
        int16_t page = 0;
        std::memcpy(&page, GameData_TexturePageEntry(entry) + kTexturePageEntryPageField, 2);
        return page;
    }
};

// Each image gets the length of its own bytes, not the length of the chunk.
TEST_F(TexturePagesTest, ImagesGetTheirOwnSize) {
    std::vector<uint8_t> raw(100, 7);
    auto b = GameWithTextures({0, 1}, {{PngBytes(), 64}, {raw, 12}});
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    ASSERT_EQ(GameData_TexturePageCount(), 2u);
    EXPECT_EQ(GameData_TexturePage(0)->imageSize, PngBytes().size());
    EXPECT_EQ(GameData_TexturePage(0)->flags, 1u);
    // Not a PNG: it ends at the end of the chunk (nothing follows it).
    EXPECT_EQ(GameData_TexturePage(1)->imageSize, 112u);
    EXPECT_EQ(GameData_TexturePage(1)->image[0], 7);
}

// An entry whose page index names no page is marked invalid (-1), so that
// nothing draws it with whatever texture happens to have that number.
TEST_F(TexturePagesTest, EntriesNamingNoPageAreMarkedInvalid) {
    auto b = GameWithTextures({0, 1, -2, 0}, {{PngBytes(), 0}});
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    ASSERT_EQ(GameData_TexturePageEntryCount(), 4u);
    EXPECT_TRUE(GameData_TexturePageEntryValid(0));
    EXPECT_EQ(PageField(0), 0);
    EXPECT_FALSE(GameData_TexturePageEntryValid(1));
    EXPECT_EQ(PageField(1), -1);
    EXPECT_FALSE(GameData_TexturePageEntryValid(2));
    EXPECT_EQ(PageField(2), -1);
    EXPECT_TRUE(GameData_TexturePageEntryValid(3));
    EXPECT_EQ(GameData_TexturePageEntry(4), nullptr);
}

TEST_F(TexturePagesTest, LayerModeRecordsCarryMipLevels) {
    auto b = GameWithTextures({0}, {{PngBytes(), 0}}, 2);
    ASSERT_TRUE(Load(b)) << GameData_LastError();
    EXPECT_EQ(GameData_TexturePage(0)->mipLevels, 3u);
    EXPECT_EQ(GameData_TexturePage(0)->imageSize, PngBytes().size());
}

TEST_F(TexturePagesTest, OffsetsOutsideTheBlockFailTheLoad) {
    auto b = GameWithTextures({0}, {{PngBytes(), 0}});
    // Point the first page's image far outside the block.
    size_t at = std::string(b.begin(), b.end()).find("TXTR") + 8;
    uint32_t record = 0;
    std::memcpy(&record, &b[at + 4], 4);
    uint32_t far = 0x7FFFFFF0;
    std::memcpy(&b[record + 4], &far, 4);
    EXPECT_FALSE(Load(b));
    EXPECT_NE(std::string(GameData_LastError()).find("TXTR"), std::string::npos) << GameData_LastError();

    auto e = GameWithTextures({0}, {{PngBytes(), 0}});
    at = std::string(e.begin(), e.end()).find("TPAG") + 8;
    std::memcpy(&e[at + 4], &far, 4);  // the entry's offset
    EXPECT_FALSE(Load(e));
    EXPECT_NE(std::string(GameData_LastError()).find("TPAG"), std::string::npos) << GameData_LastError();
}

}  // namespace
