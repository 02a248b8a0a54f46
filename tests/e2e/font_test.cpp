// The real program on a real display: "&Font..." from the Document menu by its keys, a font
// typed into the font dialog, and the document's stored properties holding it after the exit.
#include "e2e_helpers.h"

using namespace e2e;

class FontCommand : public e2e::Test {};

TEST_F(FontCommand, DocumentMenuFontIsKeptInTheDocumentsProperties) {
    WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    const QString doc = WriteFile(runner.Home() + "/docs/fonts.txt", "some text\n");
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());

    runner.Keys(window, {"alt+d", "f"});
    const QString dialog = runner.WaitForWindowId("Font");
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_EQ(runner.XDoTool({"getwindowname", dialog}), "Font");
    // The focus starts in the name box: the typed name is completed from the list.
    runner.Keys(dialog, {"ctrl+a", "BackSpace"});
    runner.Type(dialog, "DejaVu Serif");
    runner.Keys(dialog, {"alt+s", "ctrl+a"});
    runner.Type(dialog, "1x5"); // the letter is swallowed
    runner.Keys(dialog, {"alt+b"});
    runner.WaitUntilIdle();
    runner.Screenshot(QDir::tempPath() + "/quillory-e2e-font-dialog.png");
    runner.Keys(dialog, {"Return"});
    EXPECT_TRUE(
        ProgramRunner::WaitFor([&] { return runner.WaitForWindowId("Font", 1).isEmpty(); }, 10000));

    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    // Its own settings now: word wrap off, no tab stops, 15 points, the name, bold.
    EXPECT_EQ(ReadFile(runner.PropertiesFile()), (doc + "=16;0;0;;15;DejaVu Serif;B\r\n").toUtf8());
}
