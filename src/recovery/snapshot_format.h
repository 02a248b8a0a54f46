// A snapshot of a document with unsaved changes: what it holds and its bytes on disk.
#pragma once

#include "platform/process_identity.h"
#include "platform/text_file_format.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct TSnapshot {
    TProcessIdentity owner; // the program run that wrote it
    QString fileName;       // empty for an untitled document
    int untitledNumber = 0; // "Untitled.N" of an untitled document
    // How the document's file is written: its encoding (Oem850 for the OEM character-set mode)
    // and its line ends (CrLf or Lf).
    TTextFileFormat format;
    qint64 caret = 0;    // UTF-16 offset of the caret in the text
    qint64 fileDate = 0; // modification time (ns) of the file when loaded or saved; 0: none
    QByteArray text;     // the editor's text: UTF-8 with CR LF breaks
};

QByteArray SerializeSnapshot(const TSnapshot& snapshot);

struct TSnapshotParse {
    std::optional<TSnapshot> snapshot;
    QString error; // why the bytes are not a whole snapshot, when they are not
};
TSnapshotParse ParseSnapshot(const QByteArray& bytes);
// The header alone (owner, names, format; no text), for deciding whose a snapshot is without
// reading all of it. Empty when the header is damaged.
std::optional<TSnapshot> ParseSnapshotHeader(const QByteArray& head);
