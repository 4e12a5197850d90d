// Loading the sources of a game: game.json lists the resources in index
// order, each either inline, by name (objects/<name>.json, rooms/<name>.json)
// or null for an empty slot; manifest.json gives every compiled unit its
// code id.
#include <sys/stat.h>

#include "Build.h"

namespace kdat {

namespace {

// stat follows symbolic links, so a link to a regular file counts as a file; a folder of the same
// name does not.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Node Parse(GameSources& game, const std::string& path) {
    // The document is kept in game.docs because nodes from it stay in the resources and are read
    // again when the chunks are written.
    game.docs.push_back(std::make_unique<JsonDoc>(path));
    return game.docs.back()->Root();
}

// A resource's position in the returned list is its index in the game, so nothing may be skipped
// or reordered: ["a", null, "b"] gives b index 2.
std::vector<Resource> LoadList(GameSources& game, const char* key, const char* folder) {
    std::vector<Resource> list;
    Node array = game.game.Get(key);
    if (array.IsNull()) return list;
    std::set<std::string> seen;
    for (size_t i = 0; i < array.Size(); ++i) {
        Node entry = array.At(i);
        Resource r;
        if (entry.IsNull()) {
            // An empty slot is a Resource with an empty name and a null node; later loops know it
            // by the empty name.
            list.push_back(r);
            continue;
        }
        if (entry.IsString()) {
            r.name = entry.AsString();
            CheckName(r.name, entry);
            std::string relative = std::string(folder) + "/" + r.name + ".json";
            // A list with an empty folder has no file per entry, so none is looked for.
            std::string file = folder[0] != 0 ? FindSource(game, relative) : "";
            if (!file.empty()) {
                r.node = Parse(game, file);
                // The name inside the file is optional, but where it is given it must agree with
                // the list, which is what other resources refer to.
                if (r.node.Has("name") && r.node.Get("name").AsString() != r.name) {
                    r.node.Get("name").Fail("differs from its file name");
                }
            } else if (std::string(key) != "scripts") {
                // Called for its failure alone: the search has just found nothing, and NeedSource
                // reports the folders tried. A script without a file goes on with a null node.
                NeedSource(game, relative, entry);
            }
        } else {
            r.node = entry;
            r.name = entry.Need("name").AsString();
            CheckName(r.name, entry.Get("name"));
        }
        // Empty slots have left the loop by now, so several of them do not count as a repeated
        // name.
        if (!seen.insert(r.name).second) entry.Fail("repeats the name \"" + r.name + "\"");
        list.push_back(r);
    }
    return list;
}

}  // namespace

// The game's own folder wins, then the search folders in their given order. An empty result means
// not found; NeedSource turns that into an error.
std::string FindSource(const GameSources& game, const std::string& relative) {
    if (FileExists(game.dir + "/" + relative)) return game.dir + "/" + relative;
    for (const std::string& search : game.searchDirs) {
        if (FileExists(search + "/" + relative)) return search + "/" + relative;
    }
    return "";
}

std::string NeedSource(const GameSources& game, const std::string& relative, const Node& where) {
    std::string found = FindSource(game, relative);
    if (!found.empty()) return found;
    std::string places = game.dir;
    for (const std::string& search : game.searchDirs) places += ", " + search;
    where.Fail("names \"" + relative + "\", which does not exist in " + places);
}

// Names are joined into file paths such as rooms/<name>.json, so '/', '.' and spaces are refused
// along with the empty name. The ranges are spelled out so that the locale has no say.
void CheckName(const std::string& name, const Node& where) {
    if (name.empty()) where.Fail("has an empty name");
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) where.Fail("has the name \"" + name + "\", which is not made of letters, digits and '_'");
    }
}

// The rooms a test game adds after the game's own: `folder`/rooms.json
// lists them, each in `folder`/<name>.json with its layout beside it.
void AddRooms(GameSources& game, const std::string& folder) {
    Node list = Parse(game, folder + "/rooms.json");
    for (size_t i = 0; i < list.Size(); ++i) {
        Resource r;
        r.name = list.At(i).AsString();
        CheckName(r.name, list.At(i));
        // Rooms already added from this list are in game.rooms too, so the loop catches a repeat
        // within rooms.json as well as a clash with the game's own rooms.
        for (const Resource& other : game.rooms) {
            if (other.name == r.name) list.At(i).Fail("repeats the room \"" + r.name + "\"");
        }
        r.node = Parse(game, folder + "/" + r.name + ".json");
        if (FileExists(folder + "/" + r.name + ".layout")) r.layout = folder + "/" + r.name + ".layout";
        // Appending leaves the indices of the game's own rooms as they were.
        game.rooms.push_back(r);
    }
}

GameSources LoadSources(const std::string& dir, const std::vector<std::string>& searchDirs,
                        const std::string& addRooms) {
    GameSources game;
    game.dir = dir;
    game.searchDirs = searchDirs;
    game.game = Parse(game, dir + "/game.json");
    game.game.AllowOnly({"header", "options", "languages", "scripts", "objects", "rooms", "timelines", "roomOrder",
                         "globalInit", "images", "sprites", "fonts", "sounds", "audioGroups", "backgrounds",
                         "paths", "shaders", "bytecode"});
    LoadManifest(game);

    Node header = game.game.Get("header");
    if (!header.IsNull()) {
        game.formatVersion = header.Int("formatVersion", 16);
        game.major = header.UInt("major", 1);
        // The limits are inclusive: 14 and 255 pass, 13 and 256 fail. A header without
        // formatVersion counts as 16 and passes.
        if (game.formatVersion < 14 || game.formatVersion > 255) {
            header.Get("formatVersion").Fail("must lie in 14..255: kdat writes the layout of version 14 and above");
        }
    }

    game.scripts = LoadList(game, "scripts", "");
    game.objects = LoadList(game, "objects", "objects");
    game.rooms = LoadList(game, "rooms", "rooms");
    // This runs before AddRooms, which sets the layouts of its rooms from its own folder; run
    // afterwards, it would replace those with whatever FindSource returns.
    for (Resource& room : game.rooms) {
        if (!room.name.empty()) room.layout = FindSource(game, "rooms/" + room.name + ".layout");
    }
    if (!addRooms.empty()) AddRooms(game, addRooms);
    game.timelines = LoadList(game, "timelines", "timelines");
    game.sprites = LoadList(game, "sprites", "sprites");
    game.fonts = LoadList(game, "fonts", "fonts");
    game.backgrounds = LoadList(game, "backgrounds", "backgrounds");
    game.paths = LoadList(game, "paths", "paths");
    game.shaders = LoadList(game, "shaders", "shaders");
    LoadSounds(game);

    Node images = game.game.Get("images");
    if (!images.IsNull()) {
        for (size_t i = 0; i < images.Size(); ++i) {
            std::string path = images.At(i).AsString();
            if (game.imageIndex.count(path)) images.At(i).Fail("repeats the image " + path);
            NeedSource(game, path, images.At(i));
            // The index is taken before the push, so the first image gets 0 and imageIndex always
            // gives the position in game.images.
            game.imageIndex[path] = static_cast<int>(game.images.size());
            game.images.push_back(path);
        }
    }
    // The loaders from here on need the complete image list: a sprite's firstEntry counts
    // game.images first, so an image added later would shift it. With 3 images, the first asset
    // image is entry 3.
    LoadSprites(game);
    LoadBackgrounds(game);
    LoadFonts(game);
    LoadLayouts(game);
    return game;
}

// A unit already in game.units keeps its id; a new one takes nextUnitId and is remembered, so
// asking again gives the same number. Either way the unit is marked as used.
int32_t UnitId(GameSources& game, const std::string& unit, const Node&) {
    auto found = game.units.find(unit);
    if (found == game.units.end()) found = game.units.emplace(unit, game.nextUnitId++).first;
    game.usedUnits.insert(unit);
    return found->second;
}

// Null gives -1, for no resource, and a number is taken as the index itself. A name is looked up
// in list order, and its position there is the index.
int32_t ResourceIndex(const std::vector<Resource>& list, const Node& value, const char* kind) {
    if (value.IsNull()) return -1;
    if (value.IsNumber()) return value.AsInt32();
    std::string name = value.AsString();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return static_cast<int32_t>(i);
    }
    value.Fail(std::string("names the ") + kind + " \"" + name + "\", which does not exist");
}

}  // namespace kdat
