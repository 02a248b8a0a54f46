// TWindowRecovery: snapshots of the window's documents and their recovery, over the window host.
#pragma once

#include "recovery/recovery_host.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class TFilePage;
class TSnapshotScheduler;
class TWindowHost;

class TWindowRecovery : public QObject, public TRecoveryHost {
    Q_OBJECT
public:
    // checkFiles asks about files other programs changed (the window's external-change check);
    // tell shows a message once no modal window is open.
    TWindowRecovery(TWindowHost& host, std::function<void()> checkFiles,
                    std::function<void(const QString&)> tell);
    ~TWindowRecovery() override;

    // A new page: its changes are followed from now on.
    void Watch(TFilePage* page);
    // Once the window is shown: snapshots start and the documents an ended run left are offered.
    void Start();
    // The window closes normally: no snapshot of this run is left.
    void Finish();
    TSnapshotScheduler& Scheduler() { return *scheduler_; }

    // --- TRecoveryHost ---
    QWidget* DialogParent() override;
    std::vector<int> Documents() const override;
    bool Modified(int document) const override;
    qint64 TextBytes(int document) const override;
    TSnapshot Snapshot(int document) const override;
    std::array<QByteArrayView, 2> Text(int document) const override;
    qint64 MaxSnapshotBytes() const override;
    int RestoreDocument(const TSnapshot& snapshot) override;
    void CheckFilesOnDisk() override;
    void SnapshotsFailed(const QString& error) override;

private:
    TFilePage* page(int document) const;
    TFilePage* pageForRestore(const TSnapshot& snapshot, bool* added);

    TWindowHost& host_;
    std::function<void()> checkFiles_;
    std::function<void(const QString&)> tell_;
    QHash<const QObject*, int> ids_;
    int nextId_ = 0;
    bool started_ = false;
    std::unique_ptr<TSnapshotScheduler> scheduler_;
};
