// Device and inode of the file a name leads to, and its version (size and time stamps).
#include "platform/file_identity.h"
#include "platform/file_name_codec.h"

#include <QFile>

#include <sys/stat.h>

TFileIdentity FileIdentityOf(const QString& name) {
    struct stat st {};
    if (name.isEmpty() || ::stat(FileNameToBytes(name).constData(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino};
}

TFileVersion FileVersionOf(const QString& name) {
    struct stat st {};
    if (name.isEmpty() || ::stat(FileNameToBytes(name).constData(), &st) != 0) return {};
    TFileVersion v;
    v.Identity = {true, st.st_dev, st.st_ino};
    v.Size = st.st_size;
    v.Modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    v.StatusChanged = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return v;
}
