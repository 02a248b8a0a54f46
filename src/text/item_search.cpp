// Prefix completion, exact lookup and sorted insertion over the item texts of a list.
#include "text/item_search.h"

int CompareItemTexts(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

int FindItemPrefix(const TItemTexts& items, const QString& prefix, bool sorted) {
    if (prefix.isEmpty()) return -1;
    if (!sorted) {
        for (int i = 0; i < items.count; ++i)
            if (items.text(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
        return -1;
    }
    // The first item not sorting before the prefix; it begins with the prefix or none does.
    int low = 0, high = items.count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareItemTexts(items.text(mid), prefix) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low < items.count && items.text(low).startsWith(prefix, Qt::CaseInsensitive) ? low : -1;
}

int FindItemText(const TItemTexts& items, const QString& text, bool sorted, bool caseSensitive) {
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!sorted) {
        for (int i = 0; i < items.count; ++i)
            if (items.text(i).compare(text, cs) == 0) return i;
        return -1;
    }
    int low = 0, high = items.count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareItemTexts(items.text(mid), text) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // The run of items equal to the text but for letter case starts at low.
    for (int i = low; i < items.count && CompareItemTexts(items.text(i), text) == 0; ++i)
        if (items.text(i).compare(text, cs) == 0) return i;
    return -1;
}

int SortedInsertIndex(const TItemTexts& items, const QString& text) {
    int low = 0, high = items.count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareItemTexts(items.text(mid), text) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int ObjectInsertIndex(int count, const std::function<TCompareResult(int)>& compareWith) {
    int low = 0, high = count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (compareWith(mid) == crBefore)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}
