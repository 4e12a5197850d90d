// JSON text decoded into maps and lists, encoded again, then destroyed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Function/Function_Data_Structures.h"
#include "Function/Function_Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int32_t id = Json_Decode(text.c_str());
    if (id >= 0) {
        std::string again;
        Json_MapToText(id, again);
        DsMap_DestroyById(id);
    }
    return 0;
}
