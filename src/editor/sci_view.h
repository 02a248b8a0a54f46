// TSciView: the QScintilla widget inside TPliRichEdit; hands its events to the adapter's rules.
// Only the editor's own sources include this header (QScintilla is private to the editor).
#pragma once

#include <Qsci/qsciscintilla.h>

class TPliRichEdit;

class TSciView final : public QsciScintilla {
    Q_OBJECT
public:
    explicit TSciView(TPliRichEdit& owner);

    TPliRichEdit& Owner() const { return owner_; }

    // The component's own handling, for the adapter to call around its rules.
    void BaseKeyPress(QKeyEvent* event) { QsciScintilla::keyPressEvent(event); }
    void BaseKeyRelease(QKeyEvent* event) { QsciScintilla::keyReleaseEvent(event); }
    void BaseInputMethod(QInputMethodEvent* event) { QsciScintilla::inputMethodEvent(event); }

    // The viewport's size without scroll bars (a hidden view has not laid it out).
    QSize FullViewportSize() const { return maximumViewportSize(); }

    // A key event this view has just left unaccepted: it now travels on to the adapter, which
    // must pass it on to its parent rather than back to the view.
    const QEvent* Propagating() const { return propagating_; }
    void ClearPropagating() { propagating_ = nullptr; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;

private:
    TPliRichEdit& owner_;
    const QEvent* propagating_ = nullptr;
};
