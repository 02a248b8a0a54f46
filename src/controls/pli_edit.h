// TPliEdit: the one-line input control (multi-line while it wraps words) with undo point,
// overwrite mode and OnEdited for edits; TPliMaskEdit: the same with an input mask.
#pragma once

#include "controls/input_box.h"
#include "controls/overwrite_rules.h"

#include <QLineEdit>

#include <memory>

class QPlainTextEdit;

enum TScrollStyle : int { ssNone, ssHorizontal, ssVertical, ssBoth };

class TPliEdit : public QLineEdit, public TInputControl {
    Q_OBJECT
public:
    explicit TPliEdit(QWidget* parent = nullptr);
    ~TPliEdit() override;

    QWidget* ControlWidget() override { return this; }

    // The text in either form (use these rather than text()/setText() while it wraps).
    QString Text() const;
    void SetText(const QString& text);
    // The text differs from the undo point (set by every change, cleared by Undo and commits).
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void SetSel(int start, int length);
    void SetReadOnly(bool value);

    // Multi-line form: word wrap makes the control a multi-line edit with these scroll bars.
    bool WordWrap() const { return wordWrap_; }
    // Switching it on also switches AutoSize and AutoSelect off; the caret goes to the start
    // and the modified mark keeps its value.
    void SetWordWrap(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    Qt::Alignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(Qt::Alignment value);
    // Entering the control other than by a mouse click selects all text.
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    // The height follows the font (a fixed vertical size) while on.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool IsMultiLine() const { return multiLine_ != nullptr; }
    QPlainTextEdit* MultiLineEditor() const { return multiLine_; }

    // TInputControl
    void SetOverwriteMode(bool value) override;
    void SetLoading(bool value) override;
    void Loaded() override;
    bool ReadOnly() const override;
    bool CanUndo() const override { return modified_; }
    bool CanCut() const override;
    bool CanPaste() const override;
    bool CanClear() const override;
    bool HasSelection() const override { return SelLength() > 0; }
    bool NotAllSelected() const override;
    void Undo() override;
    void ClearAll() override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void DeleteSelection() override;
    void SelectAllText() override;
    void SetOriginalText(const QString& text) override;
    void CommitUndo() override;

Q_SIGNALS:
    // The text changed outside loading (typing, the menu's commands, Undo, programmatic sets).
    void OnEdited(TPliEdit* sender);
    // Every change of the text.
    void OnChange(TPliEdit* sender);

protected:
    TTextAccess& Access();
    // The change notification: OnEdited outside loading, then OnChange.
    void DoChange();
    // Whether Undo puts the caret at the start (the edit does, the mask edit does not).
    virtual bool UndoCaretToStart() const { return true; }

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Returns true when the key was handled here and must not reach the edit.
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);
    void textWasChanged();
    void applyReadOnlyLook(bool readOnly);
    void recreate();
    void dropMultiLine();

    TLineEditAccess lineAccess_;
    std::unique_ptr<TPlainEditAccess> plainAccess_;
    QPlainTextEdit* multiLine_ = nullptr;
    QColor savedBackground_;
    TScrollStyle scrollBars_ = ssNone;
    Qt::Alignment textAlignment_ = Qt::AlignLeft;
    int notifyLock_ = 0;
    bool modified_ = false;
    bool wordWrap_ = false;
    bool autoSelect_ = true;
    bool autoSize_ = true;
    bool readOnlyLook_ = false;
};

// A TPliEdit with an input mask (Qt's input-mask syntax); it does not wrap words.
class TPliMaskEdit : public TPliEdit {
    Q_OBJECT
public:
    explicit TPliMaskEdit(QWidget* parent = nullptr);
    QString EditMask() const { return inputMask(); }
    void SetEditMask(const QString& mask) { setInputMask(mask); }

protected:
    bool UndoCaretToStart() const override { return false; }
};
