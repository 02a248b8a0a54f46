// The real program on a real display: Text Statistics of a known file read from its window
// (copied out of its boxes and word list as a user would), and the document selector browsed
// with the arrow keys.
#include "e2e_helpers.h"

using namespace e2e;

class AuxWindows : public e2e::Test {};

TEST_F(AuxWindows, StatisticsOfAFileShowItsCountsAndWordList) {
    WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    const QString doc =
        WriteFile(runner.Home() + "/docs/counts.txt", "well-known 3rd x2\nThe cat. the dog\n");
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());

    runner.Keys(window, {"F10"});
    const QString stats = runner.WaitForWindowId("Text Statistics");
    ASSERT_FALSE(stats.isEmpty());
    EXPECT_EQ(runner.XDoTool({"getwindowname", stats}), "Text Statistics [Whole Document]");
    // The focus starts on Close; Shift+Tab goes back through Others, Words and Characters.
    QStringList counts;
    for (int i = 0; i < 3; ++i) {
        runner.Keys(stats, {"shift+Tab", "ctrl+a", "ctrl+c"});
        counts << runner.ClipboardText();
    }
    EXPECT_EQ(counts, (QStringList{"2", "5", "33"}));

    runner.Keys(stats, {"alt+m", "ctrl+a", "ctrl+c"});
    EXPECT_EQ(runner.ClipboardText(), "3rd\t1\ncat\t1\ndog\t1\nthe\t2\nwell-known\t1\nx2\t1\n\n"
                                      "Different words counted: 6");
    runner.Keys(stats, {"Escape"});
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] { return runner.WaitForWindowId("Text Statistics", 1).isEmpty(); }, 10000));
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes(), QStringList{});
}

TEST_F(AuxWindows, SelectorBrowsesTheDocumentsWithTheArrowKeysAndDeleteClosesOne) {
    WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    const QString a = WriteFile(runner.Home() + "/docs/a.txt", "alpha\n");
    const QString b = WriteFile(runner.Home() + "/docs/b.txt", "beta\n");
    QProcess& program = runner.Start({a, b});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // The first document is current after the start.
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + a), "Quillory (" + a + ")");

    runner.Keys(window, {"F6"});
    const QString selector = runner.WaitForWindowId("Document Selector");
    ASSERT_FALSE(selector.isEmpty());
    EXPECT_EQ(runner.XDoTool({"getwindowname", selector}), "Document Selector [2]");
    runner.Keys(selector, {"Down"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + b), "Quillory (" + b + ")");
    runner.Keys(selector, {"Up"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + a), "Quillory (" + a + ")");
    runner.Keys(selector, {"Down"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + b), "Quillory (" + b + ")");
    // The keys went to the selector all along: Delete there closes b, and a becomes current.
    runner.Keys(selector, {"Delete"});
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] {
            return runner.XDoTool({"getwindowname", selector}) == "Document Selector [1]";
        },
        10000));
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + a), "Quillory (" + a + ")");
    runner.Keys(selector, {"Escape"});
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    // The selector was closed before the exit.
    EXPECT_EQ(ReadProfile(runner.SettingsFile()).ReadString("Options", "ShowSelector", ""), "0");
}

TEST_F(AuxWindows, FirstRunSplashStaysAWhileAfterTheMainWindowThenCloses) {
    // No settings file: a first run. The splash is up before the main window is built.
    QProcess& program = runner.Start({});
    EXPECT_FALSE(runner.WaitForWindowId("About").isEmpty());
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // Closed 2000 ms after the main window was shown.
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return runner.WaitForWindowId("About", 1).isEmpty(); },
                                       30000));
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
}
