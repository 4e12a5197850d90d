// The graphics built-in table: every entry of GRAPHICS_BUILTIN_TABLE in its
// order, and the helpers the family files share.
#include "Function/Function_Graphics.h"

#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics_API/Graphics_Log.h"
#include "Platform/MemoryManager.h"

// The list that declares the gfx functions is stamped here into rows of name, function and count,
// so the registered table and the declarations cannot drift apart.
void Graphics_RegisterBuiltins() {
#define GFX_ENTRY(name, function, count) {#name, gfx::function, count},
    static const BuiltinSpec kTable[] = {GRAPHICS_BUILTIN_TABLE(GFX_ENTRY)};
#undef GFX_ENTRY
    Builtin_RegisterTable(kTable);
}

void gfx::ReportArgumentCount() {
    // One function can serve several script names, so the name comes from the running built-in.
    Graphics_ReportError("%s: wrong number of arguments", Builtin_Current ? Builtin_Current->name : "graphics");
}

void Graphics_ReturnRealArray(ScriptValue* result, const double* values, int count) {
    ScriptValue_Free(result);
    result->kind = ValueKind::Array;
    result->flags = 0;
    result->arr = ScriptArray_Create(result);
    // A count of zero or less leaves the array as created and never reads values.
    if (count <= 0) return;
    ScriptArray* a = result->arr;
    a->rows = static_cast<ArrayRow*>(MemAlloc(sizeof(ArrayRow)));
    a->rowCount = 1;
    // Three values give row 0 a length of 3.
    a->rows[0].length = count;
    a->rows[0].values = static_cast<ScriptValue*>(MemAlloc(sizeof(ScriptValue) * static_cast<size_t>(count)));
    for (int i = 0; i < count; ++i) ScriptValue_InitReal(&a->rows[0].values[i], values[i]);
}
