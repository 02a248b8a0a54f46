// TWindowSelector: the selector's host over the main window and the page bookkeeping.
#include "app/window_selector.h"

#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/page_tabs.h"
#include "app/window_host.h"
#include "dialogs/page_selector.h"
#include "framework/tab_set.h"

#include <QWidget>

#include <algorithm>

// Keeps a separate selector window in step with the open pages and carries its requests back to
// the main window. Show creates the selector and records a baseline of pages and names;
// PagesChanged later compares the pages with that record and passes on only the differences.
// Requests from the selector become page selections or main commands. The record is meaningful
// only while a selector exists, and SelectorClosed drops both.
TWindowSelector::TWindowSelector(TWindowHost& host) : host_(host) {}

TWindowSelector::~TWindowSelector() {
    if (selector_) {
        // The selector was given this object as its host, so it is deleted here, before the host
        // goes, and not left to its parent widget.
        TfrmPageSelector* selector = selector_;
        selector_ = nullptr;
        delete selector; // its SelectorClosed finds no reference any more
    }
}

void TWindowSelector::Show() {
    if (selector_) {
        selector_->show();
        selector_->raise();
        selector_->activateWindow();
        selector_->lbxPageNames->setFocus();
        return;
    }
    selector_ = new TfrmPageSelector(*this, host_.WindowWidget()); // owned by the main window
    // Without this baseline the next PagesChanged would take each open page for a new one and add
    // its name again.
    remember();
    selector_->show();
    selector_->activateWindow();
    selector_->lbxPageNames->setFocus();
}

void TWindowSelector::remember() {
    listed_.clear();
    TPageTabs& pages = host_.Pages();
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* page = pages.Page(i)) listed_.emplace_back(page, page->DisplayName());
}

void TWindowSelector::PagesChanged() {
    if (!selector_) return;
    TPageTabs& pages = host_.Pages();
    const int current = CurrentDocument();
    std::vector<TFilePage*> open;
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* page = pages.Page(i)) open.push_back(page);
    // Closed pages.
    for (auto it = listed_.begin(); it != listed_.end();) {
        // A page counts as closed when it was destroyed, or when it still exists but is no longer
        // among the tabs.
        if (!it->first || std::find(open.begin(), open.end(), it->first.data()) == open.end()) {
            const QString name = it->second;
            it = listed_.erase(it);
            // Another page of the same name keeps the entry.
            const bool stillListed = std::any_of(listed_.begin(), listed_.end(),
                                                 [&](auto& l) { return l.second == name; });
            // With two pages both listed as "a.txt", closing one erases its record but leaves the
            // name in the selector for the other.
            if (!stillListed) selector_->RemoveName(name, current);
        } else {
            ++it;
        }
    }
    // Renamed and new pages.
    for (TFilePage* page : open) {
        const QString name = page->DisplayName();
        // Matched by page and not by name, which is what tells a rename from a close followed by
        // an open.
        auto it = std::find_if(listed_.begin(), listed_.end(),
                               [page](auto& l) { return l.first == page; });
        if (it == listed_.end()) {
            listed_.emplace_back(page, name);
            selector_->AddName(name, page == host_.CurrentPage());
        } else if (it->second != name) {
            // Copied before the record is overwritten, since Rename needs both names.
            const QString old = it->second;
            it->second = name;
            selector_->Rename(old, name);
        }
    }
    // Done last, when the current page's name is sure to have been added or renamed.
    if (TFilePage* page = host_.CurrentPage()) selector_->SelectName(page->DisplayName());
}

void TWindowSelector::HideForTray() {
    if (selector_ && selector_->isVisible()) {
        // The flag is set only if the selector was visible, so one already hidden stays hidden
        // when the window returns.
        selector_->hide();
        hiddenForTray_ = true;
    }
}

void TWindowSelector::ShowAfterTray() {
    if (selector_ && hiddenForTray_) selector_->show();
    hiddenForTray_ = false;
}

void TWindowSelector::SavePlacement() {
    if (selector_) selector_->SavePlacement();
}

QStringList TWindowSelector::DocumentNames() const {
    QStringList names;
    TPageTabs& pages = host_.Pages();
    // A missing page gives an empty name instead of being skipped, so positions in the list equal
    // page indices.
    for (int i = 0; i < pages.Count(); ++i)
        names << (pages.Page(i) ? pages.Page(i)->DisplayName() : QString());
    return names;
}

int TWindowSelector::CurrentDocument() const {
    return host_.Pages().Tabs()->currentIndex();
}

bool TWindowSelector::CurrentHasFileName() const {
    const TFilePage* page = host_.CurrentPage();
    return page && !page->FileName.isEmpty();
}

void TWindowSelector::ActivateDocument(int index) {
    // KeepsFocus is true only during this SelectPage call, so code that moves the focus has to ask
    // within it.
    activating_ = true;
    host_.SelectPage(index);
    activating_ = false;
}

void TWindowSelector::CloseCurrentDocument() {
    host_.Commands().Run(TCommandId::Close);
}

void TWindowSelector::EraseCurrentDocument() {
    host_.Commands().Run(TCommandId::DeleteFile);
}

void TWindowSelector::FocusMainWindow() {
    QWidget* window = host_.WindowWidget();
    window->raise();
    window->activateWindow();
    if (TFilePage* page = host_.CurrentPage()) page->setFocus();
}

void TWindowSelector::SelectorClosed() {
    selector_ = nullptr;
    // The next Show then builds a new selector and a new baseline.
    listed_.clear();
}
