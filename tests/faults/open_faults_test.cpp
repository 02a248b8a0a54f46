// The real program given names on its command line that it cannot open as documents: a
// folder, a fifo, a device, a name longer than the system allows, a file it may not read, a new
// file in a folder that does not exist. Each is told with what is wrong; nothing is created.
#include "e2e/e2e_helpers.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {
constexpr uid_t kNobody = 65534;
} // namespace

class CommandLineNames : public e2e::Test {};

TEST_F(CommandLineNames, EachNameThatCannotBeOpenedIsToldWhy) {
    struct TCase {
        const char* name;
        // Prepares what the word names in the home; returns the word and sets the name the
        // message shows.
        std::function<QString(ProgramRunner&, QString* shown)> prepare;
        QString problem; // the message after the quoted name
    };
    const TCase cases[] = {
        {"a folder",
         [](ProgramRunner& r, QString* shown) {
             QDir().mkpath(r.Home() + "/folder");
             return *shown = r.Home() + "/folder";
         },
         ": it is a folder, not a file!"},
        {"a folder named without its path",
         [](ProgramRunner& r, QString* shown) {
             QDir().mkpath(r.Home() + "/dir");
             *shown = r.Home() + "/dir";
             return QStringLiteral("dir");
         },
         ": it is a folder, not a file!"},
        {"a fifo",
         [](ProgramRunner& r, QString* shown) {
             *shown = r.Home() + "/pipe";
             ::mkfifo(QFile::encodeName(*shown).constData(), 0644);
             return *shown;
         },
         ": it is not a regular file (a fifo, device or socket)!"},
        {"a device",
         [](ProgramRunner&, QString* shown) { return *shown = QStringLiteral("/dev/zero"); },
         ": it is not a regular file (a fifo, device or socket)!"},
        {"a name longer than the system allows",
         [](ProgramRunner& r, QString* shown) {
             return *shown = r.Home() + "/" + QString(300, 'n') + ".txt";
         },
         ": File name too long!"},
        {"a file the user may not read",
         [](ProgramRunner& r, QString* shown) {
             *shown = WriteFile(r.Home() + "/secret.txt", "secret\n");
             ::chmod(QFile::encodeName(*shown).constData(), 0200);
             return *shown;
         },
         ": Permission denied!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRunner r;
        WriteFile(r.SettingsFile(), SettingsWithOptions(""));
        QString shown;
        const QString word = c.prepare(r, &shown);
        // Root may read anything: the program runs as another user then.
        if (::geteuid() == 0) r.RunAsUser(kNobody, kNobody);
        const QStringList before = Entries(r.Home());
        QProcess& program = r.Start({word});
        EXPECT_EQ(r.WaitForBox(0, 60000), "Error: Cannot open \"" + shown + "\"" + c.problem);
        r.AnswerBox({"Return"});
        const QString window = r.WaitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        r.Keys(window, {"alt+f", "x"});
        EXPECT_TRUE(ProgramRunner::WaitForExit(program));
        EXPECT_EQ(r.Boxes().size(), 1) << r.Boxes().join("\n").toStdString();
        QStringList after = Entries(r.Home());
        after.removeAll("boxes.log");
        QStringList expected = before;
        expected.removeAll("boxes.log");
        EXPECT_EQ(after, expected) << "something was created";
    }
}

// A new file in a folder that does not exist is not offered for creation: the box says that
// the folder is missing.
TEST_F(CommandLineNames, ANewFileInAMissingFolderIsToldBeforeAnyOffer) {
    WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    const QString name = runner.Home() + "/missing/new.txt";
    QProcess& program = runner.Start({name});
    EXPECT_EQ(runner.WaitForBox(0, 60000), "Error: Cannot create \"" + name + "\": the folder \"" +
                                               runner.Home() + "/missing\" does not exist!");
    runner.AnswerBox({"Return"});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (Untitled.1)"});
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(runner.Home() + "/missing"));
}
