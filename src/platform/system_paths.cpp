// Program directory and per-user directory.
#include "platform/system_paths.h"

#include "platform/file_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& programDirOverride() {
    static QString dir;
    return dir;
}
} // namespace

QString ProgramFile() {
    if (!programDirOverride().isEmpty())
        return QDir(programDirOverride()).filePath(QStringLiteral("quillory"));
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty()) path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return path;
}

QString ProgramDir() {
    if (!programDirOverride().isEmpty()) return QDir::cleanPath(programDirOverride());
    return QFileInfo(ProgramFile()).absolutePath();
}

QString DataDirOf(const QString& programDir) {
    const QDir beside(programDir);
    if (beside.exists(QStringLiteral("Readme.txt"))) return programDir;
    const QString installed = QDir::cleanPath(beside.filePath(QStringLiteral("../share/quillory")));
    return QFileInfo(installed).isDir() ? installed : programDir;
}

QString ProgramDataDir() {
    return DataDirOf(ProgramDir());
}

QString WindowsDir() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    const QString dir = base + QStringLiteral("/quillory");
    QDir().mkpath(dir);
    return dir;
}

QString DataDir() {
    const QString program = ProgramDir();
    return IsCdRomDrive(program) ? WindowsDir() : program;
}

void SetProgramDirForTesting(const QString& dir) {
    programDirOverride() = dir;
}

QString ProgramDirForTesting() {
    return programDirOverride();
}
