// Modification time from stat, in nanoseconds.
#include "platform/file_age.h"
#include "platform/file_name_codec.h"

#include <QFile>

#include <sys/stat.h>

qint64 FileAge(const QString& name) {
    struct stat st {};
    if (name.isEmpty() || stat(FileNameToBytes(name).constData(), &st) != 0) return 0;
    // Widened to 64 bits before multiplying; 1.5 seconds after the epoch gives 1500000000. For a
    // link, this is its target's time.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
