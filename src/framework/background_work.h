// TBackgroundWork: long work on a thread of its own while the window's event loop turns, under
// the progress window (shown once the work has lasted a moment) with its Cancel button; and
// TControlProgress, which shows a text transform's progress on that window's gauge.
#pragma once

#include "text/work_progress.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;

// What the work sees of its run: whether the user cancelled, and where to say how far it is.
class TWorkControl {
public:
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // Per mille of the work done, for the gauge.
    void SetProgress(int permille) { progress_.store(permille, std::memory_order_relaxed); }
    int Progress() const { return progress_.load(std::memory_order_relaxed); }
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<int> progress_{0};
};

// A transform's progress on the background work's gauge: the transform's whole range is the
// gauge up to `until`, the rest is for what follows it.
class TControlProgress final : public TWorkProgress {
public:
    explicit TControlProgress(TWorkControl& control, int until = 1000)
        : control_(control), until_(until) {}
    void SetProgress(int permille) override { control_.SetProgress(permille * until_ / 1000); }
    bool Cancelled() const override { return control_.Cancelled(); }

private:
    TWorkControl& control_;
    int until_;
};

class TBackgroundWork {
public:
    // The work waits this long before the progress window shows.
    static constexpr int kShowDelayMs = 500;

    // message: the progress window's text; owner: its owner (null: the active window).
    explicit TBackgroundWork(QString message, QWidget* owner = nullptr);
    // Closes the progress window if it showed.
    ~TBackgroundWork();
    TBackgroundWork(const TBackgroundWork&) = delete;
    TBackgroundWork& operator=(const TBackgroundWork&) = delete;

    // What Run does once the user pressed Cancel: return at once, the work ending by itself, or
    // wait until the work has seen the cancel and ended (for work whose effect must be known).
    enum class TAfterCancel { Return, WaitForWork };

    // Runs work on a worker thread and returns once it has ended (true) or once the user pressed
    // Cancel (false: the work is told to stop; with TAfterCancel::Return it ends by itself, its
    // result must not be used, so it must own, through shared pointers, all that it reads and
    // writes). A failure of the work is thrown again here. After a true return a progress window
    // that showed stays, its gauge full and Cancel disabled, while the caller applies the result.
    bool Run(std::function<void(TWorkControl&)> work,
             TAfterCancel afterCancel = TAfterCancel::Return);

    // True while a Run is under way: the event loop turns inside it, and outside work that
    // would change documents (hand-overs, reloads, closing the window) waits until it ends.
    static bool Running();

    // Test seam: the delay before the progress window shows (negative: kShowDelayMs again).
    static void SetShowDelayForTesting(int ms);

private:
    QString message_;
    QWidget* owner_;
    bool shown_ = false;
};
