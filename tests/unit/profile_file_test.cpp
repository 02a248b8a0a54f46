// The profile file: reading rules, where writes go, byte-exact keeping, encodings, odd paths.
#include "platform/profile_file.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
TProfileFile FromBytes(const QByteArray& bytes) {
    TProfileFile p;
    p.LoadFromBytes(bytes);
    return p;
}

// An unopened file gives empty bytes too; the callers compare with non-empty contents, so a
// failure still shows up there.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A failed assertion leaves only this helper, not the calling test, which goes on without the
// file. The bytes are on disk on return, since the file is closed as f goes out of scope.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

// ---------------------------------------------------------------- reading

struct ReadCase {
    const char* label;
    // Bytes rather than text, so that rows can hold any line ends and be put together at run time,
    // as the row with the long value is.
    QByteArray file;
    const char* section;
    const char* key;
    const char* def;
    QString expected;
};

// A line is split at its first '=', so "k=a=b" gives "a=b", and blanks are trimmed on both sides
// of each part. One matching pair of outer quotes is then removed and no more: ""v"" gives "v"
// with its quotes. Sections of the same name act as one, the first key found in file order
// winning. Text before the first header can't be reached, not even by asking for the empty
// section, unless the file has a header "[]".
TEST(ProfileRead, Table) {
    const QString long1100(1100, QLatin1Char('x'));
    const ReadCase cases[] = {
        {"plain", "[s]\r\nk=v\r\n", "s", "k", "d", "v"},
        {"names ignore case", "[Sect]\r\nName1=val1\r\n", "sECT", "NaMe1", "d", "val1"},
        {"blanks around names and value", "[ s ]\r\n  k \t=  v \t\r\n", "s", "k", "d", "v"},
        {"requested names are trimmed", "[s]\r\nk=v\r\n", " s ", " k\t", "d", "v"},
        {"leading blanks before the header", "  [s]\r\nk=v\r\n", "s", "k", "d", "v"},
        {"double quotes removed", "[s]\r\nk=\"val2\"\r\n", "s", "k", "d", "val2"},
        {"single quotes removed", "[s]\r\nk='val2'\r\n", "s", "k", "d", "val2"},
        {"quotes keep blanks", "[s]\r\nk=\"  v \"\r\n", "s", "k", "d", "  v "},
        {"doubled quotes leave one pair", "[s]\r\nk=\"\"v\"\"\r\n", "s", "k", "d", "\"v\""},
        {"one-sided quote kept", "[s]\r\nk=\"v\r\n", "s", "k", "d", "\"v"},
        {"mismatched quotes kept", "[s]\r\nk=\"v'\r\n", "s", "k", "d", "\"v'"},
        {"a lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "d", "\""},
        {"empty quotes give empty", "[s]\r\nk=\"\"\r\n", "s", "k", "d", ""},
        {"no inline comments", "[s]\r\npepsi=diet   ;gag\r\n", "s", "pepsi", "d", "diet   ;gag"},
        {"comment line", "[s]\r\n;k=v\r\n", "s", ";k", "d", "d"},
        {"indented comment line", "[s]\r\n  ;k=v\r\n", "s", ";k", "d", "d"},
        {"hash is no comment", "[s]\r\n#k=v\r\n", "s", "#k", "d", "v"},
        {"value holds '='", "[s]\r\nk=a=b\r\n", "s", "k", "d", "a=b"},
        {"empty value", "[s]\r\nk=\r\n", "s", "k", "d", ""},
        {"line without '='", "[s]\r\nname3\r\n", "s", "name3", "d", "d"},
        {"first duplicate key wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "d", "1"},
        {"first duplicate section wins", "[s]\r\nk=1\r\n[t]\r\n[S]\r\nk=2\r\n", "s", "k", "d", "1"},
        {"key only in a later duplicate section", "[s]\r\na=1\r\n[t]\r\n[s]\r\nk=2\r\n", "s", "k",
         "d", "2"},
        {"key before any section unreachable", "k=v\r\n[s]\r\n", "", "k", "d", "d"},
        {"explicit empty section", "k=v\r\n[]\r\nk=e\r\n", "", "k", "d", "e"},
        {"missing key", "[s]\r\nk=v\r\n", "s", "x", "def", "def"},
        {"missing section", "[s]\r\nk=v\r\n", "t", "k", "def", "def"},
        {"default loses trailing blanks", "", "s", "k", "one two  ", "one two"},
        {"default keeps leading blanks", "", "s", "k", "  x", "  x"},
        {"LF-only file", "[a]\nx=1\n[s]\nk=lf\n", "s", "k", "d", "lf"},
        {"CR-only file", "[a]\rx=1\r[s]\rk=cr\r", "s", "k", "d", "cr"},
        {"no final line end", "[s]\r\nk=end", "s", "k", "d", "end"},
        {"text after the header's bracket", "[s] junk\r\nk=v\r\n", "s", "k", "d", "v"},
        {"bracket without close is a key line", "[s]\r\n[k=v\r\n", "s", "[k", "d", "v"},
        {"long value cut at 1023", "[s]\r\nk=" + long1100.toUtf8() + "\r\n", "s", "k", "d",
         QString(1023, QLatin1Char('x'))},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TProfileFile p = FromBytes(c.file);
        EXPECT_EQ(p.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                               QString::fromUtf8(c.def)),
                  c.expected);
    }
}

TEST(ProfileRead, LongDefaultAndSurrogatePairAreCut) {
    const TProfileFile empty;
    // The limit of 1023 UTF-16 units holds for the default handed in as well as for values from
    // the file.
    EXPECT_EQ(empty.ReadString("s", "k", QString(2000, QLatin1Char('d'))).size(), 1023);
    // A pair straddling the cut is dropped whole rather than halved.
    QString value(1022, QLatin1Char('a'));
    // The pair takes units 1023 and 1024. A plain cut at 1023 would leave its first half, an
    // invalid character, so the result is one unit shorter than the limit.
    value += QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const TProfileFile p = FromBytes("[s]\r\nk=" + value.toUtf8() + "\r\n");
    EXPECT_EQ(p.ReadString("s", "k", ""), QString(1022, QLatin1Char('a')));
}

struct IntCase {
    const char* label;
    const char* value;
    int expected;
};

TEST(ProfileRead, IntegerRule) {
    // Differs from each number the rows expect to be read, so a result of -77 can only mean that
    // the default was taken.
    const int def = -77;
    // Decimal numbers must fit a signed 32-bit int; one past either end gives the default, not a
    // clamped value. Hexadecimal ones may use all 32 bits and keep their pattern: 0x80000005 is
    // 2147483653, less 4294967296 gives -2147483643. The limit is on the value, not on the digits,
    // so leading zeros do no harm. A number followed by other characters is refused as a whole.
    const IntCase cases[] = {
        {"decimal", "10", 10},
        {"plus sign", "+1", 1},
        {"negative", "-5", -5},
        {"lowest", "-2147483648", INT_MIN},
        {"highest", "2147483647", INT_MAX},
        {"too big", "2147483648", def},
        {"too small", "-2147483649", def},
        {"far too big", "99999999999999999999", def},
        {"hexadecimal", "0x1F", 31},
        {"upper-case X", "0X1f", 31},
        {"system colour as 32 bits", "0x80000005", -2147483643},
        {"all bits", "0xFFFFFFFF", -1},
        {"leading zeros in hex", "0x00000000FF", 255},
        {"more than 32 bits", "0x100000000", def},
        {"bare 0x", "0x", def},
        {"hex after a sign", "-0x5", def},
        {"digits then letters", "42A9", def},
        {"letters then digits", "B42", def},
        {"empty", "", def},
        {"fraction", "1.5", def},
        {"blanks trimmed by the reader", "  7  ", 7},
        {"quotes removed first", "'12'", 12},
        {"sign alone", "-", def},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Read through a whole profile, so the trimming of blanks and the removal of quotes happen
        // before the number is parsed.
        const TProfileFile p = FromBytes(QByteArray("[s]\r\nk=") + c.value + "\r\n");
        EXPECT_EQ(p.ReadInteger("s", "k", def), c.expected);
    }
    EXPECT_EQ(FromBytes("[s]\r\n").ReadInteger("s", "k", def), def) << "absent key";
}

TEST(ProfileRead, BooleanRule) {
    // A boolean follows the integer rule, and any number other than zero is true, -3 included.
    // "yes" is not a number and so gives back whichever default was passed, which is why it is
    // asked for with both.
    const TProfileFile p = FromBytes("[s]\r\na=0\r\nb=1\r\nc=-3\r\nd=yes\r\ne=0x0\r\n");
    EXPECT_FALSE(p.ReadBool("s", "a", true));
    EXPECT_TRUE(p.ReadBool("s", "b", false));
    EXPECT_TRUE(p.ReadBool("s", "c", false));
    EXPECT_TRUE(p.ReadBool("s", "d", true)) << "not a number gives the default";
    EXPECT_FALSE(p.ReadBool("s", "d", false));
    EXPECT_FALSE(p.ReadBool("s", "e", true));
    EXPECT_TRUE(p.ReadBool("s", "missing", true));
}

// Sections and keys are listed in file order in the spelling met first. Both sections named "one"
// give a single list: A and b from the first, C from the second, whose "a=9" is a repeat of A. The
// line without '=' and the comment are no keys, and "orphan" is no section.
TEST(ProfileRead, ListsSectionsAndKeys) {
    const TProfileFile p = FromBytes("orphan=1\r\n[One]\r\nA=1\r\nname3\r\nb=2\r\n;c=3\r\n"
                                     "[two]\r\nx=1\r\n[ONE]\r\na=9\r\nC=3\r\n");
    EXPECT_EQ(p.Sections(), (QStringList{"One", "two"}));
    EXPECT_EQ(p.Keys("one"), (QStringList{"A", "b", "C"}));
    EXPECT_EQ(p.Keys("missing"), QStringList());
    EXPECT_TRUE(p.SectionExists("TWO"));
    EXPECT_FALSE(p.SectionExists("orphan"));
    EXPECT_TRUE(p.ValueExists("one", "c"));
    EXPECT_FALSE(p.ValueExists("one", "name3"));
}

// ---------------------------------------------------------------- writing

struct WriteCase {
    const char* label;
    // The whole file before and after the write, compared byte for byte. A row with a NUL inside
    // has to give its length, as a plain literal would be taken to end there; the 13 bytes of junk
    // become 41 with the line end, header and key line added.
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

// A new key goes behind the last key or plain line of the first section of that name, so blank
// lines and comments leading up to the next header stay with that header. An existing key has only
// its value replaced: "A = 1" becomes "A = 5", with the spelling of the name, the blanks and the
// line end kept. Lines added end in CR LF whatever the file uses, and a last line without an end
// gets one before anything follows it. Names that could not be read back as written are ignored.
TEST(ProfileWrite, PlacementTable) {
    const WriteCase cases[] = {
        {"empty file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"new key at the end of its section", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "a", "z", "3",
         "[a]\r\nx=1\r\nz=3\r\n[b]\r\ny=2\r\n"},
        {"new key before blank lines and comments leading to the next section",
         "[a]\r\nx=1\r\n\r\n;about b\r\n[b]\r\ny=2\r\n", "a", "z", "3",
         "[a]\r\nx=1\r\nz=3\r\n\r\n;about b\r\n[b]\r\ny=2\r\n"},
        {"new key after a line without '='", "[a]\r\nx=1\r\nflag\r\n\r\n", "a", "z", "3",
         "[a]\r\nx=1\r\nflag\r\nz=3\r\n\r\n"},
        {"new key in an empty section", "[s]\r\n\r\n[t]", "s", "k", "v", "[s]\r\nk=v\r\n\r\n[t]"},
        {"new key in the last section without a final line end", "[a]\r\nx=1", "a", "y", "2",
         "[a]\r\nx=1\r\ny=2\r\n"},
        {"new section at the end, no blank line", "[a]\r\nx=1\r\n", "b", "k", "v",
         "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"new section after a file without a final line end", "[a]\r\nx=1", "b", "k", "v",
         "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"bytes before the first section kept, NUL included", QByteArray("abc\0def\x01 junk", 13),
         "section1", "key1", "string1",
         QByteArray("abc\0def\x01 junk\r\n[section1]\r\nkey1=string1\r\n", 41)},
        {"existing key changed in place, other line ends kept", "[s]\nA = 1\r\n; c\rB=2\n", "s",
         "a", "5", "[s]\nA = 5\r\n; c\rB=2\n"},
        {"quoted value replaced", "[s]\r\nk=\"old\"\r\n", "s", "k", "new", "[s]\r\nk=new\r\n"},
        {"only the first duplicate changes", "[s]\r\nk=1\r\nk=2\r\n", "s", "K", "3",
         "[s]\r\nk=3\r\nk=2\r\n"},
        {"empty string writes key=", "[App]\r\n", "app", "key", "", "[App]\r\nkey=\r\n"},
        {"section name as given when new", "", " New Section ", "k", "v",
         "[New Section]\r\nk=v\r\n"},
        {"same value leaves the bytes alone", "[s]\nk = v\n", "s", "k", "v", "[s]\nk = v\n"},
        {"key before any section is not updated", "k=1\r\n", "s", "k", "2",
         "k=1\r\n[s]\r\nk=2\r\n"},
        {"outer blanks are quoted", "", "s", "k", " a ", "[s]\r\nk=\" a \"\r\n"},
        {"a quoted value is quoted again", "", "s", "k", "'x'", "[s]\r\nk=\"'x'\"\r\n"},
        {"line breaks become blanks", "", "s", "k", "a\r\nb\nc", "[s]\r\nk=a  b c\r\n"},
        {"key with '=' ignored", "[s]\r\n", "s", "a=b", "v", "[s]\r\n"},
        {"key starting with ';' ignored", "[s]\r\n", "s", ";c", "v", "[s]\r\n"},
        {"empty key ignored", "[s]\r\n", "s", " ", "v", "[s]\r\n"},
        {"empty section ignored", "", "", "k", "v", ""},
        {"section with a line break ignored", "", "a\nb", "k", "v", ""},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.label);
        TProfileFile p = FromBytes(c.before);
        p.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                      QString::fromUtf8(c.value));
        EXPECT_EQ(p.ToBytes(), c.after);
    }
}

// Values that the reader would trim or unquote are stored inside an extra pair of quotes, which it
// takes off again: " lead" is protected from trimming, and a value that is itself quoted keeps its
// own pair. Values with line breaks are not among these, since the breaks become blanks.
TEST(ProfileWrite, ValuesReadBackAsWritten) {
    const QStringList values = {"plain", " lead",  "trail ", "\"q\"",
                                "'q'",   "\"half", "",       "a=b;c",
                                "x\ty",  "\t",     "\"\"",   "caf\u00e9 \u20ac \u03a9"};
    TProfileFile p;
    for (int i = 0; i < values.size(); ++i)
        p.WriteString("s", QStringLiteral("k%1").arg(i), values[i]);
    // Through the bytes and a second parse, so what is tested is the written form and not values
    // kept in memory.
    const TProfileFile back = FromBytes(p.ToBytes());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.ReadString("s", QStringLiteral("k%1").arg(i), "absent"), values[i]) << i;
}

TEST(ProfileWrite, IntegersAndBooleans) {
    TProfileFile p;
    // Stored as signed decimal, not as hexadecimal; the 32 bits are the same when read back.
    p.WriteInteger("s", "colour", int(0x80000005u));
    p.WriteBool("s", "on", true);
    p.WriteBool("s", "off", false);
    EXPECT_EQ(p.ToBytes(), QByteArray("[s]\r\ncolour=-2147483643\r\non=1\r\noff=0\r\n"));
    EXPECT_EQ(p.ReadInteger("s", "colour", 0), int(0x80000005u));
}

// Each new key goes behind the one added before it and still ahead of the blank line that closes
// the section. Writing k2 again changes its line where it stands.
TEST(ProfileWrite, ManyNewKeysKeepTheirOrder) {
    TProfileFile p = FromBytes("[a]\r\nx=1\r\n\r\n[b]\r\n");
    for (int i = 0; i < 5; ++i)
        p.WriteString("a", QStringLiteral("k%1").arg(i), QString::number(i));
    p.WriteString("b", "y", "2");
    p.WriteString("a", "k2", "two");
    EXPECT_EQ(p.ToBytes(), QByteArray("[a]\r\nx=1\r\nk0=0\r\nk1=1\r\nk2=two\r\nk3=3\r\nk4=4\r\n\r\n"
                                      "[b]\r\ny=2\r\n"));
}

// A key added to an early section moves every later line; reads, edits, deletes and lists of
// the later sections (one of them a second section of the first name) must still find theirs.
TEST(ProfileWrite, AddedKeyKeepsLaterLinesFound) {
    TProfileFile p = FromBytes("[a]\r\nx=1\r\n[b]\r\ny=2\r\nz=3\r\n[A]\r\nw=4\r\n[c]\r\nv=5\r\n");
    // Puts a line in front of all the later sections, so positions remembered from loading no
    // longer hold as they were.
    p.WriteString("a", "new", "n");
    p.WriteString("b", "y", "two");
    // This key stands only in the second section of that name, so it has to be changed there;
    // adding it to the first would give the file two.
    p.WriteString("a", "w", "four");
    p.DeleteKey("b", "z");
    p.WriteString("c", "u", "6");
    EXPECT_EQ(p.ReadString("c", "v", "?"), "5");
    EXPECT_EQ(p.ReadString("b", "y", "?"), "two");
    EXPECT_EQ(p.ReadString("b", "z", "gone"), "gone");
    // File order, not the order of the writes: "new" stands in the first section, "w" in the
    // second.
    EXPECT_EQ(p.Keys("a"), (QStringList{"x", "new", "w"}));
    EXPECT_EQ(p.Keys("c"), (QStringList{"v", "u"}));
    EXPECT_EQ(p.ToBytes(), QByteArray("[a]\r\nx=1\r\nnew=n\r\n[b]\r\ny=two\r\n[A]\r\nw=four\r\n"
                                      "[c]\r\nv=5\r\nu=6\r\n"));
    // Saved and read again, the same.
    const TProfileFile q = FromBytes(p.ToBytes());
    EXPECT_EQ(q.ReadString("A", "W", "?"), "four");
    EXPECT_EQ(q.Sections(), (QStringList{"a", "b", "c"}));
}

TEST(ProfileWrite, DeleteKey) {
    TProfileFile p = FromBytes("[App3]\r\nk=1\r\n[x]\r\nk=9\r\n[app3]\r\nK=2\r\nother=3\r\n");
    // The key goes from both sections of that name. Removing just the first would bring the second
    // one's value to light, and the key would still read as 2.
    p.DeleteKey("APP3", "k");
    EXPECT_EQ(p.ToBytes(), QByteArray("[App3]\r\n[x]\r\nk=9\r\n[app3]\r\nother=3\r\n"));
    EXPECT_EQ(p.ReadString("app3", "k", "gone"), "gone");
    EXPECT_EQ(p.Keys("app3"), QStringList{"other"});
    // The key is new again, so it goes to the first section of that name, although the last one
    // that held it was the other.
    p.WriteString("app3", "k", "back");
    EXPECT_EQ(p.ToBytes(), QByteArray("[App3]\r\nk=back\r\n[x]\r\nk=9\r\n[app3]\r\nother=3\r\n"));

    TProfileFile q = FromBytes("[s]\r\nk=1\r\n");
    // Deleting what isn't there must change neither the bytes nor the modified flag.
    q.DeleteKey("s", "missing");
    q.DeleteKey("nosection", "k");
    EXPECT_EQ(q.ToBytes(), QByteArray("[s]\r\nk=1\r\n"));
    EXPECT_FALSE(q.Modified());
}

// Both sections of the name lose their header, their keys and their plain lines such as "flag",
// but comments and blank lines remain. So ";note" stays in the file and now follows the lines of
// [keep].
TEST(ProfileWrite, EraseSection) {
    TProfileFile p = FromBytes("[keep]\r\na=1\r\n\r\n[Gone]\r\nb=2\r\n;note\r\nflag\r\n\r\n"
                               "[other]\r\nc=3\r\n[gone]\r\nd=4\r\n");
    p.EraseSection("GONE");
    EXPECT_EQ(p.ToBytes(), QByteArray("[keep]\r\na=1\r\n\r\n;note\r\n\r\n[other]\r\nc=3\r\n"));
    EXPECT_FALSE(p.SectionExists("gone"));
    EXPECT_EQ(p.ReadString("gone", "d", "none"), "none");
    EXPECT_EQ(p.Sections(), (QStringList{"keep", "other"}));
    // Written again, it comes back at the end of the file.
    p.WriteString("gone", "b", "5");
    EXPECT_EQ(p.ToBytes(), QByteArray("[keep]\r\na=1\r\n\r\n;note\r\n\r\n[other]\r\nc=3\r\n"
                                      "[gone]\r\nb=5\r\n"));
    p.EraseSection("missing");
    EXPECT_EQ(p.Sections(), (QStringList{"keep", "other", "gone"}));
}

// The erased section held the last line, the one without an end. What is left ends in CR LF, so
// the new header follows directly, with no blank line between.
TEST(ProfileWrite, EraseLastSectionThenAppend) {
    TProfileFile p = FromBytes("[a]\r\nx=1\r\n[b]\r\ny=2");
    p.EraseSection("b");
    p.WriteString("c", "z", "3");
    EXPECT_EQ(p.ToBytes(), QByteArray("[a]\r\nx=1\r\n[c]\r\nz=3\r\n"));
}

// ---------------------------------------------------------------- encodings

TEST(ProfileEncoding, LegacyFileReadAs1252AndKept) {
    // A lone E9 byte is not valid UTF-8, so the whole file is read as Windows-1252. There 80 is
    // the euro sign, while 81 has no character of its own and is read as the control character
    // U+0081, which lets it be written back unchanged.
    const QByteArray legacy("; r\xE9sum\xE9\r\n[s]\r\nk=caf\xE9\r\nq=\x80\x81\r\n");
    TProfileFile p = FromBytes(legacy);
    EXPECT_EQ(p.Encoding(), TProfileEncoding::Windows1252);
    EXPECT_EQ(p.ReadString("s", "k", ""), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(p.ReadString("s", "q", ""), QString::fromUtf8("\xE2\x82\xAC\xC2\x81"));
    EXPECT_EQ(p.ToBytes(), legacy);
    // The code page holds this letter as the single byte FC, so the file keeps its encoding and
    // the old bytes stay as they are.
    p.WriteString("s", "n", QString::fromUtf8("\xC3\xBC"));
    EXPECT_EQ(p.ToBytes(), legacy + "n=\xFC\r\n") << "a value the code page holds stays 8-bit";
    // A character the code page cannot hold turns the file into UTF-8, nothing lost.
    p.WriteString("s", "w", QString::fromUtf8("\xCE\xA9"));
    // The file now counts as UTF-8, so the older values must have been converted along with the
    // new one; left as single bytes they would be invalid there.
    const TProfileFile back = FromBytes(p.ToBytes());
    EXPECT_EQ(back.Encoding(), TProfileEncoding::Utf8);
    EXPECT_EQ(back.ReadString("s", "k", ""), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(back.ReadString("s", "w", ""), QString::fromUtf8("\xCE\xA9"));
    EXPECT_EQ(back.ReadString("s", "q", ""), QString::fromUtf8("\xE2\x82\xAC\xC2\x81"));
}

// The bytes that made a file Windows-1252 erased: the rest would read as UTF-8 and show other
// characters, so the file is written as UTF-8 of the text it holds.
TEST(ProfileEncoding, LegacyFileThatWouldReadAsUtf8IsWrittenAsUtf8) {
    // C3 A9 alone would be valid UTF-8 for one accented letter, but the FF further down makes the
    // whole file Windows-1252, where the same two bytes are two characters.
    TProfileFile p = FromBytes("[s]\r\nk=\xC3\xA9\r\n[old]\r\nj=\xFF\r\n");
    ASSERT_EQ(p.Encoding(), TProfileEncoding::Windows1252);
    const QString mojibake = QString::fromUtf8("\xC3\x83\xC2\xA9");
    EXPECT_EQ(p.ReadString("s", "k", ""), mojibake);
    // Takes away the only byte that ruled out UTF-8. Written unchanged, C3 A9 would be read as one
    // letter next time, so each of the two characters is written in UTF-8: C3 83 and C2 A9.
    p.EraseSection("old");
    EXPECT_EQ(p.ToBytes(), QByteArray("[s]\r\nk=\xC3\x83\xC2\xA9\r\n"));
    EXPECT_EQ(FromBytes(p.ToBytes()).ReadString("s", "k", ""), mojibake);
    // Untouched, or left as ASCII, the bytes stay as they were.
    const QByteArray bigEndianMark("\xFE\xFF\xE3\r\n[s]\r\nk=1\r\n");
    EXPECT_EQ(FromBytes(bigEndianMark).ToBytes(), bigEndianMark);
    TProfileFile ascii = FromBytes("[s]\r\nk=v\r\n[old]\r\nj=\xFF\r\n");
    // What is left is plain ASCII, which reads the same in both encodings, so there is nothing to
    // convert.
    ascii.EraseSection("old");
    EXPECT_EQ(ascii.ToBytes(), QByteArray("[s]\r\nk=v\r\n"));
}

TEST(ProfileEncoding, Utf8AndMarks) {
    const QByteArray utf8("[s]\r\nk=caf\xC3\xA9\r\n");
    TProfileFile plain = FromBytes(utf8);
    EXPECT_EQ(plain.Encoding(), TProfileEncoding::Utf8);
    EXPECT_EQ(plain.ReadString("s", "k", ""), QString::fromUtf8("caf\xC3\xA9"));
    // A UTF-8 file can hold this character as it is, so the earlier bytes stay and only a line is
    // added.
    plain.WriteString("s", "w", QString::fromUtf8("\xCE\xA9"));
    EXPECT_EQ(plain.ToBytes(), utf8 + "w=\xCE\xA9\r\n");

    const QByteArray marked = "\xEF\xBB\xBF" + utf8;
    TProfileFile bom = FromBytes(marked);
    EXPECT_EQ(bom.Encoding(), TProfileEncoding::Utf8Bom);
    // The mark stands directly before the first '[': if it were taken as part of the line, the
    // header would not be recognised and the key could not be reached.
    EXPECT_EQ(bom.ReadString("s", "k", ""), QString::fromUtf8("caf\xC3\xA9")) << "header found";
    EXPECT_EQ(bom.ToBytes(), marked);

    // The length is given because half of the bytes after the mark are zeros: 2 for the mark and
    // 20 for ten characters of two bytes each.
    const QByteArray utf16("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22);
    TProfileFile wide = FromBytes(utf16);
    EXPECT_EQ(wide.Encoding(), TProfileEncoding::Utf16Le);
    EXPECT_EQ(wide.ReadString("s", "k", ""), QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(wide.ToBytes(), utf16);
    wide.WriteString("s", "n", "1");
    // The new line takes the file's encoding, two bytes to a character with the low one first. In
    // the literal "\0001" is a zero byte followed by the digit 1, as an octal escape ends after
    // three digits.
    EXPECT_EQ(wide.ToBytes(), utf16 + QByteArray("n\0=\0001\0\r\0\n\0", 10));
}

// Names are matched case-folded in every encoding, whether the file's name or the asked one is
// the ASCII one (the Kelvin sign folds to "k").
TEST(ProfileEncoding, NamesMatchFoldedInEveryEncoding) {
    struct Case {
        const char* label;
        QByteArray file;
        QString section;
        QString key;
    };
    const QString umlautUpper = QString::fromUtf8("\xC3\x84RGER"); // ÄRGER
    const QString kelvin = QString::fromUtf8("\xE2\x84\xAA");      // KELVIN SIGN
    // The first four rows ask for names with capital umlauts where the file has small ones, once
    // for each encoding. The last two check that a quick comparison for plain ASCII names does not
    // miss a name that becomes ASCII only by folding.
    const Case cases[] = {
        {"UTF-8 names", "[\xC3\xA4rger]\r\nS\xC3\xBC\xC3\x9F=1\r\n", umlautUpper,
         QString::fromUtf8("S\xC3\x9C\xC3\x9F")},
        {"Windows-1252 names", "[\xE4rger]\r\nS\xFC\xDF=1\r\n;\xFF\r\n", umlautUpper,
         QString::fromUtf8("S\xC3\x9C\xC3\x9F")},
        {"UTF-8 with a mark", "\xEF\xBB\xBF[\xC3\xA4rger]\r\nS\xC3\xBC\xC3\x9F=1\r\n", umlautUpper,
         QString::fromUtf8("S\xC3\x9C\xC3\x9F")},
        {"UTF-16",
         QByteArray("\xFF\xFE[\0\xE4\0r\0g\0e\0r\0]\0\r\0\n\0S\0\xFC\0\xDF\0=\0001\0", 30),
         umlautUpper, QString::fromUtf8("S\xC3\x9C\xC3\x9F")},
        {"asked with a sign that folds to ASCII", "[k]\r\nk=1\r\n", kelvin, kelvin},
        {"written with a sign that folds to ASCII", "[\xE2\x84\xAA]\r\n\xE2\x84\xAA=1\r\n", "K",
         "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TProfileFile p = FromBytes(c.file);
        EXPECT_TRUE(p.SectionExists(c.section));
        EXPECT_EQ(p.ReadString(c.section, c.key, "absent"), "1");
        // A match that failed here would also make the write below add a second line instead of
        // changing the one found.
        EXPECT_EQ(p.Keys(c.section).size(), 1);
        // Written through the asked names: the line found is changed, nothing added.
        p.WriteString(c.section, c.key, "2");
        EXPECT_EQ(p.Sections().size(), 1);
        // Parsed again from the bytes, since the index in memory could still find a name that had
        // been written wrongly.
        const TProfileFile back = FromBytes(p.ToBytes());
        EXPECT_EQ(back.ReadString(c.section, c.key, "absent"), "2");
        EXPECT_EQ(back.Keys(c.section).size(), 1);
    }
}

// A long value of characters of several bytes is cut by characters, as read from UTF-16.
TEST(ProfileEncoding, LongValuesOfWideCharactersAreCut) {
    // Each of these letters takes two bytes in UTF-8 but one UTF-16 unit. A limit counted in bytes
    // would stop after about half of the 1023 characters expected.
    QString accents;
    for (int i = 0; i < 1100; ++i)
        accents += QChar(0xE9);
    // Each character takes two UTF-16 units. The limit of 1023 falls inside the 512th pair, so 511
    // whole ones remain, which is 1022 units.
    QString emoji;
    for (int i = 0; i < 1100; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    const TProfileFile p =
        FromBytes("[s]\r\na=" + accents.toUtf8() + "\r\nb=" + emoji.toUtf8() + "\r\n");
    EXPECT_EQ(p.ReadString("s", "a", ""), accents.left(1023));
    EXPECT_EQ(p.ReadString("s", "b", ""), emoji.left(1022)) << "no half pair at the cut";
    // The same text at one byte a character has to be cut at the same place.
    QByteArray legacy = "[s]\r\na=";
    legacy += QByteArray(1100, '\xE9');
    EXPECT_EQ(FromBytes(legacy).ReadString("s", "a", ""), accents.left(1023));
}

// Writing in the last line of a file without a final line end, then after it.
TEST(ProfileWrite, UnterminatedLastLineEditedThenFollowed) {
    TProfileFile p = FromBytes("[a]\r\nx=1");
    // Changing the value does not add the line end that was missing; only the next write, which
    // puts a line behind it, does.
    p.WriteString("a", "x", "2");
    EXPECT_EQ(p.ToBytes(), QByteArray("[a]\r\nx=2"));
    p.WriteString("b", "k", "v");
    EXPECT_EQ(p.ToBytes(), QByteArray("[a]\r\nx=2\r\n[b]\r\nk=v\r\n"));

    // The same in UTF-16, where the added line end takes four bytes. The file's own line ends with
    // LF alone, and the added ones are CR LF all the same.
    TProfileFile wide = FromBytes(QByteArray("\xFF\xFE[\0a\0]\0\n\0x\0=\0001\0", 16));
    wide.WriteString("a", "y", "2");
    EXPECT_EQ(wide.ToBytes(),
              QByteArray("\xFF\xFE[\0a\0]\0\n\0x\0=\0001\0\r\0\n\0y\0=\0002\0\r\0\n\0", 30));
}

// Sections and keys added far beyond what the file had: the index grows and still finds the
// ones read, the ones added, and their order.
TEST(ProfileWrite, IndexGrowsWithWrites) {
    TProfileFile p = FromBytes("[a]\r\nx=1\r\n[b]\r\ny=2\r\n[A]\r\nz=3\r\n");
    // New sections and new keys take turns: each key for [b] is added in front of all the sections
    // appended so far, so their lines keep moving while the index grows.
    for (int i = 0; i < 3000; ++i) {
        p.WriteString(QStringLiteral("n%1").arg(i), "k", QString::number(i));
        p.WriteString("b", QStringLiteral("k%1").arg(i), QString::number(i));
    }
    p.DeleteKey("b", "k7");
    EXPECT_EQ(p.ReadString("A", "Z", ""), "3");
    EXPECT_EQ(p.ReadString("a", "x", ""), "1");
    EXPECT_EQ(p.ReadString("N2999", "K", ""), "2999");
    EXPECT_EQ(p.ReadString("b", "K2500", ""), "2500");
    EXPECT_EQ(p.ReadString("b", "k7", "gone"), "gone");
    // The 3000 added ones and a and b; [A] counts as a.
    EXPECT_EQ(p.Sections().size(), 3002);
    const QStringList keys = p.Keys("b");
    // The 3000 added keys and y, less the deleted k7.
    ASSERT_EQ(keys.size(), 3000);
    EXPECT_EQ(keys.first(), "y");
    // y takes place 0 and k0 to k6 take places 1 to 7, so with k7 gone k8 moves up to place 8.
    EXPECT_EQ(keys[8], "k8");
    EXPECT_EQ(keys.last(), "k2999");
    // One key from each of the two sections of that name, though [b] with its thousands of keys
    // lies between them.
    EXPECT_EQ(p.Keys("a"), (QStringList{"x", "z"}));
    const TProfileFile back = FromBytes(p.ToBytes());
    EXPECT_EQ(back.Keys("b"), keys);
    EXPECT_EQ(back.Sections(), p.Sections());
    EXPECT_EQ(back.ReadString("n1234", "k", ""), "1234");
}

TEST(ProfileFileOnDisk, OversizedBytesAreRefused) {
    TProfileFile p;
    // One byte over the limit. The profile is left empty rather than holding a part of the data.
    p.LoadFromBytes(QByteArray(TProfileFile::MaxFileSize + 1, 'x'));
    EXPECT_EQ(p.Sections(), QStringList());
    QTemporaryDir dir;
    p.SetPath(dir.filePath("big.INI"));
    QString error;
    // After the refusal saving fails as well and creates no file; otherwise an empty profile could
    // take the place of the contents that were turned down.
    EXPECT_FALSE(p.Save(&error));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("big.INI")));
}

// ---------------------------------------------------------------- whole files

TEST(ProfileFileOnDisk, MissingFileIsEmptyAndSaveCreatesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("new.INI");
    TProfileFile p;
    QString error;
    // A missing file is no error: loading succeeds with an empty profile and leaves the message
    // empty, so a first start needs no special case.
    ASSERT_TRUE(p.Load(path, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(p.Sections(), QStringList());
    p.WriteString("Program", "V", "2300");
    ASSERT_TRUE(p.Save(&error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("[Program]\r\nV=2300\r\n"));
    // A successful save clears the flag.
    EXPECT_FALSE(p.Modified());

    TProfileFile again;
    ASSERT_TRUE(again.Load(path, &error));
    EXPECT_EQ(again.ReadInteger("program", "v", 0), 2300);
}

TEST(ProfileFileOnDisk, UntouchedLinesKeepTheirBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.INI");
    // Has LF, CR LF and CR line ends, an odd plain line and a last line without an end. Of all
    // this only the WordWrap value may change, and the last line gets its CR LF because a section
    // is added behind it; the quotes around its value stay, although the reader would remove them.
    const QByteArray original("; hand-written\n\n[Options]\nFontName = Courier New\r\n"
                              "  Odd line without equals\rWordWrap=0\n[Printing]\nx='1'");
    WriteAll(path, original);
    TProfileFile p;
    QString error;
    ASSERT_TRUE(p.Load(path, &error));
    p.WriteString("options", "wordwrap", "1");
    p.WriteString("History", "HistoryCount", "1");
    ASSERT_TRUE(p.Save(&error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path),
              QByteArray("; hand-written\n\n[Options]\nFontName = Courier New\r\n"
                         "  Odd line without equals\rWordWrap=1\n[Printing]\nx='1'\r\n"
                         "[History]\r\nHistoryCount=1\r\n"));
}

TEST(ProfileFileOnDisk, PathUnderAFileIsMissingAndCannotBeSaved) {
    QTemporaryDir dir;
    WriteAll(dir.filePath("plain"), "x");
    // A plain file stands where the path needs a folder, so nothing can exist there. Loading takes
    // that as a missing file, and only saving fails.
    const QString path = dir.filePath("plain/sub.INI");
    TProfileFile p;
    QString error;
    ASSERT_TRUE(p.Load(path, &error));
    p.WriteString("s", "k", "v");
    EXPECT_FALSE(p.Save(&error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

TEST(ProfileFileOnDisk, DirectoryIsAnErrorAndIsNotReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("folder.INI");
    ASSERT_TRUE(QDir().mkdir(path));
    TProfileFile p;
    QString error;
    // Unlike a missing file, something that exists but can't be read as a file is an error, and
    // the profile remains usable and empty.
    EXPECT_FALSE(p.Load(path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(p.ReadString("s", "k", "d"), "d");
    p.WriteString("s", "k", "v");
    // Without this the message left by Load, which also holds the path, would satisfy the check
    // after Save.
    error.clear();
    EXPECT_FALSE(p.Save(&error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(ProfileFileOnDisk, FifoIsAnErrorWithoutBlocking) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.INI");
    // A pipe that no one has open for writing: an ordinary open for reading would wait for a
    // writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TProfileFile p;
    QString error;
    EXPECT_FALSE(p.Load(path, &error)); // would hang here if the open blocked
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // Saving has to refuse as well, and likewise without waiting for the other end of the pipe.
    EXPECT_FALSE(p.Save(&error));
}

TEST(ProfileFileOnDisk, UnreadableFileIsAnError) {
    // The temporary folder is made for its owner alone. It is opened to others below because the
    // child process may run as another user and still has to reach the file.
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString path = dir.filePath("secret.INI");
    WriteAll(path, "[s]\r\nk=v\r\n");
    ::chmod(QFile::encodeName(path).constData(), 0);
    // Root reads anything: check in a child that gives up its rights first.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path. A normal return would run the destructor of its
    // copy of dir, which removes the folder the parent still needs, and would carry on with the
    // remaining tests in a second process.
    if (child == 0) {
        // Only root has rights to give up. Exit code 3 tells a failure to do so from 1, a failed
        // check.
        if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
        TProfileFile p;
        QString error;
        const bool loaded = p.Load(path, &error);
        const bool named = error.contains(path);
        // Saving must fail after the failed load, since the profile is empty and would otherwise
        // overwrite contents it could not read. The file's own mode need not prevent that: whoever
        // may write to the folder can replace a file in it.
        const bool refused = !p.Save(&error);
        ::_exit(!loaded && named && refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Fails when the child was ended by a signal, in which case its exit status would mean
    // nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(path), QByteArray("[s]\r\nk=v\r\n")) << "left as it was";
}

// Each value is its section number times 1000 plus its key number, so a wrong line would show in
// the number: key 456 of section 123 holds 123456.
TEST(ProfileFileOnDisk, TwoHundredThousandEntries) {
    QByteArray big;
    big.reserve(6 * 1024 * 1024);
    const int sections = 200;
    const int perSection = 1000;
    for (int s = 0; s < sections; ++s) {
        big += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < perSection; ++k)
            big += "Key" + QByteArray::number(k) + "=value " +
                   QByteArray::number(s * perSection + k) + "\r\n";
    }
    TProfileFile p = FromBytes(big);
    EXPECT_EQ(p.Sections().size(), sections);
    EXPECT_EQ(p.Keys("section199").size(), perSection);
    EXPECT_EQ(p.ReadString("SECTION123", "key456", ""), "value 123456");
    EXPECT_EQ(p.ReadString("section199", "key999", ""), "value 199999");
    // Building the index and looking keys up must not change a byte.
    EXPECT_EQ(p.ToBytes(), big);
    // Adds a line to each section from the front, so each write moves all the lines behind it.
    for (int s = 0; s < sections; ++s)
        p.WriteString(QStringLiteral("Section%1").arg(s), "Added", QString::number(s));
    const TProfileFile back = FromBytes(p.ToBytes());
    EXPECT_EQ(back.ReadString("section0", "added", ""), "0");
    // Added behind the thousand keys of its own section, not at the end of the file or in a
    // neighbouring section.
    EXPECT_EQ(back.Keys("section57").last(), "Added");
    EXPECT_EQ(back.ReadString("section57", "key999", ""), "value 57999");
}
