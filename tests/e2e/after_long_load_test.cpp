// The real program after a long operation under the progress window: the first key typed
// reaches the document.
#include "e2e_helpers.h"

using namespace e2e;

class AfterLongLoad : public e2e::Test {};

TEST_F(AfterLongLoad, TheFirstKeystrokeReachesTheDocument) {
    const QString file = runner.Home() + "/big.txt";
    {
        QByteArray chunk;
        for (int i = 0; chunk.size() < (1 << 20); ++i)
            chunk += "line " + QByteArray::number(i).rightJustified(9, '0') + " of a big file\n";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(f.write(chunk), chunk.size());
    }
    const qint64 size = QFileInfo(file).size();
    QProcess& program = runner.Start({});
    const QString window = runner.WaitForMainWindow(120000);
    ASSERT_FALSE(window.isEmpty());
    runner.Focus(window); // the user works in the window...
    // ...and a later start hands over a big file: it loads under the progress window.
    QProcess& second = runner.Start({file});
    ASSERT_TRUE(ProgramRunner::WaitForExit(second, 60000));
    ASSERT_FALSE(runner.WaitForWindowTitle("Quillory (" + file + ")", 120000).isEmpty());
    ASSERT_TRUE(runner.WaitUntilIdle(120000));
    // The keyboard is back in the window when the progress window goes (no window manager
    // does it here): one key, typed once without focusing anything first, reaches the page.
    EXPECT_EQ(runner.XDoTool({"getwindowfocus"}).trimmed(), window)
        << "the input focus after the load";
    runner.XDoTool({"type", "Q"});
    runner.WaitUntilIdle(30000, 300);
    runner.Keys(window, {"ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return QFileInfo(file).size() == size + 1; }, 60000))
        << "the first key typed after the load was lost";
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.read(6), "Qline ");
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program, 60000));
}
