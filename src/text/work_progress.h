// How far a long text transform has come and whether it is to stop: what the transforms report
// to and ask of the run that called them, on any of their threads.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <type_traits>

// What a long transform sees of the run that called it.
class TWorkProgress {
public:
    virtual ~TWorkProgress() = default;
    // Per mille of the transform done; called with rising values, one call at a time, from any of
    // the transform's threads.
    virtual void SetProgress(int permille) = 0;
    // True once the transform is to stop; asked from any thread, and true from then on.
    virtual bool Cancelled() const = 0;
};

// A transform's progress in stages: each stage has its units of work and the per mille reached
// when they are done; the threads of a stage add the units of the pieces they finish. Only rising
// values are reported. Without a TWorkProgress it reports nothing and never stops.
class TProgressMeter {
public:
    explicit TProgressMeter(TWorkProgress* progress = nullptr) : progress_(progress) {}
    TProgressMeter(const TProgressMeter&) = delete;
    TProgressMeter& operator=(const TProgressMeter&) = delete;

    // Starts the next stage, from where the last one ended (0 at first); called between stages.
    void Stage(qsizetype units, int until) {
        from_ = until_;
        until_ = std::max(from_, until);
        units_ = std::max<qsizetype>(1, units);
        done_.store(0, std::memory_order_relaxed);
    }
    // Adds finished units to the stage; false once the work is to stop.
    bool Add(qsizetype units) { return !progress_ || Report(units); }
    bool Cancelled() const { return progress_ && progress_->Cancelled(); }
    // Whether anyone is told of the progress at all.
    bool Reporting() const { return progress_ != nullptr; }
    // The current stage done, also when it had nothing to do.
    void EndStage() {
        if (progress_) Report(units_);
    }

private:
    bool Report(qsizetype units);

    TWorkProgress* progress_;
    int from_ = 0;
    int until_ = 0;
    qsizetype units_ = 1;
    std::atomic<qsizetype> done_{0};
    std::atomic<int> reported_{0};
    std::mutex mutex_; // held while a value is reported
};

// A pass over units [0, n) of the meter's current stage on one thread, in pieces: the loop asks
// Go(at) each round, which is true at once inside a piece and, at the end of a piece, adds it to
// the meter and tells whether to go on. Without progress every round is one piece.
class TPassMeter {
public:
    // Units of a piece: about 4 MB of UTF-16 text.
    static constexpr qsizetype kPiece = qsizetype(1) << 21;

    explicit TPassMeter(TProgressMeter& meter, qsizetype piece = kPiece)
        : meter_(meter), piece_(std::max<qsizetype>(1, piece)),
          mark_(meter.Reporting() ? piece_ : std::numeric_limits<qsizetype>::max()) {}

    bool Go(qsizetype at) { return at < mark_ || Passed(at); }
    // Where the current piece ends: a loop over single units may run up to it unchecked.
    qsizetype PieceEnd() const { return mark_; }
    // True once Go said to stop.
    bool Stopped() const { return stopped_; }
    // The pass is through at `end`, its length: what it has not added yet is added, for a stage
    // made of several passes.
    bool Finish(qsizetype end) { return Passed(end); }

private:
    bool Passed(qsizetype at);

    TProgressMeter& meter_;
    qsizetype piece_;
    qsizetype mark_;
    qsizetype added_ = 0;
    bool stopped_ = false;
};

// Runs fn(TPassMeter&), a pass over `units`, as the whole of a work reporting to `progress`;
// nothing when it was told to stop.
template <typename Fn>
auto MeteredPass(TWorkProgress& progress, qsizetype units, const Fn& fn)
    -> std::optional<std::invoke_result_t<const Fn&, TPassMeter&>> {
    TProgressMeter meter(&progress);
    meter.Stage(units, 1000);
    TPassMeter pass(meter);
    auto result = fn(pass);
    if (pass.Stopped() || meter.Cancelled()) return std::nullopt;
    meter.EndStage();
    return result;
}

// The same pass with no one to report to.
template <typename Fn> auto UnmeteredPass(const Fn& fn) {
    TProgressMeter none;
    TPassMeter pass(none);
    return fn(pass);
}
