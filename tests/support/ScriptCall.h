#pragma once
// Calling built-ins by name from tests, with values that release
// themselves, and catching the run-time errors they report.

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "support/ConsoleCapture.h"

// A ScriptValue that owns its contents.
class Val {
public:
    Val() { ScriptValue_InitUndefined(&v); }
    Val(double d) { ScriptValue_InitReal(&v, d); }
    Val(int i) { ScriptValue_InitReal(&v, i); }
    Val(const char* s) { ScriptValue_InitUndefined(&v); ScriptValue_SetString(&v, s); }
    Val(const std::string& s) : Val(s.c_str()) {}
    static Val Int32(int32_t i) { Val r; ScriptValue_InitInt32(&r.v, i); return r; }
    static Val Int64(int64_t i) { Val r; ScriptValue_InitInt64(&r.v, i); return r; }
    static Val Bool(bool b) { Val r; ScriptValue_InitBool(&r.v, b); return r; }
    static Val Of(const ScriptValue* s) { Val r; ScriptValue_Assign(&r.v, s); return r; }
    Val(const Val& o) { ScriptValue_InitUndefined(&v); ScriptValue_Assign(&v, &o.v); }
    Val& operator=(const Val& o) { ScriptValue_Assign(&v, &o.v); return *this; }
    ~Val() { ScriptValue_Free(&v); }

    ValueKind Kind() const { return v.kind; }
    bool IsUndefined() const { return v.kind == ValueKind::Undefined; }
    double Real() const { return v.real; }
    // The number of any numeric kind.
    double Number() const {
        if (v.kind == ValueKind::Int32) return v.i32;
        if (v.kind == ValueKind::Int64) return double(v.i64);
        return v.real;
    }
    std::string Text() const { const char* t = ScriptValue_GetText(&v); return t ? t : ""; }
    bool IsString() const { return v.kind == ValueKind::String; }

    ScriptValue v;
};

// Runs the built-in registered under `name` as compiled code calls it.
inline Val Call(const char* name, std::initializer_list<Val> args = {}) {
    int32_t id = Builtin_FindIndex(name);
    std::vector<ScriptValue*> pointers;
    for (const Val& a : args) pointers.push_back(const_cast<ScriptValue*>(&a.v));
    Val result;
    Builtin_CallById(nullptr, nullptr, &result.v, int(pointers.size()), id, pointers.data(), name);
    return result;
}

// While alive, run-time errors neither show dialogs nor end the process;
// the reports are collected.
class ErrorCatcher {
public:
    ErrorCatcher() {
        g_ErrorDialogsEnabled = false;
        g_ExitGamePending = true;   // fatal errors return instead of exiting
        g_ErrorAborting = false;
        g_ErrorOccurred = false;
    }
    ~ErrorCatcher() {
        g_ExitGamePending = false;
        g_ErrorAborting = false;
        g_ErrorOccurred = false;
    }
    // Whether a report since the last Reset held the text.
    bool Reported(const std::string& part) const { return console.text.find("ERROR!!! :: ") != std::string::npos && console.Contains(part); }
    bool Any() const { return g_ErrorOccurred; }
    void Reset() {
        console.Clear();
        g_ErrorOccurred = false;
        g_ErrorAborting = false;
    }
    ConsoleCapture console;
};
