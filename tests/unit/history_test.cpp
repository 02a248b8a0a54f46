// The Reopen list: ten at most, the newest on top, duplicates, removal, captions.
#include "app/history.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
// Gives a distinct path for each number, so Name(3) is "/docs/file3.txt" and the tests can track
// an entry by its number.
QString Name(int i) {
    return QStringLiteral("/docs/file%1.txt").arg(i);
}

// Reads the captions from the top down, so that one comparison checks order, numbering and count
// together.
QStringList Captions(const THistoryList& h) {
    QStringList out;
    for (int i = 0; i < h.Count(); ++i)
        out << h.Caption(i);
    return out;
}
} // namespace

TEST(History, EmptyShowsThePlaceholder) {
    THistoryList h;
    EXPECT_TRUE(h.PlaceholderVisible());
    // The placeholder counts as a menu item, so an empty list still reports 1.
    EXPECT_EQ(h.MenuItemCount(), 1);
    EXPECT_EQ(THistoryList::PlaceholderText(), "[Nothing]");
    h.AddToHistory(QString());
    EXPECT_TRUE(h.IsEmpty()) << "an empty name is ignored";
}

TEST(History, FiveClosedFilesNewestOnTop) {
    THistoryList h;
    for (int i = 1; i <= 5; ++i)
        h.AddToHistory(Name(i));
    EXPECT_FALSE(h.PlaceholderVisible());
    // Five names give six items: one item besides the names is counted even while the placeholder
    // is hidden.
    EXPECT_EQ(h.MenuItemCount(), 6);
    EXPECT_EQ(Captions(h), (QStringList{"&0 " + Name(5), "&1 " + Name(4), "&2 " + Name(3),
                                        "&3 " + Name(2), "&4 " + Name(1)}));
}

TEST(History, EleventhPushesTheOldestOut) {
    THistoryList h;
    for (int i = 1; i <= 11; ++i)
        h.AddToHistory(Name(i));
    // Asserted rather than expected, because Caption(9) below needs ten entries.
    ASSERT_EQ(h.Count(), 10);
    EXPECT_EQ(h.Caption(0), "&0 " + Name(11));
    // Index i holds file 11 - i after eleven additions, so index 9 holds file 2 and file 1 has
    // dropped out.
    EXPECT_EQ(h.Caption(9), "&9 " + Name(2));
    EXPECT_FALSE(h.Names().contains(Name(1)));
    h.AddToHistory(Name(12));
    EXPECT_EQ(h.Count(), 10);
    EXPECT_EQ(h.Names().last(), Name(3));
}

TEST(History, PresentNameDoesNotMove) {
    THistoryList h;
    h.AddToHistory(Name(1));
    h.AddToHistory(Name(2));
    // Adding a name that is already listed neither duplicates it nor lifts it: file 1 stays below
    // file 2.
    h.AddToHistory(Name(1));
    EXPECT_EQ(h.Names(), (QStringList{Name(2), Name(1)}));
}

TEST(History, NamesCompareAsTheFileSystemDoes) {
    THistoryList h;
    h.AddToHistory("/d/Notes.txt");
    h.AddToHistory("/d/notes.txt"); // another file on this file system
    EXPECT_EQ(h.Count(), 2);
    // Removal also respects case. This third spelling matches neither entry, so both stay.
    h.RemoveFromHistory("/d/NOTES.TXT");
    EXPECT_EQ(h.Count(), 2);
}

TEST(History, ReopeningRemovesClosingPutsBackOnTop) {
    THistoryList h;
    for (int i = 1; i <= 3; ++i)
        h.AddToHistory(Name(i));
    h.RemoveFromHistory(Name(2)); // opened again
    // The digit follows the position, not the file: file 1 changes from &2 to &1 when file 2
    // leaves.
    EXPECT_EQ(Captions(h), (QStringList{"&0 " + Name(3), "&1 " + Name(1)}));
    h.AddToHistory(Name(2)); // closed again
    EXPECT_EQ(Captions(h), (QStringList{"&0 " + Name(2), "&1 " + Name(3), "&2 " + Name(1)}));
    h.RemoveFromHistory("/not/there");
    EXPECT_EQ(h.Count(), 3);
}

TEST(History, RemovingTheLastShowsThePlaceholder) {
    THistoryList h;
    h.AddToHistory(Name(1));
    h.RemoveFromHistory(Name(1));
    EXPECT_TRUE(h.PlaceholderVisible());
    EXPECT_EQ(h.MenuItemCount(), 1);
}

TEST(History, MenuTextKeepsAmpersandsOfTheName) {
    THistoryList h;
    h.AddToHistory("/d/Tom & Jerry.txt");
    EXPECT_EQ(h.Caption(0), "&0 /d/Tom & Jerry.txt");
    // The name's own ampersand is doubled so that a Qt menu shows it literally, while the leading
    // one stays single and makes the digit the shortcut.
    EXPECT_EQ(h.MenuText(0), "&0 /d/Tom && Jerry.txt");
}
