#pragma once
// The road an image asset (a sprite, a background) takes between the bytes
// a script names and the screen, and back:
//   1. a script's file is found in the save area first, then in the
//      program's bundle, and read whole; a URL is downloaded instead;
//   2. the bytes are decoded by their first bytes (JPEG FF D8 FF, GIF
//      "GIF8", PNG 89 "PNG"), never by the name; the decoders' size limits
//      hold for downloads as for files;
//   3. each frame becomes a CBitmap32 (its own alpha kept, or made opaque
//      with the background colour removed and the edges softened);
//   4. a frame image gets a texture-list slot and a 22-byte texture page
//      entry of its own that covers it whole;
//   5. an image that lies on a texture page is read back from the device at
//      its untrimmed size, for the operations that need pixels.

#include <cstddef>
#include <cstdint>

#include "Support/Async_Request.h"

class CBitmap32;
class TBitmap;
struct TexturePageEntry;

// "http://" and "https://" names are downloaded, never opened as files.
bool AssetImage_IsUrl(const char* name);

// Whether a script's file exists in the save area or the bundle.
bool AssetImage_FileExists(const char* name);
// The file's bytes (save area first, then the bundle) as a MemoryManager
// block the caller frees; null when it is in neither place.
uint8_t* AssetImage_ReadFile(const char* name, int* size);

// Decoded pixels (bytes blue, green, red, alpha; rows top to bottom) in a
// block the caller frees; null when no decoder accepts the bytes.
uint32_t* AssetImage_Decode(const uint8_t* data, size_t size, int* width, int* height);

// A frame image made from a picture: with keepAlpha its pixels as they are,
// else opaque, then (transparent) the colour of the bottom-left pixel
// removed and (smooth) the edges next to it softened.
void AssetImage_MakeFrame(CBitmap32* out, const TBitmap* picture, bool transparent, bool smooth, bool keepAlpha);

// The texture-list slot of a frame image, sent to the device at once when
// asked; -1 for none.
int AssetImage_CreateTexture(const CBitmap32* image, bool preload);
// An entry that covers a whole image of that size on texture `page`.
void AssetImage_FillEntry(TexturePageEntry* entry, int width, int height, int page);

// Reads an entry's image back from its page and places it at its untrimmed
// size. A page holding the image scaled down by s (target width / source
// width, cut to an integer, at least 1) gives an image that much smaller.
// Null (nothing read) for an entry without a texture or with source width 0.
uint32_t* AssetImage_ReadEntry(const TexturePageEntry* entry, int* width, int* height, int* scale);

// Starts downloading a URL as an asynchronous request whose completion and
// clean-up run on the main thread (and print "HttpError:%s\n" for a failed
// transfer). Returns the request id.
int32_t AssetImage_StartDownload(const char* url, AsyncCompletion completion, AsyncCleanup cleanup, void* userData);
// A finished download: its bytes when it succeeded and any arrived, else
// null with length 0.
const uint8_t* AssetImage_Downloaded(HTTP_REQ_CONTEXT* request, int32_t* length);
// The Image Loaded map of a finished download for asset slot `index`
// ("filename", "id", "http_status", "status") into *mapId; the bytes to
// decode when the server answered 200 with data, else null.
const uint8_t* AssetImage_DownloadResult(HTTP_REQ_CONTEXT* request, int index, int32_t* mapId, size_t* size);

// What image data is, by its first bytes: JPEG FF D8 FF, GIF "GIF8", PNG 89 "PNG".
enum class AssetImageKind { None, JPEG, GIF, PNG };
AssetImageKind AssetImage_KindOf(const uint8_t* data, size_t size);
