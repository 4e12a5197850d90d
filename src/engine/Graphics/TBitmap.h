#pragma once
// Bitmaps in the layout of a Windows device-independent bitmap: a 52-byte
// header (a bitmap file header without its "BM" tag, then the 40-byte info
// header) followed by the pixels. They carry pixels between the renderer and
// the asset layer.

#include <cstddef>
#include <cstdint>

class IBitmap {
public:
    virtual ~IBitmap() = default;
    // Reads a BMP image from memory (the stream's bytes); false when it is not one.
    virtual bool LoadFromStream(const uint8_t* data, size_t size) = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetPixelFormat(int format) = 0;
    virtual int GetPixelFormat() const = 0;
    virtual uint8_t* GetScanLine(int row, uint8_t** rowAddress, int* stride) = 0;
    virtual void EndScanLine(uint8_t* pixels) = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void FreePixels() = 0;
    virtual uint32_t GetExtra() const = 0;
    virtual void AttachPixelBlock(uint8_t* block, size_t size) = 0;
};

constexpr int TBitmap_HeaderSize = 52;

class TBitmap : public IBitmap {
public:
    uint8_t* block = nullptr;
    uint32_t extra = 0;
    uint8_t* pixels = nullptr;
    size_t blockSize = 0;
    int format = 7;
    int width = 0, height = 0, stride = 0;
    int unused = -1;
    int changes = -1;

    ~TBitmap() override;
    bool LoadFromStream(const uint8_t* data, size_t size) override;
    void SetWidth(int w) override;
    int GetWidth() const override { return width; }
    void SetHeight(int h) override;
    int GetHeight() const override { return height; }
    void SetPixelFormat(int f) override;
    int GetPixelFormat() const override { return format; }
    uint8_t* GetScanLine(int row, uint8_t** rowAddress, int* rowStride) override;
    void EndScanLine(uint8_t*) override {}
    void Assign(const IBitmap* other) override;
    void FreePixels() override;
    uint32_t GetExtra() const override { return extra; }
    void AttachPixelBlock(uint8_t* newBlock, size_t size) override;
};

// A new empty bitmap (32-bit, no pixels); the caller deletes it.
TBitmap* TBitmap_Create();
// Pixel format from bits per pixel, and the row stride of a format.
int TBitmap_FormatOfBits(int bits);
int TBitmap_Stride(int format, int width);
