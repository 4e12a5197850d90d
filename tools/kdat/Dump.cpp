// `kdat dump`: prints a game data file chunk by chunk. It is the first thing
// to reach for when a load fails, so it reads everything through checked
// reads and reports what does not fit instead of crashing.
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <string>

#include "DumpReader.h"
#include "EventNames.h"
#include "Kdat.h"

namespace kdat {

namespace {

// Besides printing the header, stores formatVersion and major in the Context. DumpObjt, DumpRoom
// and DumpTxtr choose record layouts by them, so chunks that come earlier in the file are read
// with the Context's defaults.
void DumpGen8(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    uint64_t a = k.offset;
    // The last field common to the versions is the word at a + 56, which ends at byte 60.
    if (k.size < 60) Reader::Fail("header of %u bytes is too short", k.size);
    int version = r.Get<uint8_t>(a + 1);
    c.formatVersion = version;
    c.major = r.U32(a + 44);
    c.Line("debugger off %u, format version %d", r.Get<uint8_t>(a), version);
    c.Line("file name %s, config %s, game name %s", r.TextAt(a + 4).c_str(), r.TextAt(a + 8).c_str(),
           r.TextAt(a + 40).c_str());
    c.Line("last instance id %u, last tile id %u, game id %d", r.U32(a + 12), r.U32(a + 16), r.I32(a + 20));
    std::string guid;
    for (int i = 0; i < 16; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", r.Get<uint8_t>(a + 24 + i));
        guid += hex;
    }
    c.Line("guid %s", guid.c_str());
    c.Line("version %u.%u.%u.%u", c.major, r.U32(a + 48), r.U32(a + 52), r.U32(a + 56));
    uint32_t roomOrderAt = 36;
    // From here on, each step adds the fields of one format version and moves roomOrderAt past
    // them. The conditions accumulate instead of excluding each other: version 14 passes through
    // all of them and ends with the room order at 128.
    if (version >= 8) {
        c.Line("window %ux%u, info flags 0x%08X, timestamp %" PRIu64, r.U32(a + 60), r.U32(a + 64), r.U32(a + 68),
               r.Get<uint64_t>(a + 92));
        roomOrderAt = 100;
    }
    if (version >= 10) c.Line("display name %s", r.TextAt(a + 100).c_str()), roomOrderAt = 104;
    if (version >= 11) c.Line("active targets 0x%" PRIx64, r.Get<uint64_t>(a + 104)), roomOrderAt = 112;
    if (version >= 12) c.Line("function classifications 0x%" PRIx64, r.Get<uint64_t>(a + 112)), roomOrderAt = 120;
    if (version >= 13) c.Line("steam app id %d", r.I32(a + 120)), roomOrderAt = 124;
    if (version >= 14) c.Line("debugger port %u", r.U32(a + 124)), roomOrderAt = 128;
    if (k.size < roomOrderAt + 4) Reader::Fail("header of %u bytes is too short for format version %d", k.size, version);
    uint32_t count = r.U32(a + roomOrderAt);
    // Dividing the space left avoids 4 * count, which could wrap in 32 bits. The check above keeps
    // the subtraction from going below zero. With format version 14 and a chunk of 140 bytes, (140
    // - 128 - 4) / 4 leaves room for 2 rooms.
    if ((k.size - roomOrderAt - 4) / 4 < count) Reader::Fail("room order of %u rooms runs past the chunk", count);
    std::string rooms;
    for (uint32_t i = 0; i < count; ++i) rooms += " " + std::to_string(r.I32(a + roomOrderAt + 4 + 4 * i));
    c.Line("room order (%u):%s", count, rooms.c_str());
    if (version > 13 && c.major >= 2) {
        uint32_t after = roomOrderAt + 4 + 4 * count;
        // The value printed is the float at after + 40, so the block must reach 44 bytes past the
        // room order.
        if (k.size < after + 44) Reader::Fail("the version-2 header block is cut off");
        c.Line("frames per second %g", r.F32(a + after + 40));
    }
}

// Prints name and value pairs, each two string offsets of 4 bytes, after a count at `at`. The
// caller must ensure that at + 4 does not pass end, or the subtraction below wraps; DumpOptn does
// so with its size checks, 64 for a list at 60 and 144 for one at 140.
void DumpConstants(Context& c, uint64_t at, uint64_t end) {
    uint32_t n = c.r.U32(at);
    if ((end - at - 4) / 8 < n) Reader::Fail("%u constants run past the chunk", n);
    c.Line("constants (%u)", n);
    for (uint32_t i = 0; i < n; ++i) {
        c.Line("  %s = %s", c.r.TextAt(at + 4 + 8 * i).c_str(), c.r.TextAt(at + 8 + 8 * i).c_str());
    }
}

// The sign of the first word tells the two layouts apart: negative means the newer form, with a
// form version and 64-bit flags, anything else the older row of plain words. Both end in a
// constant list, at different offsets.
void DumpOptn(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    uint64_t a = k.offset;
    int32_t first = r.I32(a);
    if (first < 0) {
        if (k.size < 64) Reader::Fail("options of %u bytes are too short", k.size);
        c.Line("newer form, form version %d, flags 0x%08" PRIX64, r.I32(a + 4), r.Get<uint64_t>(a + 8));
        c.Line("scale %d, window colour 0x%06X, colour depth %d, resolution %d, frequency %d", r.I32(a + 16),
               r.U32(a + 20), r.I32(a + 24), r.I32(a + 28), r.I32(a + 32));
        c.Line("vertical sync %d, priority %d, load image %u, load alpha %d", r.I32(a + 36), r.I32(a + 40),
               r.U32(a + 52), r.I32(a + 56));
        DumpConstants(c, a + 60, k.offset + k.size);
    } else {
        if (k.size < 144) Reader::Fail("options of %u bytes are too short", k.size);
        std::string words;
        // These 35 words fill bytes 0 to 139, so the constant list begins at 140. The first word,
        // already read as the sign test, is printed again here as part of the row.
        for (uint32_t i = 0; i < 35; ++i) words += " " + std::to_string(r.U32(a + 4 * i));
        c.Line("older form, words:%s", words.c_str());
        DumpConstants(c, a + 140, k.offset + k.size);
    }
}

// Nothing in this chunk points to the tables, so they must be read strictly in sequence: the entry
// names, then for each language its name, region and one text per entry. With 2 entries the names
// are at 12 and 16, the first language at 20, its texts at 28 and 32, and the second language at
// 36.
void DumpLang(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    if (k.size < 12) Reader::Fail("language tables of %u bytes are too short", k.size);
    int32_t languages = r.I32(k.offset + 4), entries = r.I32(k.offset + 8);
    c.Line("languages %d, entries %d", languages, entries);
    if (languages <= 0 || entries <= 0) return;
    // One cursor runs through all the loops below. A read added or dropped without moving it by
    // the same amount shifts everything that follows.
    uint64_t field = k.offset + 12;
    std::string names;
    for (int32_t e = 0; e < entries; ++e, field += 4) names += " " + r.TextAt(field);
    c.Line("entry names:%s", names.c_str());
    for (int32_t l = 0; l < languages; ++l) {
        std::string texts;
        std::string name = r.TextAt(field), region = r.TextAt(field + 4);
        field += 8;
        for (int32_t e = 0; e < entries; ++e, field += 4) texts += " " + r.TextAt(field);
        c.Line("[%d] %s %s:%s", l, name.c_str(), region.c_str(), texts.c_str());
    }
}

// Packages, their files and the files' functions; records lie in the chunk.
void DumpExtn(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    // Tighter than Reader's own check: the words must lie in this chunk, not just in the file.
    // Testing `at` against the chunk's end first keeps the last subtraction from wrapping, and
    // 64-bit arithmetic keeps 4 * count exact for 32-bit counts. An offset of 0 fails too, as it
    // lies before the chunk.
    auto words = [&](uint64_t at, uint64_t count, const char* what) {
        if (at < k.offset || at > uint64_t{k.offset} + k.size || 4 * count > uint64_t{k.offset} + k.size - at)
            Reader::Fail("%s at offset %" PRIu64 " lies outside the chunk", what, at);
    };
    auto type = [](int32_t t) { return t == 1 ? std::string("string") : t == 2 ? std::string("real") : std::to_string(t); };
    DumpRecords(c, k, "packages", [&](uint32_t i, uint64_t p) {
        // Four words make the fixed part: folder, name, class name and file count. The file
        // offsets follow directly, so their number is known only after this check and the read of
        // the count.
        words(p, 4, "package");
        uint32_t files = r.U32(p + 12);
        words(p + 16, files, "package files");
        c.Line("[%u] %s folder %s class %s files %u", i, r.TextAt(p + 4).c_str(), r.TextAt(p).c_str(),
               r.TextAt(p + 8).c_str(), files);
        for (uint32_t j = 0; j < files; ++j) {
            uint64_t f = r.U32(p + 16 + 4 * j);
            // An empty slot keeps its number in the output, so the files after it still show their
            // real index.
            if (f == 0) {
                c.Line("  file %u (empty)", j);
                continue;
            }
            // Stored as name, final, init, kind and function count; the line below prints init
            // before final, hence the swapped offsets.
            words(f, 5, "file");
            uint32_t functions = r.U32(f + 16);
            words(f + 20, functions, "file functions");
            c.Line("  file %u %s kind %d init %s final %s functions %u", j, r.TextAt(f).c_str(), r.I32(f + 12),
                   r.TextAt(f + 8).c_str(), r.TextAt(f + 4).c_str(), functions);
            for (uint32_t n = 0; n < functions; ++n) {
                uint64_t fn = r.U32(f + 20 + 4 * n);
                // There is no empty slot for functions: an offset of 0 is reported as an error
                // here, in line with WriteExtn's refusal of null functions.
                words(fn, 6, "function");
                int32_t args = r.I32(fn + 20);
                // Must come before the cast to uint64_t, which would turn -1 into an enormous
                // count and hide the real value from the message.
                if (args < 0) Reader::Fail("function at offset %" PRIu64 " has %d arguments", fn, args);
                words(fn + 24, static_cast<uint64_t>(args), "argument types");
                std::string types;
                for (int32_t a = 0; a < args; ++a) types += " " + type(r.I32(fn + 24 + 4 * a));
                c.Line("    id %d %s kind %d external %s returns %s args (%d):%s", r.I32(fn + 4),
                       r.TextAt(fn).c_str(), r.I32(fn + 8), r.TextAt(fn + 16).c_str(),
                       type(r.I32(fn + 12)).c_str(), args, types.c_str());
            }
        }
    });
}

void DumpScpt(Context& c, const Chunk& k) {
    DumpRecords(c, k, "scripts", [&](uint32_t i, uint64_t rec) {
        c.Line("[%u] %s code %d", i, c.r.TextAt(rec).c_str(), c.r.I32(rec + 4));
    });
}

// The list entries are the code indices themselves, not offsets of records. DumpRecords would not
// do here, since it takes 0 for an empty slot while 0 is printed as an index like the others. The
// cast shows 0xFFFFFFFF as -1.
void DumpGlob(Context& c, const Chunk& k) {
    uint32_t n = c.r.List(k.offset);
    std::string ids;
    for (uint32_t i = 0; i < n; ++i) ids += " " + std::to_string(static_cast<int32_t>(c.r.Entry(k.offset, i)));
    c.Line("global initialisation codes (%u):%s", n, ids.c_str());
}

// An event record: subtype and its actions' code indices.
std::string EventCodes(const Reader& r, uint64_t record) {
    // The action list is embedded in the record right after the subtype, and each of its entries
    // is the offset of an action with its code index at + 32. Two actions with codes 5 and 6 give
    // "codes 5 6", a single one "code 5".
    uint32_t actions = r.List(record + 4);
    std::string codes;
    for (uint32_t i = 0; i < actions; ++i) codes += " " + std::to_string(r.I32(uint64_t{r.Entry(record + 4, i)} + 32));
    return actions == 1 ? "code" + codes : "codes" + codes;
}

void DumpTmln(Context& c, const Chunk& k) {
    DumpRecords(c, k, "time lines", [&](uint32_t i, uint64_t rec) {
        int32_t moments = c.r.I32(rec + 4);
        // Rejected before the multiplication below, where a negative count would convert to a huge
        // unsigned one.
        if (moments < 0) Reader::Fail("time line %u has %d moments", i, moments);
        c.r.Need(rec + 8, 8ull * moments, "moments");
        c.Line("[%u] %s moments %d", i, c.r.TextAt(rec).c_str(), moments);
        // Moments are pairs of 8 bytes, a step and an offset, so moment 2 has its step at rec + 24
        // and its offset at rec + 28.
        for (int32_t m = 0; m < moments; ++m) {
            uint64_t event = c.r.U32(rec + 12 + 8 * m);
            c.Line("  step %d: %s", c.r.I32(rec + 8 + 8 * m), EventCodes(c.r, event).c_str());
        }
    });
}

// Where the events start depends on the format version and on the number of physics points, so the
// fields before them must be sized correctly even if nobody needs them printed.
void DumpObjt(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "objects", [&](uint32_t i, uint64_t a) {
        c.Line("[%u] %s sprite %d visible %d solid %d depth %d persistent %d parent %d mask %d", i,
               r.TextAt(a).c_str(), r.I32(a + 4), r.I32(a + 8), r.I32(a + 12), r.I32(a + 16), r.I32(a + 20),
               r.I32(a + 24), r.I32(a + 28));
        // Up to format version 5 the events follow the fixed fields directly. Later versions
        // insert physics fields and points: versions 6 to 8 have the points at a + 68, version 9
        // and up at a + 80. With version 16 and 3 points, the events are at a + 80 + 24 = a + 104.
        uint64_t events = a + 32;
        if (c.formatVersion > 5) {
            int32_t points = r.I32(a + 64);
            c.Line("  physics %d sensor %d shape %d density %g restitution %g group %d damping %g %g points %d",
                   r.I32(a + 32), r.I32(a + 36), r.I32(a + 40), r.F32(a + 44), r.F32(a + 48), r.I32(a + 52),
                   r.F32(a + 56), r.F32(a + 60), points);
            uint64_t pointsAt = a + 68;
            if (c.formatVersion >= 9) {
                c.Line("  friction %g awake %d kinematic %d", r.F32(a + 68), r.I32(a + 72), r.I32(a + 76));
                pointsAt = a + 80;
            }
            if (points < 0) Reader::Fail("object %u has %d physics points", i, points);
            // The whole point array is checked once, so a count that is too large fails before any
            // point is printed.
            r.Need(pointsAt, 8ull * points, "physics points");
            for (int32_t p = 0; p < points; ++p) {
                c.Line("  point %g %g", r.F32(pointsAt + 8 * p), r.F32(pointsAt + 8 * p + 4));
            }
            events = pointsAt + 8 * points;
        }
        uint32_t types = r.List(events);
        // Two levels of lists: the position in the outer one is the event type, and each entry
        // leads to a list of event records of that type. An object with an event of type 3 and
        // subtype 0 prints "event Step 0".
        for (uint64_t t = 0; t < types; ++t) {
            uint64_t list = r.Entry(events, t);
            uint32_t count = r.List(list);
            for (uint64_t e = 0; e < count; ++e) {
                uint64_t record = r.Entry(list, e);
                // Types past the name table are shown as numbers. The temporary string behind
                // c_str() lives until the whole call has ended, so the pointer is valid while Line
                // formats it.
                c.Line("  event %s %d: %s", t < kEventTypes ? kEventNames[t] : std::to_string(t).c_str(), r.I32(record),
                       EventCodes(r, record).c_str());
            }
        }
    });
}

// Layers share a head of 36 bytes, and the kind decides how the bytes after it are read. A kind
// not handled below still gets its common line, without details.
void DumpRoomLayers(Context& c, uint64_t list) {
    const Reader& r = c.r;
    uint32_t n = r.List(list);
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t a = r.Entry(list, i);
        int32_t kind = r.I32(a + 8);
        c.Line("  layer %s id %d kind %d depth %d offset %g,%g speed %g,%g visible %d", r.TextAt(a).c_str(),
               r.I32(a + 4), kind, r.I32(a + 12), r.F32(a + 16), r.F32(a + 20), r.F32(a + 24), r.F32(a + 28),
               r.I32(a + 32));
        if (kind == 1) {
            c.Line("    background visible %d foreground %d sprite %d tiled %d,%d stretch %d colour 0x%08X", r.I32(a + 36),
                   r.I32(a + 40), r.I32(a + 44), r.I32(a + 48), r.I32(a + 52), r.I32(a + 56), r.U32(a + 60));
        } else if (kind == 2) {
            int32_t count = r.I32(a + 36);
            if (count < 0) Reader::Fail("layer %u has %d instances", i, count);
            r.Need(a + 40, 4ull * count, "instance ids");
            std::string ids;
            for (int32_t k = 0; k < count; ++k) ids += " " + std::to_string(r.I32(a + 40 + 4 * k));
            c.Line("    instances (%d):%s", count, ids.c_str());
        } else if (kind == 3) {
            // List returns the count and also checks that the offset table fits in the file, so a
            // bad table is reported though its entries are not visited.
            c.Line("    tiles %u, sprites %u", r.List(r.U32(a + 36)), r.List(r.U32(a + 40)));
        } else if (kind == 4) {
            int32_t w = r.I32(a + 40), h = r.I32(a + 44);
            if (w < 0 || h < 0) Reader::Fail("tilemap of %dx%d cells", w, h);
            // Multiplying from 4ull leftwards keeps the product in 64 bits; even two sides of 2^31
            // - 1 stay below 2^64. Negative sides must be ruled out first, as they would convert
            // to huge values. The cells are checked but not printed.
            r.Need(a + 48, 4ull * w * h, "tilemap cells");
            c.Line("    tile set %d, %dx%d cells", r.I32(a + 36), w, h);
        }
    }
}

void DumpRoom(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "rooms", [&](uint32_t i, uint64_t a) {
        // One word packs three switches in its low bits and the room format in its upper 16. For
        // example 0x00020005 gives views enabled 1, clear window 0, clear display 0 and room
        // format 2.
        uint32_t flags = r.U32(a + 36);
        c.Line("[%u] %s caption %s %dx%d speed %d persistent %d colour 0x%06X show colour %d creation code %d", i,
               r.TextAt(a).c_str(), r.TextAt(a + 4).c_str(), r.I32(a + 8), r.I32(a + 12), r.I32(a + 16),
               r.I32(a + 20), r.U32(a + 24), r.I32(a + 28), r.I32(a + 32));
        // Bit 2 has the opposite sense of the text, so it is flipped: a clear bit prints "clear
        // display 1".
        c.Line("  views enabled %u, clear window %u, clear display %u, room format %d", flags & 1, (flags >> 1) & 1,
               ((flags >> 2) & 1) ^ 1, static_cast<int16_t>(flags >> 16));
        // The version test comes first so that the word at + 56 is not taken for the physics
        // switch in older formats.
        if (c.formatVersion >= 6 && r.I32(a + 56) != 0) {
            c.Line("  physics world gravity %g,%g pixels to metres %g", r.F32(a + 76), r.F32(a + 80), r.F32(a + 84));
        }
        uint64_t backgrounds = r.U32(a + 40);
        uint32_t count = r.List(backgrounds);
        // At most 8 entries are printed, though List has checked the full offset table. The same
        // holds for the views.
        for (uint32_t b = 0; b < count && b < 8; ++b) {
            uint64_t e = r.Entry(backgrounds, b);
            if (r.I32(e) == 0 && r.I32(e + 8) < 0) continue;  // unused
            c.Line("  background %u: visible %d foreground %d index %d at %d,%d tiled %d,%d speed %d,%d stretch %d", b,
                   r.I32(e), r.I32(e + 4), r.I32(e + 8), r.I32(e + 12), r.I32(e + 16), r.I32(e + 20), r.I32(e + 24),
                   r.I32(e + 28), r.I32(e + 32), r.I32(e + 36));
        }
        uint64_t views = r.U32(a + 44);
        count = r.List(views);
        for (uint32_t v = 0; v < count && v < 8; ++v) {
            uint64_t e = r.Entry(views, v);
            // Disabled views are skipped, but the printed number is still the slot in the list.
            if (r.I32(e) == 0) continue;
            c.Line("  view %u: %d,%d %dx%d port %d,%d %dx%d border %d,%d speed %d,%d object %d", v, r.I32(e + 4),
                   r.I32(e + 8), r.I32(e + 12), r.I32(e + 16), r.I32(e + 20), r.I32(e + 24), r.I32(e + 28),
                   r.I32(e + 32), r.I32(e + 36), r.I32(e + 40), r.I32(e + 44), r.I32(e + 48), r.I32(e + 52));
        }
        uint64_t instances = r.U32(a + 48);
        // An offset of 0 means no instances. Without this test List would take the first four
        // bytes of the file, the FORM tag, for a count. Tiles are handled the same way.
        count = instances ? r.List(instances) : 0;
        for (uint64_t e = 0; e < count; ++e) {
            uint64_t in = r.Entry(instances, e);
            c.Line("  instance %d object %d at %d,%d code %d scale %g,%g colour 0x%08X angle %g pre-code %d",
                   r.I32(in + 12), r.I32(in + 8), r.I32(in), r.I32(in + 4), r.I32(in + 16), r.F32(in + 20),
                   r.F32(in + 24), r.U32(in + 28), r.F32(in + 32), r.I32(in + 36));
        }
        uint64_t tiles = r.U32(a + 52);
        count = tiles ? r.List(tiles) : 0;
        for (uint64_t e = 0; e < count; ++e) {
            uint64_t t = r.Entry(tiles, e);
            c.Line("  tile %d background %d at %d,%d source %d,%d %dx%d depth %d scale %g,%g colour 0x%08X",
                   r.I32(t + 32), r.I32(t + 8), r.I32(t), r.I32(t + 4), r.I32(t + 12), r.I32(t + 16), r.I32(t + 20),
                   r.I32(t + 24), r.I32(t + 28), r.F32(t + 36), r.F32(t + 40), r.U32(t + 44));
        }
        // The layer list's offset is read only for room format 2 and up; the order of the two
        // tests keeps other rooms from having the word at + 88 interpreted. An offset of 0 means
        // no layers.
        if (static_cast<int16_t>(flags >> 16) >= 2 && r.U32(a + 88) != 0) DumpRoomLayers(c, r.U32(a + 88));
    });
}

void DumpTpag(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    DumpRecords(c, k, "texture page entries", [&](uint32_t i, uint64_t e) {
        // At makes no check of its own, so this must precede the copy. Eleven 16-bit values take
        // 22 bytes; the page number is stored last, as f[10], but printed first.
        r.Need(e, 22, "texture page entry");
        int16_t f[11];
        std::memcpy(f, r.At(e), 22);
        c.Line("[%u] page %d source %d,%d %dx%d target %d,%d %dx%d bounds %dx%d", i, f[10], f[0], f[1], f[2], f[3],
               f[4], f[5], f[6], f[7], f[8], f[9]);
    });
}

// Needed because PNG stores its numbers with the highest byte first. Bytes 00 00 08 00 give 2048.
// The first byte is widened to unsigned before its shift, since 0xFF << 24 does not fit an int.
uint32_t BigEndian(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

void DumpTxtr(Context& c, const Chunk& k) {
    const Reader& r = c.r;
    uint32_t n = r.List(k.offset);
    c.Line("texture pages (%u)", n);
    // The record grew by a word in major version 2, and the image offset is its last word in both
    // sizes, hence recordSize - 4 below: + 8 or + 4.
    uint32_t recordSize = c.major >= 2 ? 12 : 8;
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t rec = r.Entry(k.offset, i);
        r.Need(rec, recordSize, "texture page record");
        uint64_t image = r.U32(rec + recordSize - 4);
        std::string what = "not a PNG";
        // 24 bytes cover the 8-byte signature, the length and type of the first PNG chunk, and
        // then width at 16 and height at 20. Fits is used rather than Need so that an image of
        // another kind, or one out of range, is labelled and the remaining pages are still listed.
        // It must be tested before memcmp touches the bytes.
        if (r.Fits(image, 24) && std::memcmp(r.At(image), "\x89PNG\r\n\x1a\n", 8) == 0) {
            what = "PNG " + std::to_string(BigEndian(r.At(image + 16))) + "x" + std::to_string(BigEndian(r.At(image + 20)));
        }
        c.Line("[%u] flags %u image at %" PRIu64 ": %s", i, r.U32(rec), image, what.c_str());
    }
}

void DumpStrg(Context& c, const Chunk& k) {
    uint32_t n = c.r.List(k.offset);
    c.Line("strings (%u)", n);
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t rec = c.r.Entry(k.offset, i);
        // List entries point at the length word, whereas Text expects the offset of the
        // characters, 4 bytes on.
        c.Line("[%u] %s", i, rec ? c.r.Text(rec + 4).c_str() : "(empty)");
    }
}

struct ChunkDumper {
    const char* tag;
    void (*dump)(Context& c, const Chunk& k);
};

// A new dumper takes effect only once it is listed here. The order has no influence on the output,
// as chunks are visited in file order and the tags are distinct.
const ChunkDumper kDumpers[] = {
    {"GEN8", DumpGen8}, {"OPTN", DumpOptn}, {"LANG", DumpLang},
    {"EXTN", DumpExtn},
    {"SPRT", DumpSprt},
    {"BGND", DumpBgnd}, {"SCPT", DumpScpt},
    {"PATH", DumpPath},
    {"SHDR", DumpShdr},
    {"FONT", DumpFont},
    {"GLOB", DumpGlob}, {"TMLN", DumpTmln}, {"OBJT", DumpObjt}, {"ROOM", DumpRoom}, {"TPAG", DumpTpag}, {"TXTR", DumpTxtr},
    {"STRG", DumpStrg},
    {"SOND", DumpSond},
    {"AGRP", DumpAgrp},
    {"AUDO", DumpAudo},
};

std::string PrintableTag(const uint8_t* p) {
    std::string tag;
    for (int i = 0; i < 4; ++i) tag += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
    return tag;
}

}  // namespace

// Walks the chunks from first to last and returns 0, or 1 if any error was reported. Damage to the
// chunk framing ends the walk, because the next chunk can no longer be located; bad data inside a
// chunk only sets the status.
int Dump(const uint8_t* data, size_t size, FILE* out) {
    Reader r(data, size);
    if (size < 8 || std::memcmp(data, "FORM", 4) != 0) {
        std::fprintf(out, "error: not a game data file (no \"FORM\" header)\n");
        return 1;
    }
    int status = 0;
    uint32_t outer = r.U32(4);
    std::fprintf(out, "FORM %zu bytes, says %u follow its header\n", size, outer);
    // A wrong length is reported but not relied on: the loop runs to the actual end of the data. A
    // file of 108 bytes should say 100.
    if (outer != size - 8) {
        std::fprintf(out, "error: the header says %u bytes follow, but %zu do\n", outer, size - 8);
        status = 1;
    }
    // One Context serves all chunks, which is how the versions read from GEN8 reach the later
    // dumpers.
    Context c{r, out};
    for (uint64_t pos = 8; pos < size;) {
        // A chunk header takes 8 bytes. The loop condition guarantees pos < size, so the
        // subtraction cannot wrap.
        if (size - pos < 8) {
            std::fprintf(out, "error: %" PRIu64 " stray bytes at offset %" PRIu64 "\n", size - pos, pos);
            return 1;
        }
        Chunk k{PrintableTag(r.At(pos)), static_cast<uint32_t>(pos + 8), r.U32(pos + 4)};
        std::fprintf(out, "%s at %" PRIu64 ", %u bytes\n", k.tag.c_str(), pos, k.size);
        if (k.size > size - pos - 8) {
            std::fprintf(out, "error: the chunk runs %" PRIu64 " bytes past the end of the file\n",
                         k.size - (size - pos - 8));
            return 1;
        }
        // Advancing before the dump means that the continue statements and a dumper that throws
        // all still lead to the next chunk.
        pos += 8 + static_cast<uint64_t>(k.size);
        // An empty chunk has no count word; a dumper would read the next chunk's header in its
        // place.
        if (k.size == 0) continue;
        const ChunkDumper* dumper = nullptr;
        for (const ChunkDumper& d : kDumpers) {
            if (k.tag == d.tag) dumper = &d;
        }
        if (dumper == nullptr) {
            c.Line("(kdat does not decode this chunk)");
            continue;
        }
        // Lines printed before the failure stay in the output, so the last one shows how far the
        // dumper got.
        try {
            dumper->dump(c, k);
        } catch (const BadData& bad) {
            std::fprintf(out, "error: %s: %s\n", k.tag.c_str(), bad.message.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace kdat
