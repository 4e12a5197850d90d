/*
 * Encodes a rendered sound into an Ogg Vorbis stream held in memory. Samples go to libvorbis in
 * chunks, come back as blocks and then packets, and libogg gathers the packets into pages that are
 * appended to the result. The three header packets must go first, and the end of the stream has to
 * be signalled before the last pages can be drawn out.
 */
#include "Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "Dsp.h"

namespace sfx {

namespace {

// The page points into buffers of the stream, which later calls may reuse, so its bytes are copied
// at once.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the encoder's state, released in reverse order of creation.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Record how far the setup came, so that the destructor clears just what was initialised, also
    // when OggBytes throws in between.
    bool analysing = false, streaming = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streaming) ogg_stream_clear(&stream);
        if (analysing) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

}  // namespace

float OggQuality(Kind kind) { return kind == Kind::Music ? 0.3f : 0.2f; }

std::vector<uint8_t> OggBytes(const Rendered& sound, float quality) {
    const int channels = static_cast<int>(sound.channels.size());
    const long frames = channels == 0 ? 0 : static_cast<long>(sound.channels[0].size());
    Encoder e;
    // A throw here leaves both flags false, and just info and comment are released.
    if (channels < 1 || channels > 2 || vorbis_encode_init_vbr(&e.info, channels, kRate, quality) != 0)
        throw std::runtime_error(sound.plan.name + ": the Vorbis encoder refuses its format");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.analysing = true;
    // The mask keeps the hash within 31 bits, so the serial number is never negative.
    ogg_stream_init(&e.stream, static_cast<int>(art::HashName(sound.plan.name) & 0x7fffffff));
    e.streaming = true;

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    // Vorbis decoders expect exactly this order of headers.
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);  // audio starts on a page of its own

    constexpr long kChunk = 4096;
    for (long at = 0;; at += kChunk) {
        // With 10000 frames the counts are 4096, 4096 and 1808, then a negative one that ends the
        // stream. A sound without frames goes straight to the end.
        const long count = std::min(kChunk, frames - at);
        if (count <= 0) {
            vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(count));
            for (int c = 0; c < channels; ++c)
                std::copy_n(sound.channels[static_cast<size_t>(c)].begin() + at, count, buffer[c]);
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
        }
        bool ended = false;
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (count <= 0) {
            // Pageout holds back a page that is not yet full, so the rest is forced out until the
            // page marked as last.
            while (!ended && ogg_stream_flush(&e.stream, &page) != 0) {
                Append(out, page);
                ended = ogg_page_eos(&page) != 0;
            }
            break;
        }
    }
    return out;
}

}  // namespace sfx
