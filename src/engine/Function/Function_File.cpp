// Binary files, text files and the legacy single file. Every name goes
// through the save-area sandbox; a file reaches the disk when its slot is
// closed.
#include "Function/Function_File.h"

#include <cstdio>
#include <string>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Buffer/IBuffer.h"
#include "Buffer/LoadSaveFile.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Args.h"
#include "Function/Function_Shell.h"
#include "Function/Function_String.h"
#include "Platform/MemoryManager.h"
#include "Support/Async_Request.h"

namespace {

// Scripts see slots 1 to 31, so at most 31 binary and 31 numbered text files are open at once.
constexpr int kSlots = 32;   // slot 0 unused (binary) or the legacy file (text)

// One open binary file. The resolved path is kept because file_bin_rewrite opens the file again by
// it; mode is the number the script passed and decides later whether bytes may be read or written.
struct BinarySlot {
    std::string name;
    int32_t mode = 0;
    LoadSaveFile* file = nullptr;
    bool used = false;
};

enum TextState { kFree = 0, kReading = 1, kWriting = 2 };

// One open text file. The state permits either reading or writing, never both, and kFree marks the
// slot as available.
struct TextSlot {
    std::string name;
    LoadSaveFile* file = nullptr;
    int state = kFree;
};

BinarySlot s_binary[kSlots];
TextSlot s_text[kSlots];

void Report(const char* text) { Error_ReportRuntime(text, false); }

// Slot numbers come from scripts as reals.
int SlotArg(ScriptValue* arg) { return Arg_GetInt32(arg, 0); }
// Guards the array index against script input. Slot 0 is refused, so the numbered text functions
// cannot reach the legacy file.
bool ValidSlot(int slot) { return slot >= 1 && slot < kSlots; }

// A close reports a failed write-back through its result: 0 done, -1 failed.
void CloseInto(ScriptValue* result, LoadSaveFile* file) {
    bool written = LoadSaveFile_Close(file);
    ScriptValue_SetReal(result, written ? 0 : -1);
}

// ---- Binary files -----------------------------------------------------------------------

BinarySlot* OpenBinarySlot(ScriptValue* arg, const char* missing) {
    // Reports and returns null for a number out of range or a slot not in use; callers then return
    // without touching the slot.
    int slot = SlotArg(arg);
    if (ValidSlot(slot) && s_binary[slot].used) return &s_binary[slot];
    Report(missing);
    return nullptr;
}

// Returns the first free slot number, or -1 when the slots are full or the file cannot be opened.
// Mode 0 reads, 1 writes, and other values open for both.
FILE_BUILTIN(F_FileBinOpen) {
    ScriptValue_SetReal(result, -1);
    int slot = 1;
    while (slot < kSlots && s_binary[slot].used) slot++;
    if (slot == kSlots) return Report("Cannot open another file (maximum exceeded).");
    BinarySlot& s = s_binary[slot];
    if (s.file) LoadSaveFile_Close(s.file);
    s.file = nullptr;

    const char* name = Arg_GetText(arg, 0);
    int32_t mode = Arg_GetInt32(arg, 1);
    // A file that already exists is preferred; only when none is found does the name resolve to a
    // path in the save area, where a new file can be made.
    std::string path = File_ExistingPath(name);
    if (path.empty()) path = LoadSave_ResolveSavePath(name);
    s.name = path;
    if (mode != 0) File_CreateDirectoryOfPath(path);
    s.file = path.empty() ? nullptr : LoadSaveFile_Open(path.c_str(), mode == 0 ? "rb" : (mode == 1 ? "wb" : "rw"));
    if (!s.file) {
        g_OutputConsole.Output("Error opening binary file %s\n", name ? name : "");
        return;
    }
    s.mode = mode;
    // Marked as used only after the open succeeded, so a failed attempt leaves the slot free for
    // the next one.
    s.used = true;
    ScriptValue_SetReal(result, slot);
}

FILE_BUILTIN(F_FileBinRewrite) {
    BinarySlot* s = OpenBinarySlot(arg, "Trying to rewrite unopened file.");
    if (!s) return;
    // The result tells whether the old content was written back on closing, not whether the new
    // open worked.
    CloseInto(result, s->file);
    s->file = LoadSaveFile_Open(s->name.c_str(), "wb+");
    // From here on the slot counts as write-only, whatever mode it was opened with: reading a byte
    // is refused and writing is allowed.
    s->mode = 1;
}

// Clearing the slot after the close makes its number available again, so a script must not go on
// using the old number.
FILE_BUILTIN(F_FileBinClose) {
    BinarySlot* s = OpenBinarySlot(arg, "Trying to close unopened file.");
    if (!s) return;
    CloseInto(result, s->file);
    *s = BinarySlot();
}

FILE_BUILTIN(F_FileBinPosition) {
    if (BinarySlot* s = OpenBinarySlot(arg, "File is not opened.")) ScriptValue_SetReal(result, LoadSaveFile_Tell(s->file));
}

FILE_BUILTIN(F_FileBinSize) {
    BinarySlot* s = OpenBinarySlot(arg, "File is not opened.");
    if (!s) return;
    // The size is the position reached by seeking to the end. The old position is saved first and
    // restored afterwards, so asking for the size does not disturb reading or writing.
    int32_t position = LoadSaveFile_Tell(s->file);
    int32_t size = LoadSaveFile_Seek(s->file, 0, 2);
    LoadSaveFile_Seek(s->file, position, 0);
    ScriptValue_SetReal(result, size);
}

FILE_BUILTIN(F_FileBinSeek) {
    // The position counts from the start of the file. No result is set here.
    if (BinarySlot* s = OpenBinarySlot(arg, "File is not opened.")) LoadSaveFile_Seek(s->file, Arg_GetInt32(arg, 1), 0);
}

FILE_BUILTIN(F_FileBinReadByte) {
    BinarySlot* s = OpenBinarySlot(arg, "File is not opened.");
    if (!s) return;
    uint8_t byte = 0;
    // A slot in write mode is refused before the file is touched. Failure returns 0 as well as
    // reporting, so the value alone does not tell an error from a zero byte.
    if (s->mode == 1 || LoadSaveFile_Read(s->file, &byte, 1, 1) != 1) {
        Report("Error reading byte.");
        ScriptValue_SetReal(result, 0);
        return;
    }
    ScriptValue_SetReal(result, byte);
}

FILE_BUILTIN(F_FileBinWriteByte) {
    BinarySlot* s = OpenBinarySlot(arg, "File is not opened.");
    // Writing in any mode other than 1 or 2 is ignored without a report, unlike reading in the
    // wrong mode.
    if (!s || (s->mode != 1 && s->mode != 2)) return;
    // Keeps the low 8 bits: 256 is written as 0, 257 as 1 and -1 as 255.
    uint8_t byte = uint8_t(Arg_GetInt32(arg, 1));
    LoadSaveFile_Write(s->file, &byte, 1, 1);
}

// ---- Text files -------------------------------------------------------------------------

int FreeTextSlot() {
    for (int slot = 1; slot < kSlots; ++slot)
        if (s_text[slot].state == kFree) return slot;
    Report("Cannot open another file (maximum exceeded).");
    return -1;
}

void OccupyText(ScriptValue* result, int slot, const std::string& name, LoadSaveFile* file, int state) {
    s_text[slot].name = name;
    s_text[slot].file = file;
    s_text[slot].state = state;
    ScriptValue_SetReal(result, slot);
}

// The state must match exactly: a file open for writing is reported as not opened for reading, and
// the reverse.
TextSlot* TextSlotIn(ScriptValue* arg, int state) {
    int slot = SlotArg(arg);
    if (ValidSlot(slot) && s_text[slot].state == state) return &s_text[slot];
    Report(state == kReading ? "File is not opened for reading." : "File not opened for writing.");
    return nullptr;
}

// Reads a string as though it were a text file, so the usual reading functions work on it. The
// argument is the content itself, not a name.
FILE_BUILTIN(F_FileTextOpenFromString) {
    ScriptValue_SetReal(result, -1);
    if (arg[0].kind != ValueKind::String) {
        g_OutputConsole.Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    int slot = FreeTextSlot();
    if (slot < 0) return;
    const char* text = Arg_GetText(arg, 0);
    // Built with its length taken at the first zero byte, as text is a C string; a null text gives
    // an empty file.
    std::string bytes = text ? text : "";
    OccupyText(result, slot, "FileFromString", LoadSaveFile_OpenFromMemory(bytes.data(), int32_t(bytes.size())),
               kReading);
}

FILE_BUILTIN(F_FileTextOpenRead) {
    ScriptValue_SetReal(result, -1);
    int slot = FreeTextSlot();
    if (slot < 0) return;
    const char* name = Arg_GetText(arg, 0);
    // Looks only for an existing file and, unlike the binary open, has no fallback to a new path
    // in the save area.
    std::string path = File_ExistingPath(name);
    LoadSaveFile* file = path.empty() ? nullptr : LoadSaveFile_Open(path.c_str(), "rt");
    if (!file) {
        g_OutputConsole.Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
        return;
    }
    OccupyText(result, slot, path, file, kReading);
}

// Common path of write and append. The target is always the path resolved in the save area, even
// when a shipped file has the same name.
void OpenTextForWriting(ScriptValue* result, ScriptValue* arg, bool append) {
    ScriptValue_SetReal(result, -1);
    int slot = FreeTextSlot();
    if (slot < 0) return;
    const char* name = Arg_GetText(arg, 0);
    std::string path = LoadSave_ResolveSavePath(name);
    // The copy is needed only when the save area has no file of that name yet; otherwise it would
    // overwrite what earlier appends had written. It must be in place before the open below, which
    // would otherwise begin with an empty file.
    if (!path.empty() && append && !LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name)) {
        // Appending to a shipped file starts from a copy of it in the save area.
        int size = 0;
        uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
        if (bytes) {
            File_CreateDirectoryOfPath(path);
            LoadSave_WriteSaveFile(path.c_str(), bytes, size);
            // The bytes belong to this function once they are read, so they are released here.
            MemFree(bytes);
        }
    }
    if (!path.empty()) File_CreateDirectoryOfPath(path);
    LoadSaveFile* file = path.empty() ? nullptr : LoadSaveFile_Open(path.c_str(), append ? "a+" : "w");
    if (!file) {
        g_OutputConsole.Output("ERROR!!! :: Failed to open file: %s\n", path.empty() ? (name ? name : "") : path.c_str());
        return;
    }
    OccupyText(result, slot, path, file, kWriting);
}

FILE_BUILTIN(F_FileTextOpenWrite) { OpenTextForWriting(result, arg, false); }
FILE_BUILTIN(F_FileTextOpenAppend) { OpenTextForWriting(result, arg, true); }

FILE_BUILTIN(F_FileTextClose) {
    int slot = SlotArg(arg);
    if (!ValidSlot(slot)) return Report("Trying to close text file that has not been opened.");
    TextSlot& s = s_text[slot];
    // Closing a slot that is already free does nothing and reports nothing; only a number out of
    // range is reported. Files open for reading and for writing are both accepted.
    if (s.state == kFree) return;
    CloseInto(result, s.file);
    s = TextSlot();
}

FILE_BUILTIN(F_FileTextEof) {
    if (TextSlot* s = TextSlotIn(arg, kReading)) ScriptValue_SetReal(result, LoadSaveFile_AtEnd(s->file));
}

FILE_BUILTIN(F_FileTextEoln) {
    if (TextSlot* s = TextSlotIn(arg, kReading)) ScriptValue_SetReal(result, LoadSaveFile_AtLineEnd(s->file));
}

// The rest of the line without its line end, which stays unread.
std::string ReadLineRest(LoadSaveFile* file) {
    std::string text;
    while (!LoadSaveFile_AtEnd(file)) {
        int32_t c = LoadSaveFile_ReadChar(file);
        if (c == 13 || c == 10) {
            // Steps back over the line end so that it is still there for file_text_readln. On
            // "ab", CR, LF, "cd" the first read gives "ab", and further reads give an empty string
            // until readln moves past the LF.
            LoadSaveFile_Seek(file, -1, 1);
            break;
        }
        // Character 255 is left out of the text but does not end the line.
        if (c != 255) text += char(c);
    }
    return text;
}

// Up to and including the next LF.
std::string ReadLineWhole(LoadSaveFile* file, size_t limit) {
    std::string text;
    // The line end counts towards the limit and stays in the returned text, including a CR before
    // the LF. A CR alone does not stop the loop, unlike in ReadLineRest. A line longer than the
    // limit continues with the next call.
    while (!LoadSaveFile_AtEnd(file) && text.size() < limit) {
        int32_t c = LoadSaveFile_ReadChar(file);
        text += char(c);
        if (c == 10) break;
    }
    return text;
}

FILE_BUILTIN(F_FileTextReadString) {
    if (TextSlot* s = TextSlotIn(arg, kReading)) String_SetResult(result, ReadLineRest(s->file));
}

FILE_BUILTIN(F_FileTextReadReal) {
    TextSlot* s = TextSlotIn(arg, kReading);
    if (!s) return;
    // Starts at 0 so that the script gets a defined number even if the reader stores nothing.
    double value = 0;
    LoadSaveFile_ReadReal(s->file, &value);
    ScriptValue_SetReal(result, value);
}

FILE_BUILTIN(F_FileTextReadln) {
    if (TextSlot* s = TextSlotIn(arg, kReading)) String_SetResult(result, ReadLineWhole(s->file, SIZE_MAX));
}

FILE_BUILTIN(F_FileTextWriteString) {
    if (TextSlot* s = TextSlotIn(arg, kWriting)) LoadSaveFile_WriteText(s->file, Arg_GetText(arg, 1));
}

FILE_BUILTIN(F_FileTextWriteReal) {
    TextSlot* s = TextSlotIn(arg, kWriting);
    if (!s) return;
    char text[64];
    // Writes up to six significant digits, so 3.14159265 becomes "3.14159" and 1234567 becomes
    // "1.23457e+06". The trailing space keeps numbers written one after another apart.
    snprintf(text, sizeof text, "%g ", Arg_GetReal(arg, 1));
    LoadSaveFile_WriteText(s->file, text);
}

FILE_BUILTIN(F_FileTextWriteln) {
    if (TextSlot* s = TextSlotIn(arg, kWriting)) LoadSaveFile_WriteText(s->file, "\n");
}

// ---- The legacy single file ------------------------------------------------------------
// Text slot 0. It goes through the same resolvers as every other file.

TextSlot& Legacy() { return s_text[0]; }

// Closes without telling the script whether the write-back worked; file_close is the one that
// returns it. Safe to call with nothing open.
void CloseLegacy() {
    if (Legacy().file) LoadSaveFile_Close(Legacy().file);
    Legacy() = TextSlot();
}

FILE_BUILTIN(F_FileOpenRead) {
    // There is only one legacy file, so opening another closes the current one first, even if the
    // new open then fails.
    CloseLegacy();
    const char* name = Arg_GetText(arg, 0);
    std::string path = File_ExistingPath(name);
    // A missing file is not reported here. The state stays kFree, so the first read reports it
    // instead.
    if (path.empty()) return;
    if (LoadSaveFile* file = LoadSaveFile_Open(path.c_str(), "rt")) {
        Legacy().file = file;
        Legacy().name = path;
        Legacy().state = kReading;
    }
}

// Shares the order of the text slots, but appending does not copy a shipped file first: it
// continues only what the save area holds.
void OpenLegacyForWriting(ScriptValue* arg, bool append) {
    CloseLegacy();
    const char* name = Arg_GetText(arg, 0);
    std::string path = name ? LoadSave_ResolveSavePath(name) : "";
    LoadSaveFile* file = nullptr;
    if (!path.empty()) {
        File_CreateDirectoryOfPath(path);
        file = LoadSaveFile_Open(path.c_str(), append ? "a+" : "w");
    }
    // Without a file there is nothing to write to: the open is refused.
    if (!file) return Report(append ? "Error opening file for appending." : "Error opening file for writing.");
    // Set only after a successful open, so a state other than kFree goes together with a file.
    Legacy().file = file;
    Legacy().name = path;
    Legacy().state = kWriting;
}

FILE_BUILTIN(F_FileOpenWrite) { OpenLegacyForWriting(arg, false); }
FILE_BUILTIN(F_FileOpenAppend) { OpenLegacyForWriting(arg, true); }

FILE_BUILTIN(F_FileClose) {
    // With nothing open this returns quietly and leaves the result untouched.
    if (!Legacy().file) return;
    CloseInto(result, Legacy().file);
    Legacy() = TextSlot();
}

// The legacy counterpart of TextSlotIn: returns the file only in the wanted state, otherwise
// reports and returns null.
LoadSaveFile* LegacyIn(int state) {
    if (Legacy().state == state && Legacy().file) return Legacy().file;
    Report(state == kReading ? "File not opened for reading." : "File not opened for writing.");
    return nullptr;
}

FILE_BUILTIN(F_FileEof) {
    if (Legacy().state != kReading) return Report("File is not opened for reading.");
    ScriptValue_SetReal(result, LoadSaveFile_AtEnd(Legacy().file));
}

FILE_BUILTIN(F_FileReadString) {
    LoadSaveFile* file = LegacyIn(kReading);
    if (!file) return;
    std::string text;
    while (!LoadSaveFile_AtEnd(file) && text.size() < 1023) {
        int32_t c = LoadSaveFile_ReadChar(file);
        // The line end is consumed and dropped here, where ReadLineRest leaves it unread. Only one
        // character goes: after "ab", CR, LF the next read starts at the LF and returns an empty
        // string. A line over 1023 characters is cut, and its remainder comes with the next read.
        if (c == 10 || c == 13) break;
        text += char(c);
    }
    String_SetResult(result, text);
}

FILE_BUILTIN(F_FileReadln) {
    if (LoadSaveFile* file = LegacyIn(kReading)) String_SetResult(result, ReadLineWhole(file, 1023));
}

FILE_BUILTIN(F_FileReadReal) {
    LoadSaveFile* file = LegacyIn(kReading);
    if (!file) return;
    double value = 0;
    LoadSaveFile_ReadReal(file, &value);
    ScriptValue_SetReal(result, value);
}

FILE_BUILTIN(F_FileWriteString) {
    if (LoadSaveFile* file = LegacyIn(kWriting)) LoadSaveFile_WriteText(file, Arg_GetText(arg, 0));
}

FILE_BUILTIN(F_FileWriteReal) {
    LoadSaveFile* file = LegacyIn(kWriting);
    if (!file) return;
    char text[64];
    // Four decimals, padded on the left to at least 10 characters: 3.14159 is written as "3.1416"
    // after four spaces. No separator is added, unlike in file_text_write_real.
    snprintf(text, sizeof text, "%10.4f", Arg_GetReal(arg, 0));
    LoadSaveFile_WriteText(file, text);
}

FILE_BUILTIN(F_FileWriteln) {
    if (LoadSaveFile* file = LegacyIn(kWriting)) LoadSaveFile_WriteText(file, "\n");
}


} // namespace

void File_CloseAll() {
    for (BinarySlot& s : s_binary) {
        // Binary files are closed in the normal way, so what was written to them is kept; the
        // legacy file below is treated the same.
        if (s.file) LoadSaveFile_Close(s.file);
        s = BinarySlot();
    }
    CloseLegacy();
    // Text files still open are not written back: files reach the disk
    // when their script closes them.
    for (int slot = 1; slot < kSlots; ++slot) {
        if (s_text[slot].file) {
            // Must come before the close, which would otherwise write the content back.
            s_text[slot].file->writable = false;
            LoadSaveFile_Close(s_text[slot].file);
        }
        s_text[slot] = TextSlot();
    }
    Async_ClearRequests();
}

void File_RegisterFunctions() {
    // Clears the records without closing any file; closing is the work of File_CloseAll.
    for (BinarySlot& s : s_binary) s = BinarySlot();
    for (TextSlot& s : s_text) s = TextSlot();

    static const BuiltinSpec kFiles[] = {
        {"file_bin_open", F_FileBinOpen, 2}, {"file_bin_rewrite", F_FileBinRewrite, 1},
        {"file_bin_close", F_FileBinClose, 1}, {"file_bin_position", F_FileBinPosition, 1},
        {"file_bin_size", F_FileBinSize, 1}, {"file_bin_seek", F_FileBinSeek, 2},
        {"file_bin_read_byte", F_FileBinReadByte, 1}, {"file_bin_write_byte", F_FileBinWriteByte, 2},
        {"file_text_open_from_string", F_FileTextOpenFromString, 1}, {"file_text_open_read", F_FileTextOpenRead, 1},
        {"file_text_open_write", F_FileTextOpenWrite, 1}, {"file_text_open_append", F_FileTextOpenAppend, 1},
        {"file_text_close", F_FileTextClose, 1}, {"file_text_read_string", F_FileTextReadString, 1},
        {"file_text_read_real", F_FileTextReadReal, 1}, {"file_text_readln", F_FileTextReadln, 1},
        {"file_text_eof", F_FileTextEof, 1}, {"file_text_eoln", F_FileTextEoln, 1},
        {"file_text_write_string", F_FileTextWriteString, 2}, {"file_text_write_real", F_FileTextWriteReal, 2},
        {"file_text_writeln", F_FileTextWriteln, 1}, {"file_open_read", F_FileOpenRead, 1},
        {"file_open_write", F_FileOpenWrite, 1}, {"file_open_append", F_FileOpenAppend, 1},
        {"file_close", F_FileClose, 0}, {"file_read_string", F_FileReadString, 0},
        {"file_read_real", F_FileReadReal, 0}, {"file_readln", F_FileReadln, 0}, {"file_eof", F_FileEof, 0},
        {"file_write_string", F_FileWriteString, 1}, {"file_write_real", F_FileWriteReal, 1},
        {"file_writeln", F_FileWriteln, 0},
    };
    Builtin_RegisterTable(kFiles);
    // The related families are registered from here as well, so one call to this function covers
    // them.
    File_RegisterFileSystemFunctions();
    File_RegisterShellFunctions();
    File_RegisterParameterFunctions();
    Ini_RegisterFunctions();
    Http_RegisterFunctions();
    Json_RegisterFunctions();
}
