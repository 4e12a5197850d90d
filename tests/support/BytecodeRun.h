#pragma once
// Runs assembled bytecode in the interpreter: code objects over assembled
// bodies, scripts that run them, and built-ins that tests watch.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/ScriptValue.h"
#include "Code/VMBuffer.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Instruction.h"
#include "Script/Code_Class.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "support/BytecodeAssembler.h"

class BytecodeRun {
public:
    BytecodeAssembler as;

    BytecodeRun() {
        m_savedLocals = g_VMLocalCount;
        g_VMLocalCount = 8;
        as.variables = {{"a", 100000}, {"b", 100001}, {"c", 100002}};
    }
    ~BytecodeRun() {
        for (int index : m_scripts) {
            CScript* s = Script_Get(index);
            if (s) s->code = nullptr;  // the codes are ours
        }
        for (auto& c : m_codes) {
            delete c->vm;
            delete c;
        }
        g_VMStrings = nullptr;
        g_VMStringCount = 0;
        g_VMLocalCount = m_savedLocals;
    }

    // A code object over an assembled body (its bytes stay with this run).
    CCode* Code(const std::string& text, const char* name = "test_code") {
        BytecodeAssembler::Result r = as.Assemble(text);
        auto* bytes = new uint8_t[r.code.size() + 1];
        std::memcpy(bytes, r.code.data(), r.code.size());
        auto* code = new CCode(-1, false);
        code->name = name;
        code->vm = new VMBuffer(bytes, int32_t(r.code.size()), true);
        m_codes.push_back(code);
        PublishStrings();
        return code;
    }

    // A script of that name running the text; its callable id.
    int32_t Script(const std::string& name, const std::string& text) {
        m_names.push_back(name);
        const int index = Script_Add(m_names.back().c_str(), -1);
        Script_Get(index)->code = Code(text, m_names.back().c_str());
        m_scripts.push_back(index);
        as.callables[name] = VM_CALL_SCRIPT_BASE + index;
        return VM_CALL_SCRIPT_BASE + index;
    }

    // Runs text and gives the result value.
    // `locals`, when given, are the activation's locals (slot i is local i).
    ScriptValue Run(const std::string& text, CInstance* self = nullptr, std::vector<ScriptValue> args = {},
                    VXObjectBase* locals = nullptr) {
        CCode* code = Code(text);
        ScriptValue result;
        ScriptValue_InitUndefined(&result);
        VM_ExecuteCode(code, self, self, &result, locals, int(args.size()), args.data(), nullptr);
        return result;
    }

private:
    void PublishStrings() {
        m_strings.clear();
        for (const std::string& s : as.strings) m_strings.push_back(s.c_str());
        g_VMStrings = m_strings.data();
        g_VMStringCount = int32_t(m_strings.size());
    }
    std::vector<CCode*> m_codes;
    std::vector<int> m_scripts;
    std::deque<std::string> m_names;
    std::vector<const char*> m_strings;
    int32_t m_savedLocals;
};
