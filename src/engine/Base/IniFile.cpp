/*
 * Parses ini text into linked lists of sections and keys, answers lookups from them and writes the
 * whole set back as text. Open and OpenFromText both run Parse, which moves one shared cursor,
 * m_pos, through the text with ParseSection and ParseKey and drops the text at the end. Setting or
 * deleting marks the ini as changed, and Serialise writes the file only while that mark is set and
 * a name is known.
 */
#include "Base/IniFile.h"

#include <cstdlib>
#include <cstring>

#include "Base/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace {

bool IsSpaceOrComment(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';'; }

bool Same(const std::string& a, const char* b) { return b && a == b; }

// Reading stops at the first character that is not a digit, so "12px" gives 12 and "abc" gives 0.
// Numbers beyond 32 bits are clamped: "99999999999" gives 2147483647.
int32_t TextToInt(const char* text) {
    long long value = strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

void FreeKeys(IniKey* key) {
    while (key) {
        IniKey* next = key->next;
        delete key;
        key = next;
    }
}

} // namespace

IniFile* IniFile::Open(const char* name) {
    IniFile* ini = new IniFile;
    if (name) {
        ini->m_fileName = name;
        ini->m_hasName = true;
    }
    ini->Parse();
    return ini;
}

IniFile* IniFile::OpenFromText(const char* text) {
    IniFile* ini = new IniFile;
    ini->m_text = text ? text : "";
    ini->Parse();
    return ini;
}

IniFile::~IniFile() { Free(); }

void IniFile::Free() {
    while (m_sections) {
        IniSection* next = m_sections->next;
        FreeKeys(m_sections->keys);
        delete m_sections;
        m_sections = next;
    }
    m_text.clear();
    m_text.shrink_to_fit();
}

bool IniFile::Parse() {
    if (m_text.empty() && m_hasName) {
        const char* name = m_fileName.c_str();
        int size = 0;
        uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &size);
        if (!bytes) return false;
        m_text.assign(reinterpret_cast<const char*>(bytes), size_t(size));
        MemFree(bytes);
    }
    m_pos = 0;
    m_line = 0;
    if (m_text.size() > 2 && m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) m_pos = 3;

    if (ParseSection()) {
        while (m_pos < m_text.size()) {
            std::string key, value;
            KeyResult result = ParseKey(key, value);
            if (result == KeyResult::Key) {
                // ParseSection puts its section at the head, so m_sections is the one being read
                // and cannot be null here. With "a=1" and then "a=2" in one section, FindKey meets
                // 2 first.
                m_sections->keys = new IniKey{m_sections->keys, key, value};
            } else if (result == KeyResult::Dropped) {
                continue;
            } else if (m_pos < m_text.size() && m_text[m_pos] == '[') {
                // A header without its "]" leaves nothing to add to: the
                // parse ends there.
                if (!ParseSection()) break;
            } else {
                break;
            }
        }
    }
    m_text.clear();
    m_text.shrink_to_fit();
    return true;
}

// Comments count as space, so the cursor stops on real content or at the end of the text. A
// comment is swallowed with its line end, "\r\n" counting as one.
void IniFile::SkipSpace() {
    while (m_pos < m_text.size() && IsSpaceOrComment(m_text[m_pos])) {
        char c = m_text[m_pos];
        if (c == '#' || c == ';') {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') m_pos++;
            if (m_pos < m_text.size() && m_text[m_pos] == '\r') m_pos++;
            if (m_pos < m_text.size() && m_text[m_pos] == '\n') m_pos++;
            m_line++;
            continue;
        }
        if (c == '\n') m_line++;
        m_pos++;
    }
}

// Anything before the next "[" is passed over, so keys ahead of the first header are ignored. On
// failure the cursor goes to the end, which leaves Parse nothing more to read.
bool IniFile::ParseSection() {
    SkipSpace();
    size_t open = m_text.find('[', m_pos);
    if (open == std::string::npos) {
        m_pos = m_text.size();
        return false;
    }
    size_t close = m_text.find(']', open + 1);
    if (close == std::string::npos) {
        m_pos = m_text.size();
        return false;
    }
    m_sections = new IniSection{m_sections, nullptr, m_text.substr(open + 1, close - open - 1)};
    m_pos = close + 1;
    return true;
}

// Dropped means the cursor has passed a key without a value and reading can go on; None means a
// header, the end of the text or no further "=".
IniFile::KeyResult IniFile::ParseKey(std::string& key, std::string& value) {
    SkipSpace();
    if (m_pos >= m_text.size() || m_text[m_pos] == '[') return KeyResult::None;

    size_t equals = m_text.find('=', m_pos);
    if (equals == std::string::npos) {
        m_pos = m_text.size();
        return KeyResult::None;
    }
    size_t keyEnd = equals;
    while (keyEnd > m_pos && IsSpaceOrComment(m_text[keyEnd - 1])) keyEnd--;
    key = m_text.substr(m_pos, keyEnd - m_pos);

    m_pos = equals + 1;
    size_t before = m_pos;
    SkipSpace();
    bool crossedLine = false;
    // SkipSpace may have run into the next line. Both "a=" and "a= ; note" with another line after
    // them are dropped here, while a="" stops at the quote and keeps its empty value.
    for (size_t i = before; i < m_pos && !crossedLine; ++i) crossedLine = m_text[i] == '\r' || m_text[i] == '\n';
    // An unquoted empty value drops its line; at the end of the text there
    // is no line end to cross, and the key keeps an empty value.
    if (crossedLine) return KeyResult::Dropped;

    const char quote = m_pos < m_text.size() ? m_text[m_pos] : '\0';
    if (quote == '"' || quote == '\'') {
        size_t start = m_pos + 1;
        size_t end = start;
        while (end < m_text.size() && m_text[end] != quote && m_text[end] != '\r' && m_text[end] != '\n') end++;
        // Quoted text keeps its spaces, "#" and ";". Without a closing quote the value runs to the
        // line end; with one, whatever follows it on the line is skipped.
        value = m_text.substr(start, end - start);
        m_pos = end;
        if (end < m_text.size() && m_text[end] == quote) {
            while (m_pos < m_text.size() && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') m_pos++;
        }
        return KeyResult::Key;
    }

    // An unquoted value ends at a comment sign or line end and loses trailing blanks: "w = 640 ;
    // wide" gives "640". strchr also finds its own terminator, so a zero byte ends the value too.
    size_t end = m_pos;
    while (end < m_text.size() && !strchr("#;\r\n", m_text[end])) end++;
    size_t trimmed = end;
    while (trimmed > m_pos && (m_text[trimmed - 1] == ' ' || m_text[trimmed - 1] == '\t')) trimmed--;
    value = m_text.substr(m_pos, trimmed - m_pos);
    m_pos = end;
    return KeyResult::Key;
}

IniSection* IniFile::FindSection(const char* section) const {
    for (IniSection* s = m_sections; s; s = s->next)
        if (Same(s->name, section)) return s;
    return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const {
    IniSection* s = FindSection(section);
    if (!s) return nullptr;
    for (IniKey* k = s->keys; k; k = k->next)
        if (Same(k->key, key)) return k;
    return nullptr;
}

// The returned text belongs to the key and lasts until that value is set again or the key is
// deleted. An empty value gives "", not the default.
const char* IniFile::ReadString(const char* section, const char* key, const char* defaultText) const {
    IniKey* k = FindKey(section, key);
    return k ? k->value.c_str() : defaultText;
}

int32_t IniFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
    IniKey* k = FindKey(section, key);
    return k ? TextToInt(k->value.c_str()) : defaultValue;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
    // Marked before the command is examined, so a flush writes the file even when nothing has
    // changed since the last write.
    m_dirty = true;
    if (section && strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key && value && strcmp(key, "INI_FILE_FLUSH") == 0 && strcmp(value, "NOW") == 0) {
            bool written = false;
            Serialise(&written);
            return written || !m_hasName;
        }
        return true;
    }
    if (!section || !key) return false;

    IniKey* k = FindKey(section, key);
    if (!k) {
        IniSection* s = FindSection(section);
        if (!s) s = m_sections = new IniSection{m_sections, nullptr, section};
        k = s->keys = new IniKey{s->keys, key, ""};
    }
    k->value = value ? value : "";
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* s = FindSection(section);
    if (!s) return false;
    // link points at the pointer that leads to the current key, so the head is unlinked in the
    // same way as later keys.
    for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
        if (Same((*link)->key, key)) {
            IniKey* doomed = *link;
            *link = doomed->next;
            delete doomed;
            m_dirty = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section) {
    for (IniSection** link = &m_sections; *link; link = &(*link)->next) {
        if (Same((*link)->name, section)) {
            IniSection* doomed = *link;
            *link = doomed->next;
            FreeKeys(doomed->keys);
            delete doomed;
            m_dirty = true;
            return true;
        }
    }
    return false;
}

std::string IniFile::Serialise(bool* written) {
    std::string text;
    for (IniSection* s = m_sections; s; s = s->next) {
        text += "[" + s->name + "]\r\n";
        // The quotes keep "#", ";", outer spaces and empty values intact when the file is read
        // again.
        for (IniKey* k = s->keys; k; k = k->next) text += k->key + "=\"" + k->value + "\"\r\n";
    }
    bool ok = false;
    if (m_dirty && m_hasName) {
        // LoadSave_WriteSaveFile reports its own failures on the console;
        // the ini stays changed so that nothing claims to be saved.
        ok = LoadSave_WriteSaveFile(m_fileName.c_str(), text.data(), int(text.size()));
        if (ok) m_dirty = false;
    }
    if (written) *written = ok;
    return text;
}

void IniFile_ReadWindowsOptions(const IniFile* ini, WindowsOptions& options) {
    if (!ini) return;
    auto read = [&](const char* key, int32_t& out) {
        // An empty value counts as an absent key here, whereas ReadInt would turn it into 0.
        IniKey* k = ini->FindKey("Windows", key);
        if (!k || k->value.empty()) return false;
        out = TextToInt(k->value.c_str());
        return true;
    };
    int32_t value = 0;
    if (read("CreateTexturesOnDemand", value)) options.createTexturesOnDemand = value != 0;
    // Each known method sets both switches, so no earlier choice lingers: 0 gives one buffer, 1
    // clears both, 2 turns buffers off. Another number, such as 3, changes neither.
    if (!options.commandLineMultiVB && !options.commandLineNoVB && read("VertexBufferMethod", value)) {
        if (value == 0) {
            options.singleVertexBuffer = true;
            options.noVertexBuffer = false;
        } else if (value == 1) {
            options.singleVertexBuffer = false;
            options.noVertexBuffer = false;
        } else if (value == 2) {
            options.singleVertexBuffer = false;
            options.noVertexBuffer = true;
        }
    }
    // This key can only turn the option on: 0 leaves manualVSync as the caller had it.
    if (!options.commandLineManualVSync && read("AlternateSyncMethod", value) && value != 0) options.manualVSync = true;
    if (!options.commandLineSleepMargin && read("SleepMargin", value)) options.sleepMargin = value < 0 ? 0 : value;
}
