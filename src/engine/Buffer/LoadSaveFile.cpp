/*
 * Holds a file's whole contents in a grow buffer and serves reads, writes, seeks and number
 * parsing from it, with the buffer's position as the file position. Both ways of opening build the
 * object through NewFile, and LoadSaveFile_Close saves it if it is writable and named, then frees
 * it. The functions that work on an open file, apart from LoadSaveFile_Close, expect a non-null
 * pointer, so callers must check the result of LoadSaveFile_Open first.
 */
#include "Buffer/LoadSaveFile.h"

#include <charconv>
#include <cstring>

#include "Base/LoadSave.h"
#include "Buffer/IBuffer.h"
#include "Platform/MemoryManager.h"

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Copies the bytes, so the caller still owns its block. They may be null when size is 0, as
// nothing is read then. A skipped signature stays in the buffer: reading starts at 3, but the size
// still counts those three bytes.
LoadSaveFile* NewFile(const uint8_t* bytes, int32_t size, bool text) {
    LoadSaveFile* file = new LoadSaveFile{new Buffer_Standard(size, buffer_grow, 1), text, false, ""};
    if (size > 0) memcpy(file->buffer->GetData(), bytes, size_t(size));
    // Text files skip a UTF-8 signature.
    if (text && size > 2 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) file->buffer->Seek(0, 3);
    return file;
}

} // namespace

// "r+" keeps the contents it finds and starts empty when there are none, while "w" does not look
// for old contents at all. Other letters, such as 'b', are ignored.
LoadSaveFile* LoadSaveFile_Open(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    bool text = false, read = false, write = false, append = false;
    for (const char* m = mode; *m; ++m) {
        switch (*m) {
        case 't': text = true; break;
        case 'r': read = true; break;
        case 'w': write = true; break;
        case 'a': read = write = append = true; break;
        case '+': write = true; break;
        default: break;
        }
    }

    LoadSaveFile* file = nullptr;
    if (read) {
        int size = 0;
        uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
        if (!bytes) bytes = LoadSave_ReadSaveFile(name, &size);
        if (bytes) {
            file = NewFile(bytes, size, text);
            MemFree(bytes);
        }
    }
    if (!write) return file;
    if (!file) {
        file = NewFile(nullptr, 0, text);
    } else if (append) {
        file->buffer->Seek(2, 0);
    }
    file->name = name;
    file->writable = true;
    return file;
}

LoadSaveFile* LoadSaveFile_OpenFromMemory(const void* bytes, int32_t size) {
    return NewFile(static_cast<const uint8_t*>(bytes), size < 0 ? 0 : size, true);
}

bool LoadSaveFile_Close(LoadSaveFile* file) {
    if (!file) return false;
    bool ok = true;
    // The save must come before the deletes. It starts at byte 0 whatever the position, so a
    // signature skipped on opening is part of the range.
    if (file->writable && !file->name.empty())
        ok = file->buffer->Save(file->name.c_str(), 0, file->buffer->GetUsedSize() > 0 ? file->buffer->GetUsedSize() : 0);
    delete file->buffer;
    delete file;
    return ok;
}

int32_t LoadSaveFile_Read(LoadSaveFile* file, void* destination, int32_t size, int32_t count) {
    return file->buffer->ReadBytes(destination, size, count);
}

int32_t LoadSaveFile_Write(LoadSaveFile* file, const void* source, int32_t size, int32_t count) {
    return file->buffer->WriteBytes(source, size, count);
}

int32_t LoadSaveFile_WriteText(LoadSaveFile* file, const char* text) {
    if (!text || !*text) return 0;
    std::string converted;
    for (const char* p = text; *p; ++p) {
        // "a\nb" becomes four bytes, a CR LF b, while "\r\n" stays two. The p == text test keeps
        // p[-1] from reading before the text.
        if (*p == '\n' && (p == text || p[-1] != '\r')) converted += '\r';
        converted += *p;
    }
    return LoadSaveFile_Write(file, converted.data(), 1, int32_t(converted.size()));
}

// A stored byte 0xFF also gives 255; LoadSaveFile_AtEnd, asked before the read, tells the two
// apart.
int32_t LoadSaveFile_ReadChar(LoadSaveFile* file) {
    uint8_t byte = 0;
    if (LoadSaveFile_Read(file, &byte, 1, 1) == 1) return byte;
    file->buffer->Seek(1, 1);
    return 255;
}

// For " -12.5e3x" from position 0, start is 1 and the scan stops at 8: the result is -12500, the
// return value 8 and x is the next character.
int32_t LoadSaveFile_ReadReal(LoadSaveFile* file, double* out) {
    *out = 0;
    IBuffer* b = file->buffer;
    const uint8_t* data = b->GetData();
    int32_t size = b->GetSize();
    int32_t origin = b->GetPosition();
    int32_t start = origin;
    while (start < size && IsSpace(data[start])) start++;

    // The longest prefix that is a decimal number, found without reading
    // past the contents (which have no terminator).
    int32_t i = start;
    if (i < size && (data[i] == '+' || data[i] == '-')) i++;
    int32_t digits = 0;
    while (i < size && IsDigit(data[i])) i++, digits++;
    if (i < size && data[i] == '.') {
        i++;
        while (i < size && IsDigit(data[i])) i++, digits++;
    }
    // A lone sign or point ends here too. The white space stays consumed although 0 is returned.
    if (digits == 0) {
        b->Seek(0, start);
        return 0;
    }
    if (i < size && (data[i] == 'e' || data[i] == 'E')) {
        // The exponent counts only if a digit follows, so "12e+" reads as 12 and leaves "e+"
        // unread.
        int32_t e = i + 1;
        if (e < size && (data[e] == '+' || data[e] == '-')) e++;
        if (e < size && IsDigit(data[e])) {
            while (e < size && IsDigit(data[e])) e++;
            i = e;
        }
    }
    std::string number(reinterpret_cast<const char*>(data + start), size_t(i - start));
    // from_chars accepts a leading minus but no plus. It leaves *out at 0 when the number is out
    // of range, as with "1e999".
    const char* first = number.c_str() + (number[0] == '+' ? 1 : 0);
    std::from_chars(first, number.c_str() + number.size(), *out);
    b->Seek(0, i);
    return i - origin;
}

int32_t LoadSaveFile_Seek(LoadSaveFile* file, int32_t offset, int32_t origin) {
    if (origin < 0 || origin > 2) return file->buffer->GetPosition();
    // End-relative offsets become absolute: size 100 with offset -10 seeks to 90.
    if (origin == 2) return file->buffer->Seek(0, file->buffer->GetSize() + offset);
    return file->buffer->Seek(origin, offset);
}

int32_t LoadSaveFile_Tell(LoadSaveFile* file) { return file->buffer->GetPosition(); }
int32_t LoadSaveFile_GetSize(LoadSaveFile* file) { return file->buffer->GetSize(); }

bool LoadSaveFile_AtEnd(LoadSaveFile* file) { return file->buffer->GetPosition() >= file->buffer->GetSize(); }

bool LoadSaveFile_AtLineEnd(LoadSaveFile* file) {
    // This test also guards the byte access below, since the position can lie past the contents.
    if (LoadSaveFile_AtEnd(file)) return true;
    uint8_t c = file->buffer->GetData()[file->buffer->GetPosition()];
    return c == '\r' || c == '\n';
}
