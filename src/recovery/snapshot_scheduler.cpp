// Snapshot timing and the writer thread.
#include "recovery/snapshot_scheduler.h"

#include "recovery/recovery_host.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {
// The timer looks at the documents this often; a document is snapshotted at most once per gap,
// so typing into a large one copies its text only now and then.
constexpr int kTickMs = 1000;
constexpr int kGapMs = TSnapshotScheduler::kLatestMs - 2 * kTickMs;
} // namespace

TSnapshotScheduler::TSnapshotScheduler(TRecoveryHost& host, std::unique_ptr<TSnapshotStore> store,
                                       QObject* parent)
    : QObject(parent), host_(host), store_(std::move(store)) {
    writer_.setMaxThreadCount(1);
    writer_.setExpiryTimeout(-1);
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &TSnapshotScheduler::Tick);
}

TSnapshotScheduler::~TSnapshotScheduler() {
    timer_.stop();
    writer_.waitForDone();
}

bool TSnapshotScheduler::Start(QString* error) {
    // The folder is made on the first snapshot; one that is there already is checked now.
    const bool ok = !QFileInfo::exists(store_->Folder()) || store_->Open(error);
    timer_.start();
    return ok;
}

void TSnapshotScheduler::Changed(int document) {
    states_[document].changed = true;
    if (lookPending_) return;
    lookPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            lookPending_ = false;
            Tick();
        },
        Qt::QueuedConnection);
}

void TSnapshotScheduler::Closed(int document) {
    const auto it = states_.find(document);
    if (it == states_.end()) return;
    if (it->second.onDisk) remove(document, it->second);
    states_.erase(it);
}

void TSnapshotScheduler::Tick() {
    if (finished_) return;
    for (const int document : host_.Documents()) {
        TState& state = states_[document];
        if (!host_.Modified(document)) {
            // Saved, reloaded or undone to the saved text: nothing to recover.
            if (state.onDisk) remove(document, state);
            state.changed = false;
            continue;
        }
        if (state.writing || (!state.changed && state.onDisk)) continue;
        if (state.lastStarted.isValid() && state.lastStarted.elapsed() < kGapMs) continue;
        const qint64 bytes = host_.TextBytes(document);
        if (bytes > host_.MaxSnapshotBytes()) {
            // An older, smaller snapshot would bring back text that is not the last.
            if (state.onDisk) remove(document, state);
            continue;
        }
        prepare(document, state, bytes);
    }
}

void TSnapshotScheduler::prepare(int document, TState& state, qint64 bytes) {
    QString error;
    if (!store_->IsOpen() && !store_->Open(&error)) {
        reportFailure(error);
        return;
    }
    state.writing = true;
    state.lastStarted.start();
    writer_.start([this, document, bytes] {
        TSnapshotImage image = TSnapshotImage::WithRoomFor(bytes);
        {
            const std::lock_guard lock(readyMutex_);
            ready_.push_back({document, std::move(image)});
        }
        QMetaObject::invokeMethod(
            this, [this] { fillReady(); }, Qt::QueuedConnection);
    });
}

bool TSnapshotScheduler::fillReady() {
    std::vector<TReady> ready;
    {
        const std::lock_guard lock(readyMutex_);
        ready.swap(ready_);
    }
    for (TReady& r : ready)
        fill(r.document, std::move(r.image));
    return !ready.empty();
}

void TSnapshotScheduler::fill(int document, TSnapshotImage image) {
    const auto it = states_.find(document);
    if (finished_ || it == states_.end()) return; // closed meanwhile
    TState& state = it->second;
    state.writing = false;
    // Saved or grown past the limit meanwhile: the next look sees to it.
    if (!host_.Modified(document)) return;
    const std::array<QByteArrayView, 2> text = host_.Text(document);
    const qint64 bytes = text[0].size() + text[1].size();
    if (bytes > host_.MaxSnapshotBytes()) return;
    TSnapshot fields = host_.Snapshot(document);
    fields.owner = store_->Self();
    if (!image.Fill(fields, text)) { // the text grew past the room meanwhile
        prepare(document, state, bytes);
        return;
    }
    state.changed = false;
    state.writing = true;
    state.onDisk = true;
    TSnapshotStore* store = store_.get();
    writer_.start([this, store, document, image = std::move(image)]() mutable {
        image.Seal();
        QString error;
        const bool ok = store->WriteImage(document, image.Bytes(), &error);
        QMetaObject::invokeMethod(
            this,
            [this, document, ok, error] {
                const auto it = states_.find(document);
                if (it != states_.end()) {
                    it->second.writing = false;
                    if (!ok) { // not on disk after all: tried again after the gap
                        it->second.onDisk = false;
                        it->second.changed = true;
                    }
                }
                if (!ok) reportFailure(error);
            },
            Qt::QueuedConnection);
    });
}

void TSnapshotScheduler::reportFailure(const QString& error) {
    // Said once: snapshots failing is no reason to stop typing.
    if (failureReported_) return;
    failureReported_ = true;
    std::fprintf(stderr, "quillory: %s\n", qPrintable(error));
    host_.SnapshotsFailed(error);
}

void TSnapshotScheduler::remove(int document, TState& state) {
    state.onDisk = false;
    TSnapshotStore* store = store_.get();
    writer_.start([store, document] { store->Remove(document); });
}

void TSnapshotScheduler::AfterWrites(std::function<void()> job) {
    writer_.start(std::move(job));
}

void TSnapshotScheduler::WaitForWrites() {
    do
        writer_.waitForDone();
    while (fillReady());
}

void TSnapshotScheduler::Finish() {
    finished_ = true;
    timer_.stop();
    writer_.waitForDone();
    store_->RemoveOwn();
}
