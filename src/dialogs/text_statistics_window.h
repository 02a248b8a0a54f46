// TfrmTextStatistics: the characters, words and other items of a document or its selection, and
// on request ("More") the table of its different words.
#pragma once

#include "controls/labelled_controls.h"
#include "editor/rich_edit.h"
#include "framework/forms.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QPushButton;
class TInputBoxMenu;

class TfrmTextStatistics : public TProForm<QDialog> {
    Q_OBJECT
public:
    // Texts longer than this count their words under the progress window.
    static constexpr int CountingProgressThreshold = 1500;
    // Word tables of more entries than this fill the list under the progress window.
    static constexpr int LoadingProgressThreshold = 501;

    explicit TfrmTextStatistics(QWidget* owner = nullptr);

    TLblEdit* edtCharacters;
    TLblEdit* edtWords;
    TLblEdit* edtOtherWords;
    QPushButton* btnClose;
    QPushButton* btnMore;
    TLblMemo* edtWordStatistics;
    TInputBoxMenu* zu_InputBoxMenu;

    TPliRichEdit* Editor() const { return editor_; }
    // Counts the editor's text (null: no document): its selection when more than one character
    // is selected, widened to whole words, else the whole document.
    void SetEditor(TPliRichEdit* editor);
    bool SelectionFlag() const { return selectionFlag_; }
    bool Expanded() const { return expanded_; }

    // The full height of the client area (the designed one, scaled) and the collapsed one.
    int FullHeight() const { return fullHeight_; }
    int CollapsedHeight() const { return collapsedHeight_; }

    void btnMoreClick();

protected:
    void SetupForm() override;
    void FormLoading() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void count();
    void fillWordList();

    QPointer<TPliRichEdit> editor_;
    // The counted text: the widened selection or the whole document.
    QString text_;
    bool editorSet_ = false;
    bool selectionFlag_ = false;
    bool expanded_ = false;
    int fullHeight_ = 0;
    int memoDesignHeight_ = 0;
    int collapsedHeight_ = 0;
};

// Opens the statistics of the editor (null: no document) modally over the owner, and frees the
// window when it closes.
void ShowTextStatistics(QWidget* owner, TPliRichEdit* editor);
