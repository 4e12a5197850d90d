/*
 * Parses a floor plan and checks the quoted includes of source trees against it. FloorPlan_Read
 * fills the plan that the other functions take by const reference, so it has to succeed first.
 * Floors_Check gathers the sources, asks FloorPlan_FloorOf for the floor of each file and its
 * includes, and splits the pairs into climbs and same-floor edges; the edges then go through a
 * search for circles. Floors_Describe turns the report into text. Floors are compared by their
 * index in plan.floors, while the text shows their numbers.
 */
#include "engine/Floors/FloorPlan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// '*' matches any run of characters, '/' included.
bool Matches(const char* pattern, const char* text) {
    if (*pattern == '\0') return *text == '\0';
    if (*pattern == '*') return Matches(pattern + 1, text) || (*text != '\0' && Matches(pattern, text + 1));
    return *pattern == *text && Matches(pattern + 1, text + 1);
}

bool IsFolder(const std::string& pattern) { return !pattern.empty() && pattern.back() == '/'; }

// The first path part with its slash: "platform/Window.h" gives "platform/". Without a slash, find
// gives npos, npos + 1 wraps to 0, and the result is empty.
std::string FolderOf(const std::string& file) { return file.substr(0, file.find('/') + 1); }

}  // namespace

// A file that can't be opened leaves the plan as it was; a fault found later leaves it partly
// filled, so the plan is usable after true alone.
bool FloorPlan_Read(const std::string& path, FloorPlan* plan, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    *plan = FloorPlan{};
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        *error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "floor") {
            int number = 0;
            if (!(words >> number)) return fail("a floor needs a number");
            // Strictly rising numbers make a higher index a higher floor, which Floors_Check
            // relies on; an equal number is refused as well.
            if (!plan->floors.empty() && number <= plan->floors.back().number)
                return fail("floors are listed bottom up");
            std::string name;
            std::getline(words, name);
            name = Trim(name);
            plan->floors.push_back({number, name, name.find("one machine") != std::string::npos});
        } else if (first == "except") {
            // except <file> -> <include>: <reason>
            std::string file, arrow, include;
            words >> file >> arrow >> include;
            std::string reason;
            std::getline(words, reason);
            // The colon must touch the include, as in "B/b.h:", since the words are split at
            // blanks; the size test refuses a lone colon.
            if (arrow != "->" || include.size() < 2 || include.back() != ':' || Trim(reason).empty())
                return fail("an exception reads: except <file> -> <include>: <reason>");
            include.pop_back();
            plan->exceptions.push_back({file, include, Trim(reason)});
        } else {
            if (plan->floors.empty()) return fail("an entry before the first floor");
            // A failed read at the end of the line leaves the string untouched, so it is cleared
            // first; otherwise the last entry would come round again and be refused as a
            // duplicate.
            for (std::string entry = first; !entry.empty(); entry.clear(), words >> entry) {
                if (entry.find('/') == std::string::npos) return fail("'" + entry + "' names no folder");
                for (const FloorPlan::Entry& e : plan->entries)
                    if (e.pattern == entry) return fail("'" + entry + "' stands on two floors");
                plan->entries.push_back({entry, plan->floors.size() - 1});
            }
        }
    }
    if (plan->floors.empty()) return fail("no floors");
    return true;
}

// A file pattern decides at once, the first match winning, while a folder match is kept until the
// list ends because a pattern further down may still overrule it. With several matching folders
// the last one listed counts.
int FloorPlan_FloorOf(const FloorPlan& plan, const std::string& file) {
    int folderFloor = -1;
    for (const FloorPlan::Entry& e : plan.entries) {
        if (IsFolder(e.pattern)) {
            if (file.compare(0, e.pattern.size(), e.pattern) == 0) folderFloor = static_cast<int>(e.floor);
        } else if (Matches(e.pattern.c_str(), file.c_str())) {
            return static_cast<int>(e.floor);
        }
    }
    return folderFloor;
}

FloorsReport Floors_Check(const FloorPlan& plan, const std::vector<SourceRoot>& roots) {
    FloorsReport report;
    report.exceptionCount = plan.exceptions.size();
    std::vector<bool> exceptionUsed(plan.exceptions.size(), false);
    // Folder-level edges between folders of one floor: "Code@4" -> "Object@4".
    std::map<std::string, std::set<std::string>> sameFloor;
    // The floor is part of the key because file patterns can split a folder: files of Mid/ on
    // floor number 2 share the node "Mid/@2", those on another floor get their own.
    auto node = [&](const std::string& file, int floor) {
        return FolderOf(file) + "@" + std::to_string(plan.floors[static_cast<size_t>(floor)].number);
    };

    // The circles are those of engine folders: the Linux layers (a root with
    // a prefix) implement engine interfaces that pick them in turn.
    auto inCircles = [&](const std::string& file) {
        for (const SourceRoot& root : roots)
            if (!root.prefix.empty() && file.compare(0, root.prefix.size(), root.prefix) == 0) return false;
        return true;
    };

    std::vector<std::pair<std::string, fs::path>> files;
    for (const SourceRoot& root : roots) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root.dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            // Prefix and forward slashes give the spelling that includes use, so both can be
            // looked up in the same plan.
            files.push_back({root.prefix + fs::relative(entry.path(), root.dir).generic_string(), entry.path()});
        }
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());

    for (const auto& [file, path] : files) {
        const int from = FloorPlan_FloorOf(plan, file);
        if (from < 0) {
            report.unplaced.push_back(file);
            continue;
        }
        std::ifstream in(path);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            const std::string text = Trim(line);
            if (text.rfind("#", 0) != 0) continue;
            const std::string directive = Trim(text.substr(1));
            if (directive.rfind("include", 0) != 0) continue;
            const size_t open = directive.find('"');
            const size_t close = open == std::string::npos ? open : directive.find('"', open + 1);
            if (close == std::string::npos) continue;  // <system> headers
            const std::string include = directive.substr(open + 1, close - open - 1);
            const int to = FloorPlan_FloorOf(plan, include);
            if (to < 0) continue;  // outside the engine, or a file that is reported as unplaced
            if (to > from) {
                bool listed = false;
                for (size_t i = 0; i < plan.exceptions.size(); ++i) {
                    if (plan.exceptions[i].file == file && plan.exceptions[i].include == include) {
                        listed = true;
                        exceptionUsed[i] = true;
                    }
                }
                if (!listed)
                    report.upward.push_back({file, lineNumber, include, static_cast<size_t>(from),
                                             static_cast<size_t>(to)});
            } else if (to == from && FolderOf(file) != FolderOf(include) && inCircles(file) && inCircles(include)) {
                sameFloor[node(file, from)].insert(node(include, to));
            }
        }
    }
    for (size_t i = 0; i < plan.exceptions.size(); ++i)
        if (!exceptionUsed[i])
            report.unusedExceptions.push_back(plan.exceptions[i].file + " -> " + plan.exceptions[i].include);

    // Circles: the strongly connected groups of the same-floor graph (Tarjan),
    // except on a floor whose folders are one machine.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        // Looking up v adds an empty set for a folder without edges of its own; references into a
        // std::map survive the inserts made by nested visits.
        for (const std::string& w : sameFloor[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                // A folder already off the stack belongs to a finished group and must not lower v.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // v closes a group when it reached nothing older on the stack. With Mid/@2 and Side/@2
        // including each other, Mid gets index 0 and Side 1; Side sees Mid and drops to low 0, so
        // Side returns here and Mid pops both.
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        if (group.size() < 2) return;
        // Edges join nodes of one floor, so the number in v holds for the whole group.
        const int number = std::stoi(v.substr(v.find('@') + 1));
        for (const FloorPlan::Floor& f : plan.floors)
            if (f.number == number && f.oneMachine) return;
        std::sort(group.begin(), group.end());
        report.circles.push_back(group);
    };
    std::vector<std::string> nodes;
    // Names are copied first because visit can add keys to sameFloor.
    for (const auto& [v, edges] : sameFloor) nodes.push_back(v);
    for (const std::string& v : nodes)
        if (!index.count(v)) visit(v);
    return report;
}

// Empty exactly when report.Clean() holds, as each item of the four lists adds a line. The plan
// must be the one the report was made with, since floors are stored as indexes.
std::string Floors_Describe(const FloorPlan& plan, const FloorsReport& report) {
    std::ostringstream out;
    auto floorText = [&](size_t i) {
        return "floor " + std::to_string(plan.floors[i].number) + " (" + plan.floors[i].name + ")";
    };
    for (const UpwardInclude& u : report.upward)
        out << u.file << ":" << u.line << ": includes " << u.include << ", climbing from " << floorText(u.fromFloor)
            << " to " << floorText(u.toFloor) << "\n";
    for (const std::string& f : report.unplaced) out << f << ": stands on no floor\n";
    for (const std::string& e : report.unusedExceptions) out << "except " << e << ": no such include\n";
    for (const std::vector<std::string>& circle : report.circles) {
        out << "circle of folders of one floor:";
        for (const std::string& n : circle) out << " " << n;
        out << "\n";
    }
    return out.str();
}
