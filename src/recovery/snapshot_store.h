// The folder of snapshots: this run's own, written and removed as documents change, and those
// that ended runs left behind, claimed by one running copy at a time.
#pragma once

#include "platform/process_identity.h"
#include "recovery/snapshot_format.h"

#include <QString>
#include <QStringList>

#include <vector>

// Snapshot files are named "<pid>-<start time>-<document>.snapshot"; each run holds an exclusive
// lock on "<pid>-<start time>.lock" while it runs, so the system ends the claim with the process.
// Snapshots that cannot be read go to the "damaged" folder inside, and stay there.
class TSnapshotStore {
public:
    explicit TSnapshotStore(QString folder, TProcessIdentity self = CurrentProcessIdentity());
    ~TSnapshotStore();
    TSnapshotStore(const TSnapshotStore&) = delete;
    TSnapshotStore& operator=(const TSnapshotStore&) = delete;

    // $XDG_STATE_HOME/quillory, by default ~/.local/state/quillory.
    static QString DefaultFolder();

    // Makes the folder (owner-only; a folder of another user is refused) and takes this run's
    // lock. False, with the reason, when snapshots cannot be kept.
    bool Open(QString* error);
    bool IsOpen() const { return lockFd_ >= 0; }
    const QString& Folder() const { return folder_; }
    const TProcessIdentity& Self() const { return self_; }

    // Writing and removing this run's snapshot of a document; safe from any one thread at a
    // time (the writer thread), as they touch no state of the store. Write fills in the owner.
    bool Write(int document, TSnapshot snapshot, QString* error) const;
    // The same for a snapshot file already made (a sealed TSnapshotImage of this run's owner).
    bool WriteImage(int document, const QByteArray& file, QString* error) const;
    void Remove(int document) const;
    QString PathFor(int document) const;
    // A clean end: every snapshot of this run and its lock go.
    void RemoveOwn();

    struct TOrphan {
        QString path;
        TSnapshot snapshot;
    };
    struct TDamaged {
        QString path;  // where it was
        QString aside; // where it is kept now (empty when it could not be moved)
        QString reason;
    };
    struct TOrphans {
        std::vector<TOrphan> found; // readable snapshots of ended runs, oldest run first
        std::vector<TDamaged> damaged;
    };
    // The snapshots of runs that no longer run. Their runs stay claimed by this store (another
    // copy started now does not see them) until ReleaseClaims.
    TOrphans ClaimOrphans();
    // Removes a claimed snapshot once the user restored or discarded it.
    static void RemoveClaimed(const QString& path);
    // Ends the claims: a claimed run's lock file goes once none of its snapshots is left.
    void ReleaseClaims();

private:
    QString ownerKey(qint64 pid, quint64 start) const;
    QString setAside(const QString& path) const;

    QString folder_;
    TProcessIdentity self_;
    QString ownKey_;
    int lockFd_ = -1;
    struct TClaim {
        QString key;
        int fd = -1;
    };
    std::vector<TClaim> claims_;
};
