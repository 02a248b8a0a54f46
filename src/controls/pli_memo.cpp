// TPliMemo: undo point or native undo, overwrite selection, tab stops, caret notifications.
#include "controls/pli_memo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextOption>

namespace {
bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}
} // namespace

TPliMemo::TPliMemo(QWidget* parent) : QPlainTextEdit(parent), access_(this) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TPliMemo::textWasChanged);
    if (parent) LinkToWindowMaster();
}

TPliMemo::~TPliMemo() = default;

void TPliMemo::SetText(const QString& text) {
    // setPlainText would put the caret at the start and drop the editor's undo history, so an
    // equal text is left alone and raises no change signal.
    if (toPlainText() != text) setPlainText(text);
}

QStringList TPliMemo::Lines() const {
    // Splitting an empty text would give one empty line, so an empty memo is caught first. A
    // trailing break does count: "a\n" gives "a" and an empty entry.
    if (document()->isEmpty()) return {};
    return toPlainText().split(QLatin1Char('\n'));
}

// Runs on the editor's textChanged. Under the change lock modified_ stays as it was, no signal
// goes out, and nothing is made up for when the lock ends.
void TPliMemo::textWasChanged() {
    if (changeLock_) return;
    modified_ = true;
    DoChange();
}

void TPliMemo::DoChange() {
    if (!loading_) emit OnEdited(this);
    emit OnChange(this);
}

void TPliMemo::SetSelText(const QString& text) {
    if (overwriteMode_) Overwrite::CollapseOneChar(access_);
    access_.ReplaceSel(text);
    if (overwriteMode_) Overwrite::SelectOneChar(access_);
    DoCursorMove();
}

// Lines are text blocks, so rows made by word wrap do not count: in "ab\ncd" the caret before the
// d is (1, 1).
QPoint TPliMemo::CaretPos() const {
    const QTextCursor c = textCursor();
    return QPoint(c.positionInBlock(), c.blockNumber());
}

// A negative line becomes 0, while a line past the last one changes nothing and fires nothing. A
// block's length includes its break, so for "abc" it is 4 and the column is held to 0..3, 3 being
// after the c.
void TPliMemo::SetCaretPos(const QPoint& pos) {
    const QTextBlock block = document()->findBlockByNumber(qMax(0, pos.y()));
    if (!block.isValid()) return;
    QTextCursor c(block);
    c.setPosition(block.position() + qBound(0, pos.x(), block.length() - 1));
    setTextCursor(c);
    DoCursorMove();
}

void TPliMemo::SetWindowsUndo(bool value) {
    windowsUndo_ = value;
    if (value) undo_.Clear();
}

void TPliMemo::SetWordWrap(bool value) {
    setLineWrapMode(value ? WidgetWidth : NoWrap);
}

// ---------------------------------------------------------------------------------------------
// Tab stops

void TPliMemo::SetTabUnits(TLengthUnits units) {
    tabs_.PixelsPerInch = logicalDpiX();
    tabs_.SetUnits(units);
}

void TPliMemo::SetTabSettings(const QString& settings) {
    tabs_.ParseSettings(settings);
    // Once loading is over an empty list is applied too, because that is how stops already in the
    // editor are removed.
    if (!loading_ || tabs_.Count() > 0) ApplyTabStops();
}

void TPliMemo::SetTabStopsPixels(const QList<int>& values) {
    QStringList parts;
    for (int v : values)
        parts << QLocale().toString(v);
    const TLengthUnits units = tabs_.Units();
    tabs_.PixelsPerInch = logicalDpiX();
    // The numbers are pixels, so the list is in luPixels while they are parsed and then goes back
    // to its former units.
    tabs_.SetUnits(luPixels);
    SetTabSettings(parts.join(QLatin1Char(';')));
    tabs_.SetUnits(units);
}

void TPliMemo::ApplyTabStops() {
    tabs_.PixelsPerInch = logicalDpiX();
    // Dialog units of the memo's font, as an edit control takes its stops, back to pixels.
    tabs_.Convert(viewport(), font(), ttDialogUnits);
    // A horizontal dialog unit is a quarter of the average character width: at 8 pixels a unit is
    // 2 pixels, and a stop at 32 units lands at 64.
    const double perUnit = AverageCharWidth(viewport(), font()) / 4.0;
    QList<qreal> stops;
    for (int i = 0; i < tabs_.DeviceCount(); ++i)
        stops << tabs_.DeviceStops()[i] * perUnit;
    // Starting from the present option keeps its other settings, such as the centring TfrmAbout
    // gives its memo.
    QTextOption option = document()->defaultTextOption();
    if (stops.isEmpty()) {
        option.setTabArray({});
    } else {
        option.setTabArray(stops);
    }
    const bool was = changeLock_;
    // A textChanged raised by the new option must not count as an edit. The former value is put
    // back, so a lock set by the caller survives.
    changeLock_ = true;
    document()->setDefaultTextOption(option);
    changeLock_ = was;
}

QList<qreal> TPliMemo::EditorTabStops() const {
    return document()->defaultTextOption().tabArray();
}

// ---------------------------------------------------------------------------------------------
// Undo point and loading

void TPliMemo::SetLoading(bool value) {
    // Without WindowsUndo, text that came in during loading becomes the new undo point, so a later
    // Undo returns to it and not to what stood before.
    if (loading_ && !value && modified_) {
        if (!windowsUndo_) undo_.SetText(Text());
        modified_ = false;
    }
    loading_ = value;
}

void TPliMemo::Loaded() {
    if (initialised_) return;
    initialised_ = true;
    if (!master_) LinkToWindowMaster();
    InitDisabledLook();
    tabs_.PixelsPerInch = logicalDpiX();
    // changeEvent passes over font changes while loading, so the stops are worked out here with
    // the font now in force.
    if (tabs_.Count() > 0) ApplyTabStops();
    if (!document()->isEmpty()) {
        if (!windowsUndo_) undo_.SetText(Text());
        SetSel(0, 0);
        modified_ = false;
        DoCursorMove();
    }
    loading_ = false;
}

void TPliMemo::SetOriginalText(const QString& text) {
    const bool was = loading_;
    SetLoading(true);
    if (Text() != text) {
        SetText(text);
        // Set by hand because textWasChanged does nothing under a change lock. If the memo was
        // already loading, the flag stays set for the later SetLoading(false) that takes the undo
        // point.
        modified_ = true;
        SetSel(0, 0);
    }
    SetLoading(was);
    if (!was) {
        if (!windowsUndo_) undo_.SetText(Text());
        modified_ = false;
    }
}

void TPliMemo::CommitUndo() {
    if (!modified_) return;
    if (!windowsUndo_) undo_.SetText(Text());
    modified_ = false;
}

bool TPliMemo::CanUndo() const {
    if (windowsUndo_) return !isReadOnly() && document()->isUndoAvailable();
    return modified_;
}

void TPliMemo::Undo() {
    if (windowsUndo_) {
        const bool was = changeLock_;
        changeLock_ = true;
        undo();
        changeLock_ = was;
        DoChange();
        DoCursorMove();
        return;
    }
    if (!modified_) return;
    // Taken before SetText, which sends the caret to 0. A caret already at 0 with nothing selected
    // has not moved, so OnCursorMove is then left out.
    const bool elsewhere = textCursor().position() != 0 || textCursor().hasSelection();
    const bool was = changeLock_;
    changeLock_ = true;
    SetText(undo_.GetText());
    // Cleared before DoChange, so handlers already find Modified() false.
    modified_ = false;
    SetSel(0, 0);
    changeLock_ = was;
    if (elsewhere) DoCursorMove();
    DoChange();
    if (overwriteMode_) Overwrite::SelectOneChar(access_);
}

// ---------------------------------------------------------------------------------------------
// Menu queries and commands

bool TPliMemo::CanCut() const {
    return !isReadOnly() && SelLength() > 0;
}
bool TPliMemo::CanPaste() const {
    return !isReadOnly() && ClipboardHasText();
}
bool TPliMemo::CanClear() const {
    return !isReadOnly() && !document()->isEmpty();
}
bool TPliMemo::NotAllSelected() const {
    return SelLength() < access_.TextLength();
}

void TPliMemo::ClearAll() {
    if (isReadOnly()) return;
    // Through the cursor, so the editor's own undo can bring the text back.
    QTextCursor c = textCursor();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    setTextCursor(c);
}

void TPliMemo::CutToClipboard() {
    if (!isReadOnly()) cut();
}

void TPliMemo::CopyToClipboard() {
    copy();
}

void TPliMemo::PasteFromClipboard() {
    if (isReadOnly()) return;
    if (overwriteMode_) Overwrite::CollapseOneChar(access_);
    paste();
    if (overwriteMode_) Overwrite::SelectOneChar(access_);
    DoCursorMove();
}

void TPliMemo::DeleteSelection() {
    if (isReadOnly() || SelLength() == 0) return;
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
}

// ---------------------------------------------------------------------------------------------
// Overwrite mode, keys and mouse

void TPliMemo::SetOverwriteMode(bool value) {
    overwriteMode_ = value;
    if (isReadOnly()) return;
    if (value)
        Overwrite::SelectOneChar(access_);
    else
        Overwrite::CollapseOneChar(access_);
}

void TPliMemo::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = Overwrite::KeyModifiers(event);
    // Written on each press handled here, so another key pressed before Insert is released clears
    // it. Shift+Insert leaves it false and can go on to the paste test.
    insertKeyDown_ = event->key() == Qt::Key_Insert && mods == Qt::NoModifier;
    if (insertKeyDown_) {
        // Not the editor's own overwrite state: the mode toggles on release.
        event->accept();
        return;
    }
    // Routed through the memo's own paste, because the editor's would skip the overwrite steps
    // around it.
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        event->accept();
        return;
    }
    // With a change pending, Escape is kept from a surrounding dialog, which would close on it;
    // the release handler then passes modified_ to ReleaseInsertOrEscape.
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && undoWhenEsc_ && modified_) {
        event->accept();
        return;
    }
    Overwrite::BeforeKey(access_, overwriteMode_, event);
    QPlainTextEdit::keyPressEvent(event);
}

void TPliMemo::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends repeated releases; handing these on early leaves Insert and Escape to the
    // real release.
    if (event->isAutoRepeat()) {
        QPlainTextEdit::keyReleaseEvent(event);
        return;
    }
    if (ReleaseInsertOrEscape(event, modified_)) {
        event->accept();
        if (event->key() == Qt::Key_Insert) DoCursorMove();
        return;
    }
    QPlainTextEdit::keyReleaseEvent(event);
    Overwrite::AfterKeyRelease(access_, overwriteMode_, event);
    DoCursorMove();
}

void TPliMemo::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    OverwriteAfterClick(event, access_);
    DoCursorMove();
}

void TPliMemo::contextMenuEvent(QContextMenuEvent* event) {
    PopupEditMenu(createStandardContextMenu(event->pos()), event, emPaste);
}

bool TPliMemo::event(QEvent* event) {
    InputControlEvent(event);
    return QPlainTextEdit::event(event);
}

void TPliMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    InputControlChange(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // Stops are multiples of the average character width, so a new font moves them. While
        // loading this waits for Loaded.
        if (!loading_ && tabs_.Count() > 0) ApplyTabStops();
        if (!loading_ && WordWrap()) DoCursorMove();
        break;
    default:
        break;
    }
}
