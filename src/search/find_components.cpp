// TEnhFind and TEnhRepl: settings, history lists and the dialog's life.
#include "search/find_components.h"

#include "text/search_tokens.h"

TEnhSearchBase::TEnhSearchBase(QObject* owner) : QObject(owner) {}

TEnhSearchBase::~TEnhSearchBase() {
    if (!window_) return;
    // The dialog must not call back into a component that is gone.
    dialog_->OnClose = nullptr;
    delete window_.data();
}

void TEnhSearchBase::SetSearchToken(const QString& token) {
    searchToken_ = token;
    findText_ = TokensToText(token);
}

QWidget* TEnhSearchBase::OwnerWidget() const {
    return qobject_cast<QWidget*>(parent());
}

void TEnhSearchBase::Adopt(TSearchDialogView* dialog) {
    dialog_ = dialog;
    window_ = dialog ? dialog->Window() : nullptr;
    if (!dialog) return;
    // Events of a dialog that has been forgotten (closed, or replaced) are ignored.
    const QPointer<QWidget> window = window_;
    dialog->OnClose = [this, window] {
        if (window_ == window && window) DialogClosed();
    };
}

void TEnhSearchBase::FocusFindNext() {
    if (auto* dialog = Dialog()) dialog->FocusFindNext();
}

void TEnhSearchBase::CloseDialog() {
    auto* dialog = Dialog();
    if (!dialog) return;
    const QPointer<QWidget> window = window_;
    dialog->CloseWindow();
    if (IsOpen() && window_ == window) DialogClosed(); // the window closed without a word
    if (window) {
        window->hide();
        window->deleteLater();
    }
}

void TEnhSearchBase::Fill(TSearchDialogView& dialog) const {
    dialog.ApplyOptions(options_);
    if (!findList_.isEmpty()) dialog.SetFindHistory(findList_);
    if (!searchToken_.isEmpty()) dialog.SetSearchText(searchToken_);
    dialog.SetScopeVisible(canSearchAll_);
    if (canSearchAll_) dialog.SetSearchAll(searchAll_);
}

void TEnhSearchBase::ReadSearch(const TSearchDialogView& dialog) {
    options_ = dialog.Options();
    SetSearchToken(dialog.SearchText());
    searchAll_ = canSearchAll_ && dialog.SearchAll();
}

void TEnhSearchBase::DialogClosed() {
    if (auto* dialog = Dialog()) {
        ReadSearch(*dialog);
        findList_ = dialog->FindHistory();
    }
    Forget();
    if (OnClose) OnClose(this);
}

void TEnhSearchBase::Forget() {
    dialog_ = nullptr;
    window_ = nullptr;
    modal_ = false;
}

// ---------------------------------------------------------------------------------------------

TEnhFind::TEnhFind(QObject* owner) : TEnhSearchBase(owner) {}

TFindDialogView* TEnhFind::Build(TFindDialogView* reuse) {
    TFindDialogView* dialog = reuse;
    if (!dialog) {
        if (!factory_) return nullptr;
        dialog = factory_(OwnerWidget());
        if (!dialog) return nullptr;
        dialog->SetHelpContext(HelpContext());
        dialog->AddMinimizeButton();
        dialog->AddSystemMenuItems();
    } else {
        // The dialog's lists may be newer than the component's.
        SetFindList(dialog->FindHistory());
    }
    Fill(*dialog);
    Adopt(dialog);
    const QPointer<QWidget> window = dialog->Window();
    dialog->OnFind = [this, window] {
        auto* current = Dialog();
        if (!current || current->Window() != window) return;
        ReadSearch(*current);
        if (OnFind) OnFind(this);
    };
    return dialog;
}

void TEnhFind::Execute() {
    if (auto* dialog = Dialog()) {
        dialog->SetSearchText(SearchToken());
        dialog->ShowModeless();
        dialog->FocusFindNext();
        return;
    }
    if (auto* dialog = Build(nullptr)) {
        modal_ = false;
        dialog->ShowModeless();
    }
}

void TEnhFind::ExecuteModal() {
    TFindDialogView* existing = Dialog();
    if (existing) existing->Window()->hide();
    auto* dialog = Build(existing);
    if (!dialog) return;
    modal_ = true;
    const QPointer<QWidget> window = dialog->Window();
    dialog->RunModal();
    modal_ = false;
    // A dialog that closed but only hid itself is not needed any more.
    if (window && !IsOpen()) window->deleteLater();
}

// ---------------------------------------------------------------------------------------------

TEnhRepl::TEnhRepl(QObject* owner) : TEnhSearchBase(owner) {}

void TEnhRepl::SetReplaceToken(const QString& token) {
    replaceToken_ = token;
    replaceText_ = TokensToText(token);
}

void TEnhRepl::ReadReplace(const TReplaceDialogView& dialog) {
    ReadSearch(dialog);
    SetReplaceToken(dialog.ReplaceText());
}

TReplaceDialogView* TEnhRepl::Build(TReplaceDialogView* reuse) {
    TReplaceDialogView* dialog = reuse;
    if (!dialog) {
        if (!factory_) return nullptr;
        dialog = factory_(OwnerWidget());
        if (!dialog) return nullptr;
        dialog->SetHelpContext(HelpContext());
        dialog->AddMinimizeButton();
        dialog->AddSystemMenuItems();
    } else {
        SetFindList(dialog->FindHistory());
        SetReplaceList(dialog->ReplaceHistory());
    }
    Fill(*dialog);
    if (!replaceList_.isEmpty()) dialog->SetReplaceHistory(replaceList_);
    if (!replaceToken_.isEmpty()) dialog->SetReplaceText(replaceToken_);
    dialog->SetReplaceEnabled(replaceEnabled_);
    Adopt(dialog);
    const QPointer<QWidget> window = dialog->Window();
    // The dialog's events reach the component only while it is the component's open dialog.
    auto current = [this, window]() -> TReplaceDialogView* {
        auto* d = Dialog();
        return d && d->Window() == window ? d : nullptr;
    };
    dialog->OnFind = [this, current](bool& found) {
        auto* d = current();
        if (!d) return;
        ReadReplace(*d);
        if (OnFind) OnFind(this, found);
    };
    dialog->OnReplaceCheck = [this, current](bool& found) {
        if (current() && OnReplaceCheck) OnReplaceCheck(this, found);
    };
    dialog->OnReplace = [this, current] {
        auto* d = current();
        if (!d) return;
        ReadReplace(*d);
        if (OnReplace) OnReplace(this);
    };
    dialog->OnReplaceAll = [this, current] {
        auto* d = current();
        if (!d) return;
        ReadReplace(*d);
        struct TFlag {
            bool& flag;
            explicit TFlag(bool& f) : flag(f) { flag = true; }
            ~TFlag() { flag = false; }
        } replacing(replacingAll_);
        if (OnReplaceAll) OnReplaceAll(this);
    };
    return dialog;
}

void TEnhRepl::Execute() {
    if (auto* dialog = Dialog()) {
        dialog->SetSearchText(SearchToken());
        dialog->ShowModeless();
        dialog->FocusFindNext();
        return;
    }
    if (auto* dialog = Build(nullptr)) {
        modal_ = false;
        dialog->ShowModeless();
    }
}

void TEnhRepl::ExecuteModal() {
    TReplaceDialogView* existing = Dialog();
    if (existing) existing->Window()->hide();
    auto* dialog = Build(existing);
    if (!dialog) return;
    modal_ = true;
    const QPointer<QWidget> window = dialog->Window();
    dialog->RunModal();
    CloseDialog();
    if (window) window->deleteLater(); // the modal dialog only hides itself on closing
}

void TEnhRepl::SetReplaceEnabled(bool enabled) {
    replaceEnabled_ = enabled;
    if (auto* dialog = Dialog()) dialog->SetReplaceEnabled(enabled);
}

bool TEnhRepl::ReportNotFound() const {
    auto* dialog = Dialog();
    return !dialog || dialog->ReportNotFound();
}

void TEnhRepl::ShowReplaceCount(int count) {
    auto* dialog = Dialog();
    if (!dialog) return;
    dialog->SetHintText(QString::number(count) + QStringLiteral(" replacement(s) made!"));
    if (!modal_) dialog->ActivateWindow();
}

void TEnhRepl::DialogClosed() {
    if (auto* dialog = Dialog()) {
        ReadReplace(*dialog);
        SetFindList(dialog->FindHistory());
        SetReplaceList(dialog->ReplaceHistory());
    }
    Forget();
    if (OnClose) OnClose(this);
}
