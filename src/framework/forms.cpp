// The non-template parts of the form classes: the scaling setting and scaling itself.
#include "framework/forms.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <cmath>

namespace {
bool& scaleDialogsSetting() {
    static bool on = false;
    return on;
}

QRect scaled(const QRect& r, double factor) {
    return QRect(int(std::lround(r.x() * factor)), int(std::lround(r.y() * factor)),
                 int(std::lround(r.width() * factor)), int(std::lround(r.height() * factor)));
}
} // namespace

void SetScaleDialogs(bool on) {
    scaleDialogsSetting() = on;
}

bool ScaleDialogs() {
    return scaleDialogsSetting();
}

double DialogScaleFactor(double logicalDpi, int textHeight) {
    constexpr int kDesignTextHeight = 16;
    if (std::abs(logicalDpi - 96.0) < 0.5 || textHeight == kDesignTextHeight || textHeight <= 0)
        return 1.0;
    return double(textHeight) / kDesignTextHeight;
}

void ScaleForm(QWidget* form, double factor) {
    if (!form || factor == 1.0) return;
    // Controls inside a layout follow the form's size; the others keep their own geometry.
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if (child->isWindow()) continue;
        const QWidget* parent = child->parentWidget();
        if (parent && parent->layout() && parent->layout()->indexOf(child) >= 0) continue;
        child->setGeometry(scaled(child->geometry(), factor));
    }
    form->resize(int(std::lround(form->width() * factor)),
                 int(std::lround(form->height() * factor)));
}

QRect KeepOnAScreen(const QRect& bounds) {
    // A title bar and borders of this size are left room for.
    const QMargins frame(8, 32, 8, 8);
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry() - frame;
        if (screen == QGuiApplication::primaryScreen())
            areas.prepend(area);
        else
            areas.append(area);
    }
    return KeepOnScreens(bounds, areas);
}

QRect ScreenRectOf(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}
