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

#include <sys/wait.h>
#include <unistd.h>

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

QByteArray SectionsText(qint64 bytes) {
    QByteArray text;
    text.reserve(bytes + 64);
    for (qint64 i = 1; text.size() < bytes; ++i)
        text += "[s" + QByteArray::number(i) + "]\r\n";
    return text;
}

QByteArray KeysText(qint64 bytes) {
    QByteArray text;
    text.reserve(bytes + 64);
    for (int s = 0; s < 10; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        for (qint64 k = 1; text.size() < (s + 1) * (bytes / 10); ++k)
            text += "Key" + QByteArray::number(k) + "=value " + QByteArray::number(k) + "\r\n";
    }
    return text;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 bytes = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 10) << 20;
    QTemporaryDir dir;
    // Each file in a process of its own, so that memory freed by one is not reused by the next.
    for (const bool keys : {false, true}) {
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) {
            const bool ok =
                keys ? Measure("keys", dir.filePath(QStringLiteral("keys.INI")), KeysText(bytes))
                     : Measure("sections", dir.filePath(QStringLiteral("sections.INI")),
                               SectionsText(bytes));
            std::fflush(stdout);
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
    }
    return 0;
}
