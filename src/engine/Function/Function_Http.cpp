#include "Function/Function_File.h"

void Http_RegisterFunctions() {}
