// TEnhTabSet: the document tab bar; each tab carries an object (its page) that the bar can own.
#pragma once

#include <QPoint>
#include <QTabBar>

#include <memory>

class TEnhTabSet : public QTabBar {
    Q_OBJECT
public:
    explicit TEnhTabSet(QWidget* parent = nullptr);
    ~TEnhTabSet() override;

    // Adds a tab carrying the object; returns its index. The bar owns the object while
    // DestroyObjects is on (transfers ownership). An object deleted elsewhere leaves the bar's
    // list by itself.
    int AddTab(const QString& caption, QObject* object);
    // Deletes the tab, freeing its object when DestroyObjects is on; an invalid index does nothing.
    void DeleteTab(int index);
    // Throws EProgramError "Tab index out of range!" for an invalid index.
    void SetTabCaption(int index, const QString& caption);
    // The object of tab index (null for an invalid index or a deleted object).
    QObject* Object(int index) const;
    int IndexOfObject(const QObject* object) const;

    // When off, closing tabs or destroying the bar does not free the objects.
    bool DestroyObjects() const;
    void SetDestroyObjects(bool value);

Q_SIGNALS:
    // A tab was dragged with the left button and dropped at target (the last tab when dropped
    // outside every tab).
    void TabDropped(int target);
    // The right button was released over the bar. (A middle click on a tab of a closable bar
    // emits tabCloseRequested, as the tab's close button does.)
    void RightButtonReleased(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class TTabObjectList;
    void forgetObject(QObject* object);

    std::unique_ptr<TTabObjectList> objects_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPos_;
};
