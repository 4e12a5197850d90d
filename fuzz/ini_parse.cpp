// The ini parser on arbitrary text, then its text form read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    IniFile* ini = IniFile::OpenFromText(text.c_str());
    std::string serialised = ini->Serialise();
    ini->ReadString("a", "b", "c");
    delete ini;
    IniFile* again = IniFile::OpenFromText(serialised.c_str());
    delete again;
    return 0;
}
