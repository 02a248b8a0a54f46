// The favourite-list file (".fvr") as plain data: reading, writing, naming and listing the lists.
//
// Format: one entry per line, nothing else (no header, no comments, no escaping); the order of
// the lines is the order of the list. An entry is whatever the user put there: a file name, a
// file pattern with wildcards, or a directory (the program writes directories with a
// trailing "/"). Reading accepts CR LF, a lone CR and a lone LF as line ends; a last line
// without a line end counts; empty lines are entries like any other except one left by a final
// line end. Writing ends every entry with CR LF. The text is UTF-8 when its bytes are valid
// UTF-8 (a byte order mark is skipped), else Windows-1252; it is written as UTF-8, so an entry
// of any letters survives a round trip (a first entry that itself starts with U+FEFF is written
// behind a byte order mark, which the reader drops). A file name whose bytes are not UTF-8 is
// written as a "file:///" URL of its bytes and read back as that name (StoredFileName).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The entries of a list file's bytes.
QStringList ParseFavoriteList(const QByteArray& bytes);
// The bytes of a list file holding the entries.
QByteArray FormatFavoriteList(const QStringList& entries);

// Reads the file's entries; false (with the reason in *error) when it cannot be read.
bool ReadFavoriteFile(const QString& path, QStringList& entries, QString* error);
// Writes the entries through a temporary file and a rename, so a failed write leaves the old
// list; false with the reason in *error.
bool WriteFavoriteFile(const QString& path, const QStringList& entries, QString* error);

// The path of the list `name` in `dir`: dir, "/" unless dir is empty or ends with one, name,
// ".fvr".
QString FavoriteListPath(const QString& dir, const QString& name);

// Fills `names` with the list names (file names without their last extension) of every
// "*.fvr" entry in `dir`, in name order; true when there was any.
bool ListFavoriteLists(const QString& dir, QStringList& names);
