// The worker runs in Qt's global thread pool (the application waits for it before it ends). The
// window's thread waits for it briefly without turning the event loop, so short work lets no
// other event in; then it turns the event loop without user input (the window repaints) until
// the progress window is due, and then with the progress window open until the work ends or
// Cancel is pressed.
#include "framework/background_work.h"

#include "framework/gauge.h"
#include "framework/progress_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

int running = 0; // Runs under way (one inside another when its event loop started one)

int& ShowDelay() {
    static int delay = TBackgroundWork::kShowDelayMs;
    return delay;
}

// What the window's thread and the worker share; the worker keeps it alive after a Cancel.
struct TJob {
    std::function<void(TWorkControl&)> work;
    TWorkControl control;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
};

// Work is waited for this long before any event runs.
constexpr int kQuietMs = 50;
// How often the window's thread looks whether the work has ended: before the progress window
// shows, and while it is open (it also moves the gauge then).
constexpr int kQuietPollMs = 5;
constexpr int kPollMs = 20;

} // namespace

TBackgroundWork::TBackgroundWork(QString message, QWidget* owner)
    : message_(std::move(message)), owner_(owner) {}

TBackgroundWork::~TBackgroundWork() {
    if (shown_) CloseProgress();
}

void TBackgroundWork::SetShowDelayForTesting(int ms) {
    ShowDelay() = ms < 0 ? kShowDelayMs : ms;
}

bool TBackgroundWork::Running() {
    return running > 0;
}

bool TBackgroundWork::Run(std::function<void(TWorkControl&)> work, TAfterCancel afterCancel) {
    ++running;
    struct TEnd {
        ~TEnd() { --running; }
    } end;
    auto job = std::make_shared<TJob>();
    job->work = std::move(work);
    QThreadPool::globalInstance()->start([job] {
        std::exception_ptr error;
        try {
            if (!job->control.Cancelled()) job->work(job->control);
        } catch (...) {
            error = std::current_exception();
        }
        job->work = nullptr; // what it holds goes on this thread, also after a Cancel
        const std::lock_guard lock(job->mutex);
        job->error = error;
        job->done = true;
        job->ended.notify_all();
    });
    auto finished = [&job] {
        if (job->error) std::rethrow_exception(job->error);
        return true;
    };
    auto isDone = [&job] {
        const std::lock_guard lock(job->mutex);
        return job->done;
    };
    {
        // Short work: done before any event runs.
        std::unique_lock lock(job->mutex);
        if (job->ended.wait_for(lock, std::chrono::milliseconds(std::min(ShowDelay(), kQuietMs)),
                                [&job] { return job->done; }))
            return finished();
    }
    if (ShowDelay() > kQuietMs) {
        // Until the progress window shows, the window repaints and timers run; keys and clicks
        // wait.
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(kQuietPollMs);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (isDone() || waited.elapsed() >= ShowDelay() - kQuietMs) loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (isDone()) return finished();
    }
    if (!shown_) {
        ShowProgress(QString(), message_, 0, 1000, owner_);
        shown_ = true;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    auto check = [&] {
        if (ProgressCancelled() || isDone()) {
            loop.quit();
            return;
        }
        if (TfrmProcessInfo* window = ProgressWindow())
            window->Gauge->SetProgress(job->control.Progress());
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    if (TfrmProcessInfo* window = ProgressWindow())
        QObject::connect(window, &TfrmProcessInfo::CancelClicked, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
    poll.start();
    // Cancel pressed while the window opened counts, even when the work ended meanwhile.
    QTimer::singleShot(0, &loop, check);
    loop.exec();
    if (ProgressCancelled()) {
        job->control.Cancel();
        if (afterCancel == TAfterCancel::WaitForWork) {
            std::unique_lock lock(job->mutex);
            job->ended.wait(lock, [&job] { return job->done; });
        }
        return false;
    }
    {
        std::unique_lock lock(job->mutex);
        job->ended.wait(lock, [&job] { return job->done; });
    }
    FinishProgress();
    return finished();
}
