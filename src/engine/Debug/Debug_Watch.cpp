/*
 * Turns a compiled expression from a debugger request into a value. Read parses it, patches its
 * variable and function references with this runner's ids and has the body checked; Evaluate then
 * runs it on the current context, or on a private instance when there is none. Watches enter
 * through Debug_EvaluateWatch and conditions through Debug_RunVMExpression. While a body runs,
 * s_strings points at its texts, which Debug_WatchString hands out by index.
 */
#include "Debug/Debug_Watch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/BuiltinTable.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/VMBuffer.h"
#include "Code/VM_Exec.h"
#include "Debug/DebugLink.h"
#include "Debug/Debug_Commands.h"
#include "Object/Instance_Class.h"
#include "Object/VXObjectBase.h"
#include "Script/Code_Class.h"
#include "Variable/VariableNames.h"

bool g_DebugWatchesRun = true;

namespace {

constexpr uint32_t kFixedWord = 0xC0070000u;

struct Expression {
    std::string name;
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
    bool valid = true;  // every reference and the body passed their checks
};

// The strings of the expression that runs (its .ds operands).
const std::vector<std::string>* s_strings = nullptr;

// Replaces the bits of a code word that keepMask does not cover. The bounds test subtracts instead
// of adding, so a large offset cannot wrap: with 8 bytes of code, offset 4 is accepted and 5 is
// refused, having only 3 bytes left.
bool PatchWord(Expression& e, uint32_t at, uint32_t keepMask, uint32_t value) {
    if (at > e.code.size() || e.code.size() - at < 4) return false;
    uint32_t word;
    std::memcpy(&word, e.code.data() + at, 4);
    word = (word & keepMask) | (value & ~keepMask);
    std::memcpy(e.code.data() + at, &word, 4);
    return true;
}

// Reads an expression; false when the request runs short. A reference
// outside the code leaves the expression invalid.
bool Read(DebugRequest& in, Expression* e) {
    if (!in.String(&e->name)) return false;
    const uint32_t size = in.U32();
    // The size is compared with what is left before the resize, so a false length cannot force a
    // huge allocation. The counts below are tested the same way, at four bytes or more per item.
    if (!in.ok || size > in.left) return in.ok = false;
    e->code.resize(size);
    in.Take(e->code.data(), size);
    for (int kind = 0; kind < 2; ++kind) {
        const uint32_t refs = in.U32();
        for (uint32_t r = 0; in.ok && r < refs; ++r) {
            std::string name;
            if (!in.String(&name)) return false;
            int32_t id = -1;
            // Kind 0 is a variable, whose word keeps its top four bits; kind 1 is a function,
            // whose word is replaced whole.
            if (kind == 0) id = Variable_FindAnyId(name.c_str(), e->name.c_str());
            else if (!Builtin_FindCallableId(name.c_str(), &id)) id = -1;
            const uint32_t n = in.U32();
            if (!in.ok || n > in.left / 4) return in.ok = false;
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t at = in.U32();
                // The reference's word follows the instruction word.
                const bool patched = kind == 0 ? PatchWord(*e, at + 4, 0xF0000000u, uint32_t(id))
                                               : PatchWord(*e, at + 4, 0, uint32_t(id));
                // Near the top of the range at + 4 wraps: 0xFFFFFFFC becomes 0, which PatchWord
                // would accept. The second test marks such an expression invalid.
                if (!patched || at > 0xFFFFFFF0u) e->valid = false;
            }
        }
    }
    const uint32_t strings = in.U32();
    if (!in.ok || strings > in.left / 4) return in.ok = false;
    e->strings.resize(strings);
    for (uint32_t i = 0; i < strings; ++i)
        if (!in.String(&e->strings[i])) return false;
    const uint32_t fixed = in.U32();
    if (!in.ok || fixed > in.left / 4) return in.ok = false;
    for (uint32_t i = 0; i < fixed; ++i) {
        const uint32_t at = in.U32();
        // The offset names the end of the word, so 12 patches bytes 8 to 11. Testing at < 4 first
        // keeps the subtraction from wrapping.
        if (at < 4 || !PatchWord(*e, at - 4, 0, kFixedWord)) e->valid = false;
    }
    if (!in.ok) return false;
    VMCheckLimits limits;
    limits.debugStringCount = int32_t(e->strings.size());
    std::string error;
    if (e->code.empty() || e->code.size() % 4 != 0 ||
        !VMBuffer_Check(e->code.data(), int32_t(e->code.size()), limits, &error))
        e->valid = false;
    // A refused body still returns true: the request was read to its end, and only valid records
    // the refusal.
    return true;
}

// Runs the expression on the break's instance (or a private one) with
// errors only recorded; false when it could not run or raised an error.
bool Evaluate(Expression& e, ScriptValue* out) {
    ScriptValue_InitUndefined(out);
    if (!e.valid || !g_DebugWatchesRun) return false;
    static CInstance* dummy = new CInstance(0, 0, 0, 0, false);
    const bool suppressed = g_ErrorsSuppressed, dialogs = g_ErrorDialogsEnabled;
    g_ErrorsSuppressed = true;
    g_ErrorDialogsEnabled = false;
    // Cleared so that the flag tells of this run alone. Unlike the two settings above, it is not
    // restored afterwards.
    g_ErrorOccurred = false;

    VMExec* context = g_VMCurrent;
    CInstance* self = context ? context->self : dummy;
    CInstance* other = context ? context->other : dummy;
    VMBuffer body(e.code.data(), int32_t(e.code.size()), false);
    CCode code(-1, false);
    code.name = e.name.c_str();
    code.vm = &body;
    // Saved and put back so that an expression run inside another returns the outer one's strings.
    const std::vector<std::string>* savedStrings = s_strings;
    s_strings = &e.strings;
    VM_ExecuteCode(&code, self, other, out, context ? context->locals : nullptr, 0, nullptr, nullptr);
    s_strings = savedStrings;
    // The body lives on the stack, so it is detached before code is destroyed.
    code.vm = nullptr;

    const bool failed = g_ErrorOccurred;
    g_ErrorsSuppressed = suppressed;
    g_ErrorDialogsEnabled = dialogs;
    return !failed;
}

}  // namespace

bool Debug_EvaluateWatch(DebugRequest& in, ScriptValue* out) {
    Expression e;
    ScriptValue_InitUndefined(out);
    if (!Read(in, &e)) return false;
    if (!Evaluate(e, out)) {
        // A failed run may have left a partial result, which is released before the text replaces
        // it.
        ScriptValue_Free(out);
        ScriptValue_SetString(out, "Unable to evaluate");
    }
    return true;
}

void Debug_ReleaseWatchValue(ScriptValue* value) {
    if (value->kind == ValueKind::Pointer && !(value->flags & 8)) {
        ScriptValue_InitUndefined(value);  // not ours to delete
        return;
    }
    ScriptValue_Free(value);
}

DebugExpressionResult Debug_RunVMExpression(IBuffer* expression) {
    DebugExpressionResult result;
    DebugRequest in(expression->GetData(), size_t(std::max(expression->GetSize(), 0)));
    Expression e;
    ScriptValue value;
    const bool ran = Read(in, &e) && Evaluate(e, &value);
    // A condition that cannot run breaks: the caller sees the error.
    if (!ran) g_ErrorOccurred = true;
    else result.value = ScriptValue_ToReal(&value);
    if (ran) ScriptValue_Free(&value);
    return result;
}

// Gives null outside a run or for an index out of range. The text belongs to the running
// expression and must not be kept past it.
const char* Debug_WatchString(int32_t index) {
    if (s_strings == nullptr || index < 0 || size_t(index) >= s_strings->size()) return nullptr;
    return (*s_strings)[size_t(index)].c_str();
}
