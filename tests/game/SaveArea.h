#pragma once
// A save area of the test's own: the game's files go to a fresh
// $XDG_DATA_HOME/Gorvath/ while this lives, and are gone afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gametest {

class SaveArea {
public:
    SaveArea() {
        char pattern[] = "/tmp/gorvath-save-XXXXXX";
        root_ = mkdtemp(pattern);
        const char* old = getenv("XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        std::filesystem::create_directories(Dir());
    }
    ~SaveArea() {
        if (hadOld_) {
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SaveArea(const SaveArea&) = delete;
    SaveArea& operator=(const SaveArea&) = delete;

    std::string Dir() const { return root_ + "/Gorvath/"; }
    std::string Path(const std::string& name) const { return Dir() + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    // The file's bytes; empty when it is missing.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    void Remove(const std::string& name) const { std::filesystem::remove(Path(name)); }

private:
    std::string root_, old_;
    bool hadOld_ = false;
};

}  // namespace gametest
