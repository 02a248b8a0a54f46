// Helpers for tests on real files: reading and writing bytes, and running a step in a child
// process as an unprivileged user or under a file-size limit.
#pragma once

#include "support/qt_printers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace filetest {

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        qFatal("cannot write test file %s", qPrintable(path));
}

inline struct stat StatOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Every entry of a folder, hidden ones included.
inline QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline bool IsRoot() {
    return ::geteuid() == 0;
}

// The user a permission test runs as: "nobody" when the tests run as root (root ignores
// permissions), else the current user.
inline uid_t RestrictedUid() {
    return IsRoot() ? 65534 : ::getuid();
}
inline gid_t RestrictedGid() {
    return IsRoot() ? 65534 : ::getgid();
}

// Makes a file or folder belong to the restricted user.
inline void GiveToRestrictedUser(const QString& path) {
    if (IsRoot() && ::lchown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
        qFatal("cannot chown %s", qPrintable(path));
}

inline void SetMode(const QString& path, mode_t mode) {
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        qFatal("cannot chmod %s", qPrintable(path));
}

struct TChildOptions {
    bool restricted = false; // run as the restricted user
    long fileSizeLimit = -1; // RLIMIT_FSIZE in bytes, SIGXFSZ ignored
    QString tempDir;         // TMPDIR of the child
};

// Options of a child run as the restricted user, or under a file-size limit.
inline TChildOptions Restricted(const QString& tempDir = {}) {
    TChildOptions options;
    options.restricted = true;
    options.tempDir = tempDir;
    return options;
}
inline TChildOptions SizeLimited(long limit, const QString& tempDir = {}) {
    TChildOptions options;
    options.fileSizeLimit = limit;
    options.tempDir = tempDir;
    return options;
}

struct TChildResult {
    int status = -1; // exit code: 0 body returned true, 1 false, 2 set-up failed, -1 killed
    QString text;    // what the body put in its text
};

// Runs `body` in a forked child and hands back its result and text.
inline TChildResult RunInChild(const TChildOptions& options,
                               const std::function<bool(QString* text)>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        int code = 2;
        QString text;
        bool ready = true;
        if (options.restricted && IsRoot())
            ready = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        if (ready && options.fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit {
                rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)
            };
            ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        if (ready && !options.tempDir.isEmpty())
            ready = ::setenv("TMPDIR", QFile::encodeName(options.tempDir).constData(), 1) == 0;
        if (ready)
            code = body(&text) ? 0 : 1;
        else
            text = QStringLiteral("child set-up failed");
        const QByteArray bytes = text.toUtf8();
        if (::write(pipeFds[1], bytes.constData(), bytes.size()) < 0) code = 2;
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bytes.append(buffer, n);
    }
    ::close(pipeFds[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    TChildResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.text = QString::fromUtf8(bytes);
    return result;
}

} // namespace filetest
