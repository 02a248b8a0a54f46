// Tab bar with per-tab objects, its own left-button drag and a right-button signal.
#include "framework/tab_set.h"

#include "framework/errors.h"
#include "framework/object_list.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

// The owned list of the tabs' objects, found by identity.
class TEnhTabSet::TTabObjectList : public TObjectList<QObject, const QObject*> {
protected:
    TOrder CompareKey(const QObject* const& key, const QObject& item) const override {
        // Objects are matched by address and have no order among themselves, so anything but the
        // object itself answers After.
        return key == &item ? TOrder::Equal : TOrder::After;
    }
};

TEnhTabSet::TEnhTabSet(QWidget* parent)
    : QTabBar(parent), objects_(std::make_unique<TTabObjectList>()) {
    setExpanding(false);
    setDrawBase(true);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setShape(QTabBar::RoundedSouth);
}

TEnhTabSet::~TEnhTabSet() {
    objects_->Clear(); // while the bar is whole: freeing an object reaches forgetObject
}

bool TEnhTabSet::DestroyObjects() const {
    return objects_->OwnsObjects();
}

void TEnhTabSet::SetDestroyObjects(bool value) {
    objects_->SetOwnsObjects(value);
}

int TEnhTabSet::AddTab(const QString& caption, QObject* object) {
    // A tab without an object is allowed; it has no entry in objects_, and Object returns null for
    // it.
    if (object) {
        objects_->Add(object);
        // When the object is deleted elsewhere, forgetObject extracts its entry without freeing
        // it, so the list does not delete it a second time.
        connect(object, &QObject::destroyed, this, &TEnhTabSet::forgetObject);
    }
    const int index = addTab(caption);
    // The guarded pointer makes Object return null once the object is gone, although its tab is
    // still there.
    setTabData(index, QVariant::fromValue(QPointer<QObject>(object)));
    return index;
}

// Runs while the object is being destroyed, so the pointer serves only as an address to look up.
// An object not in the list is ignored.
void TEnhTabSet::forgetObject(QObject* object) {
    int index = -1;
    if (objects_->Find(object, index)) objects_->Extract(index);
}

QObject* TEnhTabSet::Object(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return tabData(index).value<QPointer<QObject>>().data();
}

// Searching for null finds the first tab whose object is missing or already deleted.
int TEnhTabSet::IndexOfObject(const QObject* object) const {
    for (int i = 0; i < count(); ++i)
        if (Object(i) == object) return i;
    return -1;
}

void TEnhTabSet::DeleteTab(int index) {
    if (index < 0 || index >= count()) return;
    // Fetched before the removal, because afterwards the index belongs to the next tab or to none.
    QObject* object = Object(index);
    setTabData(index, QVariant());
    removeTab(index);
    int listIndex = -1;
    if (object && objects_->Find(object, listIndex)) {
        // Disconnected first, so that freeing the object does not call forgetObject and change the
        // list in the middle of its own Delete.
        disconnect(object, &QObject::destroyed, this, &TEnhTabSet::forgetObject);
        objects_->Delete(listIndex);
    }
}

void TEnhTabSet::SetTabCaption(int index, const QString& caption) {
    if (index < 0 || index >= count())
        throw EProgramError(QStringLiteral("Tab index out of range!"));
    setTabText(index, caption);
}

void TEnhTabSet::mousePressEvent(QMouseEvent* event) {
    QTabBar::mousePressEvent(event);
    // A press with a modifier key cannot start a drag, and pressing a second button while the left
    // one is held ends one.
    pressed_ = event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
               event->modifiers() == Qt::NoModifier;
    dragging_ = false;
    pressPos_ = event->position().toPoint();
}

void TEnhTabSet::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both directions: with a start distance of 10, moving 6 across and
    // 4 down is enough. Once dragging, the cursor is not set again.
    if (pressed_ && !dragging_ &&
        (event->position().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance()) {
        dragging_ = true;
        setCursor(Qt::DragMoveCursor);
    }
    QTabBar::mouseMoveEvent(event);
}

void TEnhTabSet::mouseReleaseEvent(QMouseEvent* event) {
    QTabBar::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        Q_EMIT RightButtonReleased(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::MiddleButton && tabsClosable()) {
        // A middle click asks to close the tab under the pointer, as its close button does.
        if (const int index = tabAt(event->position().toPoint()); index >= 0)
            Q_EMIT tabCloseRequested(index);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Kept before the reset, so the state and the cursor are restored on each left release, also
    // when no drop is reported.
    const bool wasDragging = dragging_;
    pressed_ = dragging_ = false;
    unsetCursor();
    // Without tabs the fallback below would give -1 as the target.
    if (!wasDragging || count() == 0) return;
    int target = tabAt(event->position().toPoint());
    if (target < 0) target = count() - 1;
    Q_EMIT TabDropped(target);
}
