// The script-object runtime's readers of text over arbitrary bytes: a text
// read as a number, and the UTF-8 cursor with the UTF-16 copy built on it.
// No walk may pass the text's end or give a code point past U+10FFFF; a
// copy's units come back as text without gaining any.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Code/TextNumber.h"
#include "Javascript/JS_String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    (void)TextNumber_Read(text.data());

    // The cursor over the bytes as given (no terminator inside the length):
    // every step moves forward and none ends past the length.
    UTF8Cursor cursor(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    const uint8_t* last = cursor.pos;
    while (!cursor.AtEnd()) {
        const uint32_t c = cursor.Next();
        if (c > 0x10FFFF) __builtin_trap();
        if (cursor.pos <= last || cursor.pos > data + size) __builtin_trap();
        last = cursor.pos;
    }

    C_UTF16String units(text.data());
    ScriptValue back;
    ScriptValue_InitUndefined(&back);
    units.SubstringToValue(&back, 0, units.count);
    // A high surrogate that no low one follows is dropped on the way back.
    C_UTF16String again(ScriptValue_GetText(&back));
    if (again.count > units.count) __builtin_trap();
    ScriptValue_Free(&back);
    return 0;
}
