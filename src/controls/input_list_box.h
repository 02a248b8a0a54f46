// TInputListBox: a list box with a one-line editor above it that completes typed text from the
// list and checks a confirmed text against it, like an always-open combo box.
#pragma once

#include "controls/labelled_controls.h"
#include "controls/pli_listbox.h"

#include <QPointer>

class QLineEdit;

class TInputListBox : public TPliListbox {
    Q_OBJECT
public:
    explicit TInputListBox(QWidget* parent = nullptr);
    ~TInputListBox() override;

    // The editor: made on demand as a TLblEdit "edt_" + list name, or one the form gives.
    QLineEdit* Editor() const { return editor_; }
    void SetEditor(QLineEdit* editor);
    int EditorMargin() const { return editorMargin_; }
    void SetEditorMargin(int margin);
    bool ShowEditor() const { return showEditor_; }
    // On: makes the editor when there is none and shows it; off: hides it.
    void SetShowEditor(bool value);
    bool AutoExpand() const { return autoExpand_; }
    void SetAutoExpand(bool value) { autoExpand_ = value; }
    bool AutoCheckInput() const { return autoCheckInput_; }
    void SetAutoCheckInput(bool value) { autoCheckInput_ = value; }
    bool AddNewToList() const { return addNewToList_; }
    // Switching it on switches LimitToList off.
    void SetAddNewToList(bool value);
    bool LimitToList() const { return limitToList_; }
    // Switching it on switches AddNewToList off.
    void SetLimitToList(bool value);
    bool ResetFocus() const { return resetFocus_; }
    // Leaving the editor with a text not in the list: report it, keep the focus there.
    void SetResetFocus(bool value) { resetFocus_ = value; }

    // The editor's text against the list (with AutoCheckInput; false otherwise). Fails with
    // EShowError code 7 without an OnNotInList handler while ResetFocus is on.
    bool CheckInput(bool returnFocus);
    // The editor above the list, as wide as the list, EditorMargin pixels away.
    void PlaceEditor();

Q_SIGNALS:
    // After each change of the editor's text has been handled.
    void OnEdited(TInputListBox* sender);
    // A confirmed text not in the list: set accept to add it (with object).
    void OnNotInList(TInputListBox* sender, QString& text, bool& accept, QObject*& object);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hookEditor();
    void editorTextChanged();
    void listSelectionChanged();
    void setEditorText(const QString& text);
    void scrollToPrefix(const QString& text);
    void checkReporting(bool returnFocus);

    QPointer<QLineEdit> editor_;
    QMetaObject::Connection editorConnection_;
    int editorMargin_ = 4;
    int muted_ = 0;
    bool showEditor_ = false;
    bool autoExpand_ = true;
    bool autoCheckInput_ = true;
    bool addNewToList_ = false;
    bool limitToList_ = false;
    bool resetFocus_ = false;
    bool suppressCompletion_ = false;
    bool editorChanged_ = false;
};
