/*
 * Manages the raw bytes under the typed arrays, which pass in their element size with each call.
 * Reserve is the one place that grows storage, Resize adds zeroing and the length, and OpenSlot
 * and CloseSlot shift elements as bytes, so pointers into the storage do not survive a growth.
 */
#include "Platform/cARRAY_Base.h"

#include <algorithm>
#include <cstring>

#include "Platform/MemoryManager.h"

void cARRAY_Base::Resize(int n, size_t elementSize, const char* file, int line) {
    Reserve(n, elementSize, file, line);
    // The storage keeps its size when the array shrinks, so a shrink
    // followed by a growth would bring old elements back.
    if (n > m_Length) {
        auto* bytes = static_cast<unsigned char*>(m_pData);
        std::memset(bytes + m_Length * elementSize, 0, (n - m_Length) * elementSize);
    }
    m_Length = n;
}

void cARRAY_Base::Reserve(int n, size_t elementSize, const char* file, int line) {
    if (n <= m_Capacity) return;
    m_pData = MemoryManager::Realloc(m_pData, static_cast<size_t>(n) * elementSize, file, line);
    m_Capacity = n;
}

void cARRAY_Base::Release() {
    MemoryManager::Free(m_pData);
    m_pData = nullptr;
    m_Length = 0;
    m_Capacity = 0;
}

int cARRAY_Base::OpenSlot(int index, size_t elementSize, const char* file, int line) {
    index = std::clamp(index, 0, static_cast<int>(m_Length));
    int oldLength = m_Length;
    Resize(oldLength + 1, elementSize, file, line);
    auto* bytes = static_cast<unsigned char*>(m_pData);
    // The regions overlap, hence memmove. Inserting at 1 in a length of 4 moves three elements to
    // places 2 to 4; the slot at index still holds its old bytes until the caller writes it.
    std::memmove(bytes + (index + 1) * elementSize, bytes + index * elementSize,
                 (oldLength - index) * elementSize);
    return index;
}

void cARRAY_Base::CloseSlot(int index, size_t elementSize) {
    auto* bytes = static_cast<unsigned char*>(m_pData);
    std::memmove(bytes + index * elementSize, bytes + (index + 1) * elementSize,
                 (m_Length - index - 1) * elementSize);
    --m_Length;
    // The vacated last place is cleared so that no stale copy of the moved element stays behind.
    std::memset(bytes + m_Length * elementSize, 0, elementSize);
}

bool cARRAY_Base::FreeIfManaged(const void* block) {
    // OwnsBlock alone answers only for large blocks: short texts are pooled.
    if (block == nullptr) return false;
    if (!MemoryManager::OwnsBlock(block) && MemoryManager::BlockSizeOfPooled(block) == 0) return false;
    MemoryManager::Free(const_cast<void*>(block));
    return true;
}
