#pragma once
// A background: one image asset, the pictures rooms show behind and in
// front of their instances and the images tiles are cut from. A background
// of the game data draws its texture page entry in place; one made while the
// game runs holds its image, a texture made from it and an entry of its own
// covering the whole image. The list of backgrounds: Background_Main.h.

#include <cstddef>
#include <cstdint>

class CBitmap32;
class TBitmap;
struct GameDataView;
struct TexturePageEntry;

class CBackgroundClass {
public:
    CBackgroundClass() = default;
    ~CBackgroundClass();
    CBackgroundClass(const CBackgroundClass&) = delete;
    CBackgroundClass& operator=(const CBackgroundClass&) = delete;

    // ---- The background's fields -------------------------------------------------------------
    int32_t width = 0, height = 0;
    bool transparent = false, smooth = false, preload = false;
    int32_t texture = -1;
    CBitmap32* image = nullptr;
    TexturePageEntry* entry = nullptr;
    bool owns_entry = false;
    // The tile set of a version-2 record.
    uint32_t tile_width = 0, tile_height = 0, border_x = 0, border_y = 0, tile_columns = 0;
    uint32_t frames_per_tile = 0, tile_count = 0;
    uint32_t further[2] = {0, 0};
    const int32_t* tile_ids = nullptr;  // frames_per_tile entries per tile, in the game data

    // Frees the image, an owned entry and the texture: an empty background.
    void Clear();
    // The BGND record at `record` (offsets from the block's start), lying in
    // the chunk up to `chunkEnd`; `entryAt` is the record's texture page
    // entry, already checked. Tile-set words are read in the version-2 data
    // mode only. False (after GameData_Fail) for a record that does not fit.
    bool LoadFromChunk(const GameDataView& block, uint32_t record, uint32_t chunkEnd, TexturePageEntry* entryAt,
                       bool version2);

    // ---- Texture and entry ---------------------------------------------------------------------
    void CreateTexture();
    void FreeTexture();
    // An entry of its own over the image (nothing for an entry of the game data).
    void BuildOwnTexturePageEntry();
    // The entry's handle (Graphics_Texture.h) when there is one, else the texture.
    int64_t GetTexture() const;
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    bool GetTransparent() const { return transparent; }
    bool GetSmooth() const { return smooth; }
    bool GetPreload() const { return preload; }

    // ---- Images ---------------------------------------------------------------------------------
    void CopyFrom(const CBackgroundClass* source);
    // Gives a background without an image one read back from its page;
    // false when it holds one already or has no entry to read.
    bool GrabImageFromTexture();
    void CreateFromBitmap(const TBitmap* picture, bool transparent, bool smooth, bool preload, bool keepAlpha);
    // False, leaving the background empty, for a size no image may have.
    bool CreateColour(int w, int h, uint32_t colour, bool preload);
    bool CreateGradient(int w, int h, uint32_t colour1, uint32_t colour2, int kind, bool preload);
    void SetAlphaFromBackground(const CBackgroundClass* source);
    // A script's image file (save area first, then the program's bundle).
    bool LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha);
    // Image data decoded by its first bytes; `path` names it in the message.
    bool LoadFromData(const char* path, const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload,
                      bool keepAlpha);
    bool LoadPNG(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadJPEG(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadGIF(const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromPixels(const uint32_t* pixels, int w, int h, bool transparent, bool smooth, bool preload,
                        bool keepAlpha);

    // ---- Drawing: no culling; angles in degrees, engine colours -----------------------------------
    void Draw(float x, float y);
    void DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha);
    void DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                  uint32_t colour, float alpha);
    bool DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    void DrawTiled(float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left, float top,
                   float w, float h, uint32_t colour, float alpha);

private:
    using Decoder = uint32_t* (*)(const uint8_t* data, size_t size, int* width, int* height);
    bool LoadDecoded(Decoder decode, const uint8_t* data, size_t size, bool transparent, bool smooth, bool preload,
                     bool keepAlpha);
    // Takes `made` as the image; texture and own entry made again.
    void TakeImage(CBitmap32* made);
};
