// TEditorAccessible: what a screen reader sees of a document: its text, lines, words, caret and
// selection, answered from the editor's UTF-16 index in logarithmic time.
//
// Offsets are UTF-16 code units of the text as the editor holds it (CR LF breaks count two), as
// in every text interface of Qt's own widgets. A line is a text line with its line break; a
// paragraph is the same; words and sentences are found inside the line around the offset,
// looking at most a few hundred characters either side, so a very long line costs no more.
#pragma once

#include <QAccessibleWidget>

class TPliRichEdit;
class TSciView;

class TEditorAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TEditorAccessible(TSciView* view);

    // The factory Qt asks for the editor's component (installed once by the editor).
    static QAccessibleInterface* Create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface (its text(start, end) beside the widget's text(kind))
    using QAccessibleWidget::text;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface: refused on a read-only document.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    // Characters looked at on either side of an offset for words and sentences.
    static constexpr int kWordWindow = 256;

private:
    TPliRichEdit& Editor() const;
    // The offset a request means: -2 the caret, -1 or past the end the end, below 0 the start.
    int Resolve(int offset) const;
    // The text line around an offset: [start, end) with its line break.
    void LineAt(int offset, int* start, int* end) const;
    // The piece of the given kind that holds the offset, as [start, end).
    void SegmentAt(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
};
