// What the search components need of their dialog windows (the Find and the Replace dialog).
#pragma once

#include "search/find_options.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A dialog window as its component drives it. The window belongs to its Qt parent (the
// component's owner) and destroys itself when it closes; the component watches Window() and
// forgets the dialog once it is gone. The component sets the events.
class TSearchDialogView {
public:
    virtual ~TSearchDialogView() = default;

    virtual QWidget* Window() = 0;

    // Set-up before the first showing.
    virtual void SetHelpContext(int context) = 0;
    virtual void AddMinimizeButton() = 0;
    virtual void AddSystemMenuItems() = 0;

    // Ticks the boxes and the direction from the options and keeps them as the option word.
    virtual void ApplyOptions(TFindOptions options) = 0;
    // The option word as the last button press (or closing, in Find) read it from the controls.
    virtual TFindOptions Options() const = 0;
    // Puts the text into the search box (and updates the buttons as typing would).
    virtual void SetSearchText(const QString& text) = 0;
    virtual QString SearchText() const = 0;
    virtual void SetFindHistory(const QStringList& items) = 0;
    virtual QStringList FindHistory() const = 0;
    // The "All Documents" scope box.
    virtual void SetScopeVisible(bool visible) = 0;
    virtual void SetSearchAll(bool all) = 0;
    virtual bool SearchAll() const = 0;

    // Shows the window without blocking (also when it was hidden) and activates it.
    virtual void ShowModeless() = 0;
    // Runs the window modally until it closes.
    virtual void RunModal() = 0;
    virtual void FocusFindNext() = 0;
    // Closes the window as its Close button does (OnClose follows).
    virtual void CloseWindow() = 0;

    std::function<void()> OnClose;
};

// The Find dialog.
class TFindDialogView : public TSearchDialogView {
public:
    std::function<void()> OnFind;
};

// The Find and Replace dialog.
class TReplaceDialogView : public TSearchDialogView {
public:
    virtual void SetReplaceText(const QString& text) = 0;
    virtual QString ReplaceText() const = 0;
    virtual void SetReplaceHistory(const QStringList& items) = 0;
    virtual QStringList ReplaceHistory() const = 0;
    virtual void SetReplaceEnabled(bool enabled) = 0;
    // False while its Replace and Replace All buttons run a search.
    virtual bool ReportNotFound() const = 0;
    // The hint the application's hint line shows for the dialog.
    virtual void SetHintText(const QString& text) = 0;
    // Gives the dialog the keyboard focus again.
    virtual void ActivateWindow() = 0;

    std::function<void(bool& found)> OnFind;
    std::function<void(bool& found)> OnReplaceCheck;
    std::function<void()> OnReplace;
    std::function<void()> OnReplaceAll;
};
