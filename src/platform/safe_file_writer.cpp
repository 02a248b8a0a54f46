// Safe saving: temporary file, flush and rename, or a guarded write in place.
#include "platform/safe_file_writer.h"
#include "platform/file_access.h"
#include "platform/file_name_codec.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A file descriptor that is closed when it goes out of scope.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Reset(); }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes and reports the close's own error (NFS reports write errors there).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

// Removes a file at the end of the scope unless told to keep it.
class TRemoveGuard {
public:
    explicit TRemoveGuard(QByteArray path) : path_(std::move(path)) {}
    TRemoveGuard(const TRemoveGuard&) = delete;
    TRemoveGuard& operator=(const TRemoveGuard&) = delete;
    ~TRemoveGuard() {
        if (!path_.isEmpty()) ::unlink(path_.constData());
    }
    void Keep() { path_.clear(); }

private:
    QByteArray path_;
};

QString Reason(int err) {
    return QString::fromStdString(std::generic_category().message(err));
}

QByteArray DirOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray BaseOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// A link met on the way is followed only when nobody else could have put it there: its folder
// is writable by its owner alone, or the link belongs to this user or to the folder's owner
// (the rule the kernel applies in sticky folders, also for folders a group may write in).
bool LinkIsTrusted(const QByteArray& link, const struct stat& linkStat) {
    struct stat dir {};
    if (::stat(DirOf(link).constData(), &dir) != 0) return false;
    if ((dir.st_mode & 022) == 0) return true;
    return linkStat.st_uid == ::geteuid() || linkStat.st_uid == dir.st_uid;
}

constexpr int kUntrustedLink = -1;

// Follows symbolic links to the file that is really written; the last target may be missing.
// `viaLink` tells whether a link was followed; a link that fails LinkIsTrusted ends the walk
// with kUntrustedLink unless `trustAll`.
int ResolveLinks(QByteArray path, QByteArray* target, bool* viaLink, bool trustAll) {
    *viaLink = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT) return errno;
            *target = path;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = path;
            return 0;
        }
        if (!trustAll && !LinkIsTrusted(path, st)) return kUntrustedLink;
        *viaLink = true;
        QByteArray link(4096, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), link.size());
        if (n < 0) return errno;
        if (n >= link.size()) return ENAMETOOLONG;
        link.truncate(n);
        path = link.startsWith('/') ? link : DirOf(path) + '/' + link;
    }
    return ELOOP;
}

bool SameFile(const struct stat& st, const TFileIdentity& identity) {
    return st.st_dev == identity.Device && st.st_ino == identity.Inode;
}

const QString kNotTheLoadedFile =
    QStringLiteral("It is no longer the file that was loaded: %1 has taken its place. Nothing was "
                   "written.");

mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

using TProgress = std::function<bool(qint64 written, qint64 total)>;
using TPieces = std::span<const QByteArrayView>;

// Writes all of `size` bytes at `offset`; returns 0 or the errno of the failure.
int WriteAllAt(int fd, const char* data, qint64 size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(qMin<qint64>(size, 1 << 30)), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        data += n;
        size -= n;
        offset += n;
    }
    return 0;
}

qint64 TotalSize(TPieces pieces) {
    qint64 total = 0;
    for (QByteArrayView piece : pieces)
        total += piece.size();
    return total;
}

// Writes the pieces one after another from offset 0, telling `progress` every few megabytes;
// returns 0 or the errno of the failure (ECANCELED when `progress` answered false).
int WritePieces(int fd, TPieces pieces, const TProgress& progress) {
    // Steps of this size let the progress be told and a cancel be seen while a large text goes.
    constexpr qint64 kStep = qint64(8) << 20;
    const qint64 total = TotalSize(pieces);
    qint64 written = 0;
    for (QByteArrayView piece : pieces) {
        for (qint64 at = 0; at < piece.size();) {
            const qint64 n = progress ? qMin(kStep, piece.size() - at) : piece.size() - at;
            if (const int err = WriteAllAt(fd, piece.data() + at, n, off_t(written))) return err;
            at += n;
            written += n;
            if (progress && written < total && !progress(written, total)) return ECANCELED;
        }
    }
    return 0;
}

// The same around the file cache: the pieces go through an aligned buffer in blocks of the
// sizes O_DIRECT asks for, the last block padded and the file cut back to the text's size. Where
// the file system refuses such writes the text is written the usual way.
int WritePiecesUncached(int fd, TPieces pieces, const TProgress& progress) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0)
        return WritePieces(fd, pieces, progress);
    // A page is a multiple of every device's block; the buffer is one progress step.
    constexpr qint64 kBlock = 4096;
    constexpr qint64 kBuffer = qint64(8) << 20;
    const std::unique_ptr<char, decltype(&std::free)> buffer(
        static_cast<char*>(std::aligned_alloc(kBlock, kBuffer)), &std::free);
    if (!buffer) return ENOMEM;
    const qint64 total = TotalSize(pieces);
    qint64 written = 0;
    qint64 filled = 0;
    const auto flush = [&]() -> int {
        const qint64 padded = (filled + kBlock - 1) / kBlock * kBlock;
        std::memset(buffer.get() + filled, 0, size_t(padded - filled));
        if (const int err = WriteAllAt(fd, buffer.get(), padded, off_t(written))) return err;
        written += filled;
        filled = 0;
        return progress && written < total && !progress(written, total) ? ECANCELED : 0;
    };
    int err = 0;
    for (QByteArrayView piece : pieces) {
        for (qint64 at = 0; at < piece.size() && !err;) {
            const qint64 n = qMin(kBuffer - filled, piece.size() - at);
            std::memcpy(buffer.get() + filled, piece.data() + at, size_t(n));
            filled += n;
            at += n;
            if (filled == kBuffer) err = flush();
        }
    }
    if (!err && filled > 0) err = flush();
    if (err == EINVAL) { // not on this file system after all: from the start, the usual way
        if (::fcntl(fd, F_SETFL, flags) != 0) return errno;
        err = WritePieces(fd, pieces, progress);
    }
    if (err) return err;
    return ::ftruncate(fd, off_t(total)) != 0 ? errno : 0;
}

// The last word before the new text is put in place.
int Flushed(const TProgress& progress, qint64 total) {
    return progress && !progress(total, total) ? ECANCELED : 0;
}

// Copies `size` bytes of `from` into `to`, both from offset 0; returns 0 or an errno.
int CopyContents(int from, int to, off_t size) {
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    off_t offset = 0;
    while (offset < size) {
        const ssize_t n =
            ::pread(from, buffer.data(), size_t(qMin<off_t>(buffer.size(), size - offset)), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO; // the file shrank under us
        if (const int err = WriteAllAt(to, buffer.constData(), n, offset)) return err;
        offset += n;
    }
    return ::ftruncate(to, size) != 0 ? errno : 0;
}

int Sync(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Flushes a folder's entries; file systems that cannot do this are not an error.
int SyncDir(const QByteArray& dir) {
    TFd fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) return 0; // a folder we may not read: nothing we can flush
    const int err = Sync(fd.Get());
    return err == EINVAL || err == ENOTSUP || err == EROFS ? 0 : err;
}

// Creates a new private file from a template ending in XXXXXX.
int CreateUnique(QByteArray* pathTemplate, TFd* fd) {
    fd->Reset(::mkostemp(pathTemplate->data(), O_CLOEXEC));
    return fd->Valid() ? 0 : errno;
}

// Hidden names beside the target, short enough for any file system's name limit: the
// temporary file of a save by rename, and the safety copy of the old text of a save in place.
// Their endings tell them apart when a kill leaves one behind.
constexpr char kTempMark[] = ".qrm~";
constexpr char kCopyMark[] = ".qrm-old~";

QByteArray HiddenStem(const QByteArray& name) {
    return '.' + name.left(200);
}

QByteArray TempTemplate(const QByteArray& dir, const QByteArray& name) {
    return dir + '/' + HiddenStem(name) + kTempMark + "XXXXXX";
}

QByteArray CopyTemplate(const QByteArray& dir, const QByteArray& name) {
    return dir + '/' + HiddenStem(name) + kCopyMark + "XXXXXX";
}

// While a save uses one of those files it holds an advisory lock on it, so that the tidying
// of a later start never takes a file a running save still needs (a killed save's lock goes
// with it).
void HoldInUse(const QByteArray& path, TFd* lock) {
    lock->Reset(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (lock->Valid()) ::flock(lock->Get(), LOCK_EX);
}

// Gives `to` the extended attributes (ACLs among them) of `from`; false when one cannot be set.
bool CopyXattrs(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0) return size == 0 || errno == ENOTSUP;
    QByteArray names(size, '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) return false;
    for (const QByteArray& name : names.left(size).split('\0')) {
        if (name.isEmpty()) continue;
        const ssize_t length = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (length < 0) return false;
        QByteArray value(length, '\0');
        const ssize_t got = ::fgetxattr(from, name.constData(), value.data(), value.size());
        if (got < 0) return false;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(got), 0) != 0) return false;
    }
    return true;
}

enum class TOutcome { Done, Failed, InPlace };

struct TResult {
    TOutcome outcome;
    QString why; // for Failed
};

TResult Failed(int err) {
    return {TOutcome::Failed, Reason(err) + QLatin1Char('.')};
}
TResult Failed(const QString& why) {
    return {TOutcome::Failed, why};
}

// The usual way: a flushed temporary file renamed over the target. `old` is null for a new file.
TResult WriteByRename(const QByteArray& target, const struct stat* old, TPieces data,
                      const TSafeWriteOptions& options) {
    const TProgress& progress = options.Progress;
    const QByteArray dir = DirOf(target);
    QByteArray tempPath = TempTemplate(dir, BaseOf(target));
    TFd fd;
    if (const int err = CreateUnique(&tempPath, &fd)) {
        if (old && (err == EACCES || err == EPERM)) return {TOutcome::InPlace, {}};
        return Failed(err);
    }
    TRemoveGuard removeTemp(tempPath);
    TFd inUse;
    HoldInUse(tempPath, &inUse);

    if (old) {
        struct stat made {};
        if (::fstat(fd.Get(), &made) != 0) return Failed(errno);
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd.Get(), old->st_uid, old->st_gid) != 0)
            return {TOutcome::InPlace, {}}; // a new file would change who owns the text
        TFd original(::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (original.Valid() && !CopyXattrs(original.Get(), fd.Get()))
            return {TOutcome::InPlace, {}};
        if (::fchmod(fd.Get(), old->st_mode & 07777) != 0) return Failed(errno);
    } else if (::fchmod(fd.Get(), options.NewFileMode.value_or(0666 & ~CurrentUmask())) != 0) {
        return Failed(errno);
    }

    if (const int err = options.Uncached ? WritePiecesUncached(fd.Get(), data, progress)
                                         : WritePieces(fd.Get(), data, progress))
        return Failed(err);
    if (const int err = Sync(fd.Get())) return Failed(err);
    if (const int err = fd.Close()) return Failed(err);
    if (const int err = Flushed(progress, TotalSize(data))) return Failed(err);
    if (::rename(tempPath.constData(), target.constData()) != 0) {
        const int err = errno;
        // A sticky folder, a file mounted on its own, ...: the target cannot be replaced.
        if (old && (err == EACCES || err == EPERM || err == EBUSY || err == EXDEV))
            return {TOutcome::InPlace, {}};
        return Failed(err);
    }
    removeTemp.Keep();
    if (const int err = SyncDir(dir))
        return Failed(QStringLiteral("the folder could not be flushed to disk (%1); the new text "
                                     "may be lost if the system stops now.")
                          .arg(Reason(err)));
    return {TOutcome::Done, {}};
}

// Makes a flushed copy of the open file beside it, else in the temporary folder.
int MakeSafetyCopy(int fd, off_t size, const QByteArray& target, TFd* copy, QByteArray* copyPath) {
    // Beside the file the copy is made under a temporary's name and takes the safety copy's
    // name only once it is complete and flushed: a kill while copying leaves a temporary, never
    // a part copy that a later start would offer as the old text.
    const QByteArray beside = TempTemplate(DirOf(target), BaseOf(target));
    const QByteArray places[] = {beside, QFile::encodeName(QDir::tempPath()) + "/qrm~XXXXXX"};
    int err = 0;
    for (const QByteArray& place : places) {
        QByteArray path = place;
        if ((err = CreateUnique(&path, copy))) continue;
        ::flock(copy->Get(), LOCK_EX); // in use (see HoldInUse)
        err = CopyContents(fd, copy->Get(), size);
        if (!err) err = Sync(copy->Get());
        if (!err && place == beside) {
            QByteArray complete = CopyTemplate(DirOf(target), BaseOf(target));
            complete.replace(complete.size() - 6, 6, path.right(6));
            if (::rename(path.constData(), complete.constData()) == 0)
                path = complete;
            else
                err = errno;
        }
        if (!err) {
            *copyPath = path;
            return 0;
        }
        copy->Reset();
        ::unlink(path.constData());
    }
    return err;
}

// Overwrites the file itself, keeping its inode (links, owner, mode), guarded by a copy aside.
TResult WriteInPlace(const QByteArray& target, TPieces data, const TFileIdentity& loaded,
                     const TProgress& progress) {
    TFd fd(::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.Valid()) return Failed(errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return Failed(errno);
    if (!S_ISREG(st.st_mode)) return Failed(QStringLiteral("It is not a regular file."));
    // Another file linked in since loading (a hard link to someone else's file) is not written.
    if (loaded.Known && !SameFile(st, loaded))
        return Failed(kNotTheLoadedFile.arg(QStringLiteral("another file with several names")));

    TFd copy;
    QByteArray copyPath;
    if (const int err = MakeSafetyCopy(fd.Get(), st.st_size, target, &copy, &copyPath))
        return Failed(QStringLiteral("No safety copy of the old text could be made (%1); the "
                                     "file was not changed.")
                          .arg(Reason(err)));
    TRemoveGuard removeCopy(copyPath);

    // Reserve the space first, so that a full disk is found before anything is overwritten.
    const qint64 size = TotalSize(data);
    if (size > 0 && ::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        return Failed(errno);

    int err = WritePieces(fd.Get(), data, progress);
    if (!err && st.st_size > size && ::ftruncate(fd.Get(), size) != 0) err = errno;
    if (!err) err = Sync(fd.Get());
    if (!err) err = Flushed(progress, size);
    if (!err) return {TOutcome::Done, {}};

    // Put the old text back from the copy.
    int undo = CopyContents(copy.Get(), fd.Get(), st.st_size);
    if (!undo) undo = Sync(fd.Get());
    if (!undo) return Failed(err);
    removeCopy.Keep();
    return Failed(
        QStringLiteral("%1. The old text could not be put back (%2); it is kept in \"%3\".")
            .arg(Reason(err), Reason(undo), FileNameFromBytes(copyPath)));
}

} // namespace

bool WriteFileSafely(const QString& path, const QByteArray& data, QString* error,
                     const TSafeWriteOptions& options) {
    const QByteArrayView piece(data);
    return WriteFileSafely(path, std::span(&piece, 1), error, options);
}

bool WriteFileSafely(const QString& path, std::span<const QByteArrayView> data, QString* error,
                     const TSafeWriteOptions& options) {
    const auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("Cannot save \"%1\": %2").arg(path, why);
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("No file name."));

    // With the loaded file known, a link is followed only to that file; without, only a link
    // nobody else could have planted.
    const TFileIdentity& loaded = options.Loaded;
    QByteArray target;
    bool viaLink = false;
    if (const int err = ResolveLinks(FileNameToBytes(path), &target, &viaLink, loaded.Known)) {
        if (err == kUntrustedLink)
            return fail(QStringLiteral("It is a symbolic link made by another user in a folder "
                                       "others may write in; it is not followed. Nothing was "
                                       "written."));
        return fail(Reason(err) + '.');
    }

    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(Reason(errno) + '.');
    if (viaLink && loaded.Known && (!exists || !SameFile(st, loaded)))
        return fail(kNotTheLoadedFile.arg(
            QStringLiteral("a symbolic link to \"%1\"").arg(FileNameFromBytes(target))));
    if (exists && !S_ISREG(st.st_mode)) return fail(QStringLiteral("It is not a regular file."));
    // A file the user may not write stays as it is, even where the folder would allow a rename.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return fail(Reason(errno) + '.');

    TResult result{TOutcome::InPlace, {}};
    if (!exists || st.st_nlink == 1)
        result = WriteByRename(target, exists ? &st : nullptr, data, options);
    if (result.outcome == TOutcome::InPlace)
        result = WriteInPlace(target, data, loaded, options.Progress);
    if (result.outcome == TOutcome::Failed) return fail(result.why);
    if (error) error->clear();
    return true;
}

bool CopyFileSafely(const QString& from, const QString& to, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("Cannot copy \"%1\" to \"%2\": %3").arg(from, to, why);
        return false;
    };
    TFd source(::open(FileNameToBytes(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!source.Valid()) return fail(Reason(errno) + '.');
    struct stat st {};
    if (::fstat(source.Get(), &st) != 0) return fail(Reason(errno) + '.');
    if (!S_ISREG(st.st_mode)) return fail(QStringLiteral("It is not a regular file."));

    const QByteArray target = FileNameToBytes(to);
    const QByteArray dir = DirOf(target);
    QByteArray tempPath = TempTemplate(dir, BaseOf(target));
    TFd copy;
    if (const int err = CreateUnique(&tempPath, &copy)) return fail(Reason(err) + '.');
    TRemoveGuard removeTemp(tempPath);
    int err = CopyContents(source.Get(), copy.Get(), st.st_size);
    if (!err && ::fchmod(copy.Get(), st.st_mode & 0777) != 0) err = errno;
    if (!err) err = Sync(copy.Get());
    if (!err) err = copy.Close();
    if (!err && ::rename(tempPath.constData(), target.constData()) != 0) err = errno;
    if (err) return fail(Reason(err) + '.');
    removeTemp.Keep();
    SyncDir(dir);
    if (error) error->clear();
    return true;
}

QList<TSaveLeftovers> FindSaveLeftovers(const QStringList& paths) {
    // Each folder is read once, whatever the number of files in it.
    QList<TSaveLeftovers> results;
    QHash<QByteArray, QHash<QByteArray, qsizetype>> byFolder; // folder -> hidden stem -> result
    for (const QString& path : paths) {
        const QByteArray file = FileNameToBytes(path);
        if (file.isEmpty()) continue;
        QHash<QByteArray, qsizetype>& stems = byFolder[DirOf(file)];
        const QByteArray stem = HiddenStem(BaseOf(file));
        if (stems.contains(stem)) continue;
        stems.insert(stem, results.size());
        results.append(TSaveLeftovers{path, {}, {}});
    }
    for (auto folder = byFolder.cbegin(); folder != byFolder.cend(); ++folder) {
        const QByteArray& dir = folder.key();
        DIR* listing = ::opendir(dir.constData());
        if (!listing) continue;
        QList<std::pair<QByteArray, qsizetype>> names;
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (!name.startsWith('.') || name.size() < 7) continue;
            for (const char* mark : {kTempMark, kCopyMark}) {
                const qsizetype at = name.size() - 6 - qsizetype(qstrlen(mark));
                if (at <= 0 || name.mid(at, qstrlen(mark)) != mark) continue;
                const auto owner = folder->constFind(name.left(at));
                if (owner != folder->cend()) names.append({name, *owner});
            }
        }
        ::closedir(listing);
        std::sort(names.begin(), names.end());
        for (const auto& [name, owner] : names) {
            const QByteArray leftover = dir + '/' + name;
            TFd fd(::open(leftover.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
            struct stat st {};
            if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
                st.st_uid != ::geteuid())
                continue;                                            // only this user's own files
            if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue; // a save is using it
            TSaveLeftovers& found = results[owner];
            (name.contains(kCopyMark) ? found.SafetyCopies : found.Temporaries)
                << FileNameFromBytes(leftover);
        }
    }
    return results;
}

bool RestoreSafetyCopy(const QString& path, const QString& copy, QString* error) {
    QByteArray old;
    QString why;
    if (!ReadWholeFile(copy, &old, &why)) {
        if (error) *error = QStringLiteral("Cannot read \"%1\": %2.").arg(copy, why);
        return false;
    }
    if (!WriteFileSafely(path, old, error)) return false;
    RemoveFile(copy);
    return true;
}
