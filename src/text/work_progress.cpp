// How far a long text transform has come, reported from its threads in rising values.
#include "text/work_progress.h"

bool TProgressMeter::Report(qsizetype units) {
    const qsizetype done =
        std::min(units_, done_.fetch_add(units, std::memory_order_relaxed) + units);
    const int permille = from_ + int((until_ - from_) * done / units_);
    if (permille > reported_.load(std::memory_order_relaxed)) {
        // One report at a time, so the values reach the gauge in the order they rise.
        const std::lock_guard lock(mutex_);
        if (permille > reported_.load(std::memory_order_relaxed)) {
            reported_.store(permille, std::memory_order_relaxed);
            progress_->SetProgress(permille);
        }
    }
    return !progress_->Cancelled();
}

bool TPassMeter::Passed(qsizetype at) {
    const bool goOn = meter_.Add(at - added_);
    added_ = at;
    mark_ = at + piece_;
    stopped_ = stopped_ || !goOn;
    return goOn;
}
