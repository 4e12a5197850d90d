#pragma once
// Loading native libraries and calling their functions by the C calling
// convention of this platform. Callers decide which libraries may be
// loaded; this layer only opens the absolute path it is given.

#include <cstdint>
#include <string>

// RTLD_NOW | RTLD_LOCAL: every symbol resolved at once, none shared.
void* ExternalLibrary_Open(const char* absolutePath, std::string* error);
void* ExternalLibrary_Symbol(void* library, const char* name);
void ExternalLibrary_Close(void* library);

// One argument: a real or a text.
struct ExternalArgument {
    bool isText;
    double real;
    const char* text;
};

// Calls `function` with the arguments in order: at most 16 reals, or at
// most 4 arguments when any is a text. Gives the real result, or with
// `textResult` the returned text (null stays null).
double ExternalLibrary_CallReal(void* function, int count, const ExternalArgument* args);
const char* ExternalLibrary_CallText(void* function, int count, const ExternalArgument* args);
