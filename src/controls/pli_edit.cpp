// TPliEdit and TPliMaskEdit: undo point, overwrite selection, change notification, the
// read-only look, the multi-line form for word wrap.
#include "controls/pli_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextOption>

#include <utility>

namespace {

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

// textChanged fires for setText() as well as for typing, so a programmatic text also counts as a
// modification unless notifyLock_ is raised. The window master is linked here only when there is a
// parent; otherwise Loaded() does it if master_ is still unset.
TPliEdit::TPliEdit(QWidget* parent) : QLineEdit(parent), lineAccess_(this) {
    connect(this, &QLineEdit::textChanged, this, &TPliEdit::textWasChanged);
    if (parent) LinkToWindowMaster();
}

// plainAccess_ is built on the nested editor and so has to go before it. Deleting the editor here,
// not as a leftover child in the base destructor, means its last events come while this object is
// still whole.
TPliEdit::~TPliEdit() {
    plainAccess_.reset();
    dropMultiLine();
}

// Callers reset plainAccess_ first, or Access() would hand out an accessor to a deleted editor.
// With multiLine_ already null, Text() and SetText() use the one-line form from here on.
void TPliEdit::dropMultiLine() {
    // Unhooked first: the editor's last events must not reach the filter here.
    QPlainTextEdit* old = std::exchange(multiLine_, nullptr);
    if (!old) return;
    old->viewport()->removeEventFilter(this);
    old->removeEventFilter(this);
    disconnect(old, nullptr, this, nullptr);
    delete old;
}

// The one place that chooses between the two forms. plainAccess_ exists only while the nested
// editor does, so selection, clipboard and overwrite code can call this without asking which form
// is shown.
TTextAccess& TPliEdit::Access() {
    if (plainAccess_) return *plainAccess_;
    return lineAccess_;
}

QString TPliEdit::Text() const {
    return multiLine_ ? multiLine_->toPlainText() : text();
}

void TPliEdit::SetText(const QString& text) {
    if (multiLine_) {
        // setPlainText() resets the caret and reports a change even for an equal text, hence the
        // comparison. QLineEdit::setText() reports only a real difference.
        if (multiLine_->toPlainText() != text) multiLine_->setPlainText(text);
    } else {
        setText(text);
    }
}

int TPliEdit::SelStart() const {
    return const_cast<TPliEdit*>(this)->Access().SelStart();
}
int TPliEdit::SelLength() const {
    return const_cast<TPliEdit*>(this)->Access().SelLength();
}
QString TPliEdit::SelText() const {
    return const_cast<TPliEdit*>(this)->Access().SelText();
}
void TPliEdit::SetSel(int start, int length) {
    Access().SetSel(start, length);
}

void TPliEdit::SetReadOnly(bool value) {
    setReadOnly(value);
}

bool TPliEdit::ReadOnly() const {
    return isReadOnly();
}

// Both forms report here. While notifyLock_ is above zero the change is neither recorded in
// modified_ nor announced; it is a counter, so locked sections may nest.
void TPliEdit::textWasChanged() {
    if (notifyLock_ > 0) return;
    modified_ = true;
    DoChange();
}

void TPliEdit::DoChange() {
    // A change during loading raises OnChange alone; OnEdited is kept for changes outside loading.
    if (!loading_) emit OnEdited(this);
    emit OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// Undo point and loading

void TPliEdit::SetLoading(bool value) {
    // The end of loading turns a changed text into the undo point. SetLoading(true),
    // SetText("abc"), SetLoading(false) leaves "abc" in undo_ and modified_ false. modified_ is
    // not reset on entry, so an edit pending from before is committed too.
    if (loading_ && !value && modified_) {
        undo_.SetText(Text());
        modified_ = false;
    }
    loading_ = value;
}

void TPliEdit::Loaded() {
    // The set-up runs once; a second call must not replace the undo point or move the caret.
    if (initialised_) return;
    initialised_ = true;
    if (!master_) LinkToWindowMaster();
    InitDisabledLook();
    savedBackground_ = palette().color(QPalette::Base);
    // changeEvent() leaves the look alone during loading, so a read-only state set by then gets
    // its colour here.
    if (isReadOnly()) applyReadOnlyLook(true);
    undo_.SetText(Text());
    modified_ = false;
    SetSel(0, 0);
    loading_ = false;
}

// Outside loading, the inner SetLoading(false) commits the new text. Inside an enclosing load,
// modified_ stays true and the end of that load commits it. Listeners get OnChange but no
// OnEdited.
void TPliEdit::SetOriginalText(const QString& text) {
    const bool was = loading_;
    SetLoading(true);
    if (Text() != text) {
        SetText(text);
        // Set by hand because textWasChanged() skips it while notifications are locked, and the
        // commit at the end of loading depends on it.
        modified_ = true;
        SetSel(0, 0);
    }
    SetLoading(was);
    if (!was) {
        // The text is the undo point now even when it equalled the text already.
        undo_.SetText(Text());
        modified_ = false;
    }
}

void TPliEdit::CommitUndo() {
    if (!modified_) return;
    undo_.SetText(Text());
    modified_ = false;
}

// There is a single undo step. The lock keeps the restored text from being marked as modified and
// from being announced too early; DoChange() then reports once, with modified_ already false and
// the former loading state back.
void TPliEdit::Undo() {
    if (!modified_) return;
    const int caret = SelStart();
    ++notifyLock_;
    const bool was = loading_;
    // Set directly and not through SetLoading(): modified_ is still true here, so ending the load
    // that way would overwrite the undo point.
    loading_ = true;
    SetText(undo_.GetText());
    loading_ = was;
    --notifyLock_;
    SetSel(UndoCaretToStart() ? 0 : caret, 0);
    modified_ = false;
    DoChange();
    if (overwriteMode_) Overwrite::SelectOneChar(Access());
}

// ---------------------------------------------------------------------------------------------
// Menu queries and commands

bool TPliEdit::CanCut() const {
    return !ReadOnly() && SelLength() > 0;
}
bool TPliEdit::CanPaste() const {
    return !ReadOnly() && ClipboardHasText();
}
bool TPliEdit::CanClear() const {
    return !ReadOnly() && !Text().isEmpty();
}
bool TPliEdit::NotAllSelected() const {
    // An empty text gives 0 < 0, so it counts as fully selected.
    return SelLength() < int(Text().size());
}

void TPliEdit::ClearAll() {
    // Read-only blocks the user's typing but not setText(), so the command has to check for
    // itself.
    if (ReadOnly()) return;
    SetText(QString());
}

void TPliEdit::CutToClipboard() {
    if (ReadOnly()) return;
    Access().Cut();
}

void TPliEdit::CopyToClipboard() {
    Access().Copy();
}

void TPliEdit::PasteFromClipboard() {
    if (ReadOnly()) return;
    // A paste replaces whatever is selected, so the one-character selection of overwrite mode is
    // taken back first and set up again at the new caret.
    if (overwriteMode_) Overwrite::CollapseOneChar(Access());
    Access().Paste();
    if (overwriteMode_) Overwrite::SelectOneChar(Access());
}

void TPliEdit::DeleteSelection() {
    if (ReadOnly() || SelLength() == 0) return;
    Access().ReplaceSel(QString());
}

void TPliEdit::SelectAllText() {
    if (multiLine_)
        multiLine_->selectAll();
    else
        selectAll();
}

// ---------------------------------------------------------------------------------------------
// Overwrite mode and keys

void TPliEdit::SetOverwriteMode(bool value) {
    // The mode is remembered even for a read-only control, whose selection is then left as it is.
    overwriteMode_ = value;
    if (ReadOnly()) return;
    if (value)
        Overwrite::SelectOneChar(Access());
    else
        Overwrite::CollapseOneChar(Access());
}

// Shared by keyPressEvent() and the nested editor's filter; true means the key is used up and the
// editor must not see it.
bool TPliEdit::keyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = Overwrite::KeyModifiers(event);
    // Recomputed on each press, so another key pressed while Insert is held clears the flag before
    // Insert is released.
    insertKeyDown_ = event->key() == Qt::Key_Insert && mods == Qt::NoModifier;
    if (insertKeyDown_) return true; // toggles on release
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        return true;
    }
    // Escape is held back only when there is something to undo; otherwise it takes the ordinary
    // route.
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && undoWhenEsc_ && modified_)
        return true; // undone on release
    Overwrite::BeforeKey(Access(), overwriteMode_, event);
    return false;
}

bool TPliEdit::keyRelease(QKeyEvent* event) {
    // A held key produces repeated releases; only the real one may act.
    if (event->isAutoRepeat()) return false;
    if (ReleaseInsertOrEscape(event, modified_)) return true;
    Overwrite::AfterKeyRelease(Access(), overwriteMode_, event);
    return false;
}

void TPliEdit::keyPressEvent(QKeyEvent* event) {
    if (keyPress(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TPliEdit::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = Overwrite::KeyModifiers(event);
    // Worked out before keyRelease() runs, because undoing there clears modified_ and the Escape
    // would no longer be recognised.
    const bool special =
        mods == Qt::NoModifier && ((event->key() == Qt::Key_Insert && insertKeyDown_) ||
                                   (event->key() == Qt::Key_Escape && undoWhenEsc_ && modified_));
    if (!special) QLineEdit::keyReleaseEvent(event);
    if (keyRelease(event)) event->accept();
}

void TPliEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first so that the overwrite selection starts from the final caret.
    QLineEdit::mouseReleaseEvent(event);
    OverwriteAfterClick(event, Access());
}

void TPliEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (multiLine_) return;
    const bool byKeyboard =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // QLineEdit selects everything when focus comes by Tab. Without autoSelect_ that is replaced
    // by a caret at the end.
    if (byKeyboard && !autoSelect_) SetSel(int(text().size()), 0);
    if (overwriteMode_) Overwrite::SelectOneChar(Access());
}

void TPliEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The standard menu, with its Paste going through the overwrite and paste rules.
    QMenu* menu =
        multiLine_ ? multiLine_->createStandardContextMenu() : createStandardContextMenu();
    PopupEditMenu(menu, event, emPaste);
}

bool TPliEdit::event(QEvent* event) {
    InputControlEvent(event);
    return QLineEdit::event(event);
}

void TPliEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    InputControlChange(event);
    switch (event->type()) {
    // setReadOnly() sends this event, which is how the state reaches the nested editor and the
    // background colour.
    case QEvent::ReadOnlyChange:
        if (multiLine_) multiLine_->setReadOnly(isReadOnly());
        if (!loading_) applyReadOnlyLook(isReadOnly());
        break;
    default:
        break;
    }
}

void TPliEdit::applyReadOnlyLook(bool readOnly) {
    // Without this check a second read-only call would save the button colour as the normal
    // background, and the real one would be lost.
    if (readOnly == readOnlyLook_) return;
    QPalette p = palette();
    if (readOnly) {
        savedBackground_ = p.color(QPalette::Base);
        p.setColor(QPalette::Base, p.color(QPalette::Button));
    } else {
        p.setColor(QPalette::Base, savedBackground_);
    }
    // Set before setPalette(), which re-enters changeEvent() at once.
    readOnlyLook_ = readOnly;
    setPalette(p);
    if (multiLine_) multiLine_->setPalette(p);
}

// ---------------------------------------------------------------------------------------------
// Multi-line form

void TPliEdit::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    // Both settings are switched off for wrapping and are not restored when it is switched off
    // again.
    if (value) {
        SetAutoSize(false);
        autoSelect_ = false;
    }
    recreate();
}

void TPliEdit::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    recreate();
}

void TPliEdit::SetTextAlignment(Qt::Alignment value) {
    // Only the horizontal part is kept: AlignRight with AlignTop becomes AlignRight, and the line
    // form is centred vertically regardless.
    textAlignment_ = value & Qt::AlignHorizontal_Mask;
    setAlignment(textAlignment_ | Qt::AlignVCenter);
    recreate();
}

void TPliEdit::SetAutoSize(bool value) {
    autoSize_ = value;
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(value ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(policy);
}

// Brings the nested editor in line with wordWrap_, then reapplies scroll bars and alignment. If
// the form already fits, both branches are skipped and only the settings are renewed. Text,
// modified_ and focus survive without notifications; the caret returns to the start.
void TPliEdit::recreate() {
    const bool wasModified = modified_;
    // Read before the switch, since Text() depends on which form exists.
    const QString current = Text();
    const bool hadFocus = hasFocus() || (multiLine_ && multiLine_->hasFocus());
    ++notifyLock_;
    if (wordWrap_ && !multiLine_) {
        multiLine_ = new QPlainTextEdit(this);
        multiLine_->setObjectName(QStringLiteral("zu_MultiLine"));
        multiLine_->setTabChangesFocus(true);
        multiLine_->setReadOnly(isReadOnly());
        multiLine_->setPalette(palette());
        multiLine_->setGeometry(rect());
        multiLine_->installEventFilter(this);
        multiLine_->viewport()->installEventFilter(this);
        plainAccess_ = std::make_unique<TPlainEditAccess>(multiLine_);
        connect(multiLine_, &QPlainTextEdit::textChanged, this, &TPliEdit::textWasChanged);
        setFocusProxy(multiLine_);
        // The text lives in one form at a time; the line edit underneath is emptied.
        setText(QString());
        multiLine_->setPlainText(current);
        multiLine_->show();
    } else if (!wordWrap_ && multiLine_) {
        setFocusProxy(nullptr);
        plainAccess_.reset();
        dropMultiLine();
        setText(current);
    }
    if (multiLine_) {
        multiLine_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        const bool h = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
        const bool v = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
        multiLine_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
        multiLine_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // defaultTextOption() returns a copy, so the changed option has to be set back.
        QTextOption option = multiLine_->document()->defaultTextOption();
        option.setAlignment(textAlignment_);
        multiLine_->document()->setDefaultTextOption(option);
    }
    --notifyLock_;
    SetSel(0, 0);
    modified_ = wasModified;
    // With the focus proxy in place this puts the focus in the nested editor, otherwise in the
    // line itself.
    if (hadFocus) setFocus();
}

void TPliEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // No layout manages the nested editor, so it follows the control's size by hand.
    if (multiLine_) multiLine_->setGeometry(rect());
}

// Installed on the editor and its viewport because keys and focus arrive at the former and mouse
// events at the latter.
bool TPliEdit::eventFilter(QObject* watched, QEvent* event) {
    if (!multiLine_ || (watched != multiLine_ && watched != multiLine_->viewport()))
        return QLineEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (keyPress(key)) return true;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            Overwrite::KeyModifiers(key) == Qt::NoModifier) {
            // Enter belongs to the window (its default button), as in the one-line form.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            // The copy passes through keyPressEvent() and so through keyPress() a second time.
            // Enter with a modifier does not come here and stays with the editor.
            QCoreApplication::sendEvent(this, &copy);
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        return keyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && overwriteMode_) {
            // After the editor has placed the caret.
            QMetaObject::invokeMethod(
                this, [this] { Overwrite::SelectOneChar(Access()); }, Qt::QueuedConnection);
        }
        return false;
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Queued so that the editor finishes its own focus handling first; a mouse click is left
        // out because it places the caret. The call looks up the current form when it runs.
        if (autoSelect_ && reason != Qt::MouseFocusReason)
            QMetaObject::invokeMethod(
                this, [this] { SelectAllText(); }, Qt::QueuedConnection);
        return false;
    }
    case QEvent::ContextMenu: {
        // To the control, where an input-box menu or the guarded standard menu answers.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // The local position is recomputed from the global one, as the event's own is relative to
        // the watched widget.
        QContextMenuEvent copy(menuEvent->reason(), mapFromGlobal(menuEvent->globalPos()),
                               menuEvent->globalPos(), menuEvent->modifiers());
        QCoreApplication::sendEvent(this, &copy);
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// TPliMaskEdit

TPliMaskEdit::TPliMaskEdit(QWidget* parent) : TPliEdit(parent) {}
