// TEditorAccessible: the document's text interface for screen readers, over the editor's index.
#include "editor/editor_accessible.h"

#include "editor/rich_edit.h"
#include "editor/sci_view.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

using SB = QsciScintillaBase;

// Line breaks of inserted text as the editor keeps them (CR LF).
QString AsCrLf(QString text) {
    // Pairs are reduced to LF first, so that a CR LF doesn't end up as two breaks: "a\r\nb\rc"
    // becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace

TEditorAccessible::TEditorAccessible(TSciView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface* TEditorAccessible::Create(const QString&, QObject* object) {
    if (auto* view = qobject_cast<TSciView*>(object)) return new TEditorAccessible(view);
    // Null tells Qt that this factory has nothing for the object, and Qt goes on to the other
    // factories.
    return nullptr;
}

TPliRichEdit& TEditorAccessible::Editor() const {
    // The cast holds because the constructor accepts nothing but a TSciView.
    return static_cast<TSciView*>(widget())->Owner();
}

void* TEditorAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast is needed before the conversion to void*: with several base classes, each interface
    // lies at its own address within the object.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TEditorAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    s.readOnly = Editor().ReadOnly();
    s.editable = !s.readOnly;
    return s;
}

// The result lies in 0 to n. With n = 10, -1 and 15 both give 10, and -5 gives 0. The special
// values are tested before clamping, which would turn them into 0.
int TEditorAccessible::Resolve(int offset) const {
    const int n = characterCount();
    if (offset == -2) return cursorPosition();
    if (offset == -1 || offset > n) return n;
    return std::max(offset, 0);
}

// Goes from offset to byte position to line, and turns the line's two ends back into offsets. In
// "ab\r\ncd", offset 1 gives [0, 4) and offset 5 gives [4, 6): for the last line, the start of the
// line after it is the end of the document.
void TEditorAccessible::LineAt(int offset, int* start, int* end) const {
    const TPliRichEdit& e = Editor();
    const qsizetype pos = e.PositionOfOffset(offset);
    const qsizetype line = e.Sci(SB::SCI_LINEFROMPOSITION, pos);
    *start = int(e.OffsetOfPosition(e.Sci(SB::SCI_POSITIONFROMLINE, line)));
    *end = int(e.OffsetOfPosition(e.Sci(SB::SCI_POSITIONFROMLINE, line + 1)));
}

void TEditorAccessible::SegmentAt(int offset, QAccessible::TextBoundaryType type, int* start,
                                  int* end) const {
    const int n = characterCount();
    switch (type) {
    case QAccessible::NoBoundary:
        *start = 0;
        *end = n;
        return;
    case QAccessible::CharBoundary: {
        *start = std::min(offset, n);
        // Two units are read, so that a character outside the basic plane, stored as a surrogate
        // pair, is returned whole. At the end of the text nothing is read and the range is empty.
        const QString two = text(*start, std::min(n, *start + 2));
        *end = *start + (two.size() == 2 && two.at(0).isHighSurrogate() ? 2 : int(two.size() > 0));
        return;
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        LineAt(offset, start, end);
        return;
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary:
        break;
    }
    // Words and sentences: found in a window of the line around the offset.
    int lineStart = 0, lineEnd = 0;
    LineAt(offset, &lineStart, &lineEnd);
    // In a line covering 0 to 5000, offset 1000 gives the window [744, 1256). A word or sentence
    // reaching beyond the window is cut off at its edge.
    const int from = std::max(lineStart, offset - kWordWindow);
    const int to = std::min(lineEnd, offset + kWordWindow);
    const QString window = text(from, to);
    // Happens on an empty last line, where there is no text for the finder to divide.
    if (window.isEmpty()) {
        *start = *end = offset;
        return;
    }
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Sentence,
                               window);
    const int at = std::clamp(offset - from, 0, int(window.size()));
    finder.setPosition(at);
    // Inside a piece, the finder steps back to its start; on a boundary, the piece starting there
    // is taken. In "one two", offset 5 goes back to 4 and the piece is [4, 7). At the window's end
    // nothing starts, so the last piece is taken.
    if (!finder.isAtBoundary() || at == window.size()) finder.toPreviousBoundary();
    *start = from + std::max(0, int(finder.position()));
    finder.setPosition(*start - from);
    const qsizetype next = finder.toNextBoundary();
    *end = from + int(next < 0 ? window.size() : next);
}

QString TEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    SegmentAt(Resolve(offset), boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString TEditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    int start = 0, end = 0;
    SegmentAt(Resolve(offset), boundaryType, &start, &end);
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    // The unit just before this piece belongs to the previous one. start is above 0, so start - 1
    // can't turn into one of the negative special values.
    SegmentAt(start - 1, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString TEditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    const int n = characterCount();
    int start = 0, end = 0;
    SegmentAt(Resolve(offset), boundaryType, &start, &end);
    if (end >= n) {
        *startOffset = *endOffset = n;
        return QString();
    }
    // Pieces are half-open, so the end of this one is the first offset of the next.
    SegmentAt(end, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString TEditorAccessible::text(int startOffset, int endOffset) const {
    const int n = characterCount();
    const int from = std::clamp(startOffset, 0, n);
    // A negative end means the end of the text, and an end before the start gives an empty string.
    const int to = endOffset < 0 ? n : std::clamp(endOffset, from, n);
    return Editor().TextRange(from, to - from);
}

int TEditorAccessible::characterCount() const {
    return Editor().TextLength();
}

int TEditorAccessible::cursorPosition() const {
    const TPliRichEdit& e = Editor();
    return int(e.OffsetOfPosition(e.Sci(SB::SCI_GETCURRENTPOS)));
}

void TEditorAccessible::setCursorPosition(int position) {
    Editor().SetSel(Resolve(position), 0);
}

int TEditorAccessible::selectionCount() const {
    return Editor().SelLength() > 0 ? 1 : 0;
}

void TEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0) return;
    int start = 0, length = 0;
    Editor().GetSel(start, length);
    *startOffset = start;
    *endOffset = start + length;
}

// The editor has one selection: adding one replaces it.
void TEditorAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TEditorAccessible::removeSelection(int selectionIndex) {
    // Sets an empty selection at the caret, which therefore stays where it is.
    if (selectionIndex == 0) Editor().SetSel(cursorPosition(), 0);
}

void TEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const int start = Resolve(startOffset);
    // The length is negative when the end lies before the start. SetSel accepts that: the start
    // becomes the anchor and the caret goes to the end.
    Editor().SetSel(start, Resolve(endOffset) - start);
}

QRect TEditorAccessible::characterRect(int offset) const {
    const TPliRichEdit& e = Editor();
    const qsizetype pos = e.PositionOfOffset(Resolve(offset));
    const int x = int(e.Sci(SB::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(e.Sci(SB::SCI_POINTYFROMPOSITION, 0, pos));
    const qsizetype next = e.Sci(SB::SCI_POSITIONAFTER, pos);
    int width = int(e.Sci(SB::SCI_POINTXFROMPOSITION, 0, next)) - x;
    // At the end of the text there is no next character, and after a line's last one the next
    // position can lie further left. Both cases get an average character width instead of an empty
    // or negative one.
    if (next == pos || width <= 0) width = e.fontMetrics().averageCharWidth();
    const int height = int(e.Sci(SB::SCI_TEXTHEIGHT, e.Sci(SB::SCI_LINEFROMPOSITION, pos)));
    // Scintilla's points are relative to the viewport, while accessibility clients expect screen
    // coordinates.
    return QRect(e.viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
}

int TEditorAccessible::offsetAtPoint(const QPoint& point) const {
    const TPliRichEdit& e = Editor();
    // A point outside the viewport gives -1.
    return e.CharFromPoint(e.viewport()->mapFromGlobal(point));
}

void TEditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const TPliRichEdit& e = Editor();
    const qsizetype from = e.PositionOfOffset(Resolve(startIndex));
    const qsizetype to = e.PositionOfOffset(Resolve(endIndex));
    // Scintilla takes the less important end first: if the range doesn't fit in the view, its
    // start is the part kept visible.
    e.Sci(SB::SCI_SCROLLRANGE, to, from);
}

// Plain text: one run without attributes.
QString TEditorAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void TEditorAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void TEditorAccessible::insertText(int offset, const QString& text) {
    // An empty range at the offset. Both ends resolve alike, so -2 inserts at the caret and -1
    // appends.
    replaceText(offset, offset, text);
}

void TEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    TPliRichEdit& e = Editor();
    // This check is what protects a read-only document, because ReplaceRange lifts the editor's
    // read-only state for its own edits.
    if (e.ReadOnly()) return;
    const int start = Resolve(startOffset);
    // An end before the start becomes an empty range, so the text is inserted at the start and
    // nothing is deleted.
    const int end = std::max(start, Resolve(endOffset));
    e.ReplaceRange(start, end - start, AsCrLf(text));
}
