// JSON.parse into the script-object runtime's values over arbitrary bytes,
// under an allocation budget: a parse makes at most two objects per byte of
// text and a few more (an array is three: itself, its element store and
// its companion; "[]" is two bytes), and the collector then gives every
// one back, so no input leaves memory behind. JSON.parse reads plain texts
// itself: what it gives must be what json-c's tree gives, but for an
// integer past 64 bits, which it reads as the nearest number and json-c
// saturates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/engine/Javascript/JsonValueDump.h"

#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Core/GameData.h"
#include "Javascript/JS_Collector.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Global.h"
#include "Javascript/JS_Json.h"
#include "Object/VXObjectBase.h"

namespace {

void StartRuntimeOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    GameData_EditState().scriptObjectMode = true;
    // A SyntaxError no handler takes is reported as a run-time error that
    // returns, as when a game ends, without a dialog.
    g_ErrorDialogsEnabled = false;
    g_ErrorServices = ErrorServices{};
    g_ExitGamePending = true;
    JS_InitGlobalEnvironmentOn(JS_NewOrdinaryObject());
    Object_CollectGarbage();
}

// Whether the text holds an integer of more digits than 64 bits hold (20
// or more, no fraction or exponent): past 64 bits json-c saturates.
bool HoldsAWideInteger(const std::vector<char>& text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++run;
            continue;
        }
        const size_t start = i - run;
        const bool fraction = start > 0 && (text[start - 1] == '.' || text[start - 1] == 'e' ||
                                            text[start - 1] == 'E' || text[start - 1] == '+');
        if (run >= 20 && !fraction && c != '.' && c != 'e' && c != 'E') return true;
        run = 0;
    }
    return false;
}

void ClearError() {
    JS_ResetExceptionState();
    g_ErrorAborting = false;
    g_ErrorOccurred = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartRuntimeOnce();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const int before = ObjectTable_Count();
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    const bool read = JS_JsonParseText(text.data(), static_cast<int32_t>(size), &result);
    const int made = ObjectTable_Count() - before;
    if (made > 2 * static_cast<int>(size) + 4) __builtin_trap();
    ClearError();
    ScriptValue tree;
    ScriptValue_InitUndefined(&tree);
    if (JS_JsonParseTextWithJsonC(text.data(), static_cast<int32_t>(size), &tree) != read) __builtin_trap();
    if (ObjectTable_Count() - before != 2 * made) __builtin_trap();
    if (JsonValueDump(result) != JsonValueDump(tree) && !HoldsAWideInteger(text)) __builtin_trap();
    ScriptValue_Free(&result);
    ScriptValue_Free(&tree);
    ClearError();
    Object_CollectGarbage();
    if (ObjectTable_Count() != before) __builtin_trap();
    return 0;
}
