// Snapshot folder: owner-only, one lock per running copy, damaged snapshots kept aside.
#include "recovery/snapshot_store.h"

#include "platform/safe_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QRegularExpression& snapshotName() {
    static const QRegularExpression re(QStringLiteral("^(\\d+)-(\\d+)-(\\d+)\\.snapshot$"));
    return re;
}

// The lock file of a run, opened and locked without waiting: the descriptor, or -1 when
// another process holds it (or it cannot be opened).
int tryLock(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray readAll(const QString& path, bool* ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}
} // namespace

TSnapshotStore::TSnapshotStore(QString folder, TProcessIdentity self)
    : folder_(std::move(folder)), self_(std::move(self)),
      ownKey_(ownerKey(self_.pid, self_.startTime)) {}

TSnapshotStore::~TSnapshotStore() {
    ReleaseClaims();
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString TSnapshotStore::DefaultFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is to be ignored, as for every XDG base directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quillory");
}

QString TSnapshotStore::ownerKey(qint64 pid, quint64 start) const {
    return QStringLiteral("%1-%2").arg(pid).arg(start);
}

bool TSnapshotStore::Open(QString* error) {
    if (lockFd_ >= 0) return true;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Cannot keep snapshots in \"%1\": %2.").arg(folder_, why);
        return false;
    };
    if (!QDir().mkpath(folder_)) return fail(QStringLiteral("the folder cannot be made"));
    struct stat st {};
    if (::lstat(QFile::encodeName(folder_).constData(), &st) != 0) return fail(systemError());
    if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("it is not a folder"));
    if (st.st_uid != ::getuid()) return fail(QStringLiteral("it belongs to another user"));
    if ((st.st_mode & 077) != 0 && ::chmod(QFile::encodeName(folder_).constData(), 0700) != 0)
        return fail(systemError());
    lockFd_ = tryLock(folder_ + QLatin1Char('/') + ownKey_ + QStringLiteral(".lock"));
    if (lockFd_ < 0) return fail(QStringLiteral("this run's lock cannot be taken"));
    return true;
}

QString TSnapshotStore::PathFor(int document) const {
    return folder_ + QLatin1Char('/') + ownKey_ + QStringLiteral("-%1.snapshot").arg(document);
}

bool TSnapshotStore::Write(int document, TSnapshot snapshot, QString* error) const {
    snapshot.owner = self_;
    return WriteImage(document, SerializeSnapshot(snapshot), error);
}

bool TSnapshotStore::WriteImage(int document, const QByteArray& file, QString* error) const {
    // Only the user may read a snapshot. It appears whole or not at all: a reader (or a start
    // after a crash) never finds an empty or half-written one.
    TSafeWriteOptions options;
    options.NewFileMode = 0600;
    options.Uncached = true;
    return WriteFileSafely(PathFor(document), file, error, options);
}

void TSnapshotStore::Remove(int document) const {
    QFile::remove(PathFor(document));
}

void TSnapshotStore::RemoveOwn() {
    if (lockFd_ < 0) return;
    const QStringList own = QDir(folder_).entryList({ownKey_ + QStringLiteral("-*.snapshot")},
                                                    QDir::Files | QDir::Hidden);
    for (const QString& name : own)
        QFile::remove(folder_ + QLatin1Char('/') + name);
    QFile::remove(folder_ + QLatin1Char('/') + ownKey_ + QStringLiteral(".lock"));
    ::close(lockFd_);
    lockFd_ = -1;
}

QString TSnapshotStore::setAside(const QString& path) const {
    const QString aside = folder_ + QStringLiteral("/damaged");
    QDir().mkpath(aside);
    QString target = aside + QLatin1Char('/') + QFileInfo(path).fileName();
    for (int n = 1; QFileInfo::exists(target); ++n)
        target =
            aside + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".%1").arg(n);
    return QFile::rename(path, target) ? target : QString();
}

TSnapshotStore::TOrphans TSnapshotStore::ClaimOrphans() {
    TOrphans result;
    if (lockFd_ < 0) return result;
    // The snapshot files by run, in the order of the runs' start, each run's in the order its
    // documents were opened.
    std::map<std::pair<quint64, qint64>, std::map<qint64, QString>> byRun;
    for (const QString& name : QDir(folder_).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = snapshotName().match(name);
        if (!m.hasMatch()) continue;
        byRun[{m.captured(2).toULongLong(), m.captured(1).toLongLong()}]
             [m.captured(3).toLongLong()] = name;
    }
    for (const auto& [run, documents] : byRun) {
        const QString key = ownerKey(run.second, run.first);
        if (key == ownKey_) continue;
        const bool claimed = std::any_of(claims_.begin(), claims_.end(),
                                         [&](const TClaim& c) { return c.key == key; });
        if (!claimed) {
            const int fd = tryLock(folder_ + QLatin1Char('/') + key + QStringLiteral(".lock"));
            if (fd < 0) continue; // that copy still runs (or another copy recovers it now)
            TProcessIdentity owner{run.second, run.first, BootId()};
            if (ProcessRunning(owner)) { // running without its lock: still not ours
                ::close(fd);
                continue;
            }
            claims_.push_back({key, fd});
        }
        // Listed again under the lock: a copy that recovered them before may have removed some.
        for (const auto& [number, name] : documents) {
            const QString path = folder_ + QLatin1Char('/') + name;
            bool readable = false;
            const QByteArray bytes = readAll(path, &readable);
            if (!readable && !QFileInfo::exists(path)) continue;
            TSnapshotParse parsed = ParseSnapshot(bytes);
            if (parsed.snapshot) {
                result.found.push_back({path, std::move(*parsed.snapshot)});
                continue;
            }
            TDamaged damaged;
            damaged.path = path;
            damaged.reason = readable ? parsed.error : systemError();
            damaged.aside = setAside(path);
            result.damaged.push_back(damaged);
        }
    }
    return result;
}

void TSnapshotStore::RemoveClaimed(const QString& path) {
    QFile::remove(path);
}

void TSnapshotStore::ReleaseClaims() {
    for (const TClaim& claim : claims_) {
        const QStringList left =
            QDir(folder_).entryList({claim.key + QStringLiteral("-*.snapshot")}, QDir::Files);
        if (left.isEmpty())
            QFile::remove(folder_ + QLatin1Char('/') + claim.key + QStringLiteral(".lock"));
        ::close(claim.fd);
    }
    claims_.clear();
}
