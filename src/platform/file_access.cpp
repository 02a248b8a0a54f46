// File-system calls by the exact bytes of a name.
#include "platform/file_access.h"

#include "platform/file_name_codec.h"

#include <QFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int err) {
    return QString::fromStdString(std::generic_category().message(err));
}

// Any failure counts as no file, including a folder on the way that may not be searched.
bool StatOf(const QString& name, struct stat* st) {
    return !name.isEmpty() && ::stat(FileNameToBytes(name).constData(), st) == 0;
}

} // namespace

int OpenFileName(const QString& name, int flags, mode_t mode) {
    if (name.isEmpty()) {
        // Set by hand so that callers reading errno find a reason, as after a failed system call.
        errno = ENOENT;
        return -1;
    }
    const QByteArray path = FileNameToBytes(name);
    int fd;
    // A signal can interrupt open before it succeeds; that is no real failure, so the call is
    // repeated. O_CLOEXEC keeps the descriptor out of programs started later.
    while ((fd = ::open(path.constData(), flags | O_CLOEXEC, mode)) < 0 && errno == EINTR) {
    }
    return fd;
}

bool OpenFileForReading(QFile& file, const QString& name, QString* error) {
    // O_NOCTTY keeps a terminal device opened by name from becoming the controlling terminal.
    const int fd = OpenFileName(name, O_RDONLY | O_NOCTTY);
    if (fd < 0) {
        if (error) *error = Reason(errno);
        return false;
    }
    // The QFile takes over the descriptor only when this succeeds; on failure it must be closed
    // here or it would leak.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (error) *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool ReadWholeFile(const QString& name, QByteArray* bytes, QString* error) {
    QFile file;
    if (!OpenFileForReading(file, name, error)) return false;
    *bytes = file.readAll();
    // readAll has no failure result of its own, so this tells an empty file from a failed read. On
    // false, bytes may already have been overwritten.
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool FileExists(const QString& name) {
    struct stat st {};
    return StatOf(name, &st);
}

bool IsRegularFile(const QString& name) {
    struct stat st {};
    return StatOf(name, &st) && S_ISREG(st.st_mode);
}

bool IsFolder(const QString& name) {
    struct stat st {};
    return StatOf(name, &st) && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(const QString& name) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling link is true here but false in FileExists.
    return !name.isEmpty() && ::lstat(FileNameToBytes(name).constData(), &st) == 0 &&
           S_ISLNK(st.st_mode);
}

bool RemoveFile(const QString& name) {
    if (name.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    // Given a symbolic link, this removes the link and leaves its target.
    return ::unlink(FileNameToBytes(name).constData()) == 0;
}

bool RenameFile(const QString& from, const QString& to) {
    const QByteArray target = FileNameToBytes(to);
    struct stat st {};
    // rename would silently replace an existing file. lstat makes a dangling link count as taken
    // too, and renaming a file to its own name fails with EEXIST.
    if (::lstat(target.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(FileNameToBytes(from).constData(), target.constData()) == 0;
}

QString CurrentFolder() {
    QByteArray buffer(4096, '\0');
    while (::getcwd(buffer.data(), size_t(buffer.size())) == nullptr) {
        // Only a buffer that is too small is worth another try. It doubles from 4096 bytes up to 2
        // MiB; after that, or on any other error, the root folder is returned.
        if (errno != ERANGE || buffer.size() > (1 << 20)) return QStringLiteral("/");
        buffer.resize(buffer.size() * 2);
    }
    // Reads up to the terminating zero, not the whole buffer.
    return FileNameFromBytes(QByteArrayView(buffer.constData()));
}

bool SetCurrentFolder(const QString& dir) {
    return !dir.isEmpty() && ::chdir(FileNameToBytes(dir).constData()) == 0;
}
