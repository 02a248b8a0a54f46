// TInputListBox: the editor above the list, completion from the list, the input check.
#include "controls/input_list_box.h"

#include "framework/message_boxes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QTimer>

namespace {
// Raises a counter for as long as the object lives and lowers it on every way out of the scope,
// exceptions included. The list guards muted_ with it: while that is above zero,
// listSelectionChanged and editorTextChanged return at once, so list and editor can update each
// other without a loop.
struct TCount {
    explicit TCount(int& n) : n_(n) { ++n_; }
    ~TCount() { --n_; }
    int& n_;
};
} // namespace

TInputListBox::TInputListBox(QWidget* parent) : TPliListbox(parent) {
    connect(this, &QListWidget::itemSelectionChanged, this, &TInputListBox::listSelectionChanged);
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        // An editor handed in through SetEditor is renamed too, since only its presence is tested.
        if (editor_) editor_->setObjectName(QStringLiteral("edt_") + name);
    });
}

TInputListBox::~TInputListBox() {
    if (editor_) {
        // The filter and the connection go first, so that deleting the editor cannot call back
        // into a list that is being destroyed. An editor already deleted elsewhere reads as null
        // here.
        editor_->removeEventFilter(this);
        disconnect(editorConnection_);
        delete editor_.data();
    }
}

void TInputListBox::SetAddNewToList(bool value) {
    addNewToList_ = value;
    // The two options exclude each other, but both may be off: switching one off leaves the other
    // as it was.
    if (value) limitToList_ = false;
}

void TInputListBox::SetLimitToList(bool value) {
    limitToList_ = value;
    if (value) addNewToList_ = false;
}

void TInputListBox::SetEditor(QLineEdit* editor) {
    if (editor == editor_) return;
    if (editor_) {
        editor_->removeEventFilter(this);
        disconnect(editorConnection_);
    }
    // The former editor is only detached, neither hidden nor deleted. With null and ShowEditor on,
    // PlaceEditor makes a new editor at once.
    editor_ = editor;
    hookEditor();
    PlaceEditor();
}

void TInputListBox::SetEditorMargin(int margin) {
    editorMargin_ = margin;
    PlaceEditor();
}

void TInputListBox::SetShowEditor(bool value) {
    showEditor_ = value;
    if (value) {
        // Must come before show(), because it makes a missing editor. An existing one is only
        // moved there and still needs the show() below.
        PlaceEditor();
        if (editor_) editor_->show();
    } else if (editor_) {
        editor_->hide();
    }
}

void TInputListBox::PlaceEditor() {
    if (showEditor_ && !editor_) {
        // The editor is a sibling of the list, not a child, so the list's own x() and y() serve as
        // its coordinates.
        auto* edit = new TLblEdit(parentWidget());
        edit->setObjectName(QStringLiteral("edt_") + objectName());
        edit->SetLabelPos(lpTop);
        if (!objectName().isEmpty()) edit->SetLabelText(objectName());
        setTabOrder(edit, this);
        editor_ = edit;
        hookEditor();
        if (!isHidden()) edit->show();
    }
    if (!editor_) return;
    const int height = editor_->height();
    // A list at y 100 with margin 4 and an editor 24 high puts the editor's top at 72. A hidden
    // editor is moved as well.
    editor_->setGeometry(x(), y() - editorMargin_ - height, width(), height);
}

void TInputListBox::hookEditor() {
    if (!editor_) return;
    editor_->installEventFilter(this);
    editorConnection_ =
        connect(editor_.data(), &QLineEdit::textChanged, this, &TInputListBox::editorTextChanged);
}

void TInputListBox::moveEvent(QMoveEvent* event) {
    TPliListbox::moveEvent(event);
    // A sibling does not follow the list by itself, so each move and resize places the editor
    // again.
    PlaceEditor();
}

void TInputListBox::resizeEvent(QResizeEvent* event) {
    TPliListbox::resizeEvent(event);
    PlaceEditor();
}

void TInputListBox::setEditorText(const QString& text) {
    if (!editor_) return;
    // Keeps this change from counting as typing: no completion, no editorChanged_ and no OnEdited.
    TCount mute(muted_);
    // QLineEdit::setText is not virtual, so a TPliEdit has to be addressed by its own type to get
    // the text through its SetText.
    if (auto* pli = qobject_cast<TPliEdit*>(editor_.data()))
        pli->SetText(text);
    else
        editor_->setText(text);
}

void TInputListBox::listSelectionChanged() {
    if (muted_ > 0 || !editor_) return;
    const int index = ItemIndex();
    // Index -1 leaves the editor alone, so losing the selection does not erase what was typed.
    if (index >= 0) setEditorText(ItemText(index));
}

void TInputListBox::scrollToPrefix(const QString& text) {
    const int found =
        FindItemPrefix(TItemTexts{Count(), [this](int i) { return ItemText(i); }}, text, Sorted());
    // A match moves to the top of the view without being selected. A text that matches nothing
    // scrolls back to the first entry; an empty one without a match leaves the view where it is.
    if (found >= 0)
        scrollToItem(item(found), PositionAtTop);
    else if (!text.isEmpty() && Count() > 0)
        scrollToItem(item(0), PositionAtTop);
}

void TInputListBox::editorTextChanged() {
    if (muted_ > 0 || !editor_) return;
    // Marks the text as unchecked; leaving the editor runs the check only while this is set.
    editorChanged_ = true;
    const QString text = editor_->text();
    // Selects an entry without copying it into the editor, so the typed text and the caret stay as
    // they are.
    auto selectMuted = [this](int index) {
        TCount mute(muted_);
        SetItemIndex(index);
    };
    if (!autoExpand_) {
        if (ItemIndex() < 0) scrollToPrefix(text);
    } else if (suppressCompletion_) {
        // The mark holds for one change only. Without it, deleting the selected "lin" of "Berlin"
        // would leave "Ber", which would be completed to "Berlin" again at once.
        suppressCompletion_ = false;
        const int exact = IndexOfText(text);
        if (exact >= 0)
            selectMuted(exact);
        else
            scrollToPrefix(text);
    } else {
        const int found = FindItemPrefix(TItemTexts{Count(), [this](int i) { return ItemText(i); }},
                                         text, Sorted());
        if (found < 0) {
            selectMuted(-1);
        } else {
            const QString entry = ItemText(found);
            // Selecting an entry that is already current would bring no selection change and so no
            // copy. The missing tail is then added here: "Be" plus "rlin".
            if (ItemIndex() != found)
                SelectIndex(found); // copies the entry into the editor
            else
                setEditorText(text + entry.mid(text.size()));
            TCount mute(muted_);
            const int typed = int(text.size());
            // Selects only the added tail, so the next key replaces it: after typing "Ber",
            // "Berlin" has 3 characters selected from position 3.
            editor_->setSelection(typed, int(editor_->text().size()) - typed);
        }
    }
    emit OnEdited(this);
}

bool TInputListBox::CheckInput(bool returnFocus) {
    if (!autoCheckInput_ || !editor_) return false;
    bool result = true;
    const QString text = editor_->text();
    // An empty text always passes and is never added to the list.
    if (text.isEmpty() || IndexOfText(text) >= 0) {
        editorChanged_ = false;
        return result;
    }
    bool accepted = false;
    try {
        if (addNewToList_) {
            accepted = true;
            SelectIndex(AddString(text));
        } else {
            QString newText = text;
            bool accept = false;
            QObject* object = nullptr;
            // Without a handler, ResetFocus decides: on, the text is an error; off, it stays in
            // the editor without being added.
            const bool handler =
                isSignalConnected(QMetaMethod::fromSignal(&TInputListBox::OnNotInList));
            if (handler)
                emit OnNotInList(this, newText, accept, object);
            else if (resetFocus_)
                throw EShowError(7, text);
            // The handler answers through its reference arguments, so it may also have replaced
            // the text that is added here.
            if (accept) {
                accepted = true;
                SelectIndex(AddString(newText, object));
            }
        }
    } catch (...) {
        // The exception skips the reset of editorChanged_ below; checkReporting does that for its
        // own calls.
        if (returnFocus) editor_->setFocus(Qt::OtherFocusReason);
        throw;
    }
    if (returnFocus && !accepted) {
        QPointer<QLineEdit> editor = editor_;
        // Deferred to the event loop because the check can run inside FocusOut, while the focus is
        // still on its way to another widget. The QPointer covers an editor deleted before the
        // timer fires.
        QTimer::singleShot(0, this, [editor] {
            if (editor) editor->setFocus(Qt::OtherFocusReason);
        });
        result = false;
    }
    editorChanged_ = false;
    return result;
}

void TInputListBox::checkReporting(bool returnFocus) {
    // Called from the event filter, and Qt does not support exceptions passing through its event
    // handling, so errors are reported here.
    try {
        CheckInput(returnFocus);
    } catch (const std::exception& error) {
        // Cleared before ReportError, so a focus loss during the report does not start a second
        // check of the same text.
        editorChanged_ = false;
        if (returnFocus && editor_) {
            QPointer<QLineEdit> editor = editor_;
            QTimer::singleShot(0, this, [editor] {
                if (editor) editor->setFocus(Qt::OtherFocusReason);
            });
        }
        ReportError(error);
    }
}

bool TInputListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) return TPliListbox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            suppressCompletion_ = false;
            // The focus has not left the editor, so there is nothing to bring back.
            checkReporting(false);
            return true; // swallowed
        }
        if (autoExpand_) {
            // Decided before the key takes effect, for the text change that follows. Backspace in
            // the middle of the text with nothing selected still allows completion.
            if (key->key() == Qt::Key_Backspace)
                suppressCompletion_ = editor_->hasSelectedText() ||
                                      editor_->cursorPosition() == editor_->text().size();
            else if (key->text() == QLatin1String("."))
                suppressCompletion_ = editor_->hasSelectedText();
            else if (!key->text().isEmpty())
                suppressCompletion_ = false;
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A context menu or a switch to another window does not count as leaving the editor. The
        // mark stays set, so the check is still made at the next real exit.
        if (editorChanged_ && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason)
            checkReporting(resetFocus_);
        break;
    }
    default:
        break;
    }
    return TPliListbox::eventFilter(watched, event);
}
