// The status test every open and save goes through, its messages, and the small file
// operations built on it: attributes, writable folders, deleting, backups, temporary copies.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Results of FileStatus; any other value is the system's error number.
namespace FileStatusCode {
inline constexpr int NotFound = 0;
inline constexpr int CanOpen = 1;
inline constexpr int Locked = 2;
inline constexpr int NotReady = 3;
} // namespace FileStatusCode

// Whether the file can be opened, without reading it: it is opened for reading (never waiting
// on a pipe or device) and an exclusive advisory lock is tried without waiting, then both are
// given back. ENOENT/ENOTDIR → NotFound; a lock held elsewhere → Locked;
// EIO/ENXIO/ENODEV/ENOMEDIUM → NotReady; EACCES, EPERM, ENAMETOOLONG ... → that errno; a folder →
// EISDIR; a pipe, socket or device (never a document; reading one could wait forever) → EINVAL; any
// other failure → its errno.
int FileStatus(const QString& name);

// The error-box text for a status code other than CanOpen (empty for CanOpen):
//   NotFound: Error: "name" not found!
//   Locked:   Error: Cannot open "name"; locked by another program!
//   NotReady: Error: Drive not ready; cannot open "name"!
//   EISDIR:   Error: Cannot open "name": it is a folder, not a file!
//   EINVAL:   Error: Cannot open "name": it is not a regular file (a fifo, device or socket)!
//   errno n:  Error: Cannot open "name": <the system's reason>!   e.g. Permission denied
QString FileStatusMessage(const QString& name, int code);

// Why a file of this name, which does not exist, cannot be made, or empty when it can (as far
// as can be told before writing): the name too long, a folder that does not exist or is no
// folder, no permission to look into the folder.
QString NewFileProblem(const QString& name);

// Attribute bits of HasAttribute.
namespace FileAttr {
inline constexpr int ReadOnly = 1;   // the user may not write the file
inline constexpr int Hidden = 2;     // its name starts with "."
inline constexpr int Directory = 16; // it is a folder
} // namespace FileAttr

// The file exists and has all the given attribute bits. Read-only means the user may not write
// it (a read-only medium, missing permission); for root, who may write anything, a file
// without any write permission bit counts as read-only too.
bool HasAttribute(const QString& name, int attrs);

// The folder lies on a read-only medium or the user may not write in it (where a CD-ROM drive
// was meant on the original platform). An empty name means the current directory.
bool IsCdRomDrive(const QString& dir);

// Creates the file "qrm~.tmp" in the folder itself (empty: the current directory), closes
// and deletes it; true when it could not be created. A file of that name that is already there
// is never touched: a uniquely named probe is used instead.
bool DriveNotWritable(const QString& dir);

// Raised when a file cannot be deleted; what() is the UTF-8 text, e.g.
// Cannot delete "/a/b.txt": Permission denied.
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& message);
    QString Message() const;
};

// When the status is CanOpen, deletes the file (a failure raises EFileError); true when the
// status was NotFound or CanOpen.
bool DeleteIfPresent(const QString& name);

// Keeps the present version of a file as BackupName(name) before it is saved: nothing to do
// (true) when the file does not exist; false when its status is not CanOpen, or the backup's
// status is Locked or worse, or the copy fails. The backup is a copy with the file's
// permissions that replaces an old backup only once it is complete; the file itself is left
// in place, so the save that follows keeps its mode, owner, links and extended attributes.
bool MakeBackup(const QString& name);

// Deletes the names in order with DeleteIfPresent; after the first that cannot be deleted
// (status Locked or worse) the rest are left alone. EFileError passes through.
void DeleteTempFiles(const QStringList& names);
