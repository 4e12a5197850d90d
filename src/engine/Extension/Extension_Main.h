#pragma once
// Extensions: the package table read from the game data's EXTN chunk, the
// binding of every declared function to a library export at start-up, the
// calls of those functions by id (compiled code's callable id 500000 + id),
// and the files' initialisation and finalisation functions, which run when
// the game starts and ends.

#include <cstdint>

struct GameDataChunk;
struct ScriptValue;
class CExtensionPackage;

// Builds the package table from the chunk. Every offset, count and text is
// checked first: bad data fails the load (naming the chunk) and leaves the
// table empty.
bool Extension_LoadChunk(const GameDataChunk& chunk);
// Empties the package table and the binding tables.
void Extension_FreeAll();
int32_t Extension_PackageCount();
// Null for an empty slot or an index outside the table.
CExtensionPackage* Extension_GetPackage(int32_t index);

// The id of the first function of that exact name (packages, files and
// functions in order), -1 when none.
int32_t Extension_FindFunction(const char* name);

// Drops the packages of the reserved folder "VexoGames" and binds every
// function of the others through the library table (a failed binding
// leaves the function answering the real 0). Always true.
bool Extension_Prepare();
// Calls function `id`; false for an id that names no bound function, which
// leaves the result alone.
bool Extension_Call(int id, int argc, ScriptValue* args, ScriptValue* result);
bool Extension_CallOffsetId(int callableId, int argc, ScriptValue* args, ScriptValue* result);

// Run every file's initialisation (finalisation) function: a script of that
// name, else the package's function of that name. False, after an aborting
// error, when a function is neither or a script fails; the rest then do
// not run.
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();

// Registers the EXTN reader and fills the entries through which the name
// resolver and compiled code reach this module. Idempotent.
void Extension_Install();
