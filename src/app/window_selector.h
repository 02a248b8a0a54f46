// TWindowSelector: the document selector over the main window — showing it, keeping its list
// in step with the pages (opened, renamed, saved under a new name, reloaded, closed), and the
// commands it runs on the current document.
#pragma once

#include "dialogs/page_selector.h"
#include "dialogs/selector_host.h"

#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class TFilePage;
class TWindowHost;

class TWindowSelector : private TSelectorHost {
public:
    explicit TWindowSelector(TWindowHost& host);
    ~TWindowSelector() override;

    // "&Document Selector": focuses the selector, or creates and shows it.
    void Show();
    TfrmPageSelector* Selector() const { return selector_; }
    // Compares the pages with what the selector lists and tells it what changed: each page is
    // followed by identity, so a page with a new name is a rename, a page gone a close.
    void PagesChanged();
    // While the selector activates a document the focus stays with it.
    bool KeepsFocus() const { return activating_; }
    // The main window hides into the tray and comes back: the selector goes and returns with it.
    void HideForTray();
    void ShowAfterTray();
    // At exit: the selector's placement goes into the settings file.
    void SavePlacement();

private:
    // TSelectorHost
    QStringList DocumentNames() const override;
    int CurrentDocument() const override;
    bool CurrentHasFileName() const override;
    void ActivateDocument(int index) override;
    void CloseCurrentDocument() override;
    void EraseCurrentDocument() override;
    void FocusMainWindow() override;
    void SelectorClosed() override;

    void remember();

    TWindowHost& host_;
    QPointer<TfrmPageSelector> selector_;
    // The pages as the selector lists them: each page with its listed name.
    std::vector<std::pair<QPointer<TFilePage>, QString>> listed_;
    bool activating_ = false;
    bool hiddenForTray_ = false;
};
