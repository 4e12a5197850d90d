// `kdat dump` of the sound chunks: SOND records, AGRP names and the audio
// files of AUDO.
#include "DumpReader.h"

namespace kdat {

namespace {

// Nine four-byte fields, as WriteSond writes them: name at 0, kind 4, extension 8, file name 12,
// effects 16, volume 20, pan 24, group 28 and audio index 32.
constexpr uint64_t kSoundRecordSize = 36;

std::string FileKind(const Reader& r, uint64_t at, uint32_t length) {
    auto tag = [&](uint64_t offset, const char* text) {
        // The length test runs before memcmp, so a short file is never compared past its own end:
        // the WAVE tag at 8 needs at least 12 bytes.
        return length >= offset + 4 && std::memcmp(r.At(at + offset), text, 4) == 0;
    };
    if (tag(0, "RIFF") && tag(8, "WAVE")) return "RIFF WAVE";
    if (tag(0, "OggS")) return "Ogg";
    return "unknown audio";
}

}  // namespace

void DumpSond(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "sounds", [&](uint32_t i, uint64_t rec) {
        r.Need(rec, kSoundRecordSize, "sound record");
        c.Line("[%u] %s kind %d, file %s (%s), volume %g, group %d, audio entry %d", i, r.TextAt(rec).c_str(),
               r.I32(rec + 4), r.TextAt(rec + 12).c_str(), r.TextAt(rec + 8).c_str(), r.F32(rec + 20),
               r.I32(rec + 28), r.I32(rec + 32));
    });
}

void DumpAgrp(Context& c, const Chunk& k) {
    DumpRecords(c, k, "audio groups", [&](uint32_t i, uint64_t rec) { c.Line("[%u] %s", i, c.r.TextAt(rec).c_str()); });
}

void DumpAudo(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "audio files", [&](uint32_t i, uint64_t rec) {
        const uint32_t length = r.U32(rec);
        // The length is read from the file itself, so its bytes are checked to be there before
        // FileKind looks at the first twelve.
        r.Need(rec + 4, length, "audio file");
        c.Line("[%u] %u bytes, %s", i, length, FileKind(r, rec + 4, length).c_str());
    });
}

}  // namespace kdat
