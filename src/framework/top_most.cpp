// Stay-on-top through the window system's flags, changed in place on the live window.
#include "framework/top_most.h"

#include <QApplication>
#include <QWindow>

void ApplyStayOnTop(QWidget* window, bool stayOnTop) {
    if (!window || IsStayOnTop(window) == stayOnTop) return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    if (QWindow* handle = window->windowHandle()) {
        // setWindowFlags would re-create, hide and re-place the window: tell the widget and
        // the window system separately instead.
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags); // no native window yet: nothing to re-create
    }
}

bool IsStayOnTop(const QWidget* window) {
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TTopMostWindows::Suspend() {
    if (suspended_) return;
    suspended_ = true;
    windows_.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !IsStayOnTop(window)) continue;
        windows_ << window;
        ApplyStayOnTop(window, false);
    }
}

void TTopMostWindows::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    for (const QPointer<QWidget>& window : std::as_const(windows_))
        if (window) ApplyStayOnTop(window, true);
    windows_.clear();
}
