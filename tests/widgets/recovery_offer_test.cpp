// The recovery question: Enter restores every document; each may be restored, kept for later or
// discarded; Escape keeps them all; a document is compared with its file.
#include "recovery/recovery_offer.h"

#include "platform/file_age.h"
#include "recovery/recovery_dialog.h"
#include "recovery/snapshot_scheduler.h"
#include "recovery_fake_host.h"
#include "support/seams.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// ASSERT_TRUE returns from the enclosing function, which must therefore return void. A failed open
// ends only Write: the test is marked failed, but the caller goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class RecoveryOffer : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.path() + "/quillory";
        docs_ = dir_.path() + "/docs";
        QDir().mkpath(docs_);
        QDir().mkpath(folder_);
        changed_ = docs_ + "/changed.txt";
        same_ = docs_ + "/same.txt";
        Write(changed_, "one\r\ntwo\r\nthree\r\n");
        Write(same_, "same\n");
        // What the ended run left: a file changed on disk since, one as it was, an untitled one.
        Orphan(1, changed_, "one\r\nTWO\r\nthree\r\n", FileAge(changed_) - 1);
        // The date equals the file's own, so the list calls it unchanged on disk although the
        // snapshot's text has a line more. Orphan 1 is dated one less than its file and counts as
        // changed.
        Orphan(2, same_, "same\r\nplus\r\n", FileAge(same_));
        // Without a file name the untitled number identifies the document; it comes back as
        // "Untitled.4" in Restored.
        Orphan(3, "", "untitled text", 0, 4);
        // The orphans must be on disk before this store starts. Its process number differs from
        // their owner's, 999999201, so they count as left by another run.
        auto store =
            std::make_unique<TSnapshotStore>(folder_, TProcessIdentity{999999200, 1, BootId()});
        scheduler_ = std::make_unique<TSnapshotScheduler>(host_, std::move(store));
        QString error;
        ASSERT_TRUE(scheduler_->Start(&error));
    }
    void Orphan(int n, const QString& file, const QByteArray& text, qint64 date, int untitled = 0) {
        TSnapshot s;
        // The first two numbers must agree with the name that OrphanPath builds, 999999201-5-n;
        // change them together.
        s.owner = {999999201, 5, BootId()};
        s.fileName = file;
        s.untitledNumber = untitled;
        s.text = text;
        s.fileDate = date;
        s.format = {TTextEncoding::Windows1252, TLineEndStyle::CrLf};
        Write(OrphanPath(n), SerializeSnapshot(s));
    }
    QString OrphanPath(int n) const {
        return folder_ + QStringLiteral("/999999201-5-%1.snapshot").arg(n);
    }
    // Names in the order in which the host was asked to restore, so a comparison checks the order
    // as well as the choice.
    QStringList Restored() const {
        QStringList names;
        for (const TSnapshot& s : host_.restored)
            names << (s.fileName.isEmpty() ? QString("Untitled.%1").arg(s.untitledNumber)
                                           : QFileInfo(s.fileName).fileName());
        return names;
    }

    // Members are destroyed in reverse order: the scheduler goes first, while the host it refers
    // to and the folder its store writes to still exist.
    QTemporaryDir dir_;
    QString folder_, docs_, changed_, same_;
    TFakeRecoveryHost host_;
    std::unique_ptr<TSnapshotScheduler> scheduler_;
};
} // namespace

TEST_F(RecoveryOffer, EnterRestoresEveryDocumentAsItWas) {
    QStringList onDisk;
    ScopedModal modal([&](QDialog& d) {
        // A cast to a reference throws if another kind of dialog opens, so the test cannot pass on
        // the wrong one.
        auto& dialog = dynamic_cast<TRecoveryDialog&>(d);
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
            onDisk << dialog.List()->topLevelItem(i)->text(1);
        // QDialog clicks its default button on Enter only if that button is visible, so the dialog
        // has to be shown before the key is sent.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    });
    OfferRecovery(host_, *scheduler_);
    EXPECT_EQ(onDisk, (QStringList{"changed on disk since", "unchanged on disk", "untitled"}));
    EXPECT_EQ(Restored(), (QStringList{"changed.txt", "same.txt", "Untitled.4"}));
    ASSERT_EQ(host_.restored.size(), 3u);
    EXPECT_EQ(host_.restored[0].text, "one\r\nTWO\r\nthree\r\n");
    EXPECT_EQ(host_.restored[0].format.encoding, TTextEncoding::Windows1252);
    // The restored documents are this run's snapshots now; the old ones are gone.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(QFile::exists(OrphanPath(n)));
    // The fake host numbers a restored document 100 plus the count so far, so three restores give
    // 101, 102 and 103.
    for (int id : {101, 102, 103})
        EXPECT_TRUE(QFile::exists(scheduler_->Store().PathFor(id))) << id;
    // The files are checked once after the whole question, not once for each document.
    EXPECT_EQ(host_.checks, 1);
}

TEST_F(RecoveryOffer, EachDocumentAsChosenAndComparedWithItsFile) {
    int firstDifference = -1;
    // Starts with the value the test must not end with, as does firstDifference, so a handler that
    // never ran would fail the checks.
    bool compareEnabledForUntitled = true;
    ScopedModal modal([&](QDialog& d) {
        // Clicking Compare below opens a second modal dialog inside the first, so this handler is
        // entered again for it while the outer call waits.
        if (auto* compare = dynamic_cast<TCompareDialog*>(&d)) {
            firstDifference = compare->FirstDifference();
            return int(QDialog::Rejected);
        }
        auto& dialog = dynamic_cast<TRecoveryDialog&>(d);
        // Row 2 is the untitled document, which has no file to compare with. Its choice is never
        // set, so it also shows that the default is to restore.
        dialog.SelectRow(2);
        compareEnabledForUntitled = dialog.CompareButton()->isEnabled();
        dialog.SelectRow(0);
        QTest::mouseClick(dialog.CompareButton(), Qt::LeftButton);
        dialog.SetChoice(0, TRecoveryDialog::TChoice::Discard);
        dialog.SetChoice(1, TRecoveryDialog::TChoice::Keep);
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        return dialog.result();
    });
    OfferRecovery(host_, *scheduler_);
    // Lines count from one: "one" is equal in both versions, "TWO" against "two" differs.
    EXPECT_EQ(firstDifference, 2);
    EXPECT_FALSE(compareEnabledForUntitled);
    EXPECT_EQ(Restored(), QStringList{"Untitled.4"});
    EXPECT_FALSE(QFile::exists(OrphanPath(1))); // discarded
    EXPECT_TRUE(QFile::exists(OrphanPath(2)));  // kept for the next start
    EXPECT_FALSE(QFile::exists(OrphanPath(3))); // restored
}

TEST_F(RecoveryOffer, EscapeKeepsEverythingForTheNextStart) {
    ScopedModal modal([&](QDialog& d) {
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    OfferRecovery(host_, *scheduler_);
    EXPECT_TRUE(host_.restored.empty());
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(QFile::exists(OrphanPath(n)));
    // Let go, the next start (another store) is offered them again.
    TSnapshotStore next(folder_, TProcessIdentity{999999202, 1, BootId()});
    QString error;
    ASSERT_TRUE(next.Open(&error));
    // The first scheduler is still alive here, so its claims were released by the time
    // OfferRecovery returned, not by the end of its store.
    EXPECT_EQ(next.ClaimOrphans().found.size(), 3u);
}

TEST_F(RecoveryOffer, TheComparisonShowsBothVersionsFromTheFirstDifference) {
    const struct {
        const char* name;
        QString left, right;
        int first;
    } rows[] = {
        {"same", "a\r\nb", "a\r\nb", 0},
        {"first line", "x\r\nb", "a\r\nb", 1},
        {"a line more", "a\r\nb\r\nc", "a\r\nb", 2},
        {"only the break", "a\r\n", "a", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TCompareDialog dialog("Compare", row.left, "Unsaved version", row.right, "File on disk");
        EXPECT_EQ(dialog.FirstDifference(), row.first);
    }
    // Leaves a picture of the window in the temporary folder to look at; nothing is asserted about
    // it.
    TCompareDialog dialog("Compare - changed.txt", "one\r\nTWO\r\nthree", "Unsaved version",
                          "one\r\ntwo\r\nthree", "File on disk");
    dialog.show();
    dialog.grab().save(QDir::tempPath() + "/quillory-compare.png");
}
