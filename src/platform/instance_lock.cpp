// Start-up lock on a file in the per-user runtime directory.
#include "platform/instance_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString RuntimeDir() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists()) {
        dir = QStringLiteral("/tmp/quillory-%1").arg(getuid());
        const QByteArray path = QFile::encodeName(dir);
        mkdir(path.constData(), 0700);
        struct stat st {};
        // Refuse a folder someone else made for us.
        if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
            return {};
        chmod(path.constData(), 0700);
    }
    return dir;
}

TStartupLock::~TStartupLock() {
    Release();
}

bool TStartupLock::Acquire(int timeoutMs) {
    Release();
    const QString dir = RuntimeDir();
    if (dir.isEmpty()) return false;
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/SingleInstanceProgramHMutex"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if (timer.elapsed() >= timeoutMs) break;
        QThread::msleep(20);
    }
    ::close(fd);
    return false;
}

void TStartupLock::Release() {
    if (fd_ >= 0) {
        flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}
