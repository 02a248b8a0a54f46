// The snapshot folder: owner-only, this run's snapshots written and removed, ended runs' ones
// claimed by one copy at a time, running copies' ones never touched, damaged ones kept aside.
#include "recovery/snapshot_store.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A run that is not running now: no process has so large an id.
TProcessIdentity Ended(int n) {
    // The boot id is the current one, so such a run cannot be taken for ended just because the
    // machine was restarted. Ended(1) has pid 999999001 and start 1001, and its files begin with
    // "999999001-1001".
    return {999999000 + n, quint64(1000 + n), BootId()};
}

// The owner is left unset, since Write fills in the identity of the store's own run.
TSnapshot Document(const QString& name, const QByteArray& text) {
    TSnapshot s;
    s.fileName = name;
    s.text = text;
    return s;
}

// lstat looks at the entry itself and not at the target of a link. The mask drops the file type
// bits, so 0100600 becomes 0600. If the call fails, the zeroed struct gives 0, which matches no
// mode expected here.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Sorted, so that the checks do not depend on the order in which the store lists the snapshots. An
// untitled document appears as an empty string and comes first.
QStringList Names(const TSnapshotStore::TOrphans& orphans) {
    QStringList names;
    for (const auto& o : orphans.found)
        names << o.snapshot.fileName;
    names.sort();
    return names;
}

class SnapshotStore : public ::testing::Test {
protected:
    // Neither level exists when a test starts, so Open has to create both unless the test did so
    // itself.
    QString Folder() const { return dir_.path() + "/state/quillory"; }
    // Each test gets its own fixture object and so its own folder, which is deleted with it.
    QTemporaryDir dir_;
};
} // namespace

TEST_F(SnapshotStore, FolderAndFilesAreOwnerOnly) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // The folder exists beforehand and is readable by others, so Open has to narrow the mode of a
    // folder it did not create. chmod sets exact bits, whatever the umask is.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    TSnapshotStore store(Folder(), Ended(1));
    QString error;
    ASSERT_TRUE(store.Open(&error)) << error.toStdString();
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    ASSERT_TRUE(store.Write(7, Document("/a.txt", "text"), &error)) << error.toStdString();
    EXPECT_EQ(ModeOf(store.PathFor(7)), 0600u);
    // The file is read without the store, to see what is really on disk.
    QFile f(store.PathFor(7));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const TSnapshotParse parsed = ParseSnapshot(f.readAll());
    ASSERT_TRUE(parsed.snapshot.has_value());
    EXPECT_EQ(parsed.snapshot->owner, Ended(1)); // the store puts its run in
    store.Remove(7);
    EXPECT_FALSE(QFile::exists(store.PathFor(7)));
}

TEST_F(SnapshotStore, AFileInPlaceOfTheFolderIsRefused) {
    // Only the parent is made as a folder; the next lines put a plain file where the store expects
    // its own folder.
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/state"));
    QFile file(Folder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TSnapshotStore store(Folder(), Ended(1));
    QString error;
    EXPECT_FALSE(store.Open(&error));
    EXPECT_TRUE(error.contains(Folder())) << error.toStdString();
    EXPECT_FALSE(store.IsOpen());
}

TEST_F(SnapshotStore, ARunningCopysSnapshotsAreNeverClaimed) {
    TSnapshotStore running(Folder(), Ended(1)); // holds its lock: it runs
    // Neither identity belongs to a living process, so the held lock alone must keep the two
    // stores from claiming each other's snapshots.
    TSnapshotStore other(Folder(), Ended(2));
    QString error;
    ASSERT_TRUE(running.Open(&error));
    ASSERT_TRUE(other.Open(&error));
    ASSERT_TRUE(running.Write(1, Document("/running.txt", "x"), &error));
    ASSERT_TRUE(other.Write(1, Document("/other.txt", "y"), &error));
    // Asked in both directions, since the one opened first must not have an advantage.
    EXPECT_TRUE(other.ClaimOrphans().found.empty());
    EXPECT_TRUE(running.ClaimOrphans().found.empty());
    // A copy without its lock file that still runs (this very process) is not ended either.
    TSnapshotStore self(Folder(), CurrentProcessIdentity());
    TSnapshot s = Document("/self.txt", "z");
    // This file does not go through a store's Write, so the owner has to be set by hand.
    s.owner = CurrentProcessIdentity();
    // The name must follow the store's own pattern of pid, start time and document number. With
    // another name the file could be passed over, and the test would pass without testing
    // anything.
    const QString name =
        QStringLiteral("%1/%2-%3-1.snapshot").arg(Folder()).arg(s.owner.pid).arg(s.owner.startTime);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SerializeSnapshot(s));
    f.close();
    EXPECT_TRUE(other.ClaimOrphans().found.empty());
    // The file must stay in its place too: not claimed also means not moved or deleted.
    EXPECT_TRUE(QFile::exists(name));
}

TEST_F(SnapshotStore, AnEndedRunIsClaimedByOneCopyUntilItLetsGo) {
    QString error;
    {
        // The inner block plays a whole run. Its end destroys the store, which lets go of the lock
        // but leaves both snapshots on disk, as after a crash.
        TSnapshotStore ended(Folder(), Ended(1));
        ASSERT_TRUE(ended.Open(&error));
        ASSERT_TRUE(ended.Write(1, Document("/one.txt", "1"), &error));
        ASSERT_TRUE(ended.Write(2, Document("", "2"), &error));
    } // the run ends without removing them
    TSnapshotStore first(Folder(), Ended(2));
    TSnapshotStore second(Folder(), Ended(3));
    ASSERT_TRUE(first.Open(&error));
    ASSERT_TRUE(second.Open(&error));
    // The claim lasts until ReleaseClaims, not just for this call, and the next check by the
    // second copy depends on that.
    const TSnapshotStore::TOrphans claimed = first.ClaimOrphans();
    EXPECT_EQ(Names(claimed), (QStringList{"", "/one.txt"}));
    EXPECT_TRUE(second.ClaimOrphans().found.empty()); // claimed by the first copy
    // Asking again while claimed lists them again, for the same copy only.
    EXPECT_EQ(Names(first.ClaimOrphans()), (QStringList{"", "/one.txt"}));

    // One restored, one kept for later: once let go, the other copy may take the one left.
    TSnapshotStore::RemoveClaimed(claimed.found[0].path);
    // Without this the second copy would still find nothing, although one snapshot is left.
    first.ReleaseClaims();
    const TSnapshotStore::TOrphans left = second.ClaimOrphans();
    ASSERT_EQ(left.found.size(), 1u);
    // Claiming does not rename a snapshot: the second copy finds it under the path that the first
    // one saw.
    EXPECT_EQ(left.found[0].path, claimed.found[1].path);
    TSnapshotStore::RemoveClaimed(left.found[0].path);
    second.ReleaseClaims();
    // Nothing of the ended run is left, not even its lock.
    const QStringList entries = QDir(Folder()).entryList(QDir::Files);
    // The search is for "999999001-", because the locks of the two open stores, 999999002 and
    // 999999003, rightly remain in the folder.
    EXPECT_FALSE(entries.join(' ').contains(QStringLiteral("%1-").arg(Ended(1).pid)))
        << entries.join(' ').toStdString();
}

TEST_F(SnapshotStore, ACleanEndRemovesOnlyItsOwnSnapshots) {
    TSnapshotStore mine(Folder(), Ended(1));
    TSnapshotStore other(Folder(), Ended(2));
    QString error;
    ASSERT_TRUE(mine.Open(&error));
    ASSERT_TRUE(other.Open(&error));
    ASSERT_TRUE(mine.Write(1, Document("/a", "a"), &error));
    ASSERT_TRUE(mine.Write(2, Document("/b", "b"), &error));
    ASSERT_TRUE(other.Write(1, Document("/c", "c"), &error));
    mine.RemoveOwn();
    // The lock of the first store is gone as well, although the store object still exists. The
    // list is sorted by name, and "-" comes before ".", so the snapshot precedes the lock.
    EXPECT_EQ(
        QDir(Folder()).entryList(QDir::Files),
        (QStringList{QStringLiteral("%1-%2-1.snapshot").arg(Ended(2).pid).arg(Ended(2).startTime),
                     QStringLiteral("%1-%2.lock").arg(Ended(2).pid).arg(Ended(2).startTime)}));
}

TEST_F(SnapshotStore, DamagedSnapshotsAreReportedAndKeptAside) {
    QString error;
    QString good, cut, garbage;
    {
        TSnapshotStore ended(Folder(), Ended(1));
        ASSERT_TRUE(ended.Open(&error));
        ASSERT_TRUE(ended.Write(1, Document("/good.txt", "good"), &error));
        ASSERT_TRUE(ended.Write(2, Document("/cut.txt", QByteArray(1000, 'c')), &error));
        // The paths are noted while the store exists, because the files are damaged only after its
        // run has ended. PathFor(3) only names a file; nothing has been written there yet.
        good = ended.PathFor(1);
        cut = ended.PathFor(2);
        garbage = ended.PathFor(3);
    }
    // The text is the last part of the file, so 990 of its 1000 bytes remain under an intact
    // header.
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() - 10));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("\x00\x01 not a snapshot");
    g.close();

    TSnapshotStore store(Folder(), Ended(2));
    ASSERT_TRUE(store.Open(&error));
    const TSnapshotStore::TOrphans orphans = store.ClaimOrphans();
    // Damaged neighbours must not keep the good snapshot from being offered.
    EXPECT_EQ(Names(orphans), QStringList{"/good.txt"});
    // An ASSERT, since both elements are indexed further down.
    ASSERT_EQ(orphans.damaged.size(), 2u);
    for (const auto& d : orphans.damaged) {
        SCOPED_TRACE(d.path.toStdString());
        // The file is moved, not copied: gone from its old path and present at the new one.
        EXPECT_FALSE(QFile::exists(d.path));
        EXPECT_TRUE(QFile::exists(d.aside));
        EXPECT_TRUE(d.aside.startsWith(Folder() + "/damaged/"));
        EXPECT_FALSE(d.reason.isEmpty());
    }
    // The order of the damaged ones is not fixed, so either may be the file that was cut.
    EXPECT_TRUE(orphans.damaged[0].reason.contains("cut short") ||
                orphans.damaged[1].reason.contains("cut short"));
    // Kept aside, they are not reported again.
    store.ReleaseClaims();
    // The first store has let go before this one asks. An empty list therefore comes from the
    // files being set aside and not from a claim still held.
    TSnapshotStore next(Folder(), Ended(3));
    ASSERT_TRUE(next.Open(&error));
    EXPECT_TRUE(next.ClaimOrphans().damaged.empty());
}
