// Resident memory of a settings file read into the profile index: a file of many short
// sections ("[s1]", "[s2]", ...) of the given size is written, loaded with TProfileFile::Load
// (the way the program reads its settings) and the growth of VmRSS is printed with its ratio to
// the file's size. Usage: profile_memory [megabytes, default 10]
#include "platform/profile_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sections.INI"));
    {
        QByteArray text;
        text.reserve(megabytes << 20);
        for (qint64 i = 1; text.size() < (megabytes << 20); ++i)
            text += "[s" + QByteArray::number(i) + "]\r\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return 1;
    }
    const qint64 size = QFile(path).size();
    const long before = ResidentKiB();
    TProfileFile ini;
    QString error;
    if (!ini.Load(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const long after = ResidentKiB();
    std::printf("file %.1f MB, %lld sections: resident grew by %.1f MB, %.1f times the file\n",
                size / 1048576.0, static_cast<long long>(ini.Sections().size()),
                (after - before) / 1024.0, (after - before) * 1024.0 / double(size));
    return 0;
}
