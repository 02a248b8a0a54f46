// Suspension of window redrawing during bulk changes: one window at a time, program-wide.
#pragma once

class QWidget;

// Set when the main window is activated for the first time; redrawing is free from then on.
// Before it, SuspendRedraw does nothing.
void SetMainShown(bool shown);
bool MainShown();
// True while no window's redrawing is suspended.
bool RedrawFree();

// With a window: suspends its redrawing when no other window's is suspended and returns true;
// otherwise false. With null: resumes redrawing and returns true. Always false before MainShown.
bool SuspendRedraw(QWidget* window);

// Suspends the window's redrawing for its lifetime when it is the outermost suspension.
class TRedrawSuspension {
public:
    explicit TRedrawSuspension(QWidget* window) : suspended_(SuspendRedraw(window)) {}
    ~TRedrawSuspension() {
        if (suspended_) SuspendRedraw(nullptr);
    }
    TRedrawSuspension(const TRedrawSuspension&) = delete;
    TRedrawSuspension& operator=(const TRedrawSuspension&) = delete;
    bool Suspended() const { return suspended_; }

private:
    bool suspended_;
};
