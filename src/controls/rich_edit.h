// TPliRichEdit: the plain-text editor control under every document, over QScintilla.
// The only class that talks to QScintilla. Text model: CR LF breaks, offsets in UTF-16 units.
#pragma once

#include <QString>
#include <Qsci/qsciscintilla.h>

// Holds a document's text in a QScintilla widget and turns the widget's notifications into signals
// that carry the sender. Selection offsets are converted to and from Scintilla's UTF-8 bytes, and
// caret lines and columns count from 1. A text change passes two gates: the update lock drops it,
// and loading lets OnChange out but neither OnEdited nor the modified flag.
class TPliRichEdit : public QsciScintilla {
    Q_OBJECT
public:
    explicit TPliRichEdit(QWidget* parent = nullptr);
    ~TPliRichEdit() override;

    QString Text() const;
    void SetText(const QString& text);
    int TextLength() const;

    bool Modified() const { return modified_; }
    void SetModified(bool value);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }

    void GetSel(int& start, int& length) const;
    void SetSel(int start, int length);
    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void SetSelText(const QString& text);
    bool HasSelection() const { return SelLength() > 0; }

    int CaretLine() const;
    void GetCaretPos(int& line, int& column) const;
    void SetCaretPos(int line, int column);

    bool OverwriteMode() const { return overwriteMode_; }
    virtual void SetOverwriteMode(bool value);
    void ToggleOverwriteMode() { SetOverwriteMode(!overwriteMode_); }

    bool Loading() const { return loading_; }
    void SetLoading(bool value);
    bool ChangeLock() const { return changeLock_; }
    void SetUpdating(bool value);

    void ChangeWordWrap(bool value);
    bool WordWrap() const { return wrapMode() != WrapNone; }

    void ClearUndo();

Q_SIGNALS:
    void OnEdited(TPliRichEdit* sender);
    void OnCursorMove(TPliRichEdit* sender);
    void OnChange(TPliRichEdit* sender);
    void OverwriteModeChanged(TPliRichEdit* sender);

protected:
    virtual void DoEdited();
    virtual void DoCursorMove();

private:
    void textWasChanged();

    bool overwriteMode_ = false;
    // Starts true, so text put in before SetLoading(false) does not count as an edit.
    bool loading_ = true;
    // Set through SetUpdating, which also stops repainting while it is true.
    bool changeLock_ = false;
    bool modified_ = false;
};
