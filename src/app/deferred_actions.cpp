// Holding outside work back while a modal window is open.
#include "app/deferred_actions.h"

#include <QApplication>

TDeferredActions::TDeferredActions(QObject* parent) : QObject(parent) {
    connect(&retry_, &QTimer::timeout, this, &TDeferredActions::Drain);
}

bool TDeferredActions::Blocked() const {
    return running_ || QApplication::activeModalWidget() != nullptr;
}

void TDeferredActions::Post(std::function<void()> action) {
    queue_.push_back(std::move(action));
    // Never inside the caller: a sender waiting for its answer gets it first.
    if (!retry_.isActive()) retry_.start(0);
}

void TDeferredActions::Drain() {
    if (running_) return; // the running action's loop goes on with the queue
    while (!queue_.empty()) {
        if (QApplication::activeModalWidget()) {
            retry_.start(50);
            return;
        }
        std::function<void()> action = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        struct TDone {
            bool& running;
            ~TDone() { running = false; }
        } done{running_};
        action();
    }
    retry_.stop();
}
