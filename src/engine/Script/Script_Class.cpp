/*
 * Keeps a script's name and code id, and ties them to the compiled entry and, in bytecode games,
 * to a code object the script owns.
 */
#include "Script/Script_Class.h"

#include <cstring>

#include "Code/BuiltinTable.h"
#include "Platform/MemoryManager.h"
#include "Script/Code_Class.h"

CScript::~CScript() {
    delete code;
    MemFree(name);
}

void CScript::Load(const char* scriptName, int32_t codeId) {
    MemFree(name);
    name = nullptr;
    if (scriptName) {
        size_t n = strlen(scriptName);
        name = (char*)MemAlloc(n + 1);
        memcpy(name, scriptName, n + 1);
    }
    // The old code object belongs to the previous id; clearing it lets Prepare make one for the
    // new id.
    delete code;
    code = nullptr;
    code_id = codeId;
}

bool CScript::Prepare() {
    if (!Code_GameHasCode()) return false;
    compiled = Code_GetCompiledEntry(code_id);
    // The code object takes its code entry's name, which its local names are filed under.
    if (g_GameRunsBytecode && !code && code_id >= 0) code = new CCode(code_id, false);
    return true;
}

void CScript_Delete(CScript* script) { delete script; }
