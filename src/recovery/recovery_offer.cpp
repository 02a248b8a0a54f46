// The recovery question and what follows it.
#include "recovery/recovery_offer.h"

#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "platform/file_access.h"
#include "platform/file_age.h"
#include "platform/file_name_codec.h"
#include "recovery/recovery_dialog.h"
#include "recovery/recovery_host.h"
#include "recovery/snapshot_scheduler.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Turns the snapshots left by ended runs into a question and carries out the answer. OfferRecovery
// claims them, reports the damaged ones, shows the rest in a TRecoveryDialog and then restores,
// discards or keeps each. Rows, choices and orphans.found share one order, so an index means the
// same document in all three. Old snapshots are removed only at the end, after the scheduler has
// written its own.
QString displayName(const TSnapshot& s) {
    if (!s.fileName.isEmpty()) return ReadableFileName(s.fileName);
    return QStringLiteral("Untitled.%1").arg(s.untitledNumber);
}

void showDamaged(const std::vector<TSnapshotStore::TDamaged>& damaged) {
    if (damaged.empty()) return;
    QString text = QStringLiteral("Unsaved changes kept from a previous run could not be read "
                                  "back:");
    for (const TSnapshotStore::TDamaged& d : damaged) {
        // Each damaged file adds a line with its reason; an empty aside means that it was not
        // moved.
        text += QStringLiteral("\r\n\"%1\": %2").arg(QFileInfo(d.path).fileName(), d.reason);
        text += d.aside.isEmpty() ? QStringLiteral(" (left where it was)")
                                  : QStringLiteral(" (kept in \"%1\")").arg(d.aside);
    }
    ShowMessageBox(text, TMsgKind::Warning, mbOK);
}

void compare(QWidget* parent, const TSnapshot& s) {
    QByteArray bytes;
    if (!ReadWholeFile(s.fileName, &bytes)) {
        ShowError(QStringLiteral("Error: Cannot open \"") + s.fileName + QStringLiteral("\"!"));
        return;
    }
    // The bytes of a file do not tell these two code pages apart, so the snapshot's encoding is
    // passed on. For the other encodings the choice is left to DecodeTextFile.
    std::optional<TTextEncoding> chosen;
    if (s.format.encoding == TTextEncoding::Oem850 ||
        s.format.encoding == TTextEncoding::Windows1252)
        chosen = s.format.encoding;
    const TDecodedTextFile disk = DecodeTextFile(bytes, chosen);
    TCompareDialog dialog(QStringLiteral("Compare - ") +
                              ReadableFileName(QFileInfo(s.fileName).fileName()),
                          QString::fromUtf8(s.text), QStringLiteral("Unsaved version"), disk.text,
                          QStringLiteral("File on disk"), parent);
    RunModal(dialog);
}
} // namespace

bool FileChangedSince(const TSnapshot& s) {
    if (s.fileName.isEmpty()) return false;
    const bool exists = FileExists(s.fileName);
    // A date of 0 means that there was no file on disk when the snapshot was made, so its mere
    // existence now is a change.
    if (s.fileDate == 0) return exists;
    // Tests for a different time, not a later one, so a file replaced by an older copy counts as
    // changed too.
    return !exists || FileAge(s.fileName) != s.fileDate;
}

QString DiskStateText(const TSnapshot& s) {
    if (s.fileName.isEmpty()) return QStringLiteral("untitled");
    const bool exists = FileExists(s.fileName);
    if (s.fileDate == 0)
        return exists ? QStringLiteral("made on disk since") : QStringLiteral("not saved yet");
    if (!exists) return QStringLiteral("deleted from disk since");
    return FileAge(s.fileName) != s.fileDate ? QStringLiteral("changed on disk since")
                                             : QStringLiteral("unchanged on disk");
}

void OfferRecovery(TRecoveryHost& host, TSnapshotScheduler& scheduler) {
    TSnapshotStore& store = scheduler.Store();
    if (!store.IsOpen()) return;
    TSnapshotStore::TOrphans orphans = store.ClaimOrphans();
    showDamaged(orphans.damaged);
    if (orphans.found.empty()) {
        store.ReleaseClaims();
        return;
    }
    std::vector<TRecoveryDialog::TRow> rows;
    for (const TSnapshotStore::TOrphan& o : orphans.found)
        rows.push_back({displayName(o.snapshot), DiskStateText(o.snapshot),
                        !o.snapshot.fileName.isEmpty() && IsRegularFile(o.snapshot.fileName)});
    TRecoveryDialog dialog(
        rows, [&](int row) { compare(&dialog, orphans.found[size_t(row)].snapshot); },
        host.DialogParent());
    RunModal(dialog);
    const std::vector<TRecoveryDialog::TChoice> choices = dialog.Choices();

    QStringList done; // restored or discarded: their old snapshots go
    for (size_t i = 0; i < orphans.found.size(); ++i) {
        const TSnapshotStore::TOrphan& o = orphans.found[i];
        switch (choices[i]) {
        case TRecoveryDialog::TChoice::Restore:
            // If the document cannot be opened the result is -1 and its path stays out of the
            // list, so the old snapshot is not removed.
            if (host.RestoreDocument(o.snapshot) >= 0) done << o.path;
            break;
        case TRecoveryDialog::TChoice::Discard:
            done << o.path;
            break;
        case TRecoveryDialog::TChoice::Keep:
            break;
        }
    }
    // The restored documents are this run's snapshots before the old ones go, so a crash now
    // loses nothing.
    scheduler.Tick();
    scheduler.WaitForWrites();
    // Kept snapshots are not in the list, so releasing the claims leaves them for a later start.
    for (const QString& path : done)
        TSnapshotStore::RemoveClaimed(path);
    store.ReleaseClaims();
    // Comes last, when the restored documents are open and can be checked against their files as
    // well.
    host.CheckFilesOnDisk();
}
