// The document-properties store: its line format, capacity and order, and its file.
#include "app/file_properties.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks the store of per-file settings at three levels: one value string turned into a record and
// back, the list of keys in memory, and the file that list is kept in. A stored line is a file
// name, an equals sign and fields split by semicolons. ParseFileProperties and
// FormatFileProperties convert the fields, while TFileProperties keeps the names with the latest
// first and reads and writes them as FileProp.inf in the folder it is given.
TEST(FileProperties, ParsesTheStoredForms) {
    struct Row {
        const char* label;
        const char* value;
        bool ascii, defaults, wrap;
        int unix, size;
        const char* font;
        bool bold, italic;
        const char* tabs;
    } rows[] = {
        {"dos file with defaults", "1;1", true, true, false, 0, 0, "", false, false, ""},
        {"unix line ends only", "16;1", false, true, false, 1, 0, "", false, false, ""},
        {"both", "17;1", true, true, false, 1, 0, "", false, false, ""},
        {"own settings", "0;0;1;0.5/1/1.5;12;Courier New;BI", false, false, true, 0, 12,
         "Courier New", true, true, "0.5/1/1.5"},
        {"lower-case style", "0;0;0;;10;Mono;ib", false, false, false, 0, 10, "Mono", true, true,
         ""},
        {"garbage numbers", "x;y", false, true, false, 0, 0, "", false, false, ""},
        {"format out of range", "48;1", false, true, false, 0, 0, "", false, false, ""},
        {"number out of range", "300;0;1", false, false, true, 0, 0, "", false, false, ""},
    };
    for (const Row& r : rows) {
        // The first number packs two settings: 1 turns AsciiText on and 16 makes UnixFormat 1, so
        // 17 gives both. 48 would put 3 in UnixFormat and is read as 0. A bad number does not stop
        // the fields after it: "300;0;1" still turns WordWrap on. An unreadable second field
        // counts as UseDefaults.
        const TFilePropRec p = ParseFileProperties(r.value, false);
        EXPECT_EQ(p.AsciiText, r.ascii) << r.label;
        EXPECT_EQ(p.UseDefaults, r.defaults) << r.label;
        EXPECT_EQ(p.WordWrap, r.wrap) << r.label;
        EXPECT_EQ(p.UnixFormat, r.unix) << r.label;
        EXPECT_EQ(p.FontSize, r.size) << r.label;
        EXPECT_EQ(p.FontName, r.font) << r.label;
        EXPECT_EQ(p.Bold, r.bold) << r.label;
        EXPECT_EQ(p.Italic, r.italic) << r.label;
        EXPECT_EQ(p.TabText, r.tabs) << r.label;
    }
    EXPECT_EQ(ParseFileProperties("0;0;1;0.5/1;12;Arial;B", true).TabText, "")
        << "old versions' tab texts are dropped";
    EXPECT_EQ(FormatFileProperties(ParseFileProperties("17;0;1;0.5/1;12;Courier New;BI", false)),
              "17;0;1;0.5/1;12;Courier New;BI");
    // A record that uses the defaults is written with its first two fields only.
    EXPECT_EQ(FormatFileProperties(ParseFileProperties("16;1", false)), "16;1");
    EXPECT_EQ(FormatFileProperties(ParseFileProperties("0;0;0;0.5%1/1;12;100%2 Mono;B", false)),
              "0;0;0;0.5%1/1;12;100%2 Mono;B")
        << "percent signs in the texts are kept";
}

TEST(FileProperties, CapacityAndMostRecentFirst) {
    TFileProperties store;
    store.Capacity = 3;
    for (const char* k : {"a", "b", "c", "d"})
        store.Store(k, {});
    EXPECT_EQ(store.Keys(), (QStringList{"d", "c", "b"}));
    // Storing a known key moves it to the front instead of adding a second entry, so nothing falls
    // off the end.
    store.Store("b", {});
    EXPECT_EQ(store.Keys(), (QStringList{"b", "d", "c"}));
    store.Store("B", {}); // keys are file names: these differ
    EXPECT_EQ(store.Keys(), (QStringList{"B", "b", "d"}));
}

TEST(FileProperties, FileRoundTripAndLinesWithoutEquals) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("FileProp.inf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("/docs/dos.txt=1;1\r\nno equals sign\r\n\r\n/docs/a.txt=0;0;1;0.5/1;12;Courier "
                "New;BI\r\n");
    }
    TFileProperties store;
    store.LoadStore(dir.path());
    ASSERT_EQ(store.Keys(), (QStringList{"/docs/dos.txt", "/docs/a.txt"}));
    TFilePropRec r;
    EXPECT_FALSE(store.Lookup("/DOCS/DOS.TXT", &r));
    ASSERT_TRUE(store.Lookup("/docs/dos.txt", &r));
    EXPECT_TRUE(r.AsciiText);
    // A default record has UseDefaults off, so it is written in the long form with empty texts,
    // "0;0;0;;0;;".
    store.Store("/new.txt", TFilePropRec{});
    QString error;
    ASSERT_TRUE(store.SaveStore(dir.path(), &error)) << error.toStdString();
    QFile f(dir.filePath("FileProp.inf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "/new.txt=0;0;0;;0;;\r\n/docs/dos.txt=1;1\r\n"
                           "/docs/a.txt=0;0;1;0.5/1;12;Courier New;BI\r\n");
}
