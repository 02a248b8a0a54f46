// Lossless conversion between the bytes of a file name and the QString the program holds it in.
//
// The file system stores names as bytes; this platform reads them as UTF-8. Qt's own conversion
// (QFile::decodeName, QString::fromLocal8Bit) turns bytes that are not valid UTF-8 into U+FFFD,
// so such a name can no longer reach its file. Here valid UTF-8 decodes exactly as Qt decodes
// it, and each byte that is not part of a valid sequence becomes the lone low surrogate
// U+DC80 + (byte - 0x80) ("surrogate escape"); encoding gives each such surrogate back as its
// byte. Every byte string comes back exact through FileNameFromBytes and FileNameToBytes. A lone
// surrogate can never come from valid UTF-8, so the escaped names are told apart from all
// others. Names holding escapes must not be handed to Qt's file classes (QFile, QFileInfo, QDir),
// which would encode them lossily: the file layer opens and tests them by these bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The name held for the file-name bytes.
QString FileNameFromBytes(QByteArrayView bytes);

// The file-name bytes of a name: UTF-8, escaped bytes as themselves. A lone surrogate other
// than an escape (which no decoded name holds) is written as U+FFFD, as Qt writes it.
QByteArray FileNameToBytes(QStringView name);

// The escaped byte a character stands for, or -1 when it is no escape.
int EscapedByte(QChar c);

// True when the name holds bytes that are not valid UTF-8.
bool HasEscapedBytes(QStringView name);

// The name for showing (captions, tabs, messages): each escaped byte shown as U+FFFD, as the
// file dialog shows such names. Never used as a file name.
QString ReadableFileName(QStringView name);

// A name as it is kept in the program's UTF-8 text files (the settings file's history, the
// document-properties store, snapshots). A name whose bytes are valid UTF-8 is kept as it is,
// so those files read the same as ever. Any other (absolute) name is kept as a file URL:
// "file://" followed by its bytes percent-encoded, "/" and the unreserved ASCII characters as
// they are (latin\xE9.txt → file:///home/u/lat%E9.txt). A clean absolute path never holds "//",
// so no name kept as it is starts with "file:///".
QString StoredFileName(const QString& name);
// The name of a kept entry: a "file:///" entry whose bytes are not UTF-8 decoded to them,
// anything else (a "file:///" address of a UTF-8 name too) unchanged.
QString FileNameFromStored(const QString& stored);
