/*
 * Reads and writes PNG through libpng's simplified API and packs RGBA images onto square pages.
 * Pixel data has one layout throughout, 4 bytes a pixel with rows unpadded, so pixel (x, y) starts
 * at (y * width + x) * 4. PackImages first finds a box for each image, then places the boxes by
 * height, copies their pixels and records each place under the image's own index.
 */
#include "Images.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "Json.h"

namespace kdat {

Image ReadPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        throw Error(path + ": not a readable PNG (" + png.message + ")");
    }
    // libpng converts whatever the file holds to 8-bit RGBA; a file without transparency comes out
    // opaque.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Decided from the header alone, before the pixel buffer is allocated: 2048 passes, 2049
    // fails.
    if (image.width > kPageSize || image.height > kPageSize) {
        png_image_free(&png);
        throw Error(path + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " does not fit on a texture page of " + std::to_string(kPageSize));
    }
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        std::string message = png.message;
        png_image_free(&png);
        throw Error(path + ": " + message);
    }
    return image;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The first pass has no buffer and only measures; the second writes and sets size to the bytes
    // used, to which the buffer is then cut.
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, image.rgba.data(), 0, nullptr)) {
        throw Error(std::string("cannot encode a texture page: ") + png.message);
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        throw Error(std::string("cannot encode a texture page: ") + png.message);
    }
    out.resize(size);
    return out;
}

namespace {

struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

// The smallest box holding every pixel that is not fully transparent; an
// image with none keeps one pixel so that it still has a place.
Box OpaqueBox(const Image& image) {
    // Starts inside out, so the first visible pixel sets all four sides. A 10 x 10 image visible
    // only at (2, 3) and (5, 3) ends as 2, 3, 6, 4: four wide, one high.
    Box box{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &image.rgba[static_cast<size_t>(y) * image.width * 4];
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    if (box.x1 <= box.x0) box = Box{0, 0, 1, 1};
    return box;
}

}  // namespace

// Earlier shelves and pages are never revisited. No images give no pages, and entries missing from
// `whole` count as false.
std::vector<Image> PackImages(const std::vector<Image>& images, std::vector<Placement>* placements,
                              int pageSize, const std::vector<bool>& whole) {
    const int gap = 1;  // a transparent pixel between images keeps filtering from bleeding
    placements->assign(images.size(), Placement{});
    std::vector<Box> boxes;
    for (size_t i = 0; i < images.size(); ++i) {
        bool keep = i < whole.size() && whole[i] && images[i].width > 0 && images[i].height > 0;
        boxes.push_back(keep ? Box{0, 0, images[i].width, images[i].height} : OpaqueBox(images[i]));
    }

    // Shelf packing, tallest first; ties keep the source order so the
    // output never depends on the sort's whims.
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return boxes[a].y1 - boxes[a].y0 > boxes[b].y1 - boxes[b].y0;
    });

    std::vector<Image> pages;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    for (size_t index : order) {
        const Box& b = boxes[index];
        int w = b.x1 - b.x0, h = b.y1 - b.y0;
        if (w > pageSize || h > pageSize) throw Error("an image does not fit on a texture page");
        // With 2048-pixel pages, a box 60 wide at shelfX 2000 would end at 2060, so it opens a new
        // shelf: below one at 0 of height 100 that is y 101. No gap is needed at the page's edge,
        // so a box as wide as the page fits.
        if (pages.empty() || shelfX + w > pageSize) {
            shelfY += pages.empty() ? 0 : shelfHeight + gap;
            shelfX = 0;
            shelfHeight = 0;
        }
        // Heights never rise along the order, so no box outgrows the one that opened its shelf;
        // this triggers only for the very first box or just after a new shelf was opened.
        if (pages.empty() || shelfY + h > pageSize) {
            Image page;
            page.width = page.height = pageSize;
            page.rgba.assign(static_cast<size_t>(pageSize) * pageSize * 4, 0);
            pages.push_back(std::move(page));
            shelfX = shelfY = shelfHeight = 0;
        }
        Placement& p = (*placements)[index];
        p.page = static_cast<int>(pages.size()) - 1;
        p.x = shelfX;
        p.y = shelfY;
        p.width = w;
        p.height = h;
        p.targetX = b.x0;
        p.targetY = b.y0;
        p.boundWidth = images[index].width;
        p.boundHeight = images[index].height;
        // Taken after the push above, which may move the pages in memory.
        Image& page = pages.back();
        for (int row = 0; row < h; ++row) {
            const uint8_t* from = &images[index].rgba[(static_cast<size_t>(b.y0 + row) * images[index].width + b.x0) * 4];
            uint8_t* to = &page.rgba[(static_cast<size_t>(shelfY + row) * pageSize + shelfX) * 4];
            std::memcpy(to, from, static_cast<size_t>(w) * 4);
        }
        shelfX += w + gap;
        shelfHeight = std::max(shelfHeight, h);
    }
    return pages;
}

}  // namespace kdat
