// Which process is which across time: a process id with its start time, and the boot it ran in,
// so a reused process id is never taken for the process that ended.
#pragma once

#include <QByteArray>

#include <optional>

#include <sys/types.h>

// The start time of a running process in clock ticks since boot (field 22 of /proc/<pid>/stat);
// empty when no such process runs.
std::optional<quint64> ProcessStartTime(pid_t pid);
// The identifier of the current boot (/proc/sys/kernel/random/boot_id), empty when unknown.
QByteArray BootId();

struct TProcessIdentity {
    qint64 pid = 0;
    quint64 startTime = 0;
    QByteArray bootId;
    bool operator==(const TProcessIdentity&) const = default;
};

// This process.
TProcessIdentity CurrentProcessIdentity();
// True when the process named still runs: same boot, same id, same start time.
bool ProcessRunning(const TProcessIdentity& process);
