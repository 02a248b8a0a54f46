// Program-wide redraw state and the one suspended window.
#include "framework/redraw.h"

#include <QPointer>
#include <QWidget>

namespace {
// One instance serves the whole program. While redrawFree is false, suspended holds the window
// whose updates are off; it turns null by itself if that window is destroyed first.
struct TRedrawState {
    bool mainShown = false;
    bool redrawFree = true;
    QPointer<QWidget> suspended;
};

TRedrawState& state() {
    static TRedrawState s;
    return s;
}
} // namespace

void SetMainShown(bool shown) {
    state().mainShown = shown;
    if (shown) state().redrawFree = true;
}

bool MainShown() {
    return state().mainShown;
}

bool RedrawFree() {
    return state().redrawFree;
}

bool SuspendRedraw(QWidget* window) {
    TRedrawState& s = state();
    if (!s.mainShown) return false;
    if (!window) {
        if (s.suspended) s.suspended->setUpdatesEnabled(true);
        s.suspended = nullptr;
        s.redrawFree = true;
        return true;
    }
    // A nested request gets false, even for the same window, so only the caller that got true may
    // resume.
    if (!s.redrawFree) return false;
    window->setUpdatesEnabled(false);
    s.suspended = window;
    s.redrawFree = false;
    return true;
}
