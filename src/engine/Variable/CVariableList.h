#pragma once
// The hashed variable table of script objects that have no flat slot array,
// or that keep variables by name or by any key (the script-object mode):
// 64 chained buckets and a list of all entries, newest first. Nodes are
// recycled through one process-wide free list.
//
// Bucket order (bucket 0 to 63, each chain newest first) is the order of
// iteration and of the saved form. A list of a few entries keeps no bucket
// table at all: every link goes to the front of both its chain and the
// all-entries list, so a chain is that list's entries of its bucket, in
// order, and a look-up walks the few entries. Past kCompactEntries the
// table is built; emptying the list lets it go.

#include <cstddef>
#include <cstdint>

#include "Code/ScriptValue.h"

class IBuffer;

struct CVariableNode {
    CVariableNode* chainNext;  // next node in the same bucket (while the list has its table)
    CVariableNode* listNext;   // next node of the all-entries list (or of the free list)
    ScriptValue key;           // Int32 variable id, String name, or any value
    ScriptValue value;
    int32_t hash;              // bucket = hash & 63
};

// Game option: reading a missing id gives Real 12345678.9 and failure
// instead of Real 0 and success.
extern bool UnsetSentinelOption;
constexpr double VARIABLE_UNSET_SENTINEL = 12345678.9;

class CVariableList {
public:
    static constexpr int kBuckets = 64;
    static constexpr int32_t kCompactEntries = 8;

    CVariableList();
    virtual ~CVariableList();
    // Lists come from blocks of their own and go back to a free list:
    // script objects make them by the ten thousand (every object of a
    // parsed JSON text has one), and the general heap was most of the cost.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    void Link(CVariableNode* node);
    CVariableNode* FindById(int32_t id) const;
    bool HasId(int32_t id) const { return FindById(id) != nullptr; }
    // Same hash, a String key and the same text.
    CVariableNode* FindByName(const char* name) const { return name ? FindByName(name, NameHash(name)) : nullptr; }
    CVariableNode* FindByName(const char* name, int32_t hash) const;
    // The entry of a name, linked anew (value Real 0) when the list has none.
    CVariableNode* FindOrAddName(const char* name);
    // Same hash and a key that compares equal under MathEpsilon.
    CVariableNode* FindByValueKey(const ScriptValue* key) const;

    // Reads element `index` of the variable into out (clearing the index
    // error and TargetNotFound first). A missing id: see UnsetSentinelOption.
    bool GetById(int32_t id, int32_t index, ScriptValue* out);
    // Writes, creating the entry when missing.
    void SetById(int32_t id, int32_t index, const ScriptValue* value);

    static CVariableNode* NewIdNode(int32_t id);
    static int32_t NameHash(const char* name);
    // The key's holder is shared with other names of the same text.
    static CVariableNode* NewNameNode(const char* name) { return NewNameNode(name, NameHash(name)); }
    static CVariableNode* NewNameNode(const char* name, int32_t hash);
    // A name node keyed by a holder of its name, whose reference it takes.
    static CVariableNode* NewNameNode(SharedString* name, int32_t hash);
    static CVariableNode* NewNodeForValueKey(const ScriptValue* key);
    static CVariableNode* NewNodeCopy(const CVariableNode* node);
    // Releases key and value and puts the node on the free list.
    static void FreeNode(CVariableNode* node);

    void Remove(CVariableNode* node);
    void Clear();
    void Reset();
    void CopyFrom(const CVariableList& other);

    // The entries in bucket order: the first, and the one after `node`
    // (null after the last). A node linked meanwhile comes in the order as
    // it would in a walk of the chains.
    CVariableNode* FirstInOrder() const;
    CVariableNode* NextInOrder(const CVariableNode* node) const;
    template <class Visit>
    void ForEachInOrder(Visit&& visit) const {
        for (CVariableNode* n = FirstInOrder(); n; n = NextInOrder(n)) visit(n);
    }

    // Saved form: s32 count, then per entry the variable's name and its value.
    void WriteToBuffer(IBuffer* buffer) const;
    // Entries whose name the game no longer has are skipped with a warning on
    // the debug console. False (and an empty list) on malformed input.
    bool ReadFromBuffer(IBuffer* buffer);

    CVariableNode* head;  // all entries, newest first
    int32_t count;

private:
    // The first node of a chain (the table's, or the compact list's).
    CVariableNode* Chain(int32_t bucket) const;
    CVariableNode* NextOfChain(const CVariableNode* node) const;
    CVariableNode* FirstFromBucket(int32_t bucket) const;
    void BuildBuckets();

    CVariableNode** m_buckets;  // kBuckets chains, or null while compact
    uint64_t m_occupied;        // while compact: bit b set when bucket b holds an entry
};

// Gives the free list's nodes back (shutdown; tests).
void CVariableList_FreePool();
