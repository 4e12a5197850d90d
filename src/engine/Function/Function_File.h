#pragma once
// The file module's built-ins: binary and text files through numbered
// slots (1 to 31 of each), the legacy single file, and the registration of
// the whole module (ini, file system, HTTP and JSON families included).

#include <string>

#include "Code/BuiltinTable.h"

#define FILE_BUILTIN(name)                                                                                 \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                      \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* arg)

void File_RegisterFunctions();
// Closes every binary slot (writing back writable files) and the legacy
// file, and empties the asynchronous request list; run at game end.
void File_CloseAll();

// The families File_RegisterFunctions registers, in its order.
void File_RegisterFileSystemFunctions();   // file_exists ... filename_change_ext
void File_RegisterParameterFunctions();    // parameter_count ... environment_get_variable
void Ini_RegisterFunctions();
void Http_RegisterFunctions();
void Json_RegisterFunctions();

// The command-line parameter list that parameter_count and parameter_string
// read; start-up sets it.
void File_SetParameters(int count, const char* const* texts);

// Opens the built-ins' current ini; the game opens its colour preferences
// through Ini_Open directly.
void Ini_Open(const char* name);
void Ini_OpenFromString(const char* text);
