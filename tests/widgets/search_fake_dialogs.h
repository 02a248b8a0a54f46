// Stand-ins for the Find and Replace dialog windows: they keep what the component put into
// them, record what was asked of them and let a test press their buttons.
#pragma once

#include "search/search_dialog.h"

#include <QStringList>
#include <QWidget>

#include <functional>

// The part both dialogs share, over the view interface of either dialog.
template <class View> class TFakeDialog : public QWidget, public View {
public:
    explicit TFakeDialog(QWidget* parent) : QWidget(parent) {}

    QWidget* Window() override { return this; }
    void SetHelpContext(int context) override { helpContext = context; }
    void AddMinimizeButton() override { minimizeButton = true; }
    void AddSystemMenuItems() override { ++systemMenuItems; }
    void ApplyOptions(TFindOptions value) override { options = value; }
    TFindOptions Options() const override { return options; }
    void SetSearchText(const QString& text) override {
        searchText = text;
        ++searchTextSets;
    }
    QString SearchText() const override { return searchText; }
    void SetFindHistory(const QStringList& items) override {
        findHistory = items;
        findHistorySet = true;
    }
    QStringList FindHistory() const override { return findHistory; }
    void SetScopeVisible(bool visible) override { scopeVisible = visible; }
    void SetSearchAll(bool all) override { searchAll = all; }
    bool SearchAll() const override { return searchAll; }
    void ShowModeless() override {
        ++shows;
        show();
    }
    // Runs no event loop: it calls whileModal once in place of the user's actions, then closes
    // itself, so the call returns with the window already hidden. The modal flag stays set across
    // CloseWindow, which therefore skips deleteLater, and the object outlives the call.
    void RunModal() override {
        modal = true;
        if (whileModal) whileModal();
        CloseWindow();
        modal = false;
    }
    void FocusFindNext() override { ++findNextFocus; }
    // As the real windows: hidden when modal, else destroyed after closing.
    void CloseWindow() override {
        hide();
        // The base View depends on the template argument, so OnClose is found only through this->.
        if (this->OnClose) this->OnClose();
        // Deletion waits for the event loop, so an OnClose handler and the callers further up the
        // stack can still use the object.
        if (!modal) deleteLater();
    }

    int helpContext = -1;
    bool minimizeButton = false;
    int systemMenuItems = 0;
    TFindOptions options;
    QString searchText;
    // Counts calls, so a test can tell a text that was put in again from one that was not;
    // assigning searchText directly leaves the count unchanged.
    int searchTextSets = 0;
    QStringList findHistory;
    bool findHistorySet = false;
    bool scopeVisible = false;
    bool searchAll = false;
    int shows = 0;
    int findNextFocus = 0;
    bool modal = false;
    std::function<void()> whileModal; // what the user does while the modal dialog runs
};

class TFakeFindDialog : public TFakeDialog<TFindDialogView> {
public:
    using TFakeDialog::TFakeDialog;
    void PressFindNext() {
        if (OnFind) OnFind();
    }
};

class TFakeReplaceDialog : public TFakeDialog<TReplaceDialogView> {
public:
    using TFakeDialog::TFakeDialog;

    void SetReplaceText(const QString& text) override { replaceText = text; }
    QString ReplaceText() const override { return replaceText; }
    void SetReplaceHistory(const QStringList& items) override {
        replaceHistory = items;
        replaceHistorySet = true;
    }
    QStringList ReplaceHistory() const override { return replaceHistory; }
    void SetReplaceEnabled(bool enabled) override { replaceEnabled = enabled; }
    bool ReportNotFound() const override { return reportNotFound; }
    void SetHintText(const QString& text) override { hint = text; }
    void ActivateWindow() override { ++activations; }

    // The buttons, as the real dialog runs them.
    bool PressFindNext() {
        // Stays false when no handler is set, so the press then counts as not found and Replace
        // ends up disabled. With both handlers set, OnReplaceCheck gets the search result in the
        // same variable and has the last word.
        bool found = false;
        reportNotFound = true;
        if (OnFind) OnFind(found);
        if (OnReplaceCheck) OnReplaceCheck(found);
        replaceEnabled = found;
        return found;
    }
    void PressReplace() {
        if (OnReplace) OnReplace();
        // The replacement comes first, so the search starts from the caret it leaves. This search
        // runs with reportNotFound off, and its result can only turn Replace off, never on.
        bool found = false;
        reportNotFound = false;
        if (OnFind) OnFind(found);
        reportNotFound = true;
        if (!found) replaceEnabled = false;
    }
    void PressReplaceAll() {
        // Off just while the handler runs, then back to the true that the field starts with.
        reportNotFound = false;
        if (OnReplaceAll) OnReplaceAll();
        reportNotFound = true;
        replaceEnabled = false;
    }

    QString replaceText;
    QStringList replaceHistory;
    bool replaceHistorySet = false;
    bool replaceEnabled = false;
    bool reportNotFound = true;
    QString hint;
    int activations = 0;
};
