#include "platform/MachineId.h"

#include <fstream>

namespace {

bool s_overridden = false;
std::string s_override;

// The first line of the file without surrounding blanks; empty when the
// file cannot be read.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return std::string();
    const char* blanks = " \t\r\n";
    size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string Platform_GetMachineGuid() {
    if (s_overridden) return s_override;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id = FirstLine(path);
        if (!id.empty()) return id;
    }
    return "NOT SUPPORTED";
}

void Platform_SetMachineGuidForTests(const char* identity) {
    s_overridden = identity != nullptr;
    s_override = identity != nullptr ? identity : "";
}
