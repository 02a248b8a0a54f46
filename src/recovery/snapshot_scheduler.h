// TSnapshotScheduler: writes a snapshot of each document with unsaved changes a few seconds
// after it changed, and removes it when the changes are saved or given up. A writer thread of its
// own makes the memory of the file ready; the window's thread then copies the text into it (one
// memcpy, as the editor's text may only be read there); the writer checksums and writes it, in
// the order asked, so typing never waits for the disk.
#pragma once

#include "recovery/snapshot_store.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TRecoveryHost;

class TSnapshotScheduler : public QObject {
    Q_OBJECT
public:
    // A document's snapshot is written at most this long after its last change.
    static constexpr int kLatestMs = 5000;

    TSnapshotScheduler(TRecoveryHost& host, std::unique_ptr<TSnapshotStore> store,
                       QObject* parent = nullptr);
    ~TSnapshotScheduler() override;

    TSnapshotStore& Store() { return *store_; }
    // Starts looking at the documents. The store's folder is made on the first snapshot; false
    // when a folder that is there already cannot be used.
    bool Start(QString* error);
    // The document's text or state changed: it is looked at once the window's thread is free
    // again, so that a large change (a whole text sorted) is kept at once, not at the next tick.
    void Changed(int document);
    // The document was closed: its snapshot goes.
    void Closed(int document);
    // Looks at every document now (what the timer does).
    void Tick();
    // Runs the job on the writer thread after every snapshot asked for so far.
    void AfterWrites(std::function<void()> job);
    // Waits until everything asked of the writer thread is done, the snapshots it made ready
    // included (their text is taken now).
    void WaitForWrites();
    // A clean end: the writes finish and every snapshot of this run goes.
    void Finish();

private:
    struct TState {
        bool changed = true;       // changed since the last snapshot began
        bool onDisk = false;       // a snapshot may exist
        bool writing = false;      // a snapshot of it is under way (made ready or written)
        QElapsedTimer lastStarted; // when the last snapshot began
    };
    struct TReady {
        int document;
        TSnapshotImage image;
    };
    // The writer makes room for a text of about `bytes`; then fill takes the text.
    void prepare(int document, TState& state, qint64 bytes);
    // Fills the images made ready so far and hands them to the writer; false when there was none.
    bool fillReady();
    void fill(int document, TSnapshotImage image);
    void remove(int document, TState& state);
    void reportFailure(const QString& error);

    TRecoveryHost& host_;
    std::unique_ptr<TSnapshotStore> store_;
    std::map<int, TState> states_;
    QTimer timer_;
    bool finished_ = false;
    bool failureReported_ = false;
    bool lookPending_ = false; // a look after changes is on its way
    std::mutex readyMutex_;
    std::vector<TReady> ready_; // made ready by the writer, to be filled on this thread
    QThreadPool writer_;        // last: waited for before the rest goes
};
