// The preferences and document-properties dialog: opened by its menu items and buttons in the
// main window, edited by keys and clicks, confirmed or cancelled; the filter list editor's size
// rule, the auto-load exclusion, the tab units and the "&Default" rules.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "control_input.h"
#include "dialogs/options_dialog.h"
#include "main_window_fixture.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test gets a settings file in a temporary directory of its own, so what one test changes
// cannot reach another or the user's settings. The directory is a member of the fixture and
// therefore outlasts the window, which is a local of the test body.
class OptionsTest : public ::testing::Test {
protected:
    std::unique_ptr<TQRM_FrmNotepad> MakeWindow() {
        TStartupOptions options;
        options.settingsFileName = dir_.filePath(QStringLiteral("quillory.INI"));
        return ShowActiveWindow(options);
    }
    QTemporaryDir dir_;
};

// A record with enough filled in to load the dialog; the tests change single fields of it. The tab
// settings are in inches, and the filter string is a row of description and wild card pairs, all
// parted by "|".
TPreferencesRec SampleRecord() {
    TPreferencesRec r;
    r.FontName = "Monospace";
    r.FontSize = 10;
    r.TabSettings = "1;0.5;1";
    r.FileFilter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    r.PageColor = kColorWindow;
    return r;
}

} // namespace

TEST_F(OptionsTest, PreferencesMenuItemChangesTheWindowOnOk) {
    auto w = MakeWindow();
    // The status bar must start out shown, because the click below flips the box and would
    // otherwise switch the setting off.
    ASSERT_FALSE(w->Settings().HideStatusBar);
    bool seen = false;
    // The handler takes the place of the dialog's modal run, and its return value becomes the
    // result. It has to be in place before the menu item is triggered, and it shows the dialog
    // itself because clicks need visible controls.
    ScopedModal modal([&](QDialog& d) {
        // A cast to a reference throws if another dialog was opened, so the wrong one cannot pass
        // unnoticed.
        auto& dialog = dynamic_cast<TDlgOptions&>(d);
        seen = true;
        dialog.show();
        auto* tabs = Child<QTabWidget>(dialog, "PageControl");
        EXPECT_EQ(dialog.windowTitle(), "Preferences");
        EXPECT_EQ(tabs->count(), 4);
        // Every page is brought to the front and drawn once before any control is used.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            dialog.grab().save(QStringLiteral("/tmp/options_page%1.png").arg(i + 1));
        }
        // The check box lies on the first page, and the loop has left the last one in front.
        tabs->setCurrentIndex(0);
        Click(Child<QCheckBox>(dialog, "CBHideStatus"));
        tabs->setCurrentIndex(3);
        Type(Child<QLineEdit>(dialog, "edtIndentWidth"), "x4"); // the letter is refused
        Type(Child<QLineEdit>(dialog, "edtDateFilter"), "yyyy");
        return int(QDialog::Accepted);
    });
    MenuItem(*w, "Options", "Options1")->trigger();
    QApplication::processEvents();
    // Without this flag a menu item that opened nothing would be seen only through the settings
    // that failed to change.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(w->Settings().HideStatusBar);
    EXPECT_FALSE(w->findChild<QWidget*>("PBottomBar")->isVisible());
    EXPECT_EQ(w->Settings().IndentSize, 4);
    EXPECT_EQ(w->Settings().DateFilter, "yyyy");
}

TEST_F(OptionsTest, CancelChangesNothing) {
    auto w = MakeWindow();
    // This is a copy, not a reference, so it keeps the old values whatever the dialog does to the
    // window's settings.
    const TSettings before = w->Settings();
    ScopedModal modal([&](QDialog& d) {
        Click(Child<QCheckBox>(d, "CBHideMenu"));
        Click(Child<QCheckBox>(d, "CBLargeButtons"));
        return int(QDialog::Rejected);
    });
    // The options command has two buttons, and the visible one is clicked: the first if it exists
    // and is shown, otherwise the second. The cast gives both branches a common pointer type.
    Click(w->Commands().Button("SBOptions") && w->Commands().Button("SBOptions")->isVisible()
              ? static_cast<QWidget*>(w->Commands().Button("SBOptions"))
              : w->Commands().Button("BBOptions"));
    QApplication::processEvents();
    EXPECT_TRUE(w->Settings() == before);
}

TEST_F(OptionsTest, DocumentPropertiesChangeOnlyThePage) {
    auto w = MakeWindow();
    TFilePage* page = w->CurrentPage();
    ASSERT_TRUE(page);
    // The program's word wrap and the page's line-end format are noted first, as the test must
    // show that one stays and the other changes.
    const bool programWrap = w->Settings().WordWrap;
    const int unixBefore = page->UnixFormat;
    ScopedModal modal([&](QDialog& d) {
        d.show();
        EXPECT_EQ(d.windowTitle(), "Current Document Properties");
        auto* tabs = Child<QTabWidget>(d, "PageControl");
        EXPECT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), "Properties");
        d.grab().save("/tmp/options_properties.png");
        auto* unix = Child<QCheckBox>(d, "CBUnixFormat");
        EXPECT_TRUE(unix->isEnabled());
        // The space key toggles a check box that has the focus, so the keyboard path is covered
        // here and the mouse path by the word wrap box.
        unix->setFocus();
        QTest::keyClick(unix, Qt::Key_Space);
        Click(Child<QCheckBox>(d, "CBWordWrap"));
        EXPECT_FALSE(Child<QCheckBox>(d, "cbxDefault")->isChecked())
            << "changing word wrap leaves the defaults";
        return int(QDialog::Accepted);
    });
    MenuItem(*w, "Document", "PageProperties2")->trigger();
    QApplication::processEvents();
    // The format is a number that is 0 or 1 here, and 1 minus the old value is the other one, so
    // the check works from either start.
    EXPECT_EQ(page->UnixFormat, 1 - unixBefore);
    EXPECT_NE(page->WordWrap(), programWrap);
    EXPECT_EQ(w->Settings().WordWrap, programWrap);
    EXPECT_FALSE(page->UseDefaultFont);
}

TEST(OptionsDialog, AutoLoadBoxesExcludeEachOther) {
    TPreferencesRec r = SampleRecord();
    // Both flags set is a state the dialog cannot show, so loading has to settle it: the files box
    // wins and the favourites box is cleared. After that, ticking either box clears the other.
    r.AutoLoadFiles = r.AutoLoadFavorites = true;
    TDlgOptions d(nullptr, false, 96);
    d.LoadRecord(r);
    auto* files = Child<QCheckBox>(d, "CBAutoLoad");
    auto* favorites = Child<QCheckBox>(d, "CBAutoLoadFavorites");
    EXPECT_TRUE(files->isChecked());
    EXPECT_FALSE(favorites->isChecked());
    d.show();
    Click(favorites);
    EXPECT_FALSE(files->isChecked());
    Click(files);
    EXPECT_FALSE(favorites->isChecked());
}

TEST(OptionsDialog, TabSettingsInOtherUnits) {
    struct Case {
        int units;
        // The stops 0.5 and 1 inch give 0.5 * 2.54 = 1.27 and 2.54 in unit 1, and at 96 pixels per
        // inch 48 and 96 in unit 2. The record's three entries become two there; in inches the
        // text is shown as it was stored.
        const char* shown;
    } cases[] = {{0, "1;0.5;1"}, {1, "1.27;2.54"}, {2, "48;96"}};
    for (const Case& c : cases) {
        TPreferencesRec r = SampleRecord();
        r.TabUnits = c.units;
        TDlgOptions d(nullptr, false, 96);
        d.LoadRecord(r);
        EXPECT_EQ(Child<QLineEdit>(d, "edtTabWidth")->text(), c.shown) << c.units;
    }
    // Pixels and back to inches without editing keeps the record's text.
    TPreferencesRec r = SampleRecord();
    TDlgOptions d(nullptr, false, 96);
    d.LoadRecord(r);
    d.show();
    auto* units = Child<QComboBox>(d, "cmbUnits");
    auto* tabs = Child<QLineEdit>(d, "edtTabWidth");
    units->setCurrentIndex(2);
    EXPECT_EQ(tabs->text(), "48;96");
    // Converting 48 and 96 back would give just two stops, but the record's "1;0.5;1" must return,
    // as nothing was typed in between.
    units->setCurrentIndex(0);
    TPreferencesRec out = r;
    d.StoreRecord(out);
    EXPECT_EQ(out.TabSettings, "1;0.5;1");
    // Typed in pixels: stored in inches; letters are refused.
    units->setCurrentIndex(2);
    // The letter is dropped, leaving 24 and 96 pixels. Divided by 96 they are stored as
    // "0.25;1.00", with two decimals. The record keeps unit 2 as the way to show them, although
    // the stored text is in inches.
    Type(tabs, "24;a96");
    EXPECT_EQ(tabs->text(), "24;96");
    d.StoreRecord(out);
    EXPECT_EQ(out.TabSettings, "0.25;1.00");
    EXPECT_EQ(out.TabUnits, 2);
}

// Ticking the default box loads the program's values into the controls; changing one of them
// afterwards unticks it but leaves the other loaded values where they are.
TEST(OptionsDialog, DefaultThenWordWrapClearsDefault) {
    TPreferencesRec defaults = SampleRecord();
    defaults.WordWrap = true;
    defaults.TabSettings = "2";
    TPreferencesRec r = SampleRecord();
    r.UseDefaults = false;
    // The program's defaults are handed over separately from the record, so the dialog can load
    // them later, when the box is ticked.
    TDlgOptions d(nullptr, true, 96, defaults);
    d.LoadRecord(r);
    d.show();
    auto* def = Child<QCheckBox>(d, "cbxDefault");
    auto* wrap = Child<QCheckBox>(d, "CBWordWrap");
    EXPECT_FALSE(def->isChecked()) << "loading does not clear or set it";
    Click(def);
    EXPECT_TRUE(def->isChecked());
    EXPECT_TRUE(wrap->isChecked()) << "the program's word wrap was loaded";
    EXPECT_EQ(Child<QLineEdit>(d, "edtTabWidth")->text(), "2");
    // Word wrap was just loaded as on, so this click turns it off, and the page no longer matches
    // the defaults.
    Click(wrap);
    EXPECT_FALSE(def->isChecked());
    TPreferencesRec out = r;
    d.StoreRecord(out);
    EXPECT_FALSE(out.UseDefaults);
    EXPECT_FALSE(out.WordWrap);
    EXPECT_EQ(out.TabSettings, "2") << "inches stay as typed";
}

TEST(OptionsDialog, FilterEditsKeepTheStringWithin255Characters) {
    // A filter string of `size` characters in filters of 20-character descriptions.
    auto filterOf = [](int size) {
        QString s;
        // The first filter takes 20 + 4 = 24 characters and each later one 25 with its separator.
        // For 230 the loop stops at 24 + 8 * 25 = 224, as another 24 would not fit, and six "y"
        // lengthen the last wild card to reach the size.
        while (s.size() + 24 <= size)
            s += (s.isEmpty() ? "" : "|") + QString(20, 'd') + "|*.x";
        while (s.size() < size)
            s += 'y';
        return s;
    };
    struct Case {
        int size;          // running size at opening
        const char* typed; // description typed into a new filter, or "" for New only
        bool limitShown;
    } cases[] = {
        // The new filter "New" counts once its texts are committed: the description by its
        // change in length, then the wild cards.
        {247, "", true},                         // New refused at 247
        {246, "", false},                        // New accepted
        {230, "abcdefghijklmnopqrst", false},    // 230 + 17 + 3 = 250
        {230, "abcdefghijklmnopqrstuvwx", true}, // 230 + 21 + 3 = 254: wild cards refused
    };
    for (const Case& c : cases) {
        // A recorder for each case, so that a message seen below comes from this case alone.
        ScopedMessageBoxes boxes;
        TPreferencesRec r = SampleRecord();
        r.FileFilter = filterOf(c.size);
        ASSERT_EQ(r.FileFilter.size(), c.size);
        TDlgOptions d(nullptr, false, 96);
        d.LoadRecord(r);
        d.show();
        QApplication::setActiveWindow(&d); // focus changes commit the edit boxes
        auto* list = Child<QListWidget>(d, "lbxFilters");
        const int before = list->count();
        Click(Child<QPushButton>(d, "btnNew"));
        // An empty text stands for pressing New and nothing else. Otherwise going to the wild card
        // box commits the description, 20 characters in place of the 3 of "New", which adds 17;
        // the wild cards then add their own 3.
        if (*c.typed) {
            Type(Child<QLineEdit>(d, "edtDescription"), c.typed);
            Type(Child<QLineEdit>(d, "edtWildCards"), "*.z");
            Child<QPushButton>(d, "btnNew")->setFocus(); // leaving the box commits it
            QApplication::processEvents();
        }
        const QStringList texts = boxes.Texts();
        EXPECT_EQ(!texts.isEmpty(), c.limitShown) << c.size << " " << c.typed;
        if (c.limitShown) {
            EXPECT_EQ(texts.first(), kFilterSizeError);
        }
        // At 247 the New button itself is refused, so no row may have been added. In the 254 case
        // the row exists already and only its wild cards are turned down.
        if (c.size >= 247) {
            EXPECT_EQ(list->count(), before);
        }
        TPreferencesRec out = r;
        d.StoreRecord(out);
        // Whether or not an edit was refused, the string that is stored must fit in 255
        // characters, and the running size must stay within 253: 250 is accepted and 254 is not.
        EXPECT_LE(out.FileFilter.size(), 255) << c.size << " " << c.typed;
        EXPECT_LE(d.FilterSize(), 253);
    }
}

TEST(OptionsDialog, FilterListNewDeleteAndMove) {
    ScopedMessageBoxes boxes;
    TPreferencesRec r = SampleRecord();
    TDlgOptions d(nullptr, false, 96);
    d.LoadRecord(r);
    d.show();
    QApplication::setActiveWindow(&d);
    auto* list = Child<QListWidget>(d, "lbxFilters");
    Click(Child<QPushButton>(d, "btnNew"));
    Type(Child<QLineEdit>(d, "edtDescription"), "Ini");
    Type(Child<QLineEdit>(d, "edtWildCards"), "*.ini");
    // Moving the focus to the other box commits the wild cards just typed; without it the new
    // filter would be moved before its text was complete.
    Child<QLineEdit>(d, "edtDescription")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->currentItem()->text(), "Ini");
    // The list now has three rows, so two presses are enough to bring the new one to the top,
    // where the button must switch itself off.
    Click(Child<QPushButton>(d, "btnMoveUp"));
    Click(Child<QPushButton>(d, "btnMoveUp"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(Child<QPushButton>(d, "btnMoveUp")->isEnabled());
    // With "Ini" at the top, the last row is "All files", and deleting it leaves "Ini" and "Text
    // files" in the stored string, in the order shown in the list.
    list->setCurrentRow(2);
    Click(Child<QPushButton>(d, "btnDelete"));
    TPreferencesRec out = r;
    d.StoreRecord(out);
    EXPECT_EQ(out.FileFilter, "Ini|*.ini|Text files (*.txt)|*.txt");
    EXPECT_TRUE(boxes.Texts().isEmpty());
}
