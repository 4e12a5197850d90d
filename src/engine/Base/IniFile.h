#pragma once
// Ini files: "[section]" headers and key=value lines, held in memory,
// written back to the save area whole. New sections and keys go to the
// head of their lists, so a rewritten file lists them in reverse order of
// reading (the text form relies on this and so do files written with it).
// Names compare byte for byte: case matters.

#include <cstdint>
#include <string>

struct IniKey {
    IniKey* next;
    std::string key;
    std::string value;
};

struct IniSection {
    IniSection* next;
    IniKey* keys;
    std::string name;
};

class IniFile {
public:
    // Parsed from the file (save area first, then the program directory);
    // a missing file gives an empty ini that keeps the name.
    static IniFile* Open(const char* name);
    // Parsed from a copy of the text (null counts as empty); never written.
    static IniFile* OpenFromText(const char* text);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    IniSection* FindSection(const char* section) const;
    IniKey* FindKey(const char* section, const char* key) const;
    const char* ReadString(const char* section, const char* key, const char* defaultText) const;
    int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;
    // Sets a value; false for an undefined section or key. The section
    // "SYSTEM_COMMAND" with key "INI_FILE_FLUSH" and value "NOW" writes the
    // file at once instead, and answers whether that write succeeded.
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // The whole ini as text. When it changed and has a file name, the text
    // is first written to the file; `written` (optional) tells whether that
    // write happened and succeeded. A failed write keeps the ini changed.
    std::string Serialise(bool* written = nullptr);
    void Free();

    bool IsDirty() const { return m_dirty; }
    const std::string* FileName() const { return m_hasName ? &m_fileName : nullptr; }
    IniSection* Sections() const { return m_sections; }

private:
    IniFile() = default;
    bool Parse();
    void SkipSpace();
    bool ParseSection();
    enum class KeyResult { Key, None, Dropped };
    KeyResult ParseKey(std::string& key, std::string& value);

    std::string m_fileName;
    bool m_hasName = false;
    std::string m_text;      // only while parsing
    size_t m_pos = 0;
    int32_t m_line = 0;
    IniSection* m_sections = nullptr;
    bool m_dirty = false;
};

// The "[Windows]" options of options.ini beside the game. Start-up fills
// the command-line flags, calls this, then applies the switches to the
// renderer and the frame wait.
struct WindowsOptions {
    // In: the command line named these switches, so their keys are skipped.
    bool commandLineMultiVB = false;
    bool commandLineNoVB = false;
    bool commandLineManualVSync = false;
    bool commandLineSleepMargin = false;
    // Out (left as they are when the key is absent).
    bool createTexturesOnDemand = false;
    bool singleVertexBuffer = true;
    bool noVertexBuffer = false;
    bool manualVSync = false;
    int32_t sleepMargin = 10;
};
void IniFile_ReadWindowsOptions(const IniFile* ini, WindowsOptions& options);
