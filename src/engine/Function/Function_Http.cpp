// The HTTP built-ins and their completions, which build the map of the
// HTTP asynchronous event (62) on the main thread.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Args.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_File.h"
#include "Platform/MemoryManager.h"
#include "platform/Http.h"

namespace {

bool AllowedUrl(const char* url) {
    return url && (strncmp(url, "http://", 7) == 0 || strncmp(url, "https://", 8) == 0);
}

// The map of the HTTP event: id, url, http_status, response_headers, then
// what the completion adds.
int32_t HttpEventMap(HttpRequest* r, std::initializer_list<DsMapPair> extra, int32_t* mapId) {
    std::vector<DsMapPair> pairs = {{"id", double(r->id), nullptr},
                                    {"url", 0, r->url.c_str()},
                                    {"http_status", double(r->httpStatus.load()), nullptr},
                                    {"response_headers", double(r->headerMap), nullptr}};
    pairs.insert(pairs.end(), extra);
    *mapId = DsMap_CreateFromPairs(int32_t(pairs.size()), pairs.data());
    return ASYNC_EVENT_HTTP;
}

int32_t Received(HttpRequest* r) { return r->error.empty() ? r->dataLength.load() : 0; }

int32_t Http_CompleteText(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId) {
    HttpRequest* r = static_cast<HttpRequest*>(record);
    int32_t length = Received(r);
    std::string text(reinterpret_cast<const char*>(r->data ? r->data : reinterpret_cast<const uint8_t*>("")),
                     size_t(length));
    text = text.c_str();   // the result is a text: it ends at a zero byte
    return HttpEventMap(r, {{"result", 0, text.c_str()}, {"status", length > 0 ? 0.0 : -1.0, nullptr}}, mapId);
}

int32_t Http_CompleteBuffer(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId) {
    HttpRequest* r = static_cast<HttpRequest*>(record);
    int32_t length = Received(r);
    IBuffer* buffer = Buffer_Get(r->bufferId);
    double end = -1;
    // The buffer may have been deleted (or its id reused) meanwhile.
    if (buffer && buffer == r->buffer) {
        end = buffer->GetPosition();
        if (length > 0) {
            end = Buffer_CopyFromMemory(buffer, r->data, length, 0, length, buffer->GetPosition(), true,
                                        buffer->GetType() == buffer_wrap, false);
            buffer->Seek(0, int32_t(end));
        }
    } else {
        length = 0;
    }
    return HttpEventMap(r,
                        {{"result", end, nullptr},
                         {"contentLength", double(length), nullptr},
                         {"sizeDownloaded", double(length), nullptr},
                         {"status", length > 0 ? 0.0 : -1.0, nullptr}},
                        mapId);
}

int32_t Http_CompleteFile(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId) {
    HttpRequest* r = static_cast<HttpRequest*>(record);
    bool written = r->error.empty() &&
                   LoadSave_WriteSaveFile(r->filePath.c_str(), r->data ? r->data : reinterpret_cast<const uint8_t*>(""),
                                          r->dataLength.load());
    return HttpEventMap(r, {{"result", 0, r->filePath.c_str()}, {"status", written ? 0.0 : -1.0, nullptr}}, mapId);
}

// A method is one HTTP token: it goes into the request line as it stands.
bool ValidMethod(const char* method) {
    if (!method || !*method) return false;
    for (const char* p = method; *p; ++p)
        if (!isalnum(uint8_t(*p)) && !strchr("!#$%&'*+.^_`|~-", *p)) return false;
    return true;
}

bool HasLineBreak(const char* text) { return text && strpbrk(text, "\r\n"); }

// The header lines of a header map; false when an entry could break out of
// its line (a line break in a key or value, a colon in a key).
bool BuildHeaders(int32_t mapId, std::vector<std::string>& lines, int64_t* contentLength) {
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(mapId);
    if (!map) return true;
    for (DsMapEntry* e = map->FindFirst(); e; e = map->Next(e)) {
        const char* key = ScriptValue_GetText(&e->key);
        if (!key) continue;
        ValueTextBuffer b;
        ValueTextBuffer_Init(&b, 64);
        ScriptValue_ToText(&b, &e->value);
        std::string value(b.start, size_t(b.pos - b.start));
        ValueTextBuffer_Free(&b);
        if (!*key || HasLineBreak(key) || strchr(key, ':') || HasLineBreak(value.c_str())) return false;
        // The transfer states the body's length itself.
        if (strcmp(key, "Content-Length") == 0) {
            *contentLength = atoll(value.c_str());
            continue;
        }
        lines.push_back(std::string(key) + ": " + value);
    }
    return true;
}

int32_t Start(HttpRequest* request) {
    DsMutexScope lock;
    return Http_Start(request);
}

FILE_BUILTIN(F_HttpGet) {
    Http_ReportErrors = true;
    ScriptValue_SetReal(result, -1);
    const char* url = Arg_GetText(arg, 0);
    if (!AllowedUrl(url)) return;
    ScriptValue_SetReal(result, Start(new HttpRequest(url, nullptr, Http_CompleteText)));
}

FILE_BUILTIN(F_HttpPostString) {
    Http_ReportErrors = true;
    ScriptValue_SetReal(result, -1);
    const char* url = Arg_GetText(arg, 0);
    if (!AllowedUrl(url)) return;
    const char* text = Arg_GetText(arg, 1);
    ScriptValue_SetReal(result, Start(new HttpRequest(url, text ? text : "", Http_CompleteText)));
}

FILE_BUILTIN(F_HttpGetFile) {
    Http_ReportErrors = true;
    ScriptValue_SetReal(result, -1);
    const char* url = Arg_GetText(arg, 0);
    if (!AllowedUrl(url)) return;
    std::string path = LoadSave_ResolveSavePath(Arg_GetText(arg, 1));
    if (path.empty()) return;
    File_CreateDirectoryOfPath(path);
    HttpRequest* request = new HttpRequest(url, nullptr, Http_CompleteFile);
    request->filePath = path;
    ScriptValue_SetReal(result, Start(request));
}

FILE_BUILTIN(F_HttpRequest) {
    Http_ReportErrors = true;
    ScriptValue_SetReal(result, -1);
    const char* url = Arg_GetText(arg, 0);
    if (!AllowedUrl(url)) return;
    const char* method = Arg_GetText(arg, 1);
    if (!ValidMethod(method)) return Error_ReportRuntime("http_request: invalid method", false);
    std::vector<std::string> headers;
    int64_t contentLength = -1;
    if (!BuildHeaders(Arg_GetInt32(arg, 2), headers, &contentLength))
        return Error_ReportRuntime("http_request: header keys and values may not hold line breaks", false);

    if (arg[3].kind == ValueKind::String && ScriptValue_GetText(&arg[3]) && *ScriptValue_GetText(&arg[3])) {
        ScriptValue_SetReal(result, Start(new HTTP_REQ_CONTEXT_FULL(url, method, headers, ScriptValue_GetText(&arg[3]),
                                                                    true, Http_CompleteText)));
        return;
    }
    int32_t bufferId = Arg_GetInt32(arg, 3);
    IBuffer* buffer = Buffer_Get(bufferId);
    if (!buffer) return Error_ReportRuntime("http_request: Illegal Buffer Index", false);
    if (buffer->GetPosition() > 0) {
        // The body is taken now, never more bytes than the buffer holds.
        int64_t length = contentLength >= 0 ? contentLength : buffer->GetPosition();
        if (length > buffer->GetSize()) length = buffer->GetSize();
        std::string body(reinterpret_cast<const char*>(buffer->GetData()), size_t(length));
        ScriptValue_SetReal(result, Start(new HTTP_REQ_CONTEXT_FULL(url, method, headers, body, true, Http_CompleteText)));
        return;
    }
    HttpRequest* request = new HTTP_REQ_CONTEXT_FULL(url, method, headers, "", false, Http_CompleteBuffer);
    request->bufferId = bufferId;
    request->buffer = buffer;
    ScriptValue_SetReal(result, Start(request));
}

} // namespace

void Http_RegisterFunctions() {
    Builtin_Register("http_post_string", F_HttpPostString, 2, 0);
    Builtin_Register("http_get", F_HttpGet, 1, 0);
    Builtin_Register("http_get_file", F_HttpGetFile, 2, 0);
    Builtin_Register("http_request", F_HttpRequest, 4, 0);
}
