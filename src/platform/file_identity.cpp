// Device and inode of the file a name leads to.
#include "platform/file_identity.h"

#include <QFile>

#include <sys/stat.h>

TFileIdentity FileIdentityOf(const QString& name) {
    struct stat st {};
    if (name.isEmpty() || ::stat(QFile::encodeName(name).constData(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino};
}
