// Tables for the lossless file-name conversion, the names kept in text files, and the file calls
// on names whose bytes are not UTF-8 (a real folder with such files).
#include "platform/file_access.h"
#include "platform/file_identity.h"
#include "platform/file_name_codec.h"
#include "platform/file_paths.h"
#include "platform/file_search.h"
#include "platform/file_status.h"
#include "platform/safe_file_writer.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace {

// Maps a raw byte to the one UTF-16 unit that stands for it in a name: 0xE9 becomes U+DCE9. For
// bytes 0x80 to 0xFF the result is a lone low surrogate, which valid UTF-8 cannot decode to, so an
// escape cannot be mistaken for a character of the name.
QString Escape(int byte) {
    return QString(QChar(char16_t(0xDC00 + byte)));
}

// The conversion is checked in both directions, so bytes and expected must be exact inverses of
// each other.
struct TDecodeRow {
    const char* name;
    QByteArray bytes;
    QString expected;
};

TEST(FileNameCodec, DecodesByTableAndEncodesBack) {
    // A hex escape in a literal swallows every hex digit that follows it, so a new row must not
    // put a letter a to f or a digit straight after one. In the row for U+10080 the pair is D800
    // DC80: its second half equals the escape of byte 0x80, and only the high surrogate before it
    // tells the two apart.
    const TDecodeRow rows[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", "notes.txt", QStringLiteral("notes.txt")},
        {"two-byte", "lat\xc3\xa9.txt", QStringLiteral("lat\u00e9.txt")},
        {"three-byte", "\xe2\x82\xac", QStringLiteral("\u20ac")},
        {"four-byte", "\xf0\x9f\x98\x80.txt", QString::fromUcs4(U"\U0001F600.txt")},
        {"highest code point", "\xf4\x8f\xbf\xbf", QString::fromUcs4(U"\U0010FFFF")},
        {"pair whose low half looks like an escape", "\xf0\x90\x82\x80",
         QString::fromUcs4(U"\U00010080")},
        {"latin-1 byte", "lat\xe9.txt", QStringLiteral("lat") + Escape(0xE9) + ".txt"},
        {"lone continuation bytes", "a\x80\xbf", "a" + Escape(0x80) + Escape(0xBF)},
        {"overlong slash C0 AF", "\xc0\xaf", Escape(0xC0) + Escape(0xAF)},
        {"overlong E0 80 AF", "\xe0\x80\xaf", Escape(0xE0) + Escape(0x80) + Escape(0xAF)},
        {"overlong F0 80 80 AF", "\xf0\x80\x80\xaf",
         Escape(0xF0) + Escape(0x80) + Escape(0x80) + Escape(0xAF)},
        {"truncated two-byte at the end", "x\xc3", "x" + Escape(0xC3)},
        {"truncated three-byte before ascii", "\xe2\x82x", Escape(0xE2) + Escape(0x82) + "x"},
        {"truncated four-byte", "\xf0\x9f\x98", Escape(0xF0) + Escape(0x9F) + Escape(0x98)},
        {"encoded surrogate U+DC80 (ED B2 80)", "\xed\xb2\x80",
         Escape(0xED) + Escape(0xB2) + Escape(0x80)},
        {"above U+10FFFF", "\xf4\x90\x80\x80",
         Escape(0xF4) + Escape(0x90) + Escape(0x80) + Escape(0x80)},
        {"F5 and FF", "\xf5\xff", Escape(0xF5) + Escape(0xFF)},
        {"valid after invalid", "\xe9\xc3\xa9", Escape(0xE9) + QStringLiteral("\u00e9")},
    };
    for (const TDecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = FileNameFromBytes(row.bytes);
        EXPECT_EQ(name, row.expected);
        // The round trip is what makes the conversion lossless: overlong, truncated and surrogate
        // sequences must return byte for byte, not in a repaired form.
        EXPECT_EQ(FileNameToBytes(name), row.bytes);
        // Valid UTF-8 reads exactly as Qt reads it; anything else holds escapes.
        const bool valid = QString::fromUtf8(row.bytes).toUtf8() == row.bytes &&
                           !QString::fromUtf8(row.bytes).contains(QChar::ReplacementCharacter);
        // For "lat\xe9.txt" Qt decodes E9 to U+FFFD and encodes that as EF BF BD, so the bytes
        // differ and escapes are expected. The U+10080 row counts as valid, so a low surrogate
        // inside a pair must not be reported.
        EXPECT_EQ(HasEscapedBytes(name), !valid);
        if (valid) {
            EXPECT_EQ(name, QString::fromUtf8(row.bytes));
        }
    }
}

TEST(FileNameCodec, EveryHighByteAloneAndAmongAscii) {
    // A byte of 0x80 or more is no complete UTF-8 sequence by itself, whether lead, continuation
    // or invalid value, so each must become a single escape.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const QByteArray alone(1, char(byte));
        EXPECT_EQ(FileNameFromBytes(alone), Escape(byte));
        EXPECT_EQ(EscapedByte(FileNameFromBytes(alone)[0]), byte);
        // The dot after the byte is no continuation byte, so even a lead byte such as 0xC3 stays
        // incomplete here and must not consume its neighbour.
        const QByteArray among = "a/" + alone + ".t";
        EXPECT_EQ(FileNameToBytes(FileNameFromBytes(among)), among);
    }
    // ASCII has no escapes. Byte 0 is included: the array is built with an explicit length, so the
    // zero counts as a character and does not end the name.
    for (int byte = 0; byte < 0x80; ++byte)
        EXPECT_EQ(FileNameFromBytes(QByteArray(1, char(byte))), QString(QChar(byte)));
}

TEST(FileNameCodec, SurrogatesThatAreNoEscapesBecomeTheReplacementCharacter) {
    // A lone high surrogate stands for no byte, so it is written as EF BF BD, the UTF-8 form of
    // U+FFFD.
    EXPECT_EQ(FileNameToBytes(QString(QChar(0xD800))), QByteArray("\xef\xbf\xbd"));
    // U+DC41 would be the escape of 'A'. Accepting it would give two different names the same
    // bytes, so ASCII values are no escapes.
    EXPECT_EQ(FileNameToBytes(QString(QChar(0xDC00 + 0x41))), QByteArray("\xef\xbf\xbd"));
    // These are the neighbours just outside the escape range U+DC80 to U+DCFF; -1 means that the
    // unit carries no byte.
    EXPECT_EQ(EscapedByte(QChar(0xDC7F)), -1);
    EXPECT_EQ(EscapedByte(QChar(0xDD00)), -1);
}

TEST(FileNameCodec, ReadableNameShowsEscapesAsReplacementCharacters) {
    const QString name = FileNameFromBytes("/d/lat\xe9\xf0\x9f\x98\x80.txt");
    // The escape for E9 turns into U+FFFD while the surrogate pair of U+1F600 stays whole. The
    // byte is lost in this form, so it suits display and cannot lead back to the file.
    EXPECT_EQ(ReadableFileName(name), QString::fromUcs4(U"/d/lat\uFFFD\U0001F600.txt"));
    EXPECT_EQ(ReadableFileName(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(FileNameCodec, KeptNamesByTable) {
    struct TRow {
        const char* name;
        QByteArray bytes;
        const char* kept;
    };
    // One byte that is not UTF-8 switches the whole name to the URL form, where blank, percent and
    // equals become %20, %25 and %3D. A name in plain UTF-8 stays readable text.
    const TRow rows[] = {
        {"UTF-8 stays as it is", "/home/u/lat\xc3\xa9 x.txt", "/home/u/lat\xc3\xa9 x.txt"},
        {"a byte not UTF-8 as a file URL", "/home/u/lat\xe9.txt", "file:///home/u/lat%E9.txt"},
        {"blank, percent and equals encoded too", "/a b/%=\xff", "file:///a%20b/%25%3D%FF"},
        {"UTF-8 beside the byte kept as its bytes", "/\xc3\xa9\xe9", "file:///%C3%A9%E9"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = FileNameFromBytes(row.bytes);
        EXPECT_EQ(StoredFileName(name), QString::fromUtf8(row.kept));
        EXPECT_EQ(FileNameToBytes(FileNameFromStored(StoredFileName(name))), row.bytes);
    }
    // Entries as older settings files hold them read as they always did.
    for (const char* old : {"/home/u/a.txt", "file:/x", "file://host/x", "relative%E9",
                            "file:///a%20b.txt", "file:///caf%C3%A9"})
        EXPECT_EQ(FileNameFromStored(QString::fromUtf8(old)), QString::fromUtf8(old));
}

// A real folder with a file whose name is not UTF-8, and its UTF-8 look-alikes beside it.
class FileNamesOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The folder also goes through bytes, so name_ is in the escaped form from its first part
        // to its last.
        folder_ = FileNameFromBytes(QFile::encodeName(dir_.path()));
        name_ = JoinPath(folder_, FileNameFromBytes("lat\xe9.txt"));
        write(FileNameToBytes(name_), "latin bytes");
        // What Qt's lossy name would lead to: it must never be touched.
        write(QFile::encodeName(dir_.path()) + "/lat\xef\xbf\xbd.txt", "replacement");
    }
    // QTemporaryDir cannot remove names that are not UTF-8 (Qt's names again): by their bytes.
    void TearDown() override {
        ::nftw(
            QFile::encodeName(dir_.path()).constData(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            16, FTW_DEPTH | FTW_PHYS);
    }
    // Uses the system calls directly, so the bytes of the name reach the disk without any name
    // conversion. A failed ASSERT leaves only this helper; the calling test goes on.
    static void write(const QByteArray& path, const QByteArray& text) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), text.size()), text.size());
        ::close(fd);
    }
    // Reads through the code under test, with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    static QByteArray read(const QByteArray& path) {
        QByteArray bytes;
        EXPECT_TRUE(ReadWholeFile(FileNameFromBytes(path), &bytes));
        return bytes;
    }
    QByteArray lookAlike() const { return QFile::encodeName(dir_.path()) + "/lat\xef\xbf\xbd.txt"; }

    // TearDown empties and removes this folder before the member is destroyed; FTW_DEPTH visits
    // the contents ahead of their folder, so each remove meets an empty one.
    QTemporaryDir dir_;
    QString folder_;
    QString name_;
};

TEST_F(FileNamesOnDisk, StatusReadWriteBackupRenameAndDeleteReachTheFile) {
    EXPECT_EQ(FileStatus(name_), FileStatusCode::CanOpen);
    EXPECT_TRUE(FileExists(name_));
    EXPECT_TRUE(IsRegularFile(name_));
    EXPECT_TRUE(FileIdentityOf(name_).Known);
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(name_, &bytes));
    EXPECT_EQ(bytes, "latin bytes");

    QString error;
    // The backup must come before the write, or it would hold "new text" instead of the previous
    // content.
    ASSERT_TRUE(MakeBackup(name_));
    ASSERT_TRUE(WriteFileSafely(name_, "new text", &error)) << error.toStdString();
    EXPECT_EQ(read(FileNameToBytes(name_)), "new text");
    EXPECT_EQ(read(FileNameToBytes(BackupName(name_))), "latin bytes");
    EXPECT_EQ(read(lookAlike()), "replacement");

    // Byte FF occurs nowhere in valid UTF-8, so both ends of the rename need their escapes turned
    // back into bytes.
    const QString renamed = JoinPath(folder_, FileNameFromBytes("\xff.txt"));
    ASSERT_TRUE(RenameFile(name_, renamed));
    EXPECT_FALSE(FileExists(name_));
    EXPECT_EQ(read(FileNameToBytes(renamed)), "new text");
    EXPECT_TRUE(DeleteIfPresent(renamed));
    EXPECT_FALSE(FileExists(renamed));
    EXPECT_EQ(read(lookAlike()), "replacement");
}

TEST_F(FileNamesOnDisk, ListingsAndCurrentFolderKeepTheBytes) {
    const QStringList found = FindMatches(JoinPath(folder_, QStringLiteral("lat*.txt")));
    // The star covers the escape as well as U+FFFD, so the file and its look-alike are both
    // listed, as two distinct names.
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains(name_));

    const QByteArray sub = QFile::encodeName(dir_.path()) + "/d\xe9";
    ASSERT_EQ(::mkdir(sub.constData(), 0700), 0);
    // The current folder belongs to the whole process and this one is deleted in TearDown, so the
    // old one is put back at the end.
    const QString before = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(FileNameFromBytes(sub)));
    EXPECT_EQ(FileNameToBytes(CurrentFolder()), sub);
    // No folder x exists, so the ".." has to be resolved in the text of the name and not by asking
    // the disk.
    EXPECT_EQ(FileNameToBytes(LongFullName(QStringLiteral("x/../y.txt"))), sub + "/y.txt");
    ASSERT_TRUE(SetCurrentFolder(before));
}

TEST_F(FileNamesOnDisk, SaveLeftoversOfSuchANameAreFoundAndRestored) {
    // A safety copy is recognised by its name: a dot, the full name of the file, ".qrm-old~" and a
    // suffix. The E9 byte must survive in the middle for the copy to be matched to name_.
    const QByteArray copy = QFile::encodeName(dir_.path()) + "/.lat\xe9.txt.qrm-old~abcdef";
    write(copy, "old text");
    const QList<TSaveLeftovers> found = FindSaveLeftovers({name_});
    ASSERT_EQ(found.size(), 1);
    ASSERT_EQ(found[0].SafetyCopies.size(), 1);
    EXPECT_EQ(FileNameToBytes(found[0].SafetyCopies[0]), copy);
    QString error;
    ASSERT_TRUE(RestoreSafetyCopy(name_, found[0].SafetyCopies[0], &error)) << error.toStdString();
    EXPECT_EQ(read(FileNameToBytes(name_)), "old text");
    // Restoring uses the copy up, so a second search would not offer it again.
    EXPECT_FALSE(FileExists(found[0].SafetyCopies[0]));
}

} // namespace
