// The real program on files whose text it cannot or should not take whole: larger than the editor
// holds, a load the user cancels. What it shows is the file's text, the page stays read-only, and
// no save can cut the file short.
#include "e2e/e2e_helpers.h"

#include <QStorageInfo>

#include <algorithm>

using namespace e2e;

namespace {
QString TooLarge(const QString& name) {
    return "File \"" + name +
           "\" is too large to load completely!\r\nEditing will not be possible.";
}
QString Cancelled(const QString& name) {
    return "Loading of \"" + name +
           "\" was cancelled: the text is incomplete!\r\nEditing will not be possible.";
}

// A file of the given size in lines of 64 bytes (one line of gigabytes would only measure how
// the editor lays out a long line).
QString LinedFile(const QString& path, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write";
    const QByteArray block = QByteArray(63, 'x').append('\n').repeated(1 << 16);
    for (qint64 left = size; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    f.close();
    return path;
}

bool EnoughRoom(const QString& folder, qint64 bytes) {
    return QStorageInfo(folder).bytesAvailable() > bytes + (qint64(2) << 30);
}

qint64 SizeOf(const QString& path) {
    return QFileInfo(path).size();
}
} // namespace

class DataLoss : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
        docs_ = runner.Home() + "/docs";
        QDir().mkpath(docs_);
    }
    QString docs_;
};

// A file past 2 GiB: the editor takes what it can hold, says the text is incomplete and keeps
// the page read-only; typing changes nothing and Save writes nothing.
TEST_F(DataLoss, FileOverTwoGibibytesOpensIncompleteAndIsNeverSavedShort) {
    const qint64 size = (qint64(2) << 30) + (64 << 20);
    if (!EnoughRoom(docs_, size)) GTEST_SKIP() << "less than 4.1 GB free";
    const QString big = LinedFile(docs_ + "/big.txt", size);
    QProcess& program = runner.Start({big});
    EXPECT_EQ(runner.WaitForBox(0, 120000), TooLarge("big.txt"));
    runner.AnswerBox({"Return"});
    const QString window = runner.WaitForMainWindow();
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + big), "Quillory (" + big + ")");
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "typed");
    runner.Keys(window, {"ctrl+s"});
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program, 60000));
    EXPECT_EQ(runner.Boxes().size(), 1); // nothing was modified: no save, no question at exit
    EXPECT_EQ(SizeOf(big), size);
}

// Cancel in the progress window: the page holds what was read, read-only, says so, and Save
// leaves the file whole.
TEST_F(DataLoss, CancelledLoadIsReadOnlyAndNeverSavedShort) {
    const qint64 size = qint64(1) << 30;
    if (!EnoughRoom(docs_, size)) GTEST_SKIP() << "less than 3 GB free";
    const QString big = LinedFile(docs_ + "/cancelled.txt", size);
    QProcess& program = runner.Start({big});
    const QString progress = runner.WaitForWindowId("Processing Data...", 60000);
    ASSERT_FALSE(progress.isEmpty());
    runner.XDoTool({"key", "--window", progress, "Escape"});
    EXPECT_EQ(runner.WaitForBox(0, 60000), Cancelled("cancelled.txt"));
    runner.AnswerBox({"Return"});
    const QString window = runner.WaitForMainWindow();
    runner.Type(window, "typed");
    runner.Keys(window, {"ctrl+s"});
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program, 60000));
    EXPECT_EQ(runner.Boxes().size(), 1);
    EXPECT_EQ(SizeOf(big), size);
}

// Document > Convert to Ascii Text reads the same bytes as DOS characters and back: an edit
// made in either set leaves the bytes around it as they were on disk (c3 a9 stays c3 a9).
TEST_F(DataLoss, ConvertingTheCharacterSetKeepsTheFileBytes) {
    const QByteArray bytes = "caf\xc3\xa9 na\xc3\xafve\n";
    const QString file = WriteFile(docs_ + "/utf8.txt", bytes);
    QProcess& program = runner.Start({file});
    const QString window = runner.WaitForMainWindow();
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + file), "Quillory (" + file + ")");
    runner.Keys(window, {"alt+d", "a", "ctrl+Home", "x", "ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(file) == "x" + bytes; }, 10000))
        << ReadFile(file).toStdString();
    runner.Keys(window, {"alt+d", "a", "ctrl+End", "y", "ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(file) == "x" + bytes + "y"; }, 10000))
        << ReadFile(file).toStdString();
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_TRUE(runner.Boxes().isEmpty()) << runner.Boxes().join(" | ").toStdString();
}

// A copy of /usr/bin/ls opened, edited and saved: the user is told at the start that a save
// would change its bytes, and the save asks first; Return keeps the file as it was.
TEST_F(DataLoss, BinaryFileIsNotRewrittenWithoutTheUsersWord) {
    const QByteArray bytes = ReadFile("/usr/bin/ls");
    ASSERT_GT(bytes.size(), 1000);
    const QString file = WriteFile(docs_ + "/ls", bytes);
    QProcess& program = runner.Start({file});
    EXPECT_TRUE(runner.WaitForBox(0).startsWith("File \"ls\" has mixed line ends"))
        << runner.Boxes().join(" | ").toStdString();
    runner.AnswerBox({"Return"});
    const QString window = runner.WaitForMainWindow();
    runner.Keys(window, {"ctrl+Home", "x", "ctrl+s"});
    EXPECT_TRUE(runner.WaitForBox(1).startsWith("\"" + file + "\" has mixed line ends"));
    EXPECT_TRUE(runner.WaitForBox(1).endsWith(": saving it will write them differently.\r\n"
                                              "Save it anyway?"));
    runner.AnswerBox({"Return"});
    QThread::msleep(300);
    EXPECT_EQ(ReadFile(file), bytes);
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(2).left(16), "Save changes to ");
    runner.AnswerBox({"n"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(ReadFile(file), bytes);
}

// UTF-16 with a byte order mark: an edit saved writes UTF-16 again, CR LF as 0d00 0a00.
TEST_F(DataLoss, Utf16FileIsWrittenBackAsUtf16) {
    const QByteArray bytes("\xFF\xFE"
                           "a\0\r\0\n\0b\0\r\0\n\0",
                           14);
    const QString file = WriteFile(docs_ + "/utf16.txt", bytes);
    QProcess& program = runner.Start({file});
    const QString window = runner.WaitForMainWindow();
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + file), "Quillory (" + file + ")");
    runner.Keys(window, {"ctrl+Home", "x", "ctrl+s"});
    const QByteArray expected = QByteArray("\xFF\xFEx\0", 4) + bytes.mid(2);
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(file) == expected; }, 10000))
        << ReadFile(file).toHex().toStdString();
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_TRUE(runner.Boxes().isEmpty()) << runner.Boxes().join(" | ").toStdString();
}
