// Text and selection access to line and plain-text edits, and the overwrite-mode key rules that
// the input controls share: the character after the caret stays selected so typing replaces it.
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

// The selection operations of one text widget. Positions count the widget's text ("\n" breaks).
class TTextAccess {
public:
    virtual ~TTextAccess() = default;
    virtual QString Text() const = 0;
    virtual int TextLength() const = 0;
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    virtual QString SelText() const = 0;
    // Selects from start on; the caret goes to the end of the selection.
    virtual void SetSel(int start, int length) = 0;
    virtual void ReplaceSel(const QString& text) = 0;
    virtual bool ReadOnly() const = 0;
    // Whether a line break follows position pos.
    virtual bool BreakAt(int pos) const = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
};

class TLineEditAccess : public TTextAccess {
public:
    explicit TLineEditAccess(QLineEdit* edit) : edit_(edit) {}
    QString Text() const override;
    int TextLength() const override;
    int SelStart() const override;
    int SelLength() const override;
    QString SelText() const override;
    void SetSel(int start, int length) override;
    void ReplaceSel(const QString& text) override;
    bool ReadOnly() const override;
    bool BreakAt(int pos) const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;

private:
    QLineEdit* edit_;
};

class TPlainEditAccess : public TTextAccess {
public:
    explicit TPlainEditAccess(QPlainTextEdit* edit) : edit_(edit) {}
    QString Text() const override;
    int TextLength() const override;
    int SelStart() const override;
    int SelLength() const override;
    QString SelText() const override;
    void SetSel(int start, int length) override;
    void ReplaceSel(const QString& text) override;
    bool ReadOnly() const override;
    bool BreakAt(int pos) const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;

private:
    QPlainTextEdit* edit_;
};

namespace Overwrite {

// The modifiers that count for the key rules (keypad state left out).
Qt::KeyboardModifiers KeyModifiers(const QKeyEvent* event);
// Backspace, Page Up, Page Down, End, Home and the arrow keys.
bool IsCaretKey(int key);
// Selects the character after the caret when the selection is empty, the text writable and
// the character no line break.
void SelectOneChar(TTextAccess& text);
// A one-character selection becomes the caret at its start.
void CollapseOneChar(TTextAccess& text);
// Before a key acts: collapses the overwrite selection for a caret key without modifiers.
void BeforeKey(TTextAccess& text, bool overwrite, const QKeyEvent* event);
// After a key release: the overwrite selection again, except after Shift + a caret key.
void AfterKeyRelease(TTextAccess& text, bool overwrite, const QKeyEvent* event);

} // namespace Overwrite
