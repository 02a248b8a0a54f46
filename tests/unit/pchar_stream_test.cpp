// TPCharStream: the caller's buffer without a copy, saved up to its terminating zero.
#include "framework/pchar_stream.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A file that can't be opened comes back as a marker text rather than as empty bytes, so a check
// for an empty file can't pass when the file was not written at all.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class PCharStreamTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST_F(PCharStreamTest, UsesTheCallersBufferWithoutCopying) {
    char buffer[] = "hello";
    TPCharStream stream;
    stream.SetText(buffer, 5);
    EXPECT_EQ(stream.Memory(), buffer);
    EXPECT_EQ(stream.Size(), 5);
    // Changed after SetText: a stream with its own copy would still save "hello".
    buffer[0] = 'j';
    ASSERT_TRUE(stream.SaveToFile(file("a.txt")));
    EXPECT_EQ(contents(file("a.txt")), QByteArray("jello"));
}

TEST_F(PCharStreamTest, SavesUpToTheTerminatingZero) {
    const char text[] = "line 1\r\nline 2\0hidden";
    TPCharStream stream;
    // The literal's own closing zero is left out of the count, which gives 21 bytes. The zero
    // written inside it ends the saved text after 14.
    stream.SetText(text, qsizetype(sizeof text - 1));
    ASSERT_TRUE(stream.SaveToFile(file("b.txt")));
    EXPECT_EQ(contents(file("b.txt")), QByteArray("line 1\r\nline 2"));
}

TEST_F(PCharStreamTest, EmptyStreamGivesAnEmptyFileReplacingAnOldOne) {
    {
        // The inner scope closes the old file, and so flushes it, before the stream writes to the
        // same path.
        QFile old(file("c.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old text");
    }
    const char text[] = "abc";
    TPCharStream stream;
    stream.SetText(text, 3);
    // A length of zero drops the buffer set just before: Memory() becomes null although a valid
    // pointer was passed.
    stream.SetText(text, 0);
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Memory(), nullptr);
    ASSERT_TRUE(stream.SaveToFile(file("c.txt")));
    EXPECT_EQ(contents(file("c.txt")), QByteArray());
    TPCharStream fresh;
    ASSERT_TRUE(fresh.SaveToFile(file("d.txt")));
    EXPECT_EQ(contents(file("d.txt")), QByteArray());
}

TEST_F(PCharStreamTest, FailureNamesTheFile) {
    const char text[] = "x";
    TPCharStream stream;
    stream.SetText(text, 1);
    QString error;
    // The folder is not created, so the target can't be opened for writing.
    const QString target = file("no-such-folder/e.txt");
    EXPECT_FALSE(stream.SaveToFile(target, &error));
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
}
} // namespace
