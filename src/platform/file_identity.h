// Which file a name stood for when it was read: device and inode, to tell it from a file or
// symbolic link put in its place later.
#pragma once

#include <QString>

#include <QtGlobal>

#include <sys/types.h>

struct TFileIdentity {
    bool Known = false;
    dev_t Device = 0;
    ino_t Inode = 0;

    bool operator==(const TFileIdentity&) const = default;
};

// The identity of the file the name leads to (symbolic links followed); not Known when there
// is none.
TFileIdentity FileIdentityOf(const QString& name);

// The version of a file that was read: its identity, size and time stamps (nanoseconds). The
// status-change time is part of it, so a file restored with an older modification time (cp -p,
// a backup tool) still counts as changed.
struct TFileVersion {
    TFileIdentity Identity;
    qint64 Size = -1;
    qint64 Modified = 0;
    qint64 StatusChanged = 0;

    bool Known() const { return Identity.Known; }
    bool operator==(const TFileVersion&) const = default;
};

// The version of the file the name leads to now; not Known when there is none.
TFileVersion FileVersionOf(const QString& name);
