#pragma once
// Shell scripts that stand in for programs the engine starts by name
// ("xdg-open", "zenity"): written into a private folder put first on PATH
// while the object lives.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "Base/FileSystem.h"

class StandInPrograms {
public:
    StandInPrograms() {
        char pattern[] = "/tmp/kestrune-bin-XXXXXX";
        folder = mkdtemp(pattern);
        const char* path = getenv("PATH");
        oldPath = path != nullptr ? path : "";
        setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    }
    ~StandInPrograms() {
        setenv("PATH", oldPath.c_str(), 1);
        File_RemoveDirectoryTree(folder);
    }
    StandInPrograms(const StandInPrograms&) = delete;
    StandInPrograms& operator=(const StandInPrograms&) = delete;

    // A /bin/sh script named `name` with the body given.
    void Add(const std::string& name, const std::string& body) {
        std::string path = folder + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
    }
    // The text of a file once it exists (a started program writes it),
    // or "" after five seconds.
    static std::string WaitForFile(const std::string& path) {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(path);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in && !text.empty() && text.back() == '\n') return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }

    std::string folder;

private:
    std::string oldPath;
};
