// The EXTN chunk: the extension packages of extensions.json (optional; a
// game without it gets an empty package list).
//
//   {"packages": [
//     {"name": "Steamworks.ksl", "folder": "", "className": "", "files": [
//       {"name": "Steamworks.ksl.dll", "kind": "library", "init": "steam_net_init_cpp_pre", "final": "",
//        "functions": [
//          {"name": "steam_lobby_set_data", "id": 33, "args": ["string", "string"], "returns": "real"}]},
//       null]},
//     null]}
//
// null leaves a package slot or a file empty; a text left out ("folder",
// "className", "init", "final") is written as none. A function may also
// give "kind" (11 or 12, default 11) and "external" (the export; default
// its name).
#include <sys/stat.h>

#include <set>

#include "Build.h"

namespace kdat {

namespace {

constexpr int32_t kString = 1, kReal = 2;

int32_t ValueType(const Node& n) {
    std::string type = n.AsString();
    if (type == "string") return kString;
    if (type == "real") return kReal;
    n.Fail("must be \"string\" or \"real\"");
}

// A text the source may leave out: none (offset 0) when it does.
void OptionalText(const Node& n, const char* key, Writer& out) {
    std::string text = n.String(key, "");
    out.OptionalString(n.Has(key) ? &text : nullptr);
}

void WriteFunction(const Node& f, std::set<int32_t>& ids, Writer& out) {
    f.AllowOnly({"name", "id", "kind", "external", "args", "returns"});
    std::string name = f.Need("name").AsString();
    int32_t id = f.Need("id").AsInt32();
    if (id < 0) f.Get("id").Fail("must not be negative");
    if (!ids.insert(id).second) f.Get("id").Fail("repeats the id " + std::to_string(id));
    int32_t kind = f.Int("kind", 11);
    if (kind != 11 && kind != 12) f.Get("kind").Fail("must be 11 or 12");
    out.String(name);
    out.I32(id);
    out.I32(kind);
    out.I32(f.Has("returns") ? ValueType(f.Get("returns")) : kReal);
    out.String(f.String("external", name));
    Node args = f.Get("args");
    size_t count = args.IsNull() ? 0 : args.Size();
    out.I32(static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i) out.I32(ValueType(args.At(i)));
}

void WriteFile(const Node& file, std::set<int32_t>& ids, Writer& out) {
    file.AllowOnly({"name", "kind", "init", "final", "functions"});
    std::string kind = file.Need("kind").AsString();
    if (kind != "library" && kind != "script") file.Get("kind").Fail("must be \"library\" or \"script\"");
    out.String(file.Need("name").AsString());
    OptionalText(file, "final", out);
    OptionalText(file, "init", out);
    out.U32(kind == "library" ? 1 : 2);
    Node functions = file.Get("functions");
    WriteList(out, functions.IsNull() ? 0 : functions.Size(), [&](size_t k) {
        Node f = functions.At(k);
        if (f.IsNull()) f.Fail("is null: a function record cannot be empty");
        WriteFunction(f, ids, out);
        return true;
    });
}

void WritePackage(const Node& package, std::set<int32_t>& ids, Writer& out) {
    package.AllowOnly({"name", "folder", "className", "files"});
    OptionalText(package, "folder", out);
    out.String(package.Need("name").AsString());
    OptionalText(package, "className", out);
    Node files = package.Get("files");
    WriteList(out, files.IsNull() ? 0 : files.Size(), [&](size_t j) {
        Node file = files.At(j);
        if (file.IsNull()) return false;
        WriteFile(file, ids, out);
        return true;
    });
}

}  // namespace

void WriteExtn(GameSources& game, Writer& out) {
    std::string path = game.dir + "/extensions.json";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        out.U32(0);
        return;
    }
    game.docs.push_back(std::make_unique<JsonDoc>(path));
    Node root = game.docs.back()->Root();
    root.AllowOnly({"packages"});
    Node packages = root.Need("packages");
    std::set<int32_t> ids;  // function ids are unique across the packages
    WriteList(out, packages.Size(), [&](size_t i) {
        Node package = packages.At(i);
        if (package.IsNull()) return false;
        WritePackage(package, ids, out);
        return true;
    });
}

}  // namespace kdat
