// Find and replace through the main window: documents in tab order, Search Again's rule.
#include "app/command_table.h"
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/window_search.h"
#include "framework/tab_set.h"
#include "support/seams.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Searches and replaces across several documents of one main window, with the dialogs' fields set
// directly. Each text gets its own page: the first fills the page the window starts with, and
// ReuseBlankPage is off so that NewPage adds a page for each later one. Carets go to the start and
// the first page is selected, so a search begins at the top of the first document.
std::unique_ptr<TQRM_FrmNotepad> WindowWith(const QStringList& texts) {
    auto w = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
    w->show();
    w->Pages().ReuseBlankPage = false;
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0) w->NewPage(QString(), true);
        w->CurrentPage()->SetText(texts[i]);
        w->CurrentPage()->SetSel(0, 0);
    }
    w->SelectPage(0);
    return w;
}
} // namespace

TEST(WindowSearch, FindsInTheNextDocumentAndSelectsItsTab) {
    auto w = WindowWith({"nothing here", "a needle in b"});
    TWindowSearch& s = w->Search();
    EXPECT_FALSE(ItemAllowed("SearchAgain1", w->CommandState())) << "no search text yet";
    s.dlgFind.SetSearchToken("needle");
    s.dlgFind.SetSearchAll(true);
    ASSERT_TRUE(s.Run().FindFromFindDialog());
    EXPECT_EQ(w->Tabs()->currentIndex(), 1);
    EXPECT_EQ(w->CurrentPage()->SelText(), "needle");
    EXPECT_TRUE(ItemAllowed("SearchAgain1", w->CommandState()));
}

TEST(WindowSearch, ReplaceAllSkipsReadOnlyDocumentsAndUndoesInOneStep) {
    auto w = WindowWith({"aa a", "a", "a a"});
    w->Pages().Page(1)->SetReadOnly(true);
    TWindowSearch& s = w->Search();
    s.dlgReplace.SetSearchToken("a");
    s.dlgReplace.SetReplaceToken("aa");
    s.dlgReplace.SetSearchAll(true);
    ScopedMessageBoxes boxes;
    // Three matches in the first page and two in the third make 5; the read-only page's match
    // isn't counted. The replacement contains the search text, so inserted text must not be
    // searched again.
    EXPECT_EQ(s.Run().ReplaceAll(), 5);
    EXPECT_EQ(w->Pages().Page(0)->Text(), "aaaa aa");
    EXPECT_EQ(w->Pages().Page(1)->Text(), "a");
    EXPECT_EQ(w->Pages().Page(2)->Text(), "aa aa");
    w->Pages().Page(0)->Undo();
    EXPECT_EQ(w->Pages().Page(0)->Text(), "aa a");
}
