// What snapshots and recovery need of the main window: its documents by number, their state and
// text, and a way to open a recovered one.
#pragma once

#include "recovery/snapshot_format.h"

#include <QByteArrayView>

#include <array>
#include <vector>

class QWidget;

class TRecoveryHost {
public:
    virtual ~TRecoveryHost() = default;

    // The owner of the recovery question.
    virtual QWidget* DialogParent() = 0;
    // The open documents, each by a number that stays its own while it is open.
    virtual std::vector<int> Documents() const = 0;
    virtual bool Modified(int document) const = 0;
    // Size of the document's text in the editor (UTF-8 bytes).
    virtual qint64 TextBytes(int document) const = 0;
    // The document as a snapshot but for its text (the owner is filled in by the scheduler).
    virtual TSnapshot Snapshot(int document) const = 0;
    // The document's text as the editor holds it (UTF-8, CR LF breaks), without a copy, in two
    // pieces one after the other (the second may be empty; a piece may end inside a character):
    // valid until the document next changes, so read at once, on the window's thread.
    virtual std::array<QByteArrayView, 2> Text(int document) const = 0;
    // Snapshots of larger texts are not written.
    virtual qint64 MaxSnapshotBytes() const = 0;
    // Opens a recovered document as a page with unsaved changes; its number, or -1.
    virtual int RestoreDocument(const TSnapshot& snapshot) = 0;
    // Asks about documents whose file another program changed since it was loaded.
    virtual void CheckFilesOnDisk() = 0;
    // Snapshots cannot be written (the reason is given): the user is told once a run.
    virtual void SnapshotsFailed(const QString& error) = 0;
};
