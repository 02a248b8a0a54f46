// The search components TEnhFind and TEnhRepl: they keep the search settings between uses and
// open their dialog on demand.
#pragma once

#include "search/find_options.h"
#include "search/search_dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// What TEnhFind and TEnhRepl share: the settings, the history of search texts and the life of
// the dialog window.
class TEnhSearchBase : public QObject {
    Q_OBJECT
public:
    ~TEnhSearchBase() override;

    TFindOptions Options() const { return options_; }
    void SetOptions(TFindOptions options) { options_ = options; }
    bool CanSearchAll() const { return canSearchAll_; }
    void SetCanSearchAll(bool value) { canSearchAll_ = value; }
    bool SearchAll() const { return searchAll_; }
    void SetSearchAll(bool value) { searchAll_ = value; }
    // History of search texts; the setter copies (an empty list empties it).
    const QStringList& FindList() const { return findList_; }
    void SetFindList(const QStringList& items) { findList_ = items; }
    // The search text as typed, with tokens; setting it also sets FindText.
    const QString& SearchToken() const { return searchToken_; }
    void SetSearchToken(const QString& token);
    // SearchToken after TokensToText, at most 255 characters.
    const QString& FindText() const { return findText_; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

    // True while a dialog exists.
    bool IsOpen() const { return !window_.isNull(); }
    // Gives the keyboard focus to the open dialog's Find Next button.
    void FocusFindNext();
    // Takes the dialog's settings back and destroys the dialog.
    void CloseDialog();

    TNotifyEvent OnClose;

protected:
    explicit TEnhSearchBase(QObject* owner);

    // The window the dialogs belong to: the owner when it is a widget.
    QWidget* OwnerWidget() const;
    // Starts watching a new dialog (null: none could be made).
    void Adopt(TSearchDialogView* dialog);
    TSearchDialogView* Dialog() const { return IsOpen() ? dialog_ : nullptr; }
    // Fills a dialog from the settings (the common part of Execute).
    void Fill(TSearchDialogView& dialog) const;
    // Reads the options, the search text and the scope back from the dialog.
    void ReadSearch(const TSearchDialogView& dialog);
    // Reads everything back, fires OnClose and forgets the dialog.
    virtual void DialogClosed();
    void Forget();

    bool modal_ = false;

private:
    TFindOptions options_ = frDown;
    bool canSearchAll_ = false;
    bool searchAll_ = false;
    QStringList findList_;
    QString searchToken_;
    QString findText_;
    int helpContext_ = 0;
    TSearchDialogView* dialog_ = nullptr; // valid while window_ lives
    QPointer<QWidget> window_;
};

// The Find component.
class TEnhFind : public TEnhSearchBase {
    Q_OBJECT
public:
    // Makes the dialog window as a child of the owner window (it belongs to that window).
    using TDialogFactory = std::function<TFindDialogView*(QWidget* owner)>;

    explicit TEnhFind(QObject* owner = nullptr);
    void SetDialogFactory(TDialogFactory factory) { factory_ = std::move(factory); }

    // Opens the dialog without blocking, or brings the open one forward with SearchToken.
    void Execute();
    // Opens the dialog and waits until it closes.
    void ExecuteModal();

    TNotifyEvent OnFind;

private:
    TFindDialogView* Dialog() const {
        return static_cast<TFindDialogView*>(TEnhSearchBase::Dialog());
    }
    TFindDialogView* Build(TFindDialogView* reuse);

    TDialogFactory factory_;
};

// The Replace component.
class TEnhRepl : public TEnhSearchBase {
    Q_OBJECT
public:
    using TDialogFactory = std::function<TReplaceDialogView*(QWidget* owner)>;

    explicit TEnhRepl(QObject* owner = nullptr);
    void SetDialogFactory(TDialogFactory factory) { factory_ = std::move(factory); }

    // History of replacement texts; the setter copies (an empty list empties it).
    const QStringList& ReplaceList() const { return replaceList_; }
    void SetReplaceList(const QStringList& items) { replaceList_ = items; }
    // The replacement as typed, with tokens; setting it also sets ReplaceText.
    const QString& ReplaceToken() const { return replaceToken_; }
    void SetReplaceToken(const QString& token);
    // ReplaceToken after TokensToText.
    const QString& ReplaceText() const { return replaceText_; }

    void Execute();
    // Opens the dialog, waits until it closes, then closes it for good.
    void ExecuteModal();
    // Enables the dialog's Replace button (now, and when a dialog is built).
    void SetReplaceEnabled(bool enabled);
    bool ReplaceEnabled() const { return replaceEnabled_; }
    // True when no dialog is open or the open one asks for not-found messages.
    bool ReportNotFound() const;
    // True while OnReplaceAll runs.
    bool ReplacingAll() const { return replacingAll_; }
    // After Replace All: the count as the dialog's hint ("3 replacement(s) made!"); a dialog that
    // is not modal gets the focus again.
    void ShowReplaceCount(int count);

    TFindEvent OnFind;
    TFindEvent OnReplaceCheck;
    TNotifyEvent OnReplace;
    TNotifyEvent OnReplaceAll;

private:
    TReplaceDialogView* Dialog() const {
        return static_cast<TReplaceDialogView*>(TEnhSearchBase::Dialog());
    }
    TReplaceDialogView* Build(TReplaceDialogView* reuse);
    void ReadReplace(const TReplaceDialogView& dialog);
    void DialogClosed() override;

    TDialogFactory factory_;
    QStringList replaceList_;
    QString replaceToken_;
    QString replaceText_;
    bool replaceEnabled_ = false;
    bool replacingAll_ = false;
};
