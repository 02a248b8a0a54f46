// The main window's side of find and replace.
#include "app/window_search.h"

#include "app/file_page.h"
#include "app/page_tabs.h"
#include "app/window_host.h"
#include "framework/tab_set.h"
#include "search/find_dialog.h"
#include "search/replace_dialog.h"

// Ties the find and replace components to one search run and gives that run its view of the
// window's pages. Events from the dialogs go to the run, which reaches documents, tab selection
// and caret display back through the host methods below. The components are declared before the
// run, so they exist when it takes references to them and outlive it on destruction.
TWindowSearch::TWindowSearch(TWindowHost& host)
    : dlgFind(host.WindowWidget()), dlgReplace(host.WindowWidget()), host_(host),
      run_(std::make_unique<TSearchRun>(*this, dlgFind, dlgReplace)) {
    // The casts give both list elements the same base type, so one loop can set up the two
    // components alike.
    for (TEnhSearchBase* component :
         {static_cast<TEnhSearchBase*>(&dlgFind), static_cast<TEnhSearchBase*>(&dlgReplace)}) {
        component->SetCanSearchAll(true);
        component->SetSearchAll(false);
        component->SetHelpContext(21);
    }
    dlgFind.SetDialogFactory([](QWidget* owner) { return new TfrmSearch(owner); });
    dlgReplace.SetDialogFactory([](QWidget* owner) { return new TfrmReplace(owner); });
    dlgFind.OnFind = [this](QObject*) { run_->FindFromFindDialog(); };
    // The result goes back through the reference parameter, which is how the component learns
    // whether a match was found.
    dlgReplace.OnFind = [this](QObject*, bool& found) { found = run_->FindFromReplaceDialog(); };
    dlgReplace.OnReplaceCheck = [this](QObject*, bool& found) { found = run_->ReplaceCheck(); };
    dlgReplace.OnReplace = [this](QObject*) { run_->Replace(); };
    dlgReplace.OnReplaceAll = [this](QObject*) { run_->ReplaceAll(); };
}

TWindowSearch::~TWindowSearch() = default;

int TWindowSearch::PageCount() const {
    return host_.Pages().Count();
}
TPliRichEdit* TWindowSearch::Page(int index) const {
    return host_.Pages().Page(index);
}
int TWindowSearch::CurrentIndex() const {
    // The index comes from the tab set and is used with Page(), so tabs and pages must stay in the
    // same order.
    return host_.Pages().Tabs()->currentIndex();
}
void TWindowSearch::SelectPage(int index) {
    host_.SelectPage(index);
}
void TWindowSearch::UpdateCaretPosition() {
    host_.UpdateCaretPosition();
}
QWidget* TWindowSearch::RedrawWindow() const {
    return host_.WindowWidget();
}
bool TWindowSearch::StayOnTop() const {
    return host_.StayOnTop();
}
