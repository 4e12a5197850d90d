/*
 * Packs an input state into bytes and rebuilds a state from them, sizing each field from the
 * global input tables as it goes. Writing is one pass that appends straight to a string. Reading
 * takes two: Parse walks the bytes through a Cursor into a Parsed without touching the state, and
 * Store fills the state only once Parse has accepted everything. Parsed keeps pointers into the
 * caller's bytes, so these must stay in place until Store returns. Writer and Parse must visit
 * fields in the same order and under the same conditions, since no field is labelled. The buffer
 * functions wrap the byte functions and handle the position.
 */
#include "zq/core/InputStateSerialisation.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/StateEvents.h"

namespace ksl {

namespace {

// These values are part of the byte format, so changing one breaks exchange with existing writers
// and stored replays. The same holds for the event codes below, which are separate from the kEvent
// kinds held in a state's event records.
enum Flag : uint8_t { kFlagText = 1, kFlagBuffers = 2, kFlagEvents = 4 };
enum EventCode : uint8_t { kCodeLeaving = 1, kCodeOwnerChange = 2, kCodeOwnerChangeRe = 3 };

double Table(const CompiledNameCell& table, double i) { return Global(table, At(i)).Real(); }

// An input table's flags, the global's array taken once for all the inputs.
class AsyncFlags {
public:
    // The array is fetched here, not at each index, so make an instance just before the loop that
    // uses it; it keeps a reference to the table cell, which must outlive it.
    explicit AsyncFlags(const CompiledNameCell& table) : table_(table), array_(Global(table)) {}
    bool operator[](double i) const {
        ScriptArray* a = array_.v.kind == ValueKind::Array ? array_.v.arr : nullptr;
        if (a && a->owner) {
            // The fast path serves an element that already exists; a missing one, or a global that
            // is no array, falls through to the ordinary table read.
            if (const ScriptValue* e = ScriptArray_ExistingElement(a, At(i))) return True(Num(e));
        }
        return True(Table(table_, i));  // as an element read reports
    }

private:
    const CompiledNameCell& table_;
    const Value array_;
};

// How many inputs a count's loop visits.
size_t Inputs(double count) { return count > 0 && count < 1e6 ? size_t(std::ceil(count)) : 0; }

int PosWidth(double i) {
    // With a range of 0 to 100, 2 steps per unit give 201 values and one byte, while 10 steps give
    // 1001 values and two bytes.
    return zq_state_pos_width(Table(kslVar_g_zq_pos_min, i), Table(kslVar_g_zq_pos_max, i), Table(kslVar_g_zq_pos_steps, i));
}

// A whole number from a cell: truncated; not finite or beyond 64 bits: 0.
int64_t Whole(double v) { return std::isfinite(v) && std::fabs(v) < 9.2e18 ? int64_t(v) : 0; }

// The low `width` bytes of v, little-endian: a value beyond its width keeps
// the bytes the width holds.
void Put(std::string* out, int64_t v, int width) {
    // The unsigned cast makes negative numbers shift as their two's complement bits: -2 at width 2
    // becomes FE FF. At width 1, 300 keeps only 2C, which is 44.
    for (int b = 0; b < width; ++b) out->push_back(char(uint64_t(v) >> (8 * b)));
}

// Reads within the bytes that remain; every read fails past them.
struct Cursor {
    const uint8_t* at;
    size_t left;

    // A refused read leaves both the cursor and the output pointer as they were. Comparing n with
    // left before moving keeps the subtraction from wrapping.
    bool Take(size_t n, const uint8_t** bytes) {
        if (n > left) return false;
        *bytes = at;
        at += n;
        left -= n;
        return true;
    }
    bool Int(int width, bool sign, int64_t* v) {
        const uint8_t* b;
        if (!Take(size_t(width), &b)) return false;
        uint64_t u = 0;
        // Starts at the highest byte because the lowest comes first in the data: 2C 01 gives 1,
        // then 1 * 256 + 44 = 300.
        for (int i = width - 1; i >= 0; --i) u = u << 8 | b[i];
        // Extends the sign from the field's top bit: the single byte FE is 254, bit 7 is set, and
        // filling the bits above gives -2. Width 8 is left out because it needs no extension and a
        // shift by 64 is undefined.
        if (sign && width < 8 && (u >> (8 * width - 1)) & 1) u |= ~uint64_t(0) << (8 * width);
        *v = int64_t(u);
        return true;
    }
    bool U32(uint32_t* v) {
        int64_t w;
        if (!Int(4, false, &w)) return false;
        *v = uint32_t(w);
        return true;
    }
};

// One state as the bytes give it, checked before anything is stored.
struct Parsed {
    // Each input's asynchronous flag, read once: buttons, axes, positions.
    std::vector<uint8_t> async;
    // Points into the input, one bit for each synchronous button; like text and the buffer
    // entries, it owns nothing.
    const uint8_t* buttonBits = nullptr;
    std::vector<int64_t> axes, positions;  // synchronous ones, in index order
    uint8_t flags = 0;
    const char* text = nullptr;
    size_t textLength = 0;
    std::vector<std::pair<const uint8_t*, uint32_t>> buffers;
    std::vector<std::pair<uint8_t, int32_t>> events;  // known codes only
    int64_t seed = 0;
};

// `replay`: only what the replay writer writes is read (no owner change
// with its UID, no unknown event or flag); `why` names what is refused.
bool Parse(Cursor& c, Parsed& p, bool replay, const char** why) {
    double buttons = GlobalReal(kslVar_g_zq_button_count), axes = GlobalReal(kslVar_g_zq_axis_count),
           positions = GlobalReal(kslVar_g_zq_pos_count);
    // Inputs rounds up as the loops do: a count of 2.5 visits 0, 1 and 2. For a count outside its
    // range it gives 0, which only means nothing is reserved ahead.
    p.async.reserve(Inputs(buttons) + Inputs(axes) + Inputs(positions));
    size_t sync = 0;
    const AsyncFlags buttonAsync(kslVar_g_zq_button_isAsync);
    for (double i = 0; i < buttons; ++i) {
        p.async.push_back(buttonAsync[i]);
        sync += p.async.back() ? 0 : 1;
    }
    // Rounds up to whole bytes: 8 synchronous buttons take one byte, 9 take two and none take
    // zero.
    if (!c.Take((sync + 7) / 8, &p.buttonBits)) return false;
    int64_t v;
    const AsyncFlags axisAsync(kslVar_g_zq_axis_isAsync);
    for (double i = 0; i < axes; ++i) {
        p.async.push_back(axisAsync[i]);
        if (p.async.back()) continue;
        // A read that runs out of bytes returns without setting `why`, which is how a caller tells
        // cut-short data from refused content.
        if (!c.Int(zq_state_axis_width(Table(kslVar_g_zq_axis_steps, i)), true, &v)) return false;
        p.axes.push_back(v);
    }
    const AsyncFlags posAsync(kslVar_g_zq_pos_isAsync);
    for (double i = 0; i < positions; ++i) {
        p.async.push_back(posAsync[i]);
        if (p.async.back()) continue;
        if (!c.Int(PosWidth(i), false, &v)) return false;
        p.positions.push_back(v);
    }
    const uint8_t* b;
    if (!c.Take(1, &b)) return false;
    p.flags = b[0];
    // Outside a replay, unknown bits are ignored and no bytes are consumed for them.
    if (replay && (p.flags & ~(kFlagText | kFlagBuffers | kFlagEvents))) {
        *why = "unknown flags";
        return false;
    }
    if (p.flags & kFlagText) {
        // The search covers the longest permitted text plus its zero byte, but never more than
        // what remains. Text of 1024 bytes passes; without a zero in the first 1025 bytes the
        // state is refused.
        const void* end = memchr(c.at, 0, std::min(c.left, kZqStateMaxText + 1));
        if (!end) return false;
        p.textLength = size_t(static_cast<const uint8_t*>(end) - c.at);
        p.text = reinterpret_cast<const char*>(c.at);
        // Cannot fail, as the zero byte was found within the remaining bytes; the one extra byte
        // steps over it.
        c.Take(p.textLength + 1, &b);
    }
    if (p.flags & kFlagBuffers) {
        uint32_t n, size;
        if (!c.U32(&n) || n > kZqStateMaxBuffers) return false;
        for (uint32_t j = 0; j < n; ++j) {
            // The size is tested against its limits before Take, so an empty or oversized buffer
            // ends the read here.
            if (!c.U32(&size) || size == 0 || size > kZqStateMaxBufferSize || !c.Take(size, &b)) return false;
            p.buffers.emplace_back(b, size);
        }
    }
    if (p.flags & kFlagEvents) {
        uint32_t n;
        // This also bounds the loop and the events vector by the input's real length, whatever
        // count the data claims.
        if (!c.U32(&n) || n > c.left) return false;  // every event takes a byte at least
        for (uint32_t j = 0; j < n; ++j) {
            if (!c.Take(1, &b)) return false;
            if (replay && b[0] != kCodeLeaving && b[0] != kCodeOwnerChangeRe) {
                *why = b[0] == kCodeOwnerChange ? "an owner change" : "an unknown event";
                return false;
            }
            int64_t uid = 0;
            if (b[0] == kCodeOwnerChange && !c.Int(4, true, &uid)) return false;
            // Unknown codes have used up their one byte and are dropped, so Store can treat
            // anything that is neither 1 nor 2 as 3.
            if (b[0] >= kCodeLeaving && b[0] <= kCodeOwnerChangeRe) p.events.emplace_back(b[0], int32_t(uid));
        }
    }
    if (IsGlobal(kslVar_g_zq_flow_detect_desyncs) && !c.Int(4, true, &p.seed)) return false;
    return true;
}

// The inputs' flags are those Parse read: nothing runs between the two.
void StoreCells(CInstance* self, CInstance* other, const Value& state, const Parsed& p) {
    DsLock lock;  // once for the cells, not for each
    // One pointer runs through the flags of all three kinds, so the loops below must go buttons,
    // axes, positions and advance it for every input, asynchronous ones included.
    const uint8_t* async = p.async.data();
    Value buttons = zq_field(state, kStateButtons);
    int k = 0;
    for (double i = 0, n = GlobalReal(kslVar_g_zq_button_count); i < n; ++i) {
        if (*async++) continue;
        // k counts synchronous buttons only, while i is the button's index. If button 0 is
        // asynchronous, button 1 reads bit 0; with k = 10 the bit is number 2 of byte 1.
        zq_vector_set(self, other, buttons, i, (p.buttonBits[k / 8] >> (k % 8)) & 1);
        ++k;
    }
    const struct {
        int field;
        const CompiledNameCell& count;
        const std::vector<int64_t>& values;
    } nets[] = {{kStateNetAxes, kslVar_g_zq_axis_count, p.axes}, {kStateNetPositions, kslVar_g_zq_pos_count, p.positions}};
    for (const auto& net : nets) {
        Value cells = zq_field(state, net.field);
        size_t at = 0;
        for (double i = 0, n = GlobalReal(net.count); i < n; ++i) {
            if (!*async++) zq_vector_set(self, other, cells, i, double(net.values[at++]));
        }
    }
}

// Buffers and events are appended and text is written only when present, so a state that already
// held some would end up with a mixture.
void Store(CInstance* self, CInstance* other, const Value& state, const Parsed& p) {
    StoreCells(self, other, state, p);
    if (p.flags & kFlagText) zq_wset(state, kStateText, Value(std::string(p.text, p.textLength).c_str()));
    Value seq = zq_field(state, kStateSeq);
    for (const auto& [bytes, size] : p.buffers) {
        int32_t id = Buffer_Create(int32_t(size), buffer_grow, 1);
        // The bytes are copied because they belong to the caller's input; the new buffer's id goes
        // into the state's list, and zq_state_destroy deletes it from there.
        if (IBuffer* copy = Buffer_Get(id)) memcpy(copy->GetData(), bytes, size);
        Call(kslFunc_ds_list_add, self, other, seq, id);
    }
    Value events = zq_field(state, kStateEvents);
    for (const auto& [code, uid] : p.events) {
        Value event = code == kCodeLeaving        ? Global(kslVar_g_zq_input_StateEvent_Leaving)
                      : code == kCodeOwnerChange ? zq_input_StateEvent_OwnerChange(uid)
                                                 : Global(kslVar_g_zq_input_StateEvent_OwnerChangeRe);
        Call(kslFunc_ds_list_add, self, other, events, event);
    }
    if (IsGlobal(kslVar_g_zq_flow_detect_desyncs)) zq_wset(state, kStateSeed, double(p.seed));
    // Must follow StoreCells: the bytes carry only net values, and this derives the usable axes
    // and positions from them.
    zq_state_netRead(self, other, state);
}

}  // namespace

// Axes and positions are taken from the net fields, so after changing the plain ones
// zq_state_netSet must run first, as zq_state_poll does at its end.
void zq_state_write_bytes(CInstance* self, CInstance* other, const Value& state, bool replay, std::string* out) {
    Value buttons = zq_field(state, kStateButtons);
    int k = 0;
    uint8_t bits = 0;
    const AsyncFlags buttonAsync(kslVar_g_zq_button_isAsync);
    for (double i = 0, n = GlobalReal(kslVar_g_zq_button_count); i < n; ++i) {
        if (buttonAsync[i]) continue;
        if (zq_vector_get(self, other, buttons, i) > 0.5) bits |= uint8_t(1 << (k % 8));
        // Every eighth synchronous button completes a byte. With 10 of them, one byte goes out
        // here and the last two bits go out after the loop, the unused high bits zero.
        if (++k % 8 == 0) {
            out->push_back(char(bits));
            bits = 0;
        }
    }
    if (k % 8 != 0) out->push_back(char(bits));
    Value netAxes = zq_field(state, kStateNetAxes);
    const AsyncFlags axisAsync(kslVar_g_zq_axis_isAsync);
    for (double i = 0, n = GlobalReal(kslVar_g_zq_axis_count); i < n; ++i) {
        if (axisAsync[i]) continue;
        Put(out, Whole(zq_vector_get(self, other, netAxes, i)), zq_state_axis_width(Table(kslVar_g_zq_axis_steps, i)));
    }
    Value netPositions = zq_field(state, kStateNetPositions);
    const AsyncFlags posAsync(kslVar_g_zq_pos_isAsync);
    for (double i = 0, n = GlobalReal(kslVar_g_zq_pos_count); i < n; ++i) {
        if (posAsync[i]) continue;
        Put(out, Whole(zq_vector_get(self, other, netPositions, i)), PosWidth(i));
    }
    Value text = zq_field(state, kStateText), seq = zq_field(state, kStateSeq), events = zq_field(state, kStateEvents);
    double buffers = Call(kslFunc_ds_list_size, self, other, seq).Real();
    double eventCount = Call(kslFunc_ds_list_size, self, other, events).Real();
    uint8_t flags = (text.Text()[0] ? kFlagText : 0) | (buffers > 0 ? kFlagBuffers : 0) | (eventCount > 0 ? kFlagEvents : 0);
    out->push_back(char(flags));
    // The added 1 includes the terminating zero, which the reader needs to find the text's end.
    if (flags & kFlagText) out->append(text.Text(), strlen(text.Text()) + 1);
    if (flags & kFlagBuffers) {
        Put(out, int64_t(buffers), 4);
        for (double j = 0; j < buffers; ++j) {
            IBuffer* b = Buffer_Get(Call(kslFunc_ds_list_find_value, self, other, seq, j).Int());
            int32_t size = b ? b->GetSize() : 0;
            Put(out, size, 4);
            if (size > 0) out->append(reinterpret_cast<const char*>(b->GetData()), size_t(size));
        }
    }
    if (flags & kFlagEvents) {
        Put(out, int64_t(eventCount), 4);
        for (double j = 0; j < eventCount; ++j) {
            Value event = Call(kslFunc_ds_list_find_value, self, other, events, j);
            int kind = zq_field(event, 0).Int();
            // In a replay an owner change falls to the last branch and loses its UID, so the code
            // stands alone without the four bytes.
            if (kind == kEventLeaving) {
                out->push_back(char(kCodeLeaving));
            } else if (kind == kEventOwnerChange && !replay) {
                out->push_back(char(kCodeOwnerChange));
                Put(out, Whole(zq_field(event, 1).Real()), 4);
            } else {
                out->push_back(char(kCodeOwnerChangeRe));
            }
        }
    }
    if (IsGlobal(kslVar_g_zq_flow_detect_desyncs)) Put(out, Whole(zq_field(state, kStateSeed).Real()), 4);
}

int64_t zq_state_read_bytes(CInstance* self, CInstance* other, const Value& state, const uint8_t* bytes, size_t size,
                            bool replay, const char** why) {
    Cursor c{bytes, size};
    Parsed p;
    const char* unused = nullptr;
    if (why) *why = nullptr;
    // Parse assigns to `why` without testing it, so a caller that passed null gets a local pointer
    // instead.
    if (!Parse(c, p, replay, why ? why : &unused)) return -1;
    // The check-only call still returns the length, which lets a caller step from one state to the
    // next without building any.
    if (state.IsUndefined()) return int64_t(size - c.left);
    Store(self, other, state, p);
    return int64_t(size - c.left);
}

void zq_state_write(CInstance* self, CInstance* other, const Value& state, double buffer, bool replay) {
    ScriptTraceScope trace("ksl_Script_zq_state_write");
    IBuffer* b = Buffer_Get(Int(buffer));
    if (!b) {
        Call(kslFunc_buffer_tell, self, other, buffer);  // its report
        return;
    }
    std::string bytes;
    zq_state_write_bytes(self, other, state, replay, &bytes);
    // The state is assembled in full first, so the buffer receives it in a single write.
    b->WriteBytes(bytes.data(), 1, int32_t(bytes.size()));
}

bool zq_state_read(CInstance* self, CInstance* other, const Value& state, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_state_read");
    IBuffer* b = Buffer_Get(Int(buffer));
    if (!b) {
        Call(kslFunc_buffer_tell, self, other, buffer);  // its report
        return false;
    }
    int32_t at = b->GetPosition(), size = b->GetSize();
    // Checked before the subtraction and pointer arithmetic below. A position exactly at the end
    // passes, but then fails in Parse, which needs at least the flags byte.
    if (at < 0 || at > size) return false;
    // Uses the default of no replay, so owner changes with a UID are accepted and unknown events
    // are skipped.
    int64_t used = zq_state_read_bytes(self, other, state, b->GetData() + at, size_t(size - at));
    if (used < 0) return false;
    // The count is relative to where reading began, hence the added start: 12 bytes read from
    // position 30 leave it at 42.
    b->Seek(0, at + int32_t(used));
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_state_write)
KSL_SCRIPT(zq_state_read)
