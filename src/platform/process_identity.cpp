// Process identity from /proc.
#include "platform/process_identity.h"

#include <QFile>

#include <unistd.h>

namespace {
QByteArray readSmallFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4096);
}
} // namespace

std::optional<quint64> ProcessStartTime(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name (field 2) is in parentheses and may hold spaces or parentheses itself:
    // the fields after it start behind the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (the state), so field 22 is fields[19].
    if (fields.size() < 20) return std::nullopt;
    bool ok = false;
    const quint64 start = fields[19].toULongLong(&ok);
    if (!ok) return std::nullopt;
    return start;
}

QByteArray BootId() {
    static const QByteArray id =
        readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    return id;
}

TProcessIdentity CurrentProcessIdentity() {
    TProcessIdentity self;
    self.pid = ::getpid();
    self.startTime = ProcessStartTime(::getpid()).value_or(0);
    self.bootId = BootId();
    return self;
}

bool ProcessRunning(const TProcessIdentity& process) {
    if (process.bootId != BootId()) return false;
    const std::optional<quint64> start = ProcessStartTime(pid_t(process.pid));
    return start && *start == process.startTime;
}
