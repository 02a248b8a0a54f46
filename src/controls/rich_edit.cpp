// TPliRichEdit over QsciScintilla.
#include "controls/rich_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {
// Qt creates an accessible object for every shown editor; QScintilla's counts characters from
// the start of the document on each caret move. A plain accessible widget avoids that cost.
QAccessibleInterface* plainEditorAccessible(const QString& key, QObject* object) {
    // Qt asks with the object's own class name first and then with its base classes, so a
    // TPliRichEdit matches by its base name; null lets Qt go on looking.
    if (key == QLatin1String("QsciScintillaBase") || key == QLatin1String("QsciScintilla")) {
        if (auto* w = qobject_cast<QWidget*>(object))
            return new QAccessibleWidget(w, QAccessible::EditableText);
    }
    return nullptr;
}
} // namespace

TPliRichEdit::TPliRichEdit(QWidget* parent) : QsciScintilla(parent) {
    // The factory serves the whole process, so a static local installs it with the first editor
    // and not again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(plainEditorAccessible);
        return true;
    }();
    (void)factoryInstalled;
    // Makes Scintilla positions UTF-8 byte offsets, which SetSel and SelStart rely on.
    setUtf8(true);
    setEolMode(EolWindows);
    setMarginWidth(1, 0);
    // Tracking widens the scroll range to the widest line shown but does not shrink it, so the
    // width has to start from 1.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    connect(this, &QsciScintilla::textChanged, this, &TPliRichEdit::textWasChanged);
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this] { DoCursorMove(); });
}

TPliRichEdit::~TPliRichEdit() = default;

QString TPliRichEdit::Text() const {
    return text();
}

void TPliRichEdit::SetText(const QString& text) {
    const bool ro = isReadOnly();
    setReadOnly(false);
    setText(text);
    setReadOnly(ro);
}

int TPliRichEdit::TextLength() const {
    return int(text().size());
}

// QScintilla's own flag can be cleared but not set this way, so modified_ is the one Modified()
// reports.
void TPliRichEdit::SetModified(bool value) {
    modified_ = value;
    setModified(value);
}

void TPliRichEdit::GetSel(int& start, int& length) const {
    start = SelStart();
    length = SelLength();
}

// Offsets are UTF-16 units and Scintilla wants bytes, so the text before each offset is measured
// as UTF-8. In "é\r\nab", SetSel(3, 1) becomes bytes 4 to 5 and selects the a. Offsets outside the
// text are clamped to its ends.
void TPliRichEdit::SetSel(int start, int length) {
    const QString t = text();
    auto toPos = [&](int offset) {
        offset = qBound(0, offset, int(t.size()));
        return int(t.left(offset).toUtf8().size());
    };
    SendScintilla(SCI_SETSEL, toPos(start), toPos(start + length));
}

// The reverse of SetSel: byte position 4 in "é\r\nab" decodes to 3 units.
int TPliRichEdit::SelStart() const {
    const long pos = SendScintilla(SCI_GETSELECTIONSTART);
    return int(QString::fromUtf8(text().toUtf8().left(pos)).size());
}

int TPliRichEdit::SelLength() const {
    return int(selectedText().size());
}

QString TPliRichEdit::SelText() const {
    return selectedText();
}

void TPliRichEdit::SetSelText(const QString& text) {
    replaceSelectedText(text);
}

int TPliRichEdit::CaretLine() const {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

void TPliRichEdit::GetCaretPos(int& line, int& column) const {
    int l = 0, index = 0;
    getCursorPosition(&l, &index);
    line = l + 1;
    column = index + 1;
}

void TPliRichEdit::SetCaretPos(int line, int column) {
    setCursorPosition(line - 1, column - 1);
}

void TPliRichEdit::SetOverwriteMode(bool value) {
    if (overwriteMode_ == value) return;
    overwriteMode_ = value;
    Q_EMIT OverwriteModeChanged(this);
}

void TPliRichEdit::SetLoading(bool value) {
    if (loading_ == value) return;
    if (!value && modified_) ClearUndo();
    loading_ = value;
}

// Passing true locks. Unlocking reports one change for the whole batch, and outside loading marks
// the text modified, even if nothing changed. Calls do not nest: the first false ends the lock.
void TPliRichEdit::SetUpdating(bool value) {
    if (changeLock_ == value) return;
    changeLock_ = value;
    setUpdatesEnabled(!value);
    if (!value) textWasChanged();
}

void TPliRichEdit::ChangeWordWrap(bool value) {
    setWrapMode(value ? WrapWord : WrapNone);
}

void TPliRichEdit::ClearUndo() {
    if (!modified_) return;
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SetModified(false);
}

void TPliRichEdit::DoEdited() {
    Q_EMIT OnEdited(this);
}
void TPliRichEdit::DoCursorMove() {
    Q_EMIT OnCursorMove(this);
}

// modified_ is set before the signals, so handlers see the new state, and OnEdited comes before
// OnChange.
void TPliRichEdit::textWasChanged() {
    if (changeLock_) return;
    if (!loading_) {
        modified_ = true;
        DoEdited();
    }
    Q_EMIT OnChange(this);
}
