// TDeferredActions: work that arrives from outside (hand-overs of later starts, the check for
// files changed by other programs, closing the window) held back while a modal question or dialog
// is open or long work turns the event loop, and run in arrival order once none is, never inside
// another such piece of work.
#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class TDeferredActions : public QObject {
    Q_OBJECT
public:
    explicit TDeferredActions(QObject* parent = nullptr);

    // Queues the action; it runs from the event loop once no modal window is open and no long
    // work runs.
    void Post(std::function<void()> action);
    // True while a modal window is open, long work runs or an action is running.
    bool Blocked() const;
    bool Pending() const { return !queue_.empty(); }

private:
    void Drain();

    std::deque<std::function<void()>> queue_;
    QTimer retry_; // runs the queue from the event loop, again while a modal window is open
    bool running_ = false;
};
