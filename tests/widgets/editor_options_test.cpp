// The editing options of Preferences ("Many Undo Levels", "Show Line Numbers"), switched on by
// clicking their check boxes and pressing OK, then used through the real keys.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "dialogs/options_dialog.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives one real main window per test: options are changed by clicking in Preferences, and their
// effect is read back from the current page, the menu items and the settings. The settings file
// lies in a temporary folder of the test's own, so no test sees what another stored. Keys reach
// the page only while the window is active and the page has the focus, so set-up and the dialog
// helper both put that right before a test goes on. The helpers also process pending events after
// their input, because texts, menu states and margin widths are read straight afterwards.
class EditorOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TStartupOptions options;
        options.settingsFileName = dir_.filePath(QStringLiteral("quillory.INI"));
        w_ = std::make_unique<TQRM_FrmNotepad>(options);
        w_->show();
        QApplication::processEvents();
        w_->activateWindow();
        // A fatal failure here keeps the test body from running. Without an active window the
        // shortcuts would not arrive, and every later check would fail for a reason that has
        // nothing to do with the options.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
        Page()->setFocus();
        QApplication::processEvents();
    }

    // Looked up afresh at each call, so after Ctrl+N the helpers type into the new page without
    // being told.
    TFilePage* Page() const { return w_->CurrentPage(); }

    // Opens Preferences from its menu item, clicks the named check boxes, presses OK.
    void ClickInPreferences(std::initializer_list<const char*> boxes) {
        // Set inside the handler, so that a menu item which opens no dialog is noticed.
        bool shown = false;
        // The handler has to be in place before the item is triggered: it works the dialog while
        // the trigger is still running, and what it returns becomes the dialog's result.
        ScopedModal modal([&](QDialog& d) {
            shown = true;
            d.show();
            auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("PageControl"));
            // The boxes are looked for on the first tab page. On a page that is not in front
            // isVisible() would be false.
            tabs->setCurrentIndex(0);
            QApplication::processEvents();
            for (const char* name : boxes) {
                auto* box = d.findChild<QCheckBox*>(QLatin1String(name));
                EXPECT_NE(box, nullptr) << name;
                // A box that is not found is reported and passed over; clicking through the null
                // pointer would end the whole run.
                if (!box) continue;
                EXPECT_TRUE(box->isVisible()) << name;
                // Aims 8 pixels from the left edge, at the indicator, since the middle of a wide
                // box may lie beyond its label. A click toggles, so a second call with the same
                // name switches the option off again.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            }
            d.grab().save(QStringLiteral("/tmp/editor_options_preferences.png"));
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("OKBtn"));
            QTest::mouseClick(ok, Qt::LeftButton);
            return d.result();
        });
        QAction* item = Item("Options", "Options1");
        // A failed ASSERT leaves this helper only, not the test that called it, so a caller that
        // depends on the option checks the setting again itself.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        w_->activateWindow(); // the window's keys work again once it is active
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
        Page()->setFocus();
        QApplication::processEvents();
    }

    // Runs the rules of the whole menu before handing out the action, so that its enabled and
    // visible state is the one a user would see on opening the menu now. An action kept from an
    // earlier call may show an older state.
    QAction* Item(const char* menu, const char* name) const {
        w_->Commands().ApplyRules(w_->Commands().Menu(QLatin1String(menu)));
        return w_->Commands().Action(QLatin1String(name));
    }

    // Takes a key combination in Qt's text form, such as "Ctrl+Shift+Z", and sends it to the
    // current page, which gets the focus first in case a dialog or another page had it.
    void Press(const char* keys) {
        Page()->setFocus();
        QTest::keySequence(Page(), QKeySequence(QString::fromLatin1(keys)));
        QApplication::processEvents();
    }

    // Characters typed in one call are expected to form a single undo step, which is what lets
    // MakeThreeSteps count its steps.
    void Type(const QString& text) {
        QTest::keyClicks(Page(), text);
        QApplication::processEvents();
    }

    // "alpha", made upper case by the text tool, then " beta" typed after it: three steps.
    void MakeThreeSteps() {
        Type(QStringLiteral("alpha"));
        Press("Ctrl+A");
        Press("Ctrl+U"); // Upper Case
        // Drops the selection made by Ctrl+A and goes to the end; typing over selected text would
        // replace it.
        Press("Ctrl+End");
        Type(QStringLiteral(" beta"));
        ASSERT_EQ(Page()->Text(), "ALPHA beta");
    }

    QTemporaryDir dir_;
    // Declared after the folder and therefore destroyed before it, so the window is gone when its
    // settings file is removed.
    std::unique_ptr<TQRM_FrmNotepad> w_;
};

} // namespace

// With one level, Undo swaps between two states: "ALPHA beta" becomes "ALPHA", and the next Ctrl+Z
// brings "ALPHA beta" back instead of going on to "alpha".
TEST_F(EditorOptionsTest, UndoIsOneLevelThatRestoresByDefault) {
    ASSERT_FALSE(w_->Settings().ManyUndoLevels);
    EXPECT_FALSE(Item("Edit", "Redo1")->isVisible()) << "no Redo item with one undo level";
    MakeThreeSteps();
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->Text(), "ALPHA");
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->Text(), "ALPHA beta") << "a second Undo restores what the first undid";
    Press("Ctrl+Shift+Z");
    EXPECT_EQ(Page()->Text(), "ALPHA beta") << "the Redo key does nothing";
}

TEST_F(EditorOptionsTest, ManyUndoLevelsStepBackThroughTheHistoryAndRedoForward) {
    ClickInPreferences({"CBManyUndoLevels"});
    ASSERT_TRUE(w_->Settings().ManyUndoLevels);
    QAction* redo = Item("Edit", "Redo1");
    EXPECT_TRUE(redo->isVisible());
    EXPECT_EQ(redo->text(), "&Redo");
    EXPECT_FALSE(redo->isEnabled()) << "nothing to redo yet";

    MakeThreeSteps();
    // Each text tool is one step, between the typing before and after it.
    const QStringList back = {"ALPHA", "alpha", ""};
    for (const QString& expected : back) {
        Press("Ctrl+Z");
        EXPECT_EQ(Page()->Text(), expected);
        EXPECT_TRUE(Item("Edit", "Redo1")->isEnabled());
    }
    // Three steps were made and three were taken back, ending at the empty page.
    EXPECT_FALSE(Item("Edit", "Undo1")->isEnabled()) << "the history is used up";
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->Text(), "") << "Undo at the start of the history restores nothing";

    Press("Ctrl+Shift+Z");
    EXPECT_EQ(Page()->Text(), "alpha");
    // Item() has just run the menu rules; triggering an action that is still disabled would do
    // nothing.
    Item("Edit", "Redo1")->trigger(); // the menu item does the same
    QApplication::processEvents();
    EXPECT_EQ(Page()->Text(), "ALPHA");
    Press("Ctrl+Shift+Z");
    EXPECT_EQ(Page()->Text(), "ALPHA beta");
    EXPECT_FALSE(Item("Edit", "Redo1")->isEnabled()) << "everything is redone";

    // A new edit after an Undo drops what could have been redone.
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->Text(), "ALPHA");
    Type(QStringLiteral("!"));
    EXPECT_FALSE(Item("Edit", "Redo1")->isEnabled());
    Press("Ctrl+Shift+Z");
    EXPECT_EQ(Page()->Text(), "ALPHA!");
}

TEST_F(EditorOptionsTest, ManyUndoLevelsKeepTheHistoryOverASaveAndReachNewPages) {
    ClickInPreferences({"CBManyUndoLevels"});
    // Named beforehand, so that Ctrl+S has a file to write to.
    Page()->FileName = dir_.filePath(QStringLiteral("notes.txt"));
    MakeThreeSteps();
    Press("Ctrl+S");
    ASSERT_FALSE(Page()->Modified());
    Press("Ctrl+Z");
    // The first Undo takes away " beta", the second the upper case. Both steps are older than the
    // save.
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->Text(), "alpha") << "the history outlives the save";
    EXPECT_TRUE(Page()->Modified());

    // Makes Ctrl+N open a second page instead of taking over a blank one; the count that follows
    // proves it.
    w_->Pages().ReuseBlankPage = false;
    Press("Ctrl+N");
    ASSERT_EQ(w_->Pages().Count(), 2);
    MakeThreeSteps();
    Press("Ctrl+Z");
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->Text(), "alpha") << "a page opened later has many levels too";

    // Switched off again: one level, and the Redo item goes.
    ClickInPreferences({"CBManyUndoLevels"});
    EXPECT_FALSE(w_->Settings().ManyUndoLevels);
    EXPECT_FALSE(Item("Edit", "Redo1")->isVisible());
    Press("Ctrl+Z");
    // The page still held "alpha" when the option went off, so the one level left covers that
    // typing: Undo empties the page, and a second Undo brings "alpha" back.
    EXPECT_EQ(Page()->Text(), "");
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->Text(), "alpha") << "one level again: the second Undo restores";
}

TEST_F(EditorOptionsTest, TheOptionsAreStoredInTheSettingsFile) {
    ClickInPreferences({"CBManyUndoLevels", "CBShowLineNumbers"});
    ASSERT_TRUE(w_->Settings().ManyUndoLevels);
    ASSERT_TRUE(w_->Settings().ShowLineNumbers);
    // A page marked as modified could make close() stop for a question about saving.
    w_->Pages().Page(0)->SetModified(false);
    w_->close();
    QApplication::processEvents();
    TProfileFile ini;
    ASSERT_TRUE(ini.Load(dir_.filePath(QStringLiteral("quillory.INI")), nullptr));
    // The default passed is false, so a key missing from the file fails the check.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Options"), QStringLiteral("ManyUndoLevels"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Options"), QStringLiteral("ShowLineNumbers"), false));

    // The next run starts with them.
    TStartupOptions options;
    options.settingsFileName = dir_.filePath(QStringLiteral("quillory.INI"));
    TQRM_FrmNotepad next(options);
    EXPECT_TRUE(next.CurrentPage()->ManyUndoLevels());
    EXPECT_TRUE(next.CurrentPage()->ShowLineNumbers());
    EXPECT_GT(next.CurrentPage()->LineNumberWidth(), 0);
    // Item() serves the fixture's window only, so the rules of the second window are run by hand.
    next.Commands().ApplyRules(next.Commands().Menu(QStringLiteral("Edit")));
    EXPECT_TRUE(next.Commands().Action(QStringLiteral("Redo1"))->isVisible());
}

TEST_F(EditorOptionsTest, LineNumberMarginFollowsTheDigitsOfTheLineCountAndTheFont) {
    EXPECT_EQ(Page()->LineNumberWidth(), 0) << "off by default";
    Type(QStringLiteral("1"));
    // Return comes before each number, which gives exactly nine lines, the most that one digit can
    // count.
    for (int line = 2; line <= 9; ++line) {
        QTest::keyClick(Page(), Qt::Key_Return);
        Type(QString::number(line));
    }
    ClickInPreferences({"CBShowLineNumbers"});
    ASSERT_TRUE(w_->Settings().ShowLineNumbers);
    const int one = Page()->LineNumberWidth();
    EXPECT_GT(one, 0) << "applied when OK is pressed";
    EXPECT_EQ(Page()->TextLeft(), one + TPliRichEdit::LeftMargin);

    QTest::keyClick(Page(), Qt::Key_Return); // line 10
    QApplication::processEvents();
    const int two = Page()->LineNumberWidth();
    EXPECT_GT(two, one) << "a second digit widens the margin";
    // Backspace joins the empty tenth line to the ninth, so the count is back at nine.
    QTest::keyClick(Page(), Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(Page()->LineNumberWidth(), one) << "and it narrows again";
    Press("Ctrl+Z");
    EXPECT_EQ(Page()->LineCount(), 10);
    EXPECT_EQ(Page()->LineNumberWidth(), two) << "an Undo that adds a line widens it too";
    w_->grab().save(QStringLiteral("/tmp/editor_line_numbers.png"));

    // A larger font: wider digits.
    QFont large = Page()->font();
    large.setPointSize(large.pointSize() * 2);
    Page()->setFont(large);
    QApplication::processEvents();
    // Doubled type should roughly double the width; one and a half times is a lower limit that
    // leaves room for rounding and fixed spacing.
    EXPECT_GT(Page()->LineNumberWidth(), two * 3 / 2);

    // A document of 100 000 lines: six digits, loaded in one piece.
    Page()->SetLoading(true);
    // 99999 line breaks and a last "x" without one make 100000 lines.
    Page()->SetText(QString(QStringLiteral("x\r\n")).repeated(99999) + QStringLiteral("x"));
    Page()->SetLoading(false);
    Page()->setFont(w_->CurrentPage()->font());
    QApplication::processEvents();
    EXPECT_EQ(Page()->LineCount(), 100000);
    // Six digits are three times as many as two, so twice the earlier width is a cautious limit.
    EXPECT_GT(Page()->LineNumberWidth(), two * 2);

    // A page opened later has the margin; switched off, no page has it.
    w_->Pages().ReuseBlankPage = false;
    Press("Ctrl+N");
    EXPECT_GT(Page()->LineNumberWidth(), 0);
    ClickInPreferences({"CBShowLineNumbers"});
    for (int i = 0; i < w_->Pages().Count(); ++i)
        EXPECT_EQ(w_->Pages().Page(i)->LineNumberWidth(), 0) << i;
}
