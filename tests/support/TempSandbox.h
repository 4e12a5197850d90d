#pragma once
// A private program directory and save area under a fresh temporary folder,
// with the current directory moved into the program directory, restored on
// destruction. Tests that touch files build one of these.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"

class TempSandbox {
public:
    TempSandbox() {
        char pattern[] = "/tmp/kestrune-sandbox-XXXXXX";
        char* made = mkdtemp(pattern);
        char real[4096];
        root = realpath(made, real) ? real : made;
        program = root + "/program/";
        save = root + "/save/Game/";
        File_CreateDirectoryTree(program);
        File_CreateDirectoryTree(save);
        oldCwd = File_GetCurrentDirectory();
        if (chdir(program.c_str()) != 0) perror("chdir");
        LoadSave_SetProgramDirectory(program.c_str());
        LoadSave_SetWorkingDirectory(program.c_str());
        LoadSave_SetSaveDirectory(save.c_str());
        LoadSave_ClearWhitelists();
    }
    ~TempSandbox() {
        if (chdir(oldCwd.c_str()) != 0) perror("chdir");
        LoadSave_ClearWhitelists();
        LoadSave_SetSaveDirectory(nullptr);
        File_RemoveDirectoryTree(root);
    }
    TempSandbox(const TempSandbox&) = delete;
    TempSandbox& operator=(const TempSandbox&) = delete;

    static void WriteFile(const std::string& path, const std::string& bytes) {
        File_CreateDirectoryOfPath(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string root;      // no trailing slash
    std::string program;   // ends with "/"
    std::string save;      // ends with "/"

private:
    std::string oldCwd;
};
