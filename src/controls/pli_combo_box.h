// TPliComboBox: the drop-down input control: completion of typed text from the list, rules for
// texts not in the list (LimitToList, AddNewToList, OnNotInList), undo point, overwrite mode.
#pragma once

#include "controls/input_box.h"
#include "controls/overwrite_rules.h"
#include "text/item_search.h"

#include <QComboBox>

#include <memory>

enum TComboStyle : int {
    csDropDown,    // editable text with a drop-down list
    csSimple,      // editable text (shown like csDropDown here)
    csDropDownList // choice from the list only
};

class TPliComboBox : public QComboBox, public TInputControl {
    Q_OBJECT
public:
    explicit TPliComboBox(QWidget* parent = nullptr);
    ~TPliComboBox() override;

    QWidget* ControlWidget() override { return this; }

    TComboStyle Style() const { return style_; }
    void SetStyle(TComboStyle style);
    bool IsDropDownList() const { return style_ == csDropDownList; }

    QString Text() const { return currentText(); }
    // Shows a text as it is, without looking it up in the list or completing it.
    void SetText(const QString& text);
    int ItemIndex() const { return currentIndex(); }
    int SelStart() const;
    int SelLength() const;
    void SetSel(int start, int length);

    // Items with an object each. The list keeps them ordered by text while Sorted is on.
    // Use these (not addItem/removeItem) so the selection rules apply.
    int Count() const { return count(); }
    QString ItemText(int index) const { return itemText(index); }
    QObject* ItemObject(int index) const;
    void SetItemObject(int index, QObject* object);
    QStringList Items() const;
    // Adds an item without selecting it (at its sorted place when sorted); returns its index.
    int AddString(const QString& text, QObject* object = nullptr);
    void InsertString(int index, const QString& text, QObject* object = nullptr);
    // Removes an item; without AllowNull a removed selected item passes the selection on.
    void DeleteString(int index);
    void ClearItems();
    // The objects are deleted (not the items) while DestroyObjects is on.
    void FreeObjects();

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    bool AddNewToStart() const { return addNewToStart_; }
    void SetAddNewToStart(bool value) { addNewToStart_ = value; }
    bool AddNewToList() const { return addNewToList_; }
    // Switching it on switches LimitToList off.
    void SetAddNewToList(bool value);
    bool LimitToList() const { return limitToList_; }
    // Switching it on switches AddNewToList off.
    void SetLimitToList(bool value);
    bool AllowNull() const { return allowNull_; }
    void SetAllowNull(bool value) { allowNull_ = value; }
    bool AutoExpand() const { return autoExpand_; }
    void SetAutoExpand(bool value) { autoExpand_ = value; }
    bool AutoPickItem() const { return autoPickItem_; }
    void SetAutoPickItem(bool value) { autoPickItem_ = value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }
    bool DestroyObjects() const { return destroyObjects_; }
    void SetDestroyObjects(bool value) { destroyObjects_ = value; }
    bool IsReadOnly() const { return readOnly_; }
    // The text can then change only by choosing from the list.
    void SetReadOnly(bool value);
    // The text differs from the undo point.
    bool TextModified() const { return textModified_; }

    // S in the list: selects it; another text: shown (and added with AddNewToList);
    // empty: clears the text or the selection.
    void SetValue(const QString& value);
    // SetValue as the new undo point.
    void SetValueLoading(const QString& value);
    // Selects item index (-1: none) unless it is selected already or forced: OnListPick and a
    // change notification follow.
    void SelectIndex(int index, bool force = false);
    void SelectIndexLoading(int index);
    int IndexOfText(const QString& text) const;
    // Adds a new text and selects it: at the top with AddNewToStart (unsorted lists).
    void AddItem(const QString& text, QObject* object = nullptr);
    // Inserts by the objects' order (OnCompare, else their addresses as signed integers).
    int InsertSorted(const QString& text, QObject* object);
    // New text for an item, keeping its object and the selection on it.
    void ReplaceItem(int index, const QString& text);
    // The check of a text not in the list (on leaving and on Enter); true when it acted.
    bool Validate(bool returnFocus);

    // TInputControl
    void SetOverwriteMode(bool value) override;
    void SetLoading(bool value) override;
    void Loaded() override;
    bool ReadOnly() const override;
    bool CanUndo() const override { return textModified_; }
    bool CanCut() const override;
    bool CanPaste() const override;
    bool CanClear() const override;
    bool HasSelection() const override;
    bool NotAllSelected() const override;
    void Undo() override;
    void ClearAll() override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void DeleteSelection() override;
    void SelectAllText() override;
    void SetOriginalText(const QString& text) override;
    void CommitUndo() override;

Q_SIGNALS:
    void OnEdited(TPliComboBox* sender);
    void OnChange(TPliComboBox* sender);
    // The list selection changed (by the user, completion or the program).
    void OnListPick(TPliComboBox* sender);
    // Order of a new object o1 against a listed o2 (crAfter: o1 sorts after o2).
    void OnCompare(TPliComboBox* sender, QObject* o1, QObject* o2, TCompareResult& value);
    // A text not in the list: set accept (and may change the text and give an object).
    void OnNotInList(TPliComboBox* sender, QString& newText, QObject*& newObject, bool& accept);
    // Before a paste; clearing accept stops it.
    void OnPaste(TPliComboBox* sender, bool& accept);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textWasChanged();
    // The text-change handling: selection for an empty text, completion, OnEdited, OnChange.
    void Change();
    void Complete();
    // Sets the list selection while the text and its selection stay as they are.
    void setIndexKeepingText(int index);
    void setEditTextQuietly(const QString& text);
    void ReturnFocus();
    void ReportValidate(bool returnFocus);
    TItemTexts itemTexts() const;
    QObject* takeObject(int index);
    bool hasNotInListHandler() const;

    std::unique_ptr<TLineEditAccess> access_;
    TComboStyle style_ = csDropDown;
    int muted_ = 0;    // programmatic changes of the edit text are not handled
    int internal_ = 0; // a programmatic change is under way
    int itemsChanging_ = 0;
    int picking_ = 0; // the user is choosing from the list
    bool textModified_ = false;
    bool suppressCompletion_ = false;
    bool forcePick_ = false;
    bool sorted_ = false;
    bool addNewToStart_ = false;
    bool addNewToList_ = false;
    bool allowNull_ = true;
    bool autoExpand_ = true;
    bool autoPickItem_ = true;
    bool caseSensitive_ = false;
    bool destroyObjects_ = false;
    bool limitToList_ = false;
    bool readOnly_ = false;
};
