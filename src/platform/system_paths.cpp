// Program directory, per-user directory and the settings folder of this run.
#include "platform/system_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A static inside a function is built on first use, so the order in which other statics are set up
// does not matter. An empty string means no override.
QString& programDirOverride() {
    static QString dir;
    return dir;
}

QString& settingsDir() {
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
    // For a program in /usr/bin, cleanPath turns /usr/bin/../share/quillory into
    // /usr/share/quillory.
    const QString installed = QDir::cleanPath(beside.filePath(QStringLiteral("../share/quillory")));
    return QFileInfo(installed).isDir() ? installed : programDir;
}

QString ProgramDataDir() {
    return DataDirOf(ProgramDir());
}

QString WindowsDir() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is to be ignored, as an unset one.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    // The base folder and the last folder are made in two steps so that the owner-only permissions
    // go to the last one alone. A folder that already exists keeps the permissions it has.
    const QString dir = base + QStringLiteral("/quillory");
    // Settings, stored document names and recent files are the user's own business.
    if (!QFileInfo(dir).isDir() && QDir().mkpath(base))
        QDir().mkdir(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString SettingsDir() {
    // Asked anew on each call, so nothing remembers WindowsDir() and a later SetSettingsDir takes
    // effect at once.
    return settingsDir().isEmpty() ? WindowsDir() : settingsDir();
}

void SetSettingsDir(const QString& dir) {
    settingsDir() = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}

void SetProgramDirForTesting(const QString& dir) {
    programDirOverride() = dir;
    // An empty dir clears both values, which brings back the real program directory and
    // WindowsDir().
    SetSettingsDir(dir);
}

QString ProgramDirForTesting() {
    return programDirOverride();
}
