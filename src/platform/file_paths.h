// File-name and path functions on "/"-separated names; the one rule for comparing file names.
#pragma once

#include <QChar>
#include <QString>

// How this platform's file systems compare names: exactly. Two names that differ only in case
// are two files. Every comparison of file names goes through this (a platform with
// case-insensitive names changes this one line).
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;

// True when the two names name the same file name (as the file system compares them).
bool SameFileName(const QString& a, const QString& b);

// Names on this platform carry no drive letter: always a blank.
QChar DriveLetter(const QString& path);

// The extension without its dot ("txt"), empty when none. The extension is the part from the
// last dot that follows the last "/".
QString ExtNoDot(const QString& name);

// The directory part without a trailing "/", except the root "/" itself; empty when none.
QString ExtractDir(const QString& name);

// The file-name part (after the last "/") with its extension removed.
QString NameNoExt(const QString& name);

// The name with its extension replaced by "." + ext (appended when it has none).
QString ChangeExt(const QString& name, const QString& ext);

// dir + name when dir is empty or ends with "/", else dir + "/" + name.
QString JoinPath(const QString& dir, const QString& name);

// The file-name part when the name's directory is `dir`, else the name unchanged.
QString RelativeName(const QString& dir, const QString& name);

// The backup's name: "~" before the extension (notes.txt → notes.~txt, readme → readme.~).
QString BackupName(const QString& name);

// The name contains "*" or "?".
bool HasWildcard(const QString& name);

// The full path of a name (relative names against the current directory), "." and ".."
// resolved; symbolic links are left as they are. Empty for an empty name.
QString LongFullName(const QString& name);
