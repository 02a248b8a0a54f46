// Two real processes: a second start hands its file names to the running window and exits.
#include "support/program_runner.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {
QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestDisplay::Instance().Name().isEmpty()) GTEST_SKIP() << "Xvfb is not available";
    }
    ProgramRunner runner;
};

TEST_F(SingleInstance, SecondStartHandsItsFileToTheFirstWindow) {
    QProcess& first = runner.Start({});
    // A first run shows the program's Readme.txt, later runs a blank page.
    ASSERT_FALSE(runner.WaitForWindowTitle("Quillory (").isEmpty());

    const QString file = WriteFile(runner.Home() + "/b.txt", "second\n");
    QProcess& second = runner.Start({file});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + file), "Quillory (" + file + ")");
    EXPECT_EQ(runner.WindowTitles().size(), 1) << runner.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // A relative name is opened in the second start's own directory.
    QDir(runner.Home()).mkpath("elsewhere");
    const QString relative = WriteFile(runner.Home() + "/elsewhere/rel.txt", "r\n");
    QProcess& fromElsewhere = runner.Start({"rel.txt"}, runner.Home() + "/elsewhere");
    ASSERT_TRUE(fromElsewhere.waitForFinished(20000));
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + relative), "Quillory (" + relative + ")");
    QFile::remove(relative);
    // A start with no words only brings the window forward and opens nothing.
    QProcess& third = runner.Start({});
    ASSERT_TRUE(third.waitForFinished(20000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (" + relative + ")"});
}

TEST_F(SingleInstance, StartWhileTheFirstIsBuildingWaitsThenHandsOver) {
    // A large file keeps the first instance building its window (holding the start-up lock).
    QByteArray big;
    big.reserve(40 << 20);
    for (int i = 0; i < 800000; ++i)
        big += "a line of text that makes loading take a moment, number " + QByteArray::number(i) +
               "\n";
    const QString bigFile = WriteFile(runner.Home() + "/big.txt", big);
    const QString small = WriteFile(runner.Home() + "/c.txt", "c\n");

    QProcess& first = runner.Start({bigFile});
    QThread::msleep(150);
    QElapsedTimer timer;
    timer.start();
    QProcess& second = runner.Start({small});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + small), "Quillory (" + small + ")");
    EXPECT_EQ(runner.WindowTitles().size(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
}
