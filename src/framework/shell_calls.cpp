// Shell calls on the XDG associations: xdg-mime when installed, else the mimeapps.list rules.
#include "framework/shell_calls.h"

#include "framework/desktop_entries.h"
#include "platform/shell_command.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
// The file's MIME type and its ancestors (not the catch-all application/octet-stream).
QStringList mimeTypesOf(const QString& file) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    QStringList types;
    // The default type says nothing about the contents; the empty list makes associatedExec give
    // up before any application is looked for.
    if (!type.isValid() || type.isDefault()) return types;
    // The file's own type must stay first: associatedExec asks xdg-mime about that one alone, and
    // hands the whole list to DefaultApplication.
    types << type.name();
    for (const QString& ancestor : type.allAncestors())
        if (ancestor != QLatin1String("application/octet-stream")) types << ancestor;
    return types;
}

// What the desktop's own tool names as the default application of the type, if it is there.
QString xdgMimeDefault(const QString& mimeType) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return {};
    QProcess process;
    process.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // This blocks the caller. A tool that hangs costs at most about six seconds: five here and one
    // more after the kill.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The Exec line of the application that opens the file, or empty.
QString associatedExec(const QString& file) {
    const QStringList types = mimeTypesOf(file);
    if (types.isEmpty()) return {};
    const TXdgDirs dirs = TXdgDirs::FromEnvironment();
    QString id = xdgMimeDefault(types.first());
    // An id named by xdg-mime counts only if its desktop file is found in these folders; otherwise
    // the mimeapps.list rules choose.
    if (id.isEmpty() || FindDesktopEntryFile(id, dirs).isEmpty())
        id = DefaultApplication(types, dirs);
    if (id.isEmpty()) return {};
    const auto entry = ReadDesktopEntry(FindDesktopEntryFile(id, dirs));
    return entry && !entry->hidden ? entry->exec : QString();
}

bool isUrl(const QString& text) {
    // A plain path has no scheme, and C:/notes.txt has the one-letter scheme c, so neither is
    // taken for a URL.
    const QUrl url(text);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}
} // namespace

QString FindAssociatedProgram(const QString& file) {
    return ExecWithoutFieldCodes(associatedExec(file));
}

int OpenWithShell(const QString& file, const QString& folder) {
    // An empty folder skips this check. A wrong one is reported before the file is looked at, even
    // when the file is a URL.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) return ShellResult::PathNotFound;
    if (isUrl(file))
        return QDesktopServices::openUrl(QUrl(file)) ? ShellResult::Ok : ShellResult::NoAssociation;
    if (!QFileInfo::exists(file)) return ShellResult::FileNotFound;
    // The started program runs in folder, so a relative name such as docs/a.txt would be looked up
    // there and not in the current directory.
    const QString absolute = QFileInfo(file).absoluteFilePath();
    const QStringList command = ExecArgumentsForFile(associatedExec(absolute), absolute);
    // Once there is an associated command, a failure to start it is final; xdg-open and then Qt
    // are tried only when there is none.
    if (!command.isEmpty())
        return StartCommand(command, folder) ? ShellResult::Ok : ShellResult::NoAssociation;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && StartCommand({opener, absolute}, folder)) return ShellResult::Ok;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)) ? ShellResult::Ok
                                                                    : ShellResult::NoAssociation;
}

bool RunCommand(const QString& commandLine) {
    return RunCommand(commandLine, {});
}

bool RunCommand(const QString& commandLine, const QStringList& arguments) {
    bool ok = false;
    const QStringList words = SplitCommandLine(commandLine, &ok);
    // The arguments are added after the splitting, so "my file.txt" stays one argument.
    return ok && !words.isEmpty() && StartCommand(words + arguments);
}
