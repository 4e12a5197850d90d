#pragma once
// The slots of an asset list (sprites, backgrounds, fonts, ...) by index,
// each with a name of its own. Slots never shift: a deleted asset leaves its
// slot empty, and an asset made at run time takes a new slot at the end,
// named by the list's prefix and its index ("__newsprite3"). A list frees
// nothing by itself on exit: its module empties it in a shutdown step, while
// the memory manager still runs.

class AssetSlots {
public:
    using Destroy = void (*)(void* asset);

    constexpr AssetSlots(const char* newNamePrefix, Destroy destroy) : m_prefix(newNamePrefix), m_destroy(destroy) {}

    int Count() const { return m_count; }
    bool InRange(int index) const { return index >= 0 && index < m_count; }
    bool Exists(int index) const { return InRange(index) && m_assets[index]; }
    // Null out of range or for a slot without a name.
    const char* Name(int index) const { return InRange(index) ? m_names[index] : nullptr; }
    // "<undefined>" for an empty slot or one without a name.
    const char* NameOrUndefined(int index) const;
    // The lowest index of an asset of exactly that name; -1 when none.
    int Find(const char* name) const;

    // Grows the list to `count` slots; the new ones are empty.
    void Resize(int count);
    // A new slot at the end with its run-time name, holding the asset (or
    // nothing yet, for null).
    int Append(void* asset);
    // Gives back the slot that Append made last.
    void GiveBack(int index);
    // Destroys the slot's asset and puts this one in its place; the name stays.
    void Put(int index, void* asset);
    // A copy of the text (null: no name).
    void SetName(int index, const char* name);
    // The run-time name, for a slot that has no name.
    void NameIfUnnamed(int index);
    // Destroys the asset and its name; false for an empty slot.
    bool Delete(int index);
    // Destroys every asset and name; no slots are left.
    void Clear();

protected:
    void* Asset(int index) const { return Exists(index) ? m_assets[index] : nullptr; }

private:
    const char* m_prefix;
    Destroy m_destroy;
    void** m_assets = nullptr;
    char** m_names = nullptr;
    int m_count = 0;
};

// The list of one kind of asset.
template <typename T>
class AssetList : public AssetSlots {
public:
    explicit constexpr AssetList(const char* newNamePrefix)
        : AssetSlots(newNamePrefix, [](void* asset) { delete static_cast<T*>(asset); }) {}

    // Null out of range or for an empty slot.
    T* Get(int index) const { return static_cast<T*>(Asset(index)); }

    // Every asset, in index order.
    template <typename F>
    void ForEach(F f) const {
        for (int i = 0; i < Count(); ++i)
            if (T* asset = Get(i)) f(asset);
    }
};
