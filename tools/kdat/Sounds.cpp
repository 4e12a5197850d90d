// Sounds: game.json's "sounds" (in index order, null for an empty slot) and
// "audioGroups", written as the SOND, AGRP and AUDO chunks. A sound is
//   {"name": "sndHit", "kind": 101, "volume": 1.0, "group": 0, "file": "sounds/hit.wav"}
// Plain sounds (kind 0 or below, 101, 104 and above) carry a WAV file and
// Ogg-kept sounds (102, 103) an Ogg file in AUDO; streamed sounds (1 to
// 100) are played from their Ogg file in the program's folder, so only its
// name goes into the game data and the file is copied there. The audio of
// a group numbered 1 or more is not in the game data's AUDO but in the
// group's own file, "audiogroup<n>.dat" beside the program: a form header
// and one AUDO chunk.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "Build.h"

namespace kdat {

namespace {

bool Streamed(int32_t kind) { return kind >= 1 && kind <= 100; }
bool PlaysOgg(int32_t kind) { return Streamed(kind) || kind == 102 || kind == 103; }

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Extension(const std::string& path) {
    const std::string base = BaseName(path);
    const size_t dot = base.rfind('.');
    return dot == std::string::npos ? "" : base.substr(dot);
}

std::string SoundFile(const GameSources& game, const Resource& sound) {
    return NeedSource(game, sound.node.Get("file").AsString(), sound.node.Get("file"));
}

// A WAV file for plain sounds, an Ogg file for the others: caught here
// rather than as a silent sound at run time.
void CheckFileKind(const std::vector<uint8_t>& bytes, int32_t kind, const Node& where) {
    auto startsWith = [&](size_t at, const char* tag) {
        return bytes.size() >= at + 4 && std::equal(tag, tag + 4, bytes.begin() + static_cast<long>(at));
    };
    if (PlaysOgg(kind)) {
        if (!startsWith(0, "OggS")) where.Fail("is not an Ogg Vorbis file, which kind " + std::to_string(kind) + " needs");
    } else if (!startsWith(0, "RIFF") || !startsWith(8, "WAVE")) {
        where.Fail("is not a WAV file, which kind " + std::to_string(kind) + " needs");
    }
}

int32_t Kind(const Resource& sound) { return sound.node.Int("kind", 0); }

int32_t Group(const Resource& sound) { return sound.node.Int("group", 0); }

// AUDO index of each sound: the embedded ones in sound order within their
// group's list; -1 for streamed sounds and empty slots.
std::vector<int32_t> AudioIndices(const GameSources& game) {
    std::vector<int32_t> indices;
    std::vector<int32_t> next(std::max<size_t>(1, game.audioGroups.size()), 0);
    for (const Resource& sound : game.sounds) {
        indices.push_back(sound.node.IsNull() || Streamed(Kind(sound)) ? -1 : next[Group(sound)]++);
    }
    return indices;
}

// The audio files of one group's list, in sound order.
void WriteAudioList(GameSources& game, Writer& out, int32_t group) {
    const std::vector<int32_t> indices = AudioIndices(game);
    std::vector<size_t> embedded;
    for (size_t i = 0; i < game.sounds.size(); ++i) {
        if (indices[i] >= 0 && Group(game.sounds[i]) == group) embedded.push_back(i);
    }
    WriteRecordList(out, embedded.size(), [&](size_t n) {
        const Resource& sound = game.sounds[embedded[n]];
        const std::vector<uint8_t> bytes = ReadBytes(SoundFile(game, sound), sound.node.Get("file"));
        out.U32(static_cast<uint32_t>(bytes.size()));
        out.Raw(bytes.data(), bytes.size());
        out.Align(4);
    });
}

}  // namespace

std::vector<uint8_t> ReadBytes(const std::string& path, const Node& where) {
    std::ifstream in(path, std::ios::binary);
    if (!in) where.Fail("names " + path + ", which cannot be read");
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void LoadSounds(GameSources& game) {
    Node groups = game.game.Get("audioGroups");
    for (size_t i = 0; !groups.IsNull() && i < groups.Size(); ++i) {
        std::string name = groups.At(i).AsString();
        CheckName(name, groups.At(i));
        game.audioGroups.push_back(name);
    }
    const int32_t groupCount = std::max<int32_t>(1, static_cast<int32_t>(game.audioGroups.size()));

    Node list = game.game.Get("sounds");
    std::set<std::string> names, streamFiles;
    for (size_t i = 0; !list.IsNull() && i < list.Size(); ++i) {
        Node entry = list.At(i);
        Resource r;
        if (!entry.IsNull()) {
            entry.AllowOnly({"name", "kind", "volume", "group", "file"});
            r.node = entry;
            r.name = entry.Need("name").AsString();
            CheckName(r.name, entry.Get("name"));
            if (!names.insert(r.name).second) entry.Fail("repeats the name \"" + r.name + "\"");
            const int32_t group = Group(r);
            if (group < 0 || group >= groupCount) entry.Get("group").Fail("names no audio group");
            Node file = entry.Need("file");
            CheckFileKind(ReadBytes(SoundFile(game, r), file), Kind(r), file);
            if (Streamed(Kind(r)) && !streamFiles.insert(BaseName(file.AsString())).second) {
                file.Fail("has the file name of another streamed sound; they share the program's folder");
            }
        }
        game.sounds.push_back(r);
    }
}

bool HasSounds(const GameSources& game) { return !game.game.Get("sounds").IsNull(); }
bool HasAudioGroups(const GameSources& game) { return !game.game.Get("audioGroups").IsNull(); }

void WriteSond(GameSources& game, Writer& out) {
    const std::vector<int32_t> indices = AudioIndices(game);
    WriteList(out, game.sounds.size(), [&](size_t i) {
        const Resource& sound = game.sounds[i];
        if (sound.node.IsNull()) return false;
        const std::string file = sound.node.Get("file").AsString();
        out.String(sound.name);
        out.I32(Kind(sound));
        out.String(Extension(file));
        out.String(BaseName(file));
        out.I32(0);  // effects
        out.F32(static_cast<float>(sound.node.Double("volume", 1.0)));
        out.F32(0.0f);  // pan
        out.I32(sound.node.Int("group", 0));
        out.I32(indices[i]);
        return true;
    });
}

void WriteAgrp(GameSources& game, Writer& out) {
    WriteRecordList(out, game.audioGroups.size(), [&](size_t i) { out.String(game.audioGroups[i]); });
}

void WriteAudo(GameSources& game, Writer& out) { WriteAudioList(game, out, 0); }

void WriteAudioGroupFiles(GameSources& game, const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (size_t group = 1; group < game.audioGroups.size(); ++group) {
        Writer out;
        out.Raw("FORM", 4);
        out.U32(0);
        out.Raw("AUDO", 4);
        out.U32(0);
        WriteAudioList(game, out, static_cast<int32_t>(group));
        out.PatchU32(12, out.Pos() - 16);
        out.PatchU32(4, out.Pos() - 8);
        const std::string path = dir + "/audiogroup" + std::to_string(group) + ".dat";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<std::streamsize>(out.Bytes().size()));
        if (!file) throw Error(path + ": cannot be written");
    }
}

void CopyStreamedSounds(const GameSources& game, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(dir, error);
    for (const Resource& sound : game.sounds) {
        if (sound.node.IsNull() || !Streamed(Kind(sound))) continue;
        const std::string target = dir + "/" + BaseName(sound.node.Get("file").AsString());
        fs::copy_file(SoundFile(game, sound), target, fs::copy_options::overwrite_existing, error);
        if (error) throw Error(target + ": cannot be written (" + error.message() + ")");
    }
}

}  // namespace kdat
