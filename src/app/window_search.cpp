// The main window's side of find and replace.
#include "app/window_search.h"

#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/tab_set.h"
#include "search/find_dialog.h"
#include "search/replace_dialog.h"

TWindowSearch::TWindowSearch(TQRM_FrmNotepad& window)
    : dlgFind(&window), dlgReplace(&window), window_(window),
      run_(std::make_unique<TSearchRun>(*this, dlgFind, dlgReplace)) {
    for (TEnhSearchBase* component :
         {static_cast<TEnhSearchBase*>(&dlgFind), static_cast<TEnhSearchBase*>(&dlgReplace)}) {
        component->SetCanSearchAll(true);
        component->SetSearchAll(false);
        component->SetHelpContext(21);
    }
    dlgFind.SetDialogFactory([](QWidget* owner) { return new TfrmSearch(owner); });
    dlgReplace.SetDialogFactory([](QWidget* owner) { return new TfrmReplace(owner); });
    dlgFind.OnFind = [this](QObject*) { run_->FindFromFindDialog(); };
    dlgReplace.OnFind = [this](QObject*, bool& found) { found = run_->FindFromReplaceDialog(); };
    dlgReplace.OnReplaceCheck = [this](QObject*, bool& found) { found = run_->ReplaceCheck(); };
    dlgReplace.OnReplace = [this](QObject*) { run_->Replace(); };
    dlgReplace.OnReplaceAll = [this](QObject*) { run_->ReplaceAll(); };
}

TWindowSearch::~TWindowSearch() = default;

int TWindowSearch::PageCount() const {
    return window_.Pages().Count();
}
TPliRichEdit* TWindowSearch::Page(int index) const {
    return window_.Pages().Page(index);
}
int TWindowSearch::CurrentIndex() const {
    return window_.Tabs()->currentIndex();
}
void TWindowSearch::SelectPage(int index) {
    window_.SelectPage(index);
}
void TWindowSearch::UpdateCaretPosition() {
    window_.UpdateCaretPosition();
}
QWidget* TWindowSearch::RedrawWindow() const {
    return &window_;
}
bool TWindowSearch::StayOnTop() const {
    return window_.StayOnTop();
}
