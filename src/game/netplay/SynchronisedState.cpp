/*
 * Packs the running match into a byte buffer and puts such a buffer back into the game, with one
 * set of field tables driving both directions. Writing visits the instances, stores each field as
 * a little-endian integer and appends a check value. Reading verifies that value and parses
 * everything into a Staged first; the instances are touched only once the last byte has been
 * accounted for, so a refused state leaves the match as it was. Birds travel by a separate entry
 * point with no check value of their own. Changing a table's order or widths changes the format
 * for both ends.
 */
#include "netplay/SynchronisedState.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Room/Room_Main.h"
#include "fencer/Camera.h"
#include "match/CameraManagement.h"
#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"
#include "menus/DebugTraceLine.h"
#include "zq/core/Crc.h"

namespace ksl {

namespace {

// ---- Fields -------------------------------------------------------------------------------------

enum Kind : uint8_t { U8, S8, U16, S16, U32, S32, Bool };
// How a value becomes its integer: truncated, times 1000 or 100 rounded to
// even, or an angle wrapped into [0, 360) in hundredths.
enum Scale : uint8_t { Whole, Milli, Centi, Angle };
// What a field read from a peer may hold.
enum Check : uint8_t { Any, Range, NextState, Opening, Sprite };

// One row of a record: the instance variable, its width, its scaling and what a reader accepts.
// The limits lo and hi are inclusive and count only for Range. They are compared with the raw
// integer before it is scaled back, so an angle's upper limit is 36000 and not 360.
struct Field {
    const CompiledNameCell* var;
    Kind kind;
    Scale scale = Whole;
    Check check = Any;
    int32_t lo = 0, hi = 0;
};

// Bytes per Kind, indexed by the enumerator itself, so the entries must stay in the enum's order:
// S32 is 5 and finds 4, Bool is 6 and finds 1.
constexpr int kSize[] = {1, 1, 2, 2, 4, 4, 1};
// Highest state number a peer may send, for both state and nextState.
constexpr int32_t kLastState = 95;
constexpr int32_t kMostLooseObjects = 64;  // thrown, dropped swords and pick-ups each

// The script conversion of a number to a 32-bit integer: toward zero; NaN
// and infinities 0; beyond 32 bits the most negative value.
int32_t ToInt(double v) { return std::isfinite(v) ? Int(v) : 0; }

// Turns a script number into the integer that is sent: under Milli 12.3456 becomes 12346. The
// scaled result still has to fit the field's kind, so Milli in an S16 covers -32.768 to 32.767,
// and Centi in an S16 covers ten times as much.
int64_t Encode(const Field& f, double v) {
    switch (f.scale) {
    case Milli: v = std::nearbyint(v * 1000); break;
    case Centi: v = std::nearbyint(v * 100); break;
    // Rounding comes after the wrap, so 359.996 becomes 36000 and not 0. That is why the angle
    // fields accept 36000 itself as their upper limit.
    case Angle: v = std::nearbyint(cycle(v, 0, 360) * 100); break;
    case Whole: break;
    }
    // Truth is decided on the number itself, before any truncation to an integer could turn a
    // fraction into 0.
    if (f.kind == Bool) return True(v) ? 1 : 0;
    return ToInt(v);
}

// Undoes the scaling but not the rounding: 12346 comes back as 12.346. The writer keeps its own
// finer value, so the two peers agree only to the precision of the field.
double Decode(const Field& f, int64_t raw) {
    switch (f.scale) {
    case Milli: return double(raw) / 1000;
    case Centi:
    case Angle: return double(raw) / 100;
    case Whole: break;
    }
    return double(raw);
}

bool SpriteExists(CInstance* self, CInstance* other, int64_t index) {
    return Call(kslFunc_sprite_exists, self, other, double(index)).True();
}

// Judges a raw value before it is scaled back. In::Get reads a Bool without sign, so a single
// comparison with 1 covers everything but 0 and 1.
bool Passes(CInstance* self, CInstance* other, const Field& f, int64_t raw) {
    if (f.kind == Bool && raw > 1) return false;
    switch (f.check) {
    case Any: return true;
    case Range: return raw >= f.lo && raw <= f.hi;
    // -1 is accepted beside the real states 1 to 95, while 0 is refused.
    case NextState: return raw == -1 || (raw >= 1 && raw <= kLastState);
    case Opening: return raw == -1 || raw == 0 || raw == 1 || raw == 3;
    // The index will be assigned to an instance as its sprite, so the engine is asked whether it
    // names an existing one.
    case Sprite: return SpriteExists(self, other, raw);
    }
    return false;
}

// ---- Records ------------------------------------------------------------------------------------

const Field kFencer[] = {
    {&kslVar_x, S32, Milli},
    {&kslVar_y, S32, Milli},
    {&kslVar_state, S8, Whole, Range, 1, kLastState},
    {&kslVar_nextState, S8, Whole, NextState},
    {&kslVar_collapseAnimation, S16, Whole, Sprite},
    {&kslVar_stance, S8, Whole, Range, 1, 3},
    {&kslVar_frame, S32, Milli},
    {&kslVar_buttonHeldCounter, S8},
    {&kslVar_facingXScale, S8, Whole, Range, -1, 1},
    {&kslVar_hspd, S16, Milli},
    {&kslVar_vspd, S16, Milli},
};
// 13 bytes: 1 + 4 + 4 + 1 + 2 + 1. The parser uses this length to tell whether a sword was
// written, so it follows any change to the table.
const Field kSword[] = {
    {&kslVar_type, S8, Whole, Range, 1, 2},       {&kslVar_x, S32, Milli}, {&kslVar_y, S32, Milli},
    {&kslVar_image_xscale, S8},                   {&kslVar_image_angle, U16, Angle, Range, 0, 36000},
    {&kslVar_visible, Bool},
};
// A table of its own because it is written after the optional sword; its 2 bytes stand between the
// sword and the "bdy:" tag.
const Field kStateCounter[] = {{&kslVar_stateCounter, S16}};
// 7 bytes: 2 + 1 + 2 + 1 + 1. This record is optional too, and its length is what the parser looks
// past to find out whether it is there.
const Field kBody[] = {
    {&kslVar_sprite_index, S16, Whole, Sprite}, {&kslVar_image_xscale, S8}, {&kslVar_image_single, S16},
    {&kslVar_ducking, Bool},                    {&kslVar_hasSword, Bool},
};
const Field kFlying[] = {
    {&kslVar_x, S32, Milli},
    {&kslVar_y, S32, Milli},
    {&kslVar_hspd, S16, Centi},
    {&kslVar_image_angle, U16, Angle, Range, 0, 36000},
    {&kslVar_previousAngle, U16, Angle, Range, 0, 36000},
    {&kslVar_playerIndex, S8},
    {&kslVar_timer, S16},
    {&kslVar_type, S8, Whole, Range, 1, 2},
};
const Field kDropped[] = {
    {&kslVar_x, S32, Milli},
    {&kslVar_y, S32, Milli},
    {&kslVar_type, S8, Whole, Range, 1, 2},
    {&kslVar_image_angle, U16, Angle, Range, 0, 36000},
    {&kslVar_previousAngle, U16, Angle, Range, 0, 36000},
    {&kslVar_image_xscale, S8},
    {&kslVar_hspd, S16, Centi},
    {&kslVar_vspd, S16, Centi},
};
const Field kPickup[] = {
    {&kslVar_x, S32, Milli}, {&kslVar_y, S32, Milli}, {&kslVar_type, S8, Whole, Range, 1, 2}, {&kslVar_image_xscale, S8}};
const Field kDoor[] = {
    {&kslVar_x, S32, Milli},  {&kslVar_y, S32, Milli}, {&kslVar_frame, S16, Whole, Range, 0, 12},
    {&kslVar_opening, S8, Whole, Opening}, {&kslVar_timer, S16},
};
const Field kCloud[] = {
    {&kslVar_x, S32, Milli}, {&kslVar_y, S32, Milli}, {&kslVar_frame, S16, Whole, Range, 0, 14}, {&kslVar_touched, Bool}};
const Field kBird[] = {{&kslVar_x, S32, Milli}, {&kslVar_y, S32, Milli}};

// Adds up the stored widths, not the number of fields. The parser probes for tags at these
// distances, so the result must equal what Out::Fields writes for the same table.
template <size_t N>
constexpr int RecordSize(const Field (&fields)[N]) {
    int n = 0;
    for (const Field& f : fields) n += kSize[f.kind];
    return n;
}

// A section of loose objects: its tag, its object, the width of its count,
// its record and the most instances a packet may bring (0: as the room
// holds, counted from the room's placements).
struct Family {
    // Exactly four characters: Out::Tag copies four bytes and In::TagAt compares four, with no
    // terminator stored.
    const char* tag;
    int32_t object;
    // Has to be an unsigned kind, because Parser::Loose tests the count only against an upper
    // bound.
    Kind count;
    const Field* fields;
    size_t fieldCount;
};

// The size is taken here while the table is still an array; the Family itself keeps only a pointer
// to its first row.
#define FAMILY(tag, object, count, fields) {tag, object, count, fields, std::size(fields)}
// Indexes into kFamily and into the per-family arrays of Staged, so the order must match the table
// below. kFamilies is the number of entries.
enum { kFlyingFamily, kDroppedFamily, kPickupFamily, kDoorFamily, kCloudFamily, kFamilies };
// The order of the rows is the order of the sections in the buffer. "fwep" must stay first: the
// parser recognises the end of the last fencer by that tag.
const Family kFamily[] = {
    FAMILY("fwep", obj::FlyingWeapon, U32, kFlying),  FAMILY("dwep", obj::DroppedWeapon, U32, kDropped),
    FAMILY("pick", obj::PickupContainer, U32, kPickup), FAMILY("door", obj::Doorway, U8, kDoor),
    FAMILY("clds", obj::NewCloudBlock, U16, kCloud),
};
// Kept out of kFamily so that neither WriteState nor Parse touches it; only SyncState_Birds uses
// it.
const Family kBirds = FAMILY("brds", obj::Bird, U16, kBird);
#undef FAMILY

// ---- Writing ------------------------------------------------------------------------------------

class Out {
public:
    // Keeps a reference and no copy, so the vector has to outlive the writer. Bytes are appended
    // to whatever it already holds.
    explicit Out(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Writes the lowest kSize[kind] bytes, lowest first: -2 as S16 becomes FE FF. Signed and
    // unsigned kinds store alike; the difference is made when In::Get reads them.
    void Put(Kind kind, int64_t v) {
        uint8_t b[4];
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i) b[i] = uint8_t(u >> (8 * i));
        bytes_.insert(bytes_.end(), b, b + kSize[kind]);
    }
    void Tag(const char* tag) { bytes_.insert(bytes_.end(), tag, tag + 4); }
    void Fields(CInstance* self, const Field* fields, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(fields[i].kind, Encode(fields[i], Real(self, *fields[i].var)));
    }

private:
    std::vector<uint8_t>& bytes_;
};

// References to fencers are sent as player indexes and not as instance ids; ApplyMatch turns them
// back into this peer's own instances with findManByPlayerIndex.
double PlayerIndexOf(CInstance* self, CInstance* other, const CompiledNameCell& var) {
    return playerInstanceToPlayerIndex(self, other, Real(self, var));
}

// Six 32-bit values and four single bytes, 28 in all, in the order of Staged::match. No count is
// written: without a Match instance nothing follows the tag, and Parse tells the two cases apart
// by where "men:" stands.
void WriteMatch(CInstance* self, CInstance* other, Out& out) {
    out.Tag("mtch");
    for (With w(self, other, obj::Match); w.Next();) {
        for (double v : {Real(self, kslVar_x), Real(self, kslVar_y), cameraLeft(self, other), cameraTop(self, other),
                         Real(self, kslVar_countDownTimer), Real(self, kslVar_spawnTimer)}) {
            // Match values go out as whole numbers, so 100.9 is sent as 100, unlike the fencers'
            // positions, which keep thousandths.
            out.Put(S32, ToInt(v));
        }
        out.Put(S8, ToInt(Real(self, kslVar_leadingPlayerIndex)));
        for (const CompiledNameCell* var : {&kslVar_priorityInstance, &kslVar_yellowInstance, &kslVar_orangeInstance})
            out.Put(S8, ToInt(PlayerIndexOf(self, other, *var)));
    }
}

// Each fencer is its index, "man:", its fields, "wpn:", a sword if any, the state counter, "bdy:"
// and a body if any. No flag says whether the sword or body was written; when the inner loop
// visits no instance, the next part simply follows the tag. Parser::Men works this out from the
// tags' distances.
void WriteMen(CInstance* self, CInstance* other, Out& out) {
    out.Tag("men:");
    out.Put(U8, ToInt(Call(kslFunc_instance_number, self, other, obj::Man).Real()));
    for (With w(self, other, obj::Man); w.Next();) {
        out.Put(U8, ToInt(Real(self, kslVar_playerIndex)));
        out.Tag("man:");
        out.Fields(self, kFencer, std::size(kFencer));
        out.Tag("wpn:");
        for (With sword(self, other, Real(self, kslVar_weapon)); sword.Next();) out.Fields(self, kSword, std::size(kSword));
        out.Fields(self, kStateCounter, 1);
        out.Tag("bdy:");
        for (With body(self, other, Real(self, kslVar_flesh)); body.Next();) out.Fields(self, kBody, std::size(kBody));
    }
}

// The count is taken from instance_number and the records from a With loop, so both must see the
// same instances for the section to be readable.
void WriteFamily(CInstance* self, CInstance* other, Out& out, const Family& family) {
    out.Tag(family.tag);
    out.Put(family.count, ToInt(Call(kslFunc_instance_number, self, other, family.object).Real()));
    for (With w(self, other, family.object); w.Next();) out.Fields(self, family.fields, family.fieldCount);
}

// The sequence is the format: Parse reads frame, room, match, fencers and families in this same
// order, and a section added here needs its reader at the same place.
void WriteState(CInstance* self, CInstance* other, Out& out) {
    out.Put(S32, ToInt(RealOf(obj::System, kslVar_frame)));
    out.Put(S16, ToInt(Real(self, kslVar_room)));
    WriteMatch(self, other, out);
    WriteMen(self, other, out);
    for (const Family& family : kFamily) WriteFamily(self, other, out, family);
}

// ---- Reading ------------------------------------------------------------------------------------

class In {
public:
    In(const uint8_t* data, size_t size, size_t at) : data_(data), size_(size), at_(at) {}
    size_t At() const { return at_; }
    // The position is compared with the size first because the subtraction is unsigned and would
    // wrap to a huge number if the position lay past the end.
    bool Has(size_t n) const { return at_ <= size_ && size_ - at_ >= n; }
    // Looks ahead for a tag without moving the position, which lets the parser probe several
    // layouts before it commits to one. A tag that would run past the end counts as absent.
    bool TagAt(size_t offset, const char* tag) const {
        return at_ + offset <= size_ && size_ - at_ - offset >= 4 && std::memcmp(data_ + at_ + offset, tag, 4) == 0;
    }
    // The next value; false past the end.
    bool Get(Kind kind, int64_t* v) {
        const int n = kSize[kind];
        if (!Has(n)) return false;
        uint32_t u = 0;
        for (int i = 0; i < n; ++i) u |= uint32_t(data_[at_ + i]) << (8 * i);
        at_ += n;
        // The narrowing casts restore the sign: the bytes FF FF give -1 as S16, but 65535 as U16
        // through the default case, which also serves Bool.
        switch (kind) {
        case S8: *v = int8_t(u); break;
        case S16: *v = int16_t(u); break;
        case S32: *v = int32_t(u); break;
        default: *v = u; break;
        }
        return true;
    }
    bool Tag(const char* tag) {
        if (!TagAt(0, tag)) return false;
        at_ += 4;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_, at_;
};

// A record's values as they will be assigned (scaled back).
using Values = std::vector<double>;

// One fencer as parsed. The sword and body values are filled only when their flags are set, and
// Apply must look at the flags before using them.
struct FencerRecord {
    int64_t index = 0;
    Values fencer, stateCounter;
    bool hasSword = false, hasBody = false;
    Values sword, body;
};

// A whole state held apart from the game while it is being checked. Nothing in it reaches an
// instance until Parse has returned true.
struct Staged {
    int64_t frame = 0, room = -1;
    bool hasMatch = false;
    // 0 and 1 are the match's x and y, 2 and 3 the camera's left and top, 4 and 5 the count-down
    // and spawn timers, 6 the leading player's index, and 7 to 9 the priority, yellow and orange
    // fencers as player indexes.
    int64_t match[10] = {};
    std::vector<FencerRecord> men;
    Values family[kFamilies];  // all records of a section, one after another
    int64_t familyCount[kFamilies] = {};
};

// Adds checks and reasons to In. Methods return false on failure, so callers chain them with ||
// and stop at the first one; the reader is then left in mid-section and the caller has to give up
// the whole state.
class Parser {
public:
    Parser(CInstance* self, CInstance* other, In& in) : self_(self), other_(other), in_(in) {}
    std::string why;

    // Keeps the first reason only, and returns false so that a caller can refuse and explain in
    // one statement.
    bool Fail(const std::string& reason) {
        if (why.empty()) why = reason;
        return false;
    }
    bool Tag(const char* tag) { return in_.Tag(tag) || Fail(std::string("no \"") + tag + "\" section where one belongs"); }
    bool Value(Kind kind, int64_t* v) { return in_.Get(kind, v) || Fail("it ends early"); }
    // Appends to the output and does not clear it, which is how a section's records end up one
    // after another in a single vector. On failure the values read so far stay there, so the
    // result must be discarded.
    bool Fields(const Field* fields, size_t n, Values* out) {
        for (size_t i = 0; i < n; ++i) {
            int64_t raw;
            if (!Value(fields[i].kind, &raw)) return false;
            if (!Passes(self_, other_, fields[i], raw))
                return Fail(std::string("its ") + fields[i].var->name + " of " + std::to_string(raw) + " is out of range");
            out->push_back(Decode(fields[i], raw));
        }
        return true;
    }

    // Whether what follows a fencer's body is the next fencer (its index
    // and "man:") or, after the last one, the thrown swords' section.
    bool FencerEnds(size_t offset, bool last) const { return last ? in_.TagAt(offset, "fwep") : in_.TagAt(offset + 1, "man:"); }

    bool Men(Staged& s) {
        int64_t n;
        if (!Tag("men:") || !Value(U8, &n)) return false;
        if (n > 2) return Fail("it brings " + std::to_string(n) + " fencers");
        // Three entries so that the player indexes 1 and 2 can be used directly; entry 0 stays
        // unused.
        bool seen[3] = {};
        for (int64_t i = 0; i < n; ++i) {
            FencerRecord r;
            if (!Value(U8, &r.index)) return false;
            if (r.index < 1 || r.index > 2 || seen[r.index]) return Fail("a fencer's player index is unknown or repeated");
            seen[r.index] = true;
            if (!Tag("man:") || !Fields(kFencer, std::size(kFencer), &r.fencer) || !Tag("wpn:")) return false;
            // A sword record is there when the fencer's state counter and
            // "bdy:" follow it, and not when they follow the tag at once.
            const int sword = RecordSize(kSword), counter = RecordSize(kStateCounter);
            // With a 2-byte counter and a 13-byte sword, "bdy:" stands 2 bytes ahead when there is
            // no sword and 15 bytes ahead when there is one.
            const bool without = in_.TagAt(counter, "bdy:"), with = in_.TagAt(sword + counter, "bdy:");
            // Equal answers mean that the tag was found at both places or at neither, and guessing
            // would misread everything after it.
            if (without == with) return Fail("a fencer's sword record cannot be told");
            r.hasSword = with;
            if (with && !Fields(kSword, std::size(kSword), &r.sword)) return false;
            if (!Fields(kStateCounter, 1, &r.stateCounter) || !Tag("bdy:")) return false;
            const bool last = i + 1 == n;
            // The same test for the body: what ends a fencer stands either right here or 7 bytes
            // further on.
            const bool bare = FencerEnds(0, last), clad = FencerEnds(RecordSize(kBody), last);
            if (bare == clad) return Fail("a fencer's body record cannot be told");
            r.hasBody = clad;
            if (clad && !Fields(kBody, std::size(kBody), &r.body)) return false;
            s.men.push_back(std::move(r));
        }
        return true;
    }

    // Reads one section into slot k. The count is compared with the limit before any record is
    // read, so a huge count is refused without growing the vector.
    bool Loose(Staged& s, int k, int64_t most) {
        const Family& family = kFamily[k];
        int64_t n;
        if (!Tag(family.tag) || !Value(family.count, &n)) return false;
        if (n > most)
            return Fail(std::string("its \"") + family.tag + "\" section brings " + std::to_string(n) + " records, more than " +
                        std::to_string(most));
        s.familyCount[k] = n;
        for (int64_t i = 0; i < n; ++i) {
            if (!Fields(family.fields, family.fieldCount, &s.family[k])) return false;
        }
        return true;
    }

private:
    CInstance* self_;
    CInstance* other_;
    In& in_;
};

// The rooms a match is played in: the four stages' rooms.
bool StageRoom(int64_t room) {
    // The range is tested on the 64-bit value before the cast to int. A stage is then recognised
    // by the start of the room's name, so any suffix after the listed prefix is accepted.
    if (room < 0 || room > INT32_MAX || !Room_Exists(int(room))) return false;
    const char* name = Room_GetName(int(room));
    if (!name) return false;
    for (const char* stage : {"rCastle", "rCaslte", "rMines", "rSky", "rWilds"}) {
        if (std::strncmp(name, stage, std::strlen(stage)) == 0) return true;
    }
    return false;
}

// The doorways a room places, and the cloud blocks it places or lays
// along its cloud areas (one every cloud's width).
void RoomHolds(CInstance* self, CInstance* other, int room, int64_t* doors, int64_t* clouds) {
    *doors = *clouds = 0;
    const CRoomClass* r = Room_Get(room);
    // An unknown room leaves both counts at zero, which lets only empty door and cloud sections
    // through.
    if (!r) return;
    const double pitch = Call(kslFunc_sprite_get_width, self, other, spr::sFancyCloudPlat).Real();
    for (int i = 0; i < r->template_instances.count; ++i) {
        const RoomInstanceRecord& placed = r->template_instances.records[i];
        if (placed.object_index == obj::Doorway) ++*doors;
        if (placed.object_index == obj::NewCloudBlock) ++*clouds;
        if (placed.object_index == obj::CloudBlockArea && pitch > 0) {
            const int32_t sprite = Object_Get(obj::CloudBlockArea)->sprite_index;
            // A mirrored area has a negative scale, hence the absolute value. An area 64 wide at
            // scale 2.5 spans 160; with clouds 48 wide that is 3.33, rounded up to 4 blocks.
            const double width = Call(kslFunc_sprite_get_width, self, other, sprite).Real() * std::fabs(placed.xscale);
            *clouds += int64_t(std::ceil(width / pitch));
        }
    }
}

// Checks a whole state and fills the Staged without changing the game. The state begins at the
// buffer's current position and must reach exactly to the check value in the last four bytes. The
// position moves only on success.
bool Parse(CInstance* self, CInstance* other, IBuffer* buffer, Staged& s, std::string* why) {
    const int32_t start = buffer->GetPosition(), size = buffer->GetSize();
    auto refuse = [&](const std::string& reason) {
        *why = reason;
        return false;
    };
    if (size < 4 || start > size - 4) return refuse("it ends early");
    // The check value covers the buffer from its start to the value.
    uint32_t stored = 0;
    // Copied byte by byte because the value may stand at an address that is not aligned for a
    // 32-bit read.
    std::memcpy(&stored, buffer->GetData() + size - 4, 4);
    if (uint32_t(zq_crc32_bytes(buffer->GetData(), size_t(size - 4))) != stored) return refuse("its check value is wrong");
    // The reader's end is set before the check value, so no field or tag can be read out of those
    // four bytes.
    In body(buffer->GetData(), size_t(size - 4), size_t(start));
    Parser q(self, other, body);
    if (!q.Value(S32, &s.frame) || !q.Value(S16, &s.room)) return refuse(q.why);
    if (!StageRoom(s.room)) return refuse("room " + std::to_string(s.room) + " is not a stage");
    if (!q.Tag("mtch")) return refuse(q.why);
    // A match record, or none: told from where "men:" follows.
    constexpr int kMatchRecord = 6 * 4 + 4;
    // The record is 28 bytes long, so "men:" stands that far ahead if a match was written and
    // right here if not.
    s.hasMatch = body.TagAt(kMatchRecord, "men:");
    if (!s.hasMatch && !body.TagAt(0, "men:")) return refuse("its match section cannot be told");
    for (int i = 0; s.hasMatch && i < 10; ++i) {
        if (!q.Value(i < 6 ? S32 : S8, &s.match[i])) return refuse(q.why);
    }
    if (!q.Men(s)) return refuse(q.why);
    int64_t doors, clouds;
    RoomHolds(self, other, int(s.room), &doors, &clouds);
    // Thrown swords, dropped swords and pick-ups have a fixed limit of 64 each, while doors and
    // clouds are bounded by what the state's own room places.
    const int64_t most[kFamilies] = {kMostLooseObjects, kMostLooseObjects, kMostLooseObjects, doors, clouds};
    for (int k = 0; k < kFamilies; ++k) {
        if (!q.Loose(s, k, most[k])) return refuse(q.why);
    }
    if (body.At() != size_t(size - 4)) return refuse("bytes follow its last section");
    // Leaves the position on the check value and not behind it.
    buffer->Seek(0, int32_t(body.At()));
    return true;
}

// ---- Applying -----------------------------------------------------------------------------------

void Assign(CInstance* self, const Field* fields, size_t n, const double* values) {
    // Takes values in the table's order and already scaled back; at least n of them must be there.
    for (size_t i = 0; i < n; ++i) Set(self, *fields[i].var, values[i]);
}

// A body that moves by whole pixels keeps the fractions it has not yet
// moved, which no state carries: taken from a state, it starts them afresh
// on every peer alike. (Kept, a peer whose fencer ran half a pixel out of
// step with the writer's stayed a pixel apart every other frame after any
// number of resyncs.)
void StartRemaindersAfresh(CInstance* self) {
    Set(self, kslVar_h_counter, 0);
    Set(self, kslVar_v_counter, 0);
}

void ApplyMatch(CInstance* self, CInstance* other, const Staged& s) {
    if (!s.hasMatch) return;
    const int64_t* m = s.match;
    for (With w(self, other, obj::Match); w.Next();) {
        Set(self, kslVar_x, double(m[0]));
        Set(self, kslVar_y, double(m[1]));
        setCameraLeftX(self, other, double(m[2]));
        setCameraTopY(self, other, double(m[3]));
        Set(self, kslVar_countDownTimer, double(m[4]));
        Set(self, kslVar_spawnTimer, double(m[5]));
        Set(self, kslVar_leadingPlayerIndex, double(m[6]));
        Set(self, kslVar_priorityInstance, findManByPlayerIndex(self, other, double(m[7])));
        Set(self, kslVar_yellowInstance, findManByPlayerIndex(self, other, double(m[8])));
        Set(self, kslVar_orangeInstance, findManByPlayerIndex(self, other, double(m[9])));
    }
}

void ApplyMen(CInstance* self, CInstance* other, const Staged& s) {
    bool seen[3] = {};
    for (const FencerRecord& r : s.men) {
        seen[r.index] = true;
        // A fencer missing on this peer is created here, so the loop below has an instance to
        // fill.
        const double target = findManOrMakeOne(self, other, double(r.index));
        for (With w(self, other, target); w.Next();) {
            Assign(self, kFencer, std::size(kFencer), r.fencer.data());
            StartRemaindersAfresh(self);
            // Without a record, a sword this peer already has is left as it is; the same holds for
            // the body below.
            if (r.hasSword) {
                for (With sword(self, other, Real(self, kslVar_weapon)); sword.Next();) {
                    Assign(self, kSword, std::size(kSword), r.sword.data());
                    // The tip is not sent but worked out from the x just assigned: a sword at 100
                    // whose sprite is 30 wide gets its tip at 130. It therefore has to follow
                    // Assign.
                    Set(self, kslVar_tipX, Real(self, kslVar_x) + Real(self, kslVar_sprite_width));
                    Set(self, kslVar_tipY, Get(self, kslVar_y));
                }
            }
            Assign(self, kStateCounter, 1, r.stateCounter.data());
            if (r.hasBody) {
                for (With body(self, other, Real(self, kslVar_flesh)); body.Next();) Assign(self, kBody, std::size(kBody), r.body.data());
            }
        }
    }
    // A fencer the state does not mention is removed, index 1 being yellow and 2 orange; a state
    // with no fencers removes both.
    if (!seen[1]) killEvery(self, other, obj::YellowPlayer);
    if (!seen[2]) killEvery(self, other, obj::OrangePlayer);
}

// Surplus instances (the last in with order) are destroyed and missing ones
// made; then the i-th record goes to the i-th instance in with order, the
// order the next write visits them in. (New instances need not come last
// in that order: records given out as they were made would be written
// back in another order, and two peers' states would differ.)
void ApplyFamily(CInstance* self, CInstance* other, const Family& family, int64_t n, const double* values) {
    // The ids are gathered before anything is destroyed or made, so neither loop below changes a
    // list that is still being walked. With 5 instances and 3 records the last two go; with 1
    // instance and 3 records two are made.
    std::vector<double> existing;
    for (With w(self, other, family.object); w.Next();) existing.push_back(Id(self));
    for (size_t i = size_t(n); i < existing.size(); ++i) kill(self, other, existing[i]);
    for (int64_t i = int64_t(existing.size()); i < n; ++i) make(self, other, family.object);
    int64_t i = 0;
    for (With w(self, other, family.object); w.Next() && i < n; ++i) {
        // Records lie flat in one array: a cloud has 4 fields, so record 2 starts at value 8.
        Assign(self, family.fields, family.fieldCount, values + i * family.fieldCount);
        if (family.object == obj::NewCloudBlock) Call(kslFunc_event_user, self, other, 0);
    }
}

// Expects a Staged that Parse has accepted, since nothing is checked again here. The room comes
// last and is changed only if it differs from the current one.
void Apply(CInstance* self, CInstance* other, const Staged& s) {
    SetOf(obj::System, kslVar_frame, double(s.frame));
    ApplyMatch(self, other, s);
    ApplyMen(self, other, s);
    for (int k = 0; k < kFamilies; ++k) ApplyFamily(self, other, kFamily[k], s.familyCount[k], s.family[k].data());
    if (!Eq(double(s.room), Real(self, kslVar_room))) {
        Value line("Changing room to ");
        line += Call(kslFunc_room_get_name, self, other, double(s.room));
        ScriptValue* values[] = {&line.v};
        trace(self, other, 1, values);
        Call(kslFunc_room_goto, self, other, double(s.room));
    }
}

// One vector per thread, reused so that repeated writes need not allocate again. It still holds
// the last write's bytes, so a caller must clear it, and two writers on one thread must not use it
// at the same time.
std::vector<uint8_t>& Scratch() {
    static thread_local std::vector<uint8_t> bytes;
    return bytes;
}

}  // namespace

// Returns true only when the state was applied. Otherwise the reason goes to the trace and, if the
// caller passed a string, into it; on success that string is left untouched.
bool SyncState_Apply(CInstance* self, CInstance* other, double buffer, std::string* refusal) {
    IBuffer* b = Buffer_Get(Int(buffer));
    Staged staged;
    std::string why;
    if (!b) {
        why = "there is no buffer";
    } else if (Parse(self, other, b, staged, &why)) {
        Apply(self, other, staged);
        return true;
    }
    Value line("Refused a synchronised state: ");
    line += Value(why.c_str());
    line += Value(".");
    ScriptValue* values[] = {&line.v};
    trace(self, other, 1, values);
    if (refusal) *refusal = why;
    return false;
}

// Serves both directions: a true write flag appends the state to the buffer, a false one reads and
// applies it. A reader that needs to know the outcome has to call SyncState_Apply, since here a
// refusal shows only in the trace.
void zq_handle_sync(CInstance* self, CInstance* other, const Value& buffer, const Value& write) {
    ScriptTraceScope trace("ksl_Script_zq_handle_sync");
    if (!write.True()) {
        SyncState_Apply(self, other, buffer.Real(), nullptr);
        return;
    }
    IBuffer* b = Buffer_Get(buffer.Int());
    if (!b) return;
    std::vector<uint8_t>& bytes = Scratch();
    bytes.clear();
    Out out(bytes);
    WriteState(self, other, out);
    b->WriteBytes(bytes.data(), 1, int32_t(bytes.size()));
    // Covers everything from the buffer's start to the current position, including bytes that
    // stood before the state. Parse computes the same span from the buffer's size, so the check
    // value has to be the last thing in the buffer.
    const int32_t check = int32_t(uint32_t(zq_crc32_bytes(b->GetData(), size_t(b->GetPosition()))));
    b->WriteBytes(&check, 4, 1);
}

// Writes or reads the bird section alone, at the buffer's current position. When reading, a wrong
// tag or a record cut short ends the call quietly, with the birds and the position unchanged.
void SyncState_Birds(CInstance* self, CInstance* other, double buffer, bool write) {
    IBuffer* b = Buffer_Get(Int(buffer));
    if (!b) return;
    if (write) {
        std::vector<uint8_t> bytes;
        Out out(bytes);
        WriteFamily(self, other, out, kBirds);
        b->WriteBytes(bytes.data(), 1, int32_t(bytes.size()));
        return;
    }
    // This reader runs to the buffer's very end, as no check value is expected after the birds.
    In in(b->GetData(), size_t(b->GetSize()), size_t(b->GetPosition()));
    Parser p(self, other, in);
    int64_t n;
    Values values;
    if (!p.Tag(kBirds.tag) || !p.Value(kBirds.count, &n)) return;
    for (int64_t i = 0; i < n; ++i) {
        if (!p.Fields(kBirds.fields, kBirds.fieldCount, &values)) return;
    }
    // Moves past the section only once every record has been read, so that further reading
    // continues behind it.
    b->Seek(0, int32_t(in.At()));
    ApplyFamily(self, other, kBirds, n, values.data());
}

}  // namespace ksl

KSL_SCRIPT(zq_handle_sync)
