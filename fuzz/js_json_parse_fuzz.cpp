// JSON.parse into the script-object runtime's values over arbitrary bytes,
// under an allocation budget: a parse makes at most two objects per byte of
// text and a few more (an array is three: itself, its element store and
// its companion; "[]" is two bytes), and the collector then gives every
// one back, so no input leaves memory behind. JSON.parse reads plain texts
// itself: what it gives must be what json-c's tree gives.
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
    if (JsonValueDump(result) != JsonValueDump(tree)) __builtin_trap();
    ScriptValue_Free(&result);
    ScriptValue_Free(&tree);
    ClearError();
    Object_CollectGarbage();
    if (ObjectTable_Count() != before) __builtin_trap();
    return 0;
}
