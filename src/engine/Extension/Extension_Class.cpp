/*
 * Keeps the memory of the package tree: a package owns its files, a file its functions and
 * constants, and every item hangs on a pointer array that its parent frees. A few helpers replace
 * texts and resize arrays, so the class methods mostly just pass their own fields in. Deleting a
 * package runs down the tree through the destructors. Name lookup takes the same path and returns
 * a pointer that the tree still owns.
 */
#include "Extension/Extension_Class.h"

#include <cstdio>
#include <cstring>

#include "Code/BuiltinTable.h"
#include "Platform/MemoryManager.h"
#include "Platform/Random.h"

namespace {

// Replaces an owned text with a copy of another.
void SetText(char** slot, const char* text) {
    // The old text goes before the copy is made, so text must not point into the slot's own
    // string.
    MemFree(*slot);
    *slot = String_Duplicate(text);
}

void FreeText(char** slot) {
    MemFree(*slot);
    *slot = nullptr;
}

// The owned arrays of the three classes: deletes the items from n on, or
// grows to n with new default items.
template <class T>
void SetItemCount(T**& items, int32_t& count, int32_t& capacity, int32_t n) {
    if (n < 0) n = 0;
    // Shrinking from 5 to 2 deletes items 2, 3 and 4 but leaves the capacity at 5; growing back to
    // 4 then needs no new array.
    for (int32_t i = n; i < count; ++i) delete items[i];
    if (n > capacity) {
        items = static_cast<T**>(MemRealloc(items, sizeof(T*) * static_cast<size_t>(n)));
        capacity = n;
    }
    // Runs from the old count, so surviving items keep their address and contents, and stale slots
    // behind the old count are overwritten.
    for (int32_t i = count; i < n; ++i) items[i] = new T();
    count = n;
}

template <class T>
void FreeItems(T**& items, int32_t& count, int32_t& capacity) {
    // Count 0 deletes the items but leaves the array standing, which is why it is freed separately
    // here.
    SetItemCount(items, count, capacity, 0);
    MemFree(items);
    items = nullptr;
    capacity = 0;
}

template <class T>
T* ItemAt(T* const* items, int32_t count, int32_t index) {
    // The bound is the count, not the capacity: slots past the count may hold deleted items.
    return index >= 0 && index < count ? items[index] : nullptr;
}

}  // namespace

CExtensionConstant::~CExtensionConstant() {
    FreeText(&m_name);
    FreeText(&m_value);
}

CExtensionFunction::CExtensionFunction() {
    // m_argTypes has no initialiser of its own; without this loop a type never set would read as
    // garbage.
    for (int32_t& type : m_argTypes) type = kReal;
}

CExtensionFunction::~CExtensionFunction() {
    FreeText(&m_name);
    FreeText(&m_externalName);
}

void CExtensionFunction::SetName(const char* name) { SetText(&m_name, name); }
void CExtensionFunction::SetExternalName(const char* name) { SetText(&m_externalName, name); }

void CExtensionFunction::SetArgType(int i, int32_t type) {
    if (i >= 0 && i < kMaxArgTypes) m_argTypes[i] = type;
}

CExtensionFile::~CExtensionFile() {
    FreeItems(m_functions, m_functionCount, m_functionCapacity);
    FreeItems(m_constants, m_constantCount, m_constantCapacity);
    FreeText(&m_fileName);
    FreeText(&m_initFunction);
    FreeText(&m_finalFunction);
}

void CExtensionFile::SetFileName(const char* name) { SetText(&m_fileName, name); }
void CExtensionFile::SetInitFunction(const char* name) { SetText(&m_initFunction, name); }
void CExtensionFile::SetFinalFunction(const char* name) { SetText(&m_finalFunction, name); }

void CExtensionFile::SetFunctionCount(int32_t n) { SetItemCount(m_functions, m_functionCount, m_functionCapacity, n); }
CExtensionFunction* CExtensionFile::GetFunction(int32_t index) const {
    return ItemAt(m_functions, m_functionCount, index);
}
void CExtensionFile::SetConstantCount(int32_t n) { SetItemCount(m_constants, m_constantCount, m_constantCapacity, n); }
CExtensionConstant* CExtensionFile::GetConstant(int32_t index) const {
    return ItemAt(m_constants, m_constantCount, index);
}

CExtensionFunction* CExtensionFile::FindFunction(const char* name) const {
    if (name == nullptr) return nullptr;
    for (int32_t i = 0; i < m_functionCount; ++i) {
        // A function without a name is passed over, as strcmp must not see a null.
        const char* own = m_functions[i]->GetName();
        if (own != nullptr && std::strcmp(own, name) == 0) return m_functions[i];
    }
    return nullptr;
}

// Clear reads the old pointers, which works here because the field initialisers have already made
// them null. Each new package also takes one draw from the engine's generator.
CExtensionPackage::CExtensionPackage() { Clear(); }

CExtensionPackage::~CExtensionPackage() {
    FreeItems(m_files, m_fileCount, m_fileCapacity);
    FreeText(&m_name);
    FreeText(&m_folder);
    FreeText(&m_className);
}

void CExtensionPackage::Clear() {
    FreeText(&m_name);
    FreeText(&m_className);
    char folder[16];
    std::snprintf(folder, sizeof folder, "temp%d", Random_Int(999));
    SetText(&m_folder, folder);
    // Deletes the files but keeps their array for reuse; the destructor frees that too.
    SetFileCount(0);
}

void CExtensionPackage::SetName(const char* name) { SetText(&m_name, name); }
void CExtensionPackage::SetFolder(const char* folder) { SetText(&m_folder, folder); }
void CExtensionPackage::SetClassName(const char* name) { SetText(&m_className, name); }

void CExtensionPackage::SetFileCount(int32_t n) { SetItemCount(m_files, m_fileCount, m_fileCapacity, n); }
CExtensionFile* CExtensionPackage::GetFile(int32_t index) const { return ItemAt(m_files, m_fileCount, index); }

CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const {
    for (int32_t i = 0; i < m_fileCount; ++i)
        if (CExtensionFunction* f = m_files[i]->FindFunction(name)) return f;
    return nullptr;
}
