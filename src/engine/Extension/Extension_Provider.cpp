#include "Extension/Extension_Provider.h"

#include <cstring>
#include <vector>

namespace {

std::vector<const ExtensionProvider*>& Providers() {
    static std::vector<const ExtensionProvider*> providers;
    return providers;
}

}  // namespace

void ExtensionProvider_Register(const ExtensionProvider* provider) {
    if (provider == nullptr || provider->fileName == nullptr) return;
    ExtensionProvider_Unregister(provider->fileName);
    Providers().push_back(provider);
}

void ExtensionProvider_Unregister(const char* fileName) {
    auto& list = Providers();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (std::strcmp((*it)->fileName, fileName) == 0) {
            list.erase(it);
            return;
        }
    }
}

const ExtensionProvider* ExtensionProvider_Find(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    for (const ExtensionProvider* p : Providers())
        if (std::strcmp(p->fileName, fileName) == 0) return p;
    return nullptr;
}
