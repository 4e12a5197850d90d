#pragma once
// The engine's intrusive doubly linked list {head, tail, count}. A node
// type T carries its own links, by default the members m_pNext and m_pPrev.

#include "Platform/MemoryManager.h"
#include "Platform/Ownership.h"

template <class T, T* T::*Next = &T::m_pNext, T* T::*Prev = &T::m_pPrev>
class LinkedList {
public:
    LinkedList() = default;
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    T* GetFirst() const { return m_pFirst; }
    T* GetLast() const { return m_pLast; }
    int GetCount() const { return m_Count; }

    void AddTail(T* node) {
        node->*Next = nullptr;
        node->*Prev = m_pLast;
        if (m_pLast) m_pLast->*Next = node;
        else m_pFirst = node;
        m_pLast = node;
        ++m_Count;
    }

    void AddHead(T* node) {
        node->*Prev = nullptr;
        node->*Next = m_pFirst;
        if (m_pFirst) m_pFirst->*Prev = node;
        else m_pLast = node;
        m_pFirst = node;
        ++m_Count;
    }

    // Unlinks a node of this list; it is not released.
    void Remove(T* node) {
        if (node->*Prev) (node->*Prev)->*Next = node->*Next;
        else m_pFirst = node->*Next;
        if (node->*Next) (node->*Next)->*Prev = node->*Prev;
        else m_pLast = node->*Prev;
        node->*Next = node->*Prev = nullptr;
        --m_Count;
    }

    // Releases every node by the ownership kind, head first; the successor
    // is taken before its node goes, so a node may unlink itself from its
    // destructor. Then the list is empty.
    void Clear(int ownership) {
        for (T* node = m_pFirst; node != nullptr;) {
            T* next = node->*Next;
            switch (ownership) {
                case eOwnDelete: delete node; break;
                case eOwnFree: MemoryManager::Free(node); break;
                case eOwnDestroyFree:
                    node->~T();
                    MemoryManager::Free(node);
                    break;
                default: node->*Next = node->*Prev = nullptr; break;
            }
            node = next;
        }
        m_pFirst = m_pLast = nullptr;
        m_Count = 0;
    }
    void DeleteAll() { Clear(eOwnDelete); }

private:
    T* m_pFirst = nullptr;
    T* m_pLast = nullptr;
    int m_Count = 0;
};
