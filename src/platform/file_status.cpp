// File status test and the file operations built on it.
#include "platform/file_status.h"
#include "platform/file_name_codec.h"

#include "platform/file_paths.h"
#include "platform/safe_file_writer.h"

#include <QFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Questions the system about files and folders and turns the answers into status codes, message
// texts and small file operations. Names pass through FileNameToBytes before each system call, so
// those holding escaped bytes still reach their files. DeleteIfPresent and MakeBackup ask
// FileStatus first and go on only with the codes they accept, while NewFileProblem, HasAttribute
// and the folder tests ask the system directly. A status describes the moment of the call, since
// FileStatus keeps neither the file open nor its lock.
QByteArray Encoded(const QString& name) {
    return FileNameToBytes(name);
}

QByteArray DirOrCurrent(const QString& dir) {
    // System calls reject an empty path, so the current directory has to be named as ".".
    return dir.isEmpty() ? QByteArrayLiteral(".") : Encoded(dir);
}

int StatusOfErrno(int err) {
    switch (err) {
    case ENOENT:
    // ENOTDIR means that a part before the last one is no folder, as in "notes.txt/a", so no such
    // file can exist.
    case ENOTDIR:
        return FileStatusCode::NotFound;
    case EWOULDBLOCK:
        return FileStatusCode::Locked;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return FileStatusCode::NotReady;
    default:
        return err;
    }
}

// A file descriptor closed at the end of the scope.
struct TFdCloser {
    // A negative value is a failed open and is left alone. Any other descriptor is owned by this
    // object, so a copy of the object would close it twice.
    int fd;
    ~TFdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

int FileStatus(const QString& name) {
    if (name.isEmpty()) return FileStatusCode::NotFound;
    const QByteArray path = Encoded(name);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return StatusOfErrno(errno);
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;

    // O_NONBLOCK keeps the open from waiting if a pipe has taken the name since stat, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const TFdCloser file{::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) return StatusOfErrno(errno);
    int locked;
    while ((locked = ::flock(file.fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // Only a lock held elsewhere counts; a file system without locks still lets the file open.
    if (locked != 0 && errno == EWOULDBLOCK) return FileStatusCode::Locked;
    return FileStatusCode::CanOpen; // closing the file gives the lock back
}

QString FileStatusMessage(const QString& name, int code) {
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    switch (code) {
    case FileStatusCode::CanOpen:
        return {};
    case FileStatusCode::NotFound:
        return QStringLiteral("Error: ") + quoted + QStringLiteral(" not found!");
    case FileStatusCode::Locked:
        return QStringLiteral("Error: Cannot open ") + quoted +
               QStringLiteral("; locked by another program!");
    case FileStatusCode::NotReady:
        return QStringLiteral("Error: Drive not ready; cannot open ") + quoted + QLatin1Char('!');
    case EISDIR:
        return QStringLiteral("Error: Cannot open ") + quoted +
               QStringLiteral(": it is a folder, not a file!");
    case EINVAL:
        return QStringLiteral("Error: Cannot open ") + quoted +
               QStringLiteral(": it is not a regular file (a fifo, device or socket)!");
    default:
        return QStringLiteral("Error: Cannot open ") + quoted + QStringLiteral(": ") +
               QString::fromStdString(std::generic_category().message(code)) + QLatin1Char('!');
    }
}

QString NewFileProblem(const QString& name) {
    const QByteArray path = Encoded(name);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0) return {};
    // ENOENT can mean that the file or its folder is missing; the test of the folder below tells
    // the two apart.
    if (errno != ENOENT) return FileStatusMessage(name, errno);
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : name.left(slash);
    if (dir.isEmpty()) return {};
    const QString quotedName = QLatin1Char('"') + name + QLatin1Char('"');
    const QString quotedDir = QLatin1Char('"') + dir + QLatin1Char('"');
    if (::stat(Encoded(dir).constData(), &st) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("Error: Cannot create ") + quotedName +
                   QStringLiteral(": the folder ") + quotedDir + QStringLiteral(" does not exist!");
        return FileStatusMessage(name, errno);
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("Error: Cannot create ") + quotedName + QStringLiteral(": ") +
               quotedDir + QStringLiteral(" is not a folder!");
    return {};
}

bool HasAttribute(const QString& name, int attrs) {
    if (name.isEmpty()) return false;
    const QByteArray path = Encoded(name);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return false;
    int has = 0;
    // AT_EACCESS checks the effective user, as an open would. Root passes this check even when the
    // mode has no write bits, so they are tested separately: 0444 has none of 0222 and counts as
    // read-only.
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 ||
        (::geteuid() == 0 && (st.st_mode & 0222) == 0))
        has |= FileAttr::ReadOnly;
    const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.startsWith(QLatin1Char('.')) && fileName != QLatin1String(".") &&
        fileName != QLatin1String(".."))
        has |= FileAttr::Hidden;
    if (S_ISDIR(st.st_mode)) has |= FileAttr::Directory;
    // Each requested bit must be present: 17 asks for a read-only folder, and 0 asks only whether
    // the name exists.
    return (has & attrs) == attrs;
}

bool IsCdRomDrive(const QString& dir) {
    const QByteArray path = DirOrCurrent(dir);
    struct statvfs fs {};
    if (::statvfs(path.constData(), &fs) != 0) return false;
    if (fs.f_flag & ST_RDONLY) return true;
    // Making an entry in a folder needs both write and search permission. Only a refusal counts
    // here; another errno gives false.
    return ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}

bool DriveNotWritable(const QString& dir) {
    const QByteArray folder = DirOrCurrent(dir);
    QByteArray probe = folder + "/qrm~.tmp";
    // O_EXCL makes the open fail with EEXIST rather than use a file that is already there.
    int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        probe = folder + "/qrm~XXXXXX.tmp";
        // mkostemps replaces the six X in place, and 4 is the length of the ".tmp" behind them;
        // probe then holds the real name for unlink.
        fd = ::mkostemps(probe.data(), 4, O_CLOEXEC);
    }
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
}

EFileError::EFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EFileError::Message() const {
    return QString::fromUtf8(what());
}

bool DeleteIfPresent(const QString& name) {
    const int status = FileStatus(name);
    // For a symbolic link the status is that of its target, but unlink removes the link itself.
    // The two-argument arg fills both markers in one pass, so a "%2" within the name stays as
    // text.
    if (status == FileStatusCode::CanOpen && ::unlink(Encoded(name).constData()) != 0)
        throw EFileError(
            QStringLiteral("Cannot delete \"%1\": %2.")
                .arg(name, QString::fromStdString(std::generic_category().message(errno))));
    return status == FileStatusCode::NotFound || status == FileStatusCode::CanOpen;
}

bool MakeBackup(const QString& name) {
    const int status = FileStatus(name);
    if (status == FileStatusCode::NotFound) return true;
    if (status != FileStatusCode::CanOpen) return false;
    const QString backup = BackupName(name);
    const int backupStatus = FileStatus(backup);
    if (backupStatus != FileStatusCode::NotFound && backupStatus != FileStatusCode::CanOpen)
        return false;
    return CopyFileSafely(name, backup, nullptr);
}

void DeleteTempFiles(const QStringList& names) {
    for (const QString& name : names) {
        // A missing name counts as done, so the loop goes on past it.
        if (!DeleteIfPresent(name)) break;
    }
}
