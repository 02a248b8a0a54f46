// The undo point, the window's input-box master and the shared input-box context menu.
#include "controls/input_box.h"
#include "controls/overwrite_rules.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <cstring>

// ---------------------------------------------------------------------------------------------
// EShowError

EShowError::EShowError(int code, const QString& text)
    : EProgramError(MessageFor(code, text)), code_(code) {}

// The code picks a sentence and the text fills its gap: code 7 with Red gives "Red" is not in the
// list! with the quotes. Under an unlisted code the text is the whole message, with a fixed one
// when it is empty.
QString EShowError::MessageFor(int code, const QString& text) {
    switch (code) {
    case 1:
        return QStringLiteral("Cannot set label position. Label parent is different from ") + text +
               QStringLiteral(" parent.");
    case 2:
        return QStringLiteral("Cannot attach label to ") + text +
               QStringLiteral(". Label and control must be on the same form!");
    case 3:
        return QStringLiteral(
                   "There can only be one instance of this component. The current one is called ") +
               text + QLatin1Char('.');
    case 7:
        return QLatin1Char('"') + text + QStringLiteral("\" is not in the list!");
    default:
        return text.isEmpty() ? QStringLiteral("Undefined exception (?)") : text;
    }
}

// ---------------------------------------------------------------------------------------------
// TUndoBuffer

void TUndoBuffer::SetText(const QChar* text) {
    // Cleared before the null test, so passing null drops the former undo point.
    Clear();
    if (!text) return;
    qsizetype length = 0;
    while (!text[length].isNull())
        ++length;
    text_ = QString(text, length);
    // Set for an empty string too: a pointer straight to the terminator gives length 0 and still
    // counts as an undo point. The QString overload treats empty text as no undo point.
    hasText_ = true;
}

void TUndoBuffer::SetText(const QString& text) {
    Clear();
    if (text.isEmpty()) return;
    text_ = text;
    hasText_ = true;
}

// ---------------------------------------------------------------------------------------------
// Plain edit-control operations for edit controls that are not input controls

namespace {

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may hand out no data object at all, hence the null test before asking for
    // text.
    return data && data->hasText();
}

// The plain operations of one edit control, or none when the widget is no edit control.
struct TPlainEdit {
    QLineEdit* line = nullptr;
    QPlainTextEdit* plain = nullptr;
    QTextEdit* rich = nullptr;
    TEditOperations* ops = nullptr;

    // The control's own TEditOperations wins over the Qt classes, and the casts stop there. The
    // other methods test the pointers in the same order.
    explicit TPlainEdit(QWidget* w) {
        ops = dynamic_cast<TEditOperations*>(w);
        if (ops) return;
        line = qobject_cast<QLineEdit*>(w);
        plain = qobject_cast<QPlainTextEdit*>(w);
        rich = qobject_cast<QTextEdit*>(w);
    }
    // Must be true before another method is called: their last branch uses rich without testing
    // it.
    bool Valid() const { return ops || line || plain || rich; }
    bool ReadOnly() const {
        return ops     ? ops->EditReadOnly()
               : line  ? line->isReadOnly()
               : plain ? plain->isReadOnly()
                       : rich->isReadOnly();
    }
    bool CanUndo() const {
        return ops     ? ops->EditCanUndo()
               : line  ? line->isUndoAvailable()
               : plain ? plain->document()->isUndoAvailable()
                       : rich->document()->isUndoAvailable();
    }
    // Callers only compare this with zero. In the two multi-line edits a line break inside the
    // selection counts as one character.
    int SelLength() const {
        return ops     ? ops->EditSelLength()
               : line  ? int(line->selectedText().size())
               : plain ? int(plain->textCursor().selectedText().size())
                       : int(rich->textCursor().selectedText().size());
    }
    bool TextEmpty() const {
        return ops     ? ops->EditTextEmpty()
               : line  ? line->text().isEmpty()
               : plain ? plain->document()->isEmpty()
                       : rich->document()->isEmpty();
    }
    void Undo() {
        if (ops)
            ops->EditUndo();
        else if (line)
            line->undo();
        else if (plain)
            plain->undo();
        else
            rich->undo();
    }
    void Cut() {
        if (ops)
            ops->EditCut();
        else if (line)
            line->cut();
        else if (plain)
            plain->cut();
        else
            rich->cut();
    }
    void Copy() {
        if (ops)
            ops->EditCopy();
        else if (line)
            line->copy();
        else if (plain)
            plain->copy();
        else
            rich->copy();
    }
    void Paste() {
        if (ops)
            ops->EditPaste();
        else if (line)
            line->paste();
        else if (plain)
            plain->paste();
        else
            rich->paste();
    }
    void DeleteSelection() {
        if (ops)
            ops->EditDeleteSelection();
        else if (line)
            line->del();
        else if (plain) {
            // textCursor() returns a copy, so the edit is made through the copy, which is then
            // handed back to the widget.
            QTextCursor c = plain->textCursor();
            c.removeSelectedText();
            plain->setTextCursor(c);
        } else {
            QTextCursor c = rich->textCursor();
            c.removeSelectedText();
            rich->setTextCursor(c);
        }
    }
    void ClearAll() {
        if (ops)
            ops->EditClearAll();
        else if (line)
            line->setText(QString());
        else if (plain)
            plain->setPlainText(QString());
        else
            rich->setPlainText(QString());
    }
    void SelectAll() {
        if (ops)
            ops->EditSelectAll();
        else if (line)
            line->selectAll();
        else if (plain)
            plain->selectAll();
        else
            rich->selectAll();
    }
};

// Accepts null because a command that is not shown has no action; DoPopup can pass every slot
// without testing it.
void SetEnabledIfDiffers(QAction* action, bool enabled) {
    if (action && action->isEnabled() != enabled) action->setEnabled(enabled);
}
void SetCheckedIfDiffers(QAction* action, bool checked) {
    if (!action) return;
    // A form's own item may not be checkable yet, and a check mark does not show on such an
    // action.
    if (!action->isCheckable()) action->setCheckable(true);
    if (action->isChecked() != checked) action->setChecked(checked);
}

// The suffix completes an entry's object name after the menu's name. A caption of "-" makes the
// entry a separator, which has no hint.
struct TEntryText {
    const char* suffix;
    const char* caption;
    const char* hint;
};
// Indexed by TShowMenu, so the rows must keep the order of that enumeration. The same order
// decides where SetItemShown inserts an entry.
constexpr TEntryText kEntries[ShowMenuCount] = {
    {"_Undo", "&Undo", "Undo changes to input text"},
    {"_Overwrite", "&Overwrite Mode", "Toggle Insert/Overwrite mode"},
    {"_Break1", "-", nullptr},
    {"_Cut", "Cu&t", "Cut selected text to clipboard"},
    {"_Copy", "&Copy", "Copy selected text to clipboard"},
    {"_Paste", "&Paste", "Paste text from clipboard to input box"},
    {"_Delete", "&Delete", "Delete selected text"},
    {"_Clear", "C&lear All", "Clear all text from input box"},
    {"_Break2", "-", nullptr},
    {"_SelectAll", "Select &All", "Select all text in input box"},
};

const char* const kTagProperty = "Tag";

// Hands right clicks and the menu key of a control to its input-box menu.
class TContextMenuLink : public QObject {
public:
    // The control is the parent, so the link goes with it and LinkOf can find it among the
    // children. A scroll area's mouse events arrive at its viewport, which needs the filter as
    // well.
    TContextMenuLink(QWidget* control) : QObject(control), control_(control) {
        setObjectName(QStringLiteral("zu_ContextMenuLink"));
        control->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            area->viewport()->installEventFilter(this);
    }
    // The link can be deleted while its control lives on (SetContextMenu with null), so both
    // filters are taken off again.
    ~TContextMenuLink() override {
        control_->removeEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control_))
            if (area->viewport()) area->viewport()->removeEventFilter(this);
    }
    QPointer<TInputBoxMenu> menu;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Once the menu has been deleted the QPointer is null, and the event goes on to the
        // control's own handling.
        if (event->type() != QEvent::ContextMenu || !menu) return false;
        // Passes the control and not the watched object, which may be the viewport, since the
        // menu's commands need the edit itself.
        menu->PopupFor(control_, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }

private:
    QWidget* control_;
};

TContextMenuLink* LinkOf(const QWidget* control) {
    if (!control) return nullptr;
    // dynamic_cast is needed because the link class has no Q_OBJECT of its own, so qobject_cast
    // could not tell it from another QObject.
    for (QObject* child : control->children())
        if (auto* link = dynamic_cast<TContextMenuLink*>(child)) return link;
    return nullptr;
}

// Whether an item of a standard edit menu is the one named: by its object name (the menus of
// QPlainTextEdit and QTextEdit carry them) or, for QLineEdit's unnamed items, by its text in front
// of the shortcut.
bool IsStandardItem(const QAction* action, const char* objectName, const QString& lineEditText) {
    if (!action->objectName().isEmpty()) return action->objectName() == QLatin1String(objectName);
    // An item text such as "Cu&t", a tab and "Ctrl+X" is cut at the tab, and "Cu&t" is compared.
    // The ampersand stays part of the comparison.
    return action->text().section(QLatin1Char('\t'), 0, 0) == lineEditText;
}

// Whether an edit widget is a part of another control (a combo box's edit, a spin box's edit,
// the inner editor of an input control) rather than a control of its own.
bool IsPartOfControl(const QWidget* w) {
    // Starts at the parent, so an input control is not taken for a part of itself, and stops at
    // the window, whose own class is not looked at.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
        if (dynamic_cast<const TInputControl*>(p)) return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TInputControl

TInputControl::~TInputControl() = default;

// With dispatching on, the master passes the new mode to every input control of the window, this
// one included; otherwise only this control changes.
void TInputControl::ToggleOverwriteMode() {
    if (dispatchInsMode_ && master_)
        master_->SetOverwriteMode(!overwriteMode_);
    else
        SetOverwriteMode(!overwriteMode_);
}

void TInputControl::LinkToWindowMaster() {
    QWidget* self = ControlWidget();
    TInputBoxMaster* master = FindMaster(self);
    // Stored even when null, so a control moved to a window without a master lets go of the old
    // one.
    master_ = master;
    if (!master) return;
    // A menu the control already has is kept; the master's menu only fills the gap.
    if (master->UseContextMenu() && master->InputBoxMenu() && !HasOwnContextMenu(self))
        SetContextMenu(self, master->InputBoxMenu());
    if (master->OverwriteMode() != overwriteMode_) SetOverwriteMode(master->OverwriteMode());
}

void TInputControl::InputControlEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        LinkToWindowMaster();
        break;
    case QEvent::Show:
        // A widget can be shown many times, and LoadedInputControls may have come first; the flag
        // keeps a repeated Show from loading it again.
        if (!initialised_) Loaded();
        break;
    default:
        break;
    }
}

void TInputControl::InputControlChange(const QEvent* event) {
    if (event->type() == QEvent::EnabledChange) EnabledChanged();
}

void TInputControl::OverwriteAfterClick(const QMouseEvent* event, TTextAccess& text) {
    // Only the left button: a right click must leave the selection as it is for the context menu's
    // Cut and Copy.
    if (event->button() == Qt::LeftButton && overwriteMode_) Overwrite::SelectOneChar(text);
}

// Handles the release of a key and returns true when it was used up. Auto-repeated releases are
// ignored, so holding Insert down toggles the mode once.
bool TInputControl::ReleaseInsertOrEscape(const QKeyEvent* event, bool modified) {
    if (event->isAutoRepeat() || Overwrite::KeyModifiers(event) != Qt::NoModifier) return false;
    // The flag ties the release to a press noted earlier: an Insert pressed while another control
    // had the focus and released here does not toggle.
    if (event->key() == Qt::Key_Insert && insertKeyDown_) {
        insertKeyDown_ = false;
        ToggleOverwriteMode();
        return true;
    }
    // Without a change to undo, Escape is reported as unused, so the caller can let it act
    // elsewhere.
    if (event->key() == Qt::Key_Escape && undoWhenEsc_ && modified) {
        Undo();
        return true;
    }
    return false;
}

// Shows a standard edit menu after rerouting the commands named in the routes bits to this
// control's own methods. With emCut | emPaste, Cut and Paste are replaced and Delete stays the
// standard item.
void TInputControl::PopupEditMenu(QMenu* menu, QContextMenuEvent* event, int routes) {
    struct TRoute {
        int route;
        const char* name;
        QString lineEditText;
        void (TInputControl::*command)();
    };
    // The texts go through QLineEdit::tr so that they match the menu's items in a translated
    // program as well.
    const TRoute table[] = {
        {emPaste, "edit-paste", QLineEdit::tr("&Paste"), &TInputControl::PasteFromClipboard},
        {emCut, "edit-cut", QLineEdit::tr("Cu&t"), &TInputControl::CutToClipboard},
        {emDelete, "edit-delete", QLineEdit::tr("Delete"), &TInputControl::DeleteSelection},
    };
    QWidget* self = ControlWidget();
    // actions() returns a copy of the list, which is why items can be inserted and removed inside
    // the loop.
    for (QAction* action : menu->actions()) {
        for (const TRoute& r : table) {
            if (!(routes & r.route) || !IsStandardItem(action, r.name, r.lineEditText)) continue;
            // A new item in its place: the standard one is also wired to the edit's inner text
            // control, which a disconnect from the edit does not reach.
            auto* replacement = new QAction(action->icon(), action->text(), menu);
            replacement->setEnabled(action->isEnabled());
            replacement->setObjectName(QLatin1String(r.name));
            // The control is the connection's context, so the connection ends with it and the
            // captured this is not used afterwards.
            QObject::connect(replacement, &QAction::triggered, self,
                             [this, command = r.command] { (this->*command)(); });
            // Inserted before the old item is removed, because the old item marks the position.
            menu->insertAction(action, replacement);
            menu->removeAction(action);
            break;
        }
    }
    // popup() returns at once while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void TInputControl::InitDisabledLook() {
    savedFontColor_ = BeginDisabledLook(ControlWidget());
}

void TInputControl::EnabledChanged() {
    EndDisabledLook(ControlWidget(), savedFontColor_);
}

// Greys the text of a control that was itself disabled and returns its former colour.
// WA_ForceDisabled is not set when only a parent is disabled; the invalid colour returned then
// tells EndDisabledLook that there is nothing to restore.
QColor BeginDisabledLook(QWidget* control) {
    if (!control->testAttribute(Qt::WA_ForceDisabled)) return QColor();
    QPalette palette = control->palette();
    const QColor saved = palette.color(QPalette::Active, QPalette::Text);
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    palette.setColor(QPalette::Active, QPalette::Text, grey);
    palette.setColor(QPalette::Inactive, QPalette::Text, grey);
    control->setPalette(palette);
    return saved;
}

void EndDisabledLook(QWidget* control, QColor& saved) {
    // Called on every enabled change, so it also arrives while the control is still explicitly
    // disabled; the saved colour is then kept for later.
    if (!saved.isValid() || control->testAttribute(Qt::WA_ForceDisabled)) return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Active, QPalette::Text, saved);
    palette.setColor(QPalette::Inactive, QPalette::Text, saved);
    control->setPalette(palette);
    // Forgotten after use, so a later enabling does not overwrite a text colour set in the
    // meantime.
    saved = QColor();
}

// ---------------------------------------------------------------------------------------------
// TInputBoxMenu

TInputBoxMenu::TInputBoxMenu(QWidget* owner, const QString& name, TShowMenuSet show)
    : QMenu(owner), owner_(owner), links_(new QObject(this)), showInMenu_(show), name_(name) {
    setObjectName(name);
    setToolTipsVisible(false);
    // Needs name_ and owner_, which name the entries and decide who owns them. The name signal is
    // connected only afterwards, so setting the name above does not run renameEntries.
    Rebuild();
    connect(this, &QMenu::aboutToShow, this, &TInputBoxMenu::DoPopup);
    connect(this, &QObject::objectNameChanged, this, &TInputBoxMenu::renameEntries);
}

TInputBoxMenu::~TInputBoxMenu() {
    ready_ = false;
}

QString TInputBoxMenu::ItemSuffix(TShowMenu item) {
    return QString::fromLatin1(kEntries[item].suffix);
}

// Returns -1 for no action and for a Tag that is absent or not a number; SetItemShown reads a
// negative result as "give it the default command".
int TInputBoxMenu::ItemTag(const QAction* action) {
    if (!action) return -1;
    bool ok = false;
    const int tag = action->property(kTagProperty).toInt(&ok);
    return ok ? tag : -1;
}

void TInputBoxMenu::SetItemTag(QAction* action, int tag) {
    if (action) action->setProperty(kTagProperty, tag);
}

void TInputBoxMenu::SetShowInMenu(TShowMenuSet show) {
    showInMenu_ = show;
    Rebuild();
}

void TInputBoxMenu::Rebuild() {
    ready_ = false;
    // Copied first, because SetItemShown changes showInMenu_ while the loop is still reading the
    // wanted set.
    const TShowMenuSet show = showInMenu_;
    for (int i = 0; i < ShowMenuCount; ++i)
        SetItemShown(TShowMenu(i), show.Contains(TShowMenu(i)));
    ready_ = true;
}

// Keeps showInMenu_ and entries_ in step: a slot holds an action exactly while its command is
// shown. The set is updated even when the action is already as wanted, and the rest is then
// skipped.
void TInputBoxMenu::SetItemShown(TShowMenu item, bool show) {
    QAction*& entry = entries_[item];
    if (show)
        showInMenu_.Include(item);
    else
        showInMenu_.Exclude(item);
    if (show == (entry != nullptr)) return;

    if (!show) {
        // Deleting the action fires destroyed, which leads to entryDestroyed. ready_ is off
        // meanwhile and then gets its former value back, since Rebuild also calls this with it
        // off.
        const bool wasReady = ready_;
        ready_ = false;
        QAction* old = entry;
        entry = nullptr;
        removeAction(old);
        delete old;
        ready_ = wasReady;
        return;
    }

    const TEntryText& text = kEntries[item];
    const QString itemName = name_ + QLatin1String(text.suffix);
    QObject* itemOwner = owner_ ? static_cast<QObject*>(owner_) : this;
    // A menu named zu_InputBoxMenu looks for zu_InputBoxMenu_Cut among the owner's descendants, so
    // a form can supply an item simply by naming it that way.
    QAction* action = itemOwner->findChild<QAction*>(itemName);
    bool separator = false;
    if (action) {
        // The form's own item: kept as it is; the command still follows its Tag.
        separator = action->isSeparator() || action->text() == QLatin1String("-");
        // A Tag that is already there is left alone, so the form's item may stand in one command's
        // slot and run another.
        if (ItemTag(action) < 0) SetItemTag(action, item);
    } else {
        action = new QAction(itemOwner);
        action->setObjectName(itemName);
        SetItemTag(action, item);
        separator = std::strcmp(text.caption, "-") == 0;
        if (separator) {
            action->setSeparator(true);
        } else {
            action->setText(QString::fromLatin1(text.caption));
            action->setStatusTip(QString::fromLatin1(text.hint));
            action->setToolTip(QString::fromLatin1(text.hint));
        }
    }
    if (item == smOverwrite) action->setCheckable(true);
    entry = action;
    // Not the menu as context: a menu drops every connection of an action it loses.
    if (!separator)
        connect(action, &QAction::triggered, links_, [this, action] { ItemClick(action); });
    connect(action, &QObject::destroyed, links_, [this](QObject* item) { entryDestroyed(item); });

    // An item the form has already put in this menu keeps its place.
    if (!actions().contains(action)) {
        int position = 0;
        // Counts the shown entries in front of this one. For Cut, row 3, with Undo and the first
        // separator shown but not Overwrite, the position is 2. When the menu holds no action at
        // that position, the new one is appended.
        for (int i = 0; i < item; ++i)
            if (entries_[i]) ++position;
        const QList<QAction*> present = actions();
        if (present.isEmpty() || position >= present.size())
            addAction(action);
        else
            insertAction(present.at(position), action);
    }
}

void TInputBoxMenu::entryDestroyed(QObject* item) {
    if (!ready_) return;
    for (int i = 0; i < ShowMenuCount; ++i) {
        // Compared as plain QObject pointers: when destroyed is emitted, the QAction part of the
        // object is already gone.
        if (entries_[i] && static_cast<QObject*>(entries_[i]) == item) {
            entries_[i] = nullptr;
            // Taken out of the set too, so a later Rebuild does not bring back an entry that was
            // deleted elsewhere.
            showInMenu_.Exclude(TShowMenu(i));
        }
    }
}

// Runs when the menu's object name changes, so that the entries keep the names SetItemShown
// searches for.
void TInputBoxMenu::renameEntries(const QString& name) {
    name_ = name;
    for (int i = 0; i < ShowMenuCount; ++i)
        if (entries_[i]) entries_[i]->setObjectName(name + QLatin1String(kEntries[i].suffix));
}

void TInputBoxMenu::PopupFor(QWidget* control, const QPoint& globalPos) {
    // Set before popup(), which emits aboutToShow and so runs DoPopup on this control. It stays
    // set afterwards because ItemClick needs it when an entry is chosen.
    popupComponent_ = control;
    popup(globalPos);
}

void TInputBoxMenu::DoPopup() {
    QWidget* control = popupComponent_;
    if (auto* input = dynamic_cast<TInputControl*>(control)) {
        // OtherFocusReason matters: a line edit that gets the focus by Tab selects all its text,
        // which would change what Cut and Copy act on.
        if (!control->hasFocus()) control->setFocus(Qt::OtherFocusReason);
        SetEnabledIfDiffers(entries_[smUndo], input->CanUndo());
        SetCheckedIfDiffers(entries_[smOverwrite], input->OverwriteMode());
        SetEnabledIfDiffers(entries_[smOverwrite], !input->ReadOnly());
        SetEnabledIfDiffers(entries_[smCut], input->CanCut());
        SetEnabledIfDiffers(entries_[smDelete], input->CanCut());
        SetEnabledIfDiffers(entries_[smCopy], input->HasSelection());
        SetEnabledIfDiffers(entries_[smPaste], input->CanPaste());
        SetEnabledIfDiffers(entries_[smClear], input->CanClear());
        SetEnabledIfDiffers(entries_[smSelectAll], input->NotAllSelected());
    } else if (control) {
        TPlainEdit edit(control);
        if (edit.Valid()) {
            // Read before the focus moves, so the states reflect the selection as it was when the
            // menu was asked for.
            const int selLength = edit.SelLength();
            if (!control->hasFocus()) control->setFocus(Qt::OtherFocusReason);
            const bool readOnly = edit.ReadOnly();
            const bool empty = edit.TextEmpty();
            SetEnabledIfDiffers(entries_[smUndo], !readOnly && edit.CanUndo());
            // TPlainEdit has no overwrite operation, and ItemClick has no case for one either.
            SetEnabledIfDiffers(entries_[smOverwrite], false);
            // With five characters selected in a read-only edit, Copy and Select All are enabled
            // while Cut, Delete, Paste and Clear are not.
            SetEnabledIfDiffers(entries_[smCut], selLength > 0 && !readOnly);
            SetEnabledIfDiffers(entries_[smDelete], selLength > 0 && !readOnly);
            SetEnabledIfDiffers(entries_[smCopy], selLength > 0);
            SetEnabledIfDiffers(entries_[smPaste], !readOnly && ClipboardHasText());
            SetEnabledIfDiffers(entries_[smClear], !readOnly && !empty);
            SetEnabledIfDiffers(entries_[smSelectAll], !empty);
        }
    }
    // Emitted after the states are set, so a connected slot can still change them before the menu
    // appears.
    emit OnPopup(this);
}

void TInputBoxMenu::ItemClick(QAction* sender) {
    QWidget* control = popupComponent_;
    if (!control || !sender) return;
    // The Tag and not the slot chooses the command; a tag without a case below does nothing.
    const int tag = ItemTag(sender);
    if (auto* input = dynamic_cast<TInputControl*>(control)) {
        switch (tag) {
        case smUndo:
            input->Undo();
            break;
        case smOverwrite:
            input->ToggleOverwriteMode();
            break;
        case smCut:
            input->CutToClipboard();
            break;
        case smCopy:
            input->CopyToClipboard();
            break;
        case smPaste:
            input->PasteFromClipboard();
            break;
        case smDelete:
            input->DeleteSelection();
            break;
        case smClear:
            input->ClearAll();
            break;
        case smSelectAll:
            input->SelectAllText();
            break;
        default:
            break;
        }
        return;
    }
    TPlainEdit edit(control);
    if (!edit.Valid()) return;
    switch (tag) {
    case smUndo:
        edit.Undo();
        break;
    case smCut:
        edit.Cut();
        break;
    case smCopy:
        edit.Copy();
        break;
    case smPaste:
        edit.Paste();
        break;
    case smDelete:
        edit.DeleteSelection();
        break;
    case smClear:
        edit.ClearAll();
        break;
    case smSelectAll:
        edit.SelectAll();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// TInputBoxMaster

namespace {
QWidget* WindowOf(QWidget* w) {
    return w ? w->window() : nullptr;
}
} // namespace

TInputBoxMaster::TInputBoxMaster(QWidget* form, const QString& name)
    : QObject(form), form_(WindowOf(form)) {
    // The new object is already in the object tree with form_ set, so the search can find it; only
    // another master is a conflict. The check comes before LinkControls, so no control is linked
    // to a master that gets refused.
    if (TInputBoxMaster* existing = FindMaster(form_))
        if (existing != this) throw EShowError(3, existing->objectName());
    setObjectName(name);
    LinkControls();
}

TInputBoxMaster::~TInputBoxMaster() {
    // Otherwise the connection would last until the QObject base is destroyed, when the members
    // its lambda writes to are already gone.
    disconnect(menuDestroyed_);
}

void TInputBoxMaster::SetOverwriteMode(bool value) {
    // An unchanged value ends here, so OnModeChange is emitted only for a real change and the
    // controls are not walked for nothing.
    if (value == overwriteMode_) return;
    overwriteMode_ = value;
    for (TInputControl* control : WindowInputControls(form_))
        control->SetOverwriteMode(value);
    DoModeChange();
}

void TInputBoxMaster::DoModeChange() {
    emit OnModeChange(this);
}

void TInputBoxMaster::SetUseContextMenu(bool value) {
    if (value == useContextMenu_) return;
    useContextMenu_ = value;
    if (!form_) return;
    if (value && !inputBoxMenu_) {
        const QString menuName = QStringLiteral("zu_InputBoxMenu");
        // A menu of that name already in the window is used before a new one is made, so a form
        // can supply its own.
        TInputBoxMenu* menu = form_->findChild<TInputBoxMenu*>(menuName);
        if (!menu) menu = new TInputBoxMenu(form_, menuName);
        inputBoxMenu_ = menu;
        disconnect(menuDestroyed_);
        // When the menu is deleted, the flag goes back too; otherwise turning the option on again
        // would end at the equality test and make no new menu.
        menuDestroyed_ = connect(menu, &QObject::destroyed, this, [this] {
            useContextMenu_ = false;
            inputBoxMenu_ = nullptr;
        });
    }
    for (QWidget* control : WindowEditControls(form_)) {
        if (value) {
            // Controls that already have a menu of their own are passed over.
            if (!HasOwnContextMenu(control)) SetContextMenu(control, inputBoxMenu_);
        } else if (ContextMenuOf(control)) {
            SetContextMenu(control, nullptr);
        }
    }
}

void TInputBoxMaster::SetInputBoxMenu(TInputBoxMenu* menu) {
    if (menu == inputBoxMenu_) return;
    disconnect(menuDestroyed_);
    inputBoxMenu_ = menu;
    if (menu)
        menuDestroyed_ = connect(menu, &QObject::destroyed, this, [this] {
            useContextMenu_ = false;
            inputBoxMenu_ = nullptr;
        });
    // The menu is stored before this call, so SetUseContextMenu finds it and does not create a
    // default one. Null turns the option off.
    SetUseContextMenu(menu != nullptr);
}

void TInputBoxMaster::LinkControls() {
    // Reaches the controls present now; one that is moved in later finds the master through
    // LinkToWindowMaster.
    for (TInputControl* control : WindowInputControls(form_))
        control->SetMaster(this);
}

TInputBoxMaster* FindMaster(QWidget* owner) {
    QWidget* form = WindowOf(owner);
    if (!form) return nullptr;
    // findChildren also goes into dialogs owned by this window, so a master found there is told
    // apart by its Form().
    for (TInputBoxMaster* master : form->findChildren<TInputBoxMaster*>())
        if (master->Form() == form) return master;
    return nullptr;
}

QList<TInputControl*> WindowInputControls(QWidget* form) {
    QList<TInputControl*> out;
    form = WindowOf(form);
    if (!form) return out;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->window() == form)
            if (auto* control = dynamic_cast<TInputControl*>(w)) out << control;
    return out;
}

QList<QWidget*> WindowEditControls(QWidget* form) {
    QList<QWidget*> out;
    form = WindowOf(form);
    if (!form) return out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->window() != form) continue;
        // Tested first, so an input control that is also a QLineEdit is listed once. The editors
        // inside combo boxes, spin boxes and input controls are left out, because the surrounding
        // control handles their menu.
        if (dynamic_cast<TInputControl*>(w)) {
            out << w;
        } else if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                    qobject_cast<QTextEdit*>(w)) &&
                   !IsPartOfControl(w)) {
            out << w;
        }
    }
    return out;
}

void LoadedInputControls(QWidget* form) {
    // Loads the controls ahead of their first Show; those already loaded are skipped.
    for (TInputControl* control : WindowInputControls(form))
        if (!control->IsLoaded()) control->Loaded();
}

// Null deletes the link, and with it the control's tie to the menu. Otherwise an existing link is
// given the new menu, so a control has one filter and a right click opens one menu. The menu
// itself is not owned by the link.
void SetContextMenu(QWidget* control, TInputBoxMenu* menu) {
    if (!control) return;
    TContextMenuLink* link = LinkOf(control);
    if (!menu) {
        delete link;
        return;
    }
    if (!link) link = new TContextMenuLink(control);
    link->menu = menu;
}

TInputBoxMenu* ContextMenuOf(const QWidget* control) {
    const TContextMenuLink* link = LinkOf(control);
    // Null both without a link and when the linked menu has been deleted, so HasOwnContextMenu
    // counts such a control as free again.
    return link ? link->menu.data() : nullptr;
}

// An input-box menu or one of these two policies counts as an own menu. Qt's default policy does
// not, so the standard edit menu gives way to the master's.
bool HasOwnContextMenu(const QWidget* control) {
    if (!control) return false;
    return ContextMenuOf(control) || control->contextMenuPolicy() == Qt::CustomContextMenu ||
           control->contextMenuPolicy() == Qt::ActionsContextMenu;
}
