// Applying a confirmed preferences record to the window and its pages.
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/preferences.h"
#include "support/seams.h"

#include <QApplication>
#include <QMenuBar>
#include <gtest/gtest.h>

// Gathering and applying must be exact inverses for a fresh window. A field that is read but not
// written back, or is rounded or limited on the way, makes the two settings differ.
TEST(Preferences, GatherThenApplyChangesNothing) {
    TQRM_FrmNotepad w(TStartupOptions{});
    const TSettings before = w.Settings();
    ApplyPreferences(w, GatherPreferences(w));
    EXPECT_TRUE(w.Settings() == before);
}

TEST(Preferences, DefaultsReachOnlyPagesThatUseThem) {
    TQRM_FrmNotepad w(TStartupOptions{});
    w.show();
    // With reuse off, NewPage has to add a second page, so that `own` and `follows` are different
    // pages.
    w.Pages().ReuseBlankPage = false;
    w.NewPage(QString(), true);
    TFilePage* own = w.CurrentPage();
    // Clearing this one flag keeps word wrap and tab settings from the page too, not just the
    // font.
    own->UseDefaultFont = false;
    TFilePage* follows = w.Pages().Page(0);

    TPreferencesRec r = GatherPreferences(w);
    r.WordWrap = true;
    r.TabSettings = "0.5;1";
    r.HideStatusLine = true;
    r.LargeButtons = true;
    // Out-of-range input is limited rather than refused: 250 becomes 99, and the 100-character
    // filter is cut to 80.
    r.IndentSize = 250;
    r.DateFilter = QString(100, 'd');
    r.PageColor = 0x00FFEEDD; // 0x00BBGGRR
    ApplyPreferences(w, r);

    EXPECT_TRUE(follows->WordWrap());
    EXPECT_EQ(follows->TabSettings(), "0.5;1");
    EXPECT_FALSE(own->WordWrap());
    EXPECT_EQ(own->TabSettings(), "");
    EXPECT_TRUE(w.Settings().HideStatusBar);
    EXPECT_FALSE(w.findChild<QWidget*>("PBottomBar")->isVisible());
    // The button bar proves that the window is shown, so the hidden bottom bar is due to the
    // setting.
    EXPECT_TRUE(w.findChild<QWidget*>("PButtonBar")->isVisible());
    EXPECT_EQ(w.Settings().IndentSize, 99);
    EXPECT_EQ(w.Settings().DateFilter.size(), 80);
    EXPECT_EQ(follows->PaperColor(), QColor(0xDD, 0xEE, 0xFF));
}

TEST(Preferences, BrowserRule) {
    TQRM_FrmNotepad w(TStartupOptions{});
    TPreferencesRec r = GatherPreferences(w);
    ASSERT_TRUE(w.Settings().UseRegSettings);
    r.BrowserPath = "/usr/bin/firefox";
    ApplyPreferences(w, r);
    EXPECT_FALSE(w.Settings().UseRegSettings);
    EXPECT_EQ(w.Settings().BrowserName, "/usr/bin/firefox");
    r.BrowserPath.clear();
    // Clearing the path must undo the first call, which had switched UseRegSettings off.
    ApplyPreferences(w, r);
    EXPECT_TRUE(w.Settings().UseRegSettings) << "an empty name goes back to the system's browser";
}
