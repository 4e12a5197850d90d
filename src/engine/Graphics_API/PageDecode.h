#pragma once
// Texture pages decoded on worker threads while the program starts: the
// window, the device and the rest of the game data take a good part of a
// second on the clock, and a page's first draw then finds its pixels
// ready instead of decoding them itself. The decode is the one
// Image_Decode makes, so nothing drawn depends on which thread made it.

#include <cstddef>
#include <cstdint>

// Queues the decode of an image file held in memory that stays where it is
// until PageDecode_Stop. Pages past a bound on the pixels held undecoded
// are not queued: their first use decodes them, as without this.
void PageDecode_Start(const uint8_t* image, size_t size);

// For bytes that were queued: their decode (waited for when a worker has
// it in hand) is the caller's, a block it frees (null when the bytes do not
// decode), and the answer is true. A queued decode no worker has begun is
// taken back and left to the caller, as are bytes never queued: false.
bool PageDecode_Take(const uint8_t* image, size_t size, uint32_t** pixels, int* width, int* height);

// Drops what is queued and what was decoded but not taken, once the
// workers have finished what they hold; before the bytes go away.
void PageDecode_Stop();
