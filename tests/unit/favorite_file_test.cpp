// The favourite-list file: line ends, encodings, golden files, naming and listing the lists,
// and the component's loading and saving.
#include "favorites/favor_vcl.h"
#include "favorites/favorite_file.h"

#include "file_test_helpers.h"
#include "platform/file_name_codec.h"
#include "support/seams.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString Golden(const char* name) {
    return QStringLiteral(QUILLORY_FAVORITES_DATA "/") + QLatin1String(name);
}

struct ParseCase {
    const char* label;
    QByteArray bytes;
    QStringList entries;
};

void PrintTo(const ParseCase& row, std::ostream* os) {
    *os << row.label;
}
} // namespace

class FavoriteParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FavoriteParseCases, GivesTheEntries) {
    EXPECT_EQ(ParseFavoriteList(GetParam().bytes), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, FavoriteParseCases,
                         ::testing::Values(ParseCase{"empty file", "", {}},
                                           ParseCase{"one line end only", "\r\n", {""}},
                                           ParseCase{"no final line end", "a\r\nb", {"a", "b"}},
                                           ParseCase{"lone CR", "a\rb\r", {"a", "b"}},
                                           ParseCase{"lone LF", "a\nb\n", {"a", "b"}},
                                           ParseCase{"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
                                           ParseCase{"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
                                           ParseCase{"blanks kept", "  a b  \r\n", {"  a b  "}},
                                           ParseCase{"NUL inside an entry",
                                                     QByteArray("a\0b\r\n", 5),
                                                     {QString("a") + QChar(0) + "b"}},
                                           // UTF-16 with half a character: it cannot be
                                           // written back, so it reads as a replacement.
                                           ParseCase{"lone surrogate in UTF-16",
                                                     QByteArray("\xfe\xff\x00"
                                                                "a\xdf\xff\x00\r",
                                                                8),
                                                     {QString("a") + QChar(0xFFFD)}}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.label; *c; ++c)
                                 name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

TEST(FavoriteFile, GoldenFilesReadAsWritten) {
    QStringList entries;
    QString error;
    ASSERT_TRUE(ReadFavoriteFile(Golden("line_ends.fvr"), entries, &error)) << error.toStdString();
    EXPECT_EQ(entries, (QStringList{"crlf", "lone cr", "lone lf", "", "after an empty line", "", "",
                                    "last without an end"}));

    ASSERT_TRUE(ReadFavoriteFile(Golden("windows1252.fvr"), entries, &error));
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("Café.txt"), QString::fromUtf8("naïve")}));

    ASSERT_TRUE(ReadFavoriteFile(Golden("bom.fvr"), entries, &error));
    EXPECT_EQ(entries, QStringList{"with a mark"});
}

TEST(FavoriteFile, WritesCrLfLinesAsTheGoldenFile) {
    const QStringList entries{"/home/ann/notes.txt", "/home/ann/Work/", "/home/ann/src/*.cpp",
                              QString::fromUtf8("/home/ann/Café menu.txt")};
    QTemporaryDir dir;
    const QString path = dir.filePath("list.fvr");
    QString error;
    ASSERT_TRUE(WriteFavoriteFile(path, entries, &error)) << error.toStdString();
    EXPECT_EQ(filetest::ReadBytes(path), filetest::ReadBytes(Golden("written.fvr")));

    QStringList again;
    ASSERT_TRUE(ReadFavoriteFile(Golden("written.fvr"), again, &error));
    EXPECT_EQ(again, entries);
}

TEST(FavoriteFile, LineEndsInsideEntriesComeBackAsSeparateEntries) {
    // Whatever the lines of a file were, writing what was read and reading it again is stable.
    const QByteArray mixed = filetest::ReadBytes(Golden("line_ends.fvr"));
    const QStringList first = ParseFavoriteList(mixed);
    EXPECT_EQ(ParseFavoriteList(FormatFavoriteList(first)), first);
    const QByteArray written = FormatFavoriteList(first);
    EXPECT_EQ(written.count('\n'), written.count("\r\n"));
    EXPECT_EQ(written.count('\r'), written.count("\r\n"));
}

TEST(FavoriteFile, AnEntryStartingWithAByteOrderMarkSurvives) {
    // Two marks: the first is the file's, the second belongs to the entry.
    const QStringList entries = ParseFavoriteList("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n");
    ASSERT_EQ(entries, QStringList{QChar(0xFEFF) + QString("x")});
    EXPECT_EQ(ParseFavoriteList(FormatFavoriteList(entries)), entries);
}

TEST(FavoriteFile, ANameThatIsNotUtf8IsKeptAsItsBytes) {
    const QString name = FileNameFromBytes("/home/u/lat\xe9.txt");
    const QStringList entries{name, QStringLiteral("/home/u/*.txt"),
                              QStringLiteral("file:///a%20b.txt")};
    const QByteArray bytes = FormatFavoriteList(entries);
    // The list stays UTF-8 text (the other entries read as they are), the name a file URL.
    EXPECT_EQ(bytes, "file:///home/u/lat%E9.txt\r\n/home/u/*.txt\r\nfile:///a%20b.txt\r\n");
    EXPECT_EQ(ParseFavoriteList(bytes), entries);
}

TEST(FavoriteFile, AHundredThousandEntriesRoundTrip) {
    QStringList entries;
    for (int i = 0; i < 100000; ++i)
        entries << QStringLiteral("/data/file %1.txt").arg(i);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.fvr");
    QString error;
    ASSERT_TRUE(WriteFavoriteFile(path, entries, &error));
    QStringList read;
    ASSERT_TRUE(ReadFavoriteFile(path, read, &error));
    EXPECT_EQ(read, entries);
}

TEST(FavoriteFile, ReadAndWriteFailuresNameTheFile) {
    QTemporaryDir dir;
    QStringList entries{"kept"};
    QString error;
    // A folder where the list file should be cannot be read or replaced, even by root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Busy.fvr"));
    EXPECT_FALSE(ReadFavoriteFile(dir.filePath("Busy.fvr"), entries, &error));
    EXPECT_TRUE(error.contains("Busy.fvr")) << error.toStdString();
    EXPECT_EQ(entries, QStringList{"kept"});
    error.clear();
    EXPECT_FALSE(WriteFavoriteFile(dir.filePath("missing/dir/x.fvr"), entries, &error));
    EXPECT_TRUE(error.contains("x.fvr")) << error.toStdString();
}

TEST(FavoriteFile, ListPathJoinsWithOneSlash) {
    EXPECT_EQ(FavoriteListPath("/cfg", "Work"), "/cfg/Work.fvr");
    EXPECT_EQ(FavoriteListPath("/cfg/", "Work"), "/cfg/Work.fvr");
    EXPECT_EQ(FavoriteListPath("", "Work"), "Work.fvr");
    EXPECT_EQ(FavoriteListPath("/cfg", "my.list"), "/cfg/my.list.fvr");
}

TEST(FavoriteFile, ListsTheListsByNameWithoutTheirLastExtension) {
    QTemporaryDir dir;
    for (const char* name : {"Work.fvr", "b.2.fvr", ".hidden.fvr", "notes.txt", "Work.fvr.bak"})
        filetest::WriteBytes(dir.filePath(name), "x\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.fvr"));
    QStringList names{"stale"};
    EXPECT_TRUE(ListFavoriteLists(dir.path(), names));
    EXPECT_EQ(names, (QStringList{".hidden", "Work", "b.2", "folder"}));

    QTemporaryDir empty;
    EXPECT_FALSE(ListFavoriteLists(empty.path(), names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(ListFavoriteLists(empty.filePath("gone"), names));
}

TEST(FavorVcl, LoadsSavesAndTreatsAMissingFileAsAnEmptyList) {
    QTemporaryDir dir;
    TFavorVcl favor;
    favor.ListsDir = dir.path();
    favor.FileName = "Work";
    favor.Entries = {"left over"};
    EXPECT_TRUE(favor.LoadList());
    EXPECT_TRUE(favor.Entries.isEmpty());

    favor.Entries = {"/a.txt", "/b/"};
    EXPECT_TRUE(favor.SaveList());
    EXPECT_EQ(filetest::ReadBytes(dir.filePath("Work.fvr")), "/a.txt\r\n/b/\r\n");
    favor.Entries.clear();
    EXPECT_TRUE(favor.LoadList());
    EXPECT_EQ(favor.Entries, (QStringList{"/a.txt", "/b/"}));

    favor.FileName.clear();
    EXPECT_TRUE(favor.LoadList());
    EXPECT_TRUE(favor.Entries.isEmpty());
}

TEST(FavorVcl, AnUnreadableOrUnwritableListIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Bad.fvr"));
    ScopedMessageBoxes boxes;
    TFavorVcl favor;
    favor.ListsDir = dir.path();
    favor.FileName = "Bad";
    EXPECT_FALSE(favor.LoadList());
    favor.Entries = {"x"};
    EXPECT_FALSE(favor.SaveList());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const auto& box : boxes.Shown()) {
        EXPECT_EQ(box.kind, TMsgKind::Error);
        EXPECT_TRUE(box.text.startsWith("Error: ")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("Bad.fvr")) << box.text.toStdString();
    }
}
