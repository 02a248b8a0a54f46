// TPliComboBox: completion, list selection, texts not in the list, items with objects, undo.
#include "controls/pli_combo_box.h"

#include "framework/message_boxes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

namespace {

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Counts up while alive.
struct TCount {
    // A counter instead of a flag lets scopes nest, and the destructor takes the count back on
    // early returns and exceptions too.
    explicit TCount(int& n) : n_(n) { ++n_; }
    ~TCount() { --n_; }
    int& n_;
};

bool IsListKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

TPliComboBox::TPliComboBox(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    style_ = csDropDownList; // so that SetStyle builds the edit part
    SetStyle(csDropDown);
    // An editable box reports through its line edit's textChanged, connected in SetStyle; without
    // the isEditable test one change would be handled twice.
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!isEditable()) textWasChanged();
    });
    connect(this, &QComboBox::activated, this, [this] { picking_ = 0; });
    // Key presses in the open list reach the view, mouse releases its viewport, so eventFilter has
    // to watch both.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    if (parent) LinkToWindowMaster();
}

TPliComboBox::~TPliComboBox() {
    // The items hold plain pointers that QComboBox does not delete, so the objects must go here
    // while the items can still be read.
    if (destroyObjects_) FreeObjects();
    destroyObjects_ = false;
}

bool TPliComboBox::hasNotInListHandler() const {
    // SetValue uses this to ask only when somebody can answer, focusOutEvent to decide whether the
    // focus comes back.
    return isSignalConnected(QMetaMethod::fromSignal(&TPliComboBox::OnNotInList));
}

void TPliComboBox::SetStyle(TComboStyle style) {
    if (style == style_) return;
    style_ = style;
    // Read before setEditable, which may change the shown text; it is put back into the edit part
    // below without being reported, as muted_ is up.
    const QString text = currentText();
    TCount mute(muted_);
    const bool editable = style != csDropDownList;
    setEditable(editable);
    if (editable) {
        QLineEdit* edit = lineEdit();
        // Complete does the completion; Qt's own completer would work on the same text beside it.
        setCompleter(nullptr);
        edit->setReadOnly(readOnly_);
        edit->installEventFilter(this);
        // Qt's own matching of the typed text against the list on Enter and on leaving is
        // replaced by Validate.
        disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
        disconnect(edit, &QLineEdit::returnPressed, this, nullptr);
        connect(edit, &QLineEdit::textChanged, this, &TPliComboBox::textWasChanged);
        access_ = std::make_unique<TLineEditAccess>(edit);
        if (edit->text() != text) edit->setText(text);
    } else {
        // The accessor keeps a raw pointer to the line edit that setEditable(false) has removed.
        // From here on a null access_ means there is no edit part, which other methods test for.
        access_.reset();
    }
}

int TPliComboBox::SelStart() const {
    return access_ ? access_->SelStart() : 0;
}
int TPliComboBox::SelLength() const {
    return access_ ? access_->SelLength() : 0;
}
void TPliComboBox::SetSel(int start, int length) {
    if (access_) access_->SetSel(start, length);
}

TItemTexts TPliComboBox::itemTexts() const {
    // The search helpers read the items through this without copying the list. The count is taken
    // at the call, so a fresh one is needed after items are added or removed.
    return TItemTexts{count(), [this](int i) { return itemText(i); }};
}

// ---------------------------------------------------------------------------------------------
// Items

QObject* TPliComboBox::ItemObject(int index) const {
    // An index of -1, meaning no selection, gives null as well; SetSorted relies on that when it
    // looks up the selected object.
    if (index < 0 || index >= count()) return nullptr;
    return itemData(index, Qt::UserRole).value<QObject*>();
}

void TPliComboBox::SetItemObject(int index, QObject* object) {
    if (index < 0 || index >= count()) return;
    setItemData(index, QVariant::fromValue(object), Qt::UserRole);
}

QStringList TPliComboBox::Items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

int TPliComboBox::AddString(const QString& text, QObject* object) {
    // Only this method looks up the sorted place by text. InsertString takes the index it is
    // given, so a caller using it directly on a sorted list must keep the order itself.
    const int index = sorted_ ? SortedInsertIndex(itemTexts(), text) : count();
    InsertString(index, text, object);
    return index;
}

void TPliComboBox::InsertString(int index, const QString& text, QObject* object) {
    const int before = currentIndex();
    {
        // Both counters are up only inside this block: itemsChanging_ silences Change and muted_
        // silences textWasChanged. They must be down again before the SelectIndex below, which has
        // to report its pick.
        TCount changing(itemsChanging_);
        const QString keep = Text();
        const int start = SelStart(), length = SelLength();
        TCount mute(muted_);
        insertItem(qBound(0, index, count()), text, QVariant::fromValue(object));
        // Qt selects the first item put into an empty list; the list box does not.
        if (before < 0 && currentIndex() >= 0) setCurrentIndex(-1);
        // Inserting the item or resetting the index can overwrite what the user has typed, so text
        // and selection are put back.
        if (isEditable() && lineEdit()->text() != keep) {
            lineEdit()->setText(keep);
            SetSel(start, length);
        }
    }
    // Without null allowed, a list with items needs a selected one. During loading this is put
    // off, and Loaded makes the same check.
    if (!allowNull_ && currentIndex() < 0 && !loading_) SelectIndex(0);
}

QObject* TPliComboBox::takeObject(int index) {
    QObject* object = ItemObject(index);
    // The item lets go of the pointer before the caller deletes the object, so no item is left
    // pointing to freed memory.
    if (object) SetItemObject(index, nullptr);
    return object;
}

void TPliComboBox::DeleteString(int index) {
    if (index < 0 || index >= count()) return;
    const bool wasSelected = index == currentIndex();
    if (destroyObjects_) delete takeObject(index);
    const QString keep = Text();
    {
        TCount changing(itemsChanging_);
        TCount mute(muted_);
        removeItem(index);
        // Qt moves the selection to a neighbour when the current row goes. It is cleared here so
        // that the code below decides, and with null allowed it stays cleared.
        if (wasSelected) setCurrentIndex(-1);
        if (isEditable() && lineEdit()->text() != keep) lineEdit()->setText(keep);
    }
    if (!wasSelected) return;
    if (!allowNull_) {
        if (count() == 0) {
            setEditTextQuietly(QString());
            textModified_ = true;
            // The emptied text is reported, but with internal_ up it does not count as typing, so
            // there is no completion and no OnEdited.
            TCount inner(internal_);
            Change();
        } else {
            // The item that moved up takes over, or the new last one. Of three items, deleting 0
            // selects the new 0 and deleting 2 selects 1.
            SelectIndex(index < count() ? index : count() - 1, true);
        }
    }
}

void TPliComboBox::ClearItems() {
    // clear drops the item data and with it the only pointers held here, so the objects are freed
    // first.
    if (destroyObjects_) FreeObjects();
    const QString before = Text();
    {
        TCount changing(itemsChanging_);
        TCount mute(muted_);
        clear();
        if (isEditable()) lineEdit()->clear();
    }
    if (!before.isEmpty()) {
        TCount inner(internal_);
        Change();
    }
}

void TPliComboBox::FreeObjects() {
    for (int i = 0; i < count(); ++i)
        delete takeObject(i);
}

void TPliComboBox::SetSorted(bool value) {
    if (value == sorted_) return;
    sorted_ = value;
    if (!value || count() < 2) return;
    struct Item {
        QString text;
        QObject* object;
    };
    // The list is rebuilt from this copy. clear discards the pointers but not the objects, which
    // are attached again with their texts.
    std::vector<Item> items;
    const QString selected = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    const QObject* selectedObject = ItemObject(currentIndex());
    for (int i = 0; i < count(); ++i)
        items.push_back({itemText(i), ItemObject(i)});
    // The sort is stable, so items that compare equal keep the order they had.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return CompareItemTexts(a.text, b.text) < 0;
    });
    const QString keep = Text();
    TCount changing(itemsChanging_);
    TCount mute(muted_);
    const bool hadSelection = currentIndex() >= 0;
    clear();
    int newIndex = -1;
    for (const Item& item : items) {
        addItem(item.text, QVariant::fromValue(item.object));
        // The selected item is found again by text and object, because its index has changed.
        // Items with the same text are told apart by their objects, and the first match wins.
        if (hadSelection && newIndex < 0 && item.text == selected && item.object == selectedObject)
            newIndex = count() - 1;
    }
    // Qt selects the first item added to the emptied list, so the index has to be set even when it
    // is -1.
    setCurrentIndex(newIndex);
    if (isEditable() && lineEdit()->text() != keep) lineEdit()->setText(keep);
}

int TPliComboBox::IndexOfText(const QString& text) const {
    return FindItemText(itemTexts(), text, sorted_, caseSensitive_);
}

void TPliComboBox::AddItem(const QString& text, QObject* object) {
    // Adding at the start applies to unsorted lists only, as it would break the order of a sorted
    // one. In an empty list both ways lead to index 0.
    if (addNewToStart_ && !sorted_ && count() > 0) {
        InsertString(0, text, object);
        SelectIndex(0);
    } else {
        SelectIndex(AddString(text, object));
    }
}

int TPliComboBox::InsertSorted(const QString& text, QObject* object) {
    // The order here comes from the objects, not the texts. The value starts as crEqual, which
    // stands if the handler leaves it alone. Without a handler the addresses decide: a new object
    // at 300 against a listed one at 200 gives crAfter.
    const bool handler = isSignalConnected(QMetaMethod::fromSignal(&TPliComboBox::OnCompare));
    const int index = ObjectInsertIndex(count(), [&](int i) {
        QObject* listed = ItemObject(i);
        TCompareResult value = crEqual;
        if (handler) {
            emit OnCompare(this, object, listed, value);
        } else {
            const auto a = reinterpret_cast<qintptr>(object);
            const auto b = reinterpret_cast<qintptr>(listed);
            value = a > b ? crAfter : a < b ? crBefore : crEqual;
        }
        return value;
    });
    // InsertString is used, not AddString, because the latter would choose a place by text in a
    // sorted list.
    InsertString(index, text, object);
    return index;
}

void TPliComboBox::ReplaceItem(int index, const QString& text) {
    if (index < 0 || index >= count()) return;
    const bool wasSelected = index == currentIndex();
    // The counters stay up to the end of the method, so replacing even the selected item sends no
    // change signal.
    TCount changing(itemsChanging_);
    TCount mute(muted_);
    if (sorted_) {
        // The old item is removed before the place is looked up, so the text is not compared with
        // the one it replaces. In "a", "c", "e", replacing "a" with "d" searches "c", "e" and
        // inserts at 1. The object moves along.
        QObject* object = takeObject(index);
        removeItem(index);
        const int to = SortedInsertIndex(itemTexts(), text);
        insertItem(to, text, QVariant::fromValue(object));
        if (wasSelected) setCurrentIndex(to);
    } else {
        setItemText(index, text);
    }
    if (wasSelected && isEditable()) lineEdit()->setText(text);
}

// ---------------------------------------------------------------------------------------------
// Selection and values

void TPliComboBox::setEditTextQuietly(const QString& text) {
    if (!isEditable()) return;
    TCount mute(muted_);
    // setText with an equal text would still drop the selection and move the caret. Callers that
    // want the change reported call Change themselves.
    if (lineEdit()->text() != text) lineEdit()->setText(text);
}

void TPliComboBox::setIndexKeepingText(int index) {
    if (index == currentIndex()) return;
    // setCurrentIndex writes the item's text into the edit part, so text, selection and caret side
    // are noted before and restored after.
    const QString keep = Text();
    const int cursor = isEditable() ? lineEdit()->cursorPosition() : 0;
    const int start = SelStart(), length = SelLength();
    TCount mute(muted_);
    setCurrentIndex(index);
    if (!isEditable()) return;
    if (lineEdit()->text() != keep) lineEdit()->setText(keep);
    // A caret at the start means the selection was made backwards, and a negative length rebuilds
    // it that way. Start 2 and length 3 become setSelection(5, -3); SetSel would put the caret at
    // the end.
    if (length > 0 && cursor == start)
        lineEdit()->setSelection(start + length, -length);
    else
        SetSel(start, length);
}

void TPliComboBox::SelectIndex(int index, bool force) {
    if (index < -1 || index >= count()) return;
    // force is for an index that has not changed although its text has, as when the user empties
    // the edit part while item 0 is still current.
    if (index == currentIndex() && !force) return;
    // internal_ stays up through Change so that the pick does not count as typing, while muted_
    // covers only the setting of index and text.
    TCount inner(internal_);
    {
        TCount mute(muted_);
        setCurrentIndex(index);
        // setCurrentIndex does nothing for an unchanged index, so a forced call depends on this
        // line to bring the item's text back.
        setEditTextQuietly(index >= 0 ? itemText(index) : QString());
    }
    emit OnListPick(this);
    // Change sets this flag only outside loading. Set here, it also makes SetLoading(false) take a
    // text picked during loading as the undo point.
    textModified_ = true;
    Change();
}

void TPliComboBox::SelectIndexLoading(int index) {
    // The earlier state is restored instead of false, so a call inside a longer loading phase does
    // not end that phase.
    const bool was = loading_;
    SetLoading(true);
    SelectIndex(index);
    SetLoading(was);
}

void TPliComboBox::SetText(const QString& text) {
    if (!isEditable() || Text() == text) return;
    // The text is set without a signal and then reported once, with internal_ up, so text set by
    // code is neither completed nor announced by OnEdited.
    setEditTextQuietly(text);
    TCount inner(internal_);
    Change();
}

void TPliComboBox::SetValue(const QString& value) {
    const int found = IndexOfText(value);
    if (found >= 0) {
        SelectIndex(found);
        return;
    }
    if (!value.isEmpty()) {
        if (IsDropDownList()) return; // only listed texts can be shown
        // The selection goes first, because the value matches no item; the text is replaced on the
        // next line.
        setIndexKeepingText(-1);
        setEditTextQuietly(value);
        if (addNewToList_) {
            // While loading, an unlisted value is added without asking. Otherwise a handler of
            // OnNotInList may change the text, supply an object or refuse; with no handler the
            // value is shown but not added.
            if (loading_) {
                AddItem(value);
            } else if (hasNotInListHandler()) {
                QString text = value;
                QObject* object = nullptr;
                bool accept = true;
                emit OnNotInList(this, text, object, accept);
                if (accept) AddItem(text, object);
            }
        }
        textModified_ = true;
        TCount inner(internal_);
        Change();
        return;
    }
    if (Text().isEmpty()) return;
    // Text without a current item only needs the edit part emptied. With a current item,
    // SelectIndex(-1) clears item and text and reports the pick.
    if (currentIndex() < 0) {
        setEditTextQuietly(QString());
        TCount inner(internal_);
        Change();
    } else {
        SelectIndex(-1);
    }
}

void TPliComboBox::SetValueLoading(const QString& value) {
    const bool was = loading_;
    SetLoading(true);
    SetValue(value);
    SetLoading(was);
}

void TPliComboBox::SetAddNewToList(bool value) {
    addNewToList_ = value;
    // Adding unknown texts and refusing them exclude each other, so switching one on switches the
    // other off. Switching one off leaves the other as it is.
    if (value) limitToList_ = false;
}

void TPliComboBox::SetLimitToList(bool value) {
    limitToList_ = value;
    if (value) addNewToList_ = false;
}

void TPliComboBox::SetReadOnly(bool value) {
    // Kept in the field as well, since SetStyle applies it again when it sets up the edit part.
    readOnly_ = value;
    if (isEditable()) lineEdit()->setReadOnly(value);
}

// ---------------------------------------------------------------------------------------------
// Text changes and completion

void TPliComboBox::textWasChanged() {
    // Code that sets the text itself raises muted_ and does its own reporting.
    if (muted_ > 0) return;
    if (picking_ > 0) {
        // The user chose an item from the list.
        if (!loading_) textModified_ = true;
        emit OnListPick(this);
        TCount inner(internal_);
        Change();
        return;
    }
    Change();
}

void TPliComboBox::Change() {
    // Methods that rebuild the list pass through states that must not be seen outside, so nothing
    // is sent until they are done.
    if (itemsChanging_ > 0) return;
    if (!allowNull_ && count() > 0 && Text().isEmpty()) {
        SelectIndex(0, true);
        return;
    }
    if (!loading_) {
        textModified_ = true;
        // Only typing by the user gets past this test; picks and texts set by code raise internal_
        // first.
        if (internal_ == 0) {
            if (Text().isEmpty()) {
                suppressCompletion_ = false;
                setIndexKeepingText(-1);
                emit OnListPick(this);
            } else if (autoExpand_) {
                // This flag works once. If Backspace removes the completed "lin" from "Berlin",
                // completing "Ber" again would bring it straight back.
                if (suppressCompletion_)
                    suppressCompletion_ = false;
                else
                    Complete();
            }
            emit OnEdited(this);
        }
    }
    // This signal is also sent during loading, unlike OnEdited, and comes after it when both are
    // sent.
    emit OnChange(this);
}

void TPliComboBox::Complete() {
    if (!isEditable()) return;
    const QString typed = Text();
    const int found = FindItemPrefix(itemTexts(), typed, sorted_);
    if (found >= 0) {
        const QString item = itemText(found);
        if (item.size() > typed.size()) {
            TCount mute(muted_);
            // With "Be" typed and "Berlin" found, the text becomes "Be" + "rlin" with 4 characters
            // selected from position 2. The typed part keeps its own letter case.
            lineEdit()->setText(typed + item.mid(typed.size()));
            // The added part selected, the caret at its end: typing replaces it.
            lineEdit()->setSelection(int(typed.size()), int(item.size() - typed.size()));
            textModified_ = true;
        }
        if (autoPickItem_) {
            // The pick is reported only when the item changes, not for each further letter of the
            // same item. The nested Change sends OnChange, and internal_ keeps it from completing
            // again.
            if (found != currentIndex()) {
                setIndexKeepingText(found);
                emit OnListPick(this);
                textModified_ = true;
                TCount inner(internal_);
                Change();
            }
        } else {
            // Without autoPickItem_ the index follows the completion silently.
            setIndexKeepingText(found);
        }
    } else if (autoPickItem_) {
        // No item begins with the typed text, so the former pick no longer holds. Without
        // autoPickItem_ the index is left alone until Validate.
        setIndexKeepingText(-1);
        emit OnListPick(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Validation

void TPliComboBox::ReturnFocus() {
    // The call can come from focusOutEvent, while the focus is still moving, so it waits for the
    // event loop. With this as context, it is dropped if the box is destroyed before.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

bool TPliComboBox::Validate(bool returnFocus) {
    bool result = false;
    const QString text = Text();
    // The handler can change the text, supply an object and decide. accept starts as false for an
    // empty or a limited text, so a handler has to agree, and as true for addNewToList_, where it
    // has to refuse.
    auto ask = [this](QString& newText, QObject*& object, bool& accept) {
        emit OnNotInList(this, newText, object, accept);
    };
    auto take = [this](const QString& newText, QObject* object) {
        AddItem(newText, object);
        emit OnListPick(this);
        if (!newText.isEmpty()) setEditTextQuietly(newText);
    };
    if (text.isEmpty() && !allowNull_) {
        if (returnFocus) ReturnFocus();
        QString newText;
        QObject* object = nullptr;
        bool accept = false;
        ask(newText, object, accept);
        if (accept)
            take(newText, object);
        else
            Undo();
        result = true;
    } else if (limitToList_ && IndexOfText(text) < 0) {
        if (returnFocus) ReturnFocus();
        QString newText = text;
        QObject* object = nullptr;
        bool accept = false;
        ask(newText, object, accept);
        if (accept)
            take(newText, object);
        else
            Undo();
        result = true;
    } else if (addNewToList_ && !text.isEmpty() && IndexOfText(text) < 0) {
        if (returnFocus) ReturnFocus();
        QString newText = text;
        QObject* object = nullptr;
        bool accept = true;
        ask(newText, object, accept);
        if (accept) {
            AddItem(newText, object);
            // AddItem has already selected the new item, so the SelectIndex below would see no
            // change; forcePick_ makes it report the pick all the same.
            forcePick_ = true;
        } else {
            Undo();
        }
        result = true;
    }
    // The text is read again because accepting or undoing above may have changed it.
    const int found = IndexOfText(Text());
    if (found >= 0)
        SelectIndex(found, forcePick_);
    else
        setIndexKeepingText(-1); // the typed text stays
    forcePick_ = false;
    return result;
}

void TPliComboBox::ReportValidate(bool returnFocus) {
    // Validate runs handlers of OnNotInList that may throw, and Qt does not support exceptions
    // passing through its event delivery.
    try {
        Validate(returnFocus);
    } catch (const std::exception& error) {
        if (returnFocus) ReturnFocus();
        ReportError(error);
    }
}

// ---------------------------------------------------------------------------------------------
// Undo point and loading

void TPliComboBox::SetLoading(bool value) {
    // When loading ends, a text changed during it becomes the new undo point, so Undo returns to
    // the loaded value and not to the one before.
    if (loading_ && !value && textModified_) {
        undo_.SetText(Text());
        textModified_ = false;
    }
    loading_ = value;
}

void TPliComboBox::Loaded() {
    if (initialised_) return;
    initialised_ = true;
    // The constructor links only when it is given a parent; a box that got its parent later is
    // linked here.
    if (!master_) LinkToWindowMaster();
    InitDisabledLook();
    if (!allowNull_ && count() > 0 && currentIndex() < 0) SelectIndex(0);
    // Filling the box can leave text selected. Without the focus it is collapsed to its end, so
    // start 0 and length 4 give a caret at 4.
    if (isEditable() && !hasFocus() && SelLength() > 0) SetSel(SelStart() + SelLength(), 0);
    // This comes last because SelectIndex above sets textModified_, and the picked text must
    // belong to the starting state.
    undo_.SetText(Text());
    textModified_ = false;
    loading_ = false;
}

void TPliComboBox::SetOriginalText(const QString& text) {
    const bool was = loading_;
    SetLoading(true);
    if (Text() != text) {
        SetValue(text);
        textModified_ = true;
    }
    SetLoading(was);
    // Outside a loading phase the undo point is set even if the text was already equal. Text() is
    // stored, not the argument, because a list-only box shows only listed texts.
    if (!was) {
        undo_.SetText(Text());
        textModified_ = false;
    }
}

void TPliComboBox::CommitUndo() {
    if (!textModified_) return;
    undo_.SetText(Text());
    textModified_ = false;
}

void TPliComboBox::Undo() {
    if (!textModified_) return;
    const QString undoText = undo_.GetText();
    if (Text() != undoText) {
        const bool was = loading_;
        // loading_ is set directly because SetLoading(false) would store a new undo point. While
        // it is up, SetValue does not ask through OnNotInList, so an Undo called from Validate
        // raises no second question.
        loading_ = true;
        SetValue(undoText);
        // The matching item may be written differently from the stored text, for example in letter
        // case; the edit part gets the stored text exactly.
        if (isEditable() && Text() != undoText) setEditTextQuietly(undoText);
        loading_ = was;
        textModified_ = false;
        if (!loading_) emit OnEdited(this);
        emit OnChange(this);
        // Setting the text has dropped the overwrite selection, so it is made again.
        if (overwriteMode_ && access_ && hasFocus()) Overwrite::SelectOneChar(*access_);
    }
    textModified_ = false;
}

// ---------------------------------------------------------------------------------------------
// Menu queries and commands

bool TPliComboBox::ReadOnly() const {
    // A list-only box counts as read-only for the text commands. Methods that return on ReadOnly()
    // can therefore use lineEdit() and access_ without a null test.
    return readOnly_ || !isEditable();
}
bool TPliComboBox::CanCut() const {
    return !ReadOnly() && SelLength() > 0;
}
bool TPliComboBox::CanPaste() const {
    return !ReadOnly() && ClipboardHasText();
}
bool TPliComboBox::CanClear() const {
    return !ReadOnly() && !Text().isEmpty();
}
bool TPliComboBox::HasSelection() const {
    return SelLength() > 0;
}
bool TPliComboBox::NotAllSelected() const {
    return SelLength() < int(Text().size());
}

void TPliComboBox::CutToClipboard() {
    if (!CanCut()) return;
    // Set before the cut, because the change signal arrives while cut is still running.
    suppressCompletion_ = true;
    lineEdit()->cut();
}

void TPliComboBox::CopyToClipboard() {
    if (access_) access_->Copy();
}

void TPliComboBox::PasteFromClipboard() {
    if (ReadOnly()) return;
    bool accept = true;
    emit OnPaste(this, accept);
    if (!accept) return;
    // The character selected for overwriting must not be lost to a paste. In "abc" with "b"
    // selected, pasting "xy" gives "axybc", and "b" is then selected again.
    if (overwriteMode_) Overwrite::CollapseOneChar(*access_);
    lineEdit()->paste();
    if (overwriteMode_) Overwrite::SelectOneChar(*access_);
}

void TPliComboBox::DeleteSelection() {
    // Without a selection the insert would change nothing, and suppressCompletion_ would stay set
    // and swallow the completion of the next typed letter.
    if (ReadOnly() || Text().isEmpty() || SelLength() == 0) return;
    suppressCompletion_ = true;
    lineEdit()->insert(QString());
}

void TPliComboBox::ClearAll() {
    if (ReadOnly()) return;
    suppressCompletion_ = true;
    lineEdit()->setText(QString());
}

void TPliComboBox::SelectAllText() {
    if (isEditable()) lineEdit()->selectAll();
}

// ---------------------------------------------------------------------------------------------
// Overwrite mode, keys, mouse and focus

void TPliComboBox::SetOverwriteMode(bool value) {
    overwriteMode_ = value;
    // Without the focus only the mode is stored; focusInEvent makes the selection later.
    if (ReadOnly() || !access_ || !hasFocus()) return;
    if (value)
        Overwrite::SelectOneChar(*access_);
    else
        Overwrite::CollapseOneChar(*access_);
}

void TPliComboBox::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = Overwrite::KeyModifiers(event);
    // Written on each key press, so pressing another key after Insert clears it.
    insertKeyDown_ = event->key() == Qt::Key_Insert && mods == Qt::NoModifier;
    if (insertKeyDown_) {
        event->accept();
        return;
    }
    // A read-only line edit guards its text, but QComboBox would still change the item on Up and
    // Down. Keys that alter nothing, such as Left or the copy shortcut, pass on.
    if (readOnly_ && isEditable()) {
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Clear:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Select:
        case Qt::Key_Delete:
            event->accept();
            return;
        default:
            break;
        }
        if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
            (!event->text().isEmpty() && event->text().at(0).isPrint())) {
            event->accept();
            return;
        }
    }
    // Taken over from the line edit so that OnPaste is asked and the overwrite selection is
    // handled.
    if (isEditable() && event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        event->accept();
        return;
    }
    // Left unaccepted, Escape would travel on to the parent, where it closes a QDialog, although
    // there is still a change to undo. The release is handled in keyReleaseEvent.
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && undoWhenEsc_ && textModified_) {
        event->accept();
        return;
    }
    if ((mods == Qt::NoModifier &&
         (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
          event->key() == Qt::Key_Clear)) ||
        event->matches(QKeySequence::Cut))
        suppressCompletion_ = true;
    // This has to run before the base class acts on the key, which would otherwise work on the
    // overwrite selection.
    if (access_) Overwrite::BeforeKey(*access_, overwriteMode_, event);
    if (IsListKey(event) || (event->key() == Qt::Key_Home && !isEditable()) ||
        (event->key() == Qt::Key_End && !isEditable())) {
        TCount pick(picking_);
        QComboBox::keyPressEvent(event);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TPliComboBox::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends repeated releases; undo and validation wait for the real one.
    if (event->isAutoRepeat()) {
        QComboBox::keyReleaseEvent(event);
        return;
    }
    if (ReleaseInsertOrEscape(event, textModified_)) {
        event->accept();
        return;
    }
    if (Overwrite::KeyModifiers(event) == Qt::NoModifier) {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && textModified_) {
            bool acted = false;
            try {
                // The focus is still here, so it need not be returned. If Validate had to deal
                // with the text, the key is used up; otherwise it goes on to the base class.
                acted = Validate(false);
            } catch (const std::exception& error) {
                ReportError(error);
            }
            if (acted) {
                event->accept();
                return;
            }
        }
    }
    QComboBox::keyReleaseEvent(event);
    if (access_) Overwrite::AfterKeyRelease(*access_, overwriteMode_, event);
}

void TPliComboBox::wheelEvent(QWheelEvent* event) {
    TCount pick(picking_);
    QComboBox::wheelEvent(event);
}

void TPliComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (access_ && overwriteMode_ && !ReadOnly()) Overwrite::SelectOneChar(*access_);
}

void TPliComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Opening a popup or switching to another window does not leave the field, so the text is not
    // checked yet.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
    // The focus is pulled back only when a handler is connected to OnNotInList; otherwise the text
    // is settled without holding the user.
    if (textModified_ && !loading_) ReportValidate(hasNotInListHandler());
}

void TPliComboBox::contextMenuEvent(QContextMenuEvent* event) {
    if (!isEditable()) {
        QComboBox::contextMenuEvent(event);
        return;
    }
    // The edit part's standard menu with cut, delete and paste going through the rules here.
    QLineEdit* edit = lineEdit();
    PopupEditMenu(edit->createStandardContextMenu(), event, emPaste | emCut | emDelete);
}

bool TPliComboBox::event(QEvent* event) {
    InputControlEvent(event);
    return QComboBox::event(event);
}

void TPliComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    InputControlChange(event);
}

bool TPliComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (isEditable() && watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && overwriteMode_ &&
            access_) {
            // The filter sees the release before the line edit does, so the call is queued until
            // the click has placed the caret. A selection dragged with the mouse stays, since
            // SelectOneChar leaves it alone.
            QMetaObject::invokeMethod(
                this, [this] { Overwrite::SelectOneChar(*access_); }, Qt::QueuedConnection);
        }
        return QComboBox::eventFilter(watched, event);
    }
    if (watched == view() || watched == view()->viewport()) {
        // A choice in the open list: the text change that follows is the user's pick.
        const QEvent::Type type = event->type();
        const bool choose =
            type == QEvent::MouseButtonRelease ||
            (type == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space));
        if (choose) {
            ++picking_;
            // A release or key that changes no text must not leave a pick pending, so the count is
            // cleared once the event loop runs again.
            QTimer::singleShot(0, this, [this] { picking_ = 0; });
        }
    }
    return QComboBox::eventFilter(watched, event);
}
