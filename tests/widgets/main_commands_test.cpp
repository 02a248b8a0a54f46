// The main window's commands: names, keys with the menu bar hidden, enabling, tool bars.
#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/tab_set.h"
#include "main_window_fixture.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Starts a window through ShowActiveWindow with default options except for the start words, and
// leaves it to the caller, whose unique_ptr closes it at the end of the test. Without words it
// opens with one blank page, which the tests of typing and of Close Document build on; a file name
// among the words is opened as a page.
std::unique_ptr<TQRM_FrmNotepad> MakeWindow(const QStringList& words = {}) {
    TStartupOptions options;
    options.words = words;
    return ShowActiveWindow(options);
}

} // namespace

TEST(MainCommands, ItemsCarryTheirCaptionsKeysAndHints) {
    auto w = MakeWindow();
    // An empty string means different things by column. Empty keys are compared, so Save1 must
    // carry no shortcut of its own although Ctrl+S does save; an empty hint skips the check, so
    // Capitalize1, Next1 and Paste2 say nothing about their status tips.
    struct Row {
        const char* name;
        const char* caption;
        const char* keys;
        const char* hint;
    } rows[] = {
        {"Open2", "&Open...", "Ctrl+O", "Open a document in the editor"},
        {"SaveAs2", "Save &As...", "Ctrl+Shift+S", "Save document with a new name"},
        {"Capitalize1", "&Capitalize", "Ctrl+Shift+K", ""},
        {"SearchAgain1", "&Search Again", "F3", "Search/Replace next occurence of string"},
        {"Next1", "&Next", "Ctrl+Tab", ""},
        {"AddtoClipbook1", "&Add to Clipbook", "Ctrl+Alt+C", "Add selected text to Clipbook"},
        {"Paste2", "Paste", "Shift+Ins", ""},
        {"Save1", "&Save", "", "Save document to disk"},
    };
    for (const Row& r : rows) {
        QAction* a = w->Commands().Action(r.name);
        // Stops the test here, since the next lines dereference the action; the other checks go
        // on, so one run reports every row that differs.
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->text(), r.caption) << r.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(r.keys)) << r.name;
        if (*r.hint) {
            EXPECT_EQ(a->statusTip(), r.hint) << r.name;
        }
    }
    QToolButton* save = w->Commands().Button("SBSave");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolTip(), "Save Document");
    EXPECT_EQ(save->statusTip(), "Save document to disk");
    EXPECT_FALSE(save->isEnabled());
}

// Qt does not fire the shortcut of an action that lives only in a hidden menu bar, so the keys
// need a way to the commands that does not depend on the bar being visible.
TEST(MainCommands, KeysWorkWithTheMenuBarHiddenAndShiftF10BringsItBack) {
    QTemporaryDir dir;
    const QString name = dir.filePath("a.txt");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc\n");
    // Closing flushes the buffered bytes, so the window started next reads the whole file.
    f.close();
    auto w = MakeWindow({name});
    w->SetHideMenu(true);
    EXPECT_FALSE(w->menuBar()->isVisible());
    TFilePage* page = w->CurrentPage();
    page->setFocus();
    QTest::keyClicks(page, "x");
    ASSERT_TRUE(page->Modified());
    Key(page, QKeySequence("Ctrl+S"));
    EXPECT_FALSE(page->Modified()) << "Ctrl+S saved with the menu bar hidden";
    // The file is read back from disk, because a cleared Modified flag alone would not show that
    // the text was written. The x was typed at the start, so "abc" has become "xabc".
    QFile saved(name);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("x"));

    Key(page, QKeySequence("Ctrl+N"));
    EXPECT_EQ(w->Tabs()->count(), 2);
    // The current page is asked for again: Ctrl+N has made a second page current, and the pointer
    // taken earlier still means the one with the file.
    Key(w->CurrentPage(), QKeySequence("Shift+F10"));
    EXPECT_FALSE(w->Settings().HideMenu);
    EXPECT_TRUE(w->menuBar()->isVisible());
}

TEST(MainCommands, ACommandRunsOnlyUnderItsRuleAlsoByItsKey) {
    auto w = MakeWindow();
    // One blank page: Close Document is not allowed, whether by menu or by Ctrl+F4.
    TFilePage* page = w->CurrentPage();
    page->setFocus();
    EXPECT_FALSE(w->Commands().Run("Close1"));
    QMenu* tabMenu = w->Commands().Menu("mnuMainShortcuts");
    // Rules are applied to one menu at a time, and the enabled state is read after that.
    // ClosePage1 is checked after the tab menu's turn and Close1 after that of File.
    w->Commands().ApplyRules(tabMenu);
    EXPECT_FALSE(w->Commands().Action("ClosePage1")->isEnabled());
    w->Commands().ApplyRules(w->Commands().Menu("File"));
    EXPECT_FALSE(w->Commands().Action("Close1")->isEnabled());
    // Save by key on an unmodified page does nothing (no error box).
    ScopedMessageBoxes boxes;
    Key(page, QKeySequence("Ctrl+S"));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(MainCommands, LargeButtonsChosenWhileHiddenShowWhenTheBarReturns) {
    auto w = MakeWindow();
    QWidget* large = w->findChild<QWidget*>("PButtonBar");
    QWidget* small = w->findChild<QWidget*>("PSpeedButtonBar");
    EXPECT_TRUE(small->isVisible());
    w->SetHideButtonBar(true);
    // The choice is only stored while the bar is hidden; it must not bring the large bar into
    // view. Which of the two bars appears is settled when the tool bar returns.
    w->SetUseLargeButtons(true);
    EXPECT_FALSE(large->isVisible());
    EXPECT_FALSE(small->isVisible());
    w->SetHideButtonBar(false);
    EXPECT_TRUE(large->isVisible());
    EXPECT_FALSE(small->isVisible());
}

TEST(MainCommands, TabMenuRelabelsAndShowsExitOnlyWithoutToolBar) {
    auto w = MakeWindow();
    QMenu* menu = w->Commands().Menu("mnuMainShortcuts");
    w->Commands().ApplyRules(menu);
    EXPECT_FALSE(w->Commands().Action("Exit1")->isVisible());
    w->SetHideButtonBar(true);
    w->SetHideStatusBar(true);
    // Applied a second time because visibility and captions are brought up to date here: with both
    // bars hidden, Exit1 appears and the two Hide items now read Show.
    w->Commands().ApplyRules(menu);
    EXPECT_TRUE(w->Commands().Action("Exit1")->isVisible());
    EXPECT_EQ(w->Commands().Action("HideButtonBar1")->text(), "Show &Tool Bar");
    EXPECT_EQ(w->Commands().Action("HideStatusBar1")->text(), "Show Status &Bar");
    EXPECT_FALSE(w->findChild<QWidget*>("PBottomBar")->isVisible());
}

TEST(MainCommands, NextAndPreviousWrapAround) {
    auto w = MakeWindow();
    // With reuse on, a new page could take the place of the blank one. Off, the two calls give
    // three pages, 0 to 2, so Next from 2 wraps to 0 and Previous from 0 wraps back to 2.
    w->Pages().ReuseBlankPage = false;
    w->NewPage(QString(), true);
    w->NewPage(QString(), true);
    w->SelectPage(2);
    w->Commands().Run("Next1");
    EXPECT_EQ(w->Tabs()->currentIndex(), 0);
    w->Commands().Run("Previous1");
    EXPECT_EQ(w->Tabs()->currentIndex(), 2);
}

TEST(MainCommands, MultipleCopiesTwiceLeavesTheCaption) {
    auto w = MakeWindow();
    const QString caption = w->windowTitle();
    w->Commands().Run("MultipleCopies1");
    // The mark is a single leading space. The second run has to take off exactly that space, or
    // repeated switching would make the caption grow.
    EXPECT_EQ(w->windowTitle(), " " + caption);
    w->Commands().Run("MultipleCopies1");
    EXPECT_EQ(w->windowTitle(), caption);
}

TEST(MainCommands, BarsFromTheSettingsFileShowAsTheFileSays) {
    struct Row {
        // The order of these fields differs from the order of the keys in the file written below,
        // where UseLargeButtons comes first; the arg calls follow the file.
        bool hideMenu, largeButtons, hideToolBar, hideStatusBar;
    } rows[] = {
        {false, false, false, false}, {false, true, false, false},
        {true, true, true, false}, // large buttons chosen while the bar is hidden
        {false, false, true, true},   {true, false, false, true},
    };
    for (const Row& r : rows) {
        // A new folder for each row keeps one row's settings from reaching the next. It is
        // declared before the window and so destroyed after it, which leaves the settings file in
        // place until the window is gone.
        QTemporaryDir dir;
        const QString ini = dir.filePath("Quillory.ini");
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each arg fills the lowest numbered marker left, so the calls must stay in this order.
        // The second row, for example, writes UseLargeButtons=1 and 0 for the three others.
        f.write(QStringLiteral("[Program]\r\nV=2300\r\n[Options]\r\nUseLargeButtons=%1\r\n"
                               "HideMenu=%2\r\nHideButtonBar=%3\r\nHideStatusBar=%4\r\n")
                    .arg(int(r.largeButtons))
                    .arg(int(r.hideMenu))
                    .arg(int(r.hideToolBar))
                    .arg(int(r.hideStatusBar))
                    .toLatin1());
        f.close();
        TStartupOptions options;
        options.settingsFileName = ini;
        // Built directly rather than by MakeWindow, which sets only the words and has no way to
        // pass a settings file.
        auto w = std::make_unique<TQRM_FrmNotepad>(options);
        w->show();
        QApplication::processEvents();
        const std::string row = QStringLiteral("menu %1 large %2 bar %3 status %4")
                                    .arg(r.hideMenu)
                                    .arg(r.largeButtons)
                                    .arg(r.hideToolBar)
                                    .arg(r.hideStatusBar)
                                    .toStdString();
        EXPECT_EQ(w->menuBar()->isVisible(), !r.hideMenu) << row;
        EXPECT_EQ(w->findChild<QWidget*>("PButtonBar")->isVisible(),
                  !r.hideToolBar && r.largeButtons)
            << row;
        EXPECT_EQ(w->findChild<QWidget*>("PSpeedButtonBar")->isVisible(),
                  !r.hideToolBar && !r.largeButtons)
            << row;
        EXPECT_EQ(w->findChild<QWidget*>("PBottomBar")->isVisible(), !r.hideStatusBar) << row;
        // The setting is checked apart from the bars: in the third row neither tool bar is
        // visible, yet the choice of large buttons must have been kept.
        EXPECT_EQ(w->Settings().UseLargeButtons, r.largeButtons) << row;
    }
}

TEST(MainCommands, HidingABarByItsItemIsTheSettingAtOnce) {
    auto w = MakeWindow();
    QWidget* bottom = w->findChild<QWidget*>("PBottomBar");
    ASSERT_TRUE(w->Commands().Run("HideStatusBar2"));
    EXPECT_TRUE(w->Settings().HideStatusBar);
    EXPECT_FALSE(bottom->isVisible());
    ASSERT_TRUE(w->Commands().Run("HideToolbar1"));
    EXPECT_TRUE(w->Settings().HideButtonBar);
    EXPECT_FALSE(w->findChild<QWidget*>("PSpeedButtonBar")->isVisible());
    // The same item works as a switch: its first run hid the status bar, this one shows it again,
    // and the setting follows each time.
    ASSERT_TRUE(w->Commands().Run("HideStatusBar2"));
    EXPECT_FALSE(w->Settings().HideStatusBar);
    EXPECT_TRUE(bottom->isVisible());
}

TEST(MainCommands, EveryHandlerHasAnItemAndEveryItemOfAHandledCommandIsLive) {
    auto w = MakeWindow();
    TMainCommands& c = w->Commands();
    // Without this check the loop would pass even if no command had a handler, since it skips
    // those that have none.
    ASSERT_TRUE(c.HasHandler(TCommandId::Save)); // the loop below has handlers to look at
    for (int i = 0; i < kCommandCount; ++i) {
        const auto command = TCommandId(i);
        if (!c.HasHandler(command)) continue;
        EXPECT_TRUE(c.HasItem(command)) << "command " << i << " has a handler but no item";
    }
    // An item whose command has a handler runs it: Select All from the editor menu, by its
    // name, selects the text.
    TFilePage* page = w->CurrentPage();
    page->setFocus();
    QTest::keyClicks(page, "abc");
    EXPECT_TRUE(c.Run("EditSelectAll"));
    EXPECT_EQ(page->SelLength(), 3);
    EXPECT_FALSE(c.Run("EditSelectAl")) << "a misspelt item runs nothing";
    // Count is a value of the enum too, and asking about it must give a plain no.
    EXPECT_FALSE(c.HasHandler(TCommandId::Count));
}

TEST(MainCommands, PasteOfTheEditMenuGoesToTheFocusedPage) {
    auto w = MakeWindow();
    TFilePage* page = w->CurrentPage();
    page->setFocus();
    QApplication::processEvents();
    // Qt's focus widget may be a child inside the editor, so OfWidget is used to find the page it
    // belongs to. If the focus were elsewhere, the paste and cut below would not test this page.
    ASSERT_EQ(TPliRichEdit::OfWidget(QApplication::focusWidget()), page);
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
    w->Commands().Run("Paste1");
    // The clipboard's lone LF arrives as CR LF. Cutting the three characters of "one" then leaves
    // the break and "two", and the clipboard holds just the cut word.
    EXPECT_EQ(page->Text(), QStringLiteral("one\r\ntwo"));
    page->SetSel(0, 3);
    w->Commands().Run("Cut1");
    EXPECT_EQ(page->Text(), QStringLiteral("\r\ntwo"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one"));
}
