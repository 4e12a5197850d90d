// kdat: the game-data tool.
//   kdat build <dir> -o <file> [--search <dir>]... [--link-source <file.cpp>] [--link-header <file.h>]
//               [--resource-header <file.h>]
//               [--streams <dir>] [--add-rooms <dir>]
//   kdat review <dir> -o <folder> [--search <dir>]... [--add-rooms <dir>]
//   kdat dump <file>                       game data, or a vector sprite file (.vxs)
//   kdat vxs <dir> <sprite> -o <file.vxs>    the sprite's vector description as a file
//   kdat builtin-images -o <file.cpp> [--search <dir>]...
//   kdat skeleton-files <dir> <sprite> -o <folder>   a skeletal sprite as NAME.json, .atlas and .png
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Build.h"
#include "Kdat.h"

namespace {

// Returns the exit status for a wrong command line, so a caller can end with "return Usage()".
// Jobs that fail inside this tool's own handlers return 1 instead.
int Usage() {
    std::fprintf(stderr,
                 "usage: kdat build <dir> -o <file> [--search <dir>]... [--link-source <file.cpp>] [--link-header <file.h>]\n"
                 "                  [--resource-header <file.h>]\n"
                 "                  [--streams <dir>] [--add-rooms <dir>]\n"
                 "       kdat review <dir> -o <folder> [--search <dir>]... [--add-rooms <dir>]\n"
                 "       kdat dump <file>\n"
                 "       kdat vxs <dir> <sprite> -o <file.vxs>\n"
                 "       kdat builtin-images -o <file.cpp> [--search <dir>]...\n"
                 "       kdat skeleton-files <dir> <sprite> -o <folder>\n");
    return 2;
}

// Serves both "build" and "review", which take the same options; `review` only decides which job
// gets them at the end. Parsing starts at 2 because argv[0] is the program and argv[1] the
// command.
int RunBuild(int argc, char** argv, bool review) {
    kdat::BuildOptions options;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that is the last word has no value and so matches none of the branches below.
        // In "kdat build game -o" the "-o" is at 3 with argc 4, and since it begins with '-' it is
        // no source directory either, so it ends in the usage text.
        bool hasValue = i + 1 < argc;
        if (arg == "-o" && hasValue) {
            options.output = argv[++i];
        } else if (arg == "--search" && hasValue) {
            // Search directories add up in the order given; for the other options a repeated one
            // replaces the earlier value.
            options.searchDirs.push_back(argv[++i]);
        } else if (arg == "--link-source" && hasValue) {
            options.linkSource = argv[++i];
        } else if (arg == "--link-header" && hasValue) {
            options.linkHeader = argv[++i];
        } else if (arg == "--resource-header" && hasValue) {
            options.resourceHeader = argv[++i];
        } else if (arg == "--streams" && hasValue) {
            options.streamDir = argv[++i];
        } else if (arg == "--add-rooms" && hasValue) {
            options.addRooms = argv[++i];
        } else if (arg[0] != '-' && options.sourceDir.empty()) {
            // The first bare word is the source directory. A second one finds it taken and falls
            // through to the usage text.
            options.sourceDir = arg;
        } else {
            return Usage();
        }
    }
    if (options.sourceDir.empty() || options.output.empty()) return Usage();
    std::string error;
    // Both jobs return true on success and leave their message in `error` otherwise. For a review
    // the output names the folder to write to.
    if (review ? !kdat::WriteRoomReviews(options, options.output, &error) : !kdat::Build(options, &error)) {
        std::fprintf(stderr, "kdat: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunBuiltinImages(int argc, char** argv) {
    std::string output;
    std::vector<std::string> searchDirs;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // There are no bare words here, so anything but these two options, or one of them without
        // its value, is a usage error.
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--search" && i + 1 < argc) {
            searchDirs.push_back(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (output.empty()) return Usage();
    std::string error;
    if (!kdat::WriteBuiltinImages(searchDirs, output, &error)) {
        std::fprintf(stderr, "kdat: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunDump(const char* path) {
    // Binary mode keeps line-end translation on Windows from changing the bytes and so shifting
    // offsets.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kdat: %s: cannot be read\n", path);
        return 1;
    }
    // The extra parentheses round the first iterator are needed: without them this line would
    // declare a function instead of a vector.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = path;
    // The size test comes first so that size() - 4 cannot wrap below zero. The ending is compared
    // case by case: "a.vxs" is read as a vector sprite, "a.VXS" as game data.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vxs") == 0)
        return kdat::DumpVectorFile(bytes.data(), bytes.size(), stdout);
    return kdat::Dump(bytes.data(), bytes.size(), stdout);
}

int RunVxs(int argc, char** argv) {
    // The count must be exact: program, command, directory, sprite, "-o" and file make 6. It is
    // tested first, so argv[4] is read only when it exists.
    if (argc != 6 || std::strcmp(argv[4], "-o") != 0) return Usage();
    try {
        // The bytes are made before the output is opened, so a sprite that throws here leaves an
        // existing file untouched.
        const std::vector<uint8_t> bytes = kdat::VectorFile(argv[2], argv[3]);
        std::ofstream out(argv[5], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A file that could not be opened also leaves the stream failed, so it is reported here
        // too.
        if (!out) {
            std::fprintf(stderr, "kdat: %s: cannot be written\n", argv[5]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kdat: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

// Picks the handler by the first word and returns its result as the exit status. Commands whose
// word count is tested here fall through to the usage text when it is wrong; the others check
// their own arguments.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "build") == 0) return RunBuild(argc, argv, false);
    if (argc >= 2 && std::strcmp(argv[1], "review") == 0) return RunBuild(argc, argv, true);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return RunDump(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "builtin-images") == 0) return RunBuiltinImages(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "vxs") == 0) return RunVxs(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "skeleton-files") == 0 && std::strcmp(argv[4], "-o") == 0)
        return kdat::WriteSkeletonFiles(argv[2], argv[3], argv[5]);
    return Usage();
}
