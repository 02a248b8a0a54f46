// Clipbook template files: reading every layout and line break, writing the "H=" and "." lines,
// golden-file round trips, ordering, adding text, names and listing.
#include "clipbook/clip_template.h"

#include "file_test_helpers.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using filetest::ReadBytes;
using filetest::WriteBytes;

namespace {

// Tests the Clipbook's template files, which hold a list of titled texts in one of two layouts.
// The single-line layout has one item to a line; the multi-line layout has blocks separated by
// empty lines, with an "H=" line for a title and a lone "." for an empty line. TClipTemplate's
// Load and Parse fill the list and Lines and Save turn it back, so many tests send a list through
// both directions and compare. Adding, renaming and moving items can change the layout or the
// order, which the header line then records.
QString dataFile(const char* name) {
    return QStringLiteral(QUILLORY_CLIPBOOK_DATA "/") + QString::fromLatin1(name);
}

// "title=text" pairs of a template, breaks shown as "|".
QStringList itemsOf(const TClipTemplate& t) {
    QStringList out;
    for (const TClipItem& item : t.Items())
        out << item.title + u'=' +
                   QString(item.block.Text()).replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    return out;
}

TClipTemplate parsed(const QStringList& lines, bool sortedBefore = false) {
    TClipTemplate t;
    // This must come before Parse: lines without a header keep the order rule the list already
    // has, while a header replaces it.
    if (sortedBefore) t.SetSorted(true);
    t.Parse(lines);
    return t;
}

// A template of the directory with a file holding the bytes.
struct TemplateDir {
    QTemporaryDir dir;
    TClipTemplate t;
    explicit TemplateDir(const QByteArray& bytes = {}, const char* name = "notes") {
        t.Directory = dir.path();
        t.Name = QString::fromLatin1(name);
        // Null and empty differ here. The default argument is null and leaves the directory
        // without a file, while QByteArray("") writes a file of no bytes.
        if (!bytes.isNull()) WriteBytes(t.Path(), bytes);
    }
};

} // namespace

TEST(ClipBlock, CommandFlagFollowsTheText) {
    struct Row {
        const char* text;
        bool command;
    };
    // Only "^!" at the very start makes a command; a blank before it is enough to make the text
    // plain.
    for (const Row& r : {Row{"^!notepad", true}, Row{"^!", true}, Row{" ^!x", false},
                         Row{"^x", false}, Row{"", false}, Row{"!^x", false}}) {
        TClipBlock block{QString::fromUtf8(r.text)};
        EXPECT_EQ(block.IsCommand(), r.command) << r.text;
        // The flag has to be worked out again at each change of text, so it is checked going to
        // plain text and back.
        block.SetText(QStringLiteral("plain"));
        EXPECT_FALSE(block.IsCommand());
        block.SetText(QString::fromUtf8(r.text));
        EXPECT_EQ(block.IsCommand(), r.command) << r.text;
    }
}

TEST(TemplateLines, EndAtEveryKindOfBreak) {
    struct Row {
        const char* text;
        QStringList lines;
    };
    // "\r\n" is one break, but "\n\r" is two and leaves an empty line between them. A break ends a
    // line and does not begin another, so "a\r\n" is one line, not two.
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SplitTemplateLines(QString::fromLatin1(r.text)), r.lines) << r.text;
}

TEST(TemplateHeader, FlagsInAnyCaseAndOrder) {
    struct Row {
        const char* header;
        bool multiLine;
        bool sorted;
    };
    // The flags are found anywhere in the header line, even inside a longer word. A header without
    // NoSorting means sorted, so a bare "=" stands for a single-line, sorted list.
    const Row rows[] = {
        {"=MultiLine", true, true},
        {"=NoSorting", false, false},
        {"=MultiLine NoSorting", true, false},
        {"=nosorting multiline", true, false},
        {"=xxMULTILINExx", true, true},
        {"=", false, true},
        {"=sorted", false, true},
    };
    for (const Row& r : rows) {
        // Both earlier order rules are tried, because a header must win over either of them.
        for (bool before : {false, true}) {
            const TClipTemplate t = parsed({QString::fromLatin1(r.header), "", "H=t", "x"}, before);
            EXPECT_EQ(t.MultiLine(), r.multiLine) << r.header;
            EXPECT_EQ(t.Sorted(), r.sorted) << r.header;
        }
    }
}

TEST(TemplateHeader, WithoutOneTheOrderRuleStays) {
    // 'b', an empty line and 'a': two single-line items, sorted only if the list was sorted.
    EXPECT_EQ(itemsOf(parsed({"b", "", "a"}, false)), (QStringList{"b=b", "a=a"}));
    EXPECT_EQ(itemsOf(parsed({"b", "", "a"}, true)), (QStringList{"a=a", "b=b"}));
    const TClipTemplate t = parsed({"b", "", "a"}, false);
    EXPECT_FALSE(t.MultiLine());
    EXPECT_FALSE(t.Sorted());
}

TEST(MultiLineBody, BlocksBecomeItems) {
    struct Row {
        const char* label;
        QStringList body;
        QStringList items;
    };
    // An empty line ends a block, and several in a row count as one. The first line of a block is
    // its title as well as its text, unless it begins with "H=". A "." adds an empty line: "A",
    // ".", "B" reads as A, two breaks and B, while a "." at the end adds one break.
    const Row rows[] = {
        {"H= gives the title", {"H=Greeting", "Hi", ""}, {"Greeting=Hi"}},
        {"lower-case h=", {"h=Greeting", "Hi"}, {"Greeting=Hi"}},
        {"H= without text adds nothing", {"H=Empty", ""}, {}},
        {"H= without text at the end", {"H=Empty"}, {}},
        {"a full stop between lines", {"A", ".", "B"}, {"A=A||B"}},
        {"a full stop at the end", {"A", "."}, {"A=A|"}},
        // An empty first line cannot be held: the next line is appended after a break.
        {"a full stop after H=", {"H=t", ".", "x"}, {"t=||x"}},
        {"first line is the title", {"Dear", "Jo"}, {"Dear=Dear|Jo"}},
        {"runs of empty lines", {"", "", "a", "", "", "", "b", ""}, {"a=a", "b=b"}},
        {"H= inside a block is text", {"first", "H=x"}, {"first=first|H=x"}},
        {"a lone full stop starts a block", {".", "x"}, {".=.|x"}},
        {"two items under one title", {"H=t", "one", "", "H=t", "two"}, {"t=one", "t=two"}},
        {"an empty title", {"H=", "x"}, {"=x"}},
    };
    for (const Row& r : rows) {
        // NoSorting keeps the items in the order of the body, so the rows can show which block
        // each came from.
        QStringList lines{"=MultiLine NoSorting", ""};
        lines += r.body;
        EXPECT_EQ(itemsOf(parsed(lines)), r.items) << r.label;
    }
}

TEST(MultiLineWriting, HLinesAndFullStops) {
    struct Row {
        const char* label;
        const char* title;
        const char* text;
        QStringList lines;
    };
    // The "H=" line is left out only when the title equals the first line exactly, including case,
    // and that line does not itself read as a title line. Each further empty line is written as
    // ".": "A\r\n\r\n" has two empty lines after A and gives two full stops. At the start of a
    // text one break and two breaks are written alike, as a single ".", since reading that back
    // gives two breaks.
    const Row rows[] = {
        {"title equal to the first line", "Hello", "Hello", {"Hello", ""}},
        {"a title of its own", "sig", "Regards,\r\nJo\r\n", {"H=sig", "Regards,", "Jo", ".", ""}},
        {"an empty line inside", "A", "A\r\n\r\nB", {"A", ".", "B", ""}},
        {"an empty last line", "A", "A\r\n\r\n", {"A", ".", ".", ""}},
        {"a break at the start", "t", "\r\nx", {"H=t", ".", "x", ""}},
        {"two breaks at the start", "t", "\r\n\r\nx", {"H=t", ".", "x", ""}},
        {"three breaks at the start", "t", "\r\n\r\n\r\nx", {"H=t", ".", ".", "x", ""}},
        {"title compared with case", "hello", "Hello", {"H=hello", "Hello", ""}},
        {"a first line that reads as H=", "H=a", "H=a", {"H=H=a", "H=a", ""}},
        {"only breaks", "t", "\r\n\r\n", {"H=t", ".", ".", ""}},
    };
    for (const Row& r : rows) {
        TClipTemplate t;
        t.Parse({"=MultiLine NoSorting"});
        // The function passed in takes the place of the title question, and its answer becomes the
        // item's title.
        t.AddText(QString::fromUtf8(r.text),
                  [&](const QString&) { return QString::fromUtf8(r.title); });
        QStringList expected{"=MultiLine NoSorting", ""};
        expected += r.lines;
        EXPECT_EQ(t.Lines(), expected) << r.label;
    }
}

TEST(MultiLineWriting, TheExampleTemplate) {
    TClipTemplate t;
    t.Load(); // no name: an empty multi-line, sorted template
    t.AddText(QStringLiteral("Regards,\r\nJo\r\n"),
              [](const QString&) { return QStringLiteral("sig"); });
    // This text is added last but is written first, because the list is sorted.
    t.AddText(QStringLiteral("Hello"), [](const QString&) { return QStringLiteral("Hello"); });
    EXPECT_EQ(t.Lines(),
              (QStringList{"=MultiLine", "", "Hello", "", "H=sig", "Regards,", "Jo", ".", ""}));
}

TEST(SingleLineWriting, HeaderOnlyWhereNeeded) {
    TClipTemplate sorted = parsed({"b", "a"}, true);
    EXPECT_EQ(sorted.Lines(), (QStringList{"a", "b"}));
    TClipTemplate unsorted = parsed({"b", "a"}, false);
    // The header is needed here because nothing else in the file would say that the order is to be
    // kept.
    EXPECT_EQ(unsorted.Lines(), (QStringList{"=NoSorting", "", "b", "a"}));
    // A first line that would read as a header gets the plain header "=".
    TClipTemplate equals = parsed({"=", "", "=x", "y"});
    EXPECT_EQ(itemsOf(equals), (QStringList{"=x==x", "y=y"}));
    EXPECT_EQ(equals.Lines(), (QStringList{"=", "", "=x", "y"}));
    // Reading into a sorted list shows that the bare "=" is taken as the header and that "=x"
    // stays an item.
    EXPECT_EQ(itemsOf(parsed(equals.Lines(), true)), itemsOf(equals));
}

TEST(GoldenFiles, ReadAndWrittenBackByteExact) {
    for (const char* name : {"every_rule.clb", "single_line_sorted.clb", "messy_written.clb"}) {
        const QByteArray bytes = ReadBytes(dataFile(name));
        // Stops the test if a data file cannot be read, since comparing empty bytes with empty
        // bytes would prove nothing.
        ASSERT_FALSE(bytes.isEmpty()) << name;
        TemplateDir d(bytes);
        d.t.SetSorted(true); // a file without a header keeps a sorted list sorted
        d.t.Load();
        EXPECT_FALSE(d.t.Modified());
        d.t.Save();
        EXPECT_EQ(ReadBytes(d.t.Path()), bytes) << name;
    }
}

TEST(GoldenFiles, EveryRuleGivesTheseItems) {
    TemplateDir d(ReadBytes(dataFile("every_rule.clb")));
    d.t.Load();
    EXPECT_TRUE(d.t.MultiLine());
    EXPECT_FALSE(d.t.Sorted());
    // Two items may share the title "dup", and "Zeta" stays ahead of "Alpha" because the list is
    // not sorted.
    EXPECT_EQ(itemsOf(d.t),
              (QStringList{"Hello=Hello", "sig=Regards,|Jo|", "blank line inside=A||B",
                           "only breaks=||", "H=looks like a title=H=looks like a title",
                           "^!echo ^&=^!echo ^&", "Grüße=Grüße aus Köln", "dup=one", "dup=two",
                           "lower=Dear ^&,||Date: ^[yyyy-mm-dd^]", "Zeta=Zeta", "Alpha=Alpha"}));
    EXPECT_TRUE(d.t.Item(5).block.IsCommand());
}

TEST(GoldenFiles, AMessyFileIsWrittenInTheCanonicalForm) {
    TemplateDir d(ReadBytes(dataFile("messy.clb")));
    d.t.Load();
    EXPECT_EQ(itemsOf(d.t),
              (QStringList{"b item=b item", "Greeting=Hi", "=|", "A=A||B", "tail=A|"}));
    d.t.Save();
    EXPECT_EQ(ReadBytes(d.t.Path()), ReadBytes(dataFile("messy_written.clb")));
}

TEST(TemplateEncoding, Windows1252FilesStayWindows1252) {
    // The bytes e9 and ef are single accented letters in this code page but are not valid UTF-8 in
    // these places, which is how the two encodings can be told apart.
    const QByteArray bytes("=MultiLine\r\n\r\nH=caf\xe9\r\nna\xefve\r\n\r\n");
    TemplateDir d(bytes);
    d.t.Load();
    EXPECT_EQ(itemsOf(d.t), (QStringList{QString::fromUtf8("café=naïve")}));
    d.t.Save();
    EXPECT_EQ(ReadBytes(d.t.Path()), bytes);
    // A character the code page cannot hold makes the file UTF-8 rather than lose it.
    d.t.AddText(QString::fromUtf8("漢字"), [](const QString& p) { return p; });
    d.t.Save();
    // A second template reads the file afresh, so the comparison covers the changed encoding and
    // not just the list still in memory.
    TClipTemplate again;
    again.Directory = d.t.Directory;
    again.Name = d.t.Name;
    again.Load();
    EXPECT_EQ(itemsOf(again), itemsOf(d.t));
}

TEST(TemplateLoading, NoNameOrNoFileGivesAnEmptyMultiLineSortedTemplate) {
    TemplateDir d;
    d.t.Name = QStringLiteral("missing");
    // The flag is set first so that the test can see Load clear it, even when there is no file to
    // read.
    d.t.SetModified(true);
    d.t.Load();
    EXPECT_EQ(d.t.Count(), 0);
    EXPECT_TRUE(d.t.MultiLine());
    EXPECT_TRUE(d.t.Sorted());
    EXPECT_FALSE(d.t.Modified());
    EXPECT_FALSE(QFile::exists(d.t.Path()));
}

TEST(TemplateLoading, BadFilesGiveSomeList) {
    struct Row {
        const char* label;
        QByteArray bytes;
    };
    QByteArray binary;
    // The factor is odd, so each run of 256 steps gives every byte value once, and 4096 steps give
    // each value 16 times. The data looks random but is the same on each run.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) & 0xff);
    // The length of 8 in the last row is needed because the text holds NUL bytes, and without it
    // the array would end at the first one.
    const Row rows[] = {
        {"empty", QByteArray("")},
        {"binary", binary},
        {"only H= lines", QByteArray("=MultiLine\r\nH=\r\nH=a\r\nH=b\r\n")},
        {"one long line", QByteArray(10 * 1024 * 1024, 'x')},
        {"NUL bytes", QByteArray("a\0b\r\n\0\r\n", 8)},
    };
    for (const Row& r : rows) {
        TemplateDir d(r.bytes);
        ASSERT_NO_THROW(d.t.Load()) << r.label;
        EXPECT_FALSE(d.t.Modified()) << r.label;
        const QStringList lines = d.t.Lines();
        TClipTemplate again;
        // A sorted single-line list may be written without a header. The order rule then has to be
        // set by hand, or reading the lines back would not give the same kind of list.
        if (d.t.Sorted()) again.SetSorted(true);
        again.Parse(lines);
        EXPECT_EQ(itemsOf(again), itemsOf(d.t)) << r.label;
    }
}

TEST(TemplateSaving, AFailedSaveLeavesTheModifiedFlag) {
    TClipTemplate t;
    t.Directory = QStringLiteral("/nonexistent/folder");
    t.Name = QStringLiteral("x");
    t.AddText(QStringLiteral("a"), {});
    ASSERT_TRUE(t.Modified());
    // The folder does not exist, so the file cannot be written. The flag must survive the
    // exception, or the unsaved text would be taken for saved.
    EXPECT_THROW(t.Save(), EClipFile);
    EXPECT_TRUE(t.Modified());
}

TEST(AddText, SingleLineTemplate) {
    TClipTemplate t = parsed({"=NoSorting"});
    ASSERT_FALSE(t.MultiLine());
    // The result is the new item's index, or -1 when nothing was added. No title function is
    // needed, because in a single-line list the text is its own title.
    EXPECT_EQ(t.AddText(QStringLiteral("x"), {}), 0);
    t.SetModified(false);
    // The same text again adds nothing but still marks the template modified.
    EXPECT_EQ(t.AddText(QStringLiteral("x"), {}), -1);
    EXPECT_TRUE(t.Modified());
    // Texts are compared with case, so this is a new item and not a repeat of "x".
    EXPECT_EQ(t.AddText(QStringLiteral("X"), {}), 1);
    EXPECT_EQ(t.AddText(QString(), {}), -1);
    EXPECT_EQ(itemsOf(t), (QStringList{"x=x", "X=X"}));
}

TEST(AddText, ABreakSwitchesToMultiLineForGood) {
    TClipTemplate t = parsed({"=NoSorting", "", "a"});
    QString asked;
    // The break forces a title question, and the first line of the text is proposed. The lone "\n"
    // is stored as "\r\n", which itemsOf shows as "|".
    const int index = t.AddText(QStringLiteral("first\nsecond"), [&](const QString& proposed) {
        asked = proposed;
        return proposed;
    });
    EXPECT_EQ(index, 1);
    EXPECT_EQ(asked, QStringLiteral("first"));
    EXPECT_TRUE(t.MultiLine());
    EXPECT_EQ(itemsOf(t), (QStringList{"a=a", "first=first|second"}));
    EXPECT_EQ(t.Lines().first(), QStringLiteral("=MultiLine NoSorting"));
}

TEST(AddText, MultiLineTitles) {
    TClipTemplate t;
    t.Load();
    QString asked;
    auto askAs = [&](const char* answer) {
        // The answer is copied because this inner function runs after askAs has returned and its
        // parameter is gone. The proposed title is written to the test's own variable, which
        // outlives both.
        return [&asked, answer](const QString& proposed) {
            asked = proposed;
            return QString::fromUtf8(answer);
        };
    };
    // Without a break the first 80 characters are proposed.
    t.AddText(QString(100, u'y'), askAs("long"));
    EXPECT_EQ(asked, QString(80, u'y'));
    // Cancel (an empty title) adds nothing and changes nothing.
    t.SetModified(false);
    EXPECT_EQ(t.AddText(QStringLiteral("z"), askAs("")), -1);
    EXPECT_FALSE(t.Modified());
    // An existing title (exact case) gets the new text in place.
    t.AddText(QStringLiteral("one"), askAs("t"));
    t.AddText(QStringLiteral("other"), askAs("T"));
    // The title "t" matches only the item of that exact case, so "one" is replaced and "T" keeps
    // its text. The list stays at three items, and the index returned is that of the replaced one.
    const int index = t.AddText(QStringLiteral("two"), askAs("t"));
    EXPECT_EQ(t.Item(index).title, QStringLiteral("t"));
    EXPECT_EQ(itemsOf(t), (QStringList{"long=" + QString(100, u'y'), "T=other", "t=two"}));
}

TEST(AddText, TwoItemsUnderOneTitleReplacesTheFirst) {
    TClipTemplate t = parsed({"=MultiLine NoSorting", "", "H=t", "one", "", "H=t", "two"});
    t.AddText(QStringLiteral("new"), [](const QString&) { return QStringLiteral("t"); });
    EXPECT_EQ(itemsOf(t), (QStringList{"t=new", "t=two"}));
}

TEST(Ordering, SortedWithoutCaseButFoundWithCase) {
    TClipTemplate t;
    t.Load();
    for (const char* title : {"beta", "Alpha", "sig", "Sig", "alpha", "Gamma"})
        t.AddText(QStringLiteral("text ") + QString::fromLatin1(title),
                  [title](const QString&) { return QString::fromLatin1(title); });
    QStringList titles;
    for (const TClipItem& item : t.Items())
        titles << item.title;
    // Titles that differ only in case sit side by side with the capital first: "Sig" comes before
    // "sig" although it was added later.
    EXPECT_EQ(titles, (QStringList{"Alpha", "alpha", "beta", "Gamma", "Sig", "sig"}));
    EXPECT_EQ(t.Item(t.IndexOfTitle(QStringLiteral("sig"))).block.Text(),
              QStringLiteral("text sig"));
    EXPECT_EQ(t.Item(t.IndexOfTitle(QStringLiteral("Sig"))).block.Text(),
              QStringLiteral("text Sig"));
    EXPECT_EQ(t.IndexOfTitle(QStringLiteral("SIG")), -1);
}

TEST(Ordering, SortingOnSortsOffKeepsMovingUnsorts) {
    TClipTemplate t = parsed({"=NoSorting", "", "c", "a", "b"});
    // Turning sorting off when it is already off must not disturb the order.
    t.SetSorted(false);
    EXPECT_EQ(itemsOf(t), (QStringList{"c=c", "a=a", "b=b"}));
    t.SetSorted(true);
    EXPECT_EQ(itemsOf(t), (QStringList{"a=a", "b=b", "c=c"}));
    // A sorted list puts a new item in its place, here ahead of "b" by the rule that capitals go
    // first.
    t.AddText(QStringLiteral("B"), {});
    EXPECT_EQ(itemsOf(t), (QStringList{"a=a", "B=B", "b=b", "c=c"}));
    t.SetModified(false);
    // Takes the last item, "c", to the top. An order made by hand cannot also be sorted, so the
    // move turns sorting off, and the text added next goes to the end instead of ahead of "a".
    t.Move(3, 0);
    EXPECT_FALSE(t.Sorted());
    EXPECT_TRUE(t.Modified());
    EXPECT_EQ(itemsOf(t), (QStringList{"c=c", "a=a", "B=B", "b=b"}));
    t.AddText(QStringLiteral("0"), {});
    EXPECT_EQ(itemsOf(t).last(), QStringLiteral("0=0"));
}

TEST(Ordering, EditingATitle) {
    TClipTemplate sorted = parsed({"a", "m", "z"}, true);
    // The renamed item moves from 0 to 2 to keep the order, and the new index is returned so that
    // a caller can follow it. Its title "zz" no longer equals its text "a", which a single-line
    // file cannot express, hence the change of layout.
    EXPECT_EQ(sorted.SetTitle(0, QStringLiteral("zz")), 2);
    EXPECT_TRUE(sorted.MultiLine()); // the next save writes "=MultiLine"
    EXPECT_EQ(itemsOf(sorted), (QStringList{"m=m", "z=z", "zz=a"}));
    EXPECT_EQ(sorted.Lines().first(), QStringLiteral("=MultiLine"));
    TClipTemplate unsorted = parsed({"=NoSorting", "", "a", "m", "z"});
    // Without sorting the item keeps its place, so the index returned is the one passed in.
    EXPECT_EQ(unsorted.SetTitle(0, QStringLiteral("zz")), 0);
    unsorted.Remove(1);
    EXPECT_EQ(itemsOf(unsorted), (QStringList{"zz=a", "z=z"}));
}

TEST(TemplateNames, PathsAndDirectories) {
    EXPECT_EQ(TemplatePath(QStringLiteral("/t"), QStringLiteral("HTML")),
              QStringLiteral("/t/HTML.clb"));
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(TemplatePath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x.clb"));
    EXPECT_EQ(TemplatePath(QString(), QStringLiteral("x")), QStringLiteral("x.clb"));
    EXPECT_EQ(TemplatePath(QStringLiteral("/t"), QString()), QString());
    // The folder is taken from the template's path if it has one, else from the second argument,
    // and from the third only when the second is empty too.
    EXPECT_EQ(ClipbookDirectory(QStringLiteral("/a/b/HTML"), "/prog", "/cur"),
              QStringLiteral("/a/b"));
    EXPECT_EQ(ClipbookDirectory(QStringLiteral("HTML"), "/prog", "/cur"), QStringLiteral("/prog"));
    EXPECT_EQ(ClipbookDirectory(QStringLiteral("/HTML"), "/prog", "/cur"), QStringLiteral("/"));
    EXPECT_EQ(ClipbookDirectory(QString(), QString(), "/cur"), QStringLiteral("/cur"));
}

TEST(TemplateNames, CharacterSets) {
    struct Row {
        char16_t c;
        bool name, save, chooser;
    };
    // The chooser differs from the other two sets only in the full stop, which it accepts. The
    // value 8 is the backspace character and passes all three, while a tab and NUL do not.
    const Row rows[] = {
        {u'a', true, true, true},     {u' ', true, true, true},    {8, true, true, true},
        {u'.', false, false, true},   {u'*', false, false, false}, {u'?', false, false, false},
        {u'\\', false, false, false}, {u'/', false, false, false}, {u'\t', false, false, false},
        {0, false, false, false},     {u'+', true, true, true},    {u')', true, true, true},
        {u'[', true, true, true},     {u']', true, true, true},    {u'~', true, true, true},
        {0xE9, true, true, true},     {0x6F22, true, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsTemplateNameChar(QChar(r.c)), r.name) << int(r.c);
        EXPECT_EQ(IsSaveNameChar(QChar(r.c)), r.save) << int(r.c);
        EXPECT_EQ(IsChooserNameChar(QChar(r.c)), r.chooser) << int(r.c);
    }
}

TEST(TemplateNames, ListingTheDirectory) {
    QTemporaryDir dir;
    for (const char* name :
         {"beta.clb", "Alpha.clb", "two.dots.clb", "other.txt", "UPPER.CLB", ".clb"})
        WriteBytes(dir.filePath(QString::fromLatin1(name)), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder.clb"));
    // The old entry shows that the call replaces the list instead of adding to it.
    QStringList names{"stale"};
    EXPECT_TRUE(ListTemplates(dir.path(), names));
    // Names are sorted without regard to case and lose only the last extension, so "two.dots"
    // keeps its stop. Left out are the folder, the upper-case extension, the file with nothing
    // before its extension and the one of another type.
    EXPECT_EQ(names, (QStringList{"Alpha", "beta", "two.dots"}));
    QTemporaryDir empty;
    // False means that no template was found. The list is emptied as well, so names from the
    // earlier call do not linger.
    EXPECT_FALSE(ListTemplates(empty.path(), names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(ListTemplates(QStringLiteral("/nonexistent"), names));
}

TEST(MultiLineWriting, TextsTheFormatCannotHoldSettleAfterOneSave) {
    // Saving then loading may change such a text once; saving again keeps it.
    struct Row {
        const char* text;
        const char* read;
    };
    // "\r\nx" is written as "." and "x", which reads back with two breaks. A line holding just "."
    // is written unchanged and so comes back as an empty line.
    const Row rows[] = {{"\r\nx", "\r\n\r\nx"},     {"\r\n\r\nx", "\r\n\r\nx"},
                        {"A\r\n\r\n", "A\r\n\r\n"}, {"a\r\n.\r\nb", "a\r\n\r\nb"},
                        {"\r\n\r\n", "\r\n\r\n"},   {"a\r\n\r\n\r\nb\r\n", "a\r\n\r\n\r\nb\r\n"}};
    for (const Row& r : rows) {
        TClipTemplate t;
        t.Parse({"=MultiLine"});
        t.AddText(QString::fromUtf8(r.text), [](const QString&) { return QStringLiteral("t"); });
        const TClipTemplate once = parsed(t.Lines());
        ASSERT_EQ(once.Count(), 1) << r.text;
        EXPECT_EQ(once.Item(0).block.Text(), QString::fromUtf8(r.read)) << r.text;
        EXPECT_EQ(once.Item(0).title, QStringLiteral("t"));
        // The second pass must give the same items as the first, so a text does not keep growing
        // or shrinking each time it is saved.
        const TClipTemplate twice = parsed(once.Lines());
        EXPECT_EQ(itemsOf(twice), itemsOf(once)) << r.text;
    }
}
