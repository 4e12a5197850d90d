#pragma once
// zip_unzip: extracting a zip archive into a folder of the save area.

#include <cstdint>
#include <string>

// Extracts every entry of the archive at `archivePath` below `targetFolder`
// (both resolved paths) and returns the archive's entry count, 0 when it
// cannot be opened. Entries that would land outside the folder (absolute,
// drive-form or ".." names), that claim more than the size limits or that
// cannot be read whole are skipped with a console line; nothing partial is
// ever written.
int32_t Command_Unzip(const std::string& archivePath, const std::string& targetFolder);

// The limits on bytes read: per entry and per archive, whatever the archive
// claims. Tests lower them; 0 restores the defaults (256 MiB and 1 GiB).
void Command_SetUnzipLimits(uint64_t entryBytes, uint64_t archiveBytes);

// Registers zip_unzip.
void File_RegisterArchiveFunctions();
