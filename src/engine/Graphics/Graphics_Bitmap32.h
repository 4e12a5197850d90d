#pragma once
// Plain 32-bit ARGB bitmaps (bytes blue, green, red, alpha) with the
// operations the asset layer needs, and the frame source built over decoded
// pixels from which sprites and backgrounds take their frames.

#include <cstdint>

class IBitmap;
class TBitmap;

class CBitmap32 {
public:
    bool valid = false;
    int width = 0, height = 0;
    int byteSize = 0;
    uint32_t* pixels = nullptr;

    CBitmap32() = default;
    virtual ~CBitmap32();
    CBitmap32(const CBitmap32&) = delete;
    CBitmap32& operator=(const CBitmap32&) = delete;

    void CopyConstruct(const CBitmap32& other);
    void ConstructFromArea(const CBitmap32& other, int x, int y, int w, int h);
    void ConstructFilled(int w, int h, uint32_t colour);
    void ConstructGradient(int w, int h, uint32_t c1, uint32_t c2, int kind);
    void ConstructFromTBitmapOptions(const TBitmap* bitmap, bool removeBackground, bool smoothEdges);
    void ConstructFromIBitmap(const IBitmap* bitmap, bool removeBackground, bool smoothEdges);
    void ConstructFromTBitmap(const TBitmap* bitmap, bool removeBackground, bool smoothEdges);
    void ConstructFromImage(const TBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha);
    void Assign(const CBitmap32& other);
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    uint32_t* GetPixelBlock(int* size) const {
        if (size) *size = byteSize;
        return pixels;
    }
    void Resize(int w, int h);
    void SetAlphaFromBitmap(const CBitmap32& other);
    struct Rect {
        int left, top, right, bottom;
    };
    Rect FindOpaqueBounds() const;
    // A 32-bit TBitmap with bytes red, green, blue, alpha; the caller deletes it.
    TBitmap* ToTBitmap() const;
    void RemoveBackground();
    void SmoothEdges();
    void BleedColours();

private:
    // A zero-filled block of w x h pixels; false, leaving the bitmap empty,
    // for a side below 1 or more pixels than any image may hold.
    bool Allocate(int w, int h);
    void Release();
    void ApplyOptions(bool removeBackground, bool smoothEdges);
};

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool IsAnimation() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual TBitmap* NewBitmap(int index) const = 0;
};

class BitmapLoader : public IBitmapLoader {
public:
    uint8_t* block = nullptr;  // 52-byte header and width x height x 4 bytes
    int frames = 1;
    ~BitmapLoader() override;
    bool IsAnimation() const override { return false; }
    int GetFrameCount() const override { return frames; }
    TBitmap* NewBitmap(int index) const override;
};

// A loader with one frame copied from 32-bit pixels; the caller deletes it.
BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int width, int height);
