// TSciView: forwards the component's events and clipboard conversions to TPliRichEdit.
#include "editor/sci_view.h"
#include "editor/rich_edit.h"

#include <QDropEvent>
#include <QKeyEvent>

// The view adds no editing rules of its own but routes each overridden event to owner_. Keys,
// input method, context menu and clipboard conversions go straight there, while mouse events run
// in QsciScintilla first and then let owner_ complete the change. Drags and drops are offered to
// owner_ first and reach the component only when it declines them. The owner is also the Qt
// parent, so the view is destroyed with it at the latest.
TSciView::TSciView(TPliRichEdit& owner) : QsciScintilla(&owner), owner_(owner) {}

bool TSciView::event(QEvent* event) {
    const bool result = QsciScintilla::event(event);
    const QEvent::Type type = event->type();
    // Acceptance can be read only after the base call, which dispatches to the key handlers below.
    // An accepted key clears the mark left by an earlier one.
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
        propagating_ = event->isAccepted() ? nullptr : event;
    return result;
}

void TSciView::keyPressEvent(QKeyEvent* event) {
    owner_.ViewKeyPress(event);
}

void TSciView::keyReleaseEvent(QKeyEvent* event) {
    owner_.ViewKeyRelease(event);
}

void TSciView::inputMethodEvent(QInputMethodEvent* event) {
    owner_.ViewInputMethod(event);
}

void TSciView::mousePressEvent(QMouseEvent* event) {
    QsciScintilla::mousePressEvent(event);
    owner_.CompleteChange();
}

void TSciView::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    owner_.CompleteChange();
}

void TSciView::mouseMoveEvent(QMouseEvent* event) {
    QsciScintilla::mouseMoveEvent(event);
    // Only a move with a button held can drag out a selection, so plain hovering is not reported.
    if (event->buttons() != Qt::NoButton) owner_.CompleteChange();
}

void TSciView::mouseDoubleClickEvent(QMouseEvent* event) {
    QsciScintilla::mouseDoubleClickEvent(event);
    // Completed before the signal, so handlers of OnDoubleClick run after owner_ has dealt with
    // the new selection.
    owner_.CompleteChange();
    emit owner_.OnDoubleClick(&owner_, event->modifiers());
}

void TSciView::dragEnterEvent(QDragEnterEvent* event) {
    if (!owner_.ViewDragEnter(event)) QsciScintilla::dragEnterEvent(event);
}

void TSciView::dragMoveEvent(QDragMoveEvent* event) {
    if (!owner_.ViewDragMove(event)) QsciScintilla::dragMoveEvent(event);
}

void TSciView::dropEvent(QDropEvent* event) {
    if (owner_.ViewDrop(event)) return;
    QsciScintilla::dropEvent(event);
    owner_.CompleteChange();
}

void TSciView::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    owner_.ViewChanged(event);
}

void TSciView::contextMenuEvent(QContextMenuEvent* event) {
    owner_.ViewContextMenu(event);
}

bool TSciView::canInsertFromMimeData(const QMimeData* source) const {
    return owner_.CanInsertMime(source);
}

QByteArray TSciView::fromMimeData(const QMimeData* source, bool& rectangular) const {
    return owner_.FromMime(source, rectangular);
}

QMimeData* TSciView::toMimeData(const QByteArray& text, bool rectangular) const {
    return owner_.ToMime(text, rectangular);
}
