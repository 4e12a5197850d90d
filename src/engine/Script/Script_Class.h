#pragma once
// One script of the SCPT chunk: its name and the code id of its compiled
// function.

#include <cstdint>

#include "Code/CompiledGameLink.h"

class CCode;

class CScript {
public:
    CCode* code = nullptr;  // bytecode games only
    const CompiledScriptEntry* compiled = nullptr;
    int32_t code_id = -1;
    char* name = nullptr;

    virtual ~CScript();
    void Load(const char* scriptName, int32_t codeId);
    bool Prepare();
    CCode* GetCode() const { return code; }
    // Native code keeps no source text: the script's name stands for it.
    const char* GetSource() const { return name ? name : ""; }
};

void CScript_Delete(CScript* script);
