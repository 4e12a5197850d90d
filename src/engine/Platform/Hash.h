#pragma once
// The engine's hash map from a 32-bit key to a pointer: a power-of-two
// array of buckets (bucket = key & mask), each a list of entries from its
// first to its last; new entries go to the tail of their bucket.

#include "Platform/MemoryManager.h"
#include "Platform/Ownership.h"

struct CHashEntry {
    CHashEntry* m_pPrev;
    CHashEntry* m_pNext;
    int m_Key;
    void* m_pValue;
};

// The typeless part, shared by every CHash.
class CHashBase {
public:
    CHashBase(const CHashBase&) = delete;
    CHashBase& operator=(const CHashBase&) = delete;

    int GetBucketCount() const { return m_Mask + 1; }

protected:
    // The bucket count is rounded up to a power of two (at least 1).
    explicit CHashBase(int bucketCount);
    // Gives back the entries and the bucket array; the values stay with
    // whoever owns them (Clear releases them first).
    ~CHashBase();

    void InsertEntry(int key, void* value);
    CHashEntry* FindEntry(int key) const;
    // Unlinks the first entry with the key; false when there is none.
    bool UnlinkFirst(int key, void** value);
    // Unlinks every entry, handing each value to `release` when given.
    void UnlinkAll(void (*release)(void* value, int ownership), int ownership);
    // The entry after `entry` in walking order (bucket by bucket), or the
    // first one for null; null at the end.
    CHashEntry* EntryAfter(const CHashEntry* entry) const;

private:
    struct Bucket {
        CHashEntry* first;
        CHashEntry* last;
    };
    void Unlink(Bucket& bucket, CHashEntry* entry);
    Bucket& BucketOf(int key) const { return m_pBuckets[static_cast<unsigned>(key) & m_Mask]; }

    Bucket* m_pBuckets;
    unsigned m_Mask;
};

template <class T>
class CHash : public CHashBase {
public:
    explicit CHash(int bucketCount) : CHashBase(bucketCount) {}

    void Insert(int key, T* value) { InsertEntry(key, value); }
    // The value of the first entry with the key, null when there is none.
    T* Find(int key) const {
        CHashEntry* e = FindEntry(key);
        return e ? static_cast<T*>(e->m_pValue) : nullptr;
    }
    // Removes the first entry with the key and releases its value by the
    // ownership kind; false when there is none.
    bool Remove(int key, int ownership) {
        void* value;
        if (!UnlinkFirst(key, &value)) return false;
        ReleaseValue(value, ownership);
        return true;
    }
    void Clear(int ownership) { UnlinkAll(&ReleaseValue, ownership); }

private:
    template <class>
    friend class CHashIterator;

    static void ReleaseValue(void* block, int ownership) {
        T* value = static_cast<T*>(block);
        if (ownership == eOwnDelete) delete value;
        else if (ownership == eOwnFree || ownership == eOwnDestroyFree) MemoryManager::Free(value);
    }
};

// Walks the entries bucket by bucket. The entry just returned may be
// removed before the next call; other changes during a walk are not safe.
template <class T>
class CHashIterator {
public:
    explicit CHashIterator(const CHash<T>& hash) : m_Hash(hash), m_pNext(hash.EntryAfter(nullptr)) {}

    bool Next(T** value, int* key = nullptr) {
        if (m_pNext == nullptr) return false;
        CHashEntry* entry = m_pNext;
        m_pNext = m_Hash.EntryAfter(entry);
        if (value) *value = static_cast<T*>(entry->m_pValue);
        if (key) *key = entry->m_Key;
        return true;
    }

private:
    const CHash<T>& m_Hash;
    CHashEntry* m_pNext;
};
