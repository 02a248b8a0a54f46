// Start-up lock on a file in the per-user runtime directory, and that directory's choice.
#include "platform/instance_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString Reason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// Why the folder cannot hold this user's channel and lock, or empty when it can: it must be a
// folder owned by this user that nobody else may enter (mode 0700). With `followLinks` false a
// symbolic link is refused too (a name in a shared folder that someone may have planted).
QString PrivateFolderProblem(const QByteArray& path, bool followLinks) {
    struct stat st {};
    if ((followLinks ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st)) != 0)
        return Reason(errno);
    if (S_ISLNK(st.st_mode)) return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("it is not a folder");
    if (st.st_uid != ::getuid()) return QStringLiteral("it belongs to another user");
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("others may use it (mode %1)")
            .arg(st.st_mode & 07777, 4, 8, QChar('0'));
    return {};
}

// The usual private folder "<temp>/quillory-<uid>": made when missing, its mode mended when it
// is this user's folder. Empty (with the reason) when it is someone else's or no folder.
QString OwnTempFolder(const QByteArray& path, QString* why) {
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *why = Reason(errno);
        return {};
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 07777) != 0700)
        ::chmod(path.constData(), 0700);
    *why = PrivateFolderProblem(path, false);
    return why->isEmpty() ? QFile::decodeName(path) : QString();
}

// Where "<temp>/quillory-<uid>" is taken by someone else: the first private folder
// "<temp>/quillory-<uid>-XXXXXX" of this user, made with mkdtemp when there is none, so that
// every start of the user finds the same one.
QString SpareTempFolder(const QByteArray& temp, const QByteArray& prefix, QString* why) {
    QList<QByteArray> found;
    if (DIR* dir = ::opendir(temp.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith(prefix + '-') && name.size() == prefix.size() + 7) found << name;
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    for (const QByteArray& name : found)
        if (PrivateFolderProblem(temp + '/' + name, false).isEmpty())
            return QFile::decodeName(temp + '/' + name);
    QByteArray made = temp + '/' + prefix + "-XXXXXX";
    if (!::mkdtemp(made.data())) {
        *why = Reason(errno);
        return {};
    }
    return QFile::decodeName(made);
}
} // namespace

QString RuntimeDir(QString* why) {
    QStringList reasons;
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        const QString problem = PrivateFolderProblem(xdg, true);
        if (problem.isEmpty()) return QFile::decodeName(xdg);
        reasons << QStringLiteral("XDG_RUNTIME_DIR \"%1\" is not used: %2")
                       .arg(QFile::decodeName(xdg), problem);
    }
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    const QByteArray prefix = "quillory-" + QByteArray::number(::getuid());
    QString problem;
    QString dir = OwnTempFolder(temp + '/' + prefix, &problem);
    if (dir.isEmpty()) {
        reasons << QStringLiteral("\"%1\" is not used: %2")
                       .arg(QFile::decodeName(temp + '/' + prefix), problem);
        dir = SpareTempFolder(temp, prefix, &problem);
        if (dir.isEmpty())
            reasons << QStringLiteral("no private folder could be made in \"%1\": %2")
                           .arg(QFile::decodeName(temp), problem);
    }
    if (why) *why = reasons.join(QStringLiteral("; "));
    return dir;
}

TStartupLock::~TStartupLock() {
    Release();
}

TStartupLock::TResult TStartupLock::Acquire(int timeoutMs, QString* why) {
    Release();
    const QString dir = RuntimeDir(why);
    if (dir.isEmpty()) return NoFolder;
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/SingleInstanceProgramHMutex"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (why) *why = QStringLiteral("\"%1\": %2").arg(QFile::decodeName(path), Reason(errno));
        return NoFolder;
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return Acquired;
        }
        if (timer.elapsed() >= timeoutMs) break;
        QThread::msleep(20);
    }
    ::close(fd);
    return TimedOut;
}

void TStartupLock::Release() {
    if (fd_ >= 0) {
        flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}
