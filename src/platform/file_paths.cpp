// File-name and path functions.
#include "platform/file_paths.h"

#include "platform/file_access.h"

#include <QDir>

namespace {

// Cuts and joins path strings by the positions of the last "/" and the last dot. LastSlash and
// ExtDot find these two positions, and the functions that split or rename a path build on them, so
// a dot in a folder name is not taken for an extension. LongFullName alone brings in the current
// folder; the others work only on the text they are given.
qsizetype LastSlash(const QString& name) {
    return name.lastIndexOf(QLatin1Char('/'));
}

// Index of the extension's dot, or -1 when the last component has none.
qsizetype ExtDot(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Both searches give -1 when nothing is found, so one comparison covers every case: "/a.b/c"
    // has its dot at 2 and its last slash at 4, which gives -1.
    return dot > LastSlash(name) ? dot : -1;
}

} // namespace

bool SameFileName(const QString& a, const QString& b) {
    return a.compare(b, kFileNameCase) == 0;
}

QChar DriveLetter(const QString&) {
    return QLatin1Char(' ');
}

QString ExtNoDot(const QString& name) {
    const qsizetype dot = ExtDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString ExtractDir(const QString& name) {
    qsizetype end = LastSlash(name);
    if (end < 0) return {};
    // A run of slashes is cut as one: "/a//b" gives "/a", and "//b" shrinks to 0, which means the
    // root.
    while (end > 0 && name[end - 1] == QLatin1Char('/'))
        --end;
    return end == 0 ? QStringLiteral("/") : name.left(end);
}

QString NameNoExt(const QString& name) {
    const qsizetype start = LastSlash(name) + 1;
    const qsizetype dot = ExtDot(name);
    return name.mid(start, dot < 0 ? -1 : dot - start);
}

QString ChangeExt(const QString& name, const QString& ext) {
    const qsizetype dot = ExtDot(name);
    return (dot < 0 ? name : name.left(dot)) + QLatin1Char('.') + ext;
}

QString JoinPath(const QString& dir, const QString& name) {
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/'))) return dir + name;
    return dir + QLatin1Char('/') + name;
}

QString RelativeName(const QString& dir, const QString& name) {
    // ExtractDir leaves no trailing "/", so dir has to be given without one to match.
    return SameFileName(ExtractDir(name), dir) ? name.mid(LastSlash(name) + 1) : name;
}

QString BackupName(const QString& name) {
    return ChangeExt(name, QLatin1Char('~') + ExtNoDot(name));
}

bool HasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

QString LongFullName(const QString& name) {
    if (name.isEmpty()) return {};
    // String operations only: the name may hold escaped bytes, which QDir must not encode.
    const QString absolute =
        name.startsWith(QLatin1Char('/')) ? name : JoinPath(CurrentFolder(), name);
    return QDir::cleanPath(absolute);
}
