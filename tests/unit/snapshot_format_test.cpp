// The snapshot file: every field survives a round trip, and damaged bytes are refused whole.
#include "platform/file_name_codec.h"
#include "recovery/snapshot_format.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
// The damage tests below find their place in the serialized bytes by these values, such as
// "caret=17" and "encoding=windows-1252". When a value changes here, those replacements match
// nothing and must change with it.
TSnapshot Sample() {
    TSnapshot s;
    s.owner = {4711, 123456789, "8c1e5c2a-0000-4000-8000-000000000001"};
    // The header has one field per line, so the newline in this name must be escaped on writing.
    // The literal "%20" must come back as three characters, not as a space, and so the percent
    // sign needs escaping too.
    s.fileName = QStringLiteral("/home/u/a b/Fü%20r\nneu.txt");
    s.format = {TTextEncoding::Windows1252, TLineEndStyle::Lf};
    s.caret = 17;
    // The value is above 2^53, so a detour through a double would lose its last digits and fail
    // the comparison.
    s.fileDate = 1700000000123456789;
    // A blank line and header-like lines inside the text are text.
    s.text = "line=1\r\n\r\npid=5\r\nQuillory snapshot 1\r\n\xc3\xa9t\xc3\xa9";
    return s;
}

// These are EXPECT checks, so one run reports every field that differs. A field added to TSnapshot
// goes unchecked until it gets a line here.
void ExpectSame(const TSnapshot& a, const TSnapshot& b) {
    EXPECT_EQ(a.owner, b.owner);
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.untitledNumber, b.untitledNumber);
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.caret, b.caret);
    EXPECT_EQ(a.fileDate, b.fileDate);
    EXPECT_EQ(a.text, b.text);
}
} // namespace

TEST(SnapshotFormat, EveryFieldSurvivesARoundTrip) {
    // A row changes a fresh Sample(), so rows do not build on each other and a row names just the
    // fields it needs.
    struct Row {
        const char* name;
        std::function<void(TSnapshot&)> change;
    } rows[] = {
        {"named, Windows-1252, LF", [](TSnapshot&) {}},
        {"untitled, empty text",
         [](TSnapshot& s) {
             // An untitled document has an empty name and is told apart by its number. With the
             // text empty too, the file ends right after the header's blank line, and the length
             // is 0.
             s.fileName.clear();
             s.untitledNumber = 3;
             s.text.clear();
             s.caret = 0;
             s.fileDate = 0;
         }},
        {"UTF-8 with BOM, CR LF",
         [](TSnapshot& s) {
             // Encoding and line ends are only recorded in the header. The text keeps its bytes as
             // given, which is why the sample's UTF-8 bytes survive unchanged under each encoding
             // in this table.
             s.format = {TTextEncoding::Utf8Bom, TLineEndStyle::CrLf};
         }},
        {"UTF-8", [](TSnapshot& s) { s.format.encoding = TTextEncoding::Utf8; }},
        {"OEM character set", [](TSnapshot& s) { s.format.encoding = TTextEncoding::Oem850; }},
        {"UTF-16 LE", [](TSnapshot& s) { s.format.encoding = TTextEncoding::Utf16Le; }},
        {"UTF-16 BE, CR LF",
         [](TSnapshot& s) {
             // UTF-16 here describes the document's own file; the snapshot text is not turned into
             // it.
             s.format = {TTextEncoding::Utf16Be, TLineEndStyle::CrLf};
         }},
        {"text ending in CR LF", [](TSnapshot& s) { s.text += "\r\n"; }},
        {"text with NUL bytes", [](TSnapshot& s) { s.text = QByteArray("a\0b\0", 4); }},
        {"name with = and a percent sign", [](TSnapshot& s) { s.fileName = "/x=%41=.txt"; }},
        {"name whose bytes are not UTF-8",
         [](TSnapshot& s) { s.fileName = FileNameFromBytes("/d\xfc/lat\xe9.txt"); }},
    };
    // Both writers feed the same ParseSnapshot, which has to tell the versions apart from the
    // bytes alone.
    const struct {
        const char* name;
        QByteArray (*serialize)(const TSnapshot&);
    } versions[] = {{"as written now", SerializeSnapshot},
                    {"as the first version wrote it", SerializeSnapshotVersion1}};
    // 11 rows through 2 writers give 22 cases; the trace names both, since a row can fail for one
    // version only.
    for (const auto& version : versions)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(version.name) + ": " + row.name);
            TSnapshot s = Sample();
            row.change(s);
            const TSnapshotParse parsed = ParseSnapshot(version.serialize(s));
            // This has to be an ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(parsed.snapshot.has_value()) << parsed.error.toStdString();
            ExpectSame(*parsed.snapshot, s);
            // The header alone is enough to learn the file name, so it must agree with what the
            // full parse gives.
            const std::optional<TSnapshot> head = ParseSnapshotHeader(version.serialize(s));
            ASSERT_TRUE(head.has_value());
            EXPECT_EQ(head->fileName, s.fileName);
        }
}

// A file as an older program wrote it, checked by SHA-256: still offered back, and refused
// whole when a byte of it changed.
TEST(SnapshotFormat, AFileOfTheFirstVersionIsReadAndChecked) {
    // The text is 32 bytes: 28 for the words, 2 for CR LF and 2 for the é. The header below states
    // that length and a checksum, so both must be worked out again if the text changes.
    const QByteArray text = "written by the first version\r\n\xc3\xa9";
    // The file is spelled out instead of being made by SerializeSnapshotVersion1, so a mistake
    // shared by that writer and the parser cannot hide here.
    const QByteArray old =
        "Quillory snapshot 1\n"
        "pid=4711\n"
        "start=99\n"
        "boot=8c1e5c2a-0000-4000-8000-000000000001\n"
        "file=%2Ftmp%2Fold%20one.txt\n"
        "untitled=0\n"
        "encoding=utf-16le\n"
        "line-ends=crlf\n"
        "caret=3\n"
        "file-date=1700000000000000000\n"
        "length=32\n"
        "sha256=1d323805f8ac86955b8009c1be87aa4e2acfc5e280c1d58bf1cbbc42d74064f7\n"
        "\n" +
        text;
    const TSnapshotParse parsed = ParseSnapshot(old);
    ASSERT_TRUE(parsed.snapshot.has_value()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.snapshot->owner.pid, 4711);
    // "%2Ftmp%2Fold%20one.txt" in the header decodes to this path: %2F is the slash and %20 the
    // space.
    EXPECT_EQ(parsed.snapshot->fileName, QStringLiteral("/tmp/old one.txt"));
    EXPECT_EQ(parsed.snapshot->format,
              (TTextFileFormat{TTextEncoding::Utf16Le, TLineEndStyle::CrLf}));
    EXPECT_EQ(parsed.snapshot->caret, 3);
    EXPECT_EQ(parsed.snapshot->text, text);

    QByteArray changed = old;
    // The fifth byte from the end is the "n" of "version", before CR LF and the two bytes of é.
    // The length stays 32, so only the checksum can notice the change.
    changed[changed.size() - 5] = 'X';
    EXPECT_TRUE(ParseSnapshot(changed).error.contains("checksum differs"));
    // A first-version header with the later checksum key is not a whole snapshot of either.
    QByteArray mixed = old;
    // Only the key is swapped and the digits stay. The expected reason is the header, not the
    // checksum, so the keys are judged by the version in the first line.
    mixed.replace("sha256=", "xxh128=");
    EXPECT_TRUE(ParseSnapshot(mixed).error.contains("header is damaged"));
}

TEST(SnapshotFormat, AnImageFilledInPlaceIsTheFileAndRefusesATextPastItsRoom) {
    TSnapshot s = Sample();
    s.owner = {4711, 123456789, "8c1e5c2a-0000-4000-8000-000000000001"};
    TSnapshot fields = s;
    // The image must equal SerializeSnapshot(s) below, so this string would show up if Fill took
    // the text from the fields instead of from its second argument.
    fields.text = "not used: the text is given apart";
    // Room is asked for by text size alone; the header's share is the image's own concern. The
    // order is then Fill, Seal and Bytes.
    TSnapshotImage image = TSnapshotImage::WithRoomFor(s.text.size());
    ASSERT_TRUE(image.Fill(fields, s.text));
    image.Seal();
    EXPECT_EQ(image.Bytes(), SerializeSnapshot(s));
    EXPECT_TRUE(image.Bytes().startsWith("Quillory snapshot 2\n"));

    // A large text is copied in pieces: every byte lands where it belongs.
    QByteArray large(27 * (1 << 20) + 5, Qt::Uninitialized);
    // The letters repeat every 26 bytes, but i / 4093 shifts them by one after each 4093 bytes, so
    // the whole pattern repeats only every 106418 bytes. A piece copied to a wrong round offset,
    // such as 1 MiB off, therefore differs. The 5 odd bytes in the size leave a short last piece.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char('a' + (i * 7 + i / 4093) % 26);
    TSnapshotImage big = TSnapshotImage::WithRoomFor(large.size());
    ASSERT_TRUE(big.Fill(fields, large));
    big.Seal();
    const TSnapshotParse parsed = ParseSnapshot(big.Bytes());
    ASSERT_TRUE(parsed.snapshot.has_value()) << parsed.error.toStdString();
    // EXPECT_EQ would print both 27 MiB texts on a mismatch; this form prints only the result.
    EXPECT_TRUE(parsed.snapshot->text == large);

    // Room for 10 bytes leaves some to spare, but not for a megabyte more.
    TSnapshotImage small = TSnapshotImage::WithRoomFor(10);
    EXPECT_FALSE(small.Fill(fields, QByteArray(1 << 20, 'x')));
    // A refused Fill leaves no half-written image that a caller could save by mistake.
    EXPECT_TRUE(small.Bytes().isEmpty());
    small.Seal(); // nothing to seal: stays empty
    EXPECT_TRUE(small.Bytes().isEmpty());
}

TEST(SnapshotFormat, DamagedOrTruncatedBytesAreRefusedWithAReason) {
    const QByteArray good = SerializeSnapshot(Sample());
    // The first empty line ends the header, so the text starts two bytes after the place found.
    // Blank lines in the sample text come later and cannot be found first.
    const qsizetype textStart = good.indexOf("\n\n") + 2;
    QByteArray flipped = good;
    // This hits the "t" between the two é at the end. Length and header stay right, so the
    // checksum has to catch it.
    flipped[flipped.size() - 3] = 'X';
    QByteArray wrongLength = good;
    // A 1 goes in front of the digits, so the header promises more than the 43 bytes of text that
    // follow.
    wrongLength.replace("length=", "length=1");
    QByteArray noEncoding = good;
    // The newline goes with the key. Left behind, it would form a blank line and end the header
    // early, which is another kind of damage.
    noEncoding.replace("encoding=windows-1252\n", "");
    QByteArray badEncoding = good;
    badEncoding.replace("encoding=windows-1252", "encoding=ebcdic");
    QByteArray badNumber = good;
    // A reader that stops at the first non-digit would take this as 1; the whole value has to be a
    // number.
    badNumber.replace("caret=17", "caret=1x7");
    QByteArray negative = good;
    // This one is a proper number, so it is refused for its range and not for its spelling.
    negative.replace("caret=17", "caret=-1");
    QByteArray badLine = good;
    badLine.replace("caret=17\n", "caret=17\nno equals sign\n");
    // The reason is a part of the expected message. It keeps a row from passing because the bytes
    // were refused for some other damage than the one meant.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } rows[] = {
        {"empty file", QByteArray(), "not a Quillory snapshot"},
        {"another file", "hello\n\nworld", "not a Quillory snapshot"},
        {"header cut short", good.left(40), "header is cut short"},
        {"text cut short", good.left(textStart + 5), "text is cut short (5 of"},
        {"text missing", good.left(textStart), "text is cut short (0 of"},
        {"bytes after the text", good + "x", "bytes after its text"},
        {"a changed byte", flipped, "checksum differs"},
        {"length too large", wrongLength, "cut short"},
        {"a key missing", noEncoding, "header is damaged"},
        {"an unknown encoding", badEncoding, "header is damaged"},
        {"a number that is none", badNumber, "header is damaged"},
        {"a negative caret", negative, "header is damaged"},
        {"a line without =", badLine, "damaged line"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TSnapshotParse parsed = ParseSnapshot(row.bytes);
        EXPECT_FALSE(parsed.snapshot.has_value());
        EXPECT_TRUE(parsed.error.contains(QLatin1String(row.reason))) << parsed.error.toStdString();
    }
}

TEST(SnapshotFormat, UnknownKeysOfALaterVersionAreIgnored) {
    QByteArray bytes = SerializeSnapshot(Sample());
    // The checksum line is left as it was, so an added header line must not upset the checksum
    // either. Unlike the line without "=" in the test above, this one is well formed and merely
    // unknown.
    bytes.replace("caret=17\n", "caret=17\nselection=4\n");
    const TSnapshotParse parsed = ParseSnapshot(bytes);
    ASSERT_TRUE(parsed.snapshot.has_value()) << parsed.error.toStdString();
    ExpectSame(*parsed.snapshot, Sample());
}
