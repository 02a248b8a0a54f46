// Command-line splitting as a table of cases, and real processes started without a shell.
#include "platform/shell_command.h"
#include "support/qt_printers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// One case: the raw line and the words expected from it in order, where an empty QString stands
// for an empty word; the name labels a failure.
struct TSplitRow {
    const char* name;
    QString line;
    QStringList words;
};

TEST(SplitCommandLine, TableOfCases) {
    const TSplitRow rows[] = {
        {"empty", QStringLiteral(""), {}},
        {"blanks only", QStringLiteral(" \t \n "), {}},
        {"one word", QStringLiteral("gedit"), {QStringLiteral("gedit")}},
        {"blank runs",
         QStringLiteral("  a \t b\n c  "),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"double quotes keep blanks",
         QStringLiteral("cat \"my file.txt\""),
         {QStringLiteral("cat"), QStringLiteral("my file.txt")}},
        {"single quotes keep everything",
         QStringLiteral("echo '$HOME \\ \"x\"'"),
         {QStringLiteral("echo"), QStringLiteral("$HOME \\ \"x\"")}},
        {"escapes in double quotes",
         QStringLiteral("a \"q\\\"t \\\\ \\$ \\` \\n\""),
         {QStringLiteral("a"), QStringLiteral("q\"t \\ $ ` \\n")}},
        {"backslash outside quotes",
         QStringLiteral("a\\ b c\\\\d \\'e"),
         {QStringLiteral("a b"), QStringLiteral("c\\d"), QStringLiteral("'e")}},
        {"backslash-newline joins", QStringLiteral("ab\\\ncd"), {QStringLiteral("abcd")}},
        {"backslash at the end stays", QStringLiteral("a\\"), {QStringLiteral("a\\")}},
        {"adjacent parts join", QStringLiteral("a\"b c\"'d e'f"), {QStringLiteral("ab cd ef")}},
        {"empty quotes give an empty word",
         QStringLiteral("a \"\" '' b"),
         {QStringLiteral("a"), QString(), QString(), QStringLiteral("b")}},
        {"operators are plain text",
         QStringLiteral("touch x; rm -rf y && z | w > v"),
         {QStringLiteral("touch"), QStringLiteral("x;"), QStringLiteral("rm"),
          QStringLiteral("-rf"), QStringLiteral("y"), QStringLiteral("&&"), QStringLiteral("z"),
          QStringLiteral("|"), QStringLiteral("w"), QStringLiteral(">"), QStringLiteral("v")}},
        {"substitutions are plain text",
         QStringLiteral("echo $(id) `id` ${X} *"),
         {QStringLiteral("echo"), QStringLiteral("$(id)"), QStringLiteral("`id`"),
          QStringLiteral("${X}"), QStringLiteral("*")}},
        {"non-ASCII",
         QStringLiteral("\u00e9dit \"\u65e5\u672c \u8a9e\""),
         {QStringLiteral("\u00e9dit"), QStringLiteral("\u65e5\u672c \u8a9e")}},
    };
    for (const TSplitRow& row : rows) {
        // Starts false so that the call itself has to report success, even for the empty and blank
        // lines, which are valid and yield no words.
        bool ok = false;
        EXPECT_EQ(SplitCommandLine(row.line, &ok), row.words) << row.name;
        EXPECT_TRUE(ok) << row.name;
    }
}

TEST(SplitCommandLine, UnclosedQuoteFails) {
    // In the third line the last quote is escaped, so it does not close the string. The first two
    // already hold the complete word "a", yet the result must be empty.
    for (const QString& line : {QStringLiteral("a 'b"), QStringLiteral("a \"b"),
                                QStringLiteral("\"a\\\""), QStringLiteral("'")}) {
        // Starts true so that a call which leaves it alone is caught.
        bool ok = true;
        EXPECT_TRUE(SplitCommandLine(line, &ok).isEmpty()) << line.toStdString();
        EXPECT_FALSE(ok) << line.toStdString();
    }
}

TEST(QuoteCommandWord, RoundTripsThroughSplitting) {
    // The empty word matters most: unless it is quoted into something visible, the joined line
    // would split into seven words instead of eight.
    const QStringList words = {QStringLiteral("plain"),     QStringLiteral("with space"),
                               QStringLiteral("it's"),      QString(),
                               QStringLiteral("a\"b\\c$d"), QStringLiteral("x;y|z&"),
                               QStringLiteral("tab\there"), QStringLiteral("new\nline")};
    QStringList quoted;
    for (const QString& w : words)
        quoted << QuoteCommandWord(w);
    EXPECT_EQ(SplitCommandLine(quoted.join(QLatin1Char(' '))), words);
    // A round trip would also pass with needless quotes, so this checks that a plain path is left
    // as it is.
    EXPECT_EQ(QuoteCommandWord(QStringLiteral("/usr/bin/x")), QStringLiteral("/usr/bin/x"));
}

// Waits until the file exists (the detached process has run), at most five seconds.
bool waitForFile(const QString& path) {
    QDeadlineTimer deadline(5000);
    // Existence is tested before the deadline, so a file that is already there succeeds at once.
    while (!QFile::exists(path)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

// The names are relative, so the files show up under dir only if the folder was passed on. "two
// words" also shows that an argument with a blank reaches the program undivided.
TEST(StartCommand, RunsTheProgramWithItsArgumentsInTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Success here means that the program was started, not that it has finished, hence the waiting
    // below.
    ASSERT_TRUE(
        StartCommand(SplitCommandLine(QStringLiteral("touch \"two words\" plain")), dir.path()));
    EXPECT_TRUE(waitForFile(dir.filePath(QStringLiteral("two words"))));
    EXPECT_TRUE(waitForFile(dir.filePath(QStringLiteral("plain"))));
}

TEST(StartCommand, UnknownProgramOrEmptyLineFails) {
    EXPECT_FALSE(StartCommand({QStringLiteral("/nonexistent/quillory-no-such-program")}));
    EXPECT_FALSE(StartCommand({}));
    // A list holding one empty word is not an empty list, but it names no program either and must
    // fail as well.
    EXPECT_FALSE(StartCommand({QString()}));
}

// Each line would remove "victim" if a shell ran it; run without one, touch only creates
// the files named by its literal words (the last of them proves it ran).
TEST(StartCommand, ShellOperatorsDoNotRunASecondCommand) {
    // Each proof is a name that appears only if the operator was taken literally. For example,
    // "touch proof1; rm victim" splits into touch, "proof1;", rm and victim, so touch creates
    // "proof1;". In the last row the newline merely separates words, which makes "rm" a file name.
    const struct {
        const char* line;
        const char* proof;
    } rows[] = {
        {"touch proof1; rm victim", "proof1;"},   {"touch proof2 && rm victim", "&&"},
        {"touch proof3 | rm victim", "|"},        {"touch proof4$(rm victim)", "proof4$(rm"},
        {"touch proof5`rm victim`", "proof5`rm"}, {"touch proof6\nrm victim", "rm"},
    };
    for (const auto& row : rows) {
        // A fresh folder for each row is needed because the first three rows also create a file
        // called "rm", which would satisfy the last row before its command had run.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile victim(dir.filePath(QStringLiteral("victim")));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.close();
        ASSERT_TRUE(StartCommand(SplitCommandLine(QString::fromLatin1(row.line)), dir.path()))
            << row.line;
        // Has to come before the victim check: until touch has run, a surviving victim proves
        // nothing.
        EXPECT_TRUE(waitForFile(dir.filePath(QString::fromLatin1(row.proof)))) << row.line;
        QThread::msleep(100); // time for a second command, were there one
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("victim")))) << row.line;
    }
}
} // namespace
