// Searches over the item texts of lists and combo boxes: prefix completion, exact lookup and the
// insertion point of a sorted list (sorted lists keep letter case out of the order).
#pragma once

#include <QString>

#include <functional>

// The items as a count and a text accessor, so any list can be searched without copying.
struct TItemTexts {
    int count = 0;
    std::function<QString(int)> text;
};

// The order of a sorted list: letter case ignored.
int CompareItemTexts(const QString& a, const QString& b);

// The first item that begins with prefix (letter case ignored); binary search when sorted.
// -1 when none does or the prefix is empty.
int FindItemPrefix(const TItemTexts& items, const QString& prefix, bool sorted);

// The first item equal to text; binary search when sorted. -1 when none is.
int FindItemText(const TItemTexts& items, const QString& text, bool sorted, bool caseSensitive);

// Where a text goes in a sorted list: after the items that sort before it or equal it.
int SortedInsertIndex(const TItemTexts& items, const QString& text);

// Result of comparing a new item's object with a listed one.
enum TCompareResult : int { crEqual = 0, crAfter = 1, crBefore = 2 };

// Binary search for the insertion point by a comparison of the new object with item i
// (crAfter: the new one sorts after it). An equal item gets the new one after it.
int ObjectInsertIndex(int count, const std::function<TCompareResult(int)>& compareWith);
