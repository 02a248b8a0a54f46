// Shell calls against a private XDG environment: the associated program, opening a file with
// it in a working folder, and command lines that are never run by a shell.
#include "framework/shell_calls.h"
#include "support/qt_printers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// Polls every 20 ms because the started program runs on its own and its end is not reported here.
// True means only that the path exists, not that its contents are complete; after five seconds the
// answer is false.
bool waitForFile(const QString& path) {
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

// Creates missing parent folders first, as QFile does not. A failed ASSERT leaves only this
// helper, so the calling test would carry on; the file is flushed and closed when f goes out of
// scope.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Points the XDG variables at a temporary tree (the system data dirs stay last, for the MIME
// database) and restores them afterwards.
class ShellCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Must run before the first qputenv, or TearDown would restore the test's own values.
        for (const char* name : kVariables)
            saved.push_back({name, qgetenv(name)});
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", root.filePath(QStringLiteral("etc")).toUtf8());
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_DATA_DIRS", "/usr/share");
        // Desktop-specific association lists could otherwise take precedence over the
        // mimeapps.list written below.
        qunsetenv("XDG_CURRENT_DESKTOP");
        writeFile(root.filePath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\n"
                  "text/html=quillory-test-browser.desktop\n"
                  "text/plain=quillory-test-copier.desktop\n");
        // The program path holds a blank, so the expected result must keep it quoted, while the %u
        // placeholder must be gone from it.
        writeFile(root.filePath(QStringLiteral("home/applications/quillory-test-browser.desktop")),
                  "[Desktop Entry]\nType=Application\n"
                  "Exec=\"/opt/Test Browser/browser\" --new-window %u\n");
        // Opening a text file copies it to "copied.txt" in the working folder.
        writeFile(root.filePath(QStringLiteral("home/applications/quillory-test-copier.desktop")),
                  "[Desktop Entry]\nType=Application\nExec=cp %f copied.txt\n");
    }
    void TearDown() override {
        // A null value marks a variable that was unset, which differs from one set to an empty
        // string, so the test is isNull and not isEmpty.
        for (const auto& [name, value] : saved)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }
    // Every variable that SetUp changes must be listed here, or its change leaks into later tests
    // of the same process.
    static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                                 "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                                 "XDG_CURRENT_DESKTOP"};
    QTemporaryDir root;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

// Neither path is ever created, so the type has to come from the name alone, with the upper-case
// .HTM counting as HTML too. The double quotes of the Exec line come back as single quotes.
TEST_F(ShellCallsTest, AssociatedProgramOfAnHtmlFile) {
    EXPECT_EQ(FindAssociatedProgram(root.filePath(QStringLiteral("~.HTM"))),
              QStringLiteral("'/opt/Test Browser/browser' --new-window"));
    EXPECT_EQ(FindAssociatedProgram(QStringLiteral("/no/such/dir/page.html")),
              QStringLiteral("'/opt/Test Browser/browser' --new-window"));
}

TEST_F(ShellCallsTest, NoAssociationGivesEmpty) {
    // The length 4 is passed explicitly because the data starts with a zero byte, where a plain
    // literal would end. Readable contents could be taken for text/plain, which does have a
    // program here.
    const QString file = root.filePath(QStringLiteral("data.quillory-unknown-type"));
    writeFile(file, QByteArray("\x00\x01\x02\x03", 4));
    EXPECT_EQ(FindAssociatedProgram(file), QString());
}

// The copier's target "copied.txt" is relative, so finding it in the work folder shows both that
// the associated program ran and that it ran in that folder.
TEST_F(ShellCallsTest, OpenWithShellStartsTheApplicationInTheFolder) {
    const QString file = root.filePath(QStringLiteral("notes.txt"));
    writeFile(file, "some notes\n");
    QTemporaryDir work;
    EXPECT_GT(OpenWithShell(file, work.path()), 32);
    const QString copy = QDir(work.path()).filePath(QStringLiteral("copied.txt"));
    ASSERT_TRUE(waitForFile(copy));
    // cp creates its target before filling it, so the file may still be empty when waitForFile
    // returns.
    QThread::msleep(100);
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("some notes\n"));
}

TEST_F(ShellCallsTest, OpenWithShellFailures) {
    EXPECT_EQ(OpenWithShell(root.filePath(QStringLiteral("missing.txt")), QString()),
              ShellResult::FileNotFound);
    const QString file = root.filePath(QStringLiteral("here.txt"));
    writeFile(file, "x");
    // The file exists this time, so the missing folder alone must decide the result.
    EXPECT_EQ(OpenWithShell(file, root.filePath(QStringLiteral("no-folder"))),
              ShellResult::PathNotFound);
}

TEST(RunCommand, StartsTheProgramWithQuotedArguments) {
    QTemporaryDir dir;
    ASSERT_TRUE(RunCommand(QStringLiteral("touch \"") + dir.filePath(QStringLiteral("a b")) +
                           QStringLiteral("\"")));
    EXPECT_TRUE(waitForFile(dir.filePath(QStringLiteral("a b"))));
}

// With no shell the semicolon stays part of the word, so touch creates "proof;". A shell would
// have created "proof" and then removed the victim.
TEST(RunCommand, SecondCommandAfterASemicolonDoesNotRun) {
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    writeFile(victim, "keep");
    const QString proof = dir.filePath(QStringLiteral("proof"));
    ASSERT_TRUE(RunCommand(QStringLiteral("touch ") + proof + QStringLiteral("; rm ") + victim));
    EXPECT_TRUE(waitForFile(proof + QLatin1Char(';')));
    QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_FALSE(QFile::exists(proof));
}

TEST(RunCommand, ArgumentsAfterTheCommandLineStayWhole) {
    QTemporaryDir dir;
    const QString odd = dir.filePath(QStringLiteral("it's \"odd\"; rm x"));
    ASSERT_TRUE(RunCommand(QStringLiteral("touch"), {odd}));
    EXPECT_TRUE(waitForFile(odd));
    // Extra arguments must not move up to become the program when the command line is empty.
    EXPECT_FALSE(RunCommand(QString(), {odd}));
}

TEST(RunCommand, FailsForNothingToRun) {
    EXPECT_FALSE(RunCommand(QString()));
    EXPECT_FALSE(RunCommand(QStringLiteral("   ")));
    EXPECT_FALSE(RunCommand(QStringLiteral("touch 'unclosed")));
    EXPECT_FALSE(RunCommand(QStringLiteral("quillory-no-such-program-anywhere --x")));
}
} // namespace
