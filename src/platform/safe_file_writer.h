// Saving a file so that a failed save never destroys the text that was there before.
#pragma once

#include "platform/file_identity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <sys/types.h>

struct TSafeWriteOptions {
    // The file that was loaded from this name, when known: a symbolic link is then written
    // through only when it leads to that very file, and a file put in its place with more
    // than one link (possibly someone else's) is not written in place.
    TFileIdentity Loaded;
    // The permission bits of a file that does not exist yet; unset, 0666 less the umask.
    std::optional<mode_t> NewFileMode;
    // Told how many of the bytes are written, every few megabytes and once all are flushed
    // (before the new text takes the file's place); answering false stops the save, which then
    // fails as cancelled with the file as it was.
    std::function<bool(qint64 written, qint64 total)> Progress;
    // A new file's text goes to the disk around the system's file cache (O_DIRECT) where the
    // file system takes that: for large files written often and seldom read back (snapshots),
    // whose copy into the cache would cost more than the rest of the write.
    bool Uncached = false;
};

// Replaces the contents of the file `path` with `data`.
//
// Normally the text goes to a temporary file in the same folder, is flushed to disk and renamed
// over the target, and the folder is flushed; the file keeps its mode, owner, group and extended
// attributes (ACLs). A symbolic link is written through: its target gets the new text and the
// link stays a link. A link is not followed when it may have been planted by someone else: with
// `options.Loaded` known, when it leads anywhere but the loaded file; without, when it lies in a
// folder others may write in and belongs to neither the user nor the folder's owner. Where a rename
// would break something (a file with several hard links, a folder the user may not write in, an
// owner or group that cannot be given to a new file, a target that cannot be replaced), the old
// text is first copied aside (beside the file, else in the temporary folder) and flushed, the file
// is overwritten in place and flushed, and the copy is removed once that worked; a failed write in
// place is undone from the copy. When no copy can be made the file is not touched.
//
// Returns false on any failure (disk full, permission denied, write or flush error); the old
// file is then as it was and no temporary file is left behind. `error`, when given, receives a
// text naming the file and the system's reason, e.g. `Cannot save "/a/b.txt": No space left on
// device.` (without the "Error: " that the error boxes put in front).
bool WriteFileSafely(const QString& path, const QByteArray& data, QString* error,
                     const TSafeWriteOptions& options = {});
// The same for a text given in pieces, written one after another.
bool WriteFileSafely(const QString& path, std::span<const QByteArrayView> data, QString* error,
                     const TSafeWriteOptions& options = {});

// Copies the file `from` to `to` through a flushed temporary file beside `to`, which replaces
// `to` only once it is complete; the copy gets the permission bits of `from` (without set-id
// bits). Returns false on failure, with `to` as it was and no temporary file left; `error`
// then names the files and the reason: `Cannot copy "a" to "b": Permission denied.`
bool CopyFileSafely(const QString& from, const QString& to, QString* error);

// What interrupted saves of a file left beside it: the hidden temporaries of saves by rename
// (the file itself is whole; they can go) and the hidden safety copies of saves in place (each
// holds the file's old text whole). Only files of this user that no running save uses.
struct TSaveLeftovers {
    QString File;
    QStringList Temporaries;
    QStringList SafetyCopies;
};
// One entry for each different file of `paths`, in their order; each folder is read once.
QList<TSaveLeftovers> FindSaveLeftovers(const QStringList& paths);

// Puts the text of a safety copy back into the file (a safe save) and removes the copy; false
// with `error` naming the file and reason, the copy then kept.
bool RestoreSafetyCopy(const QString& path, const QString& copy, QString* error);
