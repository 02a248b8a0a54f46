// The Clipbook in the real program: F4 opens it on the template of the settings, an item is
// pasted around the document's selection from the window's list, F2 expands a word, and the
// document is saved; the exit remembers the window and its template.
#include "e2e_helpers.h"

using namespace e2e;

class ClipbookE2E : public e2e::Test {};

TEST_F(ClipbookE2E, PasteAroundTheSelectionExpandAWordAndSave) {
    const QByteArray templateBytes = "=MultiLine\r\n\r\nH=bold\r\n<b>^&</b>\r\n\r\n"
                                     "H=sig\r\nRegards,\r\nJo\r\n\r\n";
    const QString templateFile = WriteFile(runner.ProgramDir() + "/HTML.clb", templateBytes);
    WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    const QString doc = WriteFile(runner.Home() + "/docs/letter.txt", "hello sig\n");

    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // Select "hello" and open the Clipbook.
    runner.Keys(window, {"ctrl+Home", "shift+Right", "shift+Right", "shift+Right", "shift+Right",
                         "shift+Right", "F4"});
    const QString clipbook = runner.WaitForWindowNamed(QStringLiteral("Clipbook"));
    ASSERT_FALSE(clipbook.isEmpty());
    // In its list: the item "bold" (typing its first letter finds it), Enter pastes it.
    runner.Keys(clipbook, {"Tab", "b", "Return"});
    runner.WaitUntilIdle();
    runner.Screenshot(QDir::tempPath() + QStringLiteral("/quillory-clipbook.png"));
    // The caret is after the pasted text in the document; at the end of the line F2 expands
    // "sig". Then save.
    runner.Keys(window, {"End", "F2", "ctrl+s"});
    const QByteArray saved = "<b>hello</b> Regards,\nJo\n";
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(doc) == saved; }, 10000))
        << ReadFile(doc).toStdString();
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    EXPECT_EQ(ReadFile(templateFile), templateBytes) << "an unchanged template is not written";
    TProfileFile ini = ReadProfile(runner.SettingsFile());
    EXPECT_TRUE(ini.ReadBool("Options", "ShowClipbook", false));
    EXPECT_EQ(ini.ReadString("Options", "ClipbookTemplate", ""), "HTML");
}
