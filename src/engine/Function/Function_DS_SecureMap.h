#pragma once
// Secure map files: a map's JSON text in Base64 behind an 80-character
// header derived from this machine's identity, so that only the machine
// that wrote a file reads it back. This binds files to a machine; it does
// not hide their contents.

#include <string>

// The header for this machine: 80 lowercase hexadecimal characters.
std::string DsMap_MakeSecurePrefix();
// Whether the 80 characters at `header` are this machine's header.
bool DsMap_CheckSecurePrefix(const char* header);

// ds_map_secure_save, ds_map_secure_load, ds_map_secure_load_buffer and
// ds_map_secure_save_buffer, in that order.
void DS_RegisterSecureMapFunctions();
