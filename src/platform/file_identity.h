// Which file a name stood for when it was read: device and inode, to tell it from a file or
// symbolic link put in its place later.
#pragma once

#include <QString>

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
