// The Find dialog TfrmSearch, and TSearchForm: the window both search dialogs are built on.
#pragma once

#include "controls/labelled_controls.h"
#include "framework/forms.h"
#include "search/search_dialog.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TInputBoxMenu;

// What the Find and the Find and Replace dialog share: the search box with its history, the
// criteria, the direction and the scope, Find Next and Close, the option word, pasting as
// tokens, the placement and the resizing rules. The dialog holds no search logic: its buttons
// read the controls into the option word and fire the hooks its component set. It belongs to
// its Qt parent, the component's owner window, and destroys itself after closing unless it runs
// modally in Find and Replace.
template <class View> class TSearchForm : public TProForm<QDialog>, public View {
public:
    TLblComboBox* cmbFind = nullptr;
    QGroupBox* gbxCriteria = nullptr;
    QCheckBox* cbxWholeWord = nullptr;
    QCheckBox* cbxMatchCase = nullptr;
    QGroupBox* rdgDirection = nullptr; // a radio group: items "&Up" and "&Down"
    QRadioButton* rdgDirectionUp = nullptr;
    QRadioButton* rdgDirectionDown = nullptr;
    QGroupBox* gbxScope = nullptr;
    QCheckBox* cbxAll = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnCancel = nullptr;
    TInputBoxMenu* InputBoxMenu1 = nullptr;

    // TSearchDialogView
    QWidget* Window() override { return this; }
    void SetHelpContext(int context) override { helpContext_ = context; }
    int HelpContext() const { return helpContext_; }
    void AddMinimizeButton() override;
    void AddSystemMenuItems() override;
    void ApplyOptions(TFindOptions options) override;
    TFindOptions Options() const override { return options_; }
    void SetSearchText(const QString& text) override;
    QString SearchText() const override;
    void SetFindHistory(const QStringList& items) override;
    QStringList FindHistory() const override;
    void SetScopeVisible(bool visible) override;
    void SetSearchAll(bool all) override;
    bool SearchAll() const override;
    void ShowModeless() override;
    void RunModal() override;
    void FocusFindNext() override;
    void CloseWindow() override;

    // True while the dialog runs modally.
    bool IsModalRun() const { return modal_; }
    // Closing by any way (Close, Escape, the title bar, the component) ends here once.
    void done(int result) override;

protected:
    struct TCaptions {
        QString title;
        QString formHint;  // the form's hint: "|" and the long text
        QString matchCase; // cbxMatchCase
        QString all;       // cbxAll
    };
    TSearchForm(QWidget* owner, const TCaptions& captions);

    // The controls into the option word: frWholeWord, frMatchCase and frDown; the other
    // members stay.
    void ReadOptions();
    // A new text of a box goes to the start of its history list (as leaving the box does).
    static void CommitHistory(TPliComboBox* box);
    // A combo box as both dialogs use it: labelled, new texts added at the start of the list,
    // case-sensitive matching, the input-box menu, paste turned into tokens.
    TLblComboBox* MakeComboBox(const QString& name, const QString& label, const QString& hint,
                               bool undoWhenEsc);
    // The paste of a search or replacement box: the clipboard's text as tokens in place of the
    // selection; the box's own paste does not run.
    void PasteText(TPliComboBox* box, bool& accept);
    // A hint is short text, a bar, long text: the tool tip and the hint-line text.
    static void SetHint(QWidget* widget, const QString& hint);
    // The token legend that ends the hints of the search and replacement boxes.
    static QString TokenHint();
    // Button and group sizes: at least as designed, larger when their texts need it.
    static QSize ButtonSize(std::initializer_list<QPushButton*> buttons);
    // Widens the client area so that Find Next fits with `margin` pixels to its right.
    void WidenToFindNext(int margin);
    // Runs a button's handler; a failure shows in an error box.
    template <class F> static void Guarded(F&& handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }

    virtual void cmbFindChange();
    virtual void btnFindNextClick() = 0;
    void btnCancelClick() { CloseWindow(); }
    virtual void FormClose() = 0;
    // The resizing rules: the buttons at the right edge, the search box up to them.
    virtual void FormResize() = 0;

    void SetupForm() override;
    void FirstActivate() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

    // Shows a hint's long part in the owner window's hint line.
    void ShowStatusHint(const QString& text);

    TFindOptions options_ = frDown;
    bool modal_ = false;
    bool closed_ = false;
    int helpContext_ = 0;
};

extern template class TSearchForm<TFindDialogView>;
extern template class TSearchForm<TReplaceDialogView>;

// "Find": search box, criteria, direction, scope, Find Next and Close.
class TfrmSearch : public TSearchForm<TFindDialogView> {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget* owner = nullptr);

protected:
    void btnFindNextClick() override;
    // Reads the options (the boxes survive closing even without a button press), fires OnClose;
    // the dialog is destroyed afterwards.
    void FormClose() override;
    void FormResize() override;
};
