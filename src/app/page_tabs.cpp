// Pages and tabs of the main window.
#include "app/page_tabs.h"

#include "app/file_page.h"
#include "framework/tab_set.h"
#include "platform/file_access.h"
#include "platform/file_paths.h"

#include <QFileInfo>
#include <QStackedWidget>

// Keeps a tab bar and a stack of pages in step: each tab carries its page as its object, and the
// stack shows the page of the selected tab. A tab change reaches tabChanged, which sets
// CurrentPage, raises the page in the stack and then emits CurrentPageChanged. Code that
// rearranges tabs sets TabChangeLocked so that half-finished states are not reported. Saving,
// settings, history and page defaults are reached through the hooks, which may be left empty.
TPageTabs::TPageTabs(TEnhTabSet* tabs, QStackedWidget* stack, TPageContext* context, Hooks hooks,
                     QObject* parent)
    : QObject(parent), tabs_(tabs), stack_(stack), context_(context), hooks_(std::move(hooks)) {
    connect(tabs_, &QTabBar::currentChanged, this, &TPageTabs::tabChanged);
    connect(tabs_, &TEnhTabSet::TabDropped, this, &TPageTabs::MoveSelectedTab);
}

int TPageTabs::Count() const {
    return tabs_->count();
}

TFilePage* TPageTabs::Page(int index) const {
    return qobject_cast<TFilePage*>(tabs_->Object(index));
}

TFilePage* TPageTabs::CreatePage() {
    auto* page =
        new TFilePage(context_, stack_); // owned by the stack (Qt parent) and freed by its tab
    stack_->addWidget(page);
    if (hooks_.setupNewPage) hooks_.setupNewPage(page);
    page->SetLoading(false);
    return page;
}

// Returns false when the page cannot be created or the user cancels the save query. With
// newPageWanted false, the current page is emptied and used again instead of adding a tab.
bool TPageTabs::NewPage(const QString& name, bool newPageWanted) {
    // Moves the counter past names already open: with the counter at 0 and Untitled.1 open, it
    // becomes 1 and stops there if Untitled.2 is free.
    for (;;) {
        const QString next = QStringLiteral("Untitled.%1").arg(UntitledCounter + 1);
        bool taken = false;
        for (int i = 0; i < Count() && !taken; ++i)
            if (TFilePage* p = Page(i))
                taken = SameFileName(QFileInfo(p->FileName).fileName(), next);
        if (!taken) break;
        ++UntitledCounter;
    }
    if (newPageWanted && ReuseBlankPage && CurrentPage && CurrentPage->IsBlank)
        newPageWanted = false;
    if (newPageWanted || !CurrentPage) {
        TFilePage* page = nullptr;
        try {
            page = CreatePage();
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
            return false;
        }
        if (!name.isEmpty()) page->FileName = name;
        const int index = tabs_->AddTab(page->ShortName(UntitledCounter), page);
        tabs_->setCurrentIndex(index);
        if (tabs_->currentIndex() == index)
            tabChanged(index); // the first tab is selected by adding it: run the change anyway
        return true;
    }
    TFilePage* page = CurrentPage;
    // A read-only page is made writable without a save query.
    if (page->ReadOnly()) {
        page->Incomplete = false;
        page->SetReadOnly(false);
    } else if (QuerySavePage() == mbCancel) {
        return false;
    }
    // Must come before ResetPage, so that the hook still sees the page as the old document left
    // it.
    if (!page->FileName.isEmpty() && IsRegularFile(page->FileName) && hooks_.pageLeaving)
        hooks_.pageLeaving(page);
    page->ResetPage();
    page->UntitledNumber = 0;
    page->Incomplete = false;
    if (hooks_.applyDefaults) hooks_.applyDefaults(page);
    if (!name.isEmpty()) page->FileName = name;
    if (tabs_->currentIndex() < 0 && Count() > 0) tabs_->setCurrentIndex(0);
    tabs_->SetTabCaption(tabs_->currentIndex(), page->ShortName(UntitledCounter));
    Q_EMIT CurrentPageChanged(CurrentPage);
    return true;
}

// Callers go on unless the answer is mbCancel. An unmodified page gives mbYes, and a failed save
// or an empty savePage hook turns mbYes into mbCancel, so the text is not dropped.
TMsgResult TPageTabs::QuerySavePage() {
    if (!CurrentPage || !CurrentPage->Modified()) return mbYes;
    TMsgResult answer = mbYes;
    if (!(hooks_.autoSaveFiles && hooks_.autoSaveFiles()))
        answer = AskYesNoCancel(QStringLiteral("Save changes to \"") + CurrentPage->DisplayName() +
                                    QStringLiteral("\"?"),
                                true);
    if (answer == mbYes && !(hooks_.savePage && hooks_.savePage(CurrentPage))) answer = mbCancel;
    return answer;
}

bool TPageTabs::ClosePage() {
    // The last tab is never deleted; its page is reset in place, and NewPage asks about saving.
    if (Count() == 1) {
        ReuseBlankPage = false;
        return NewPage(QString(), false);
    }
    const int index = tabs_->currentIndex();
    if (index < 0) return false;
    if (QuerySavePage() == mbCancel) return false;
    ReuseBlankPage = false;
    TFilePage* page = Page(index);
    if (page && !page->FileName.isEmpty() && IsRegularFile(page->FileName) && hooks_.pageLeaving)
        hooks_.pageLeaving(page);
    // Deleting the tab frees the page, so the pointer is cleared first.
    CurrentPage = nullptr;
    // The left neighbour follows: closing tab 3 selects 2, closing tab 0 selects the former tab 1.
    const int next = index > 0 ? index - 1 : 0;
    TabChangeLocked = true;
    tabs_->DeleteTab(index);
    tabs_->setCurrentIndex(next);
    TabChangeLocked = false;
    tabChanged(next);
    return true;
}

// Closes from the last tab leftwards and stops at the first refusal, leaving the remaining pages
// open and ReuseBlankPage as ClosePage left it.
void TPageTabs::CloseAllPages() {
    tabs_->setCurrentIndex(Count() - 1);
    for (;;) {
        if (Count() == 1 && CurrentPage && CurrentPage->IsBlank) break;
        if (!ClosePage()) return;
        stack_->window()->repaint();
    }
    tabs_->setCurrentIndex(0);
    ReuseBlankPage = true;
}

int TPageTabs::FindPage(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (TFilePage* p = Page(i); p && SameFileName(p->DisplayName(), name)) return i;
    return -1;
}

void TPageTabs::SelectPage(int index) {
    // The tab bar emits no change for the index it already has, so the processing is run directly.
    if (index == tabs_->currentIndex())
        tabChanged(index);
    else
        tabs_->setCurrentIndex(index);
}

void TPageTabs::UpdateTabCaption(int index) {
    if (index < 0) index = tabs_->currentIndex();
    TFilePage* page = Page(index);
    if (!page) return;
    QString caption = tabs_->tabText(index);
    const bool marked = caption.endsWith(QLatin1Char('*'));
    if (marked && !page->Modified())
        caption.chop(1);
    else if (!marked && page->Modified())
        caption += QLatin1Char('*');
    else
        return;
    tabs_->SetTabCaption(index, caption);
}

void TPageTabs::MoveSelectedTab(int target) {
    const int from = tabs_->currentIndex();
    if (from < 0 || target < 0 || target >= Count() || target == from) return;
    // The same page stays current throughout the move, so no page change is reported.
    TabChangeLocked = true;
    tabs_->moveTab(from, target);
    tabs_->setCurrentIndex(target);
    TabChangeLocked = false;
}

void TPageTabs::tabChanged(int index) {
    if (TabChangeLocked) return;
    TFilePage* page = Page(index);
    if (!page) return;
    CurrentPage = page;
    stack_->setCurrentWidget(page);
    Q_EMIT CurrentPageChanged(page);
}
