// The CSV reader of load_csv on arbitrary bytes: splitting lines, counting
// columns and cutting every field must stay inside the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Support/CsvLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    CsvReader reader(text.data());
    size_t total = 0;
    reader.ForEachCell(
        [](void* context, int32_t column, int32_t row, const char* cell) {
            *static_cast<size_t*>(context) += std::strlen(cell) + static_cast<size_t>(column + row);
            return true;
        },
        &total);
    return 0;
}
