// Snapshot timing: a snapshot for each document with unsaved changes, none for the others, and
// none left once the changes are saved, the document is closed or the program ends cleanly.
#include "recovery/snapshot_scheduler.h"

#include "recovery_fake_host.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// Runs the event loop (the scheduler's timer) until `done` holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

class SnapshotScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.path() + "/quillory";
        auto store =
            std::make_unique<TSnapshotStore>(folder_, TProcessIdentity{999999100, 7, BootId()});
        store_ = store.get();
        scheduler_ = std::make_unique<TSnapshotScheduler>(host_, std::move(store));
        QString error;
        ASSERT_TRUE(scheduler_->Start(&error)) << error.toStdString();
    }
    void Document(int id, bool modified, const QByteArray& text, const QString& name = {}) {
        TFakeDocument d;
        d.modified = modified;
        d.snapshot.fileName = name;
        d.snapshot.text = text;
        host_.documents[id] = d;
    }
    // The text of a document's snapshot on disk, or empty when it has none.
    std::optional<QByteArray> OnDisk(int id) const {
        QFile f(store_->PathFor(id));
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        const TSnapshotParse parsed = ParseSnapshot(f.readAll());
        EXPECT_TRUE(parsed.snapshot.has_value()) << parsed.error.toStdString();
        return parsed.snapshot ? std::optional(parsed.snapshot->text) : std::nullopt;
    }
    void TickAndWait() {
        scheduler_->Tick();
        scheduler_->WaitForWrites();
        QCoreApplication::processEvents(); // the writer's reports
    }

    QTemporaryDir dir_;
    QString folder_;
    TFakeRecoveryHost host_;
    TSnapshotStore* store_ = nullptr;
    std::unique_ptr<TSnapshotScheduler> scheduler_;
};
} // namespace

TEST_F(SnapshotScheduler, OnlyDocumentsWithUnsavedChangesAreKept) {
    Document(1, true, "changed");
    Document(2, false, "as on disk", "/a.txt");
    Document(3, true, QByteArray(2 << 20, 'x')); // above the limit
    TickAndWait();
    EXPECT_EQ(OnDisk(1), QByteArray("changed"));
    EXPECT_FALSE(OnDisk(2).has_value());
    EXPECT_FALSE(OnDisk(3).has_value());
}

TEST_F(SnapshotScheduler, SavingClosingAndACleanEndRemoveTheSnapshots) {
    Document(1, true, "one");
    Document(2, true, "two");
    Document(3, true, "three");
    TickAndWait();
    ASSERT_TRUE(OnDisk(1) && OnDisk(2) && OnDisk(3));
    host_.documents[1].modified = false; // saved
    scheduler_->Closed(2);               // closed without saving
    host_.documents.erase(2);
    TickAndWait();
    EXPECT_FALSE(OnDisk(1).has_value());
    EXPECT_FALSE(OnDisk(2).has_value());
    EXPECT_EQ(OnDisk(3), QByteArray("three"));
    // Growing past the limit removes the older, smaller snapshot: it is not the last text.
    host_.maxBytes = 3;
    host_.documents[3].snapshot.text = "three more";
    scheduler_->Changed(3);
    QThread::msleep(TSnapshotScheduler::kLatestMs);
    TickAndWait();
    EXPECT_FALSE(OnDisk(3).has_value());
    host_.maxBytes = 1 << 20;
    QThread::msleep(TSnapshotScheduler::kLatestMs);
    TickAndWait();
    EXPECT_EQ(OnDisk(3), QByteArray("three more"));
    scheduler_->Finish();
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{});
}

TEST_F(SnapshotScheduler, ALaterChangeIsWrittenWithinTheLimitAndNothingIsWrittenWithoutOne) {
    Document(1, true, "first");
    TickAndWait();
    ASSERT_EQ(OnDisk(1), QByteArray("first"));
    // Unchanged, the snapshot is not written again.
    QFile::remove(store_->PathFor(1));
    QThread::msleep(TSnapshotScheduler::kLatestMs);
    TickAndWait();
    EXPECT_FALSE(OnDisk(1).has_value());
    // A change right after a snapshot: written once the timer has looked again within the limit.
    host_.documents[1].snapshot.text = "second";
    scheduler_->Changed(1);
    scheduler_->Tick();
    EXPECT_TRUE(WaitUntil([&] { return OnDisk(1) == QByteArray("second"); },
                          TSnapshotScheduler::kLatestMs + 1000));
}

// A change is kept as soon as the window's thread is free again, not a timer's tick later; a
// second change right after is kept after the gap.
TEST_F(SnapshotScheduler, AChangeIsKeptOnceTheWindowIsFree) {
    Document(1, true, "sorted");
    scheduler_->Changed(1);
    QCoreApplication::processEvents();
    scheduler_->WaitForWrites();
    EXPECT_EQ(OnDisk(1), QByteArray("sorted"));
    host_.documents[1].snapshot.text = "typed after";
    scheduler_->Changed(1);
    QCoreApplication::processEvents();
    scheduler_->WaitForWrites();
    EXPECT_EQ(OnDisk(1), QByteArray("sorted"));
    EXPECT_TRUE(WaitUntil([&] { return OnDisk(1) == QByteArray("typed after"); },
                          TSnapshotScheduler::kLatestMs + 1000));
}

TEST_F(SnapshotScheduler, AFailedWriteIsToldOnceAndTriedAgain) {
    Document(1, true, "one");
    Document(2, true, "two");
    // A folder where the snapshots should go: neither can be written.
    ASSERT_TRUE(QDir().mkpath(store_->PathFor(1)));
    ASSERT_TRUE(QDir().mkpath(store_->PathFor(2)));
    TickAndWait();
    ASSERT_EQ(host_.failures.size(), 1);
    EXPECT_TRUE(host_.failures[0].contains(store_->PathFor(1)) ||
                host_.failures[0].contains(store_->PathFor(2)))
        << host_.failures[0].toStdString();
    ASSERT_TRUE(QDir(store_->PathFor(1)).removeRecursively());
    ASSERT_TRUE(QDir(store_->PathFor(2)).removeRecursively());
    // Unchanged since, the documents are written at the next look after the gap.
    QThread::msleep(TSnapshotScheduler::kLatestMs);
    TickAndWait();
    EXPECT_EQ(OnDisk(1), QByteArray("one"));
    EXPECT_EQ(OnDisk(2), QByteArray("two"));
    EXPECT_EQ(host_.failures.size(), 1);
}

// The text is taken when the writer has made the room for it ready, not when the timer looked:
// what changed in between is in the snapshot, a text that outgrew the room gets a larger one,
// and a document saved or closed in between gets none.
TEST_F(SnapshotScheduler, TheTextIsTakenOnceItsRoomIsReady) {
    Document(1, true, "as the timer saw it");
    Document(2, true, "small");
    Document(3, true, "to be saved");
    Document(4, true, "to be closed");
    scheduler_->Tick();
    host_.documents[1].snapshot.text = "changed since";
    scheduler_->Changed(1);
    const QByteArray grown(300 * 1024, 'g'); // past the spare room for 5 bytes
    host_.documents[2].snapshot.text = grown;
    scheduler_->Changed(2);
    host_.documents[3].modified = false;
    scheduler_->Closed(4);
    host_.documents.erase(4);
    scheduler_->WaitForWrites();
    QCoreApplication::processEvents();
    EXPECT_EQ(OnDisk(1), QByteArray("changed since"));
    EXPECT_EQ(OnDisk(2), grown);
    EXPECT_FALSE(OnDisk(3).has_value());
    EXPECT_FALSE(OnDisk(4).has_value());
    // Taken after the changes, the snapshots are not written again for them.
    QFile::remove(store_->PathFor(1));
    QThread::msleep(TSnapshotScheduler::kLatestMs);
    TickAndWait();
    EXPECT_FALSE(OnDisk(1).has_value());
}
