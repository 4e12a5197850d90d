#pragma once
// Test helper: assembles small game data blocks byte by byte, independent of
// kdat, so that the readers are checked against the format itself.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct FormBytes {
    std::vector<uint8_t> bytes;

    uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void I32(int32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void F32(float v) { Raw(&v, 4); }
    void Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void Zero(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void PatchU32(uint32_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    // Writes {length, text, NUL} and returns the offset of the text.
    uint32_t Text(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        uint32_t at = Size();
        Raw(text.data(), text.size());
        U8(0);
        return at;
    }
    // Starts a chunk; returns the offset of its size field for EndChunk.
    uint32_t BeginChunk(const char* tag) {
        Raw(tag, 4);
        uint32_t at = Size();
        U32(0);
        return at;
    }
    void EndChunk(uint32_t sizeField) { PatchU32(sizeField, Size() - sizeField - 4); }
    void BeginForm() {
        Raw("FORM", 4);
        U32(0);
    }
    void EndForm() { PatchU32(4, Size() - 8); }
};

// The option constants' list of OPTN: a count, then the text offsets of
// each name and value.
inline void WriteConstantList(FormBytes& f, const std::vector<std::pair<uint32_t, uint32_t>>& texts) {
    f.U32(static_cast<uint32_t>(texts.size()));
    for (const auto& [name, value] : texts) {
        f.U32(name);
        f.U32(value);
    }
}

// The header facts a test game needs, written as a STRG chunk holding the
// texts and a GEN8 chunk of format version `version` (8 or more).
struct HeaderFields {
    int version = 16;
    uint32_t major = 1;
    std::string name = "Gorvath";
    std::string config = "Default";
    std::string display = "Gorvath";  // empty: no display name
    uint32_t lastObjectId = 100123;
    uint32_t lastTileId = 10000007;
    int32_t gameId = 4242;
    uint32_t width = 960, height = 600, infoFlags = 0x28D0;
    int32_t steamAppId = 0;
    std::vector<int32_t> rooms = {0, 1, 2};
};

inline void WriteHeader(FormBytes& f, const HeaderFields& h) {
    uint32_t strg = f.BeginChunk("STRG");
    f.U32(0);  // an empty string list: the texts simply follow
    uint32_t name = f.Text(h.name);
    uint32_t config = f.Text(h.config);
    uint32_t display = h.display.empty() ? 0 : f.Text(h.display);
    f.EndChunk(strg);

    uint32_t gen8 = f.BeginChunk("GEN8");
    uint32_t start = f.Size();
    f.U8(1);                               // debugger off
    f.U8(static_cast<uint8_t>(h.version));
    f.U16(0);
    f.U32(name);                           // file name
    f.U32(config);
    f.U32(h.lastObjectId);
    f.U32(h.lastTileId);
    f.I32(h.gameId);
    for (int i = 0; i < 16; ++i) f.U8(static_cast<uint8_t>(i));  // GUID
    f.U32(name);                           // 40: game name
    f.U32(h.major);
    f.U32(0);
    f.U32(0);
    f.U32(0);
    f.U32(h.width);                        // 60
    f.U32(h.height);
    f.U32(h.infoFlags);
    f.Zero(20);                            // 72: identification
    f.U64(1500000000);                     // 92: timestamp
    if (h.version >= 10) f.U32(display);   // 100
    if (h.version >= 11) f.U64(0);         // 104
    if (h.version >= 12) f.U64(0x3F);      // 112
    if (h.version >= 13) f.I32(h.steamAppId);  // 120
    if (h.version >= 14) f.U32(6502);      // 124
    (void)start;
    f.U32(static_cast<uint32_t>(h.rooms.size()));
    for (int32_t r : h.rooms) f.I32(r);
    if (h.version > 13 && h.major >= 2) {
        f.Zero(40);
        f.F32(60.0f);
    }
    f.EndChunk(gen8);
}

// One ROOM chunk of 320 x 200 rooms named room0, room1 ..; room i runs code
// `creationCodes[i]` (-1: none) when it starts.
inline void WriteRooms(FormBytes& f, const std::vector<int>& creationCodes) {
    const uint32_t room = f.BeginChunk("ROOM");
    const uint32_t listAt = f.Size();
    f.U32(static_cast<uint32_t>(creationCodes.size()));
    for (size_t i = 0; i < creationCodes.size(); ++i) f.U32(0);
    for (size_t i = 0; i < creationCodes.size(); ++i) {
        const uint32_t nameAt = f.Text("room" + std::to_string(i));
        const uint32_t emptyList = f.Size();
        f.U32(0);
        const uint32_t record = f.Size();
        f.PatchU32(listAt + 4 + 4 * static_cast<uint32_t>(i), record);
        f.U32(nameAt);
        f.U32(0);      // no caption
        f.U32(320);    // width
        f.U32(200);    // height
        f.U32(60);     // speed
        f.U32(0);      // not persistent
        f.U32(0);      // colour
        f.U32(1);      // show colour
        f.I32(creationCodes[i]);
        f.U32(0);      // flags
        for (int l = 0; l < 4; ++l) f.U32(emptyList);  // backgrounds, views, instances, tiles
        f.Zero(12 * 4);                                 // physics
    }
    f.EndChunk(room);
}
