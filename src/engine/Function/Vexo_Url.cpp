// Opening URLs in the user's browser, and the MD5, SHA-1 and Base64
// built-ins.
//
// A URL goes to xdg-open as one argument of an argument vector: no shell
// ever reads it. Only the URLs a browser is meant for pass: http, https
// and mailto from scripts, and the path of a file that the save-area
// sandbox or the program folder resolved.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Args.h"
#include "Function/Vexo_Functions.h"
#include "Platform/Base64.h"
#include "Platform/MemoryManager.h"
#include "Support/MD5.h"
#include "Support/SHA1.h"
#include "Support/UTF8.h"
#include "platform/Process.h"

namespace {

std::string s_opener = "xdg-open";

bool HasPrefix(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

void FailToLaunch() { Error_ReportRuntime("Could not launch openUrl", false); }

// Starts the browser for a URL of an allowed scheme; 0 on success, 1 after
// reporting the failure.
int LaunchBrowser(const char* url) {
    std::string text = Url_CollapseSlashes(url);
    bool allowed = HasPrefix(text, "http://") || HasPrefix(text, "https://") || HasPrefix(text, "mailto:");
    if (allowed && Process_Start({s_opener, text}, nullptr)) return 0;
    FailToLaunch();
    return 1;
}

// A file the sandbox or the program folder resolved opens as its absolute
// path (xdg-open takes a path as well; a "file:/" text made of a Linux
// path would lose its root to the slash collapsing).
int LaunchFile(const std::string& path) {
    if (!path.empty() && path[0] == '/' && Process_Start({s_opener, path}, nullptr)) return 0;
    FailToLaunch();
    return 1;
}

VEXO_BUILTIN(F_UrlOpen) {
    ScriptValue_SetReal(result, 0);
    if (argc != 1) return Error_ReportRuntime("Illegal argument count", false);
    if (arg[0].kind != ValueKind::String) return Error_ReportRuntime("Illegal argument type", false);
    const char* text = ScriptValue_GetText(&arg[0]);
    if (!text) text = "";
    const char* colon = strchr(text, ':');
    // No scheme (or only a drive letter's colon): a file name.
    if (!colon || colon - text == 1) {
        std::string path;
        if (LoadSave_SaveFileExists(text)) path = LoadSave_ResolveSavePath(text);
        else if (LoadSave_BundleFileExists(text)) path = LoadSave_ResolveBundlePath(text);
        else
            return Error_ReportRuntime("Protocol missing from URL. Should start with http, https, mailto etc or "
                                       "reference a saved or included file.",
                                       false);
        if (!path.empty()) {
            ScriptValue_SetReal(result, LaunchFile(path));
            return;
        }
    }
    if (HasPrefix(text, "file:/")) return Error_ReportRuntime("file URI protocol not support.", false);
    ScriptValue_SetReal(result, OpenURL(text));
}

// The target and options of the longer forms have no effect.
VEXO_BUILTIN(F_UrlOpenExt) { F_UrlOpen(result, self, other, 1, arg); }
VEXO_BUILTIN(F_UrlGetDomain) { ScriptValue_SetString(result, "localhost"); }

// ---- Digests ------------------------------------------------------------------------------

struct UrlDigest {
    virtual ~UrlDigest() = default;
    virtual void Update(const void* bytes, size_t length) = 0;
    virtual std::string Text() = 0;
};

struct Md5Digest : UrlDigest {
    MD5Context ctx;
    Md5Digest() { MD5_Init(&ctx); }
    void Update(const void* bytes, size_t length) override { MD5_Update(&ctx, bytes, length); }
    std::string Text() override {
        MD5_Final(&ctx);
        char out[33];
        MD5_ToText(&ctx, out);
        return out;
    }
};

struct Sha1Digest : UrlDigest {
    SHA1Context ctx;
    Sha1Digest() { SHA1_Reset(&ctx); }
    void Update(const void* bytes, size_t length) override { SHA1_Input(&ctx, bytes, length); }
    std::string Text() override {
        if (!SHA1_Result(&ctx)) return "";
        char out[41];
        SHA1_ToText(&ctx, out);
        return out;
    }
};

const char* TextArg(ScriptValue* arg) {
    const char* text = Arg_GetString(arg, 0);
    return text ? text : "";
}

void DigestUtf8(ScriptValue* result, ScriptValue* arg, UrlDigest& digest) {
    const char* text = TextArg(arg);
    digest.Update(text, strlen(text));
    ScriptValue_SetString(result, digest.Text().c_str());
}

// Each character one 16-bit little-endian unit, no terminator.
void DigestUnicode(ScriptValue* result, ScriptValue* arg, UrlDigest& digest) {
    const char* p = TextArg(arg);
    std::vector<uint8_t> units;
    while (*p) {
        uint16_t c = UTF8_NextChar(p);
        units.push_back(uint8_t(c & 0xFF));
        units.push_back(uint8_t(c >> 8));
    }
    digest.Update(units.data(), units.size());
    ScriptValue_SetString(result, digest.Text().c_str());
}

// A file of the save area, else of the program folder; a file in neither
// (or one that cannot be read) gives the empty text.
void DigestFile(ScriptValue* result, ScriptValue* arg, UrlDigest& digest) {
    const char* name = TextArg(arg);
    ScriptValue_SetString(result, "");
    if (LoadSave_SaveFileExists(name)) {
        FILE* file = LoadSave_OpenFile(LoadSave_ResolveSavePath(name), "rb");
        if (!file) return;
        uint8_t block[2048];
        size_t n;
        while ((n = fread(block, 1, sizeof block, file)) > 0) digest.Update(block, n);
        fclose(file);
    } else if (LoadSave_BundleFileExists(name)) {
        int size = 0;
        uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
        if (!bytes) return;
        digest.Update(bytes, size_t(size));
        MemFree(bytes);
    } else {
        return;
    }
    ScriptValue_SetString(result, digest.Text().c_str());
}

template <class D, void (*Run)(ScriptValue*, ScriptValue*, UrlDigest&)>
VEXO_BUILTIN(F_Digest) {
    D digest;
    Run(result, arg, digest);
}

VEXO_BUILTIN(F_Base64Encode) {
    const char* text = TextArg(arg);
    size_t length = strlen(text);
    std::vector<char> out(Base64_EncodedSize(length));
    Base64_Encode(text, length, out.data());
    ScriptValue_SetString(result, out.data());
}

// The decoded bytes as a text: it ends at the first zero byte.
VEXO_BUILTIN(F_Base64Decode) {
    const char* text = TextArg(arg);
    size_t size = 3 * strlen(text) / 4 + 4;
    std::vector<uint8_t> out(size, 0);
    Base64_Decode(text, size, out.data(), true);
    ScriptValue_SetString(result, reinterpret_cast<const char*>(out.data()));
}

} // namespace

std::string Url_CollapseSlashes(const char* url) {
    std::string text = url ? url : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    // Where "//" follows the scheme's colon the first slash is stepped
    // over; anywhere else one slash of the pair goes.
    size_t at = 0;
    while ((at = text.find("//", at)) != std::string::npos) {
        if (at > 0 && text[at - 1] == ':') at += 1;
        else text.erase(at, 1);
    }
    return text;
}

int OpenURL(const char* url) { return LaunchBrowser(url); }

void Url_SetOpener(const char* program) { s_opener = program && *program ? program : "xdg-open"; }

void Vexo_RegisterUrls() {
    static const BuiltinSpec rows[] = {
        {"Vexo_OpenURL", F_UrlOpen, 1},         {"Vexo_OpenURL_ext", F_UrlOpenExt, 2},
        {"Vexo_OpenURL_full", F_UrlOpenExt, 3}, {"url_open", F_UrlOpen, 1},
        {"url_open_ext", F_UrlOpenExt, 2},      {"url_open_full", F_UrlOpenExt, 3},
        {"url_get_domain", F_UrlGetDomain, 0},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterDigests() {
    static const BuiltinSpec rows[] = {
        {"base64_encode", F_Base64Encode, 1},
        {"base64_decode", F_Base64Decode, 1},
        {"md5_string_utf8", F_Digest<Md5Digest, DigestUtf8>, 1},
        {"md5_string_unicode", F_Digest<Md5Digest, DigestUnicode>, 1},
        {"md5_file", F_Digest<Md5Digest, DigestFile>, 1},
        {"sha1_string_utf8", F_Digest<Sha1Digest, DigestUtf8>, 1},
        {"sha1_string_unicode", F_Digest<Sha1Digest, DigestUnicode>, 1},
        {"sha1_file", F_Digest<Sha1Digest, DigestFile>, 1},
    };
    Builtin_RegisterTable(rows);
}
