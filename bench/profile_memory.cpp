// Resident memory of a settings file read into the profile index: a file of many short
// sections ("[s1]", "[s2]", ...) and one of many keys in ten sections ("Key1=value 1", ...), each
// of the given size, are written, loaded with TProfileFile::Load (the way the program reads its
// settings), and the growth of VmRSS is printed with its ratio to the file's size, then what a
// list of all section names adds. Usage: profile_memory [megabytes, default 10]
#include "platform/profile_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {
long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool Measure(const char* label, const QString& path, const QByteArray& text) {
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return false;
    }
    const double size = double(text.size());
    const long before = ResidentKiB();
    auto ini = std::make_unique<TProfileFile>();
    QString error;
    if (!ini->Load(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const long loaded = ResidentKiB();
    const QStringList sections = ini->Sections();
    const long listed = ResidentKiB();
    std::printf("%s: file %.1f MB, %lld sections: resident grew by %.1f MB, %.2f times the file; "
                "the list of section names adds %.1f MB\n",
                label, size / 1048576.0, static_cast<long long>(sections.size()),
                (loaded - before) / 1024.0, (loaded - before) * 1024.0 / size,
                (listed - loaded) / 1024.0);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 bytes = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 10) << 20;
    QTemporaryDir dir;
    QByteArray sections;
    sections.reserve(bytes + 64);
    for (qint64 i = 1; sections.size() < bytes; ++i)
        sections += "[s" + QByteArray::number(i) + "]\r\n";
    if (!Measure("sections", dir.filePath(QStringLiteral("sections.INI")), sections)) return 1;
    sections = QByteArray();
    QByteArray keys;
    keys.reserve(bytes + 64);
    for (int s = 0; s < 10; ++s) {
        keys += "[Section" + QByteArray::number(s) + "]\r\n";
        for (qint64 k = 1; keys.size() < (s + 1) * (bytes / 10); ++k)
            keys += "Key" + QByteArray::number(k) + "=value " + QByteArray::number(k) + "\r\n";
    }
    return Measure("keys", dir.filePath(QStringLiteral("keys.INI")), keys) ? 0 : 1;
}
