/*
 * Keeps each bucket as a doubly linked list of separately allocated entries. Searches run from the
 * head, so of several entries with equal keys the oldest is found and removed first. Removal goes
 * through Unlink, which frees the entry but not its value. The mask stays as constructed, so lists
 * grow longer but keys never change bucket.
 */
#include "Platform/Hash.h"

#include <bit>

CHashBase::CHashBase(int bucketCount) {
    // 5 gives 8 buckets and mask 7; 0 or a negative count gives one bucket and mask 0.
    unsigned count = std::bit_ceil(static_cast<unsigned>(bucketCount > 1 ? bucketCount : 1));
    m_Mask = count - 1;
    m_pBuckets = static_cast<Bucket*>(MemAlloc(count * sizeof(Bucket)));
}

CHashBase::~CHashBase() {
    UnlinkAll(nullptr, eOwnNone);
    MemFree(m_pBuckets);
    m_pBuckets = nullptr;
}

void CHashBase::InsertEntry(int key, void* value) {
    auto* entry = static_cast<CHashEntry*>(MemAlloc(sizeof(CHashEntry)));
    entry->m_Key = key;
    entry->m_pValue = value;
    Bucket& bucket = BucketOf(key);
    entry->m_pPrev = bucket.last;
    entry->m_pNext = nullptr;
    if (bucket.last) bucket.last->m_pNext = entry;
    else bucket.first = entry;
    bucket.last = entry;
}

CHashEntry* CHashBase::FindEntry(int key) const {
    for (CHashEntry* e = BucketOf(key).first; e != nullptr; e = e->m_pNext) {
        if (e->m_Key == key) return e;
    }
    return nullptr;
}

void CHashBase::Unlink(Bucket& bucket, CHashEntry* entry) {
    if (entry->m_pPrev) entry->m_pPrev->m_pNext = entry->m_pNext;
    else bucket.first = entry->m_pNext;
    if (entry->m_pNext) entry->m_pNext->m_pPrev = entry->m_pPrev;
    else bucket.last = entry->m_pPrev;
    MemFree(entry);
}

bool CHashBase::UnlinkFirst(int key, void** value) {
    CHashEntry* entry = FindEntry(key);
    if (entry == nullptr) return false;
    *value = entry->m_pValue;
    Unlink(BucketOf(key), entry);
    return true;
}

void CHashBase::UnlinkAll(void (*release)(void* value, int ownership), int ownership) {
    for (unsigned i = 0; i <= m_Mask; ++i) {
        Bucket& bucket = m_pBuckets[i];
        while (CHashEntry* entry = bucket.first) {
            // Read before Unlink frees the entry; the value is released only once it is out of the
            // map.
            void* value = entry->m_pValue;
            Unlink(bucket, entry);
            if (release) release(value, ownership);
        }
    }
}

CHashEntry* CHashBase::EntryAfter(const CHashEntry* entry) const {
    unsigned bucket = 0;
    if (entry != nullptr) {
        if (entry->m_pNext) return entry->m_pNext;
        // The key gives the bucket just finished: with mask 7, key -1 lies in bucket 7, so the
        // search starts at 8 and ends.
        bucket = (static_cast<unsigned>(entry->m_Key) & m_Mask) + 1;
    }
    for (; bucket <= m_Mask; ++bucket) {
        if (m_pBuckets[bucket].first) return m_pBuckets[bucket].first;
    }
    return nullptr;
}
