// Owning object lists: freeing, key search, sorted insertion and the duplicates rule.
#include "framework/object_list.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// An item with an integer key that records in a shared log when it is destroyed.
struct TItem {
    // The log may be null, in which case the destruction goes unrecorded. Otherwise the log must
    // outlive the item, because the destructor writes to it.
    TItem(int k, std::string t, std::vector<std::string>* l) : key(k), tag(std::move(t)), log(l) {}
    ~TItem() {
        if (log) log->push_back(tag);
    }
    int key;
    std::string tag;
    std::vector<std::string>* log;
};

// Tells where a lies relative to b: compare(3, 5) gives Before and compare(5, 3) gives After.
TOrder compare(int a, int b) {
    return a == b ? TOrder::Equal : (a > b ? TOrder::After : TOrder::Before);
}

// Both comparisons rest on the same integer key. They must agree, or a list sorted by its items
// could not be searched by key.
class TItemList : public TEnhObjectList<TItem, int> {
public:
    // Mutable because CompareKey is const. CompareItems does not touch it, so it measures key
    // searches alone.
    mutable int keyComparisons = 0;

protected:
    TOrder CompareKey(const int& key, const TItem& item) const override {
        ++keyComparisons;
        return compare(key, item.key);
    }
    TOrder CompareItems(const TItem& a, const TItem& b) const override {
        return compare(a.key, b.key);
    }
};

class ObjectListTest : public ::testing::Test {
protected:
    // The raw pointer belongs to whoever takes it, normally an owning list. The fixture outlives
    // the lists local to a test body, so their destructors can still write to the log.
    TItem* item(int key, const std::string& tag) { return new TItem(key, tag, &freed); }
    TItem* item(int key) { return item(key, std::to_string(key)); }
    static std::vector<int> keys(const TItemList& list) {
        std::vector<int> out;
        // A null slot is shown as -1, which no test here uses as a real key.
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.Get(i) ? list.Get(i)->key : -1);
        return out;
    }
    // Unlike keys(), this reads through every slot, so the list must not contain null items.
    static std::vector<std::string> tags(const TItemList& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.Get(i)->tag);
        return out;
    }
    std::vector<std::string> freed;
};

TEST_F(ObjectListTest, OwningListFreesOnDeletePutClearAndDestruction) {
    {
        TItemList list;
        for (int k : {1, 2, 3, 4})
            list.Add(item(k));
        list.Delete(0);
        EXPECT_EQ(freed, (std::vector<std::string>{"1"}));
        // Item 2 has moved to index 0 after the deletion, so it is the one that Put replaces and
        // frees.
        list.Put(0, item(20, "20"));
        EXPECT_EQ(freed, (std::vector<std::string>{"1", "2"}));
        // Delete accepts -1 silently, whereas an index just past the end throws, as the index test
        // below shows.
        list.Delete(-1); // nothing
        EXPECT_EQ(list.Count(), 3);
        list.Clear();
        // Clear frees from the front: the list held 20, 3, 4, and they are logged in that order
        // after 1 and 2.
        EXPECT_EQ(freed, (std::vector<std::string>{"1", "2", "20", "3", "4"}));
        EXPECT_EQ(list.Count(), 0);
        list.Add(item(5));
    }
    // Item 5 was still in the list when the block ended, so the list's destructor must have freed
    // it.
    EXPECT_EQ(freed.back(), "5");
}

TEST_F(ObjectListTest, ListThatDoesNotOwnFreesNothing) {
    // These live on the stack, so any delete by the list would be invalid. They are destroyed
    // after the final check, which is why the log must still be empty there.
    TItem a(1, "a", &freed), b(2, "b", &freed), c(3, "c", &freed);
    {
        TItemList list;
        list.SetOwnsObjects(false);
        list.Add(&a);
        list.Add(&b);
        list.Delete(0);
        list.Put(0, &c);
        list.Add(&a);
        list.Clear();
        list.Add(&b);
    }
    EXPECT_TRUE(freed.empty());
}

TEST_F(ObjectListTest, PuttingTheSameItemAgainKeepsIt) {
    TItemList list;
    TItem* a = item(1, "a");
    list.Add(a);
    // Put normally frees the item it replaces. Doing so here would leave the slot pointing at a
    // destroyed object, which the Get below would read.
    list.Put(0, a);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(list.Get(0)->tag, "a");
}

TEST_F(ObjectListTest, IndexOutOfRangeFailsWithInvalidIndex) {
    TItemList list;
    list.Add(item(1));
    // With one item only index 0 is valid. The values cover the first index past the end, one far
    // beyond it and a negative one; Get rejects -1 although Delete ignores it.
    for (int index : {1, 5, -1}) {
        try {
            list.Get(index);
            ADD_FAILURE() << "Get(" << index << ") did not fail";
        } catch (const EFail& e) {
            EXPECT_EQ(e.Code(), 1030);
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid index"));
        }
    }
    EXPECT_THROW(list.Delete(1), EFail);
    EXPECT_THROW(list.Put(1, nullptr), EFail);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(ObjectListTest, LinearFindGivesTheFirstMatchAndPassesOverNullSlots) {
    TItemList list;
    for (int k : {7, 3, 9, 3})
        list.Add(item(k));
    // Put accepts null and keeps the slot, so the first 3 stays at index 1. CompareKey takes a
    // reference, so the search must skip this slot.
    list.Put(0, nullptr);
    int index = -1;
    EXPECT_TRUE(list.Find(3, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(list.Find(9, index));
    EXPECT_EQ(index, 2);
    // Item 7 was freed with the slot it occupied. A linear search that finds nothing sets the
    // index to Count().
    EXPECT_FALSE(list.Find(7, index));
    EXPECT_EQ(index, list.Count());
}

TEST_F(ObjectListTest, SortedAddInsertsInOrderAndReturnsThePosition) {
    TItemList list;
    list.SetSorted(true);
    // Each position is the index at the moment of insertion, not the final one: 70 goes to 3
    // behind 10, 30, 50, and then 60 takes 3 and pushes 70 to 4.
    const struct {
        int key;
        int position;
    } rows[] = {{50, 0}, {10, 0}, {30, 1}, {70, 3}, {60, 3}, {5, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(list.Add(item(row.key)), row.position) << "adding " << row.key;
    EXPECT_EQ(keys(list), (std::vector<int>{5, 10, 30, 50, 60, 70}));
}

// Add refuses null in unsorted and sorted lists alike and returns -1, even though Put can store
// null in an unsorted list.
TEST_F(ObjectListTest, NullItemIsNotAdded) {
    TItemList list;
    EXPECT_EQ(list.Add(static_cast<TItem*>(nullptr)), -1);
    list.SetSorted(true);
    list.Add(item(1));
    EXPECT_EQ(list.Add(static_cast<TItem*>(nullptr)), -1);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(ObjectListTest, DuplicateIgnoredLeavesTheListUnchanged) {
    TItemList list;
    list.SetSorted(true);
    for (int k : {1, 2, 3})
        list.Add(item(k, "old" + std::to_string(k)));
    // No duplicates rule is set, so this checks the default. A rejected raw pointer stays with the
    // caller, which is why a stack item can be used.
    TItem duplicate(2, "new", nullptr);
    EXPECT_EQ(list.Add(&duplicate), -1);
    EXPECT_EQ(tags(list), (std::vector<std::string>{"old1", "old2", "old3"}));
    // Handed over as a unique_ptr, the rejected item is freed.
    EXPECT_EQ(list.Add(std::make_unique<TItem>(3, "rejected", &freed)), -1);
    EXPECT_EQ(freed, (std::vector<std::string>{"rejected"}));
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ObjectListTest, DuplicateAcceptedGoesBeforeTheEqualItem) {
    TItemList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    for (int k : {1, 2, 3})
        list.Add(item(k, "old" + std::to_string(k)));
    // The returned 1 was the index of "old2", which moves to 2.
    EXPECT_EQ(list.Add(item(2, "new")), 1);
    EXPECT_EQ(tags(list), (std::vector<std::string>{"old1", "new", "old2", "old3"}));
}

TEST_F(ObjectListTest, DuplicateErrorFailsWithDuplicateValue) {
    TItemList list;
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    for (int k : {1, 2, 3})
        list.Add(item(k));
    TItem duplicate(1, "new", nullptr);
    try {
        // The failure must come before the list takes the item, since an owning list would later
        // delete this stack object.
        list.Add(&duplicate);
        ADD_FAILURE() << "no failure";
    } catch (const EFail& e) {
        EXPECT_EQ(e.Code(), 1031);
        EXPECT_STREQ(e.what(), "Duplicate value");
    }
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2, 3}));
}

TEST_F(ObjectListTest, UnsortedListAcceptsEveryDuplicate) {
    TItemList list;
    // The duplicates rule applies only while the list is sorted, so even dupError lets equal keys
    // in here.
    list.SetDuplicates(dupError);
    EXPECT_EQ(list.Add(item(1)), 0);
    EXPECT_EQ(list.Add(item(1)), 1);
}

TEST_F(ObjectListTest, SortedFindGivesKeyOrInsertionIndex) {
    TItemList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    for (int k : {10, 20, 20, 20, 30, 40})
        list.Add(item(k));
    // A found key gives its first equal item: 20 sits at 1 to 3 and yields 1. A missing key gives
    // the index of the first larger item: 15 yields 1, 35 yields 5, and 99 yields 6, the count.
    const struct {
        int key;
        bool found;
        int index;
    } rows[] = {{5, false, 0}, {10, true, 0},  {15, false, 1}, {20, true, 1},
                {30, true, 4}, {35, false, 5}, {40, true, 5},  {99, false, 6}};
    for (const auto& row : rows) {
        int index = -1;
        EXPECT_EQ(list.Find(row.key, index), row.found) << "key " << row.key;
        EXPECT_EQ(index, row.index) << "key " << row.key;
    }
    TItemList empty;
    empty.SetSorted(true);
    int index = -1;
    EXPECT_FALSE(empty.Find(1, index));
    EXPECT_EQ(index, 0);
}

TEST_F(ObjectListTest, SortedFindSearchesBinary) {
    TItemList list;
    // Keys are the even numbers 0 to 2046, so a key's index is half its value, and every odd key
    // is missing.
    for (int k = 0; k < 1024; ++k)
        list.Add(item(k * 2));
    list.SetSorted(true);
    int index = -1;
    list.keyComparisons = 0;
    EXPECT_TRUE(list.Find(1534, index));
    EXPECT_EQ(index, 767);
    // Halving 1024 items takes at most 11 comparisons, so 12 leaves one to spare. A linear search
    // would need 768 to reach this key.
    EXPECT_LE(list.keyComparisons, 12);
    list.keyComparisons = 0;
    EXPECT_FALSE(list.Find(1535, index));
    // 1535 falls between 1534 at index 767 and 1536 at index 768.
    EXPECT_EQ(index, 768);
    EXPECT_LE(list.keyComparisons, 12);
}

TEST_F(ObjectListTest, TurningSortingOnSortsInPlaceKeepingEqualItemsInOrder) {
    TItemList list;
    const std::pair<int, const char*> rows[] = {{3, "3a"}, {1, "1a"}, {2, "2a"}, {3, "3b"},
                                                {1, "1b"}, {0, "0a"}, {3, "3c"}};
    for (const auto& [k, t] : rows)
        list.Add(item(k, t));
    list.SetSorted(true);
    // The letter records the insertion order among equal keys, so this checks that the sort is
    // stable. Equal items all survive, although the default rule would refuse them in a sorted
    // Add.
    EXPECT_EQ(tags(list), (std::vector<std::string>{"0a", "1a", "1b", "2a", "3a", "3b", "3c"}));
    EXPECT_TRUE(freed.empty());
}

TEST_F(ObjectListTest, SortedPutMovesTheNewItemToItsPlace) {
    TItemList list;
    list.SetSorted(true);
    for (int k : {10, 20, 30, 40, 50})
        list.Add(item(k));
    // The rows run on one list, each starting from the result of the one before. The target is
    // counted after the old item has left: with 10 removed, 45 goes behind 20, 30, 40 at index 3.
    const struct {
        int index;
        int key;
        int target;
        std::vector<int> after;
    } rows[] = {
        {0, 45, 3, {20, 30, 40, 45, 50}},
        {4, 5, 0, {5, 20, 30, 40, 45}},
        {2, 31, 2, {5, 20, 31, 40, 45}},
        {1, 99, 4, {5, 31, 40, 45, 99}},
    };
    for (const auto& row : rows) {
        // Copied, not referenced, because Put frees the item that holds this tag.
        const std::string old = list.Get(row.index)->tag;
        EXPECT_EQ(list.Put(row.index, item(row.key)), row.target) << "put " << row.key;
        EXPECT_EQ(keys(list), row.after) << "put " << row.key;
        EXPECT_EQ(freed.back(), old) << "put " << row.key;
    }
}

TEST_F(ObjectListTest, UniquePtrAddNeedsAnOwningList) {
    TItemList list;
    list.SetOwnsObjects(false);
    // A list that does not own its objects would never free an item handed over this way, so the
    // call throws and the item dies with its unique_ptr.
    EXPECT_THROW(list.Add(std::make_unique<TItem>(1, "x", nullptr)), EFail);
    EXPECT_EQ(list.Count(), 0);
}
} // namespace
