#pragma once
// The floors of the engine as src/engine/Floors.txt lists them, and the check
// of every `#include "..."` of a source tree against them: an include that
// climbs to a higher floor, a file that stands on no floor, and a circle
// between the folders of one floor (allowed only on a floor marked "one
// machine"), not counting the Linux layers, which implement interfaces of
// the engine that pick them in turn.
//
// Paths are written as the includes write them: "Code/VM_Exec.cpp" for a
// file of src/engine/, "platform/Window.h" for one of src/platform/.

#include <string>
#include <vector>

struct FloorPlan {
    struct Floor {
        int number;
        std::string name;
        bool oneMachine;  // its folders may include each other
    };
    // "Folder/" stands for a whole folder; anything else is a pattern of file
    // paths ('*' matches any run of characters). The most particular entry
    // wins: a file pattern over its folder.
    struct Entry {
        std::string pattern;
        size_t floor;  // index into floors
    };
    // An upward include that is allowed, with the reason.
    struct Exception {
        std::string file, include, reason;
    };
    std::vector<Floor> floors;  // bottom up
    std::vector<Entry> entries;
    std::vector<Exception> exceptions;
};

// Reads the floors file; false with the line and the fault in `error`.
bool FloorPlan_Read(const std::string& path, FloorPlan* plan, std::string* error);
// Index into plan.floors of the floor a file stands on; -1 when none.
int FloorPlan_FloorOf(const FloorPlan& plan, const std::string& file);

// A folder of sources and the prefix its includes are written with.
struct SourceRoot {
    std::string dir;     // e.g. <project>/src/engine
    std::string prefix;  // "" for the engine, "platform/" for the platform layers
};

struct UpwardInclude {
    std::string file;
    int line;
    std::string include;
    size_t fromFloor, toFloor;
};

struct FloorsReport {
    std::vector<UpwardInclude> upward;              // not listed as exceptions
    std::vector<std::string> unplaced;              // files that stand on no floor
    std::vector<std::string> unusedExceptions;      // "file -> include" that no include matches
    std::vector<std::vector<std::string>> circles;  // folders ("Code@4") that include each other
    size_t exceptionCount = 0;

    bool Clean() const { return upward.empty() && unplaced.empty() && unusedExceptions.empty() && circles.empty(); }
};

FloorsReport Floors_Check(const FloorPlan& plan, const std::vector<SourceRoot>& roots);
// One line per finding: "Code/VM_Exec.cpp:21: includes Runner/Runner_Main.h,
// climbing from floor 4 (runtime) to floor 9 (runner)".
std::string Floors_Describe(const FloorPlan& plan, const FloorsReport& report);
