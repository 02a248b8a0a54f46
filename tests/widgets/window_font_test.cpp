// Fonts and filters in the main window: "&Font..." on the current document (the ruler follows),
// the font button of the preferences and document-properties dialog, and a changed filter
// string reaching the favourite lists and the open dialog — all through the real menu items,
// buttons and dialogs.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/window_options.h"
#include "control_input.h"
#include "controls/input_list_box.h"
#include "controls/labelled_controls.h"
#include "controls/pli_memo.h"
#include "dialogs/font_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/ruler.h"
#include "favorites/favorites_window.h"
#include "main_window_fixture.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Scrolls first because visualItemRect() gives viewport coordinates; a row out of sight would lie
// outside the area that can be clicked.
void ClickEntry(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// What the font dialog is asked to do: pick a font other than the one shown (or keep it), type
// a size, click the style boxes, then OK or Cancel.
struct TFontChoice {
    bool pickOther = true;
    // Empty leaves the size shown in the dialog as it is.
    QString size;
    bool clickBold = false;
    bool clickItalic = false;
    bool ok = true;
};
// What the dialog run saw.
struct TFontRun {
    // The font name selected in the list when the dialog was answered, filled in for Cancel as
    // well as for OK.
    QString picked;
    // Tells a dialog that never opened from one that opened and changed nothing.
    bool seen = false;
};

// Works the dialog as a user would and returns its result, so that a ScopedModal handler can pass
// it on as the outcome of the modal run. What was picked goes back through run.
int AnswerFontDialog(TfrmFontDialog& d, const TFontChoice& choice, TFontRun& run) {
    run.seen = true;
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
    EXPECT_GE(d.lbxFont->ItemIndex(), 0) << "the current font is selected";
    if (choice.pickOther) {
        // Any row but the current one will do: row 1 if row 0 is selected, else row 0. This needs
        // at least two fonts in the list.
        const int row = d.lbxFont->ItemIndex() == 0 ? 1 : 0;
        ClickEntry(d.lbxFont, row);
    }
    run.picked = d.lbxFont->SelectedText();
    if (!choice.size.isEmpty()) Type(d.edt_lbxSize, choice.size);
    // A click flips the box whatever its state, so the tests expect the old style inverted and not
    // simply bold or italic.
    if (choice.clickBold) Click(d.cbxBold);
    if (choice.clickItalic) Click(d.cbxItalic);
    QTest::mouseClick(choice.ok ? d.btnOk : d.btnCancel, Qt::LeftButton);
    return d.result();
}

// The settings file lies in a temporary folder that belongs to the test, so the windows never
// touch a user's own settings. Windows made one after another in the same test share that file.
class WindowFontTest : public ::testing::Test {
protected:
    std::unique_ptr<TQRM_FrmNotepad> MakeWindow() {
        TStartupOptions options;
        options.settingsFileName = dir_.filePath(QStringLiteral("quillory.INI"));
        return ShowActiveWindow(options);
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(WindowFontTest, FontMenuItemChangesTheDocumentAndTheRuler) {
    // The rows run in order on one page, and each starts from the font the row before it left. The
    // last one therefore begins with the 17 point bold font of the second and only adds italic.
    struct Row {
        TFontChoice choice;
        bool changes;
    } rows[] = {
        {{true, "17", true, false, false}, false}, // Cancel
        {{true, "17", true, false, true}, true},
        {{false, "", false, true, true}, true}, // the style alone
    };
    auto w = MakeWindow();
    TFilePage* page = w->CurrentPage();
    ASSERT_TRUE(page);
    auto* ruler = w->findChild<TRuler*>();
    ASSERT_TRUE(ruler);
    for (Row& r : rows) {
        TFontRun run;
        const QFont before = page->font();
        const bool usedDefaults = page->UseDefaultFont;
        // Installed before the menu item is triggered, as the dialog runs inside trigger(). The
        // cast to a reference throws if some other dialog opens.
        ScopedModal modal([&](QDialog& d) {
            return AnswerFontDialog(dynamic_cast<TfrmFontDialog&>(d), r.choice, run);
        });
        QAction* item = MenuItem(*w, "Document", "Font1");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), "&Font...");
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(run.seen);
        if (!r.changes) {
            EXPECT_EQ(page->font(), before);
            EXPECT_EQ(page->UseDefaultFont, usedDefaults);
            continue;
        }
        EXPECT_EQ(page->font().family(), run.picked);
        // An empty size means nothing was typed, so the page must keep the size it had.
        EXPECT_EQ(page->font().pointSize(), r.choice.size.isEmpty() ? before.pointSize() : 17);
        // "Not equal" works as an exclusive or: a regular font with one click becomes bold, and a
        // bold one without a click stays bold.
        EXPECT_EQ(page->font().bold(), before.bold() != r.choice.clickBold);
        EXPECT_EQ(page->font().italic(), before.italic() != r.choice.clickItalic);
        EXPECT_FALSE(page->UseDefaultFont) << "the page keeps its own font";
        EXPECT_EQ(ruler->RulerFont(), page->font()) << "the ruler follows";
        // The focus may sit on the page itself or on a child widget inside it; both count.
        EXPECT_TRUE(w->focusWidget() == page || page->isAncestorOf(w->focusWidget()))
            << "the document has the focus back";
    }
    // A later default font leaves the page's own font alone.
    const QFont own = page->font();
    // UseDefaultFont is off by now, so the new default must pass this page by.
    w->SetDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 21));
    EXPECT_EQ(page->font(), own);
}

TEST_F(WindowFontTest, FontItemEnabledOnEveryDocument) {
    auto w = MakeWindow();
    QFile file(dir_.filePath(QStringLiteral("locked.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text\r\n");
    file.close();
    struct Row {
        const char* what;
        std::function<void()> make;
    } rows[] = {
        {"blank page", [] {}},
        {"typed text", [&] { QTest::keyClicks(w->CurrentPage(), "abc"); }},
        {"read-only file", [&] { w->OpenDocument(file.fileName(), true, true); }},
    };
    // The steps build on each other in one window: the text is typed into the blank page of the
    // first row, and the file is opened after that.
    for (const Row& r : rows) {
        r.make();
        QApplication::processEvents();
        EXPECT_TRUE(MenuItem(*w, "Document", "Font1")->isEnabled()) << r.what;
    }
}

TEST_F(WindowFontTest, PreferencesFontButtonSetsTheDefaultFont) {
    struct Row {
        bool documentProperties;
        TFontChoice choice;
        bool optionsOk;
        bool changes;
    } rows[] = {
        {false, {true, "15", true, false, false}, true, false}, // font dialog cancelled
        {false, {true, "15", true, false, true}, false, false}, // preferences cancelled
        {false, {true, "15", true, false, true}, true, true},
        {true, {true, "13", false, true, true}, true, true},
        {true, {false, "", true, false, true}, true, true}, // bold alone counts
    };
    for (Row& r : rows) {
        // Each row has a new window, but the settings file is shared, so the fonts to compare with
        // are read from this window and not taken as fixed defaults.
        auto w = MakeWindow();
        TFilePage* page = w->CurrentPage();
        TFontRun run;
        const TSettingsFont defaultBefore = w->Settings().Font;
        const QFont pageBefore = page->font();
        QFont sampleBefore;
        QFont sampleAfter;
        // This handler is entered twice, the second time from within the first: the click on
        // BBFont opens the font dialog while the options dialog is still being answered. The cast
        // tells the two apart.
        ScopedModal modal([&](QDialog& d) {
            if (auto* font = dynamic_cast<TfrmFontDialog*>(&d))
                return AnswerFontDialog(*font, r.choice, run);
            d.show();
            Child<QTabWidget>(d, "PageControl")->setCurrentIndex(r.documentProperties ? 0 : 1);
            QApplication::processEvents();
            auto* sample = Child<QPlainTextEdit>(d, "edtSample");
            sampleBefore = sample->font();
            QTest::mouseClick(Child<QPushButton>(d, "BBFont"), Qt::LeftButton);
            // The click returns only after the font dialog has closed, so the sample already shows
            // what was chosen there.
            sampleAfter = sample->font();
            if (r.documentProperties) {
                EXPECT_EQ(Child<QCheckBox>(d, "cbxDefault")->isChecked(), !r.changes)
                    << "a new font leaves the defaults";
            }
            return int(r.optionsOk ? QDialog::Accepted : QDialog::Rejected);
        });
        MenuItem(*w, r.documentProperties ? "Document" : "Options",
                 r.documentProperties ? "PageProperties2" : "Options1")
            ->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(run.seen);
        const std::string row = std::to_string(&r - rows);
        // The sample follows the font dialog's own answer, whatever becomes of the options dialog.
        // In the second row it shows the new font although the preferences are then cancelled and
        // nothing is kept.
        if (r.choice.ok) {
            EXPECT_EQ(sampleAfter.family(), run.picked) << row;
        } else {
            EXPECT_EQ(sampleAfter, sampleBefore) << row;
        }
        if (!r.changes) {
            EXPECT_TRUE(w->Settings().Font == defaultBefore) << row;
            EXPECT_EQ(page->font(), pageBefore) << row;
            continue;
        }
        // With no size typed, as in the last row, the size expected is the one the sample had
        // before the click.
        const int size = r.choice.size.isEmpty() ? sampleBefore.pointSize() : r.choice.size.toInt();
        if (r.documentProperties) {
            EXPECT_TRUE(w->Settings().Font == defaultBefore) << row << " only the document changes";
            EXPECT_EQ(page->font().family(), run.picked) << row;
            EXPECT_EQ(page->font().pointSize(), size) << row;
            EXPECT_EQ(page->font().bold(), sampleBefore.bold() != r.choice.clickBold) << row;
            EXPECT_EQ(page->font().italic(), sampleBefore.italic() != r.choice.clickItalic) << row;
            EXPECT_FALSE(page->UseDefaultFont) << row;
            EXPECT_EQ(w->findChild<TRuler*>()->RulerFont(), page->font()) << row;
        } else {
            EXPECT_EQ(w->Settings().Font.Name, run.picked) << row;
            EXPECT_EQ(w->Settings().Font.Size, size) << row;
            // One click on a default that was not bold; just one row, the third, gets to this
            // branch.
            EXPECT_TRUE(w->Settings().Font.Bold) << row;
            EXPECT_EQ(page->font().family(), run.picked) << row << " the page follows";
        }
    }
}

// Deleting the first filter in Preferences: the open dialog keeps the filter chosen before
// (now one place up) and the favourite lists' "Select Files" dialog offers the new list.
TEST_F(WindowFontTest, ChangedFilterStringReachesFavoritesAndTheOpenDialog) {
    auto w = MakeWindow();
    ScopedFileDialogs files;
    const QString before = w->Settings().FileBoxFilter;
    ASSERT_TRUE(before.startsWith("Text files (*.txt)|*.txt|DOS Ascii"));
    TFileDialogResult chosen;
    chosen.accepted = true;
    // Filter indexes count from 1, so 2 is the second description and pattern pair.
    chosen.filterIndex = 2; // "DOS Ascii"
    files.Answer(chosen);
    MenuItem(*w, "File", "Open2")->trigger();
    ASSERT_EQ(files.Requests().size(), 1u);
    // The request records the index the dialog was opened with, the first filter; the answer's 2
    // shows up only in the next request.
    EXPECT_EQ(files.Requests()[0].filterIndex, 1);

    // One handler serves both dialogs of this test. For the favourites it presses Add, which asks
    // for files and so makes the third request, then rejects the dialog.
    ScopedModal modal([&](QDialog& d) {
        if (auto* favorites = dynamic_cast<TfrmFavorites*>(&d)) {
            favorites->show();
            QApplication::processEvents();
            QTest::mouseClick(Child<QPushButton>(d, "btnAdd"), Qt::LeftButton);
            return int(QDialog::Rejected);
        }
        d.show();
        QApplication::setActiveWindow(&d);
        Child<QTabWidget>(d, "PageControl")->setCurrentIndex(2);
        QApplication::processEvents();
        // The row has to be selected first, since the delete button works on the selected filter.
        ClickEntry(Child<QListWidget>(d, "lbxFilters"), 0);
        QTest::mouseClick(Child<QPushButton>(d, "btnDelete"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    MenuItem(*w, "Options", "Options1")->trigger();
    QApplication::processEvents();
    const QString after = w->Settings().FileBoxFilter;
    // Exactly the first pair with its separators is cut off; the rest of the string stays as it
    // was.
    EXPECT_EQ(after, before.mid(QStringLiteral("Text files (*.txt)|*.txt|").size()));

    files.Answer({});
    MenuItem(*w, "File", "Open2")->trigger();
    ASSERT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(files.Requests()[1].filter, after);
    // The choice was 2 in the old list; with the first pair gone the same filter is number 1.
    EXPECT_EQ(files.Requests()[1].filterIndex, 1) << "still DOS Ascii, now the first filter";

    files.Answer({});
    MenuItem(*w, "File", "FavoriteFiles2")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(files.Requests().size(), 3u);
    EXPECT_EQ(files.Requests()[2].title, "Select Files");
    EXPECT_EQ(files.Requests()[2].filter, after);
}

// Takes the old string, the new one and the old index, counted from 1, and expects the index of
// the same filter in the new string. An equal description with an equal pattern is preferred, and
// if nothing matches the answer is 1.
TEST(FilterIndexAfterChange, KeepsTheChosenFilter) {
    // Index 2 here is DOS with *.asc. In the fourth row a DOS with *.dos comes second and the
    // exact pair third, so 3 is expected and not 2.
    const QString old = "Text (*.txt)|*.txt|DOS|*.asc|All|*.*";
    struct Row {
        const char* now;
        int index;
        int expected;
    } rows[] = {
        {"DOS|*.asc|All|*.*", 2, 1},             // moved up
        {"All|*.*|Text (*.txt)|*.txt", 1, 2},    // moved down
        {"Text (*.txt)|*.text|All|*.*", 1, 1},   // same description, other wild cards
        {"Ini|*.ini|DOS|*.dos|DOS|*.asc", 2, 3}, // the exact pair wins
        {"Ini|*.ini|Batch|*.bat", 2, 1},         // gone: the first
        {"DOS|*.asc", 9, 1},                     // out of range before
        {"DOS|*.asc", 0, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FilterIndexAfterChange(old, r.now, r.index), r.expected)
            << r.now << " " << r.index;
}
