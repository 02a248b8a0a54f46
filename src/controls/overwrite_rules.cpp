// Selection access to line and plain-text edits and the shared overwrite-mode key rules.
#include "controls/overwrite_rules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// ---------------------------------------------------------------------------------------------
// TLineEditAccess

QString TLineEditAccess::Text() const {
    return edit_->text();
}
int TLineEditAccess::TextLength() const {
    return int(edit_->text().size());
}
int TLineEditAccess::SelStart() const {
    // QLineEdit reports a selection start of -1 when nothing is selected, so the caret position
    // stands in and callers get a usable offset.
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}
int TLineEditAccess::SelLength() const {
    return edit_->hasSelectedText() ? edit_->selectionLength() : 0;
}
QString TLineEditAccess::SelText() const {
    return edit_->selectedText();
}
void TLineEditAccess::SetSel(int start, int length) {
    // The start is limited first because the room left for the length depends on it. With a text
    // of 5 characters, SetSel(4, 3) selects one character and SetSel(9, 1) only puts the caret at
    // 5.
    start = qBound(0, start, TextLength());
    length = qBound(0, length, TextLength() - start);
    if (length == 0)
        edit_->setCursorPosition(start);
    else
        edit_->setSelection(start, length);
}
void TLineEditAccess::ReplaceSel(const QString& text) {
    edit_->insert(text);
}
bool TLineEditAccess::ReadOnly() const {
    return edit_->isReadOnly();
}
bool TLineEditAccess::BreakAt(int pos) const {
    const QString t = edit_->text();
    // At or past the end there is no break, so the index into the text stays in range; pos must
    // not be negative.
    return pos < t.size() && (t.at(pos) == QLatin1Char('\r') || t.at(pos) == QLatin1Char('\n'));
}
void TLineEditAccess::Cut() {
    edit_->cut();
}
void TLineEditAccess::Copy() {
    edit_->copy();
}
void TLineEditAccess::Paste() {
    edit_->paste();
}

// ---------------------------------------------------------------------------------------------
// TPlainEditAccess

QString TPlainEditAccess::Text() const {
    return edit_->toPlainText();
}
int TPlainEditAccess::TextLength() const {
    // The document counts one closing paragraph separator the plain text does not hold.
    return qMax(0, edit_->document()->characterCount() - 1);
}
int TPlainEditAccess::SelStart() const {
    return edit_->textCursor().selectionStart();
}
int TPlainEditAccess::SelLength() const {
    const QTextCursor c = edit_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}
QString TPlainEditAccess::SelText() const {
    // QTextCursor gives breaks as Unicode separators, while toPlainText gives "\n". Replacing them
    // one for one keeps the length equal to SelLength.
    QString text = edit_->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
void TPlainEditAccess::SetSel(int start, int length) {
    const int size = TextLength();
    start = qBound(0, start, size);
    length = qBound(0, length, size - start);
    // textCursor returns a copy, so nothing moves in the widget until setTextCursor. The first
    // setPosition drops the old anchor, the second keeps it and leaves the caret at the end.
    QTextCursor c = edit_->textCursor();
    c.setPosition(start);
    if (length > 0) c.setPosition(start + length, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}
void TPlainEditAccess::ReplaceSel(const QString& text) {
    edit_->insertPlainText(text);
}
bool TPlainEditAccess::ReadOnly() const {
    return edit_->isReadOnly();
}
bool TPlainEditAccess::BreakAt(int pos) const {
    if (pos >= TextLength()) return false;
    // The document itself holds separator characters where the plain text shows "\n", so both
    // forms are tested.
    const QChar c = edit_->document()->characterAt(pos);
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}
void TPlainEditAccess::Cut() {
    edit_->cut();
}
void TPlainEditAccess::Copy() {
    edit_->copy();
}
void TPlainEditAccess::Paste() {
    edit_->paste();
}

// ---------------------------------------------------------------------------------------------
// The key rules

namespace Overwrite {

Qt::KeyboardModifiers KeyModifiers(const QKeyEvent* event) {
    // Keys of the number pad carry KeypadModifier; left in, it would make the comparisons with
    // NoModifier and ShiftModifier fail.
    return event->modifiers() &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool IsCaretKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void SelectOneChar(TTextAccess& text) {
    // A selection that is already there is left as it is. In "abc" with the caret at 1, "b" gets
    // selected and typing "x" gives "axc"; at the end nothing is selected and typing appends.
    if (text.ReadOnly() || text.SelLength() != 0) return;
    const int pos = text.SelStart();
    if (pos >= text.TextLength() || text.BreakAt(pos)) return;
    text.SetSel(pos, 1);
}

void CollapseOneChar(TTextAccess& text) {
    if (text.SelLength() == 1) text.SetSel(text.SelStart(), 0);
}

void BeforeKey(TTextAccess& text, bool overwrite, const QKeyEvent* event) {
    // Without the collapse, Backspace would delete the selected character instead of the one
    // before the caret: in "abc" with "b" selected it has to remove "a".
    if (overwrite && KeyModifiers(event) == Qt::NoModifier && IsCaretKey(event->key()))
        CollapseOneChar(text);
}

void AfterKeyRelease(TTextAccess& text, bool overwrite, const QKeyEvent* event) {
    if (!overwrite) return;
    // SelectOneChar skips a non-empty selection anyway; this return matters when a Shift selection
    // has shrunk to nothing, which must not turn into an overwrite selection.
    if (KeyModifiers(event) == Qt::ShiftModifier && IsCaretKey(event->key())) return;
    SelectOneChar(text);
}

} // namespace Overwrite
