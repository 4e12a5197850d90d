// The chunk writers, in file order. A new chunk is one function and one line
// in kChunkWriters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Build.h"
#include "EventNames.h"
#include "Images.h"

namespace kdat {

namespace {

// Turns the parsed game description into the binary chunks of the output file, one writer function
// per chunk, called through the table at the end. Each writer reads nodes of the shared
// GameSources, refuses unknown keys or bad values by failing on the node concerned, and emits
// fixed-layout records through the Writer. Positions not yet known are written as zeros and
// patched once the data they point to is reached. Some writers lean on common steps: the header
// and the rooms both number placed instances with AssignIds, and the two texture chunks share one
// packing run. The string chunk lists the Writer's strings as they stand when it runs, so it has
// to follow the chunks that use them.
constexpr int32_t kFirstInstanceId = 100001;
// Counted tile ids start 9,900,000 above the first counted instance id, which keeps the two
// counted ranges apart for any game with fewer instances than that.
constexpr int32_t kFirstTileId = 10000001;

// Booleans take a whole 32-bit word in the records, so this yields 1 or 0 for direct use with I32.
int32_t Bool32(const Node& n, const char* key, bool fallback) { return n.Bool(key, fallback) ? 1 : 0; }

// Ids of every placed instance and tile, given or counted on from the first.
// A game may give each room a block of its own ("roomInstanceIds": n in the
// header): room k's counted instance ids then start at the first id + k * n
// and instances made at run time after the last block, so instances added to
// one room move no other room's ids.
struct PlacedIds {
    // The outer index is the position in game.rooms and the inner one the position in that room's
    // list. WriteRoom looks ids up as [i][k], so a room without instances or tiles still needs its
    // empty entry.
    std::vector<std::vector<int32_t>> instances, tiles;  // per room
    // Both hold the last id used, not the next free one. Starting one below the first id lets the
    // pre-increment in AssignIds give 100001 and 10000001 first.
    uint32_t lastInstance = kFirstInstanceId - 1, lastTile = kFirstTileId - 1;
};

// Works in two passes over the rooms: the first collects the given ids and the highest of each
// kind, the second gives every entry its id. The result depends on the sources alone, so WriteGen8
// and WriteRoom can each call it and get the same numbers.
PlacedIds AssignIds(const GameSources& game) {
    PlacedIds ids;
    // One set serves instances and tiles together, so a tile may not repeat an instance's given id
    // either.
    std::set<int32_t> seen;
    bool givenInstance = false;
    const Node header = game.game.Get("header");
    // Zero means no blocks: ids are then counted straight through all rooms.
    const uint32_t block = header.IsNull() ? 0 : header.UInt("roomInstanceIds", 0);
    // Given ids first, so counted ones never collide with them.
    for (const Resource& room : game.rooms) {
        for (const char* key : {"instances", "tiles"}) {
            if (room.node.IsNull() || room.node.Get(key).IsNull()) continue;
            Node list = room.node.Get(key);
            for (size_t i = 0; i < list.Size(); ++i) {
                Node id = list.At(i).Get("id");
                if (id.IsNull()) continue;
                int32_t v = id.AsInt32();
                // The first letter of the key tells the two lists apart: 'i' for instances,
                // otherwise tiles.
                uint32_t& last = key[0] == 'i' ? ids.lastInstance : ids.lastTile;
                if (!seen.insert(v).second) id.Fail("repeats the id " + std::to_string(v));
                givenInstance = givenInstance || key[0] == 'i';
                // Counting resumes above the highest given id, wherever it stands. With a single
                // given instance id of 100005, the first instance without one gets 100006.
                last = std::max(last, static_cast<uint32_t>(v));
            }
        }
    }
    if (block > 0) {
        // A given id could fall inside some room's block and collide with a counted one, so the
        // two ways of numbering instances exclude each other. Given tile ids remain allowed.
        if (givenInstance) header.Get("roomInstanceIds").Fail("cannot be used with ids given to placed instances");
        // The product is formed in 64 bits, since two 32-bit factors could wrap around and slip
        // under the limit.
        if (uint64_t(block) * game.rooms.size() > uint64_t(INT32_MAX - kFirstInstanceId))
            header.Get("roomInstanceIds").Fail("gives more ids than an instance id holds");
    }
    uint32_t roomIndex = 0;
    for (const Resource& room : game.rooms) {
        // Added before the null checks below, so the outer index stays equal to the room index
        // even for a room with no node or no lists.
        ids.instances.emplace_back();
        ids.tiles.emplace_back();
        // Each room restarts the instance count at its own block. With a block of 1000, room 0
        // begins at 100001 and room 1 at 101001, however many instances room 0 holds. Tile ids
        // keep counting through all rooms.
        if (block > 0) ids.lastInstance = kFirstInstanceId - 1 + roomIndex * block;
        for (const char* key : {"instances", "tiles"}) {
            if (room.node.IsNull() || room.node.Get(key).IsNull()) continue;
            Node list = room.node.Get(key);
            bool instance = key[0] == 'i';
            uint32_t& last = instance ? ids.lastInstance : ids.lastTile;
            // Without this limit the surplus instances would take the first ids of the next room's
            // block.
            if (instance && block > 0 && list.Size() > block)
                list.Fail("places more instances than the room's block of " + std::to_string(block) + " ids");
            for (size_t i = 0; i < list.Size(); ++i) {
                Node id = list.At(i).Get("id");
                int32_t v = id.IsNull() ? static_cast<int32_t>(++last) : id.AsInt32();
                (instance ? ids.instances : ids.tiles).back().push_back(v);
            }
        }
        // Unnamed rooms count too, so the block number is always the room's index.
        ++roomIndex;
    }
    // Moves the last id to the end of the last block, used or not. Three rooms with a block of
    // 1000 give 103000, and that is the value the header chunk stores.
    if (block > 0) ids.lastInstance = kFirstInstanceId - 1 + roomIndex * block;
    return ids;
}

// ---- GEN8 --------------------------------------------------------------

void WriteGen8(GameSources& game, Writer& out) {
    // The header node is optional. Without it every field below falls back to a default, which is
    // why each read tests for null first, directly or through the two helpers.
    Node h = game.game.Get("header");
    if (!h.IsNull()) {
        h.AllowOnly({"name", "fileName", "config", "displayName", "formatVersion", "debuggerOff", "gameId", "guid",
                     "major", "minor", "release", "build", "windowWidth", "windowHeight", "infoFlags", "timestamp",
                     "activeTargets", "functionClassifications", "steamAppId", "debuggerPort", "framesPerSecond",
                     "roomInstanceIds"});
    }
    auto text = [&](const char* key, const std::string& fallback) { return h.IsNull() ? fallback : h.String(key, fallback); };
    auto u32 = [&](const char* key, uint32_t fallback) { return h.IsNull() ? fallback : h.UInt(key, fallback); };
    // Needed only for the two last ids. WriteRoom repeats the call to number the records
    // themselves.
    PlacedIds ids = AssignIds(game);
    // Fetched ahead of its own field because the file name, written earlier, defaults to it.
    std::string name = text("name", "Game");

    out.U8(h.IsNull() || h.Bool("debuggerOff", true) ? 1 : 0);
    out.U8(static_cast<uint8_t>(game.formatVersion));
    out.U16(0);
    out.String(text("fileName", name));
    out.String(text("config", "Default"));
    out.U32(ids.lastInstance);
    out.U32(ids.lastTile);
    out.I32(h.IsNull() ? 0 : h.Int("gameId", 0));
    // The GUID: 32 hexadecimal digits.
    std::string guid = text("guid", std::string(32, '0'));
    // This check has to come before the conversion, which takes two characters at a time:
    // std::stoul throws on text that does not start with a digit, and substr throws beyond the end
    // of a short string.
    if (guid.size() != 32 || guid.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        h.Get("guid").Fail("must be 32 hexadecimal digits");
    }
    // Two digits make one byte, in the order of the text: "1f" at the front gives a first byte of
    // 31.
    for (int i = 0; i < 16; ++i) out.U8(static_cast<uint8_t>(std::stoul(guid.substr(2 * i, 2), nullptr, 16)));
    out.String(name);
    // Taken from game.major and not read from the header again, because the same value picks the
    // layout at the end of this chunk and in WriteTxtr.
    out.U32(game.major);
    out.U32(u32("minor", 0));
    out.U32(u32("release", 0));
    out.U32(u32("build", 0));
    out.U32(u32("windowWidth", 640));
    out.U32(u32("windowHeight", 480));
    out.U32(u32("infoFlags", 0));
    out.U32(0);             // identification block: a word and 16 bytes, read only by the usage report
    out.Zero(16);
    // The 64-bit fields go through AsUInt64 directly, as the u32 helper would cut them to 32 bits.
    out.U64(h.IsNull() || h.Get("timestamp").IsNull() ? 0 : h.Get("timestamp").AsUInt64());
    if (h.IsNull() || h.Get("displayName").IsNull()) {
        // No display name is stored as a zero word in place of the string reference, which differs
        // from a reference to an empty string.
        out.U32(0);
    } else {
        out.String(h.Get("displayName").AsString());
    }
    out.U64(h.IsNull() || h.Get("activeTargets").IsNull() ? 0 : h.Get("activeTargets").AsUInt64());
    out.U64(h.IsNull() || h.Get("functionClassifications").IsNull() ? 0 : h.Get("functionClassifications").AsUInt64());
    out.I32(h.IsNull() ? 0 : h.Int("steamAppId", 0));
    out.U32(u32("debuggerPort", 6502));

    // The room order: every room in index order unless given.
    Node order = game.game.Get("roomOrder");
    std::vector<int32_t> rooms;
    if (order.IsNull()) {
        for (size_t i = 0; i < game.rooms.size(); ++i) {
            // An unnamed entry is a gap in the room list. WriteRoom writes no record for it, so it
            // must stay out of the default order, while the rooms after it keep their indices.
            if (!game.rooms[i].name.empty()) rooms.push_back(static_cast<int32_t>(i));
        }
    } else {
        // A given order is a list of rooms, each resolved to its index and written in the order
        // listed.
        for (size_t i = 0; i < order.Size(); ++i) rooms.push_back(ResourceIndex(game.rooms, order.At(i), "room"));
    }
    out.U32(static_cast<uint32_t>(rooms.size()));
    for (int32_t r : rooms) out.I32(r);

    // These 44 trailing bytes (8 + 32 + 4) belong to the newer layout only. Both conditions must
    // hold, so a major version of 2 with format version 13 ends the chunk before them.
    if (game.formatVersion > 13 && game.major >= 2) {
        out.U64(0);
        out.Zero(32);
        out.F32(static_cast<float>(h.IsNull() ? 60.0 : h.Double("framesPerSecond", 60.0)));
    }
}

// ---- OPTN --------------------------------------------------------------

void WriteOptn(GameSources& game, Writer& out) {
    Node o = game.game.Get("options");
    if (!o.IsNull()) {
        o.AllowOnly({"flags", "scale", "windowColour", "colourDepth", "resolution", "frequency", "verticalSync",
                     "priority", "loadAlpha", "constants"});
    }
    auto i32 = [&](const char* key, int32_t fallback) { return o.IsNull() ? fallback : o.Int(key, fallback); };
    out.U32(0x80000000u);  // the newer form
    out.I32(2);
    // The default sets two bits, 0x10 and 0x200, together 0x210. A given value replaces both and
    // is not merged with them.
    out.U64(o.IsNull() || o.Get("flags").IsNull() ? 0x10 | 0x200 : o.Get("flags").AsUInt64());
    out.I32(i32("scale", 100));
    out.U32(o.IsNull() ? 0xFFFFFF : o.UInt("windowColour", 0xFFFFFF));
    out.I32(i32("colourDepth", 0));
    out.I32(i32("resolution", 0));
    out.I32(i32("frequency", 0));
    out.I32(i32("verticalSync", 0));
    out.I32(i32("priority", 0));
    out.U32(0);
    out.U32(0);
    out.U32(0);  // no load image
    out.I32(o.IsNull() ? 0 : (o.Bool("loadAlpha", false) ? 1 : 0));
    // With no options or no constants the count is written as 0 and the loop does not run.
    Node constants = o.IsNull() ? Node() : o.Get("constants");
    size_t n = constants.IsNull() ? 0 : constants.Size();
    out.U32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        Node pair = constants.At(i);
        // Each constant is a two-element list, so the written order follows the source and a name
        // may come with any text as its value. Other lengths are refused before anything of the
        // pair is written.
        if (pair.Size() != 2) pair.Fail("must be a pair [name, value]");
        out.String(pair.At(0).AsString());
        out.String(pair.At(1).AsString());
    }
}

// ---- LANG --------------------------------------------------------------

void WriteLang(GameSources& game, Writer& out) {
    Node l = game.game.Get("languages");
    out.U32(1);
    // The chunk is written even for a game without languages, with both counts at 0.
    if (l.IsNull()) {
        out.I32(0);
        out.I32(0);
        return;
    }
    l.AllowOnly({"entries", "languages"});
    Node entries = l.Need("entries");
    Node languages = l.Need("languages");
    // The language count comes first and the entry count second, although the entry names are the
    // first strings to follow. Two languages and three entries give the counts 2 and 3, then 3
    // entry names, then 2 + 3 strings for each language.
    out.I32(static_cast<int32_t>(languages.Size()));
    out.I32(static_cast<int32_t>(entries.Size()));
    for (size_t e = 0; e < entries.Size(); ++e) out.String(entries.At(e).AsString());
    for (size_t i = 0; i < languages.Size(); ++i) {
        Node lang = languages.At(i);
        lang.AllowOnly({"name", "region", "texts"});
        out.String(lang.Need("name").AsString());
        out.String(lang.String("region", ""));
        Node texts = lang.Need("texts");
        // Texts have no keys of their own: text e belongs to entry e. The number per language is
        // not stored either, so a list of another length would shift every string after it.
        if (texts.Size() != entries.Size()) texts.Fail("must hold one text per entry");
        for (size_t e = 0; e < texts.Size(); ++e) out.String(texts.At(e).AsString());
    }
}

// ---- SCPT, GLOB --------------------------------------------------------

void WriteScpt(GameSources& game, Writer& out) {
    WriteResourceList(out, game.scripts, 1, [&](size_t i) {
        const Resource& s = game.scripts[i];
        // A script may be listed without a node of its own. The entry in the game's list then
        // stands in as the node handed to UnitId.
        Node where = s.node.IsNull() ? game.game.Get("scripts").At(i) : s.node;
        if (!s.node.IsNull()) s.node.AllowOnly({"name"});
        // The code unit is found by name alone: a script called Foo needs the unit ksl_Script_Foo.
        out.I32(UnitId(game, "ksl_Script_" + s.name, where));
    });
}

void WriteGlob(GameSources& game, Writer& out) {
    Node list = game.game.Get("globalInit");
    size_t n = list.IsNull() ? 0 : list.Size();
    out.U32(static_cast<uint32_t>(n));
    // Entries are full unit names, with no prefix added, and the code ids keep the order of the
    // list.
    for (size_t i = 0; i < n; ++i) out.I32(UnitId(game, list.At(i).AsString(), list.At(i)));
}

// ---- events: shared by objects and time lines ---------------------------

// An event record: the subtype and an action list of one action whose code
// index stands at offset 32 of the action record.
void WriteEventRecord(Writer& out, int32_t subtype, int32_t codeId) {
    out.I32(subtype);
    out.U32(1);
    // Points to the action right behind this word. For a record starting at 1000, the word stands
    // at 1008 and holds 1012, and the code id lands 32 bytes further on, at 1044. The whole record
    // is 48 bytes.
    out.U32(out.Pos() + 4);
    out.Zero(32);
    out.I32(codeId);
}

// ---- TMLN --------------------------------------------------------------

void WriteTmln(GameSources& game, Writer& out) {
    WriteResourceList(out, game.timelines, 1, [&](size_t i) {
        const Resource& t = game.timelines[i];
        Node n = t.node.IsNull() ? game.game.Get("timelines").At(i) : t.node;
        if (!t.node.IsNull()) n.AllowOnly({"name", "moments"});
        // A time line without a node has a name only, so it gets no moments.
        Node moments = t.node.IsNull() ? Node() : n.Get("moments");
        size_t count = moments.IsNull() ? 0 : moments.Size();
        // Collected and checked before any of the moment table is written, since the table must
        // stand complete ahead of the event records.
        std::vector<std::pair<int32_t, int32_t>> steps;  // step, code id
        for (size_t m = 0; m < count; ++m) {
            Node moment = moments.At(m);
            moment.AllowOnly({"step", "unit"});
            int32_t step = moment.Need("step").AsInt32();
            // Steps must rise strictly, so a second moment at step 10 is refused as well as one at
            // step 9. No sorting is done here.
            if (!steps.empty() && step <= steps.back().first) moment.Fail("must come after the moment before it");
            steps.emplace_back(step, UnitId(game, moment.Need("unit").AsString(), moment));
        }
        out.I32(static_cast<int32_t>(count));
        uint32_t table = out.Pos();
        // Reserves 8 bytes per moment: the step, then the position of its event record.
        out.Zero(8 * count);
        for (size_t m = 0; m < count; ++m) {
            out.PatchU32(table + 8 * static_cast<uint32_t>(m), static_cast<uint32_t>(steps[m].first));
            // The record starts at the current position, so the patch must come before the write.
            // With a table of two moments at 2000, the records start at 2016 and 2064, and those
            // values go to 2004 and 2012.
            out.PatchU32(table + 8 * static_cast<uint32_t>(m) + 4, out.Pos());
            WriteEventRecord(out, steps[m].first, steps[m].second);
        }
    });
}

// ---- OBJT --------------------------------------------------------------

std::string Shown(double d) {
    // The %g form keeps six significant digits, so even the longest double, such as -1.79769e+308,
    // fits well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// A finite number in single precision, as the engine reads it.
float FiniteReal(const Node& n) {
    const double d = n.AsDouble();
    // The range is tested in double, before narrowing. A value of 1e39 is finite as a double but
    // lies beyond the largest float, about 3.4e38, and could not be converted.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        n.Fail("must be a finite number (it is " + Shown(d) + ")");
    return static_cast<float>(d);
}

// A real of a physics record as the engine reads it (single precision).
// The physics library asserts finite numbers and, for damping, density and
// friction, 0 or more: a value it would stop the game on at the room's
// start is refused here, naming the file and field.
float PhysicsReal(const Node& record, const char* key, double fallback, bool nonNegative) {
    Node n = record.IsNull() ? Node() : record.Get(key);
    // A missing record and a missing key both give the fallback, which is not checked, so callers
    // must pass one that obeys their own limits.
    if (n.IsNull()) return static_cast<float>(fallback);
    const float f = FiniteReal(n);
    // NaN and infinities have already been refused by FiniteReal, so a plain comparison is enough
    // here.
    if (nonNegative && f < 0) n.Fail("must be 0 or more (it is " + Shown(f) + ")");
    return f;
}

// Accepts either the type's number or its name and returns the index into kEventNames. Names must
// match exactly, including case. The function has no return after the last Fail and relies on that
// call not returning.
int EventType(const Node& event) {
    Node type = event.Need("event");
    if (type.IsNumber()) {
        int t = type.AsInt32();
        if (t < 0 || t >= kEventTypes) type.Fail("is not an event type (0..14)");
        return t;
    }
    std::string name = type.AsString();
    for (int t = 0; t < kEventTypes; ++t) {
        if (name == kEventNames[t]) return t;
    }
    type.Fail("is not an event type (Create, Destroy, Alarm, Step, ...)");
}

// Writes each object's fixed fields, the physics fields, the collision points and then a table of
// event lists. The order of the calls is the layout, so a field cannot be moved without changing
// the format.
void WriteObjt(GameSources& game, Writer& out) {
    WriteResourceList(out, game.objects, 1, [&](size_t i) {
        const Resource& obj = game.objects[i];
        const Node& n = obj.node;
        n.AllowOnly({"name", "sprite", "visible", "solid", "depth", "persistent", "parent", "mask", "physics",
                     "events"});
        out.I32(ResourceIndex(game.sprites, n.Get("sprite"), "sprite"));
        out.I32(Bool32(n, "visible", true));
        out.I32(Bool32(n, "solid", false));
        out.I32(n.Int("depth", 0));
        out.I32(Bool32(n, "persistent", false));
        // An object without a parent is marked with -100, not with the -1 used for other absent
        // references such as a view's object.
        out.I32(n.Get("parent").IsNull() ? -100 : ResourceIndex(game.objects, n.Get("parent"), "object"));
        out.I32(ResourceIndex(game.sprites, n.Get("mask"), "sprite"));

        Node p = n.Get("physics");
        if (!p.IsNull()) {
            p.AllowOnly({"enabled", "sensor", "shape", "density", "restitution", "group", "linearDamping",
                         "angularDamping", "friction", "awake", "kinematic", "points"});
        }
        auto pb = [&](const char* key, bool fallback) { return (p.IsNull() ? fallback : p.Bool(key, fallback)) ? 1 : 0; };
        // The count is needed ahead of the points: it is written between the angular damping and
        // the friction, while the points follow only after the kinematic flag.
        Node points = p.IsNull() ? Node() : p.Get("points");
        size_t pointCount = points.IsNull() ? 0 : points.Size();
        // Kept in a variable because the point loop below needs it to recognise a circle.
        const int32_t shape = p.IsNull() ? 0 : p.Int("shape", 0);
        out.I32(pb("enabled", false));
        out.I32(pb("sensor", false));
        out.I32(shape);
        out.F32(PhysicsReal(p, "density", 0.5, true));
        out.F32(PhysicsReal(p, "restitution", 0.1, false));
        out.I32(p.IsNull() ? 0 : p.Int("group", 0));
        out.F32(PhysicsReal(p, "linearDamping", 0.1, true));
        out.F32(PhysicsReal(p, "angularDamping", 0.1, true));
        out.I32(static_cast<int32_t>(pointCount));
        out.F32(PhysicsReal(p, "friction", 0.2, true));
        out.I32(pb("awake", true));
        out.I32(pb("kinematic", false));
        for (size_t k = 0; k < pointCount; ++k) {
            Node pt = points.At(k);
            if (pt.Size() != 2) pt.Fail("must be a pair [x, y]");
            const float x = FiniteReal(pt.At(0));
            // A circle is its centre and a point at its radius along x.
            if (shape == 0 && k == 1 && !(x > 0)) pt.At(0).Fail("(the circle's radius) must be above 0");
            out.F32(x);
            out.F32(FiniteReal(pt.At(1)));
        }

        // The event table: one list per type, each sorted by subtype.
        std::vector<std::vector<std::pair<int32_t, int32_t>>> byType(kEventTypes);
        Node events = n.Get("events");
        for (size_t k = 0; !events.IsNull() && k < events.Size(); ++k) {
            Node e = events.At(k);
            e.AllowOnly({"event", "number"});
            int type = EventType(e);
            // For type 4 the source names another object, and that object's index becomes the
            // subtype. Other types carry a plain number.
            int32_t number = type == 4 ? ResourceIndex(game.objects, e.Need("number"), "object")
                                       : e.Need("number").AsInt32();
            if (number < 0) e.Get("number").Fail("must not be negative");
            // The suffix is the resolved number. For a type 4 event against the object at index 7
            // the unit's name ends in _7, so moving that object in the list changes the unit name
            // expected here.
            std::string unit = "ksl_Object_" + obj.name + "_" + kEventNames[type] + "_" + std::to_string(number);
            for (const auto& [sub, id] : byType[type]) {
                // Two events of one type and number would share a unit name and so the same code,
                // and are refused. The same number under different types is fine.
                if (sub == number) e.Fail("repeats the event " + unit);
                (void)id;
            }
            byType[type].emplace_back(number, UnitId(game, unit, e));
        }
        // Reserves one slot per event type. Every slot is filled, since a type without events
        // still gets an empty list.
        ListTable types(out, kEventTypes);
        for (int t = 0; t < kEventTypes; ++t) {
            auto& list = byType[t];
            // Pairs compare by subtype first, and the duplicate check above keeps subtypes unique
            // within a type, so the code id never decides the order.
            std::sort(list.begin(), list.end());
            // Must be taken before the list is written, while the position is still that of its
            // start.
            types.Set(t, out.Pos());
            WriteRecordList(out, list.size(), [&](size_t k) { WriteEventRecord(out, list[k].first, list[k].second); });
        }
    });
}

// ---- ROOM --------------------------------------------------------------

void WriteRoomBackgrounds(const GameSources& game, const Node& list, Writer& out) {
    // A room always gets exactly 8 background records. Listed ones come first and the rest are
    // filled with defaults, so a room listing 3 has 5 invisible ones with index -1. More than 8 is
    // an error, not a silent cut.
    size_t n = list.IsNull() ? 0 : list.Size();
    if (n > 8) list.Fail("holds more than 8 backgrounds");
    WriteRecordList(out, 8, [&](size_t i) {
        // A null node marks a filler record, and the helpers below return their fallback for it.
        Node b = i < n ? list.At(i) : Node();
        if (!b.IsNull()) {
            b.AllowOnly({"visible", "foreground", "index", "x", "y", "htiled", "vtiled", "hspeed", "vspeed", "stretch"});
        }
        auto v = [&](const char* key, int32_t fallback) { return b.IsNull() ? fallback : b.Int(key, fallback); };
        auto f = [&](const char* key, bool fallback) { return (b.IsNull() ? fallback : b.Bool(key, fallback)) ? 1 : 0; };
        out.I32(f("visible", false));
        out.I32(f("foreground", false));
        out.I32(b.IsNull() ? -1 : ResourceIndex(game.backgrounds, b.Get("index"), "background"));
        out.I32(v("x", 0));
        out.I32(v("y", 0));
        out.I32(f("htiled", true));
        out.I32(f("vtiled", true));
        out.I32(v("hspeed", 0));
        out.I32(v("vspeed", 0));
        out.I32(f("stretch", false));
    });
}

void WriteRoomViews(GameSources& game, const Node& list, Writer& out) {
    // Follows the same scheme as the backgrounds: 8 records, unlisted ones filled with the
    // defaults, which describe an invisible 640 by 480 view with a port of equal size.
    size_t n = list.IsNull() ? 0 : list.Size();
    if (n > 8) list.Fail("holds more than 8 views");
    WriteRecordList(out, 8, [&](size_t i) {
        Node w = i < n ? list.At(i) : Node();
        if (!w.IsNull()) {
            w.AllowOnly({"visible", "x", "y", "width", "height", "portX", "portY", "portWidth", "portHeight",
                         "hborder", "vborder", "hspeed", "vspeed", "object"});
        }
        auto v = [&](const char* key, int32_t fallback) { return w.IsNull() ? fallback : w.Int(key, fallback); };
        out.I32(w.IsNull() ? 0 : (w.Bool("visible", false) ? 1 : 0));
        out.I32(v("x", 0));
        out.I32(v("y", 0));
        out.I32(v("width", 640));
        out.I32(v("height", 480));
        out.I32(v("portX", 0));
        out.I32(v("portY", 0));
        out.I32(v("portWidth", 640));
        out.I32(v("portHeight", 480));
        out.I32(v("hborder", 32));
        out.I32(v("vborder", 32));
        out.I32(v("hspeed", -1));
        out.I32(v("vspeed", -1));
        // Both a filler record and a listed view that names no object get -1 here.
        out.I32(w.IsNull() || w.Get("object").IsNull() ? -1 : ResourceIndex(game.objects, w.Get("object"), "object"));
    });
}

// Reads colours as unsigned, since the common default 0xFFFFFFFF does not fit a signed 32-bit
// value. The null test lets callers pass an optional node.
uint32_t ColourOr(const Node& n, const char* key, uint32_t fallback) { return n.IsNull() ? fallback : n.UInt(key, fallback); }

// Shared by a room's own tile list and the asset layers. The id is a parameter because the two
// differ: room tiles get the number from AssignIds, layer tiles their own "id" or 0.
void WriteTileRecord(const GameSources& game, const Node& t, int32_t id, Writer& out) {
    t.AllowOnly({"x", "y", "background", "sprite", "left", "top", "width", "height", "depth", "id", "xscale",
                 "yscale", "colour"});
    out.I32(t.Int("x", 0));
    out.I32(t.Int("y", 0));
    // One field holds either a sprite index or a background index, and the record has no mark
    // saying which. If both keys are present, the sprite is used.
    out.I32(t.Has("sprite") ? ResourceIndex(game.sprites, t.Get("sprite"), "sprite")
                            : ResourceIndex(game.backgrounds, t.Get("background"), "background"));
    out.I32(t.Int("left", 0));
    out.I32(t.Int("top", 0));
    // Width and height have no sensible default and are required, unlike the position and the
    // offsets.
    out.I32(t.Need("width").AsInt32());
    out.I32(t.Need("height").AsInt32());
    out.I32(t.Int("depth", 0));
    out.I32(id);
    out.F32(static_cast<float>(t.Double("xscale", 1.0)));
    out.F32(static_cast<float>(t.Double("yscale", 1.0)));
    out.U32(ColourOr(t, "colour", 0xFFFFFFFF));
}

void WriteLayers(GameSources& game, const Node& layers, Writer& out) {
    (void)game;
    // Each layer is a common head followed by a body whose layout depends on the kind. The caller
    // must pass a list that is present: WriteRoom does so only when the room has layers.
    WriteRecordList(out, layers.Size(), [&](size_t i) {
        Node l = layers.At(i);
        l.AllowOnly({"name", "id", "kind", "depth", "x", "y", "hspeed", "vspeed", "visible", "background",
                     "instances", "tiles", "sprites", "tileset", "width", "height", "cells"});
        // The position in this table is the number written to the file, so the order is part of
        // the format. The empty entry at 0 keeps that number free to mean "not found".
        static const char* const kKinds[] = {"", "background", "instances", "assets", "tilemap"};
        std::string kindName = l.Need("kind").AsString();
        int kind = 0;
        // Leaves kind at 0 unless a name matches, so "assets" gives 3 and a misspelt kind fails on
        // the next line.
        for (int k = 1; k <= 4; ++k) kind = kindName == kKinds[k] ? k : kind;
        if (kind == 0) l.Get("kind").Fail("must be background, instances, assets or tilemap");
        out.String(l.Need("name").AsString());
        // Without an id, the layer's place in the list serves, so the third layer gets 2.
        out.I32(l.Int("id", static_cast<int32_t>(i)));
        out.I32(kind);
        out.I32(l.Int("depth", 0));
        out.F32(static_cast<float>(l.Double("x", 0)));
        out.F32(static_cast<float>(l.Double("y", 0)));
        out.F32(static_cast<float>(l.Double("hspeed", 0)));
        out.F32(static_cast<float>(l.Double("vspeed", 0)));
        out.I32(l.Bool("visible", true) ? 1 : 0);
        if (kind == 1) {
            // Optional even for a background layer. Without it the body is still written in full,
            // from the defaults.
            Node b = l.Get("background");
            if (!b.IsNull()) {
                b.AllowOnly({"visible", "foreground", "sprite", "htiled", "vtiled", "stretch", "colour", "firstFrame",
                             "animationSpeed", "speedType"});
            }
            auto bi = [&](const char* key, int32_t fallback) { return b.IsNull() ? fallback : b.Int(key, fallback); };
            auto bb = [&](const char* key, bool fallback) { return (b.IsNull() ? fallback : b.Bool(key, fallback)) ? 1 : 0; };
            auto bf = [&](const char* key, double fallback) { return static_cast<float>(b.IsNull() ? fallback : b.Double(key, fallback)); };
            out.I32(bb("visible", true));
            out.I32(bb("foreground", false));
            // Layers refer to sprites by number here, not by name as objects do, with -1 for none.
            out.I32(bi("sprite", -1));
            out.I32(bb("htiled", false));
            out.I32(bb("vtiled", false));
            out.I32(bb("stretch", false));
            out.U32(ColourOr(b, "colour", 0xFFFFFFFF));
            out.F32(bf("firstFrame", 0));
            out.F32(bf("animationSpeed", 15));
            out.I32(bi("speedType", 0));
        } else if (kind == 2) {
            Node ids = l.Get("instances");
            size_t n = ids.IsNull() ? 0 : ids.Size();
            out.I32(static_cast<int32_t>(n));
            // These are the instances' ids, not positions in the room's instance list, and are
            // written as given.
            for (size_t k = 0; k < n; ++k) out.I32(ids.At(k).AsInt32());
        } else if (kind == 3) {
            // Two list fields, then the lists themselves.
            uint32_t fields = out.Pos();
            // Both positions are reserved up front because the tile list, which has to be written
            // first, has a length that varies from layer to layer.
            out.Zero(8);
            Node tiles = l.Get("tiles");
            out.PatchU32(fields, out.Pos());
            WriteRecordList(out, tiles.IsNull() ? 0 : tiles.Size(),
                            [&](size_t k) { WriteTileRecord(game, tiles.At(k), tiles.At(k).Int("id", 0), out); });
            Node sprites = l.Get("sprites");
            out.PatchU32(fields + 4, out.Pos());
            WriteRecordList(out, sprites.IsNull() ? 0 : sprites.Size(), [&](size_t k) {
                Node s = sprites.At(k);
                s.AllowOnly({"name", "sprite", "x", "y", "xscale", "yscale", "colour", "animationSpeed", "speedType",
                             "firstFrame", "rotation"});
                out.String(s.String("name", ""));
                out.I32(s.Int("sprite", -1));
                out.I32(s.Int("x", 0));
                out.I32(s.Int("y", 0));
                out.F32(static_cast<float>(s.Double("xscale", 1)));
                out.F32(static_cast<float>(s.Double("yscale", 1)));
                out.U32(ColourOr(s, "colour", 0xFFFFFFFF));
                out.F32(static_cast<float>(s.Double("animationSpeed", 1)));
                out.I32(s.Int("speedType", 0));
                out.F32(static_cast<float>(s.Double("firstFrame", 0)));
                out.F32(static_cast<float>(s.Double("rotation", 0)));
            });
        } else {
            int32_t w = l.Need("width").AsInt32(), h = l.Need("height").AsInt32();
            Node cells = l.Need("cells");
            // The signs are tested first, because a negative number cast to size_t turns into a
            // huge one. A map of 40 by 30 needs 1200 cells, and one with a zero side needs an
            // empty list.
            if (w < 0 || h < 0 || cells.Size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
                cells.Fail("must hold width x height cells");
            }
            out.I32(l.Int("tileset", -1));
            out.I32(w);
            out.I32(h);
            // Each cell is a full unsigned 32-bit word, written in the order of the source list.
            for (size_t k = 0; k < cells.Size(); ++k) out.U32(cells.At(k).AsUInt32());
        }
    });
}

// The code id of a room's creation code: true for its own, the name of
// another room for that room's (rooms that only differ in their layout
// share one), false or none for no code.
int32_t RoomCode(GameSources& game, const Resource& room) {
    Node code = room.node.Get("creationCode");
    if (code.IsString()) {
        // The index itself is not used. The call is made for its lookup of the name among the
        // rooms, before a unit name is built from it.
        ResourceIndex(game.rooms, code, "room");
        return UnitId(game, "ksl_Room_" + code.AsString() + "_Create", code);
    }
    // A room called Hall with true here uses the unit ksl_Room_Hall_Create. A missing key counts
    // as false and gives -1.
    return room.node.Bool("creationCode", false) ? UnitId(game, "ksl_Room_" + room.name + "_Create", code) : -1;
}

// Writes the fixed part of each room first, with zeros for the list positions, then the lists in
// turn, patching each position just before its list starts. Layers come last and only for rooms
// that have them.
void WriteRoom(GameSources& game, Writer& out) {
    PlacedIds ids = AssignIds(game);
    WriteList(out, game.rooms.size(), [&](size_t i) {
        const Resource& room = game.rooms[i];
        // Returning false leaves the room's record out. The outer index still advances, so later
        // rooms keep their indices and their entries in the id table.
        if (room.name.empty()) return false;
        const Node& n = room.node;
        n.AllowOnly({"name", "caption", "width", "height", "speed", "persistent", "colour", "showColour",
                     "creationCode", "viewsEnabled", "clearWindow", "clearDisplay", "backgrounds", "views",
                     "instances", "tiles", "physics", "layers"});
        // Remembered so that the size check further down can measure the fixed part.
        uint32_t record = out.Pos();
        out.String(room.name);
        out.String(n.String("caption", ""));
        out.I32(n.Int("width", 640));
        out.I32(n.Int("height", 480));
        out.I32(n.Int("speed", 30));
        out.I32(Bool32(n, "persistent", false));
        out.U32(n.UInt("colour", 0xC0C0C0));
        out.I32(Bool32(n, "showColour", true));
        out.I32(RoomCode(game, room));
        Node layers = n.Get("layers");
        // The presence of a "layers" key decides the format, even if the list is empty.
        uint32_t format = layers.IsNull() ? 1 : 2;
        // The third bit is inverted: 4 is set when the display is not cleared. The format number
        // goes into the upper half, so a room with views and layers and otherwise default settings
        // gets 0x20001.
        uint32_t flags = (n.Bool("viewsEnabled", false) ? 1u : 0u) | (n.Bool("clearWindow", false) ? 2u : 0u) |
                         (n.Bool("clearDisplay", true) ? 0u : 4u) | (format << 16);
        out.U32(flags);
        uint32_t lists = out.Pos();
        out.Zero(16);                       // background, view, instance and tile lists, patched below
        Node p = n.Get("physics");
        if (!p.IsNull()) p.AllowOnly({"enabled", "top", "left", "right", "bottom", "gravityX", "gravityY", "pixelsToMetres"});
        auto pi = [&](const char* key, int32_t fallback) { return p.IsNull() ? fallback : p.Int(key, fallback); };
        out.I32(p.IsNull() ? 0 : (p.Bool("enabled", false) ? 1 : 0));
        out.I32(pi("top", 0));
        out.I32(pi("left", 0));
        // The right and bottom edges default to the room's own size, so the physics area covers
        // the room unless the source says otherwise.
        out.I32(pi("right", n.Int("width", 640)));
        out.I32(pi("bottom", n.Int("height", 480)));
        out.F32(PhysicsReal(p, "gravityX", 0, false));
        out.F32(PhysicsReal(p, "gravityY", 10, false));
        // Pixels and metres pass through the scale both ways.
        const float scale = PhysicsReal(p, "pixelsToMetres", 0.1, true);
        // Negative scales were already refused by PhysicsReal, so this catches zero. The fallback
        // of 0.1 passes, which means the physics node exists whenever this fails.
        if (!(scale > 0)) p.Get("pixelsToMetres").Fail("must be above 0");
        out.F32(scale);
        uint32_t layerField = out.Pos();
        // The field exists only in format 2, which makes its fixed part 92 bytes against 88. It is
        // patched near the end of this function.
        if (format >= 2) out.U32(0);
        // Guards the layout: adding or dropping a field above without adjusting these sizes stops
        // the build. The 88 bytes are 10 words up to the flags, 4 list positions and 8 physics
        // words.
        if (out.Pos() - record != (format >= 2 ? 92u : 88u)) throw Error("internal: room record size");

        out.PatchU32(lists, out.Pos());
        WriteRoomBackgrounds(game, n.Get("backgrounds"), out);
        out.PatchU32(lists + 4, out.Pos());
        WriteRoomViews(game, n.Get("views"), out);

        Node instances = n.Get("instances");
        out.PatchU32(lists + 8, out.Pos());
        WriteRecordList(out, instances.IsNull() ? 0 : instances.Size(), [&](size_t k) {
            Node in = instances.At(k);
            in.AllowOnly({"x", "y", "object", "id", "creationCode", "xscale", "yscale", "colour", "angle"});
            out.I32(in.Need("x").AsInt32());
            out.I32(in.Need("y").AsInt32());
            out.I32(ResourceIndex(game.objects, in.Need("object"), "object"));
            // The index i is the room's place in game.rooms and k the place in its instance list,
            // the same order in which AssignIds filled the table.
            out.I32(ids.instances[i][k]);
            Node code = in.Get("creationCode");
            if (code.IsNull()) {
                out.I32(-1);
            } else {
                // The unit's name carries its own code id.
                int32_t id = code.AsInt32();
                std::string unit = "ksl_RoomCC_" + room.name + "_" + std::to_string(id) + "_Create";
                // The number is part of the unit's name and also the id stored, so both must
                // agree. In a room called Hall, the value 57 asks for ksl_RoomCC_Hall_57_Create,
                // and that unit must have code id 57.
                if (UnitId(game, unit, code) != id) code.Fail("must equal the code id of " + unit);
                out.I32(id);
            }
            out.F32(static_cast<float>(in.Double("xscale", 1)));
            out.F32(static_cast<float>(in.Double("yscale", 1)));
            out.U32(ColourOr(in, "colour", 0xFFFFFFFF));
            out.F32(static_cast<float>(in.Double("angle", 0)));
            out.I32(-1);  // no pre-creation code
        });

        Node tiles = n.Get("tiles");
        out.PatchU32(lists + 12, out.Pos());
        WriteRecordList(out, tiles.IsNull() ? 0 : tiles.Size(),
                        [&](size_t k) { WriteTileRecord(game, tiles.At(k), ids.tiles[i][k], out); });

        if (format >= 2) {
            // Reached only in format 2, where the field was reserved; in format 1 that position
            // already belongs to the background list.
            out.PatchU32(layerField, out.Pos());
            WriteLayers(game, layers, out);
        }
        return true;
    });
}

// ---- TPAG, TXTR --------------------------------------------------------

// The texture pages, packed once and shared by the two writers.
void Pack(GameSources& game) {
    // Both texture writers call this, so whichever runs first does the work. A second run would
    // append every page again.
    if (game.packed) return;
    std::vector<Image> images;
    for (const std::string& path : game.images) images.push_back(ReadPng(FindSource(game, path)));
    // Images named by the game come first and those supplied by assets after them. The placements
    // are used by index, so this order must stay the same as the one the flags below are built in.
    images.insert(images.end(), game.assetImages.begin(), game.assetImages.end());
    // One flag per image, parallel to the list above: false for each of the game's own images,
    // then the assets' own flags.
    std::vector<bool> whole(game.images.size(), false);
    whole.insert(whole.end(), game.assetImageWhole.begin(), game.assetImageWhole.end());
    for (const Image& page : PackImages(images, &game.placements, kPageSize, whole)) game.pages.push_back(EncodePng(page));
    // Set last, so that an error while reading or packing does not leave the game marked as
    // packed.
    game.packed = true;
}

void WriteTpag(GameSources& game, Writer& out) {
    Pack(game);
    WriteRecordList(out, game.placements.size(), [&](size_t i) {
        // Binds the label of entry i to the start of its record, so that references to the entry
        // elsewhere can be resolved to this position.
        out.Place(EntryLabel(game, out, i));
        const Placement& p = game.placements[i];
        // Width and height appear twice, for the area on the page and for the area it is drawn to,
        // so images are stored unscaled. The record is 11 values of 16 bits, 22 bytes in all.
        for (int v : {p.x, p.y, p.width, p.height, p.targetX, p.targetY, p.width, p.height, p.boundWidth,
                      p.boundHeight, p.page}) {
            out.I16(static_cast<int16_t>(v));
        }
    });
}

void WriteTxtr(GameSources& game, Writer& out) {
    Pack(game);
    // Where each page's record keeps the position of its image, in page order. The images follow
    // only after all the records, so these are patched in the second loop.
    std::vector<uint32_t> imageFields;
    WriteRecordList(out, game.pages.size(), [&](size_t) {
        out.U32(0);                       // flags
        // The extra word makes a record 12 bytes long from major version 2 on, and 8 before that.
        if (game.major >= 2) out.U32(0);  // mip levels
        imageFields.push_back(out.Pos());
        out.U32(0);
    });
    for (size_t i = 0; i < game.pages.size(); ++i) {
        // Each image starts at a multiple of 16, so the padding must come before the position is
        // recorded. From position 1000, the image would start at 1008.
        out.Align(16);
        out.PatchU32(imageFields[i], out.Pos());
        out.Raw(game.pages[i].data(), game.pages[i].size());
    }
}

// ---- CODE, VARI, FUNC, STRG --------------------------------------------

// CODE, VARI and FUNC: Bytecode.cpp (empty for a game of compiled code).

void WriteStrg(GameSources&, Writer& out) {
    // The number of records is taken now, so strings have to be registered by chunks written
    // before this one.
    const auto& strings = out.Strings();
    WriteRecordList(out, strings.size(), [&](size_t i) {
        // The length leaves out the closing zero byte: "abc" is stored as 3, then the three
        // letters, then 0, for 8 bytes in all.
        out.U32(static_cast<uint32_t>(strings[i].first.size()));
        // Placed after the length word, so references to a string point at its first character and
        // not at the record's start.
        out.Place(strings[i].second);
        out.Raw(strings[i].first.data(), strings[i].first.size());
        out.U8(0);
    });
}

}  // namespace

// The order here matters beyond the file layout: the string chunk has to stay behind the writers
// that add strings. The optional third member names a test on the sources; entries without one
// leave it empty. The sound list and the audio data share the same test, so the two go together.
const ChunkWriter kChunkWriters[] = {
    {"GEN8", WriteGen8}, {"OPTN", WriteOptn}, {"LANG", WriteLang},
    {"EXTN", WriteExtn},
    {"SOND", WriteSond, HasSounds},
    {"AGRP", WriteAgrp, HasAudioGroups},
    {"SPRT", WriteSprt},
    {"BGND", WriteBgnd},
    {"PATH", WritePath, HasPaths},
    {"SCPT", WriteScpt},
    {"GLOB", WriteGlob},
    {"SHDR", WriteShdr, HasShaders},
    {"FONT", WriteFont},
    {"TMLN", WriteTmln}, {"OBJT", WriteObjt}, {"ROOM", WriteRoom},
    {"TPAG", WriteTpag}, {"CODE", WriteCode}, {"VARI", WriteVari}, {"FUNC", WriteFunc},
    {"STRG", WriteStrg}, {"TXTR", WriteTxtr},
    {"AUDO", WriteAudo, HasSounds},
};
// Derived from the table, so a new line there needs no change here.
const size_t kChunkWriterCount = sizeof kChunkWriters / sizeof kChunkWriters[0];

}  // namespace kdat
