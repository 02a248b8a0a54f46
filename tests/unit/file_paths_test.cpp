// Tables of cases for the file-name and path functions and the wildcard matcher.
#include "platform/file_paths.h"
#include "platform/file_search.h"
#include "support/qt_printers.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The texts are UTF-8 and are read with fromUtf8, since some rows hold letters outside ASCII.
struct TNameRow {
    const char* name; // what the row shows
    const char* input;
    const char* extNoDot;
    const char* extractDir;
    const char* nameNoExt;
    const char* backupName;
};

// Only the last dot of the last path part starts an extension: "docs/a.b.c" splits into "docs",
// "a.b" and "c". The backup name gets a "~" right after that dot, "docs/a.b.~c", or ".~" at the
// end when there is none. The folder loses its ending slash unless it is the root, and
// "/x/.profile" is all extension with an empty name.
const TNameRow kNameRows[] = {
    {"plain file", "notes.txt", "txt", "", "notes", "notes.~txt"},
    {"no extension", "readme", "", "", "readme", "readme.~"},
    {"absolute", "/home/u/notes.txt", "txt", "/home/u", "notes", "/home/u/notes.~txt"},
    {"file in root", "/notes.txt", "txt", "/", "notes", "/notes.~txt"},
    {"root itself", "/", "", "/", "", "/.~"},
    {"relative folder", "docs/a.b.c", "c", "docs", "a.b", "docs/a.b.~c"},
    {"dot in folder only", "/my.dir/readme", "", "/my.dir", "readme", "/my.dir/readme.~"},
    {"trailing dot", "/x/file.", "", "/x", "file", "/x/file.~"},
    {"hidden file", "/x/.profile", "profile", "/x", "", "/x/.~profile"},
    {"doubled slashes", "/a//b.txt", "txt", "/a", "b", "/a//b.~txt"},
    {"folder with trailing slash", "/a/b/", "", "/a/b", "", "/a/b/.~"},
    {"backslash is a character", "a\\b.txt", "txt", "", "a\\b", "a\\b.~txt"},
    {"colon is a character", "c:notes.txt", "txt", "", "c:notes", "c:notes.~txt"},
    {"backup of a backup", "notes.~txt", "~txt", "", "notes", "notes.~~txt"},
    {"unicode and blanks", "/tmp/Über mich.tëxt", "tëxt", "/tmp", "Über mich",
     "/tmp/Über mich.~tëxt"},
    {"empty", "", "", "", "", ".~"},
};

TEST(FilePaths, NamePartsByTable) {
    for (const TNameRow& row : kNameRows) {
        SCOPED_TRACE(row.name);
        const QString input = QString::fromUtf8(row.input);
        EXPECT_EQ(ExtNoDot(input), QString::fromUtf8(row.extNoDot));
        EXPECT_EQ(ExtractDir(input), QString::fromUtf8(row.extractDir));
        EXPECT_EQ(NameNoExt(input), QString::fromUtf8(row.nameNoExt));
        EXPECT_EQ(BackupName(input), QString::fromUtf8(row.backupName));
        // There are no drives here, so the answer is a blank for every row, even for
        // "c:notes.txt", where the colon is an ordinary character.
        EXPECT_EQ(DriveLetter(input), QChar(' '));
    }
}

TEST(FilePaths, ChangeExtByTable) {
    struct TRow {
        const char* name;
        const char* input;
        const char* ext;
        const char* expected;
    };
    // The dot belongs to the function, not to the ext argument: "prn" gives "notes.prn", and an
    // empty extension still leaves "a.". The search for the old extension must stop at the last
    // slash, or "/a.b/c" would lose part of its folder.
    const TRow rows[] = {
        {"replaces", "/x/notes.txt", "prn", "/x/notes.prn"},
        {"appends when none", "/x/readme", "prn", "/x/readme.prn"},
        {"only the last extension", "a.tar.gz", "bz2", "a.tar.bz2"},
        {"dot in the folder is kept", "/a.b/c", "txt", "/a.b/c.txt"},
        {"empty extension leaves the dot", "a.txt", "", "a."},
        {"trailing dot", "a.", "txt", "a.txt"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChangeExt(row.input, row.ext), QString(row.expected));
    }
}

TEST(FilePaths, JoinPathByTable) {
    struct TRow {
        const char* name;
        const char* dir;
        const char* file;
        const char* expected;
    };
    // A slash goes in only when the folder is not empty and does not end in one. Adding it to an
    // empty folder would turn the relative "a.txt" into "/a.txt".
    const TRow rows[] = {
        {"empty folder", "", "a.txt", "a.txt"},
        {"adds the slash", "/home/u", "a.txt", "/home/u/a.txt"},
        {"keeps an ending slash", "/home/u/", "a.txt", "/home/u/a.txt"},
        {"root", "/", "a.txt", "/a.txt"},
        {"relative", "docs", "a.txt", "docs/a.txt"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JoinPath(row.dir, row.file), QString(row.expected));
    }
}

TEST(FilePaths, RelativeNameByTable) {
    struct TRow {
        const char* name;
        const char* dir;
        const char* file;
        const char* expected;
    };
    // The name is shortened only when its own folder equals dir exactly. A mere prefix is not
    // enough: "/home" leaves "/home/u/a.txt" whole instead of making "u/a.txt".
    const TRow rows[] = {
        {"same folder", "/home/u", "/home/u/a.txt", "a.txt"},
        {"other folder", "/home/v", "/home/u/a.txt", "/home/u/a.txt"},
        {"subfolder is not the folder", "/home", "/home/u/a.txt", "/home/u/a.txt"},
        {"case matters", "/Home/U", "/home/u/a.txt", "/home/u/a.txt"},
        {"root", "/", "/a.txt", "a.txt"},
        {"no folder on either side", "", "a.txt", "a.txt"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RelativeName(row.dir, row.file), QString(row.expected));
    }
}

// Names are compared as text, so case and an ending slash both count.
TEST(FilePaths, SameFileNameIsExact) {
    EXPECT_TRUE(SameFileName("/a/Notes.txt", "/a/Notes.txt"));
    EXPECT_FALSE(SameFileName("/a/Notes.txt", "/a/notes.txt"));
    EXPECT_FALSE(SameFileName("/a/b", "/a/b/"));
    EXPECT_TRUE(SameFileName("", ""));
}

TEST(FilePaths, HasWildcardByTable) {
    struct TRow {
        const char* name;
        bool expected;
    };
    // The first field is both the label and the input. Brackets do not count, in line with the
    // matcher, which takes them literally.
    const TRow rows[] = {{"*.txt", true},  {"a?.txt", true},    {"/x/*", true},
                         {"a.txt", false}, {"[ab].txt", false}, {"", false}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HasWildcard(row.name), row.expected);
    }
}

TEST(FilePaths, LongFullNameByTable) {
    // Taken at run time because the expected value of the relative row depends on where the tests
    // are started.
    const QString current = QDir::currentPath();
    struct TRow {
        const char* name;
        QString input;
        QString expected;
    };
    // Dots and doubled slashes are resolved in the text, so "/a" need not exist. An empty name
    // stays empty; joined like other relative names it would turn into the current folder.
    const TRow rows[] = {
        {"absolute stays", "/a/b.txt", "/a/b.txt"},
        {"relative joins the current folder", "b.txt", current + "/b.txt"},
        {"dots resolved", "/a/./c/../b.txt", "/a/b.txt"},
        {"doubled slashes", "/a//b.txt", "/a/b.txt"},
        {"empty", "", ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LongFullName(row.input), row.expected);
    }
}

TEST(Wildcards, MatchesByTable) {
    struct TRow {
        const char* name;
        const char* file;
        const char* pattern;
        bool expected;
    };
    // "*.*" is a special case that matches "readme", although read literally it needs a dot.
    // Back-tracking shows in "a.b.c.txt" against "*.*.txt": with the first star on "a", the second
    // tries "b", fails because ".c" is not ".txt", and must stretch to "b.c". A pattern has to
    // cover the whole name, so text left over after ".txt" is a mismatch.
    const TRow rows[] = {
        {"star and extension", "notes.txt", "*.txt", true},
        {"other extension", "notes.doc", "*.txt", false},
        {"star-dot-star matches a name without a dot", "readme", "*.*", true},
        {"star matches a hidden name", ".profile", "*", true},
        {"question mark is one character", "a1.txt", "a?.txt", true},
        {"question mark is not zero characters", "a.txt", "a?.txt", false},
        {"stars back-track", "a.b.c.txt", "*.*.txt", true},
        {"star in the middle", "report-2024-final.txt", "report*final.txt", true},
        {"case counts", "Notes.TXT", "*.txt", false},
        {"brackets are literal", "[a].txt", "[a].txt", true},
        {"brackets are not a class", "a.txt", "[a].txt", false},
        {"several stars", "abc", "***", true},
        {"empty pattern matches nothing", "a", "", false},
        {"trailing text must match", "notes.txt.bak", "*.txt", false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MatchesWildcard(QString::fromUtf8(row.file), QString::fromUtf8(row.pattern)),
                  row.expected);
    }
}

} // namespace
