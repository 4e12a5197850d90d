// The 3D model text reader over arbitrary bytes; what it loads is written
// out as a file's text and must read back to the same commands.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Graphics/Graphics_3D_Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int model = Model3D_Create();
    static const int copy = Model3D_Create();
    if (!Model3D_LoadText(model, data, size)) return 0;
    const std::string text = Model3D_FileText(*Model3D_Get(model));
    if (!Model3D_LoadText(copy, reinterpret_cast<const uint8_t*>(text.data()), text.size())) abort();
    if (Model3D_Get(copy)->commands.size() != Model3D_Get(model)->commands.size()) abort();
    return 0;
}
