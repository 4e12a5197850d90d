// Archives come from outside (downloads, the user): every entry name is
// checked before it becomes a path, and every size before it becomes an
// allocation.
#include "Function/Function_Zip.h"

#include <zip.h>

#include <cctype>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Function/Function_Args.h"
#include "Function/Function_File.h"
#include "Platform/MemoryManager.h"

namespace {

// Unpacks a zip archive into a folder one entry at a time, holding each entry whole in memory
// before anything of it is written. The built-in resolves its two text arguments to paths and
// hands them to Command_Unzip, which opens the archive and passes the entries to ExtractEntry
// along with one byte budget for the whole archive. An entry goes through the name check, the size
// check, the full read and the check of the final path, in that order, and a refusal ends that
// entry alone. The two limits are file-wide state.
constexpr uint64_t kDefaultEntryLimit = 256ull << 20;
constexpr uint64_t kDefaultArchiveLimit = 1ull << 30;
uint64_t s_entryLimit = kDefaultEntryLimit;
uint64_t s_archiveLimit = kDefaultArchiveLimit;

// Backslashes as separators; refused (empty) when the name is absolute,
// has a drive letter or climbs with "..".
std::string SafeEntryName(const char* stored) {
    std::string name = stored;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty() || name[0] == '/') return std::string();
    // The cast keeps a byte above 127 from reaching isalpha as a negative number, for which its
    // behaviour is undefined.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return std::string();
    size_t start = 0;
    // Whole parts are compared, so "a/../b" is refused at its second part while "a..b" passes.
    // With <=, a name ending in '/' yields one last empty part, which is harmless.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return std::string();
        start = end + 1;
    }
    return name;
}

// Reads the whole entry into `bytes`; false when it gives fewer bytes than
// its size.
bool ReadEntry(zip_t* archive, zip_uint64_t index, std::vector<uint8_t>& bytes) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr) return false;
    size_t got = 0;
    while (got < bytes.size()) {
        // zip_fread may return fewer bytes than asked for, hence the loop; 0 is the end of the
        // data and a negative value an error.
        zip_int64_t n = zip_fread(file, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    zip_fclose(file);
    return got == bytes.size();
}

void ExtractEntry(zip_t* archive, zip_uint64_t index, const std::string& target, uint64_t* budget) {
    const char* stored = zip_get_name(archive, index, ZIP_FL_UNCHANGED);
    if (stored == nullptr) return;
    std::string name = SafeEntryName(stored);
    if (name.empty()) {
        g_OutputConsole.Output("UNZIP: skipping the entry %s, which would be written outside %s\n", stored,
                               target.c_str());
        return;
    }
    zip_stat_t st;
    // libzip marks the fields it filled in st.valid, so without the ZIP_STAT_SIZE bit the size
    // means nothing.
    if (zip_stat_index(archive, index, ZIP_FL_UNCHANGED, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return;
    if (st.size == 0) return;  // a folder or an empty file
    // Checking against the budget first keeps the subtraction below from wrapping. With the
    // defaults, four entries of 256 MiB use up the 1 GiB and a fifth is skipped.
    if (st.size > s_entryLimit || st.size > *budget) {
        g_OutputConsole.Output("UNZIP: skipping the entry %s: %llu bytes are more than it may unpack\n", stored,
                               static_cast<unsigned long long>(st.size));
        return;
    }
    // The vector's length tells ReadEntry how much to fetch. The budget is charged before the
    // read, so an entry that then fails has still used its share.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.size));
    *budget -= st.size;
    if (!ReadEntry(archive, index, bytes)) {
        g_OutputConsole.Output("read underflow detected\n");
        g_OutputConsole.Output("UNZIP: the entry %s could not be read whole; nothing written\n", stored);
        return;
    }
    std::string path = target + "/" + name;
    if (!LoadSave_IsInside(LoadSave_MakeAbsolute(path.c_str()), target) ||
        !LoadSave_WriteSaveFile(path.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
        g_OutputConsole.Output("UNZIP: Failed to write compressed file entry :o\n");
    }
}

FILE_BUILTIN(F_ZipUnzip) {
    const char* archive = Arg_GetText(arg, 0);
    // A file in the save area wins over a bundled one of the same name; when neither exists, the
    // save path is used and the open fails there.
    std::string path = LoadSave_SaveFileExists(archive) || !LoadSave_BundleFileExists(archive)
                           ? LoadSave_ResolveSavePath(archive)
                           : LoadSave_ResolveBundlePath(archive);
    std::string target = LoadSave_ResolveSavePath(Arg_GetText(arg, 1));
    ScriptValue_SetReal(result, target.empty() ? 0 : Command_Unzip(path, target));
}

}  // namespace

int32_t Command_Unzip(const std::string& archivePath, const std::string& targetFolder) {
    int error = 0;
    zip_t* archive = archivePath.empty() ? nullptr : zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        g_OutputConsole.Output("Unable to open %s for decompression\n", archivePath.c_str());
        return 0;
    }
    // "out//" becomes "out", so that joining with "/" adds just one separator; a lone "/" is kept.
    std::string target = targetFolder;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    zip_int64_t count = zip_get_num_entries(archive, ZIP_FL_UNCHANGED);
    uint64_t budget = s_archiveLimit;
    for (zip_int64_t i = 0; i < count; ++i) ExtractEntry(archive, static_cast<zip_uint64_t>(i), target, &budget);
    zip_discard(archive);
    // Skipped entries count too: three entries with one refused still give 3.
    return count > 0 ? static_cast<int32_t>(count) : 0;
}

// The archive limit is copied when Command_Unzip starts, while the entry limit is read afresh at
// each size check.
void Command_SetUnzipLimits(uint64_t entryBytes, uint64_t archiveBytes) {
    s_entryLimit = entryBytes != 0 ? entryBytes : kDefaultEntryLimit;
    s_archiveLimit = archiveBytes != 0 ? archiveBytes : kDefaultArchiveLimit;
}

void File_RegisterArchiveFunctions() { Builtin_Register("zip_unzip", F_ZipUnzip, 2, 0); }
