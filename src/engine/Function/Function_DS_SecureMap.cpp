// Secure map files. The text is the header (Function_DS_SecureMap.h) and
// then the Base64 form of the map's JSON text with its terminating zero.
#include "Function/Function_DS_SecureMap.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "Base/LoadSave.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Function/DS_Builtins.h"
#include "Function/Function_Json.h"
#include "Platform/Base64.h"
#include "Platform/MemoryManager.h"
#include "Support/SHA1.h"
#include "platform/MachineId.h"

namespace {

constexpr size_t kHeaderLength = 80;
// Larger files are no map this engine wrote; they are refused unread.
constexpr int64_t kMaxFileSize = 64ll << 20;

void Digest(const std::string& text, SHA1Context* ctx) {
    SHA1_Reset(ctx);
    SHA1_Input(ctx, text.c_str(), text.size() + 1);  // with its terminating zero
    SHA1_Result(ctx);
}

// The machine's identity mixed with a code of one of its characters: the
// character picked by the sum of the identity's bytes, masked by one of two
// fixed bytes chosen by its lowest bit, inserted after it as three decimal
// digits. Returns the code.
std::string MixIdentity(std::string& identity) {
    if (identity.empty()) identity = "NOT SUPPORTED";
    unsigned sum = 0;
    for (unsigned char c : identity) sum += c;
    size_t pick = sum % identity.size();
    unsigned char c = static_cast<unsigned char>(identity[pick]);
    char code[4];
    std::snprintf(code, sizeof code, "%03u", static_cast<unsigned>(c ^ ((c & 1) != 0 ? 0xA7u : 0x3Cu)));
    identity.insert(pick + 1, code);
    return code;
}

// Base64 of the text and its terminating zero.
std::string SecureText(int32_t mapId) {
    std::string json;
    if (!Json_MapToText(mapId, json)) json = "{ }";
    std::string encoded(Base64_EncodedSize(json.size() + 1), '\0');
    Base64_Encode(json.c_str(), json.size() + 1, encoded.data());
    encoded.resize(std::strlen(encoded.c_str()));
    return DsMap_MakeSecurePrefix() + encoded;
}

// The map of a body read after a header that passed: Base64, then JSON.
int32_t MapFromBody(const char* body, size_t decodedCapacity) {
    auto* decoded = static_cast<uint8_t*>(MemAlloc(decodedCapacity));
    Base64_Decode(body, decodedCapacity, decoded, true);
    int32_t map = Json_TextToMap(reinterpret_cast<const char*>(decoded), -1);
    MemFree(decoded);
    return map;
}

bool HeaderMatches(const uint8_t* bytes) {
    char header[kHeaderLength + 1];
    std::memcpy(header, bytes, kHeaderLength);
    header[kHeaderLength] = 0;
    return DsMap_CheckSecurePrefix(header);
}

DS_BUILTIN(F_MapSecureSave) {
    std::string text = SecureText(Arg_GetInt32(args, 0));
    LoadSave_WriteSaveFile(Arg_GetText(args, 1), text.data(), static_cast<int>(text.size()));
    ScriptValue_SetReal(result, 0);
}

DS_BUILTIN(F_MapSecureSaveBuffer) {
    std::string text = SecureText(Arg_GetInt32(args, 0));
    ScriptValue value;
    ScriptValue_InitUndefined(&value);
    ScriptValue_SetString(&value, text.c_str());
    ScriptValue_SetReal(result, Buffer_Write(Arg_GetInt32(args, 1), buffer_text, &value));
    ScriptValue_Free(&value);
}

DS_BUILTIN(F_MapSecureLoad) {
    ScriptValue_SetReal(result, -1);
    std::string path = LoadSave_ResolveSavePath(Arg_GetText(args, 0));
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || st.st_size < static_cast<off_t>(kHeaderLength) ||
        st.st_size > kMaxFileSize) {
        return;
    }
    int size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path, &size);  // ends in a zero byte
    if (bytes != nullptr && size >= static_cast<int>(kHeaderLength) && HeaderMatches(bytes)) {
        const size_t body = static_cast<size_t>(size) - kHeaderLength;
        ScriptValue_SetReal(result, MapFromBody(reinterpret_cast<const char*>(bytes) + kHeaderLength, body * 3 / 4 + 4));
    }
    MemFree(bytes);
}

DS_BUILTIN(F_MapSecureLoadBuffer) {
    ScriptValue_SetReal(result, -1);
    IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
    if (buffer == nullptr) return;
    uint8_t header[kHeaderLength];
    if (buffer->ReadBytes(header, 1, kHeaderLength) != static_cast<int32_t>(kHeaderLength) || !HeaderMatches(header)) {
        return;
    }
    // Up to the buffer's size less the header, fewer where it ends first.
    const int32_t want = buffer->GetSize() - static_cast<int32_t>(kHeaderLength) + 1;
    if (want <= 0) return;
    auto* body = static_cast<char*>(MemAlloc(static_cast<size_t>(want) + 1));
    int32_t got = buffer->ReadBytes(body, 1, want);
    body[got] = 0;
    ScriptValue_SetReal(result, MapFromBody(body, static_cast<size_t>(want) * 3 / 4 + 4));
    MemFree(body);
}

}  // namespace

std::string DsMap_MakeSecurePrefix() {
    std::string identity = Platform_GetMachineGuid();
    std::string code = MixIdentity(identity);
    SHA1Context first, second;
    Digest(identity, &first);
    Digest(code, &second);
    char header[kHeaderLength + 1];
    for (int i = 0; i < 5; ++i)
        std::snprintf(header + 16 * i, 17, "%08x%08x", first.state[i], second.state[i]);
    return std::string(header, kHeaderLength);
}

bool DsMap_CheckSecurePrefix(const char* header) {
    if (header == nullptr || std::strlen(header) < kHeaderLength) return false;
    std::string expected = DsMap_MakeSecurePrefix();
    // Ten pieces of 8 characters: each digest word in turn.
    for (size_t piece = 0; piece < kHeaderLength; piece += 8)
        if (std::memcmp(header + piece, expected.data() + piece, 8) != 0) return false;
    return true;
}

void DS_RegisterSecureMapFunctions() {
    Builtin_Register("ds_map_secure_save", F_MapSecureSave, 2, 1);
    Builtin_Register("ds_map_secure_load", F_MapSecureLoad, 1, 1);
    Builtin_Register("ds_map_secure_load_buffer", F_MapSecureLoadBuffer, 1, 1);
    Builtin_Register("ds_map_secure_save_buffer", F_MapSecureSaveBuffer, 2, 1);
}
