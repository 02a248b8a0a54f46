// The real program hands documents and addresses to a stand-in browser: a script that records
// the arguments it was started with.
#include "e2e_helpers.h"

#include <QFile>
#include <QUrl>

using namespace e2e;

namespace {
// A "browser" that writes each of its arguments on a line of `record`, then exits at once.
QString WriteStandInBrowser(const QString& path, const QString& record) {
    // The list goes to a ".part" file and is then renamed, so the tests, which wait only for
    // `record` to exist, cannot read a half-written one. `arg` fills all three "%1" places and
    // leaves "%s" to printf. The path stands in single quotes, so it may hold spaces but no single
    // quote.
    WriteFile(path, QStringLiteral("#!/bin/sh\n"
                                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                                   "mv '%1.part' '%1'\n")
                        .arg(record)
                        .toUtf8());
    // WriteFile creates a plain file; without the execute bit the script could not be started as a
    // program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
} // namespace

class BrowserLink : public e2e::Test {};

TEST_F(BrowserLink, ViewInBrowserOfAModifiedDocumentHandsOverATemporaryCopy) {
    const QString record = runner.Home() + "/args";
    // The space in the script's name checks that the setting is not cut there: a cut path would
    // start nothing or add a second argument.
    const QString browser = WriteStandInBrowser(runner.Home() + "/stand-in browser", record);
    WriteFile(runner.SettingsFile(),
              SettingsWithOptions("UseRegSettings=0\r\nBrowserName=" + browser.toUtf8() + "\r\n"));
    // The space in the folder's name has to arrive percent-encoded, as "web%20site".
    const QString docs = runner.Home() + "/web site";
    const QString page = WriteFile(docs + "/index.htm", "<p>saved</p>\n");

    QProcess& program = runner.Start({page});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, QStringLiteral("<p>typed</p>"));
    runner.Keys(window, {"F8"});
    // If the browser was not started, the boxes joined here tell what the program reported
    // instead.
    ASSERT_TRUE(ProgramRunner::WaitFor([&] { return QFileInfo::exists(record); }, 20000))
        << runner.Boxes().join(" | ").toStdString();
    const QStringList args = QString::fromUtf8(ReadFile(record)).split('\n', Qt::SkipEmptyParts);
    // Fatal, because `args.first()` below needs an element. The empty piece after the last line
    // break was dropped by the split.
    ASSERT_EQ(args.size(), 1) << args.join(" | ").toStdString();
    const QUrl url(args.first());
    ASSERT_TRUE(url.isLocalFile()) << args.first().toStdString();
    // The copy lies in the document's own folder, its name starting with "qrm~"; "/" is excluded
    // from the encoding to keep the path readable as one.
    EXPECT_TRUE(args.first().startsWith("file://" + QUrl::toPercentEncoding(docs, "/") + "/qrm~"))
        << args.first().toStdString();
    const QString copy = url.toLocalFile();
    EXPECT_TRUE(copy.endsWith(".htm")) << copy.toStdString();
    EXPECT_EQ(ReadFile(copy), "<p>saved</p>\n<p>typed</p>");
    EXPECT_EQ(ReadFile(page), "<p>saved</p>\n"); // the document itself is not saved by it

    // Saved, the document is shown from its own file.
    QFile::remove(record);
    // The old record had to go first, or the wait below would end at once on the arguments of the
    // first F8.
    runner.Keys(window, {"ctrl+s", "F8"});
    ASSERT_TRUE(ProgramRunner::WaitFor([&] { return QFileInfo::exists(record); }, 20000));
    EXPECT_EQ(QString::fromUtf8(ReadFile(record)),
              QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded) + "\n");

    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_FALSE(QFileInfo::exists(copy)); // temporary copies go at exit
    EXPECT_EQ(runner.Boxes(), QStringList{});
}

TEST_F(BrowserLink, AnAddressWithShellCharactersArrivesAsOneUnchangedArgument) {
    const QString record = runner.Home() + "/args";
    const QString browser = WriteStandInBrowser(runner.Home() + "/browser.sh", record);
    WriteFile(runner.SettingsFile(), SettingsWithOptions("UseRegSettings=0\r\nBrowserName=" +
                                                         browser.toUtf8() + " --new-tab\r\n"));
    // This file appears only if a shell runs one of the two `touch` commands inside the address.
    const QString trap = runner.Home() + "/pwned";
    const QString address = "http://x.org/a;b&c=$(touch " + trap + ")|`touch " + trap + "`'q'";

    QProcess& program = runner.Start({});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"F9"});
    QString prompt;
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] {
            // xdotool prints one window id per line and nothing while no title matches, so an
            // empty answer means the prompt is not up yet.
            prompt = runner.XDoTool({"search", "--name", "^Open Link in browser"});
            return !prompt.isEmpty();
        },
        20000));
    // Several windows may match; the first id is used.
    prompt = prompt.section('\n', 0, 0);
    runner.Type(prompt, address);
    runner.Keys(prompt, {"Return"});
    ASSERT_TRUE(ProgramRunner::WaitFor([&] { return QFileInfo::exists(record); }, 20000))
        << runner.Boxes().join(" | ").toStdString();
    // The option after the program's path comes first as an argument of its own, then the address
    // with its quotes, spaces and semicolon intact.
    EXPECT_EQ(QString::fromUtf8(ReadFile(record)), "--new-tab\n" + address + "\n");
    EXPECT_FALSE(QFileInfo::exists(trap));

    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes(), QStringList{});
}

TEST_F(BrowserLink, ABrowserSettingThatIsNoProgramIsReportedAndTheWindowGoesOn) {
    // The home folder exists but is a directory, so starting it must fail.
    WriteFile(runner.SettingsFile(), SettingsWithOptions("UseRegSettings=0\r\nBrowserName=" +
                                                         runner.Home().toUtf8() + "\r\n"));
    const QString page = WriteFile(runner.Home() + "/p.htm", "<p>x</p>\n");
    QProcess& program = runner.Start({page});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"F8"});
    ASSERT_FALSE(runner.WaitForBox(0).isEmpty());
    EXPECT_EQ(runner.Boxes(), QStringList{"Could not execute \"" + runner.Home() + "\"!"});
    // The box has to be closed before the keys that follow are sent to the main window.
    runner.AnswerBox({"Return"});
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, QStringLiteral("still here"));
    runner.Keys(window, {"ctrl+s"});
    // The save runs in the other process after the keys are sent, so the file is polled until its
    // content matches.
    EXPECT_TRUE(
        ProgramRunner::WaitFor([&] { return ReadFile(page) == "<p>x</p>\nstill here"; }, 10000));
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
}
