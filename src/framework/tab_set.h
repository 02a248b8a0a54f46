// TEnhTabSet: the document tab bar; each tab carries an object (its page) that the bar can own.
#pragma once

#include <QPoint>
#include <QTabBar>

class TEnhTabSet : public QTabBar {
    Q_OBJECT
public:
    explicit TEnhTabSet(QWidget* parent = nullptr);
    ~TEnhTabSet() override;

    // Adds a tab carrying the object; returns its index. The bar owns the object while
    // DestroyObjects is on (transfers ownership).
    int AddTab(const QString& caption, QObject* object);
    // Deletes the tab, freeing its object when DestroyObjects is on; an invalid index does nothing.
    void DeleteTab(int index);
    // Throws EProgramError "Tab index out of range!" for an invalid index.
    void SetTabCaption(int index, const QString& caption);
    QObject* Object(int index) const;
    int IndexOfObject(const QObject* object) const;

    bool DestroyObjects() const { return destroyObjects_; }
    void SetDestroyObjects(bool value) { destroyObjects_ = value; }

Q_SIGNALS:
    // A tab was dragged with the left button and dropped at target (the last tab when dropped
    // outside every tab).
    void TabDropped(int target);
    // The right button was released over the bar.
    void RightButtonReleased(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool destroyObjects_ = true;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressPos_;
};
