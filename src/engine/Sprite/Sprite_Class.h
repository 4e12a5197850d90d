#pragma once
// A sprite: a run of equally sized frames with an origin, a bounding box,
// collision masks and a playback speed. Frames of a sprite from the game
// data are texture page entries inside the game data, used in place and
// never freed; frames made while the game runs are CBitmap32 images, each
// with a texture-list slot and a texture page entry of the sprite's own.
//
// Loading and frames: Sprite_Class.cpp. Drawing: Sprite_Draw.cpp. Masks and
// the precise collision tests: Sprite_Mask.cpp. Vector data and its drawing:
// Sprite_Vector.cpp and Sprite_VectorDraw.cpp. The list of sprites:
// Sprite_Main.h.

#include <cstddef>
#include <cstdint>
#include <string>

class CBitmap32;
class ChunkReader;
class CSkeletonAnimationClass;
class IBitmapLoader;
class TBitmap;
struct TexturePageEntry;
struct IntRect;
struct VectorBitmap;
struct VectorColour;
struct VectorData;
struct VectorItem;
struct VectorMatrix;
struct VectorPlacement;
struct VectorShapeDraw;

enum SpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETAL = 2 };
enum SpriteBoxMode : int32_t { SPRITE_BOX_AUTOMATIC = 0, SPRITE_BOX_FULL = 1, SPRITE_BOX_MANUAL = 2 };

// A skeletal sprite reports this many frames, so that any index is in range.
constexpr int32_t kSkeletalFrameCount = 2147483647;

// The offsets of the game data's texture page entries (TPAG), sorted: the
// only values a frame entry offset may hold besides 0.
struct SpriteEntryOffsets {
    const uint32_t* sorted = nullptr;
    size_t count = 0;
    bool Contains(uint32_t offset) const;
};

class CSprite {
public:
    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // ---- The sprite's fields -----------------------------------------------------------------
    int32_t bbox_mode = SPRITE_BOX_AUTOMATIC;
    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;  // inclusive frame pixels
    int32_t frame_count = 0;
    int32_t width = 1, height = 1;
    int32_t xorigin = 0, yorigin = 0;
    int32_t cull_radius = 0;
    bool precise = true;
    bool masks_ready = false;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool mask_per_frame = true;
    bool owns_entries = false;
    int32_t owned_entry_count = 0;
    // Masks: width x height bytes each, row by row, 1 solid.
    int32_t mask_count = 0;
    uint8_t** masks = nullptr;
    // Frame images (sprites made at run time) and their textures.
    int32_t image_count = 0;
    CBitmap32** images = nullptr;
    int32_t texture_count = 0;
    int32_t* textures = nullptr;
    // One entry per frame (null: a frame without one); null: no entries.
    TexturePageEntry** entries = nullptr;
    // A skeletal sprite's skeleton (Animation/SkeletonAnimation_Class.h), owned.
    CSkeletonAnimationClass* skeleton = nullptr;
    const char* name = nullptr;  // the manager's text
    int32_t index = 0;
    // The packed masks of the game-data record, decoded on first use.
    int32_t stored_mask_count = 0;
    const uint8_t* stored_masks = nullptr;
    float playback_speed = 30.0f;
    int32_t speed_type = 0;
    int32_t kind = SPRITE_BITMAP;
    bool vector_from_game_data = false;
    // A vector sprite's items and timeline (Sprite_Vector.h); null for other kinds.
    VectorData* vector = nullptr;
    // The texture page entries its gradients and bitmaps name: a list of its
    // own, never read as frames.
    int32_t vector_entry_count = 0;
    TexturePageEntry** vector_entries = nullptr;

    // ---- Release ---------------------------------------------------------------------------
    // Back to the defaults; keeps the playback speed, its type and the stored masks.
    void FreeData();

    // ---- Loading (true on success) --------------------------------------------------------
    // The SPRT record at `record`, every field checked through the reader.
    bool LoadFromChunk(ChunkReader& r, uint32_t record, const SpriteEntryOffsets& entryOffsets);
    // The skeletal body at `body`: its lengths and page size checked against
    // the chunk, its texts read; any fault fails naming the sprite.
    bool LoadSkeletonBody(ChunkReader& r, uint32_t record, uint32_t body);
    // A script's image file (save area first, then the program's bundle); a
    // ".json" name is tried as a skeleton first.
    bool LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload,
                      int xorigin, int yorigin, bool keepAlpha);
    // Image data in memory, decoded by its first bytes.
    bool LoadFromData(const uint8_t* data, size_t size, int frames, bool precise, bool transparent, bool smooth,
                      int xorigin, int yorigin, bool keepAlpha);
    bool LoadPNG(const uint8_t* data, size_t size, int frames, bool precise, bool transparent, bool smooth,
                 int xorigin, int yorigin, bool keepAlpha);
    bool LoadJPEG(const uint8_t* data, size_t size, int frames, bool precise, bool transparent, bool smooth,
                  int xorigin, int yorigin, bool keepAlpha);
    bool LoadGIF(const uint8_t* data, size_t size, int frames, bool precise, bool transparent, bool smooth,
                 int xorigin, int yorigin, bool keepAlpha);
    bool LoadFromPixels(const uint32_t* pixels, int width, int height, int frames, bool precise, bool transparent,
                        bool smooth, int xorigin, int yorigin, bool keepAlpha);
    void LoadStrip(const IBitmapLoader* loader, bool transparent, bool smooth, int frames, bool keepAlpha);
    void LoadFrames(const IBitmapLoader* loader, bool transparent, bool smooth);
    // A vector sprite file (save area first, then the program's bundle); a bad
    // one fails with a console line saying why.
    bool LoadVectorFile(const char* path, int xorigin, int yorigin);
    void CreateFromBitmap(const TBitmap* image, bool precise, bool transparent, bool smooth, bool preload,
                          int xorigin, int yorigin, bool keepAlpha);
    // Refused (with a run-time error naming the built-in) for a sprite whose
    // frames are game-data entries.
    bool AddFrameFromBitmap(const TBitmap* image, bool transparent, bool smooth, bool keepAlpha,
                            const char* builtin = "sprite_add_from_screen");
    void CopyFrom(const CSprite* source);
    void Merge(const CSprite* source);
    void SetAlphaFromSprite(const CSprite* source);
    bool GrabFramesFromTextures();

    // ---- Frames, textures and entries -------------------------------------------------------
    void CreateTextures();
    void FreeFrameTextures();
    void BuildOwnTexturePageEntries();
    // A frame index wrapped into the frame count (negative counts from the end).
    int WrapFrame(int frame) const;
    // Entries shared with the game data: not made by this sprite.
    bool UsesGameDataEntries() const { return entries != nullptr && !owns_entries; }
    int64_t GetFrameTexture(int frame) const;
    // A new 32-bit TBitmap of a frame image (the caller deletes it); null when there is none.
    TBitmap* GetFrameImage(int frame) const;
    void GetFrameBounds(int frame, int32_t out[4]) const;  // left, top, right, bottom

    // ---- Bounding box and precision ----------------------------------------------------------
    void ComputeCullRadius();
    void ComputeBoundingBox();
    void SetBoundingBox(int left, int top, int right, int bottom);
    void SetBoundingBoxMode(int mode);
    void SetPrecise(bool flag);

    // ---- Drawing (Sprite_Draw.cpp): angles in degrees, engine colours ------------------------
    void Draw(int frame, float x, float y);
    void DrawExt(int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawStretched(int frame, float x, float y, float w, float h, uint32_t colour, float alpha);
    void DrawPart(int frame, float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                  uint32_t colour, float alpha);
    void DrawGeneral(int frame, float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    void DrawCorners(int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     uint32_t colour, float alpha);
    void DrawTiled(int frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                   float top, float w, float h, uint32_t colour, float alpha);

    // ---- Vector data (Sprite_Vector.cpp) -------------------------------------------------------
    // Reads `size` bytes of vector data: items, timeline and masks. Every
    // count and length is checked against the bytes that remain; on false
    // nothing is kept and `why` (when given) says what was wrong.
    bool LoadVectorData(const uint8_t* data, size_t size, int xorigin, int yorigin, std::string* why = nullptr);
    // Decodes a bitmap item's stored image (blocks null when empty) and makes its texture.
    void LoadVectorBitmap(VectorBitmap* bitmap, int kind, int width, int height, const uint8_t* const blocks[3],
                          const uint32_t lengths[3], const uint8_t* table, uint32_t tableLength);
    // The run-length collision masks of the timeline, `width` x `height` each.
    void LoadVectorMasks(const uint8_t* const* blocks, const uint32_t* lengths, int count);
    void FreeVectorData();

    // ---- Vector drawing (Sprite_VectorDraw.cpp): angles in degrees ----------------------------
    // The first item with the id, null when none.
    VectorItem* FindVectorItem(int id) const;
    // One frame of the timeline (the index wrapped into its frame count),
    // its clip masks counted on the stencil buffer.
    void DrawVectorFrame(int frame, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha);
    void DrawVectorPlacement(const VectorPlacement& placement, const VectorMatrix& frame, const VectorMatrix& texBase,
                             const VectorColour& tint, const VectorColour& fringeTint, bool antialias);
    // A shape item's fills, outlines and fringes; nothing for another item.
    void DrawVectorShape(const VectorItem* item, const VectorShapeDraw& draw);
    void DrawVectorTiled(int frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                         float top, float w, float h, uint32_t colour, float alpha);

    // ---- Vector shapes (Sprite_VectorDraw.cpp): the workers of collision_shape, draw_shape and
    // draw_shape_string, given the built-ins' arguments unchanged ------------------------------
    bool CollisionShape(int item, float x, float y, float angle, float xscale, float yscale, float px, float py);
    void DrawShape(int item, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                   uint32_t colour, uint32_t addColour, float alpha);
    void DrawShapeString(int frame, const char* text, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, uint32_t addColour, float alpha);

    // ---- Masks (Sprite_Mask.cpp) -------------------------------------------------------------
    void DecodeStoredMasks(int frame = 0);
    void BuildMasks();
    void CollisionMask(bool separate, int mode, int left, int top, int right, int bottom, int shape, int tolerance);
    void BuildMaskFromImage(const uint8_t* other, uint8_t* target, const CBitmap32* image, int shape,
                            int tolerance) const;
    void FreeMasks();
    // The mask a frame uses, null without ready masks.
    const uint8_t* MaskOf(int frame) const;

    // ---- Precise tests: whole-pixel positions, inclusive boxes, angles in degrees ------------
    bool CollidePoint(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle, int px,
                      int py);
    bool CollideRect(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                     const IntRect& r);
    bool CollideEllipse(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                        const IntRect& r);
    bool CollideLine(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle, int x1,
                     int y1, int x2, int y2);
    bool CollideSprite(int frame, const IntRect& box, int x, int y, float xscale, float yscale, float angle,
                       CSprite* other, int otherFrame, const IntRect& otherBox, int ox, int oy, float oxscale,
                       float oyscale, float oangle);

private:
    bool LoadVectorBody(ChunkReader& r, uint32_t record, uint32_t body, const SpriteEntryOffsets& entryOffsets);
    using SpriteDecoder = uint32_t* (*)(const uint8_t* data, size_t size, int* width, int* height);
    bool LoadDecoded(SpriteDecoder decode, const uint8_t* data, size_t size, int frames, bool precise,
                     bool transparent, bool smooth, int xorigin, int yorigin, bool keepAlpha);
    void FreeImages();
    void FreeOwnedEntries();
    void AppendImage(CBitmap32* image);
    // Textures, own entries, bounding box and masks made again from the frame images.
    void RebuildFromImages();
};
