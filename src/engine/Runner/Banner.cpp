/*
 * Builds both texts from one macro, so they agree.
 */
#include "Runner/Banner.h"

const char* Runner_Version() { return KESTRUNE_VERSION_TEXT; }

// Adjacent literals join here, so the macro must stay a string literal.
const char* Runner_Banner() { return "Kestrune engine " KESTRUNE_VERSION_TEXT; }
