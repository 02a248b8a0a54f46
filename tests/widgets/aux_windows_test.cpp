// The auxiliary windows in the main window: F10 statistics of the current document, the ruler
// above the documents (clicks, Hide Ruler, its settings, the font), the document selector kept
// in step with the pages and browsed by keys, and the About box.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/window_selector.h"
#include "dialogs/about_box.h"
#include "dialogs/page_selector.h"
#include "dialogs/ruler.h"
#include "dialogs/text_statistics_window.h"
#include "framework/tab_set.h"
#include "main_window_fixture.h"
#include "platform/profile_file.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the real main window and reaches its auxiliary windows as a user does, through keys, clicks
// and menu commands. The fixture owns one temporary directory for both the documents and the
// settings file, so two windows made one after the other in a test share their settings. OpenMenu
// applies a menu's rules before an action's text or tick is read, and Selector looks the document
// selector up afresh, since it may have been destroyed meanwhile. What a modal dialog shows is
// copied out by a responder while the dialog runs.
class AuxWindowsTest : public ::testing::Test {
protected:
    // Returns the full path, ready to be passed to MakeWindow as a word. The file is flushed and
    // closed when f goes out of scope.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir_.filePath(name);
    }
    // Nothing writes this file beforehand, so the first window of a test starts without stored
    // settings.
    QString SettingsFile() const { return dir_.filePath(QStringLiteral("quillory.INI")); }

    std::unique_ptr<TQRM_FrmNotepad> MakeWindow(const QStringList& words = {}) {
        TStartupOptions options;
        options.words = words;
        options.settingsFileName = SettingsFile();
        return ShowActiveWindow(options);
    }

    // Finds the selector as a child of the window. The result is null before it is opened and
    // again once a closed one has really been deleted.
    static TfrmPageSelector* Selector(TQRM_FrmNotepad& w) {
        return w.findChild<TfrmPageSelector*>();
    }

    static QAction* OpenMenu(TQRM_FrmNotepad& w, const char* menu, const char* item) {
        // An action's text and tick are brought up to date by the menu's rules, so reading the
        // action without this step could show an earlier state.
        w.Commands().ApplyRules(w.Commands().Menu(QLatin1String(menu)));
        return w.Commands().Action(QLatin1String(item));
    }

    // Outlives the windows, which are locals of the test bodies, and takes its files with it when
    // the fixture is destroyed.
    QTemporaryDir dir_;
};

} // namespace

TEST_F(AuxWindowsTest, F10ShowsTheStatisticsOfTheCurrentDocument) {
    const QString file =
        Write(QStringLiteral("counts.txt"), "well-known 3rd x2\nThe cat. the dog\n");
    auto w = MakeWindow({file});
    TFilePage* page = w->CurrentPage();
    ASSERT_EQ(page->FileName, file);
    QStringList seen;
    ScopedModal modal([&](QDialog& dialog) {
        auto& s = dynamic_cast<TfrmTextStatistics&>(dialog);
        seen << s.windowTitle() << s.edtCharacters->Text() << s.edtWords->Text()
             << s.edtOtherWords->Text();
        return int(QDialog::Rejected);
    });
    Key(page, QKeySequence(Qt::Key_F10));
    // The text has 35 characters with its two line breaks, and the breaks are not counted, which
    // gives 33. The two other words fit "3rd" and "x2", the ones with digits.
    EXPECT_EQ(seen, (QStringList{"Text Statistics [Whole Document]", "33", "5", "2"}));

    // From the editor's menu, on a selection inside a word.
    seen.clear();
    page->SetSel(13, 1); // "r" of "3rd": one character counts the whole document
    EXPECT_TRUE(w->Commands().Run(QStringLiteral("TextStatistics2")));
    // value(0) gives an empty string if no dialog came up, so the check fails cleanly instead of
    // indexing past the end.
    EXPECT_EQ(seen.value(0), QStringLiteral("Text Statistics [Whole Document]"));
    seen.clear();
    // The first line has 17 characters and its break takes two positions, so "T" is at 19 and the
    // selection starts at "h". It is widened back to the start of the word: three characters
    // become the four of "The ", and the editor keeps the wider selection.
    page->SetSel(20, 3); // "he " of "The cat."
    EXPECT_TRUE(w->Commands().Run(QStringLiteral("TextStatistics1")));
    EXPECT_EQ(seen, (QStringList{"Text Statistics [Selected Text]", "4", "1", "0"}));
    EXPECT_EQ(page->SelText(), QStringLiteral("The "));
}

TEST_F(AuxWindowsTest, RulerAboveTheDocumentsCyclesItsUnitsOnClicksAndFollowsTheFont) {
    auto w = MakeWindow();
    TRuler* ruler = w->findChild<TRuler*>(QStringLiteral("Ruler1"));
    ASSERT_NE(ruler, nullptr);
    TFilePage* page = w->CurrentPage();
    EXPECT_TRUE(ruler->isVisible());
    EXPECT_EQ(ruler->height(), 12);
    // Both corners are mapped into the window, since positions relative to different parents could
    // not be compared.
    EXPECT_LT(ruler->mapTo(w.get(), QPoint(0, 0)).y(), page->mapTo(w.get(), QPoint(0, 0)).y());
    EXPECT_EQ(ruler->width(), page->width());
    EXPECT_EQ(ruler->RulerUnits(), ruCharacters);
    EXPECT_DOUBLE_EQ(ruler->Step(), AverageCharWidth(ruler, page->font()));

    // Starts from characters, so the fourth click shows the cycle wrapping round. It also leaves
    // the ruler in inches, which the status text below depends on.
    const TRulerUnits expected[] = {ruInches, ruCentimeters, ruCharacters, ruInches};
    for (TRulerUnits units : expected) {
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(30, 6));
        EXPECT_EQ(ruler->RulerUnits(), units);
        EXPECT_EQ(w->Settings().RulerUnits, int(units));
    }

    // The pointer's place in the status line.
    QTest::mouseMove(ruler, QPoint(96, 6));
    QApplication::processEvents();
    auto* status = w->findChild<QLabel*>(QStringLiteral("PStatus"));
    ASSERT_NE(status, nullptr);
    // The pointer is at x = 96, which at 96 pixels to the inch is 96 / 96 = 1.0.
    EXPECT_EQ(status->text(), QStringLiteral("Position: 1.0 inches"));

    // In characters the ticks follow the document's font.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(30, 6));
    // The second of two clicks: inches to centimetres, then centimetres to characters.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(30, 6));
    ASSERT_EQ(ruler->RulerUnits(), ruCharacters);
    const double before = ruler->Step();
    QFont large = page->font();
    // pointSize is -1 for a font sized in pixels, so this needs a page font that is sized in
    // points.
    large.setPointSize(large.pointSize() * 3);
    w->SetDefaultFont(large);
    // Three times the point size need not give exactly three times the average width, so the check
    // asks only for more than double.
    EXPECT_GT(ruler->Step(), 2 * before);
}

TEST_F(AuxWindowsTest, HideRulerTogglesItAndTheSettingsKeepItBetweenRuns) {
    {
        // The inner block destroys this window before the settings are read and the second window
        // is made.
        auto w = MakeWindow();
        TRuler* ruler = w->findChild<TRuler*>(QStringLiteral("Ruler1"));
        EXPECT_EQ(OpenMenu(*w, "Options", "HideRuler1")->text(), QStringLiteral("Hide &Ruler"));
        EXPECT_TRUE(w->Commands().Run(QStringLiteral("HideRuler1")));
        EXPECT_FALSE(ruler->isVisible());
        EXPECT_EQ(OpenMenu(*w, "Options", "HideRuler1")->text(), QStringLiteral("Show &Ruler"));
        // QTest delivers the clicks to the ruler although it is hidden, so the units still move
        // on: characters, inches, centimetres. That is the 2 expected in the settings file.
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(30, 6));
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(30, 6));
        w->close();
    }
    TProfileFile ini;
    ASSERT_TRUE(ini.Load(SettingsFile(), nullptr));
    // The default is empty, so a key that was never written fails the comparison.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("HideRuler"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("RulerUnits"), {}),
              QStringLiteral("2"));
    auto w = MakeWindow();
    TRuler* ruler = w->findChild<TRuler*>(QStringLiteral("Ruler1"));
    EXPECT_FALSE(ruler->isVisible());
    EXPECT_EQ(ruler->RulerUnits(), ruCentimeters);
    w->Commands().Run(QStringLiteral("HideRuler1"));
    EXPECT_TRUE(ruler->isVisible());
}

TEST_F(AuxWindowsTest, SelectorFollowsOpeningRenamingSavingAsAndClosing) {
    const QString a = Write(QStringLiteral("a.txt"), "alpha\n");
    const QString b = Write(QStringLiteral("b.txt"), "beta\n");
    auto w = MakeWindow({a, b});
    Key(w->CurrentPage(), QKeySequence(Qt::Key_F6));
    TfrmPageSelector* selector = Selector(*w);
    ASSERT_NE(selector, nullptr);
    TPliListbox* list = selector->lbxPageNames;
    EXPECT_EQ(list->Items(), (QStringList{a, b}));
    EXPECT_EQ(list->SelectedText(), w->CurrentPage()->DisplayName());
    EXPECT_TRUE(OpenMenu(*w, "Tools", "PageSelector1")->isChecked());

    // Opened.
    const QString c = Write(QStringLiteral("c.txt"), "gamma\n");
    w->OpenDocument(c, false, true);
    EXPECT_EQ(list->Items(), (QStringList{a, b, c}));
    EXPECT_EQ(list->SelectedText(), c);
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Document Selector [3]"));

    // New, then saved under a name.
    w->Commands().Run(QStringLiteral("New2"));
    // Taken before the save, because DisplayName changes to the file's path and the old entry must
    // then be gone from the list.
    const QString untitled = w->CurrentPage()->DisplayName();
    EXPECT_TRUE(list->Items().contains(untitled)) << untitled.toStdString();
    EXPECT_EQ(list->SelectedText(), untitled);
    QTest::keyClicks(w->CurrentPage(), QStringLiteral("new text"));
    ScopedFileDialogs dialogs;
    const QString saved = dir_.filePath(QStringLiteral("saved.txt"));
    // The answer has to be in place before SaveAs2 runs, since the command asks for the file name
    // while it executes.
    dialogs.Answer(TFileDialogResult{true, {saved}, 1, false});
    ScopedMessageBoxes boxes({}, mbYes);
    EXPECT_TRUE(w->Commands().Run(QStringLiteral("SaveAs2")));
    EXPECT_EQ(w->CurrentPage()->DisplayName(), saved);
    EXPECT_FALSE(list->Items().contains(untitled));
    EXPECT_EQ(list->SelectedText(), saved);

    // Closed: the entry goes, the page that becomes current is selected.
    w->Commands().Run(QStringLiteral("Close1"));
    EXPECT_EQ(list->Items(), (QStringList{a, b, c}));
    EXPECT_EQ(list->SelectedText(), w->CurrentPage()->DisplayName());
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Document Selector [3]"));

    // Closing the selector clears the tick; F6 makes a fresh one.
    selector->close();
    // Closing only schedules the deletion. Until the deferred delete is delivered, findChild could
    // still return the closed selector.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Selector(*w), nullptr);
    EXPECT_FALSE(OpenMenu(*w, "Tools", "PageSelector1")->isChecked());
    // The selector was the other top-level window, so the main window is made active again before
    // F6 is sent to its page.
    QApplication::setActiveWindow(w.get());
    Key(w->CurrentPage(), QKeySequence(Qt::Key_F6));
    ASSERT_NE(Selector(*w), nullptr);
    EXPECT_EQ(Selector(*w)->lbxPageNames->Items(), (QStringList{a, b, c}));
}

TEST_F(AuxWindowsTest, ArrowKeysInTheSelectorBrowseTheDocumentsAndDeleteClosesOne) {
    const QString a = Write(QStringLiteral("a.txt"), "alpha\n");
    const QString b = Write(QStringLiteral("b.txt"), "beta\n");
    const QString c = Write(QStringLiteral("c.txt"), "gamma\n");
    auto w = MakeWindow({a, b, c});
    // Starts at the first page, so that two Down keys lead to b and then to c.
    w->SelectPage(0);
    w->Commands().Run(QStringLiteral("PageSelector1"));
    TfrmPageSelector* selector = Selector(*w);
    ASSERT_NE(selector, nullptr);
    TPliListbox* list = selector->lbxPageNames;
    // A widget gets the keyboard focus only in the active window, so the selector is activated
    // before its list is focused.
    QApplication::setActiveWindow(selector);
    list->setFocus();
    ASSERT_EQ(list->SelectedText(), a);

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(w->CurrentPage()->DisplayName(), b);
    // If changing the page moved the focus into the editor, the user's next arrow key would move
    // the caret there instead of browsing on.
    EXPECT_EQ(QApplication::focusWidget(), list) << "the focus stays in the selector";
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(w->CurrentPage()->DisplayName(), c);
    EXPECT_EQ(QApplication::focusWidget(), list);

    // Delete closes c; b, to its left, becomes current and is selected.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(w->Pages().Count(), 2);
    EXPECT_EQ(w->CurrentPage()->DisplayName(), b);
    EXPECT_EQ(list->Items(), (QStringList{a, b}));
    EXPECT_EQ(list->SelectedText(), b);

    // Enter returns to the editor.
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on the page itself or on a widget inside it; both count as being back in
    // the document.
    EXPECT_TRUE(focus == w->CurrentPage() || w->CurrentPage()->isAncestorOf(focus))
        << "the focus is in the current document";
}

TEST_F(AuxWindowsTest, SelectorOpenAtExitOpensAgainAtTheNextStart) {
    {
        auto w = MakeWindow();
        w->Commands().Run(QStringLiteral("PageSelector1"));
        ASSERT_NE(Selector(*w), nullptr);
        // The window is closed with the selector still open, which is the state the ShowSelector
        // setting must record.
        w->close();
    }
    TProfileFile ini;
    ASSERT_TRUE(ini.Load(SettingsFile(), nullptr));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("ShowSelector"), {}),
              QStringLiteral("1"));
    auto w = MakeWindow();
    // Gives the event loop a turn, so that a selector opened just after startup is there to be
    // found.
    QApplication::processEvents();
    EXPECT_NE(Selector(*w), nullptr);
}

TEST_F(AuxWindowsTest, ShiftF1OpensTheAboutBox) {
    auto w = MakeWindow();
    QString title, first;
    ScopedModal modal([&](QDialog& dialog) {
        auto& about = dynamic_cast<TfrmAbout&>(dialog);
        title = about.windowTitle();
        first = about.Memo1->Text().section(QLatin1Char('\n'), 0, 0);
        return int(QDialog::Accepted);
    });
    Key(w->CurrentPage(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    EXPECT_EQ(title, QStringLiteral("About"));
    EXPECT_EQ(first, QStringLiteral("Quillory v2.3"));
    // Cleared so that the second check cannot pass on the title left by the first dialog. The same
    // responder serves both runs.
    title.clear();
    EXPECT_TRUE(w->Commands().Run(QStringLiteral("About2"))); // the status bar's menu
    EXPECT_EQ(title, QStringLiteral("About"));
}

TEST_F(AuxWindowsTest, SelectorGoesIntoTheTrayWithTheWindowAndComesBack) {
    auto w = MakeWindow();
    // A separate TWindowSelector on the real window, so the tray steps can be called directly
    // without a tray icon.
    TWindowSelector selector(*w);
    selector.HideForTray();
    EXPECT_EQ(selector.Selector(), nullptr) << "nothing to hide without a selector";
    selector.Show();
    ASSERT_NE(selector.Selector(), nullptr);
    selector.HideForTray();
    EXPECT_FALSE(selector.Selector()->isVisible());
    selector.ShowAfterTray();
    EXPECT_TRUE(selector.Selector()->isVisible());
    // A selector the user had closed is not brought back.
    selector.Selector()->close();
    // The closed selector must really be deleted first; then ShowAfterTray has nothing to show and
    // must not make a new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    selector.ShowAfterTray();
    EXPECT_EQ(selector.Selector(), nullptr);
}
