// Command_Unzip over arbitrary archive bytes: whatever they hold, nothing is
// written outside the target folder and no entry is read past the limits.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Function/Function_Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string root;
    if (root.empty()) {
        char pattern[] = "/tmp/kestrune-zip-fuzz-XXXXXX";
        root = mkdtemp(pattern);
        LoadSave_SetSaveDirectory((root + "/save/").c_str());
        LoadSave_SetProgramDirectory((root + "/program/").c_str());
        File_CreateDirectoryTree(root + "/save");
        Command_SetUnzipLimits(1 << 20, 4 << 20);
    }
    std::string archive = root + "/input.zip";
    FILE* f = std::fopen(archive.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Command_Unzip(archive, root + "/save/out");
    File_RemoveDirectoryTree(root + "/save/out");
    return 0;
}
