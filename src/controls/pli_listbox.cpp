// TPliListbox: selection rules, drag notification, item drawing with attributes and tab stops.
#include "controls/pli_listbox.h"

#include "controls/overwrite_rules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>
#include <numeric>

// Draws the items: attributes from OnAskItemAttr, tabs at the list's pixel stops.
class TListItemDelegate : public QStyledItemDelegate {
public:
    explicit TListItemDelegate(TPliListbox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The whole row, also where the viewport is wider than the extent.
        QRect row = opt.rect;
        row.setRight(qMax(row.right(),
                          list_->viewport()->width() + list_->horizontalScrollBar()->value() - 1));
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette& pal = opt.palette;
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)
                                               ? QPalette::Active
                                               : QPalette::Inactive;
        painter->save();
        painter->fillRect(row, pal.brush(group, selected ? QPalette::Highlight : QPalette::Base));

        // The handler runs on every paint of a row, so it must be quick and must not change the
        // list. With no handler connected attr stays 0 and the row is drawn plainly.
        TItemAttr attr = 0;
        if (list_->isSignalConnected(QMetaMethod::fromSignal(&TPliListbox::OnAskItemAttr)))
            emit list_->OnAskItemAttr(list_, index.row(), attr);
        QFont font = opt.font;
        if (attr & iaStrikeOut) font.setStrikeOut(true);
        // Bold is set both ways, so the attribute alone decides it, whatever the list's font says;
        // strike-out is only ever added to that font.
        font.setBold(attr & iaBold);
        QColor color = pal.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        // Either attribute colour replaces the highlighted-text colour too, so a selected item
        // keeps it. Example: attr 9 (8 + 1) draws bold text in CustomColor.
        if (attr & iaCustomColor)
            color = list_->CustomColor();
        else if (attr & iaGrey)
            color = pal.color(QPalette::Disabled, QPalette::Text);
        painter->setFont(font);
        painter->setPen(color);
        const TTabList& tabs = list_->TabList();
        TabbedTextOut(*painter, opt.rect.left() + 2, opt.rect.top(), opt.text, tabs.DeviceCount(),
                      tabs.DeviceStops());
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies only the base part of the option (state, palette, rectangle); the rectangle
            // is then widened to the whole row, so the focus frame matches the filled background.
            focus.QStyleOption::operator=(opt);
            focus.rect = row;
            focus.backgroundColor =
                pal.color(group, selected ? QPalette::Highlight : QPalette::Base);
            list_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, list_);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Every row gets the same size, which setUniformItemSizes relies on. The width is at least
        // the viewport's, so the list scrolls sideways only once ScrollWidth exceeds it: 300 in a
        // 200 pixel viewport leaves 100 to scroll.
        const int height = QFontMetrics(option.font).height();
        return QSize(qMax(list_->ScrollWidth(), list_->viewport()->width()), height);
    }

private:
    TPliListbox* list_;
};

namespace {
// Sets a flag for the life of the scope and then puts back the earlier value rather than false, so
// nested use works: a loading_ that was already true stays true after Undo.
struct TFlag {
    explicit TFlag(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~TFlag() { flag_ = was_; }
    bool& flag_;
    bool was_;
};
} // namespace

TPliListbox::TPliListbox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new TListItemDelegate(this));
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(SingleSelection);
    setTextElideMode(Qt::ElideNone);
}

TPliListbox::~TPliListbox() {
    // Must happen here, while the items still exist: the objects are reached only through them,
    // and the base class removes the items afterwards.
    if (destroyObjects_) FreeObjects();
}

// ---------------------------------------------------------------------------------------------
// Items

TItemTexts TPliListbox::itemTexts() const {
    // The accessor reads the live list and does not check the index, and the count is the one at
    // the call. Use the result at once, before items are added or removed.
    return TItemTexts{count(), [this](int i) { return item(i)->text(); }};
}

QString TPliListbox::ItemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

QObject* TPliListbox::ItemObject(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(Qt::UserRole).value<QObject*>() : nullptr;
}

void TPliListbox::SetItemObject(int index, QObject* object) {
    if (QListWidgetItem* it = item(index)) it->setData(Qt::UserRole, QVariant::fromValue(object));
}

QStringList TPliListbox::Items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

int TPliListbox::AddString(const QString& text, QObject* object) {
    const int index = sorted_ ? SortedInsertIndex(itemTexts(), text) : count();
    InsertString(index, text, object);
    return index;
}

void TPliListbox::InsertString(int index, const QString& text, QObject* object) {
    // An index out of range is clamped: -1 inserts at the front, anything past the end appends. A
    // sorted list is not consulted here; AddString picks the sorted place.
    index = qBound(0, index, count());
    auto* it = new QListWidgetItem(text);
    it->setData(Qt::UserRole, QVariant::fromValue(object));
    insertItem(index, it);
    // Keeps lastIndex_ on the same item, or Click would take the shift for a new selection.
    // Example: with lastIndex_ 2, inserting at 1 makes it 3; -1 is never moved.
    if (lastIndex_ >= index) ++lastIndex_;
    itemAdded(index);
}

// Applies the rules for one new item: the extent and the compulsory selection. During an update
// both wait for EndUpdate, and during loading the selection waits for Loaded.
void TPliListbox::itemAdded(int index) {
    if (sorting_ || updating_ > 0) return;
    if (autoAdjustScrollWidth_) {
        const int width = ItemWidth(item(index)->text());
        // The extent only grows here, which spares measuring the whole list for each item: widths
        // 80, 120, 100 leave it at 120.
        if (width > scrollWidth_) SetScrollWidth(width);
        widest_ = qMax(widest_, width);
    }
    if (!allowNull_ && ItemIndex() < 0 && !loading_) {
        selectQuietly(0);
        lastIndex_ = 0;
    }
}

void TPliListbox::DeleteString(int index) {
    if (index < 0 || index >= count()) return;
    const bool rules = !sorting_ && updating_ == 0;
    // Selection, object and width are read before the item goes, since the view picks a current
    // item of its own on removal and the object can be reached only through the item.
    const int selected = ItemIndex();
    QObject* object = ItemObject(index);
    const int removedWidth = autoAdjustScrollWidth_ ? ItemWidth(item(index)->text()) : 0;
    delete takeItem(index);
    if (!rules) return;
    if (destroyObjects_ && !replacing_) delete object;
    // Only an item as wide as the widest can shrink the extent, so removing a narrower one needs
    // no new measuring.
    if (autoAdjustScrollWidth_ && removedWidth >= widest_) recomputeScrollWidth();
    if (MultiSelect()) {
        lastIndex_ = ItemIndex();
        return;
    }
    // Works out where the selection belongs after the removal. Selected 3, removed 1: it moves to
    // 2. Selected 1, removed 3: it stays 1. Without AllowNull, removing selected item 4 of 0 to 4
    // leaves four items and selects 3.
    int next = -1;
    if (index != selected)
        next = selected > index ? selected - 1 : selected;
    else if (!replacing_ && !allowNull_ && count() > 0)
        next = index < count() ? index : count() - 1; // the next item, or the new last one
    selectQuietly(next);
    lastIndex_ = ItemIndex();
}

void TPliListbox::Clear() {
    if (destroyObjects_) FreeObjects();
    clear();
    lastIndex_ = -1;
    widest_ = 0;
    if (autoAdjustScrollWidth_) SetScrollWidth(0);
}

// Each pointer is cleared after its deletion, so a later Clear or the destructor deletes nothing
// twice. An object must therefore belong to one item only.
void TPliListbox::FreeObjects() {
    for (int i = 0; i < count(); ++i) {
        delete ItemObject(i);
        SetItemObject(i, nullptr);
    }
}

void TPliListbox::BeginUpdate() {
    ++updating_;
}

void TPliListbox::EndUpdate() {
    // Only the outermost EndUpdate catches up on the skipped rules, and a call without a
    // BeginUpdate is ignored. With two nested updates the first call just lowers the count to 1.
    if (updating_ == 0 || --updating_ > 0) return;
    if (autoAdjustScrollWidth_) recomputeScrollWidth();
    if (!allowNull_ && ItemIndex() < 0 && count() > 0 && !loading_) selectQuietly(0);
    lastIndex_ = ItemIndex();
}

QList<int> TPliListbox::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        rows << i.row();
    // The selection model promises no order; sorted rows let keyPressEvent compare two snapshots
    // directly.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TPliListbox::SetSorted(bool value) {
    if (value == sorted_) return;
    sorted_ = value;
    // Switching sorting off leaves the items in their present order.
    if (!value || count() < 2) return;
    TFlag sorting(sorting_);
    // Items move whole: their objects and selection marks go with them.
    QList<QListWidgetItem*> items;
    QList<bool> marks;
    // Current item and marks are noted before the items are taken out, because an item outside the
    // list has no selection state and the view moves its current item on removal.
    QListWidgetItem* current = currentItem();
    while (count() > 0) {
        marks << item(0)->isSelected();
        items << takeItem(0);
    }
    // Sorts positions instead of the items, so texts and marks are rearranged together: b, a, c
    // gives the order 1, 0, 2. The stable sort keeps items that compare equal in their former
    // order.
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareItemTexts(items[a]->text(), items[b]->text()) < 0;
    });
    for (int i : order) {
        addItem(items[i]);
        items[i]->setSelected(marks[i]);
    }
    // NoUpdate moves only the current item; any other command could disturb the marks just
    // restored.
    if (current) setCurrentItem(current, QItemSelectionModel::NoUpdate);
    lastIndex_ = ItemIndex();
}

void TPliListbox::SetMultiSelect(bool value) {
    setSelectionMode(value ? ExtendedSelection : SingleSelection);
}

int TPliListbox::IndexOfText(const QString& text) const {
    return FindItemText(itemTexts(), text, sorted_, caseSensitive_);
}

// Finds the place by comparing objects, not texts, so the listed items must already be in that
// same order. The new object is passed first and the listed one second; a handler that leaves the
// value alone reports them as equal.
int TPliListbox::InsertSorted(const QString& text, QObject* object) {
    const bool handler = isSignalConnected(QMetaMethod::fromSignal(&TPliListbox::OnCompare));
    const int index = ObjectInsertIndex(count(), [&](int i) {
        QObject* listed = ItemObject(i);
        TCompareResult value = crEqual;
        if (handler) {
            emit OnCompare(this, object, listed, value);
        } else {
            // Without a handler the objects' addresses decide: a new object at a higher address
            // than the listed one comes after it.
            const auto a = reinterpret_cast<qintptr>(object);
            const auto b = reinterpret_cast<qintptr>(listed);
            value = a > b ? crAfter : a < b ? crBefore : crEqual;
        }
        return value;
    });
    InsertString(index, text, object);
    return index;
}

void TPliListbox::ReplaceItem(int index, const QString& text) {
    if (index < 0 || index >= count()) return;
    const bool wasSelected = item(index)->isSelected();
    // In an unsorted list the item stays in place and keeps its object and selection; only the
    // extent may change.
    if (!sorted_) {
        item(index)->setText(text);
        if (autoAdjustScrollWidth_) recomputeScrollWidth();
        return;
    }
    // While this flag is set RunChange returns at once, so taking the item out and putting it back
    // raises no OnChange.
    TFlag replacing(replacing_);
    QListWidgetItem* it = takeItem(index);
    it->setText(text);
    // The place is sought after the item was taken out, so it is not compared with itself. In a,
    // c, e replacing a by d searches c, e and gives index 1: c, d, e.
    const int to = SortedInsertIndex(itemTexts(), text);
    insertItem(to, it);
    if (wasSelected) {
        if (MultiSelect())
            it->setSelected(true);
        else
            selectQuietly(to);
    }
    if (autoAdjustScrollWidth_) recomputeScrollWidth();
    lastIndex_ = ItemIndex();
}

void TPliListbox::ExchangeItems(int index1, int index2) {
    if (index1 == index2 || index1 < 0 || index2 < 0 || index1 >= count() || index2 >= count())
        return;
    QListWidgetItem* a = item(index1);
    QListWidgetItem* b = item(index2);
    // The items stay where they are and swap text, object and selection mark. Both marks are read
    // first, since in single selection setting one clears the other.
    const bool aSelected = a->isSelected(), bSelected = b->isSelected();
    const QString aText = a->text();
    const QVariant aData = a->data(Qt::UserRole);
    a->setText(b->text());
    a->setData(Qt::UserRole, b->data(Qt::UserRole));
    b->setText(aText);
    b->setData(Qt::UserRole, aData);
    a->setSelected(bSelected);
    b->setSelected(aSelected);
    if (!MultiSelect()) {
        if (bSelected)
            setCurrentRow(index1);
        else if (aSelected)
            setCurrentRow(index2);
    }
    lastIndex_ = ItemIndex();
}

void TPliListbox::MoveItem(int from, int to) {
    if (from == to || from < 0 || from >= count() || to < 0 || to >= count()) return;
    TFlag sorting(sorting_);
    const bool selected = item(from)->isSelected();
    // The target index counts after the removal, so the item ends up exactly at it: moving 0 to 2
    // in A, B, C, D gives B, C, A, D.
    QListWidgetItem* it = takeItem(from);
    insertItem(to, it);
    it->setSelected(selected);
    if (selected && !MultiSelect()) setCurrentRow(to);
    lastIndex_ = ItemIndex();
}

QString TPliListbox::SelectedText() const {
    return ItemText(ItemIndex());
}

QObject* TPliListbox::SelectedObject() const {
    return ItemObject(ItemIndex());
}

// ---------------------------------------------------------------------------------------------
// Selection

int TPliListbox::ItemIndex() const {
    if (MultiSelect()) return currentRow();
    // Single selection asks the selection and not the current row, because a row can stay current
    // after its mark has been cleared.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Raises neither OnChange nor OnModified and leaves lastIndex_ alone, so callers bring that up to
// date. An index out of range means no selection; clearing the marks keeps the current row, hence
// the extra reset.
void TPliListbox::selectQuietly(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TPliListbox::SetItemIndex(int index) {
    selectQuietly(index);
    lastIndex_ = ItemIndex();
}

void TPliListbox::SelectIndex(int index) {
    // -1 asks for no selection and takes effect only with AllowNull. An item that is already
    // selected raises no change.
    if (index < -1 || index >= count()) return;
    if (!MultiSelect()) {
        if (index != ItemIndex() && (allowNull_ || index >= 0)) {
            selectQuietly(index);
            RunChange();
        }
        return;
    }
    if (index < 0) {
        if (allowNull_ && !selectedRows().isEmpty()) {
            clearSelection();
            RunChange();
        }
    } else if (!item(index)->isSelected()) {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        RunChange();
    }
}

void TPliListbox::RunChange() {
    if (replacing_ || updating_ > 0) return;
    // The state is updated before the signals, so handlers already see the new index and the
    // modified mark. During an update nothing is recorded or reported.
    lastIndex_ = ItemIndex();
    selectionModified_ = true;
    emit OnChange(this);
    if (!loading_) emit OnModified(this);
}

void TPliListbox::Click() {
    const int selected = ItemIndex();
    // An unchanged index means the same item was chosen again, which counts only as a toggle. In
    // single selection with lastIndex_ 2, clicking item 2 deselects it and RunChange stores -1, so
    // the next click on it is a new selection.
    if (selected == lastIndex_) {
        if (!(allowNull_ && allowToggle_ && selected >= 0)) return;
        if (MultiSelect())
            item(selected)->setSelected(false);
        else
            selectQuietly(-1);
    }
    RunChange();
}

void TPliListbox::CommitUndo() {
    // The undo point is a text, not an index, so it still finds its item after others were
    // inserted or moved.
    undoText_ = SelectedText();
    selectionModified_ = false;
}

void TPliListbox::Undo() {
    if (!selectionModified_) return;
    const int index = undoText_.isEmpty() ? -1 : IndexOfText(undoText_);
    if (ItemIndex() != index) {
        // Marks the list as loading, so that going back raises OnChange but not OnModified.
        TFlag loading(loading_);
        SelectIndex(index);
    }
    // Must come last, since the RunChange within SelectIndex has just set the mark again.
    selectionModified_ = false;
}

void TPliListbox::Loaded() {
    if (initialised_) return;
    initialised_ = true;
    savedFontColor_ = BeginDisabledLook(this);
    tabs_.PixelsPerInch = logicalDpiX();
    if (tabs_.Count() > 0) ApplyTabStops();
    // The compulsory selection comes before the undo point is taken below, so that first item is
    // what Undo returns to. loading_ ends last, keeping all of this from counting as a user's
    // change.
    if (!allowNull_ && count() > 0 && ItemIndex() < 0) selectQuietly(0);
    if (autoAdjustScrollWidth_) recomputeScrollWidth();
    lastIndex_ = ItemIndex();
    undoText_ = SelectedText();
    loading_ = false;
}

// ---------------------------------------------------------------------------------------------
// Extent, tab stops and look

int TPliListbox::ItemWidth(const QString& text) const {
    return TabbedTextWidth(viewport(), font(), text, tabs_.DeviceCount(), tabs_.DeviceStops()) +
           TextWidth(viewport(), font(), QStringLiteral("m"));
}

void TPliListbox::SetScrollWidth(int width) {
    width = qMax(0, width);
    if (width == scrollWidth_) return;
    scrollWidth_ = width;
    // The row width comes from sizeHint, so the view must lay out its items again to adjust the
    // scroll bar. The early return above spares this when the width stays the same.
    doItemsLayout();
    viewport()->update();
}

// Measures every item and, unlike itemAdded, can also shrink the extent.
void TPliListbox::recomputeScrollWidth() {
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, ItemWidth(item(i)->text()));
    widest_ = widest;
    SetScrollWidth(widest);
}

void TPliListbox::SetCustomColor(const QColor& color) {
    customColor_ = color;
    viewport()->update();
}

void TPliListbox::SetTabUnits(TLengthUnits units) {
    tabs_.PixelsPerInch = logicalDpiX();
    tabs_.SetUnits(units);
}

void TPliListbox::SetTabSettings(const QString& settings) {
    tabs_.ParseSettings(settings);
    ApplyTabStops();
}

// Drawing and ItemWidth both use the pixel stops, so the conversion comes before measuring and
// repainting. It depends on font and resolution and has to be repeated when the font changes.
void TPliListbox::ApplyTabStops() {
    tabs_.PixelsPerInch = logicalDpiX();
    tabs_.Convert(viewport(), font(), ttPixels);
    if (autoAdjustScrollWidth_) recomputeScrollWidth();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void TPliListbox::mousePressEvent(QMouseEvent* event) {
    if (readOnly_ && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    // A press on the empty area arms neither the drag nor the click, so its release never reaches
    // Click.
    if (!itemAt(pos)) return;
    dragArmed_ = true;
    dragPos_ = pos;
    // The view settles a press on a selected item only at the release.
    clickPending_ = true;
}

void TPliListbox::mouseMoveEvent(QMouseEvent* event) {
    if (dragArmed_) {
        // Compares with the left button alone: a released button or a second one held down ends
        // the wait for a drag.
        if (event->buttons() != Qt::LeftButton) {
            dragArmed_ = false;
        } else {
            const QPoint pos = event->position().toPoint();
            // Five pixels along either axis are enough: from (10, 10), a move to (14, 13) is still
            // undecided and (15, 10) starts the drag.
            if (std::abs(pos.x() - dragPos_.x()) >= 5 || std::abs(pos.y() - dragPos_.y()) >= 5) {
                dragArmed_ = false;
                // Settles the pending click now, so OnChange precedes OnMouseDrag and the release
                // does not run Click again. It calls RunChange only for a changed index, so
                // dragging the selected item does not toggle it off.
                if (clickPending_) {
                    clickPending_ = false;
                    if (ItemIndex() != lastIndex_) RunChange();
                }
                const QListWidgetItem* it = itemAt(dragPos_);
                const int index = it ? row(it) : -1;
                if (index >= 0 && !item(index)->isSelected()) SelectIndex(index);
                emit OnMouseDrag(this, dragPos_.x(), dragPos_.y());
                return;
            }
            return; // still deciding: no selection by dragging meanwhile
        }
    }
    if (readOnly_) return;
    QListWidget::mouseMoveEvent(event);
}

void TPliListbox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragArmed_ = false;
    if (readOnly_ && event->button() == Qt::LeftButton) return;
    // The base class goes first because it may settle the selection only now, and Click reads the
    // result.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && clickPending_) {
        clickPending_ = false;
        Click();
    }
}

void TPliListbox::keyPressEvent(QKeyEvent* event) {
    // Escape is only swallowed here; Undo runs at the release. Both handlers test the same
    // conditions, and without a modified selection the key goes to the base class.
    if (event->key() == Qt::Key_Escape && Overwrite::KeyModifiers(event) == Qt::NoModifier &&
        undoWhenEsc_ && selectionModified_) {
        event->accept();
        return;
    }
    // Compares before and after, so a key that changes nothing never reaches Click, where it would
    // count as choosing the item again and could toggle it off. The marks matter in multiple
    // selection, where they can change while the current row stays.
    const int before = ItemIndex();
    const QList<int> marks = selectedRows();
    QListWidget::keyPressEvent(event);
    if (ItemIndex() != before || selectedRows() != marks) Click();
}

void TPliListbox::keyReleaseEvent(QKeyEvent* event) {
    // Releases from auto-repeat are skipped, so holding Escape undoes once, when the key is let
    // go.
    if (!event->isAutoRepeat() && event->key() == Qt::Key_Escape &&
        Overwrite::KeyModifiers(event) == Qt::NoModifier && undoWhenEsc_ && selectionModified_) {
        Undo();
        event->accept();
        return;
    }
    QListWidget::keyReleaseEvent(event);
}

bool TPliListbox::event(QEvent* event) {
    // Loads before the base class handles the first show; initialised_ keeps later shows from
    // resetting the undo point.
    if (event->type() == QEvent::Show && !initialised_) Loaded();
    return QListWidget::event(event);
}

void TPliListbox::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && tabs_.Count() > 0) ApplyTabStops();
    if (event->type() == QEvent::EnabledChange) EndDisabledLook(this, savedFontColor_);
}
