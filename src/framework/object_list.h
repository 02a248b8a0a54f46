// Owning lists of objects: TObjectList (key search) and TEnhObjectList (optionally sorted).
#pragma once

#include "framework/errors.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Result of comparing a key or an item with an item.
enum class TOrder { Equal = 0, After = 1, Before = 2 };

enum TDuplicates { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// A list of object pointers that frees its items when they are deleted, replaced or cleared,
// and all of them when the list is destroyed, while OwnsObjects is on (the default).
// Slots may hold null. Subclasses say how a key matches an item (CompareKey).
template <class T, class Key = T> class TObjectList {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    virtual ~TObjectList() { Clear(); }

    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool value) { ownsObjects_ = value; }

    int Count() const { return int(items_.size()); }
    // The item at index (may be null); an index out of range fails with EFail "Invalid index".
    T* Get(int index) const {
        checkIndex(index);
        return items_[std::size_t(index)];
    }
    int IndexOf(const T* item) const {
        const auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : int(it - items_.begin());
    }

    // Replaces the item at index, freeing the old one when owning (putting the same item
    // again keeps it). Returns the index the item ends up at.
    virtual int Put(int index, T* item) {
        checkIndex(index);
        T* old = std::exchange(items_[std::size_t(index)], item);
        if (old != item) freeOwned(old);
        return index;
    }

    // Linear search: the first index whose item matches the key.
    virtual bool Find(const Key& key, int& index) const {
        for (index = 0; index < Count(); ++index)
            if (compareKeyAt(key, index) == TOrder::Equal) return true;
        return false;
    }

    // Appends the item (transfers ownership when owning); returns its index, or -1 when it
    // was not added, in which case the caller keeps it.
    virtual int Add(T* item) {
        items_.push_back(item);
        return Count() - 1;
    }
    // For owning lists: the list takes the item when it is added; otherwise it is freed here.
    int Add(std::unique_ptr<T> item) {
        if (!ownsObjects_) throw EFail(ErrorCode::IncompatibleProcedure);
        const int index = Add(item.get());
        if (index >= 0) item.release();
        return index;
    }

    // Removes the item at index, freeing it when owning; a negative index does nothing.
    void Delete(int index) {
        if (index < 0) return;
        freeOwned(Extract(index));
    }
    // Removes the item at index without freeing it; the caller takes it over.
    T* Extract(int index) {
        checkIndex(index);
        T* item = items_[std::size_t(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    // Frees every item when owning, then empties the list.
    void Clear() {
        for (T*& slot : items_)
            freeOwned(std::exchange(slot, nullptr));
        items_.clear();
    }

protected:
    // Whether the key matches the item (Equal), sorts after it (After) or before it (Before).
    // Never called for a null slot: a key sorts after a null item.
    virtual TOrder CompareKey(const Key& key, const T& item) const = 0;
    // Destroys an item that the list owns. A subclass that overrides it clears the list in
    // its own destructor, since the base destructor no longer reaches the override.
    virtual void FreeItem(T* item) { delete item; }

    TOrder compareKeyAt(const Key& key, int index) const {
        const T* item = items_[std::size_t(index)];
        return item ? CompareKey(key, *item) : TOrder::After;
    }
    void checkIndex(int index) const {
        if (index < 0 || index >= Count()) throw EFail(ErrorCode::InvalidIndex);
    }
    void insertAt(int index, T* item) { items_.insert(items_.begin() + index, item); }
    std::vector<T*>& items() { return items_; }
    void freeOwned(T* item) {
        if (ownsObjects_ && item) FreeItem(item);
    }

private:
    std::vector<T*> items_;
    bool ownsObjects_ = true;
};

// An object list that can keep its items sorted (CompareItems) and finds keys by binary
// search while sorted. Null items sort before all others.
template <class T, class Key = T> class TEnhObjectList : public TObjectList<T, Key> {
    using Base = TObjectList<T, Key>;

public:
    bool Sorted() const { return sorted_; }
    // Turning sorting on sorts the items in place (equal items keep their order).
    void SetSorted(bool value) {
        if (value == sorted_) return;
        sorted_ = value;
        if (sorted_)
            std::stable_sort(
                Base::items().begin(), Base::items().end(),
                [this](const T* a, const T* b) { return compareItems(a, b) == TOrder::Before; });
    }
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }

    // While sorted: binary search; index is the first matching item or where the key would
    // be inserted. Otherwise linear.
    bool Find(const Key& key, int& index) const override {
        if (!sorted_) return Base::Find(key, index);
        int low = 0, high = Base::Count();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (Base::compareKeyAt(key, mid) == TOrder::After)
                low = mid + 1;
            else
                high = mid;
        }
        index = low;
        return low < Base::Count() && Base::compareKeyAt(key, low) == TOrder::Equal;
    }

    // A null item is not added (-1). Sorted: inserted at its place; an equal item already
    // there means -1 (dupIgnore), insertion before it (dupAccept) or EFail "Duplicate value"
    // (dupError).
    int Add(T* item) override {
        if (!item) return -1;
        if (!sorted_ || Base::Count() == 0) return Base::Add(item);
        bool equal = false;
        const int index = insertPosition(item, equal);
        if (equal) {
            if (duplicates_ == dupIgnore) return -1;
            if (duplicates_ == dupError) throw EFail(ErrorCode::DuplicateValue);
        }
        Base::insertAt(index, item);
        return index;
    }
    using Base::Add;

    // Sorted: the new item goes to its sorted position among the other items.
    int Put(int index, T* item) override {
        if (!sorted_ || Base::Count() == 0) return Base::Put(index, item);
        T* old = Base::Extract(index);
        bool equal = false;
        const int target = insertPosition(item, equal);
        Base::insertAt(target, item);
        if (old != item) Base::freeOwned(old);
        return target;
    }

protected:
    // Whether item1 sorts after item2 (After), before it (Before) or with it (Equal).
    virtual TOrder CompareItems(const T& item1, const T& item2) const = 0;

private:
    TOrder compareItems(const T* a, const T* b) const {
        if (!a || !b) return a == b ? TOrder::Equal : (a ? TOrder::After : TOrder::Before);
        return CompareItems(*a, *b);
    }
    // Binary search for the first position whose item does not sort before `item`;
    // `equal` tells whether an equal item is there.
    int insertPosition(const T* item, bool& equal) {
        const auto& items = Base::items();
        int low = 0, high = Base::Count();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (compareItems(item, items[std::size_t(mid)]) == TOrder::After)
                low = mid + 1;
            else
                high = mid;
        }
        equal = low < Base::Count() && compareItems(item, items[std::size_t(low)]) == TOrder::Equal;
        return low;
    }

    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
