#pragma once
// Watches built-ins of the running game: while a spy is installed, each
// call of a watched built-in is noted ("draw_line_width 1 2 3 4 1.5", texts
// as they are) and then runs as before. Install it once the game has
// registered its built-ins (in a run's start callback); it puts them back
// when it goes, or when the next run registers them anew.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Code/BuiltinTable.h"

namespace gametest {

class BuiltinSpy {
public:
    explicit BuiltinSpy(std::vector<std::string> names) : names_(std::move(names)) {}
    ~BuiltinSpy() { Remove(); }
    BuiltinSpy(const BuiltinSpy&) = delete;
    BuiltinSpy& operator=(const BuiltinSpy&) = delete;

    void Install() {
        current_ = this;
        for (const std::string& name : names_) {
            int32_t index = Builtin_FindIndex(name.c_str());
            if (index < 0) continue;
            originals_[name] = BuiltinTable[index].function;
            Builtin_Replace(name.c_str(), &Watch);
        }
    }
    void Remove() {
        for (const auto& [name, function] : originals_) {
            int32_t index = Builtin_FindIndex(name.c_str());
            if (index >= 0 && BuiltinTable[index].function == &Watch) Builtin_Replace(name.c_str(), function);
        }
        originals_.clear();
        if (current_ == this) current_ = nullptr;
    }

    // The calls of one built-in, or of all watched ones.
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& call : calls) n += call == name || call.rfind(name + " ", 0) == 0;
        return n;
    }

    std::vector<std::string> calls;

private:
    static void Watch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
        BuiltinSpy* spy = current_;
        std::string name = Builtin_Current ? Builtin_Current->name : "";
        std::string line = name;
        for (int i = 0; i < argc; ++i) {
            const char* text = ScriptValue_GetText(&args[i]);
            char number[32];
            if (args[i].kind != ValueKind::String) {
                std::snprintf(number, sizeof number, "%.10g", ScriptValue_ToReal(&args[i]));
                text = number;
            }
            line += " ";
            line += text ? text : "";
        }
        if (spy) spy->calls.push_back(line);
        auto found = spy ? spy->originals_.find(name) : decltype(spy->originals_.end()){};
        if (spy && found != spy->originals_.end()) found->second(result, self, other, argc, args);
    }

    std::vector<std::string> names_;
    std::map<std::string, BuiltinFunction> originals_;
    static inline BuiltinSpy* current_ = nullptr;
};

}  // namespace gametest
