/*
 * Stores script values under a variable id, a name or another script value, in nodes drawn from a
 * pool that all lists share. Every node sits on one list of all entries; a small list searches
 * that, helped by a bit mask of occupied buckets, and a list that outgrows kCompactEntries gets a
 * table of bucket chains. Look-ups walk through Chain and NextOfChain, which hide the difference.
 * To add an entry, a caller looks for the key, makes a node and then links it, because linking
 * does not check for duplicates. Removed nodes go back to the pool, not to the allocator.
 */
#include "Variable/CVariableList.h"

#include <cstring>

#include "Buffer/IBuffer.h"
#include "Code/InternedStrings.h"
#include "Code/Console.h"
#include "Platform/Crc32.h"
#include "Platform/MemoryManager.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

// Chooses what GetById reports for an id that has no entry: the sentinel and false when set, 0 and
// true otherwise.
bool UnsetSentinelOption = false;

namespace {

// Nodes given back by any list, chained through listNext. Neither this pool nor the one for list
// objects has a lock, so lists must be used by one thread at a time.
CVariableNode* freeNodes = nullptr;

CVariableNode* TakeNode() {
    CVariableNode* node = freeNodes;
    if (node) {
        freeNodes = node->listNext;
        // Objects take nodes by the dozen: the next one is on its way while
        // this one is filled.
        if (freeNodes) __builtin_prefetch(freeNodes, 1);
    } else {
        node = static_cast<CVariableNode*>(MemAllocNoZero(sizeof(CVariableNode)));
    }
    // Fresh memory is not zeroed and a pooled node still carries its old hash, so every field is
    // set here. The value starts as the number 0, which stays if the caller assigns nothing.
    node->chainNext = nullptr;
    node->listNext = nullptr;
    ScriptValue_InitUndefined(&node->key);
    ScriptValue_InitReal(&node->value, 0.0);
    node->hash = 0;
    return node;
}

// The kind is tested first because entries with name or value keys can share the bucket, and i32
// has a meaning only for an Int32 key.
bool IsIdKey(const CVariableNode* n, int32_t id) { return n->key.kind == ValueKind::Int32 && n->key.i32 == id; }

}  // namespace

namespace {
// Freed lists, chained through their first word, and the block being
// carved; each block starts with a link to the one before, so every block
// stays reachable.
struct FreeVariableList {
    FreeVariableList* next;
};
FreeVariableList* g_FreeVariableLists = nullptr;
void* g_VariableListBlocks = nullptr;
char* g_VariableListCarve = nullptr;
size_t g_VariableListCarveLeft = 0;
constexpr size_t kVariableListsPerBlock = 128;
}  // namespace

void* CVariableList::operator new(size_t size) {
    // Rounds the object's size up to a multiple of 16, so 40 bytes would take 48, and each carved
    // object keeps the block's alignment. A larger request, as from a derived class, goes to the
    // general allocator.
    const size_t step = (sizeof(CVariableList) + 15) & ~size_t(15);
    if (size > step) return ::operator new(size);
    if (FreeVariableList* f = g_FreeVariableLists) {
        g_FreeVariableLists = f->next;
        return f;
    }
    if (g_VariableListCarveLeft < step) {
        // The first 16 bytes hold the link to the previous block and keep the objects behind it
        // aligned. The rest is an exact multiple of the step, so a block is used up without a
        // remainder.
        char* block = static_cast<char*>(::operator new(16 + step * kVariableListsPerBlock));
        *reinterpret_cast<void**>(block) = g_VariableListBlocks;
        g_VariableListBlocks = block;
        g_VariableListCarve = block + 16;
        g_VariableListCarveLeft = step * kVariableListsPerBlock;
    }
    void* p = g_VariableListCarve;
    g_VariableListCarve += step;
    g_VariableListCarveLeft -= step;
    return p;
}

void CVariableList::operator delete(void* block, size_t size) {
    if (!block) return;
    // The same size test as in operator new, so that memory returns to where it came from. Pooled
    // memory is only chained for reuse; the blocks themselves are not released here.
    if (size > ((sizeof(CVariableList) + 15) & ~size_t(15))) return ::operator delete(block);
    auto* f = static_cast<FreeVariableList*>(block);
    f->next = g_FreeVariableLists;
    g_FreeVariableLists = f;
}

CVariableList::CVariableList() : head(nullptr), count(0), m_buckets(nullptr), m_occupied(0) {}

CVariableList::~CVariableList() { Reset(); }

namespace {
// The mask works as a remainder only while kBuckets is a power of two, and it gives a valid bucket
// for negative hashes too. With 64 buckets, 70 falls in bucket 6 and -1 in bucket 63.
int32_t BucketOf(int32_t hash) { return hash & (CVariableList::kBuckets - 1); }
}  // namespace

CVariableNode* CVariableList::Chain(int32_t bucket) const {
    if (m_buckets) return m_buckets[bucket];
    // A look-up that misses (the runtime asks functions for entries most
    // of them lack) stops here.
    if (!((m_occupied >> bucket) & 1)) return nullptr;
    // Without a table the chain is found by walking all entries for the first one in this bucket.
    // That gives the same newest-first order as a linked chain.
    CVariableNode* n = head;
    while (n && BucketOf(n->hash) != bucket) n = n->listNext;
    return n;
}

// The node must still be linked, since its hash and links lead on to the next one.
CVariableNode* CVariableList::NextOfChain(const CVariableNode* node) const {
    if (m_buckets) return node->chainNext;
    const int32_t bucket = BucketOf(node->hash);
    CVariableNode* n = node->listNext;
    while (n && BucketOf(n->hash) != bucket) n = n->listNext;
    return n;
}

// Each chain in the order of the all-entries list.
void CVariableList::BuildBuckets() {
    // Buckets without entries are never written below, so this depends on MemAlloc returning
    // zeroed memory.
    m_buckets = static_cast<CVariableNode**>(MemAlloc(sizeof(CVariableNode*) * kBuckets));
    CVariableNode* tails[kBuckets] = {};
    for (CVariableNode* n = head; n; n = n->listNext) {
        const int32_t b = BucketOf(n->hash);
        n->chainNext = nullptr;
        if (tails[b]) tails[b]->chainNext = n;
        else m_buckets[b] = n;
        tails[b] = n;
    }
}

// Puts the node in front, so of two entries with one key the newer is found first. The entry that
// takes the count past kCompactEntries is already at the head when the table is built, and so is
// included. From then on m_occupied is neither kept up nor read until Clear drops the table.
void CVariableList::Link(CVariableNode* node) {
    node->listNext = head;
    head = node;
    ++count;
    if (m_buckets) {
        CVariableNode*& bucket = m_buckets[BucketOf(node->hash)];
        node->chainNext = bucket;
        bucket = node;
    } else if (count > kCompactEntries) {
        BuildBuckets();
    } else {
        m_occupied |= uint64_t(1) << BucketOf(node->hash);
    }
}

// The chain of the first occupied bucket from `bucket` on.
CVariableNode* CVariableList::FirstFromBucket(int32_t bucket) const {
    if (m_buckets) {
        for (int32_t b = bucket; b < kBuckets; ++b)
            if (m_buckets[b]) return m_buckets[b];
        return nullptr;
    }
    // Shifting down and up again clears the bits below the bucket: mask 10100 from bucket 3 leaves
    // 10000, so bucket 4 comes next. The range test avoids a shift by the full width of the word,
    // which is undefined, and the zero test is needed because the count of trailing zeros is
    // undefined for 0.
    const uint64_t above = bucket < kBuckets ? m_occupied >> bucket << bucket : 0;
    return above ? Chain(__builtin_ctzll(above)) : nullptr;
}

CVariableNode* CVariableList::FirstInOrder() const { return FirstFromBucket(0); }

CVariableNode* CVariableList::NextInOrder(const CVariableNode* node) const {
    // The order runs bucket by bucket and follows each chain to its end, so it depends on the
    // hashes and not on when entries were added.
    if (CVariableNode* n = NextOfChain(node)) return n;
    return FirstFromBucket(BucketOf(node->hash) + 1);
}

// Compares the key and not the stored hash, because id nodes are made with either the masked or
// the whole id as their hash. Both fall in the same bucket.
CVariableNode* CVariableList::FindById(int32_t id) const {
    for (CVariableNode* n = Chain(BucketOf(id)); n; n = NextOfChain(n))
        if (IsIdKey(n, id)) return n;
    return nullptr;
}

int32_t CVariableList::NameHash(const char* name) { return static_cast<int32_t>(Crc32_String(name)); }

// The hash must be the one NameHash gives for this name; with another one the search looks in the
// wrong bucket or skips the entry.
CVariableNode* CVariableList::FindByName(const char* name, int32_t hash) const {
    for (CVariableNode* n = Chain(BucketOf(hash)); n; n = NextOfChain(n)) {
        if (n->hash != hash || n->key.kind != ValueKind::String) continue;
        // Equal hashes are not equal names: compare the texts.
        const char* text = ScriptValue_GetText(&n->key);
        if (text && std::strcmp(text, name) == 0) return n;
    }
    return nullptr;
}

CVariableNode* CVariableList::FindByValueKey(const ScriptValue* key) const {
    // Has to be the same hash that NewNodeForValueKey stores. The comparison within MathEpsilon
    // only decides between entries whose hashes are already equal.
    const int32_t hash = static_cast<int32_t>(ScriptValue_Hash(key));
    for (CVariableNode* n = Chain(BucketOf(hash)); n; n = NextOfChain(n))
        if (n->hash == hash && ScriptValue_Compare(&n->key, key, MathEpsilon) == 0) return n;
    return nullptr;
}

bool CVariableList::GetById(int32_t id, int32_t index, ScriptValue* out) {
    // Clears what an earlier access left in these shared flags, so that what they say afterwards
    // belongs to this read.
    ArrayIndexError.set = false;
    TargetNotFound = false;
    if (CVariableNode* n = FindById(id)) return ScriptValue_GetIndexed(out, &n->value, index);
    if (UnsetSentinelOption) {
        ScriptValue_SetReal(out, VARIABLE_UNSET_SENTINEL);
        return false;
    }
    ScriptValue_SetReal(out, 0.0);
    return true;
}

void CVariableList::SetById(int32_t id, int32_t index, const ScriptValue* value) {
    ArrayIndexError.set = false;
    CVariableNode* n = FindById(id);
    // A first assignment creates the entry, then takes the same indexed store as a later one.
    if (!n) {
        n = NewIdNode(id);
        Link(n);
    }
    ScriptValue_SetIndexed(&n->value, value, index);
}

CVariableNode* CVariableList::NewIdNode(int32_t id) {
    CVariableNode* n = TakeNode();
    ScriptValue_InitInt32(&n->key, id);
    n->hash = id & (kBuckets - 1);
    return n;
}

// Gives an existing entry back with its value untouched; a new one starts with the number 0.
CVariableNode* CVariableList::FindOrAddName(const char* name) {
    const int32_t hash = NameHash(name);
    CVariableNode* node = FindByName(name, hash);
    if (!node) {
        node = NewNameNode(name, hash);
        Link(node);
    }
    return node;
}

CVariableNode* CVariableList::NewNameNode(const char* name, int32_t hash) {
    return NewNameNode(SharedString_Interned(name, static_cast<int32_t>(std::strlen(name))), hash);
}

// The string pointer is stored as given and no reference is added here, so the caller's reference
// goes with the node. The key can be overwritten field by field because TakeNode left it
// undefined.
CVariableNode* CVariableList::NewNameNode(SharedString* name, int32_t hash) {
    CVariableNode* n = TakeNode();
    n->key.flags = 0;
    n->key.str = name;
    n->key.kind = ValueKind::String;
    n->hash = hash;
    return n;
}

CVariableNode* CVariableList::NewNodeForValueKey(const ScriptValue* key) {
    CVariableNode* n = TakeNode();
    ScriptValue_CopyNew(&n->key, key);
    n->hash = static_cast<int32_t>(ScriptValue_Hash(key));
    return n;
}

// Key and value are copied and the hash is carried over, but the links are not: the copy belongs
// to no list until it is linked.
CVariableNode* CVariableList::NewNodeCopy(const CVariableNode* node) {
    CVariableNode* n = TakeNode();
    ScriptValue_CopyNew(&n->key, &node->key);
    ScriptValue_CopyNew(&n->value, &node->value);
    n->hash = node->hash;
    return n;
}

// The node must be off its list, or the list about to be dropped, since listNext is reused here to
// chain the pool.
void CVariableList::FreeNode(CVariableNode* node) {
    ScriptValue_SetUndefined(&node->key);
    ScriptValue_SetUndefined(&node->value);
    node->chainNext = nullptr;
    node->listNext = freeNodes;
    freeNodes = node;
}

void CVariableList::Remove(CVariableNode* node) {
    // Taken before the node is freed, because the mask still has to be corrected for this bucket
    // afterwards.
    const int32_t bucket = BucketOf(node->hash);
    if (m_buckets) {
        for (CVariableNode** p = &m_buckets[bucket]; *p; p = &(*p)->chainNext) {
            if (*p == node) {
                *p = node->chainNext;
                break;
            }
        }
    }
    for (CVariableNode** p = &head; *p; p = &(*p)->listNext) {
        if (*p == node) {
            *p = node->listNext;
            break;
        }
    }
    --count;
    FreeNode(node);
    if (!m_buckets) {
        // Another entry may share the bucket, so the bit is cleared and then set again if any
        // remaining node falls there. A bit left at 0 would hide those entries from look-ups.
        m_occupied &= ~(uint64_t(1) << bucket);
        for (CVariableNode* n = head; n; n = n->listNext)
            if (BucketOf(n->hash) == bucket) m_occupied |= uint64_t(1) << bucket;
    }
}

void CVariableList::Clear() {
    // Newest first, so that the free list hands the nodes out again oldest
    // first: in the order they were made, mostly the order of their memory,
    // which a list of many entries then fills without a cache miss a node.
    CVariableNode* n = head;
    while (n) {
        // Read before the node is freed, which overwrites listNext with the pool's link.
        CVariableNode* next = n->listNext;
        FreeNode(n);
        n = next;
    }
    MemFree(m_buckets);
    m_buckets = nullptr;
    m_occupied = 0;
    // The all-entries list named the nodes just freed: a list used again
    // (a pooled object's, a copied instance's) would walk into nodes that
    // other lists now hold.
    head = nullptr;
    count = 0;
}

void CVariableList::Reset() { Clear(); }

void CVariableList::CopyFrom(const CVariableList& other) {
    // Copying a list onto itself would otherwise empty it before anything was read.
    if (&other == this) return;
    Reset();
    other.ForEachInOrder([this](const CVariableNode* n) { Link(NewNodeCopy(n)); });
}

void CVariableList::WriteToBuffer(IBuffer* buffer) const {
    ScriptValue number;
    ScriptValue_InitInt32(&number, count);
    buffer->Write(buffer_s32, &number);
    ForEachInOrder([buffer](const CVariableNode* n) {
        // Entries kept by name write their name; every other key is taken
        // as a variable id.
        const char* name = n->key.kind == ValueKind::String ? ScriptValue_GetText(&n->key)
                                                            : Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, n->key.i32);
        buffer->WriteString(name);
        ScriptValue_WriteToBuffer(&n->value, buffer);
    });
}

bool CVariableList::ReadFromBuffer(IBuffer* buffer) {
    Reset();
    ScriptValue number;
    ScriptValue_InitUndefined(&number);
    if (buffer->Read(buffer_s32, &number) != 0 || number.kind != ValueKind::Int32) return false;
    const int32_t entries = number.i32;
    // Each entry takes at least a zero byte of name and a kind word.
    const int64_t left = static_cast<int64_t>(buffer->GetSize()) - buffer->GetPosition();
    // Rejects a count the data cannot hold before any entry is made: 10 entries need at least 50
    // bytes. The product is taken in 64 bits so that a huge count cannot overflow it.
    if (entries > 0 && static_cast<int64_t>(entries) * 5 > left) return false;
    for (int32_t i = 0; i < entries; ++i) {
        char* name = buffer->ReadString();
        if (!name) {
            Reset();
            return false;
        }
        const int32_t id = Variable_FindName(name);
        CVariableNode* n = nullptr;
        ScriptValue scratch;
        // An entry whose name is not known still has to be read, or the next one would start in
        // the middle of its data. Its value goes to the scratch value and is freed.
        ScriptValue* target = &scratch;
        if (id < 0) {
            g_DebugConsole.Output("WARNING: Load game failed to find variable \"%s\"\n", name);
        } else {
            n = TakeNode();
            ScriptValue_InitInt32(&n->key, id);
            n->hash = id;
            target = &n->value;
        }
        MemFree(name);
        const bool ok = ScriptValue_ReadFromBuffer(target, buffer);
        if (n) {
            // Linked even if reading the value failed, so that the Reset below returns this node
            // to the pool with the others.
            Link(n);
        } else {
            ScriptValue_Free(&scratch);
        }
        if (!ok) {
            Reset();
            return false;
        }
    }
    return true;
}

// Releases only the nodes waiting in the pool. Those still held by lists stay valid and return to
// the pool when their lists are cleared.
void CVariableList_FreePool() {
    while (freeNodes) {
        CVariableNode* next = freeNodes->listNext;
        MemFree(freeNodes);
        freeNodes = next;
    }
}
