#pragma once
// What the session tests share: handlers that note their calls with their
// arguments, and the shared outgoing buffer's bytes.

#include <string>
#include <vector>

#include "Buffer/IBuffer.h"
#include "GameCode.h"

namespace zqtest {

inline std::vector<std::string> g_calls;

// A handler's arguments as text: numbers as integers, texts as they are.
inline ScriptValue* Record(const char* name, ScriptValue* result, int argc, ScriptValue** args) {
    std::string call = name;
    for (int i = 0; i < argc; ++i) {
        ksl::Value v(ksl::Arg(argc, args, i));
        call += " " + (v.IsString() ? std::string(v.Text()) : std::to_string(ksl::Int(v.Real())));
    }
    g_calls.push_back(call);
    return ksl::Return(result, 0);
}

// The shared outgoing buffer's bytes up to its position.
inline std::vector<int> Out(CInstance* self) {
    const ksl::Value out = ksl::Global(kslVar_g_zq_out);
    std::vector<int> bytes;
    const double n = ksl::Call(kslFunc_buffer_tell, self, self, out).Real();
    for (double i = 0; i < n; ++i) {
        bytes.push_back(ksl::Int(ksl::Call(kslFunc_buffer_peek, self, self, out, i, buffer_u8).Real()));
    }
    return bytes;
}

}  // namespace zqtest

#define RECORDER(name) \
    [](CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) { return zqtest::Record(name, result, argc, args); }
