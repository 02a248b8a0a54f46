// TPliListbox: the list input control: click-to-deselect, drag notification, per-item display
// attributes, tab stops in the items, an automatic horizontal extent, items with objects.
#pragma once

#include "controls/input_box.h"
#include "editor/tab_list.h"
#include "text/item_search.h"

#include <QColor>
#include <QListWidget>
#include <QPoint>

// Display attributes an OnAskItemAttr handler gives an item (bits).
enum TItemAttrBit : int {
    iaBold = 1,       // bold text
    iaGrey = 2,       // the system's grey-text colour
    iaStrikeOut = 4,  // struck out
    iaCustomColor = 8 // text in CustomColor (before iaGrey)
};
using TItemAttr = int;

class TPliListbox : public QListWidget {
    Q_OBJECT
public:
    explicit TPliListbox(QWidget* parent = nullptr);
    ~TPliListbox() override;

    // Items with an object each; use these (not addItem/takeItem) so the rules apply.
    int Count() const { return count(); }
    QString ItemText(int index) const;
    QObject* ItemObject(int index) const;
    void SetItemObject(int index, QObject* object);
    QStringList Items() const;
    // Adds an item (at its sorted place when sorted); returns its index.
    int AddString(const QString& text, QObject* object = nullptr);
    void InsertString(int index, const QString& text, QObject* object = nullptr);
    // Removes an item; without AllowNull a removed selected item passes the selection on.
    void DeleteString(int index);
    // Removes all items (freeing the objects with DestroyObjects).
    void Clear();
    void FreeObjects();
    // Bulk changes: while updating, adding and removing skip their rules.
    void BeginUpdate();
    void EndUpdate();

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    bool MultiSelect() const { return selectionMode() != SingleSelection; }
    void SetMultiSelect(bool value);

    // The selected item (single selection) or the current one (multiple selection); -1: none.
    int ItemIndex() const;
    // Selects without notification.
    void SetItemIndex(int index);
    // Selects as the user would: the change runs (OnChange, OnModified).
    void SelectIndex(int index);
    int IndexOfText(const QString& text) const;
    int InsertSorted(const QString& text, QObject* object);
    void ReplaceItem(int index, const QString& text);
    void ExchangeItems(int index1, int index2);
    void MoveItem(int from, int to);
    QString SelectedText() const;
    QObject* SelectedObject() const;

    bool AllowNull() const { return allowNull_; }
    void SetAllowNull(bool value) { allowNull_ = value; }
    bool AllowToggle() const { return allowToggle_; }
    void SetAllowToggle(bool value) { allowToggle_ = value; }
    bool AutoAdjustScrollWidth() const { return autoAdjustScrollWidth_; }
    void SetAutoAdjustScrollWidth(bool value) { autoAdjustScrollWidth_ = value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }
    QColor CustomColor() const { return customColor_; }
    void SetCustomColor(const QColor& color);
    bool DestroyObjects() const { return destroyObjects_; }
    void SetDestroyObjects(bool value) { destroyObjects_ = value; }
    bool ReadOnly() const { return readOnly_; }
    // Left-button presses then select nothing.
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool UndoWhenEsc() const { return undoWhenEsc_; }
    void SetUndoWhenEsc(bool value) { undoWhenEsc_ = value; }
    // The horizontal extent in pixels.
    int ScrollWidth() const { return scrollWidth_; }
    void SetScrollWidth(int width);
    // Width of an item: its tabbed text at the pixel stops plus the width of "m".
    int ItemWidth(const QString& text) const;

    TLengthUnits TabUnits() const { return tabs_.Units(); }
    void SetTabUnits(TLengthUnits units);
    QString TabSettings() const { return tabs_.FormatSettings(); }
    void SetTabSettings(const QString& settings);
    const TTabList& TabList() const { return tabs_; }
    void ApplyTabStops();

    // The selection differs from the undo point.
    bool SelectionModified() const { return selectionModified_; }
    // The undo point: the selected item's text at initialisation or the last commit.
    QString UndoText() const { return undoText_; }
    void CommitUndo();
    void Undo();
    bool Loading() const { return loading_; }
    void SetLoading(bool value) { loading_ = value; }
    // Initialises once its window is built (showing does it when nobody did).
    void Loaded();
    bool IsLoaded() const { return initialised_; }
    // Font colour kept while a list disabled at load shows greyed text (invalid otherwise).
    QColor SavedFontColor() const { return savedFontColor_; }

Q_SIGNALS:
    // Drawing item index: the handler sets the attribute bits.
    void OnAskItemAttr(TPliListbox* sender, int index, TItemAttr& attr);
    // The selection changed by the user (or through SelectIndex).
    void OnChange(TPliListbox* sender);
    void OnCompare(TPliListbox* sender, QObject* o1, QObject* o2, TCompareResult& value);
    // As OnChange, outside loading.
    void OnModified(TPliListbox* sender);
    // The left button moved 5 pixels from where it went down on an item (that position).
    void OnMouseDrag(TPliListbox* sender, int x, int y);

protected:
    // The change after a selection: last index, selection-modified, OnChange, OnModified.
    void RunChange();
    // A click or key changed (or re-chose) the selection.
    void Click();

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TListItemDelegate;
    TItemTexts itemTexts() const;
    void itemAdded(int index);
    void recomputeScrollWidth();
    void selectQuietly(int index);
    QList<int> selectedRows() const;

    TTabList tabs_;
    QColor customColor_ = Qt::red;
    QColor savedFontColor_;
    QString undoText_;
    QPoint dragPos_;
    int lastIndex_ = -1;
    int scrollWidth_ = 0;
    int widest_ = 0;
    int updating_ = 0;
    bool selectionModified_ = false;
    bool loading_ = true;
    bool initialised_ = false;
    bool replacing_ = false;
    bool sorting_ = false;
    bool dragArmed_ = false;
    bool clickPending_ = false;
    bool sorted_ = false;
    bool allowNull_ = true;
    bool allowToggle_ = false;
    bool autoAdjustScrollWidth_ = true;
    bool caseSensitive_ = false;
    bool destroyObjects_ = false;
    bool readOnly_ = false;
    bool undoWhenEsc_ = false;
};
