#pragma once
// The resource built-ins: queries and changes of sprites, backgrounds,
// sounds, fonts, scripts, paths, time lines, objects and rooms, and the
// look-ups of a name across every asset kind.

// Registers the family in its fixed order: 198 built-ins for game data of
// major version 1, 202 for major version 2 or more (the layer mode).
void Resource_RegisterBuiltins();
