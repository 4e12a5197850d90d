/*
 * Backs the netplay scripts that make, copy, dump and checksum runtime buffers and that write the
 * debug log. Most buffer work goes through the runtime's own script functions, so their growth and
 * error reports apply; the check values and the packet dump read the bytes directly through
 * IBuffer where the range allows it. The log's switches are script globals, reached through one
 * category table by the test, the lookup and the environment parser. The entry points at the end
 * unpack script arguments and supply defaults for omitted ones.
 */
#include "zq/core/BuffersChecksumsAndDebugLog.h"

#include <strings.h>

#include <array>
#include <cmath>
#include <string>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Platform/Env.h"
#include "Platform/MemoryManager.h"
#include "Script/Script_Main.h"
#include "zq/core/Crc.h"

namespace ksl {

namespace {

constexpr double kSeekStart = 0;
constexpr char kHexDigits[] = "0123456789ABCDEF";
// A script result of the runtime's 64-bit integer kind.
ScriptValue* ReturnInt64(ScriptValue* result, int64_t value) {
    ScriptValue_SetInt64(result, value);
    return result;
}

// An integer from a number: truncated toward zero; not finite: 0.
int64_t Integer(double v) {
    // The bound lies just below 2^63 (about 9.22e18), because casting a double outside the int64
    // range is undefined behaviour. So 1e19 gives 0, as infinity does, while -3.7 gives -3.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
    return static_cast<int64_t>(v);
}

// The password field of an auth packet among the dumped bytes [from, to):
// its first byte and the byte after it (its terminator, or the end). False
// when the bytes hold no auth packet, on its own or as the data of a link
// data packet.
constexpr uint8_t kAuthPacket = 240;
constexpr uint8_t kLinkDataPacket = 171;
bool FindAuthPassword(const uint8_t* bytes, int64_t from, int64_t to, int64_t* first, int64_t* end) {
    int64_t data = from, dataEnd = to;
    // The link header takes 11 bytes, with a little-endian length in bytes 5 to 8. Asking for more
    // than 11 keeps those reads in range and leaves at least one byte of data.
    if (from < to && bytes[from] == kLinkDataPacket && to - from > 11) {
        uint32_t length = uint32_t(bytes[from + 5]) | uint32_t(bytes[from + 6]) << 8 | uint32_t(bytes[from + 7]) << 16 |
                          uint32_t(bytes[from + 8]) << 24;
        data = from + 11;
        // The top bit of the length field is not counted as size: 0x80000020 means 32 bytes. The
        // minimum with `to` keeps the scan inside the dumped bytes whatever the field says.
        dataEnd = std::min<int64_t>(to, data + (length & 0x7FFFFFFF));
    }
    if (data >= dataEnd || bytes[data] != kAuthPacket) return false;
    int64_t at = data + 1;
    while (at < dataEnd && bytes[at] != 0) ++at;  // the game's name
    // With the name "AB" the terminator is at data + 3 and the version at data + 4 to 7, so the
    // password starts at data + 8.
    at += 1 + 4;                                   // its terminator, the game's version
    if (at >= dataEnd) return false;
    *first = at;
    while (at < dataEnd && bytes[at] != 0) ++at;
    *end = at;
    // An empty password also counts as found, with first equal to end.
    return true;
}

// A row refers to the name cell of the script global and holds no switch state itself, so script
// code and this table see the same value.
struct Category {
    const char* name;
    const CompiledNameCell& global;
};
// A category must have a row here to be found by name or set from the environment.
const Category kCategories[] = {{"State", kslVar_g_zq_debug_state}, {"Warning", kslVar_g_zq_debug_warnings},
                                {"Packet", kslVar_g_zq_debug_packets}, {"Rel", kslVar_g_zq_debug_rel},
                                {"Frame", kslVar_g_zq_debug_frames}, {"Steam", kslVar_g_zq_debug_steam}};

}  // namespace

// Alignment 1 packs successive writes without padding. The caller owns the returned id and gives
// it back through zq_freeBuffer.
double zq_makeBuffer(CInstance* self, CInstance* other, double size) {
    ScriptTraceScope trace("ksl_Script_zq_makeBuffer");
    return Call(kslFunc_buffer_create, self, other, size, buffer_grow, 1).Real();
}

void zq_freeBuffer(CInstance* self, CInstance* other, const Value& buffer) {
    ScriptTraceScope trace("ksl_Script_zq_freeBuffer");
    if (buffer.IsUndefined()) Error_Show("Destroying null-buffer", false);
    Call(kslFunc_buffer_delete, self, other, buffer);
}

// The text is assembled in a scratch buffer kept in a script global, which must exist before the
// first call, and is read back as one string. Bytes 0A FF with the position at 2, no count and
// start 0 give "[2]0A FF ".
Value zq_printBuffer(CInstance* self, CInstance* other, const Value& buffer, const Value& count, double start) {
    ScriptTraceScope trace("ksl_Script_zq_printBuffer");
    Value scratch = Global(kslVar_g_zq_printBufferBuffer);
    // Read before the seek below moves it: it is both the default count and the place to return
    // to.
    Value position = Call(kslFunc_buffer_tell, self, other, buffer);
    Value size = count.IsUndefined() ? position : count;
    Call(kslFunc_buffer_seek, self, other, buffer, kSeekStart, start);
    Call(kslFunc_buffer_seek, self, other, scratch, kSeekStart, 0);
    Call(kslFunc_buffer_write, self, other, scratch, buffer_u8, '[');
    Call(kslFunc_buffer_write, self, other, scratch, buffer_text, Call(kslFunc_string, self, other, size));
    Call(kslFunc_buffer_write, self, other, scratch, buffer_u8, ']');
    for (double i = 0, n = size.Real(); Lt(i, n); ++i) {
        int64_t byte = Integer(Call(kslFunc_buffer_read, self, other, buffer, buffer_u8).Real());
        // High digit first: 0xA7 writes 'A', then '7'.
        for (int shift : {4, 0}) {
            Call(kslFunc_buffer_write, self, other, scratch, buffer_u8, double(kHexDigits[(byte >> shift) & 15]));
        }
        Call(kslFunc_buffer_write, self, other, scratch, buffer_u8, ' ');
    }
    Call(kslFunc_buffer_seek, self, other, buffer, kSeekStart, position);
    // The scratch buffer still holds the bytes of earlier, longer dumps; this zero ends the string
    // read below at the current one.
    Call(kslFunc_buffer_write, self, other, scratch, buffer_u8, 0);
    Call(kslFunc_buffer_seek, self, other, scratch, kSeekStart, 0);
    return Call(kslFunc_buffer_read, self, other, scratch, buffer_string);
}

Value zq_printPacket(CInstance* self, CInstance* other, const Value& buffer, const Value& count, double start) {
    ScriptTraceScope trace("ksl_Script_zq_printPacket");
    IBuffer* b = buffer.IsNumber() ? Buffer_Get(buffer.Int()) : nullptr;
    Value size = count.IsUndefined() && b ? Value(b->GetPosition()) : count;
    int64_t from = Integer(start), to = from + Integer(size.Real()), first = 0, end = 0;
    // The null test comes first because the later ones use b. The loop below indexes the bytes
    // itself, so it takes only a range inside a buffer that does not wrap; other cases, and
    // packets with no password, go to the plain dump.
    if (!b || from < 0 || to > b->GetSize() || b->GetType() == buffer_wrap ||
        !FindAuthPassword(b->GetData(), from, to, &first, &end)) {
        return zq_printBuffer(self, other, buffer, count, start);
    }
    std::string text = "[" + std::string(Call(kslFunc_string, self, other, size).Text()) + "]";
    for (int64_t i = from; i < to; ++i) {
        // This must stand before the skip below, which would otherwise jump over the first
        // password byte without writing the stars. With an empty password the stars are still
        // written, followed by the byte at `first`.
        if (i == first) text += "*** ";
        if (i >= first && i < end) continue;
        uint8_t byte = b->GetData()[i];
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 15];
        text += ' ';
    }
    return Value(text.c_str());
}

void zq_buffer_readBuffer(CInstance* self, CInstance* other, double source, double target, double offset, double n) {
    ScriptTraceScope trace("ksl_Script_zq_buffer_readBuffer");
    // The target only ever grows: at size 16, an offset of 10 with 8 bytes makes it 18, while a
    // larger target keeps its size.
    if (Lt(Call(kslFunc_buffer_get_size, self, other, target).Real(), offset + n)) {
        Call(kslFunc_buffer_resize, self, other, target, offset + n);
    }
    double position = Call(kslFunc_buffer_tell, self, other, source).Real();
    Call(kslFunc_buffer_copy, self, other, source, position, n, target, offset);
    // The copy works on explicit offsets, so the source's position is moved by hand, ready for the
    // next read.
    Call(kslFunc_buffer_seek, self, other, source, kSeekStart, position + n);
}

void zq_buffer_writeBuffer(CInstance* self, CInstance* other, double target, double source, double n,
                           double sourceOffset) {
    ScriptTraceScope trace("ksl_Script_zq_buffer_writeBuffer");
    // The mirror of zq_buffer_readBuffer: here the target's position advances, so successive calls
    // append, and the source is read at an offset without its position being set.
    double position = Call(kslFunc_buffer_tell, self, other, target).Real();
    if (Lt(Call(kslFunc_buffer_get_size, self, other, target).Real(), position + n)) {
        Call(kslFunc_buffer_resize, self, other, target, position + n);
    }
    Call(kslFunc_buffer_copy, self, other, source, sourceOffset, n, target, position);
    Call(kslFunc_buffer_seek, self, other, target, kSeekStart, position + n);
}

// The buffer's bytes in place; a byte outside them is what buffer_peek
// gives there (0, or the wrapped byte), and a bad id is reported once.
int64_t zq_crc32(CInstance* self, CInstance* other, double buffer, double offset, double n) {
    ScriptTraceScope trace("ksl_Script_zq_crc32");
    int64_t from = Integer(offset), end = from + Integer(n);
    IBuffer* b = Buffer_Get(Int(buffer));
    if (!b) {
        // A bad id still gives a value, that of n zero bytes. An empty range skips the peek and
        // gives 0, since -1 ^ -1 is 0.
        if (from < end) Call(kslFunc_buffer_peek, self, other, buffer, offset, buffer_u8);
        int64_t crc = -1;
        for (int64_t i = from; i < end; ++i) crc = zq_crc32_step(crc, 0);
        return crc ^ -1;
    }
    // The whole range lies inside the buffer, so no peeks are needed. This path and the loop below
    // must agree, as peers compare the result.
    if (from >= 0 && end <= b->GetSize()) return zq_crc32_bytes(b->GetData() + from, size_t(end - from));
    // The register starts with all bits set and is inverted at the end. A stock CRC-32 routine
    // cannot replace the step, whose signed shifts give other values.
    int64_t crc = -1;
    ScriptValue byte;
    ScriptValue_InitUndefined(&byte);
    for (int64_t i = from; i < end; ++i) {
        b->Peek(int32_t(i), buffer_u8, &byte);
        crc = zq_crc32_step(crc, uint8_t(Integer(byte.real)));
    }
    ScriptValue_Free(&byte);
    return crc ^ -1;
}

int64_t zq_crc16(CInstance* self, CInstance* other, double buffer, double offset, double n) {
    ScriptTraceScope trace("ksl_Script_zq_crc16");
    // The cast drops the upper 32 bits, so the shift brings in zeros and the fold stays within 0
    // to 65535: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
    uint32_t c = uint32_t(zq_crc32(self, other, buffer, offset, n));
    return int64_t((c >> 16) ^ (c & 0xFFFF));
}

Value zq_string_hex(double v, double digits) {
    ScriptTraceScope trace("ksl_Script_zq_string_hex");
    uint64_t value = uint64_t(Integer(v));
    // Without the mask -1 would print sixteen digits; with it, FFFFFFFF.
    if (Integer(v) < 0) value &= 0xFFFFFFFFu;
    std::string text;
    // Zero yields no digits here and gets its "0" only from the padding below.
    for (; value > 0; value >>= 4) text.insert(text.begin(), kHexDigits[value & 15]);
    int64_t pad = Integer(digits) - int64_t(text.size());
    // 255 with 4 digits gives "00FF". At most 64 zeros are added, however many digits are asked
    // for.
    if (pad > 0) text.insert(0, size_t(std::min<int64_t>(pad, 64)), '0');
    return Value(text.c_str());
}

void zq_debug_log(CInstance* self, CInstance* other, const Value& category, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_debug_log");
    Value line("[zq:");
    line += Call(kslFunc_string, self, other, category);
    line += Value("] ");
    line += Call(kslFunc_string, self, other, text);
    // The game's trace prints it.
    ScriptValue* values[] = {line.Raw()};
    Value result;
    // The argument array points into `line`, which must therefore outlive this call.
    Script_CallByIndex(self, other, result.Raw(), 1, scr::trace, values);
}

const CompiledNameCell* zq_debug_switch(const char* category) {
    for (const Category& c : kCategories) {
        // Case is ignored, so "packet" finds "Packet".
        if (strcasecmp(c.name, category) == 0) return &c.global;
    }
    return nullptr;
}

bool zq_debug_on(const char* category) {
    const CompiledNameCell* global = zq_debug_switch(category);
    // An unknown category counts as off. The global is read on each call, so a changed switch
    // takes effect at once.
    return global && IsGlobal(*global);
}

void zq_debug_init(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_debug_init"); }

void zq_debug_switches_from_environment() {
    char* list = Env_GetUTF8("KESTRUNE_ZQ_DEBUG");
    if (!list) return;
    // Clearing comes before parsing, so a list that names no known category leaves every switch
    // off. An unset variable has already returned and leaves them as they were.
    for (const Category& c : kCategories) SetGlobal(c.global, 0);
    std::string all = list;
    MemFree(list);
    // "Rel, Frame" is cut at 3 and then at its end, 10, which moves `at` to 11 and ends the loop.
    // A trailing comma gives one empty name, which is skipped silently.
    for (size_t at = 0; at <= all.size();) {
        size_t comma = all.find(',', at);
        if (comma == std::string::npos) comma = all.size();
        std::string name = all.substr(at, comma - at);
        // For a name of blanks only the search gives npos and everything is erased; the next line
        // then erases from npos + 1, which is 0, and that is valid on an empty string.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (const CompiledNameCell* global = zq_debug_switch(name.c_str())) {
            SetGlobal(*global, 1);
        } else if (!name.empty()) {
            g_OutputConsole.Output("KESTRUNE_ZQ_DEBUG: \"%s\" is no debug category of the netplay library\n", name.c_str());
        }
        at = comma + 1;
    }
}

}  // namespace ksl

using namespace ksl;

ScriptValue* ksl_Script_zq_printBuffer(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                       ScriptValue** args) {
    // An omitted count stays undefined, which zq_printBuffer takes as the buffer's position.
    Value count = argc > 1 ? Value(Arg(argc, args, 1)) : Value();
    return Return(result, zq_printBuffer(self, other, Value(Arg(argc, args, 0)), count, argc > 2 ? ArgReal(argc, args, 2) : 0));
}

ScriptValue* ksl_Script_zq_buffer_writeBuffer(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                              ScriptValue** args) {
    zq_buffer_writeBuffer(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1), ArgReal(argc, args, 2),
                          argc > 3 ? ArgReal(argc, args, 3) : 0);
    return Return(result, 0);
}

ScriptValue* ksl_Script_zq_crc32(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    return ReturnInt64(result, zq_crc32(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1), ArgReal(argc, args, 2)));
}

ScriptValue* ksl_Script_zq_crc16(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    return ReturnInt64(result, zq_crc16(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1), ArgReal(argc, args, 2)));
}

ScriptValue* ksl_Script_zq_string_hex(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    // The default of one digit makes zero print as "0" rather than as an empty text.
    return Return(result, zq_string_hex(ArgReal(argc, args, 0), argc > 1 ? ArgReal(argc, args, 1) : 1));
}

KSL_SCRIPT(zq_makeBuffer)
KSL_SCRIPT(zq_freeBuffer)
KSL_SCRIPT(zq_buffer_readBuffer)
KSL_SCRIPT(zq_debug_log)
KSL_SCRIPT(zq_debug_init)
