// Holding outside work back while a modal window is open.
#include "app/deferred_actions.h"

#include "framework/background_work.h"

#include <QApplication>

TDeferredActions::TDeferredActions(QObject* parent) : QObject(parent) {
    connect(&retry_, &QTimer::timeout, this, &TDeferredActions::Drain);
}

namespace {

// A modal window, or long work turning the event loop, holds everything back.
bool Busy() {
    return QApplication::activeModalWidget() != nullptr || TBackgroundWork::Running();
}

} // namespace

bool TDeferredActions::Blocked() const {
    return running_ || Busy();
}

void TDeferredActions::Post(std::function<void()> action) {
    queue_.push_back(std::move(action));
    // Never inside the caller: a sender waiting for its answer gets it first.
    if (!retry_.isActive()) retry_.start(0);
}

void TDeferredActions::Drain() {
    if (running_) return; // the running action's loop goes on with the queue
    while (!queue_.empty()) {
        if (Busy()) {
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
