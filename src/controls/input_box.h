// Services every input control shares: the undo point, the per-window overwrite mode (the
// master) and the context menu with Undo, Overwrite Mode, Cut, Copy, Paste, Delete, Clear All
// and Select All.
#pragma once

#include "framework/errors.h"

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <array>
#include <initializer_list>

class QAction;
class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWidget;
class TInputBoxMaster;
class TTextAccess;
class TInputBoxMenu;

// Errors of the input controls. Codes 1, 2, 3 and 7 have fixed texts built around `text`
// (a control name, or the rejected text for 7); any other code shows the text itself.
class EShowError : public EProgramError {
public:
    EShowError(int code, const QString& text);
    int Code() const { return code_; }
    static QString MessageFor(int code, const QString& text);

private:
    int code_;
};

// One saved text, the undo point. "None" differs from an empty text only for the zero-terminated
// form of SetText; GetText gives an empty string for both.
class TUndoBuffer {
public:
    void Clear() {
        text_.clear();
        hasText_ = false;
    }
    // Null stays none; an empty text gives an empty buffer.
    void SetText(const QChar* text);
    // An empty string gives none.
    void SetText(const QString& text);
    QString GetText() const { return text_; }
    bool HasText() const { return hasText_; }

private:
    QString text_;
    bool hasText_ = false;
};

// The plain edit-control operations through which the menu serves an edit control that is none
// of the input controls (a widget can implement this; QLineEdit, QPlainTextEdit and QTextEdit
// are served without it).
class TEditOperations {
public:
    virtual ~TEditOperations() = default;
    virtual bool EditReadOnly() const = 0;
    virtual bool EditCanUndo() const = 0;
    virtual int EditSelLength() const = 0;
    virtual bool EditTextEmpty() const = 0;
    virtual void EditUndo() = 0;
    virtual void EditCut() = 0;
    virtual void EditCopy() = 0;
    virtual void EditPaste() = 0;
    virtual void EditDeleteSelection() = 0;
    virtual void EditClearAll() = 0;
    virtual void EditSelectAll() = 0;
};

// What the master and the menu know of TPliEdit, TPliMaskEdit, TPliMemo and TPliComboBox, and
// the state they share: undo point, master, overwrite mode, Escape undo, the loading phase.
class TInputControl {
public:
    virtual ~TInputControl();

    virtual QWidget* ControlWidget() = 0;
    const QWidget* ControlWidget() const {
        return const_cast<TInputControl*>(this)->ControlWidget();
    }

    TInputBoxMaster* Master() const { return master_; }
    void SetMaster(TInputBoxMaster* master) { master_ = master; }

    bool OverwriteMode() const { return overwriteMode_; }
    // Stores the mode; unless read-only, selects one character (on) or collapses (off).
    virtual void SetOverwriteMode(bool value) = 0;
    // Through the master (which switches the whole window) when DispatchInsMode is on and a
    // master exists; otherwise only this control.
    void ToggleOverwriteMode();
    bool DispatchInsMode() const { return dispatchInsMode_; }
    void SetDispatchInsMode(bool value) { dispatchInsMode_ = value; }
    bool UndoWhenEsc() const { return undoWhenEsc_; }
    void SetUndoWhenEsc(bool value) { undoWhenEsc_ = value; }
    bool InsertKeyDown() const { return insertKeyDown_; }
    // Font colour kept while a control disabled at load shows greyed text (invalid otherwise).
    QColor SavedFontColor() const { return savedFontColor_; }

    // True until the control is initialised; changes meanwhile fire no OnEdited.
    bool Loading() const { return loading_; }
    // From true to false: a modified text becomes the undo point and the mark is cleared.
    virtual void SetLoading(bool value) = 0;
    // Initialises the control once its window is built: the undo point becomes the text.
    // Showing the control runs it when nobody did.
    virtual void Loaded() = 0;
    bool IsLoaded() const { return initialised_; }

    // The menu's queries and commands.
    virtual bool ReadOnly() const = 0;
    // The Undo entry's state: the text differs from the undo point.
    virtual bool CanUndo() const = 0;
    virtual bool CanCut() const = 0;
    virtual bool CanPaste() const = 0;
    virtual bool CanClear() const = 0;
    virtual bool HasSelection() const = 0;
    virtual bool NotAllSelected() const = 0;
    virtual void Undo() = 0;
    virtual void ClearAll() = 0;
    virtual void CutToClipboard() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;
    virtual void DeleteSelection() = 0;
    virtual void SelectAllText() = 0;

    // The text becomes the new undo point without counting as an edit.
    virtual void SetOriginalText(const QString& text) = 0;
    // A modified text becomes the undo point; the mark is cleared.
    virtual void CommitUndo() = 0;
    QString UndoText() const { return undo_.GetText(); }

protected:
    // The items of an edit's standard menu that PopupEditMenu sends through the control.
    enum TEditMenuRoute : int { emPaste = 1, emCut = 2, emDelete = 4 };

    // The event plumbing every input control shares; call it from event() before the base
    // class: a new parent links the window's master, the first show initialises the control.
    void InputControlEvent(const QEvent* event);
    // From changeEvent(), after the base class: the disabled look follows the enabled state.
    void InputControlChange(const QEvent* event);
    // After a left-button release in overwrite mode: the character after the caret is selected
    // again.
    void OverwriteAfterClick(const QMouseEvent* event, TTextAccess& text);
    // The keys every input control takes on their release, without modifiers: Insert toggles the
    // overwrite mode (when its press was seen here), Escape undoes a modified text when
    // UndoWhenEsc is on. True when the key was one of them; the caller accepts the event.
    bool ReleaseInsertOrEscape(const QKeyEvent* event, bool modified);
    // Shows menu (the standard menu of the widget that does the editing) at the event, with the
    // items named by routes running this control's own commands instead of the widget's. The
    // menu deletes itself when closed.
    void PopupEditMenu(QMenu* menu, QContextMenuEvent* event, int routes);

    // On receiving a parent: the window's master, its menu (when it hands one out) and mode.
    void LinkToWindowMaster();
    // At initialisation: a disabled control keeps its font colour and shows greyed text.
    void InitDisabledLook();
    // On every change of the enabled state: being enabled again restores the kept colour.
    void EnabledChanged();

    TUndoBuffer undo_;
    QPointer<TInputBoxMaster> master_;
    QColor savedFontColor_;
    bool insertKeyDown_ = false;
    bool overwriteMode_ = false;
    bool dispatchInsMode_ = true;
    bool undoWhenEsc_ = false;
    bool loading_ = true;
    bool initialised_ = false;
};

// The entries of the input-box menu, in menu order.
enum TShowMenu : int {
    smUndo,
    smOverwrite,
    smBreak1,
    smCut,
    smCopy,
    smPaste,
    smDelete,
    smClear,
    smBreak2,
    smSelectAll
};
inline constexpr int ShowMenuCount = 10;

// A set of TShowMenu; Value() is the stored form (all ten: 1023).
class TShowMenuSet {
public:
    constexpr TShowMenuSet() = default;
    constexpr TShowMenuSet(std::initializer_list<TShowMenu> items) {
        for (TShowMenu item : items)
            bits_ |= 1u << item;
    }
    static constexpr TShowMenuSet FromValue(unsigned value) {
        TShowMenuSet s;
        s.bits_ = value & 1023u;
        return s;
    }
    static constexpr TShowMenuSet All() { return FromValue(1023u); }
    constexpr unsigned Value() const { return bits_; }
    constexpr bool Contains(TShowMenu item) const { return bits_ & (1u << item); }
    constexpr void Include(TShowMenu item) { bits_ |= 1u << item; }
    constexpr void Exclude(TShowMenu item) { bits_ &= ~(1u << item); }
    constexpr bool operator==(const TShowMenuSet&) const = default;

private:
    unsigned bits_ = 0;
};

// The shared context menu of input controls. Its entries are actions owned by the menu's owner,
// named the menu's name + "_Undo", "_Overwrite", ... ; an action the owner already holds under
// such a name is adopted (caption, hint and place kept) instead of a new one being made.
class TInputBoxMenu : public QMenu {
    Q_OBJECT
public:
    // Builds the entries of `show` at once. The owner also owns the entries.
    explicit TInputBoxMenu(QWidget* owner, const QString& name = QString(),
                           TShowMenuSet show = TShowMenuSet::All());
    ~TInputBoxMenu() override;

    QWidget* Owner() const { return owner_; }
    TShowMenuSet ShowInMenu() const { return showInMenu_; }
    void SetShowInMenu(TShowMenuSet show);
    void Rebuild();
    void SetItemShown(TShowMenu item, bool show);
    // The action of an entry, or null when it is not shown.
    QAction* Entry(TShowMenu item) const { return entries_[item]; }
    // The name suffix of an entry ("_Undo" ...).
    static QString ItemSuffix(TShowMenu item);

    // The control the menu pops up on (its popup component).
    QWidget* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(QWidget* control) { popupComponent_ = control; }
    // Pops up for a control at a global position (the entries are set when it shows).
    void PopupFor(QWidget* control, const QPoint& globalPos);
    // The menu's own popup handling: focuses the control, sets the entries' enabled and checked
    // states for it, then emits OnPopup so the form can adjust them further.
    void DoPopup();
    // Carries out the entry's command (by its Tag) on the popup component.
    void ItemClick(QAction* sender);

    // The command number of an action (the "Tag" property; -1 when it has none).
    static int ItemTag(const QAction* action);
    static void SetItemTag(QAction* action, int tag);

Q_SIGNALS:
    // The form's own popup handler: runs after the menu has set its entries.
    void OnPopup(TInputBoxMenu* sender);

private:
    void renameEntries(const QString& name);
    void entryDestroyed(QObject* item);

    QWidget* owner_;
    QObject* links_; // context of the entries' connections
    TShowMenuSet showInMenu_;
    std::array<QAction*, ShowMenuCount> entries_{};
    QPointer<QWidget> popupComponent_;
    QString name_;
    bool ready_ = true;
};

// At most one per window: one overwrite mode for all input controls of the window, and the
// shared context menu handed to them.
class TInputBoxMaster : public QObject {
    Q_OBJECT
public:
    // Fails with EShowError code 3 when the window already holds a master.
    explicit TInputBoxMaster(QWidget* form,
                             const QString& name = QStringLiteral("zu_InputBoxMaster"));
    ~TInputBoxMaster() override;

    QWidget* Form() const { return form_; }
    bool OverwriteMode() const { return overwriteMode_; }
    // Sets the mode of every input control of the window, then fires OnModeChange once.
    void SetOverwriteMode(bool value);
    bool UseContextMenu() const { return useContextMenu_; }
    // On: controls without a context menu get InputBoxMenu (made as "zu_InputBoxMenu" when
    // there is none). Off: controls lose an input-box menu.
    void SetUseContextMenu(bool value);
    TInputBoxMenu* InputBoxMenu() const { return inputBoxMenu_; }
    // Not owned; UseContextMenu follows whether there is one.
    void SetInputBoxMenu(TInputBoxMenu* menu);

    // Every input control of the window gets this master.
    virtual void LinkControls();

Q_SIGNALS:
    void OnModeChange(TInputBoxMaster* sender);

protected:
    virtual void DoModeChange();

private:
    QWidget* form_;
    QPointer<TInputBoxMenu> inputBoxMenu_;
    QMetaObject::Connection menuDestroyed_;
    bool overwriteMode_ = false;
    bool useContextMenu_ = false;
};

// The greyed look of a control that is disabled when it is initialised: its text colour is kept
// (returned; invalid when the control is enabled) and greyed until it is enabled again.
QColor BeginDisabledLook(QWidget* control);
// On a change of the enabled state: an enabled control gets the kept colour back (then cleared).
void EndDisabledLook(QWidget* control, QColor& saved);

// The master of the window a widget belongs to, or null.
TInputBoxMaster* FindMaster(QWidget* owner);

// The input controls (and, with plainEdits, also plain QLineEdit / QPlainTextEdit / QTextEdit)
// of a window: its descendants whose window is that window.
QList<TInputControl*> WindowInputControls(QWidget* form);
QList<QWidget*> WindowEditControls(QWidget* form);

// Initialises every input control of a window that is not initialised yet (for windows that set
// their controls before showing them; showing does it too).
void LoadedInputControls(QWidget* form);

// The input-box menu a control uses as context menu (null: none). A control gets the menu's
// popup on right click and the menu key; null gives the control back its own menu.
void SetContextMenu(QWidget* control, TInputBoxMenu* menu);
TInputBoxMenu* ContextMenuOf(const QWidget* control);
// Whether the control has any context menu of the program's (an input-box menu or a handler of
// its own through Qt::CustomContextMenu).
bool HasOwnContextMenu(const QWidget* control);
