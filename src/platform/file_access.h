// The file-system calls the program makes on names it holds: by the exact bytes of the name
// (file_name_codec.h), never through Qt's lossy name encoding.
#pragma once

#include <QString>

#include <sys/types.h>

class QFile;

// ::open on the name's bytes, always O_CLOEXEC; -1 with errno set on failure.
int OpenFileName(const QString& name, int flags, mode_t mode = 0666);

// Opens `file` for reading on the named file, through a descriptor of the exact name that the
// QFile then owns. False with `error` (when given) set to the system's reason.
bool OpenFileForReading(QFile& file, const QString& name, QString* error = nullptr);

// Reads the whole named file; false with `error` set to the system's reason.
bool ReadWholeFile(const QString& name, QByteArray* bytes, QString* error = nullptr);

// The name leads to something (symbolic links followed: a dangling link does not exist).
bool FileExists(const QString& name);
// The name leads to a regular file (links followed).
bool IsRegularFile(const QString& name);
// The name leads to a folder (links followed).
bool IsFolder(const QString& name);
// The name itself is a symbolic link.
bool IsSymbolicLink(const QString& name);

// Removes the file (not a folder); false with errno set on failure.
bool RemoveFile(const QString& name);
// Renames `from` to `to` when nothing of the name `to` exists yet; false otherwise (errno set).
bool RenameFile(const QString& from, const QString& to);

// The current directory, exactly (QDir::currentPath loses bytes that are not UTF-8).
QString CurrentFolder();
// Makes `dir` the current directory; false when it cannot be entered.
bool SetCurrentFolder(const QString& dir);
