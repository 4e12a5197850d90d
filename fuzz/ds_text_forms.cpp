// The text forms of the six data-structure kinds read from arbitrary text,
// in every layout, then written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/MemoryManager.h"
#include "Support/Support_Data_Structures.h"

namespace {

template <class T>
void ReadAndWrite(T& structure, const char* text, bool legacy) {
    structure.ReadText(text, legacy);
    MemFree(structure.WriteText());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* t = text.c_str();
    for (bool legacy : {false, true}) {
        CDS_List list;
        ReadAndWrite(list, t, legacy);
        CDS_Stack stack;
        ReadAndWrite(stack, t, legacy);
        CDS_Queue queue;
        ReadAndWrite(queue, t, legacy);
        CDS_Priority priority;
        ReadAndWrite(priority, t, legacy);
        CDS_Grid grid(1, 1);
        ReadAndWrite(grid, t, legacy);
    }
    CDS_Map map;
    ReadAndWrite(map, t, false);
    return 0;
}
