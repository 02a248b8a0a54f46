// Many starts of the real program at once, and a start with a thousand file names: every file
// reaches the one window, in order, and every later start ends with exit code 0.
#include "e2e_helpers.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace e2e;

namespace {
// The open documents of a window, from the "AutoLoad" section it writes at exit.
QStringList AutoLoadNames(const QString& settingsFile) {
    TProfileFile ini = ReadProfile(settingsFile);
    QStringList names;
    const int count = ini.ReadInteger("AutoLoad", "LoadFiles", -1);
    for (int i = 1; i <= count; ++i)
        names << ini.ReadString("AutoLoad", QStringLiteral("FileName_%1").arg(i), QString());
    return names;
}
} // namespace

class ManyStarts : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        // The documents open at exit are written to the settings file: that is how a test
        // counts the tabs.
        WriteFile(runner.SettingsFile(), SettingsWithOptions("AutoLoadFiles=1\r\n"));
    }
    void ExitWindow() {
        const QString window = runner.WaitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        runner.Keys(window, {"alt+f", "x"});
    }
};

TEST_F(ManyStarts, TenStartsAtOnceEndAsOneWindowWithTenTabs) {
    QStringList files;
    for (int i = 0; i < 10; ++i)
        files << WriteFile(runner.Home() + QStringLiteral("/docs/file%1.txt").arg(i),
                           QByteArray::number(i) + "\n");
    std::vector<QProcess*> processes;
    for (const QString& file : files)
        processes.push_back(&runner.Start({file})); // no waiting in between
    for (QProcess* p : processes)
        p->waitForStarted(5000);

    // Nine hand their file over and end; one keeps the window.
    QProcess* keeper = nullptr;
    int handedOver = 0;
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] {
            return std::count_if(processes.begin(), processes.end(), [](QProcess* p) {
                       return p->state() == QProcess::NotRunning;
                   }) == 9;
        },
        60000));
    for (QProcess* p : processes) {
        if (p->state() != QProcess::NotRunning) {
            keeper = p;
            continue;
        }
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        ++handedOver;
    }
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(handedOver, 9);
    EXPECT_EQ(runner.RunningCount(), 1);
    EXPECT_EQ(runner.WindowTitles().size(), 1) << runner.WindowTitles().join(", ").toStdString();

    ExitWindow();
    ASSERT_TRUE(ProgramRunner::WaitForExit(*keeper));
    QStringList open = AutoLoadNames(runner.SettingsFile());
    open.sort();
    EXPECT_EQ(open, files);
    EXPECT_EQ(runner.Boxes(), QStringList{});
}

TEST_F(ManyStarts, AThousandWordsAreHandedOverInOrder) {
    QProcess& first = runner.Start({});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (Untitled.1)"), "Quillory (Untitled.1)");

    // Names in a shuffled order, so that the order kept is the order given, not a sorted one.
    QStringList files;
    for (int i = 0; i < 1000; ++i)
        files << runner.Home() + QStringLiteral("/many/w%1.txt").arg(i, 4, 10, QLatin1Char('0'));
    std::shuffle(files.begin(), files.end(), *QRandomGenerator::global());
    for (const QString& file : files)
        WriteFile(file, QFileInfo(file).fileName().toUtf8());

    QProcess& second = runner.Start(files);
    EXPECT_TRUE(ProgramRunner::WaitForExit(second, 120000));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + files.last()),
              "Quillory (" + files.last() + ")");

    ExitWindow();
    ASSERT_TRUE(ProgramRunner::WaitForExit(first, 60000));
    // The blank first page took the first file; the thousand follow in the order given.
    EXPECT_EQ(AutoLoadNames(runner.SettingsFile()), files);
    EXPECT_EQ(runner.Boxes(), QStringList{});
}
