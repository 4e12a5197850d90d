// The string built-ins. Positions count characters from 1, except the
// three byte built-ins, which count bytes.
#include "Function/Function_String.h"

#include <locale.h>
#include <wctype.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Function/Function_Args.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Platform/MemoryManager.h"
#include "Support/UTF8.h"

// Implements the script's text functions as thin wrappers that read their arguments, work on a
// std::string or through the UTF8 helpers, and store text or a number in `result`. StringArg turns
// a missing text into an empty one, so the bodies need no null checks, and String_SetResult wraps
// most text results in a new shared string. MapCase, Filter and ValueText hold the work that
// several callers share. This macro's signature must stay equal to the one the header declares
// from its list.
#define STRING_BUILTIN(name)                                                                               \
    void F_##name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                  \
                  [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* arg)

namespace {

const char* StringArg(ScriptValue* args, int index) {
    const char* t = Arg_GetText(args, index);
    return t ? t : "";
}

// Case mapping through glibc's built-in C.UTF-8 tables: the same answers on
// every machine, whatever locale the user runs.
locale_t CaseLocale() {
    // Made on the first call and kept for the life of the program. When it cannot be made it is
    // null, and MapCase then maps only A-Z and a-z.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

// Decodes, maps and encodes one character at a time, so the result may differ from the input in
// byte length.
std::string MapCase(const char* text, bool upper) {
    std::string out;
    locale_t locale = CaseLocale();
    for (const char* p = text; *p;) {
        wint_t c = UTF8_NextChar(p);
        if (locale) {
            if (upper && iswlower_l(c, locale)) c = towupper_l(c, locale);
            else if (!upper && iswupper_l(c, locale)) c = towlower_l(c, locale);
        } else if (upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) {
            // Upper and lower case ASCII letters lie 32 apart: 'a' is 97 and 'A' is 65.
            c = upper ? c - 32 : c + 32;
        }
        UTF8_Append(out, uint32_t(c) & 0xFFFF);
    }
    return out;
}

// The tests cover only A-Z, a-z and 0-9, so an accented letter is dropped whatever the flags: é4b
// gives b for letters and 4 for digits. Kept characters are copied as their source bytes.
std::string Filter(const char* text, bool letters, bool digits) {
    std::string out;
    for (const char* p = text; *p;) {
        const char* start = p;
        uint16_t c = UTF8_NextChar(p);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool digit = c >= '0' && c <= '9';
        if ((letters && letter) || (digits && digit)) out.append(start, size_t(p - start));
    }
    return out;
}

std::string ValueText(ScriptValue* value) {
    ValueTextBuffer b;
    ValueTextBuffer_Init(&b, 256);
    ScriptValue_ToText(&b, value);
    // The length comes from the buffer's write position, not from a terminator, and the text is
    // copied out before the buffer is freed.
    std::string text(b.start, size_t(b.pos - b.start));
    ValueTextBuffer_Free(&b);
    return text;
}

} // namespace

void String_SetResult(ScriptValue* result, const std::string& text) {
    ScriptValue_SetStringHolder(result, SharedString_NewLength(text.data(), int32_t(text.size())));
}

char* Math_ValueToNewString(ScriptValue* value) {
    std::string text = ValueText(value);
    char* copy = static_cast<char*>(MemAlloc(text.size() + 1));
    memcpy(copy, text.data(), text.size());
    return copy;
}

STRING_BUILTIN(real) {
    if (arg[0].kind == ValueKind::Real) ScriptValue_SetReal(result, arg[0].real);
    else ScriptValue_SetReal(result, ScriptValue_ToReal(&arg[0]));
}

STRING_BUILTIN(string) {
    // A Real, by far the most common argument, shares the text of the same
    // number made lately.
    if (arg[0].kind == ValueKind::Real) {
        ScriptValue_SetStringHolder(result, SharedString_OfReal(arg[0].real));
        return;
    }
    String_SetResult(result, ValueText(&arg[0]));
}

STRING_BUILTIN(int64) { ScriptValue_SetInt64(result, ScriptValue_ToInt64(&arg[0])); }

STRING_BUILTIN(ptr) { ScriptValue_SetPointer(result, reinterpret_cast<void*>(ScriptValue_ToPointer(&arg[0]))); }

STRING_BUILTIN(string_format) {
    // A string is returned as it is; total and decimals are then not looked at.
    if (arg[0].kind == ValueKind::String) {
        ScriptValue_Assign(result, &arg[0]);
        return;
    }
    double value = Arg_GetReal(arg, 0);
    int32_t total = Arg_GetInt32(arg, 1);
    int32_t decimals = Arg_GetInt32(arg, 2);
    // The width is total + decimals. Printed into a buffer of the text's own
    // size; absurd widths and precisions are held to what a number can use.
    int64_t width = int64_t(total) + decimals;
    // The width uses the decimals as given, before they are clamped below. Total 5 and decimals 2
    // print 3.14159 seven characters wide: three blanks, then 3.14.
    if (width < 0) width = 0;
    if (width > 65535) width = 65535;
    if (decimals < 0) decimals = 0;
    if (decimals > 340) decimals = 340;
    // The first call only measures. The second is given one byte more than the measured length,
    // for the terminator that snprintf writes.
    int n = snprintf(nullptr, 0, "%*.*f", int(width), decimals, value);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) snprintf(&text[0], size_t(n) + 1, "%*.*f", int(width), decimals, value);
    String_SetResult(result, text);
}

STRING_BUILTIN(chr) {
    int32_t code = Arg_GetInt32(arg, 0);
    std::string text;
    if (code <= 127) {
        // Code 0 gives an empty text. Negative codes come here too and keep their low seven bits,
        // so -1 becomes character 127.
        if ((code & 0x7F) != 0) text += char(code & 0x7F);
    } else if (code <= 2047) {
        UTF8_Append(text, uint32_t(code));
    } else {
        uint32_t c = uint32_t(code) & 0xFFFF;
        // Three-byte UTF-8 built by hand from 4, 6 and 6 bits: code 8364 (0x20AC) becomes the
        // bytes E2 82 AC.
        text += char(0xE0 | ((c >> 12) & 0x0F));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
    String_SetResult(result, text);
}

// Yields one raw byte, not an encoded character, so a value from 128 to 255 is not valid UTF-8 on
// its own. Byte 0 gives an empty text.
STRING_BUILTIN(ansi_char) {
    char byte = char(Arg_GetInt32(arg, 0) & 0xFF);
    String_SetResult(result, byte ? std::string(1, byte) : std::string());
}

STRING_BUILTIN(ord) {
    const char* text = StringArg(arg, 0);
    // Empty text gives 0 here, while string_ord_at answers -1 when it finds no character.
    ScriptValue_SetReal(result, *text ? UTF8_DecodeChar(text) : 0);
}

STRING_BUILTIN(string_length) {
    // A string's holder keeps its count: its text never changes.
    SharedString* s = arg[0].kind == ValueKind::String ? arg[0].str : nullptr;
    if (!s || !s->text) {
        ScriptValue_SetReal(result, UTF8_Length(StringArg(arg, 0)));
        return;
    }
    // A negative charCount means not counted yet. For pure ASCII the byte length is the answer;
    // otherwise the text is walked once and the count stays in the holder for later calls.
    if (s->charCount < 0) s->charCount = SharedString_IsAscii(s) ? s->length : UTF8_Length(s->text);
    ScriptValue_SetReal(result, s->charCount);
}

STRING_BUILTIN(string_byte_length) { ScriptValue_SetReal(result, double(strlen(StringArg(arg, 0)))); }

STRING_BUILTIN(string_pos) {
    int32_t at = UTF8_FindIndex(StringArg(arg, 0), StringArg(arg, 1));
    // Adding one turns the 0-based index into a script position, and an index of -1 into 0.
    ScriptValue_SetReal(result, at + 1);
}

STRING_BUILTIN(string_copy) {
    const char* text = StringArg(arg, 0);
    int32_t index = Arg_GetInt32(arg, 1);
    int32_t count = Arg_GetInt32(arg, 2);
    // A position below 1 is raised to 1 without shortening the count, so copying 2 from position
    // -3 of hello gives he.
    if (index < 1) index = 1;
    String_SetResult(result, UTF8_Substring(text, index - 1, count));
}

STRING_BUILTIN(string_char_at) {
    const char* text = StringArg(arg, 0);
    int32_t index = Arg_GetInt32(arg, 1);
    String_SetResult(result, UTF8_Substring(text, (index < 1 ? 1 : index) - 1, 1));
}

STRING_BUILTIN(string_ord_at) {
    const char* text = StringArg(arg, 0);
    int32_t index = Arg_GetInt32(arg, 1);
    const char* at = text + UTF8_Offset(text, (index < 1 ? 1 : index) - 1);
    // A position whose offset lands on the terminator has no character and gives -1.
    ScriptValue_SetReal(result, *at ? UTF8_DecodeChar(at) : -1);
}

STRING_BUILTIN(string_byte_at) {
    const char* text = StringArg(arg, 0);
    int64_t length = int64_t(strlen(text));
    if (length == 0) {
        ScriptValue_SetReal(result, 0);
        return;
    }
    // Positions are held to the text, so 0 reads the first byte and one past the end reads the
    // last. The empty text had to be answered before, as it has no last byte.
    int64_t i = int64_t(Arg_GetInt32(arg, 1)) - 1;
    if (i < 0) i = 0;
    if (i > length - 1) i = length - 1;
    // The byte is returned signed: 0xE9 gives -23, not 233.
    ScriptValue_SetReal(result, int8_t(text[i]));
}

STRING_BUILTIN(string_set_byte_at) {
    std::string text = StringArg(arg, 0);
    int64_t i = int64_t(Arg_GetInt32(arg, 1)) - 1;
    int32_t byte = Arg_GetInt32(arg, 2);
    // Unlike string_byte_at this does not clamp: a position outside the text is reported and the
    // text comes back unchanged.
    if (i < 0 || i >= int64_t(text.size())) Error_ReportRuntime("string_set_byte_at : index beyond end of string", false);
    else text[size_t(i)] = char(byte & 0xFF);
    String_SetResult(result, text);
}

STRING_BUILTIN(string_delete) {
    // UTF8_DeleteChars gets the position counted from 1 as the script gave it, whereas
    // UTF8_Substring gets it already lowered by one.
    String_SetResult(result, UTF8_DeleteChars(StringArg(arg, 0), Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2)));
}

STRING_BUILTIN(string_insert) {
    const char* sub = StringArg(arg, 0);
    const char* text = StringArg(arg, 1);
    // Widened to 64 bits first, so subtracting one from the smallest int32 cannot overflow.
    int64_t point = int64_t(Arg_GetInt32(arg, 2)) - 1;
    int32_t length = UTF8_Length(text);
    if (point < 0) point = 0;
    if (point > length) point = length;
    // The clamped position counts characters and must become a byte offset before the text is cut
    // in two.
    size_t at = UTF8_Offset(text, int32_t(point));
    String_SetResult(result, std::string(text, at) + sub + (text + at));
}

STRING_BUILTIN(string_lower) { String_SetResult(result, MapCase(StringArg(arg, 0), false)); }
STRING_BUILTIN(string_upper) { String_SetResult(result, MapCase(StringArg(arg, 0), true)); }

// The longest text string_repeat makes, as many bytes as the largest image
// holds: a script's count cannot build gigabytes or wrap a length.
constexpr uint64_t kRepeatMaxBytes = uint64_t(1) << 28;

STRING_BUILTIN(string_repeat) {
    std::string text = StringArg(arg, 0);
    int32_t count = Arg_GetInt32(arg, 1);
    std::string out;
    // The product is formed in 64 bits and tested before anything is reserved. Too large a
    // request, like a count of 0 or less, returns an empty text.
    if (count > 0 && uint64_t(text.size()) * uint64_t(count) > kRepeatMaxBytes) {
        g_OutputConsole.Output("string_repeat: %llu bytes asked for, more than the %llu a text may hold\n",
                               static_cast<unsigned long long>(uint64_t(text.size()) * uint64_t(count)),
                               static_cast<unsigned long long>(kRepeatMaxBytes));
    } else if (count > 0 && !text.empty()) {
        // Doubling: a count of 2^31 - 1 of one character takes 31 appends
        // rather than as many as the count (an empty text, none at all).
        out.reserve(text.size() * size_t(count));
        out = text;
        while (out.size() * 2 <= text.size() * size_t(count)) out += out;
        // Fills the rest from the front, which works because `out` holds whole repetitions. For ab
        // five times the goal is 10 bytes: doubling goes 2, 4, 8, then 2 more bytes are appended.
        out.append(out, 0, text.size() * size_t(count) - out.size());
    }
    String_SetResult(result, out);
}

STRING_BUILTIN(string_letters) { String_SetResult(result, Filter(StringArg(arg, 0), true, false)); }
STRING_BUILTIN(string_digits) { String_SetResult(result, Filter(StringArg(arg, 0), false, true)); }
STRING_BUILTIN(string_lettersdigits) { String_SetResult(result, Filter(StringArg(arg, 0), true, true)); }

STRING_BUILTIN(string_replace) {
    String_SetResult(result, String_ReplaceWorker(StringArg(arg, 0), StringArg(arg, 1), StringArg(arg, 2), false));
}

STRING_BUILTIN(string_replace_all) {
    String_SetResult(result, String_ReplaceWorker(StringArg(arg, 0), StringArg(arg, 1), StringArg(arg, 2), true));
}

STRING_BUILTIN(string_count) {
    const char* sub = StringArg(arg, 0);
    const char* text = StringArg(arg, 1);
    int32_t count = 0;
    for (const char* p = UTF8_Find(text, sub); p; p = UTF8_Find(p, sub)) {
        count++;
        // Moves on by one character rather than by the length of `sub`, so overlapping matches
        // count: aa is found twice in aaa.
        UTF8_NextChar(p);
    }
    ScriptValue_SetReal(result, count);
}

STRING_BUILTIN(string_hash_to_newline) {
    // A value that is not a string is converted first, and only the first 1,024 bytes of its text
    // are used.
    std::string text = arg[0].kind == ValueKind::String ? StringArg(arg, 0) : ValueText(&arg[0]).substr(0, 1024);
    std::string out;
    bool escaped = false;
    for (char c : text) {
        if (c == '#' && !escaped) {
            out += "\r\n";
        } else {
            out += c;
            // Only the character directly before a # matters. The backslash stays in the output:
            // a#b becomes a, CR, LF, b, while a\#b is returned unchanged.
            escaped = c == '\\';
            continue;
        }
        escaped = false;
    }
    String_SetResult(result, out);
}
