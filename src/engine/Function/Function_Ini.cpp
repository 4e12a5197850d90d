// The ini built-ins: one ini is current at a time. Closing it writes the
// file when it changed; a write that fails keeps it changed, so a later
// flush or close tries again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Base/IniFile.h"
#include "Function/Function_Args.h"
#include "Code/ErrorReport.h"
#include "Function/Function_File.h"
#include "Function/Function_String.h"

namespace {

IniFile* s_current = nullptr;

const char* IniText(ScriptValue* arg, int i) { return Arg_GetText(arg, i); }

std::string CloseCurrent() {
    if (!s_current) return "";
    std::string text = s_current->Serialise();
    delete s_current;
    s_current = nullptr;
    return text;
}

// The current ini, or null after the report.
IniFile* Current(const char* message) {
    if (!s_current) Error_ReportRuntime(message, false);
    return s_current;
}

const char kReadMessage[] = "Trying to read from undefined INI file";
const char kChangeMessage[] = "Trying to change undefined INI file";

FILE_BUILTIN(F_IniOpenFromString) {
    CloseCurrent();
    s_current = IniFile::OpenFromText(IniText(arg, 0));
}

FILE_BUILTIN(F_IniOpen) {
    const char* name = IniText(arg, 0);
    if (!name) return;
    CloseCurrent();
    s_current = IniFile::Open(name);
}

FILE_BUILTIN(F_IniClose) { String_SetResult(result, CloseCurrent()); }

FILE_BUILTIN(F_IniReadString) {
    IniFile* ini = Current(kReadMessage);
    if (!ini) return;
    if (IniKey* key = ini->FindKey(IniText(arg, 0), IniText(arg, 1))) {
        String_SetResult(result, key->value);
        return;
    }
    ValueTextBuffer b;
    ValueTextBuffer_Init(&b, 64);
    ScriptValue_ToText(&b, &arg[2]);
    String_SetResult(result, std::string(b.start, size_t(b.pos - b.start)));
    ValueTextBuffer_Free(&b);
}

FILE_BUILTIN(F_IniReadReal) {
    IniFile* ini = Current(kReadMessage);
    IniKey* key = ini ? ini->FindKey(IniText(arg, 0), IniText(arg, 1)) : nullptr;
    if (key) ScriptValue_SetReal(result, Text_LeadingReal(key->value.c_str()));
    else ScriptValue_Assign(result, &arg[2]);
}

FILE_BUILTIN(F_IniWriteString) {
    if (IniFile* ini = Current(kReadMessage)) ini->WriteString(IniText(arg, 0), IniText(arg, 1), IniText(arg, 2));
}

FILE_BUILTIN(F_IniWriteReal) {
    IniFile* ini = Current(kReadMessage);
    if (!ini) return;
    char text[256];
    snprintf(text, sizeof text, "%f", Arg_GetReal(arg, 2));
    ini->WriteString(IniText(arg, 0), IniText(arg, 1), text);
}

FILE_BUILTIN(F_IniKeyExists) {
    if (IniFile* ini = Current(kReadMessage)) ScriptValue_SetReal(result, ini->FindKey(IniText(arg, 0), IniText(arg, 1)) != nullptr);
}

FILE_BUILTIN(F_IniSectionExists) {
    if (IniFile* ini = Current(kReadMessage)) ScriptValue_SetReal(result, ini->FindSection(IniText(arg, 0)) != nullptr);
}

FILE_BUILTIN(F_IniKeyDelete) {
    if (IniFile* ini = Current(kChangeMessage)) ini->DeleteKey(IniText(arg, 0), IniText(arg, 1));
}

FILE_BUILTIN(F_IniSectionDelete) {
    if (IniFile* ini = Current(kChangeMessage)) ini->DeleteSection(IniText(arg, 0));
}

} // namespace

void Ini_Open(const char* name) {
    CloseCurrent();
    s_current = IniFile::Open(name);
}

void Ini_OpenFromString(const char* text) {
    CloseCurrent();
    s_current = IniFile::OpenFromText(text);
}

void Ini_RegisterFunctions() {
    Builtin_Register("ini_open_from_string", F_IniOpenFromString, 1, 0);
    Builtin_Register("ini_open", F_IniOpen, 1, 0);
    Builtin_Register("ini_close", F_IniClose, 0, 0);
    Builtin_Register("ini_read_string", F_IniReadString, 3, 0);
    Builtin_Register("ini_read_real", F_IniReadReal, 3, 0);
    Builtin_Register("ini_write_string", F_IniWriteString, 3, 0);
    Builtin_Register("ini_write_real", F_IniWriteReal, 3, 0);
    Builtin_Register("ini_key_exists", F_IniKeyExists, 2, 0);
    Builtin_Register("ini_section_exists", F_IniSectionExists, 1, 0);
    Builtin_Register("ini_key_delete", F_IniKeyDelete, 2, 0);
    Builtin_Register("ini_section_delete", F_IniSectionDelete, 1, 0);
}
