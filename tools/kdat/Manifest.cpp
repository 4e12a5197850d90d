// The manifest: manifest.json and then, in file-name order, the fragments
// in manifest/ (one per area of the game, so that areas written side by
// side do not edit one list). Together they give compiled units their code
// ids and list the names that compiled code reaches: variables (their
// position is their global and instance slot), built-in variables and
// functions. A name listed twice keeps its first place; a unit listed twice
// is an error. A unit that the game data names and no manifest lists gets
// the next free code id, in the order the game data names units.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "Build.h"

namespace kdat {

namespace {

const char* const kNameLists[] = {"variables", "builtinVariables", "functions"};

std::vector<std::string>& NameListOf(GameSources& game, const std::string& key) {
    if (key == "variables") return game.variables;
    if (key == "builtinVariables") return game.builtinVariables;
    return game.functions;
}

std::vector<std::string> Fragments(const std::string& folder) {
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) files.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void CheckIdentifier(const Node& where, const std::string& name) {
    bool ok = !name.empty();
    for (char c : name) {
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    }
    if (!ok) where.Fail("is not an identifier");
}

void AddManifest(GameSources& game, const Node& manifest, std::map<int32_t, std::string>& byId) {
    manifest.AllowOnly({"units", "variables", "builtinVariables", "functions"});
    Node units = manifest.Get("units");
    for (size_t i = 0; !units.IsNull() && i < units.Size(); ++i) {
        Node unit = units.At(i);
        unit.AllowOnly({"id", "name"});
        int32_t id = static_cast<int32_t>(unit.Need("id").AsInt(0, 1 << 24));
        std::string name = unit.Need("name").AsString();
        CheckIdentifier(unit.Get("name"), name);
        if (name.rfind("ksl_", 0) != 0) unit.Get("name").Fail("does not begin with \"ksl_\"");
        if (!game.units.emplace(name, id).second) unit.Fail("repeats the unit " + name);
        if (!byId.emplace(id, name).second) unit.Fail("gives code id " + std::to_string(id) + " twice");
        game.nextUnitId = std::max(game.nextUnitId, id + 1);
    }
    for (const char* key : kNameLists) {
        Node list = manifest.Get(key);
        std::vector<std::string>& names = NameListOf(game, key);
        for (size_t i = 0; !list.IsNull() && i < list.Size(); ++i) {
            std::string name = list.At(i).AsString();
            CheckIdentifier(list.At(i), name);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
}

}  // namespace

void LoadManifest(GameSources& game) {
    std::vector<std::string> files;
    if (IsFile(game.dir + "/manifest.json")) files.push_back(game.dir + "/manifest.json");
    for (const std::string& file : Fragments(game.dir + "/manifest")) files.push_back(file);
    std::map<int32_t, std::string> byId;
    for (const std::string& file : files) {
        game.docs.push_back(std::make_unique<JsonDoc>(file));
        Node manifest = game.docs.back()->Root();
        if (game.manifest.IsNull()) game.manifest = manifest;
        AddManifest(game, manifest, byId);
    }
}

}  // namespace kdat
